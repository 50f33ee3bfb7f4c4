#pragma once

#include "core/utils/newest_answer.h"
#include "domain/repairs/repair_lookups.h"
#include "features/repairs/widgets/warranty.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <optional>

#include <QCoro/QCoroTask>

// The repair form's client step: a picked customer or a new one, the customer search (320 ms
// after the last change, the newest answer wins, a failed search keeps the last results) and
// the warranty check of the picked customer (a new ticket in a store with warranty only).
class RepairFormClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 320;

    explicit RepairFormClient(QObject *parent = nullptr);

    void setLookups(RepairLookups *lookups) { m_lookups = lookups; }
    // An edit asks nothing about warranty.
    void setEditing(bool on) { m_editing = on; }

    bool isNew() const { return m_new; }
    void setNew(bool on);
    std::optional<IntakeClient> picked() const { return m_picked; }
    // Another customer (or none): the warranty hits and claim go, the check runs again.
    void pick(std::optional<IntakeClient> row);
    // A new customer instead of the picked one.
    void startNew();

    QList<IntakeClient> results() const { return m_results; }
    bool searching() const { return m_searching; }
    // Blank text clears at once.
    void search(const QString &text);
    void dropSearch();
    void stop() { m_searchTimer.stop(); }

    QList<WarrantyHit> warrantyHits() const { return m_warrantyHits; }
    std::optional<qint64> warrantyOf() const { return m_warrantyOf; }
    void setWarrantyOf(std::optional<qint64> id);

signals:
    void changed();
    void searchChanged();
    void warrantyChanged();

private:
    QCoro::Task<void> runSearch(QString q);
    QCoro::Task<void> checkWarranty();

    QPointer<RepairLookups> m_lookups;
    bool m_editing = false;
    bool m_new = false;
    std::optional<IntakeClient> m_picked;
    QList<IntakeClient> m_results;
    bool m_searching = false;
    QTimer m_searchTimer;
    QString m_pendingQuery;
    NewestAnswer m_search;
    QList<WarrantyHit> m_warrantyHits;
    std::optional<qint64> m_warrantyOf;
    NewestAnswer m_warrantyAnswer;
};
