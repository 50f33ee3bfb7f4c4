#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/completion.h"

// The repair-form lookups ("lookup_repair_form"), one per sign-in (Scoped). The map stays
// empty until the first answer; one request in flight is shared by every caller.
class RepairLookups : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found or created through Scoped")
    Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
    Q_PROPERTY(QVariantMap data READ data NOTIFY dataChanged)
    Q_PROPERTY(QVariantList technicians READ technicianList NOTIFY dataChanged)
public:
    explicit RepairLookups(QObject *parent = nullptr);
    ~RepairLookups() override;

    // The registered instance, created on first use.
    static RepairLookups *I();

    bool loaded() const { return m_data.has_value(); }
    QVariantMap data() const { return m_data.value_or(QVariantMap()); }
    // {"u_id", "u_name"} maps; empty while nothing is loaded.
    QList<QVariantMap> technicians() const;
    QVariantList technicianList() const;

    // The lookup map: at once when loaded (unless `force`), else from the request in flight
    // or a new one. Throws the service's failure.
    QCoro::Task<QVariantMap> ensure(bool force = false);
    bool requestInFlight() const { return m_flight.has_value(); }

signals:
    void dataChanged();

private:
    using Flight = Completion<QVariantMap>;
    QCoro::Task<void> fetch(Flight flight);

    std::optional<QVariantMap> m_data;
    std::optional<Flight> m_flight; // the request in flight

};
