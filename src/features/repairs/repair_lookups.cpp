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
        co_return *m_data;
    if (!m_flight) {
        m_flight = std::make_shared<Flight>();
        runDetached(fetch(m_flight), QStringLiteral("lookups"));
    }
    const std::shared_ptr<Flight> flight = m_flight;
    co_return co_await FlightWait{flight};
}

QCoro::Task<void> RepairLookups::fetch(std::shared_ptr<Flight> flight)
{
    QPointer<RepairLookups> self(this);
    const QString endpoint = QStringLiteral("lookup_repair_form");
    try {
        flight->value = co_await ApiClient::I().get(endpoint);
    } catch (...) {
        flight->error = std::current_exception();
    }
    flight->done = true;
    if (self) {
        if (m_flight == flight)
            m_flight.reset();
        if (!flight->error) {
            m_data = flight->value;
            emit dataChanged();
        }
    }
    const auto waiters = std::move(flight->waiters);
    for (const auto h : waiters)
        h.resume();
}
