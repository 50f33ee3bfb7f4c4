/*
 * Drives the list of suppliers and the account page of a single supplier. Each controller parses
 * its reply into members in onReply and builds its rows from them on each read, so currency, role
 * and language changes only need rowsChanged. User actions are coroutines started detached by thin
 * invokable methods; they open a sheet, a dialog or a route and then reload if the controller
 * still exists. On the account page a row's index is also the index into m_statement, which ties
 * the shown rows to undo and tap.
 */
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
    // Rows contain translated counts and money texts, so they are announced again when the reply,
    // the profile or the language changes.
    connect(this, &OneReplyController::replyChanged, this, &SuppliersController::rowsChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SuppliersController::rowsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SuppliersController::rowsChanged);
}

void SuppliersController::onReply(const QVariantMap &reply)
{
    // The overall debt is taken from the service's totals and is not summed from the suppliers'
    // own balances.
    m_owed = JsonRead::amounts(reply, QStringLiteral("totals"));
    m_suppliers = Supplier::listFromJson(reply.value(QStringLiteral("data")));
}

QString SuppliersController::owed() const
{
    return moneyMap(m_owed);
}

SupplierTileRow SuppliersController::row(const Supplier &supplier, int position)
{
    SupplierTileRow out;
    out.id = supplier.id;
    out.name = supplier.name;
    out.invoices = AppTranslations::I().trCount(QStringLiteral("pur.invoices_n"), supplier.purchases);
    out.settled = supplier.balances.isEmpty();
    // Settled means that no balance entry exists at all. The tick is chosen here because moneyMap
    // would write a zero amount for an empty map.
    out.balance = supplier.balances.isEmpty() ? QStringLiteral("✓") : moneyMap(supplier.balances);
    // The first twelve tiles get 1 to 12, later ones 0.
    out.enter = position < 12 ? position + 1 : 0;
    return out;
}

QList<SupplierTileRow> SuppliersController::tiles() const
{
    QList<SupplierTileRow> out;
    for (int i = 0; i < m_suppliers.size(); ++i)
        out.append(row(m_suppliers.at(i), i));
    return out;
}

QVariantList SuppliersController::rows() const
{
    QVariantList out;
    for (const SupplierTileRow &r : tiles())
        out.append(QVariant::fromValue(r));
    return out;
}

QCoro::Task<void> SuppliersController::addTask()
{
    QPointer<SuppliersController> self(this);
    const std::optional<Supplier> saved = co_await showSupplierForm();
    // Only a completed save reloads; a dismissed form leaves the list as it is. The pointer test
    // covers a page destroyed while the form was open.
    if (self && saved)
        self->load();
}

void SuppliersController::add()
{
    runDetached(addTask(), _area());
}

// The account page reports nothing back, so the list reloads on each return in case a payment,
// purchase or edit changed the supplier there.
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

// Stores the id that query() sends and announces it, without calling load itself. Repeating the
// current id emits nothing.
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

void SupplierAccountController::onReply(const QVariantMap &reply)
{
    m_supplier = Supplier::fromJson(JsonRead::mapv(reply, QStringLiteral("supplier")));
    // These balances sit at the top level of the reply, beside the supplier map, and are not the
    // ones inside m_supplier.
    m_balances = JsonRead::amounts(reply, QStringLiteral("balances"));
    m_statement = StatementEntry::listFromJson(reply.value(QStringLiteral("statement")));
}

QString SupplierAccountController::owes() const
{
    return moneyMap(balances());
}

// Yields one move per statement entry in the same order. Skipping or sorting entries here would
// make undo and tap act on the wrong one, since they look up m_statement by the row's index.
QList<StatementMove> SupplierAccountController::moves() const
{
    const bool admin = SessionService::I().role() == QLatin1String("admin");
    QList<StatementMove> out;
    for (const StatementEntry &row : m_statement)
        out.append(DebtRules::statementRow(row, admin, false, DebtRules::Party::Supplier));
    return out;
}

QVariantList SupplierAccountController::rows() const
{
    QVariantList out;
    for (const StatementMove &m : moves())
        out.append(QVariant::fromValue(m));
    return out;
}

StatementEntry SupplierAccountController::statementAt(int index) const
{
    // QList::value gives a default-built entry for an index out of range, where at() would require
    // a valid one.
    return m_statement.value(index);
}

QCoro::Task<void> SupplierAccountController::payTask()
{
    // With nothing owed the pay sheet does not open at all.
    if (!owesAny())
        co_return;
    QPointer<SupplierAccountController> self(this);
    const bool paid = co_await showSupplierPaySheet(m_id, balances());
    if (self && paid)
        self->load();
}

QCoro::Task<void> SupplierAccountController::undoTask(int index)
{
    // A copy, because a reload during the dialog can replace m_statement and the same index could
    // then name another entry. The payment the user was asked about is the one deleted.
    const StatementEntry row = statementAt(index);
    // Only an admin can undo, and only a payment; a purchase is voided from its own sheet instead.
    if (SessionService::I().role() != QLatin1String("admin") || !row.isPayment())
        co_return;
    QPointer<SupplierAccountController> self(this);
    const AppTranslations &t = AppTranslations::I();
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("debts.undo")), true, {}, t.tr(QStringLiteral("debts.undo_text")));
    if (!yes)
        co_return;
    // The request needs just the copied row, so a confirmed undo is sent even if the page has
    // closed meanwhile; only the reload depends on the controller.
    const QVariantMap body{{QStringLiteral("delete"), row.ref}};
    const QString endpoint = QStringLiteral("supplier_payment");
    try {
        co_await ApiClient::I().post(endpoint, body);
        if (self)
            self->load();
    } catch (...) {
        // A failed undo shows a toast and skips the reload, so the statement stays as it was.
        Toast::I().error(std::current_exception());
    }
}

QCoro::Task<void> SupplierAccountController::tapTask(int index)
{
    // The range is checked first because at() needs a valid index, and a tap may arrive after the
    // statement has shrunk.
    if (index < 0 || index >= m_statement.size())
        co_return;
    const StatementEntry row = m_statement.at(index);
    // For a payment, ref is what undoTask sends for deletion; for other entries it is used as the
    // id of the purchase to open. Payments therefore stop here.
    if (row.isPayment())
        co_return;
    QPointer<SupplierAccountController> self(this);
    const std::optional<bool> voided = co_await showPurchaseSheet(row.ref);
    if (self && voided.value_or(false))
        self->load();
}

QCoro::Task<void> SupplierAccountController::editTask()
{
    QPointer<SupplierAccountController> self(this);
    const std::optional<Supplier> saved = co_await showSupplierForm(m_supplier);
    // The form returns only id, name and phone, so the account is loaded again rather than patched
    // from the result.
    if (self && saved)
        self->load();
}

QCoro::Task<void> SupplierAccountController::newPurchaseTask()
{
    QPointer<SupplierAccountController> self(this);
    // The supplier's id travels with the route. As the result is not inspected, the account
    // reloads even when no purchase was saved.
    co_await AppNav::to(Routes::PurchaseNew, m_id);
    if (self)
        self->load();
}

// Like the other starters below, this does not wait for the outcome. The conditions are checked
// inside the task, so QML may call it in any state.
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
    // Without a phone number the tap does nothing.
    if (!phone().isEmpty())
        runDetached(Launch::call(phone()), _area());
}
