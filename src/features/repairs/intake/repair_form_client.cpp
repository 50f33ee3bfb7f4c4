/*
 * Keeps the customer choice and runs two independent lookups around it: a delayed customer search
 * and a warranty check started by each pick. Each lookup takes a ticket before it waits and
 * applies its answer only if that ticket is still the newest, so a slow earlier answer can't
 * overwrite a later one. Both coroutines hold a QPointer to the object, since it may be destroyed
 * while they wait.
 */
#include "features/repairs/intake/repair_form_client.h"
#include "features/repairs/intake/repair_form_shared.h"

#include "domain/repairs/repair_lookups.h"

#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/min_wait.h"

using namespace RepairFormShared;

RepairFormClient::RepairFormClient(QObject *parent) : QObject(parent)
{
    MinWait::setUp(m_searchTimer, kSearchDelayMs);
    // The text is read when the timer fires, so only the last one typed within the delay is
    // searched.
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { runDetached(runSearch(m_pendingQuery), kArea); });
}

void RepairFormClient::setNew(bool on)
{
    if (m_new == on)
        return;
    m_new = on;
    emit changed();
}

void RepairFormClient::pick(std::optional<IntakeClient> row)
{
    m_picked = std::move(row);
    emit changed();
    runDetached(checkWarranty(), kArea);
}

void RepairFormClient::startNew()
{
    // Set before pick, whose changed signal then covers both the new mode and the cleared
    // customer.
    m_new = true;
    pick(std::nullopt);
}

void RepairFormClient::search(const QString &text)
{
    m_searchTimer.stop();
    if (text.trimmed().isEmpty()) {
        dropSearch();
        return;
    }
    m_pendingQuery = text;
    m_searching = true;
    emit searchChanged();
    m_searchTimer.start();
}

void RepairFormClient::dropSearch()
{
    m_search.drop();
    m_searchTimer.stop();
    m_results.clear();
    m_searching = false;
    emit searchChanged();
}

QCoro::Task<void> RepairFormClient::runSearch(QString q)
{
    QPointer<RepairFormClient> self(this);
    const NewestAnswer::Ticket run = m_search.next();
    QPointer<RepairLookups> lookups = m_lookups;
    if (lookups) {
        try {
            const QList<IntakeClient> rows = co_await lookups->customers(q.trimmed());
            if (self && m_search.isCurrent(run)) {
                m_results = rows;
                emit searchChanged();
            }
        } catch (const ApiException &) {
            // a failed search keeps the last results
        }
    }
    // The busy flag also falls after an ApiException or without lookups, but only for the newest
    // search; an older one leaves it to its successor.
    if (self && m_search.isCurrent(run)) {
        m_searching = false;
        emit searchChanged();
    }
}

void RepairFormClient::setWarrantyOf(std::optional<qint64> id)
{
    m_warrantyOf = id;
    emit warrantyChanged();
}

QCoro::Task<void> RepairFormClient::checkWarranty()
{
    QPointer<RepairFormClient> self(this);
    const NewestAnswer::Ticket run = m_warrantyAnswer.next();
    // The old hits and claim go before the checks below, so a customer who needs no warranty
    // request doesn't keep those of the previous one.
    const bool had = !m_warrantyHits.isEmpty() || m_warrantyOf;
    m_warrantyHits.clear();
    m_warrantyOf.reset();
    if (had)
        emit warrantyChanged();
    const qint64 cId = _id(m_picked);
    if (m_editing || cId <= 0 || !SessionService::I().warrantyOn())
        co_return;
    try {
        const QVariantMap query{{QStringLiteral("client"), cId}};
        const QVariantMap answer = co_await ApiClient::I().get(QStringLiteral("repairs_warranty_check"), query);
        if (!self || !m_warrantyAnswer.isCurrent(run) || _id(m_picked) != cId)
            co_return;
        QList<WarrantyHit> hits;
        for (const QVariantMap &m : JsonRead::listv(answer, QStringLiteral("items")))
            hits.append(WarrantyHit::fromJson(m));
        m_warrantyHits = hits;
        emit warrantyChanged();
    } catch (const ApiException &) {
        // silent: the box just stays away
    }
}
