/*
 * Copies the service's sale maps field by field into value records, then derives from them the
 * state, labels and amounts to show. Nested maps go through their own fromJson, so a sale carries
 * its lines and returns by value. The default method is fixed while decoding, whereas language and
 * currency are looked up when a text is asked for. Sale and SaleHistoryRow share the helpers at
 * the top, so both read the client, the method and the returned status alike.
 */
#include "features/sales/sale_record.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

#include <algorithm>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }

QString _method(const QVariantMap &m)
{
    const QString v = JsonRead::str(m, QStringLiteral("method"));
    // Filled in while decoding, so _methodLabel never gets an empty method from a decoded record,
    // which would ask for the bare key "sales.m_".
    return v.isEmpty() ? QStringLiteral("cash") : v;
}

// The key is put together at run time: "cash" asks for "sales.m_cash". A new method from the
// service therefore needs a translation under its own name.
QString _methodLabel(const QString &method) { return _t(QStringLiteral("sales.m_") + method); }

// Looked up on each call and not stored in the record, so an amount without a sent currency
// follows the session's current one.
QString _currency(const QString &sent) { return sent.isEmpty() ? SessionService::I().currency() : sent; }

// "client" {"name"}: false when the client map is empty (a sale without a customer).
bool _client(const QVariantMap &m, QString *name)
{
    const QVariantMap client = JsonRead::mapv(m, QStringLiteral("client"));
    *name = JsonRead::str(client, QStringLiteral("name"));
    // The test is on the map, not the name: a client sent without a name still counts as a
    // customer.
    return !client.isEmpty();
}

bool _returnedStatus(const QString &status) { return status == QLatin1String("returned"); }
} // namespace

SaleLine SaleLine::fromJson(const QVariantMap &m)
{
    SaleLine l;
    l.lineId = JsonRead::intv(m, QStringLiteral("line_id"));
    l.name = JsonRead::str(m, QStringLiteral("name"));
    l.qty = JsonRead::intv(m, QStringLiteral("qty"));
    l.price = JsonRead::dbl(m, QStringLiteral("price"));
    // Taken as sent and not worked out as qty × price, so the two may differ.
    l.amount = JsonRead::dbl(m, QStringLiteral("line"));
    l.returned = JsonRead::intv(m, QStringLiteral("returned"));
    return l;
}

qint64 SaleLine::returnable() const { return Bounded::sub(qty, returned); }

// With qty 5 and returned 2, 3 are left: 7 becomes 3 and -1 becomes 0. If returned exceeds qty,
// say 3 of 2, returnable is -1; the inner max lifts the upper bound to 0, since std::clamp is
// undefined when the upper bound is below the lower.
qint64 SaleLine::clamp(qint64 n) const { return std::clamp<qint64>(n, 0, std::max<qint64>(0, returnable())); }

SaleReturnLine SaleReturnLine::fromJson(const QVariantMap &m)
{
    // Filled by position, so the values must stay in the order in which the header declares the
    // fields.
    return {JsonRead::str(m, QStringLiteral("name")), JsonRead::intv(m, QStringLiteral("qty")),
            JsonRead::dbl(m, QStringLiteral("price"))};
}

SaleReturn SaleReturn::fromJson(const QVariantMap &m)
{
    SaleReturn r;
    r.id = JsonRead::intv(m, QStringLiteral("id"));
    r.ref = JsonRead::str(m, QStringLiteral("ref"));
    r.hasRef = m.contains(QStringLiteral("ref"));
    r.created = m.value(QStringLiteral("created"));
    r.by = JsonRead::str(m, QStringLiteral("by"));
    for (const QVariantMap &item : JsonRead::listv(m, QStringLiteral("items")))
        r.items.append(SaleReturnLine::fromJson(item));
    r.total = JsonRead::dbl(m, QStringLiteral("total"));
    r.refund = JsonRead::dbl(m, QStringLiteral("refund"));
    r.debtOff = JsonRead::dbl(m, QStringLiteral("debt_off"));
    r.method = _method(m);
    r.reason = JsonRead::str(m, QStringLiteral("reason"));
    r.restock = JsonRead::boolv(m, QStringLiteral("restock"));
    return r;
}

QString SaleReturn::methodLabel() const { return _methodLabel(method); }

Sale Sale::fromJson(const QVariantMap &m)
{
    Sale s;
    s.id = JsonRead::intv(m, QStringLiteral("id"));
    s.ref = JsonRead::str(m, QStringLiteral("ref"));
    s.hasRef = m.contains(QStringLiteral("ref"));
    s.status = JsonRead::str(m, QStringLiteral("status"));
    s.created = m.value(QStringLiteral("created"));
    s.hasClient = _client(m, &s.clientName);
    s.seller = JsonRead::str(m, QStringLiteral("seller"));
    for (const QVariantMap &line : JsonRead::listv(m, QStringLiteral("items")))
        s.items.append(SaleLine::fromJson(line));
    s.subtotal = JsonRead::dbl(m, QStringLiteral("subtotal"));
    s.discount = JsonRead::dbl(m, QStringLiteral("discount"));
    s.total = JsonRead::dbl(m, QStringLiteral("total"));
    s.original = JsonRead::dbl(m, QStringLiteral("original"));
    // Kept apart from the number so that an original of 0 can be told from one that was not sent;
    // shownAmount depends on it.
    s.hasOriginal = m.contains(QStringLiteral("original"));
    s.returned = JsonRead::dbl(m, QStringLiteral("returned"));
    s.method = _method(m);
    s.paid = JsonRead::dbl(m, QStringLiteral("paid"));
    s.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    s.profit = JsonRead::dbl(m, QStringLiteral("profit"));
    s.hasProfit = m.contains(QStringLiteral("profit"));
    s.wa = JsonRead::str(m, QStringLiteral("wa"));
    s.currency = JsonRead::str(m, QStringLiteral("currency"));
    for (const QVariantMap &r : JsonRead::listv(m, QStringLiteral("returns")))
        s.returns.append(SaleReturn::fromJson(r));
    return s;
}

