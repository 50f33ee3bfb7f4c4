/*
 * Turns a single account reply into display values and runs the account's actions. onReply copies
 * the reply into members, and the getters work from those members on each read. Rows also depend
 * on the signed-in user, so they have a signal of their own with more triggers than replyChanged.
 * The view hands row indexes back to undo and tapRow, which look them up in the same stored
 * statement. Slow actions run as detached coroutines, and those that can change the balance load
 * the account again afterwards.
 */
#include "features/debts/debt_account_controller.h"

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

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("debts"); }
}

DebtAccountController::DebtAccountController(QObject *parent)
    : OneReplyController(QStringLiteral("client_account"), parent)
{
    connect(this, &OneReplyController::replyChanged, this, &DebtAccountController::rowsChanged);
    // moves() reads the role and the sales permission at call time, so a profile change must
    // announce the rows even when no reply has arrived.
    connect(&SessionService::I(), &SessionService::profileChanged, this, &DebtAccountController::rowsChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &DebtAccountController::rowsChanged);
}

void DebtAccountController::setClientId(qint64 id)
{
    if (id == m_id)
        return;
    // Storing the id does not load anything here; it reaches the server through query().
    m_id = id;
    emit clientIdChanged();
}

QVariantMap DebtAccountController::query() const
{
    return {{QStringLiteral("client_id"), m_id}};
}

void DebtAccountController::onReply(const QVariantMap &reply)
{
    m_name = JsonRead::str(JsonRead::mapv(reply, QStringLiteral("client")), QStringLiteral("name"));
    m_balances = JsonRead::amounts(reply, QStringLiteral("balances"));
    m_days = JsonRead::intv(reply, QStringLiteral("days"));
    m_whatsapp = JsonRead::str(reply, QStringLiteral("whatsapp"));
    m_statement = StatementEntry::listFromJson(reply.value(QStringLiteral("statement")));
}

QString DebtAccountController::owes() const
{
    return debtMoney(balances());
}

QString DebtAccountController::age() const
{
    // With a balance open and m_days at 12, the count 12 fills the phrase; with m_days at 0, or
    // nothing owed, the text stays empty.
    if (!owesAny() || m_days <= 0)
        return {};
    return AppTranslations::I().trCount(QStringLiteral("debts.days_ago"), m_days, {}, QStringLiteral("d"));
}

QList<StatementMove> DebtAccountController::moves() const
{
    const bool admin = SessionService::I().role() == QLatin1String("admin");
    const bool sales = SessionService::I().can(QStringLiteral("sales"));
    QList<StatementMove> out;
    // One move is added per entry, without filtering or sorting, so index i in the view is index i
    // in m_statement. undo and tapRow depend on that.
    for (const StatementEntry &row : m_statement)
        out.append(DebtRules::statementRow(row, admin, sales));
    return out;
}

QVariantList DebtAccountController::rows() const
{
    QVariantList out;
    for (const StatementMove &m : moves())
        out.append(QVariant::fromValue(m));
    return out;
}

StatementEntry DebtAccountController::statementAt(int index) const
{
    // QList::value gives a default-built entry for an index out of range, so an outdated row index
    // does not read past the list.
    return m_statement.value(index);
}

// The argument has no effect on the answer; a QML binding that passes a changing value is
// evaluated again when that value changes.
bool DebtAccountController::canOpenFile(int) const
{
    return SessionService::I().can(QStringLiteral("customers"));
}

bool DebtAccountController::canOpenPurchases(int) const
{
    return SessionService::I().can(QStringLiteral("sales"));
}

QCoro::Task<void> DebtAccountController::receiveTask()
{
    if (!owesAny())
        co_return;
    // The page may be destroyed while the sheet is open; the QPointer then reads null and the
    // reload is skipped.
    QPointer<DebtAccountController> self(this);
    const bool paid = co_await showClientPaySheet(m_id, balances());
    if (self && paid)
        self->load();
}

QCoro::Task<void> DebtAccountController::undoTask(int index)
{
    // The entry is copied before the dialog opens, so a reply that replaces m_statement meanwhile
    // cannot change which payment is deleted.
    const StatementEntry row = statementAt(index);
    if (SessionService::I().role() != QLatin1String("admin") || !row.isPayment())
        co_return;
    QPointer<DebtAccountController> self(this);
    const AppTranslations &t = AppTranslations::I();
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("debts.undo")), true, {}, t.tr(QStringLiteral("debts.undo_text")));
    if (!yes)
        co_return;
    const QVariantMap body{{QStringLiteral("delete"), row.ref}};
    const QString endpoint = QStringLiteral("client_payment");
    try {
        co_await ApiClient::I().post(endpoint, body);
        // The toast needs no controller, so the user is told of the result even after leaving the
        // page.
        Toast::I().success(AppTranslations::I().tr(QStringLiteral("common.saved")));
        if (self)
            self->load();
    } catch (...) {
        // A failed post is reported without a reload, leaving the shown statement as it was.
        Toast::I().error(std::current_exception());
    }
}

void DebtAccountController::receive()
{
    runDetached(receiveTask(), _area());
}

void DebtAccountController::undo(int index)
{
    runDetached(undoTask(index), _area());
}

void DebtAccountController::tapRow(int index)
{
    // Only opens and ref are taken from this view. The sales permission is passed as in moves(),
    // and a value of opens other than the two below does nothing.
    const StatementMove view = DebtRules::statementRow(statementAt(index), false, SessionService::I().can(QStringLiteral("sales")));
    const QString opens = view.opens;
    const qint64 ref = view.ref;
    if (opens == QLatin1String("repair"))
        runDetached(AppNav::to(Routes::RepairDetail, ref), _area());
    else if (opens == QLatin1String("sale"))
        runDetached(showSaleSheet(ref), _area());
}

void DebtAccountController::sendStatement()
{
    if (!whatsapp().isEmpty())
        runDetached(Launch::url(whatsapp()), _area());
}

void DebtAccountController::openFile()
{
    if (canOpenFile())
        runDetached(AppNav::to(Routes::CustomerDetail, m_id), _area());
}

void DebtAccountController::openPurchases()
{
    if (canOpenPurchases())
        runDetached(AppNav::to(Routes::SalesHistory, m_id), _area());
}
