/*
 * Feeds the customer list: the paged base class is given the sort through query() and gets display
 * values back from rowView(), which turns one raw record into ready text. Adding a customer runs
 * as a coroutine through the form, a reload and then navigation. One controller is shared per
 * session through scoped(), which also starts it; the page state object only holds a pointer to
 * it.
 */
#include "features/customers/customers_controller.h"

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/route_table.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "domain/customers/customer_record.h"
#include "features/customers/customer_form.h"

#include <QPointer>

CustomersController::CustomersController(QObject *parent)
    : PagedController(QStringLiteral("customers_list"), 25, QStringLiteral("c_id"), parent)
{
    // Row values hold translated text, such as the repairs count, so a language change has to
    // rebuild them.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &CustomersController::refreshViews);
}

CustomersController *CustomersController::scoped()
{
    // start() is called inside the factory so that it runs for a new controller, not on each
    // lookup.
    return Scoped::put<CustomersController>([] {
        auto *c = new CustomersController();
        c->start();
        return c;
    });
}

void CustomersController::setSort(const QString &value)
{
    if (value == m_sort)
        return;
    // Stored before load() because query() reads m_sort.
    m_sort = value;
    emit sortChanged();
    load();
}

QStringList CustomersController::sorts() const
{
    return {QStringLiteral("recent"), QStringLiteral("name"), QStringLiteral("debt")};
}

QVariantMap CustomersController::query() const
{
    return {{QStringLiteral("sort"), m_sort}};
}

QList<QByteArray> CustomersController::viewRoleNames() const
{
    return {"name", "phone", "initial", "repairs", "lastVisit", "debt"};
}

QVariantList CustomersController::rowView(const QVariantMap &record) const
{
    // The values below must stay in the order of viewRoleNames(); a role added there needs its
    // value at the same position here.
    const Customer c = Customer::fromJson(record);
    return {c.name,
            c.phone,
            initialOf(c.name),
            AppTranslations::I().trCount(QStringLiteral("customers.repairs_n"), c.repairsCount),
            c.lastVisit.isEmpty() ? QString() : Fmt::relative(c.lastVisit),
            c.remaining > 0 ? Fmt::money(c.remaining, SessionService::I().currency()) : QString()};
}

QCoro::Task<void> CustomersController::addTask()
{
    // The form can outlive this controller, so the member call after the await goes through a
    // guarded pointer. The navigation needs only the id and still runs when the controller is
    // gone.
    QPointer<CustomersController> self(this);
    const std::optional<qint64> id = co_await showCustomerForm();
    if (!id)
        co_return;
    if (self)
        self->load();
    co_await AppNav::to(Routes::CustomerDetail, *id);
}

void CustomersController::add()
{
    runDetached(addTask(), QStringLiteral("customers"));
}

void CustomersController::open(const QVariant &customerId)
{
    // An argument that yields no number becomes id 0.
    const qint64 id = RouteArgs::number(RouteArgs::plain(customerId)).value_or(0);
    runDetached(AppNav::to(Routes::CustomerDetail, id), QStringLiteral("customers"));
}

CustomersPageState::CustomersPageState(QObject *parent) : QObject(parent), m_controller(CustomersController::scoped())
{
}
