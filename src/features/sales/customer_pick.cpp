/*
 * Looks up customers for a sale and creates new ones, handing both out as SaleClient values. A
 * search bumps a shared sequence number before it asks the service, and an answer is used only
 * while its number is still the newest, so slow replies can't overwrite later ones. Adding a
 * customer runs the form, reads the saved record back and emits picked. Both paths run as detached
 * coroutines and check that the object still exists before touching it after a wait.
 */
#include "features/sales/customer_pick.h"

#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "features/common/shared_sheets.h"

#include <QPointer>

SaleClient SaleClient::fromJson(const QVariantMap &m)
{
    return {JsonRead::intv(m, QStringLiteral("c_id")), JsonRead::str(m, QStringLiteral("c_name")),
            JsonRead::str(m, QStringLiteral("c_phone"))};
}

QString SaleClient::initial() const { return initialOf(name); }

CustomerPickState::CustomerPickState(QObject *parent) : QObject(parent) {}

QVariantList CustomerPickState::rows() const
{
    QVariantList out;
    for (const SaleClient &r : m_rows)
        out.append(QVariant::fromValue(r));
    return out;
}

bool CustomerPickState::canAdd() const
{
    const QString role = SessionService::I().role();
    return role == QLatin1String("admin") || role == QLatin1String("cashier");
}

void CustomerPickState::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<void> CustomerPickState::searchTask(QString text)
{
    // Counted before the length check, so that shortening the text to one character also makes a
    // request still under way stale.
    const int seq = ++m_seq;
    const QString q = text.trimmed();
    if (q.size() < 2) {
        m_rows.clear();
        emit rowsChanged();
        setBusy(false);
        co_return;
    }
    // The object can be destroyed while the request is awaited, so members are reached through
    // this pointer afterwards.
    QPointer<CustomerPickState> self(this);
    setBusy(true);
    try {
        const QString endpoint = QStringLiteral("customers_search");
        const QVariantMap query{{QStringLiteral("q"), q}};
        const QVariantMap reply = co_await ApiClient::I().get(endpoint, query);
        if (self && seq == self->m_seq) {
            self->m_rows.clear();
            for (const QVariantMap &row : JsonRead::listv(reply, QStringLiteral("data")))
                self->m_rows.append(SaleClient::fromJson(row));
            emit self->rowsChanged();
        }
    } catch (...) {
        // The list keeps what it showed.
    }
    // Reached after a failure too, so the busy line ends either way. A superseded search leaves it
    // on for the newer one.
    if (self && seq == self->m_seq)
        self->setBusy(false);
}

void CustomerPickState::search(const QString &text) { runDetached(searchTask(text), QStringLiteral("pos")); }

QCoro::Task<std::optional<SaleClient>> CustomerPickState::newTask(QString typed)
{
    const std::optional<qint64> id = co_await showCustomerForm();
    if (!id)
        co_return std::nullopt;
    // Filled before the request, so a failure still returns a usable record.
    SaleClient record{*id, typed.trimmed(), {}};
    try {
        const QString endpoint = QStringLiteral("customers_detail");
        const QVariantMap query{{QStringLiteral("id"), *id}};
        const QVariantMap reply = co_await ApiClient::I().get(endpoint, query);
        const QVariantMap c = JsonRead::mapv(reply, QStringLiteral("customer"));
        record.name = JsonRead::str(c, QStringLiteral("c_name"));
        record.phone = JsonRead::str(c, QStringLiteral("c_phone"));
    } catch (...) {
        // The id with the typed name is enough to sell to.
    }
    co_return std::optional<SaleClient>(record);
}

void CustomerPickState::addNew(const QString &typed)
{
    QPointer<CustomerPickState> self(this);
    // The pointer and the task are passed as parameters, not captured: parameters live in the
    // coroutine's frame, while captures would die with the temporary lambda at its first
    // suspension.
    runDetached(
        [](QPointer<CustomerPickState> self, QCoro::Task<std::optional<SaleClient>> task) -> QCoro::Task<void> {
            const std::optional<SaleClient> record = co_await std::move(task);
            if (self && record)
                emit self->picked(*record);
        }(self, newTask(typed)),
        QStringLiteral("pos"));
}
