#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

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
    bool requestInFlight() const { return bool(m_flight); }

signals:
    void dataChanged();

private:
    struct Flight
    {
        bool done = false;
        QVariantMap value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct FlightWait
    {
        std::shared_ptr<Flight> f;
        bool await_ready() const noexcept { return f->done; }
        void await_suspend(std::coroutine_handle<> h) { f->waiters.push_back(h); }
        QVariantMap await_resume() const
        {
            if (f->error)
                std::rethrow_exception(f->error);
            return f->value;
        }
    };
    QCoro::Task<void> fetch(std::shared_ptr<Flight> flight);

    std::optional<QVariantMap> m_data;
    std::shared_ptr<Flight> m_flight;
};
