/*
 * Each non-blank text change restarts one timer, and its timeout starts a coroutine that asks the
 * lookups for presets. A ticket taken before the wait decides whether the answer may still touch
 * the results, so a slow older search can't overwrite a newer one. The busy flag follows the same
 * ticket.
 */
#include "features/repairs/intake/repair_form_presets.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "domain/repairs/repair_lookups.h"

#include "core/api/api_exception.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"

RepairFormPresets::RepairFormPresets(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_timer, kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { runDetached(run(m_text.trimmed()), RepairFormShared::kArea); });
}

void RepairFormPresets::query(const QString &text)
{
    m_text = text;
    m_timer.stop();
    if (text.trimmed().isEmpty()) {
        clear();
        return;
    }
    m_timer.start();
}

QCoro::Task<void> RepairFormPresets::run(QString q)
{
    // The object may be destroyed during the await, so members are touched afterwards only once
    // this guard has been tested.
    QPointer<RepairFormPresets> self(this);
    QPointer<RepairLookups> lookups = m_lookups;
    if (!lookups)
        co_return;
    const NewestAnswer::Ticket ticket = m_answer.next();
    m_busy = true;
    emit changed();
    try {
        const QList<FaultPreset> rows = co_await lookups->presets(q);
        if (self && m_answer.isCurrent(ticket))
            m_results = rows;
    } catch (const ApiException &) {
        // a failed search keeps the last results
    }
    // Tested for failures too: an outdated search must leave the busy flag to the newer one.
    if (self && m_answer.isCurrent(ticket)) {
        m_busy = false;
        emit changed();
    }
}

void RepairFormPresets::clear()
{
    m_timer.stop();
    m_answer.drop();
    m_text.clear();
    m_results.clear();
    m_busy = false;
    emit changed();
}
