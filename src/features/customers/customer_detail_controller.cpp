/*
 * Feeds a customer page from one reply and opens the pages that can change it. The id goes out
 * through query(), and onReply() replaces the customer, totals, repairs and balances that the
 * getters then read. Each action that opens a form or page awaits its return and calls load(), so
 * the page shows what was changed there. What may be opened depends on the session's permissions,
 * and for the account card also on the balances.
 */
#include "features/customers/customer_detail_controller.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "features/customers/customer_form.h"
#include "domain/customers/customer_record.h"
#include "features/customers/customers_controller.h"
#include "domain/money/debt_money.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("customers"); }
}

CustomerDetailController::CustomerDetailController(QObject *parent)
    : OneReplyController(QStringLiteral("customers_detail"), parent)
{
    // The account card depends on the balances as well as on permissions, so a new reply and a
    // profile change both have to refresh the access properties.
    connect(this, &OneReplyController::replyChanged, this, &CustomerDetailController::accessChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &CustomerDetailController::accessChanged);
}

// Stores the id for the next query() and does not itself start a load; setting the same id again
// emits nothing.
void CustomerDetailController::setCustomerId(qint64 id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit customerIdChanged();
}

QVariantMap CustomerDetailController::query() const
{
    return {{QStringLiteral("id"), m_id}};
}

CustomerSummary CustomerSummary::fromJson(const QVariantMap &m)
{
    CustomerSummary s;
    s.repairsCount = JsonRead::dbl(m, QStringLiteral("repairs_count"));
    s.totalBilled = JsonRead::dbl(m, QStringLiteral("total_billed"));
    s.totalPaid = JsonRead::dbl(m, QStringLiteral("total_paid"));
    s.totalRemaining = JsonRead::dbl(m, QStringLiteral("total_remaining"));
    s.lastVisit = JsonRead::str(m, QStringLiteral("last_visit"));
    return s;
}

// Replaces the state of the previous reply in full, so nothing of it mixes with the new one.
void CustomerDetailController::onReply(const QVariantMap &reply)
{
    m_customer = Customer::fromJson(JsonRead::mapv(reply, QStringLiteral("customer")));
    m_summary = CustomerSummary::fromJson(JsonRead::mapv(reply, QStringLiteral("summary")));
    // Runs on every reload, so without the clear the history would grow by a second copy.
    m_repairs.clear();
    for (const QVariantMap &r : JsonRead::listv(reply, QStringLiteral("repairs")))
        m_repairs.append(r);
    m_balances = JsonRead::amounts(reply, QStringLiteral("balances"));
    const QVariant sales = reply.value(QStringLiteral("sales"));
    // Just the number of sales is kept: a list of three gives 3, a missing or non-list value gives
    // 0.
    m_salesCount = sales.typeId() == QMetaType::QVariantList ? int(sales.toList().size()) : 0;
}

QString CustomerDetailController::waDigits() const
{
    return Launch::waDigits(phone(), SessionService::I().store().callingCode);
}

QString CustomerDetailController::owes() const
{
    return debtMoney(m_balances);
}

QString CustomerDetailController::lastVisit() const
{
    return m_summary.lastVisit.isEmpty() ? QString() : Fmt::date(m_summary.lastVisit);
}

// Without the "debts" permission but with a balance, this is true while accountOpens() is false:
// the debt is shown, but the account stays closed.
bool CustomerDetailController::showAccount() const
{
    return SessionService::I().can(QStringLiteral("debts")) || owesAny();
}

bool CustomerDetailController::accountOpens() const
{
    return SessionService::I().can(QStringLiteral("debts"));
}

bool CustomerDetailController::canNewRepair() const
{
    return SessionService::I().can(QStringLiteral("repairs_add"));
}

QCoro::Task<void> CustomerDetailController::editTask()
{
    // The page may be destroyed while the sheet is open, so the guarded pointer is tested before
    // the object is touched again.
    QPointer<CustomerDetailController> self(this);
    const std::optional<qint64> id = co_await showCustomerForm(m_customer);
    // A dismissed sheet yields no id, so nothing is reloaded.
    if (!id || !self)
        co_return;
    self->load();
    // The customer list shows the same record, so it is refreshed too when one is found.
    if (CustomersController *list = Scoped::find<CustomersController>())
        list->load();
}

QCoro::Task<void> CustomerDetailController::newRepairTask()
{
    QPointer<CustomerDetailController> self(this);
    const QVariantMap args{{QStringLiteral("client"), m_customer.clientArg()}};
    // Unlike the edit sheet, the returned result is not looked at: coming back reloads in any
    // case.
    co_await AppNav::full(Routes::RepairAdd, args);
    if (self)
        self->load();
}

QCoro::Task<void> CustomerDetailController::openAccountTask()
{
    // Checked here rather than in openAccount(), so awaiting the task directly is held to the same
    // permission.
    if (!accountOpens())
        co_return;
    QPointer<CustomerDetailController> self(this);
    co_await AppNav::to(Routes::DebtAccount, m_id);
    if (self)
        self->load();
}

QCoro::Task<void> CustomerDetailController::openRepairTask(qint64 repairId)
{
    QPointer<CustomerDetailController> self(this);
    co_await AppNav::to(Routes::RepairDetail, repairId);
    if (self)
        self->load();
}

void CustomerDetailController::edit()
{
    // Before the first reply m_customer is still a default record, and the form would open without
    // the customer's data.
    if (hasReply() && canEditCustomers())
        runDetached(editTask(), _area());
}

void CustomerDetailController::newRepair()
{
    if (hasReply() && canNewRepair())
        runDetached(newRepairTask(), _area());
}

void CustomerDetailController::openAccount()
{
    runDetached(openAccountTask(), _area());
}

void CustomerDetailController::openRepair(const QVariant &repairId)
{
    runDetached(openRepairTask(RouteArgs::number(RouteArgs::plain(repairId)).value_or(0)), _area());
}

void CustomerDetailController::call()
{
    if (!phone().trimmed().isEmpty())
        runDetached(Launch::call(phone()), _area());
}

void CustomerDetailController::whatsapp()
{
    // An empty result means there is no number to open a chat with, so the tap does nothing.
    const QString digits = waDigits();
    if (!digits.isEmpty())
        runDetached(Launch::whatsapp(digits), _area());
}
