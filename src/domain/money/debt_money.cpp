#include "domain/money/debt_money.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/input_rules.h"

#include <algorithm>
#include <cmath>

QString debtMoney(const Amounts &balances)
{
    const auto amounts = balances.entries();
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
QVariantMap _supplierRow(const QVariantMap &row, bool admin)
{
    const AppTranslations &t = AppTranslations::I();
    const QString type = JsonRead::str(row, QStringLiteral("type"));
    const QString title = JsonRead::str(row, QStringLiteral("title"));
    const QString currency = JsonRead::str(row, QStringLiteral("currency"));
    QStringList sub{Fmt::date(row.value(QStringLiteral("at")))};
    QVariantMap out;
    const bool payment = type == QLatin1String("payment");
    if (payment) {
        QString method = JsonRead::str(row, QStringLiteral("method"));
        if (method.isEmpty())
            method = QStringLiteral("cash");
        out.insert(QStringLiteral("kind"), QStringLiteral("payment"));
        out.insert(QStringLiteral("title"), method == QLatin1String("return")
                                                ? t.tr(QStringLiteral("repair.dest_returned"))
                                                : Bidi::join({t.tr(QStringLiteral("pur.payment")), t.tr(QStringLiteral("sales.m_") + method)}));
        if (!title.isEmpty())
            sub.append(title);
        out.insert(QStringLiteral("opens"), QString());
    } else {
        out.insert(QStringLiteral("kind"), QStringLiteral("purchase"));
        out.insert(QStringLiteral("title"), Bidi::join({JsonRead::str(row, QStringLiteral("label")), title}));
        sub.append(t.tr(QStringLiteral("sales.total")) + QStringLiteral(": ")
                   + Bidi::isolate(Fmt::money(JsonRead::dbl(row, QStringLiteral("total")), currency)));
        const double open = JsonRead::dbl(row, QStringLiteral("open"));
        if (open > 0)
            sub.append(t.tr(QStringLiteral("debts.open")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(open, currency)));
        out.insert(QStringLiteral("opens"), QStringLiteral("purchase"));
    }
    out.insert(QStringLiteral("subtitle"), Bidi::join(sub));
    out.insert(QStringLiteral("undoTip"), QString());
    out.insert(QStringLiteral("undoLong"), false);
    out.insert(QStringLiteral("amount"), DebtRules::signedAmount(JsonRead::dbl(row, QStringLiteral("amount")), currency));
    out.insert(QStringLiteral("credit"), payment);
    out.insert(QStringLiteral("undo"), payment && admin);
    out.insert(QStringLiteral("ref"), JsonRead::intv(row, QStringLiteral("ref")));
    return out;
}
} // namespace

QVariantMap DebtRules::statementRow(const QVariantMap &row, bool admin, bool canSales, Party party)
{
    if (party == Party::Supplier)
        return _supplierRow(row, admin);

    const AppTranslations &t = AppTranslations::I();
    const QString type = JsonRead::str(row, QStringLiteral("type"));
    const QString title = JsonRead::str(row, QStringLiteral("title"));
    const QString label = JsonRead::str(row, QStringLiteral("label"));
    const QString currency = JsonRead::str(row, QStringLiteral("currency"));
    QStringList sub;
    if (!label.isEmpty())
        sub.append(label);
    sub.append(Fmt::dateTime(row.value(QStringLiteral("at"))));

    QVariantMap out;
    const bool payment = type == QLatin1String("payment");
    if (payment) {
        QString method = JsonRead::str(row, QStringLiteral("method"));
        if (method.isEmpty())
            method = QStringLiteral("cash");
        out.insert(QStringLiteral("kind"), QStringLiteral("payment"));
        out.insert(QStringLiteral("title"), Bidi::join({t.tr(QStringLiteral("debts.payment")), t.tr(QStringLiteral("sales.m_") + method)}));
        if (!title.isEmpty())
            sub.append(title);
        out.insert(QStringLiteral("opens"), QString());
    } else {
        const bool sale = type == QLatin1String("sale");
        out.insert(QStringLiteral("kind"), sale ? QStringLiteral("sale") : QStringLiteral("repair"));
        out.insert(QStringLiteral("title"),
                   Bidi::join({t.tr(sale ? QStringLiteral("debts.sale") : QStringLiteral("debts.repair")), title}));
        const double open = JsonRead::dbl(row, QStringLiteral("open"));
        if (open > 0)
            sub.append(t.tr(QStringLiteral("debts.open")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(open, currency)));
        QString opens;
        if (sale && canSales)
            opens = QStringLiteral("sale");
        else if (type == QLatin1String("repair"))
            opens = QStringLiteral("repair");
        out.insert(QStringLiteral("opens"), opens);
    }
    out.insert(QStringLiteral("subtitle"), Bidi::join(sub));
    out.insert(QStringLiteral("amount"), signedAmount(JsonRead::dbl(row, QStringLiteral("amount")), currency));
    out.insert(QStringLiteral("credit"), payment);
    out.insert(QStringLiteral("undo"), payment && admin);
    out.insert(QStringLiteral("undoTip"), payment && admin ? t.tr(QStringLiteral("debts.undo")) : QString());
    out.insert(QStringLiteral("undoLong"), payment && admin);
    out.insert(QStringLiteral("ref"), JsonRead::intv(row, QStringLiteral("ref")));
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

QString DebtMoney::text(const QVariant &balances, int) const
{
    return debtMoney(Amounts::fromVariant(balances));
}
