/*
 * Collects one payment and posts it, for a customer or a supplier alike; the party chooses the
 * texts, the id key and the endpoint through DebtRules. Setting the balances flows on through pick
 * to setAmount, which fills the currency and the amount. save() runs saveTask, which checks the
 * amount before anything is sent. The two functions at the end open the sheet with its arguments
 * and reduce its result to a bool for the caller.
 */
#include "features/debts/pay_sheet.h"

#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/post_action.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/money/debt_money.h"
#include "features/common/shared_sheets.h"

PaySheetController::PaySheetController(QObject *parent) : QObject(parent) {}

QString PaySheetController::party() const
{
    return m_party == DebtRules::Party::Supplier ? QStringLiteral("supplier") : QStringLiteral("client");
}

void PaySheetController::setParty(const QString &party)
{
    m_party = DebtRules::partyOf(party);
    emit setUpChanged();
}

QString PaySheetController::titleKey() const
{
    return DebtRules::payTitleKey(m_party);
}

QString PaySheetController::owedKey() const
{
    return DebtRules::owedKey(m_party);
}

void PaySheetController::setBalances(const Amounts &balances)
{
    m_balances = balances;
    const QStringList codes = DebtRules::currenciesByAmount(balances);
    emit setUpChanged();
    // With no balances, value(0) is an empty string, so pick still runs and replaces the earlier
    // currency.
    pick(codes.value(0));
}

QStringList PaySheetController::currencies() const
{
    const QStringList codes = DebtRules::codes(m_balances);
    // The chips follow the order of codes(), while the currency chosen at first comes from
    // currenciesByAmount, so the selected chip need not be the first one.
    return codes.size() > 1 ? codes : QStringList();
}

void PaySheetController::pick(const QString &currency)
{
    m_cur = currency;
    emit curChanged();
    // Changing currency overwrites a typed amount, because that figure belonged to the previous
    // currency.
    setAmount(DebtRules::amountFor(m_balances, currency));
}

void PaySheetController::setAmount(const QString &text)
{
    m_amount = text;
    emit amountChanged();
}

void PaySheetController::setMethod(const QString &method)
{
    m_method = method;
    emit methodChanged();
}

void PaySheetController::setNote(const QString &note)
{
    m_note = note;
    emit noteChanged();
}

void PaySheetController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> PaySheetController::saveTask()
{
    // A second save while a post is under way returns false at once, which keeps one payment from
    // being sent twice.
    if (m_busy)
        co_return false;
    if (const QString tooLarge = moneyError(m_amount); !tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return false;
    }
    const double amount = parseMoney(m_amount);
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(amount > 0)) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("debts.invalid_amount")));
        co_return false;
    }
    // The id key here and the endpoint below both come from m_party, so the account id cannot be
    // sent under the other party's key.
    const QVariantMap body{{DebtRules::idKey(m_party), m_accountId},
                           {QStringLiteral("amount"), amount},
                           {QStringLiteral("currency"), m_cur},
                           {QStringLiteral("method"), m_method},
                           {QStringLiteral("note"), m_note.trimmed()}};
    // The callback lets the post switch the busy flag, which the check at the top of this method
    // reads.
    co_return co_await PostAction::post(this, [this](bool on) { setBusy(on); }, DebtRules::paymentEndpoint(m_party), body,
                                        QStringLiteral("debts.received"));
}

void PaySheetController::save()
{
    PostAction::thenEmit(this, saveTask(), &PaySheetController::saved, QStringLiteral("debts"));
}

QCoro::Task<bool> showClientPaySheet(qint64 clientId, Amounts balances)
{
    // No party is passed, so the sheet keeps its default of "client", and clientId writes the same
    // member as accountId.
    const QVariantMap args{{QStringLiteral("clientId"), clientId}, {QStringLiteral("balances"), QVariant::fromValue(balances)}};
    const QVariant result = co_await showAppSheet(Sheets::PaySheet, args);
    // A sheet closed without a result gives an invalid QVariant, which reads as false.
    co_return result.toBool();
}

QCoro::Task<bool> showSupplierPaySheet(qint64 supplierId, Amounts balances)
{
    // The party must be given here; without it the supplier's id would be posted as a customer's.
    const QVariantMap args{{QStringLiteral("party"), QStringLiteral("supplier")},
                           {QStringLiteral("accountId"), supplierId},
                           {QStringLiteral("balances"), QVariant::fromValue(balances)}};
    const QVariant result = co_await showAppSheet(Sheets::PaySheet, args);
    co_return result.toBool();
}
