#pragma once

#include "core/api/api_exception.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

// The stock movements of one item ("parts_log", at most 100, in the service's order). Loads
// when the page opens, on pull-down and on retry; a failure after a good load keeps the rows.
class PartLogController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap part READ part WRITE setPart NOTIFY partChanged)
    // One view per movement: {change, positive, reason, note, meta, repairId}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // A good answer came (the rows may be empty).
    Q_PROPERTY(bool loaded READ loaded NOTIFY rowsChanged)
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
public:
    static constexpr int kLimit = 100;

    explicit PartLogController(QObject *parent = nullptr) : QObject(parent) {}

    QVariantMap part() const { return m_part; }
    // Sets the item and loads its movements.
    void setPart(const QVariantMap &part);
    QVariantList rows() const { return m_rows; }
    bool loaded() const { return m_loaded; }
    QVariant errorValue() const;

    QCoro::Task<void> loadTask();
    Q_INVOKABLE void load();
    // A row tied to a repair opens it.
    Q_INVOKABLE void openRepair(const QVariant &repairId);

    // The view of one movement row.
    static QVariantMap rowView(const QVariantMap &row);

signals:
    void partChanged();
    void rowsChanged();
    void errorChanged();

private:
    QVariantMap m_part;
    QVariantList m_rows;
    bool m_loaded = false;
    std::optional<ApiException> m_error;
    qint64 m_run = 0;
};
