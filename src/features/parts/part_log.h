#pragma once

#include "core/api/api_exception.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

#include "domain/catalog/part.h"

// One stock movement as the log shows it.
class PartLogRow
{
    Q_GADGET
    QML_VALUE_TYPE(partLogRow)
    Q_PROPERTY(QString change MEMBER change FINAL)
    Q_PROPERTY(bool positive MEMBER positive FINAL)
    Q_PROPERTY(QString reason MEMBER reason FINAL)
    Q_PROPERTY(QString note MEMBER note FINAL)
    Q_PROPERTY(QString meta MEMBER meta FINAL)
    Q_PROPERTY(qint64 repairId MEMBER repairId FINAL)
public:
    // The signed change, the reason's text, the note, "date · user" (and " · #repair"), the
    // repair (0 for none), from a "parts_log" row.
    static PartLogRow fromJson(const QVariantMap &row);

    QString change;
    bool positive = false;
    QString reason;
    QString note;
    QString meta;
    qint64 repairId = 0;
};

Q_DECLARE_METATYPE(PartLogRow)

// The stock movements of one item ("parts_log", at most 100, in the service's order). Loads
// when the page opens, on pull-down and on retry; a failure after a good load keeps the rows.
class PartLogController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The item as the route hands it (decoded into `part`).
    Q_PROPERTY(QVariantMap record WRITE setRecord NOTIFY partChanged)
    Q_PROPERTY(Part part READ part NOTIFY partChanged)
    // One PartLogRow per movement.
    Q_PROPERTY(QVariantList rows READ rowsList NOTIFY rowsChanged)
    // A good answer came (the rows may be empty).
    Q_PROPERTY(bool loaded READ loaded NOTIFY rowsChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
public:
    static constexpr int kLimit = 100;

    explicit PartLogController(QObject *parent = nullptr) : QObject(parent) {}

    Part part() const { return m_part; }
    // Sets the item and loads its movements.
    void setPart(const Part &part);
    void setRecord(const QVariantMap &record) { setPart(Part::fromJson(record)); }
    const QList<PartLogRow> &rows() const { return m_rows; }
    QVariantList rowsList() const;
    bool loaded() const { return m_loaded; }
    QVariant errorValue() const;

    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();
    // A row tied to a repair opens it.
    Q_INVOKABLE void openRepair(const QVariant &repairId);

signals:
    void partChanged();
    void rowsChanged();
    void errorChanged();

private:
    Part m_part;
    QList<PartLogRow> m_rows;
    bool m_loaded = false;
    std::optional<ApiException> m_error;
    qint64 m_run = 0;
};
