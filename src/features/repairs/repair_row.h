#pragma once

#include "domain/repairs/repair_ticket.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>

// The texts of a repair row (the names below).
class RepairRowTexts
{
    Q_GADGET
    QML_VALUE_TYPE(repairRowTexts)
    Q_PROPERTY(qint64 rid MEMBER rid FINAL)
    Q_PROPERTY(QString track MEMBER track FINAL)
    Q_PROPERTY(QString status MEMBER status FINAL)
    Q_PROPERTY(QString statusLabel MEMBER statusLabel FINAL)
    Q_PROPERTY(QString name MEMBER name FINAL)
    Q_PROPERTY(QString phone MEMBER phone FINAL)
    Q_PROPERTY(QString device MEMBER device FINAL)
    Q_PROPERTY(QString problem MEMBER problem FINAL)
    Q_PROPERTY(QString total MEMBER total FINAL)
    Q_PROPERTY(QString remaining MEMBER remaining FINAL)
    Q_PROPERTY(bool overdue MEMBER overdue FINAL)
    Q_PROPERTY(QString dueDate MEMBER dueDate FINAL)
    Q_PROPERTY(QString dueDateTime MEMBER dueDateTime FINAL)
    Q_PROPERTY(QString currency MEMBER currency FINAL)

public:
    qint64 rid = 0;
    QString track;
    QString status;
    QString statusLabel;
    QString name;
    QString phone;
    QString device;
    QString problem;
    QString total;
    QString remaining;
    bool overdue = false;
    QString dueDate;
    QString dueDateTime;
    QString currency;
};
Q_DECLARE_METATYPE(RepairRowTexts)

// What a repair row shows of a ticket (the tile and the wide row): the texts already
// formatted, so the rows only lay them out. The repair list gives them as roles of the
// same names, computed once per row.
//   rid, track, status, statusLabel (as sent, "" when missing), name, phone, device
//   ("—" when empty), problem, total, remaining ("" unless above 0), overdue, dueDate,
//   dueDateTime ("—" when empty), currency
class RepairRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static RepairRow &I();
    static RepairRow *create(QQmlEngine *, QJSEngine *);

    // The names above, in order.
    static const QStringList &keys();
    // The values of `keys()` for a ticket, in the same order.
    static QVariantList values(const RepairTicket &ticket);
    static RepairRowTexts texts(const RepairTicket &ticket);
    // QML, for a ticket map (or ticket) outside the repair list:
    // `RepairRow.of(repair, AppTranslations.revision)`.
    Q_INVOKABLE RepairRowTexts of(const QVariant &ticket, int revision = 0) const;

private:
    explicit RepairRow(QObject *parent = nullptr) : QObject(parent) {}
};
