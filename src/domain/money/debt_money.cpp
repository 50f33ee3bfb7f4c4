/*
 * Formats what customers and suppliers owe and turns statement entries into rows ready for
 * display. Party decides the wording, endpoint and id key, and statementRow hands supplier entries
 * to a helper of their own. Text and currency are resolved when a function is called, so language
 * or currency changes show only once the caller asks again. DebtMoney exposes the balance text and
 * the age test to QML.
 */
#include "domain/money/debt_money.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/widgets/input_rules.h"

#include <algorithm>
#include <cmath>

QString debtMoney(const Amounts &balances)
{
    const auto amounts = balances.entries();
    // Only a balance without entries gets here; an entry whose amount is zero is still printed in
    // its own currency below.
    if (amounts.isEmpty())
        return Fmt::money(0, SessionService::I().currency());
    QStringList parts;
    for (const auto &[code, amount] : amounts)
        parts.append(Fmt::money(amount, code));
    return Bidi::join(parts, QStringLiteral(" + "));
}

bool DebtRules::isOld(qint64 days)
{
    return days >= 30;
}

QString DebtRules::signedAmount(double amount, const QString &currency)
{
    const QString sign = amount >= 0 ? QStringLiteral("+ ") : QStringLiteral("\u2212 ");
    return Bidi::isolate(sign + Fmt::money(std::abs(amount), currency));
}

QStringList DebtRules::codes(const Amounts &balances) { return balances.codes(); }

QStringList DebtRules::currenciesByAmount(const Amounts &balances)
{
    QStringList codes = DebtRules::codes(balances);
    // Compares bare numbers without converting currencies. The stable sort keeps ties in their
    // given order: USD 5, EUR 20, GBP 5 becomes EUR, USD, GBP.
    std::stable_sort(codes.begin(), codes.end(), [&balances](const QString &a, const QString &b) {
        return balances.value(a) > balances.value(b);
    });
    return codes;
}

QString DebtRules::amountFor(const Amounts &balances, const QString &currency)
{
    return moneyInput(balances.value(currency));
}

namespace {
// Builds a supplier's row. It leaves undoTip and undoLong at StatementMove's defaults, unlike the
// client branch of statementRow.
StatementMove _supplierRow(const StatementEntry &row, bool admin)
{
    const AppTranslations &t = AppTranslations::I();
    QStringList sub{Fmt::date(row.at)};
    StatementMove out;
    const bool payment = row.isPayment();
    if (payment) {
        // payMethod turns an empty method into "cash", so the key below becomes "sales.m_cash"
        // rather than a bare "sales.m_". A "return" has a title of its own, and every other method
        // needs a matching "sales.m_" translation.
        const QString method = row.payMethod();
        out.kind = QStringLiteral("payment");
        out.title = method == QLatin1String("return")
                        ? t.tr(QStringLiteral("repair.dest_returned"))
                        : Bidi::join({t.tr(QStringLiteral("pur.payment")), t.tr(QStringLiteral("sales.m_") + method)});
        if (!row.title.isEmpty())
            sub.append(row.title);
    } else {
        out.kind = QStringLiteral("purchase");
        out.title = Bidi::join({row.label, row.title});
        sub.append(t.tr(QStringLiteral("sales.total")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(row.total, row.currency)));
        // The open part is added only while something is still unpaid, so a settled purchase shows
        // just its date and total.
        if (row.open > 0)
            sub.append(t.tr(QStringLiteral("debts.open")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(row.open, row.currency)));
        out.opens = QStringLiteral("purchase");
    }
    out.subtitle = Bidi::join(sub);
    out.amount = DebtRules::signedAmount(row.amount, row.currency);
    out.credit = payment;
    out.undo = payment && admin;
    out.ref = row.ref;
    return out;
}
} // namespace

StatementMove DebtRules::statementRow(const StatementEntry &row, bool admin, bool canSales, Party party)
{
    // Leaves early for suppliers, so canSales has no effect on their rows.
    if (party == Party::Supplier)
        return _supplierRow(row, admin);

    const AppTranslations &t = AppTranslations::I();
    QStringList sub;
    if (!row.label.isEmpty())
        sub.append(row.label);
    sub.append(Fmt::dateTime(row.at));

    StatementMove out;
    const bool payment = row.isPayment();
    if (payment) {
        out.kind = QStringLiteral("payment");
        out.title = Bidi::join({t.tr(QStringLiteral("debts.payment")), t.tr(QStringLiteral("sales.m_") + row.payMethod())});
        if (!row.title.isEmpty())
            sub.append(row.title);
    } else {
        // Any entry that is neither a payment nor a sale is titled and marked as a repair, but the
        // test further down lets only the exact type "repair" open one.
        const bool sale = row.type == QLatin1String("sale");
        out.kind = sale ? QStringLiteral("sale") : QStringLiteral("repair");
        out.title = Bidi::join({t.tr(sale ? QStringLiteral("debts.sale") : QStringLiteral("debts.repair")), row.title});
        if (row.open > 0)
            sub.append(t.tr(QStringLiteral("debts.open")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(row.open, row.currency)));
        // A sale without the permission fails both tests, so opens keeps its default and the row
        // leads nowhere.
        if (sale && canSales)
            out.opens = QStringLiteral("sale");
        else if (row.type == QLatin1String("repair"))
            out.opens = QStringLiteral("repair");
    }
    out.subtitle = Bidi::join(sub);
    out.amount = signedAmount(row.amount, row.currency);
    out.credit = payment;
    // Both conditions are needed: sales and repairs can't be undone from the statement, even by an
    // admin.
    out.undo = payment && admin;
    out.undoTip = payment && admin ? t.tr(QStringLiteral("debts.undo")) : QString();
    out.undoLong = payment && admin;
    out.ref = row.ref;
    return out;
}

QString DebtRules::paymentEndpoint(Party party)
{
    return party == Party::Supplier ? QStringLiteral("supplier_payment") : QStringLiteral("client_payment");
}

QString DebtRules::idKey(Party party)
{
    return party == Party::Supplier ? QStringLiteral("supplier_id") : QStringLiteral("client_id");
}

QString DebtRules::payTitleKey(Party party)
{
    return party == Party::Supplier ? QStringLiteral("pur.pay") : QStringLiteral("debts.receive");
}

QString DebtRules::owedKey(Party party)
{
    return party == Party::Supplier ? QStringLiteral("pur.we_owe") : QStringLiteral("debts.owes");
}

// The match is case-sensitive, so "Supplier" is read as a client.
DebtRules::Party DebtRules::partyOf(const QString &name)
{
    return name == QLatin1String("supplier") ? Party::Supplier : Party::Client;
}

DebtMoney &DebtMoney::I()
{
    static auto *instance = new DebtMoney();
    return *instance;
}

DebtMoney *DebtMoney::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

// The revision argument is unused; passing it from QML makes the binding run again when the
// session changes.
QString DebtMoney::text(const QVariant &balances, int) const
{
    return debtMoney(Amounts::fromVariant(balances));
}