bool Sale::whollyReturned() const { return _returnedStatus(status); }

// The status wins over the amount: a sale marked "returned" is not partly returned, even though
// its returned amount is above 0.
bool Sale::partlyReturned() const { return !whollyReturned() && returned > 0; }

QString Sale::methodLabel() const { return _methodLabel(method); }

QString Sale::shownCurrency() const { return _currency(currency); }

QString Sale::money(double amount) const { return Fmt::money(amount, shownCurrency()); }

std::optional<QString> Sale::customer() const
{
    return hasClient ? std::optional<QString>(clientName) : std::nullopt;
}

// A wholly returned sale with original 120 and total 0 shows 120. A partly returned one with
// original 120 and total 80 shows 80, because the status is tested first.
double Sale::shownAmount() const { return whollyReturned() && hasOriginal ? original : total; }

// Gives a copy, so changing the result leaves the sale's own list as it was.
std::optional<SaleReturn> Sale::findReturn(qint64 returnId) const
{
    for (const SaleReturn &r : returns)
        if (r.id == returnId)
            return r;
    return std::nullopt;
}

SaleMade SaleMade::fromJson(const QVariantMap &m)
{
    SaleMade made{Sale::fromJson(JsonRead::mapv(m, QStringLiteral("sale"))), {}};
    // Without the key the QVariant is invalid and its list empty, so warnings stays empty.
    for (const QVariant &w : m.value(QStringLiteral("warnings")).toList())
        made.warnings.append(w.toString());
    return made;
}

SaleReturnDone SaleReturnDone::fromJson(const QVariantMap &m)
{
    // The return is decoded from its own key and not looked up among the sale's returns.
    return {Sale::fromJson(JsonRead::mapv(m, QStringLiteral("sale"))),
            SaleReturn::fromJson(JsonRead::mapv(m, QStringLiteral("return")))};
}

SaleHistoryRow SaleHistoryRow::fromJson(const QVariantMap &m)
{
    SaleHistoryRow r;
    r.id = JsonRead::intv(m, QStringLiteral("id"));
    r.ref = JsonRead::str(m, QStringLiteral("ref"));
    r.hasClient = _client(m, &r.clientName);
    r.created = m.value(QStringLiteral("created"));
    r.count = JsonRead::intv(m, QStringLiteral("count"));
    r.status = JsonRead::str(m, QStringLiteral("status"));
    r.returned = JsonRead::dbl(m, QStringLiteral("returned"));
    r.original = JsonRead::dbl(m, QStringLiteral("original"));
    r.hasOriginal = m.contains(QStringLiteral("original"));
    r.total = JsonRead::dbl(m, QStringLiteral("total"));
    r.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    r.method = _method(m);
    r.currency = JsonRead::str(m, QStringLiteral("currency"));
    return r;
}

bool SaleHistoryRow::whollyReturned() const { return _returnedStatus(status); }

QString SaleHistoryRow::title() const
{
    QStringList title{ref};
    if (hasClient)
        title.append(clientName);
    return Bidi::join(title);
}

QString SaleHistoryRow::subtitle() const
{
    QStringList sub{Fmt::dateTime(created), AppTranslations::I().trCount(QStringLiteral("sales.items_n"), count)};
    // The status is tested before the amount; the other way round, a wholly returned sale with a
    // returned amount above 0 would read as partial.
    if (whollyReturned())
        sub.append(_t(QStringLiteral("sales.returned")));
    else if (returned > 0)
        sub.append(_t(QStringLiteral("sales.ret_partial")));
    return Bidi::join(sub);
}

QString SaleHistoryRow::amountText() const
{
    // The same choice as Sale::shownAmount, written out again because a row is not a Sale; change
    // the two together so the list and the sale agree.
    return Fmt::money(whollyReturned() && hasOriginal ? original : total, _currency(currency));
}

QString SaleHistoryRow::remainingText() const
{
    // Stricter than Sale::owed, which looks at the amount alone: with 30 remaining on a wholly
    // returned sale, owed is true but the row shows nothing.
    if (whollyReturned() || remaining <= 0)
        return {};
    return _t(QStringLiteral("sales.remaining")) + QStringLiteral(": ") + Bidi::isolate(Fmt::money(remaining, _currency(currency)));
}

QString SaleHistoryRow::icon() const
{
    if (whollyReturned())
        return QStringLiteral("return");
    // The method names its own icon when it is "account" or "cash"; other values share "card", so
    // "transfer" gives "card". An unknown method thus still gets an icon the tile knows.
    return method == QLatin1String("account") || method == QLatin1String("cash") ? method : QStringLiteral("card");
}

SaleTotals SaleTotals::fromJson(const QVariantMap &m)
{
    SaleTotals t;
    // The figures are taken as sent; total is not checked against the sum of cash, card and
    // on_account.
    t.total = JsonRead::dbl(m, QStringLiteral("total"));
    t.cash = JsonRead::dbl(m, QStringLiteral("cash"));
    t.card = JsonRead::dbl(m, QStringLiteral("card"));
    t.onAccount = JsonRead::dbl(m, QStringLiteral("on_account"));
    t.profit = JsonRead::dbl(m, QStringLiteral("profit"));
    // Tells a profit of 0 from a profit the service left out.
    t.hasProfit = m.contains(QStringLiteral("profit"));
    t.count = JsonRead::intv(m, QStringLiteral("count"));
    return t;
}
