#include "features/purchases/suppliers_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/money/debt_money.h"
#include "features/common/shared_sheets.h"
#include "features/purchases/purchase_sheet.h"
#include "features/purchases/purchases_controller.h"
#include "features/purchases/supplier_form.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("purchases"); }
}

SuppliersController::SuppliersController(QObject *parent) : OneReplyController(QStringLiteral("suppliers_list"), parent)
{
    connect(this, &OneReplyController::replyChanged, this, &SuppliersController::rowsChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SuppliersController::rowsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SuppliersController::rowsChanged);
}

QString SuppliersController::owed() const
{
    return moneyMap(JsonRead::amounts(reply(), QStringLiteral("totals")));
}

QVariantMap SuppliersController::row(const QVariantMap &supplier, int position)
{
    const Amounts balances = JsonRead::amounts(supplier, QStringLiteral("balances"));
    return {{QStringLiteral("id"), JsonRead::intv(supplier, QStringLiteral("id"))},
            {QStringLiteral("name"), JsonRead::str(supplier, QStringLiteral("name"))},
            {QStringLiteral("invoices"),
             AppTranslations::I().trCount(QStringLiteral("pur.invoices_n"),
                                          JsonRead::intv(supplier, QStringLiteral("purchases")))},
            {QStringLiteral("settled"), balances.isEmpty()},
            {QStringLiteral("balance"), balances.isEmpty() ? QStringLiteral("✓") : moneyMap(balances)},
            {QStringLiteral("enter"), position < 12 ? position + 1 : 0}};
}

QVariantList SuppliersController::rows() const
{
    QVariantList out;
    const QList<QVariantMap> data = JsonRead::listv(reply(), QStringLiteral("data"));
    for (int i = 0; i < data.size(); ++i)
        out.append(row(data.at(i), i));
    return out;
}

QCoro::Task<void> SuppliersController::addTask()
{
    QPointer<SuppliersController> self(this);
    const std::optional<QVariantMap> saved = co_await showSupplierForm();
    if (self && saved)
        self->load();
}

void SuppliersController::add()
{
    runDetached(addTask(), _area());
}

QCoro::Task<void> SuppliersController::openTask(qint64 id)
{
    QPointer<SuppliersController> self(this);
    co_await AppNav::to(Routes::PurchaseSupplier, id);
    if (self)
        self->load();
}

void SuppliersController::open(const QVariant &id)
{
    runDetached(openTask(JsonRead::intOf(id)), _area());
}

SupplierAccountController::SupplierAccountController(QObject *parent)
    : OneReplyController(QStringLiteral("supplier_account"), parent)
{
    connect(this, &OneReplyController::replyChanged, this, &SupplierAccountController::rowsChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SupplierAccountController::rowsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SupplierAccountController::rowsChanged);
}

void SupplierAccountController::setSupplierId(qint64 id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit supplierIdChanged();
}

QVariantMap SupplierAccountController::query() const
{
    return {{QStringLiteral("supplier_id"), m_id}};
}

QVariantMap SupplierAccountController::supplier() const
{
    return JsonRead::mapv(reply(), QStringLiteral("supplier"));
}

QString SupplierAccountController::name() const
{
    return JsonRead::str(supplier(), QStringLiteral("name"));
}

QString SupplierAccountController::phone() const
{
    return JsonRead::str(supplier(), QStringLiteral("phone"));
}

Amounts SupplierAccountController::balances() const
{
    return JsonRead::amounts(reply(), QStringLiteral("balances"));
}

QString SupplierAccountController::owes() const
{
    return moneyMap(balances());
}

QVariantList SupplierAccountController::rows() const
{
    const bool admin = SessionService::I().role() == QLatin1String("admin");
    QVariantList out;
    for (const QVariantMap &row : JsonRead::listv(reply(), QStringLiteral("statement")))
        out.append(DebtRules::statementRow(row, admin, false, DebtRules::Party::Supplier));
    return out;
}

QVariantMap SupplierAccountController::statementAt(int index) const
{
    const QList<QVariantMap> all = JsonRead::listv(reply(), QStringLiteral("statement"));
    return index >= 0 && index < all.size() ? all.at(index) : QVariantMap();
}

QCoro::Task<void> SupplierAccountController::payTask()
{
    if (!owesAny())
        co_return;
    QPointer<SupplierAccountController> self(this);
    const bool paid = co_await showSupplierPaySheet(m_id, balances());
    if (self && paid)
        self->load();
}

QCoro::Task<void> SupplierAccountController::undoTask(int index)
{
    const QVariantMap row = statementAt(index);
    if (SessionService::I().role() != QLatin1String("admin") || JsonRead::str(row, QStringLiteral("type")) != QLatin1String("payment"))
        co_return;
    QPointer<SupplierAccountController> self(this);
    const AppTranslations &t = AppTranslations::I();
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("debts.undo")), true, {}, t.tr(QStringLiteral("debts.undo_text")));
    if (!yes)
        co_return;
    const QVariantMap body{{QStringLiteral("delete"), JsonRead::intv(row, QStringLiteral("ref"))}};
    const QString endpoint = QStringLiteral("supplier_payment");
    try {
        co_await ApiClient::I().post(endpoint, body);
        if (self)
            self->load();
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
}

QCoro::Task<void> SupplierAccountController::tapTask(int index)
{
    const QVariantMap row = statementAt(index);
    if (row.isEmpty() || JsonRead::str(row, QStringLiteral("type")) == QLatin1String("payment"))
        co_return;
    QPointer<SupplierAccountController> self(this);
    const std::optional<bool> voided = co_await showPurchaseSheet(JsonRead::intv(row, QStringLiteral("ref")));
    if (self && voided.value_or(false))
        self->load();
}

QCoro::Task<void> SupplierAccountController::editTask()
{
    QPointer<SupplierAccountController> self(this);
    const std::optional<QVariantMap> saved = co_await showSupplierForm(supplier());
    if (self && saved)
        self->load();
}

QCoro::Task<void> SupplierAccountController::newPurchaseTask()
{
    QPointer<SupplierAccountController> self(this);
    co_await AppNav::to(Routes::PurchaseNew, m_id);
    if (self)
        self->load();
}

void SupplierAccountController::pay()
{
    runDetached(payTask(), _area());
}

void SupplierAccountController::undo(int index)
{
    runDetached(undoTask(index), _area());
}

void SupplierAccountController::tapRow(int index)
{
    runDetached(tapTask(index), _area());
}

void SupplierAccountController::edit()
{
    runDetached(editTask(), _area());
}

void SupplierAccountController::newPurchase()
{
    runDetached(newPurchaseTask(), _area());
}

void SupplierAccountController::call()
{
    if (!phone().isEmpty())
        runDetached(Launch::call(phone()), _area());
}
