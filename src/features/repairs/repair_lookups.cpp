/*
 * Loads the repair form's lookup map and keeps it for later callers. ensure() answers from m_data,
 * joins the request in m_flight or starts fetch(), which stores the map and settles the completion
 * shared by the waiters. A failed request leaves m_data as it was and clears the flight, so the
 * next call can try again.
 */
#include "features/repairs/repair_lookups.h"

#include "core/api/api_client.h"
#include "core/session/scoped.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"

#include <QPointer>

RepairLookups::RepairLookups(QObject *parent) : QObject(parent) {}

// Callers waiting on a request hear back even when this instance is dropped meanwhile:
// the flight outlives it.
RepairLookups::~RepairLookups() = default;

RepairLookups *RepairLookups::I()
{
    return Scoped::put<RepairLookups>();
}

QList<QVariantMap> RepairLookups::technicians() const
{
    return JsonRead::listv(data(), QStringLiteral("technicians"));
}

QVariantList RepairLookups::technicianList() const
{
    QVariantList out;
    for (const QVariantMap &m : technicians())
        out.append(m);
    return out;
}

QCoro::Task<QVariantMap> RepairLookups::ensure(bool force)
{
    if (!force && m_data)
        co_return QVariantMap(*m_data); // a copy: returning the member would move it away
    // A forced call skips the stored map but still joins a request that is already running.
    if (!m_flight) {
        // Set before fetch() starts, because fetch() compares its own flight with this member.
        m_flight = Flight();
        runDetached(fetch(*m_flight), QStringLiteral("lookups"));
    }
    // Taken before suspending; fetch() resets m_flight before it settles the flight.
    auto waiting = m_flight->wait();
    co_return co_await waiting;
}

QCoro::Task<void> RepairLookups::fetch(Flight flight)
{
    QPointer<RepairLookups> self(this);
    const QString endpoint = QStringLiteral("lookup_repair_form");
    QVariantMap value;
    std::exception_ptr error;
    try {
        value = co_await ApiClient::I().get(endpoint);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        if (m_flight == flight)
            m_flight.reset();
        if (!error) {
            m_data = value;
            emit dataChanged();
        }
    }
    // Settled last, so a resumed waiter finds m_data and m_flight up to date. No member is used
    // from here on, as this object may be gone.
    if (error)
        flight.fail(error);
    else
        flight.resolve(value);
}
