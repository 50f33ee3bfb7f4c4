#pragma once

#include "domain/repairs/repair_ticket.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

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
    static QVariantMap texts(const RepairTicket &ticket);
    // QML, for a ticket map (or ticket) outside the repair list:
    // `RepairRow.of(repair, AppTranslations.revision)`.
    Q_INVOKABLE QVariantMap of(const QVariant &ticket, int revision = 0) const;

private:
    explicit RepairRow(QObject *parent = nullptr) : QObject(parent) {}
};
