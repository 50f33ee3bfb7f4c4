/*
 * Keeps an in-memory sales history and answers sales_list, sales_get and sales_return from it.
 * install builds one Shop through makeShop and shares it between the handlers, two callbacks set
 * on the books and the function it gives back, so a change made through one shows in the others. A
 * seeded sale is built from lines, then settled, then in some cases passed to giveBack; that order
 * matters because giveBack works from the amounts settle writes. sales_return runs the same
 * giveBack with the books at hand, so returned units also reach the stock.
 */
#include "support/demo_sales.h"

#include "support/demo_customers.h"
#include "support/demo_team.h"
#include "support/test_service.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace DemoSales {

namespace {

// Lives in a shared_ptr captured by the handlers and callbacks, so it lasts as long as one of them
// does and they change the same list.
struct Shop
{
    QList<QVariantMap> sales; // newest first
    // Runs across the whole shop, seeded returns included, so the first live return continues
    // their numbering.
    qint64 nextReturn = 1;
};

// Rounds to two decimals, so that sums of prices such as 9.99 don't carry floating-point drift
// into stored amounts.
double cents(double x) { return std::round(x * 100) / 100; }

// The year-first, zero-padded form sorts as text in time order; the sort in makeShop and the day
// filter in list rely on that.
QString stamp(const QDateTime &at) { return at.toString("yyyy-MM-dd HH:mm:ss"); }

// The line amount is fixed here, e.g. 3 x 9.99 gives 29.97. No part_id is set, so giveBack treats
// these lines as goods without a stock part.
QVariantMap makeLine(qint64 id, const QString &name, qint64 qty, double price)
{
    return {{"line_id", id}, {"name", name}, {"qty", qty}, {"price", price}, {"line", cents(qty * price)}, {"returned", 0}};
}

// Fills the amounts of a sale from its lines, discount and paid share.
void settle(QVariantMap &sale, double discount, double paidShare)
{
    // With lines worth 776, a discount of 78 and a paid share of 1, the total is 698, remaining is
    // 0 and the profit, a flat 35% of the total, is 244.3. This also clears the return fields, so
    // it must run before a return is recorded, not after.
    double subtotal = 0;
    for (const QVariant &l : sale.value("items").toList())
        subtotal += l.toMap().value("line").toDouble();
    const double total = cents(subtotal - discount);
    const double paid = cents(total * paidShare);
    sale.insert("subtotal", subtotal);
    sale.insert("discount", discount);
    sale.insert("total", total);
    sale.insert("paid", paid);
    sale.insert("remaining", cents(total - paid));
    sale.insert("returned", 0);
    sale.insert("profit", cents(total * 0.35));
    sale.insert("returns", QVariantList{});
}

// Records a return of `lines` {line id: qty}; false when a quantity is not there to return.
// Returned to stock (`restock`), the goods sold from stock go back to it through `books`.
bool giveBack(Shop &shop, QVariantMap &sale, const QVariantMap &lines, const QString &method, bool restock,
              const QString &reason, const QDateTime &at, QVariantMap *made = nullptr, DemoBooks::Books *books = nullptr)
{
    // Units are summed per part, so two lines of the same part end in one stock update.
    QHash<qint64, qint64> toStock; // part id: units
    // The loop edits this copy. A refusal halfway through therefore leaves the sale untouched,
    // whatever lines were already processed.
    QVariantList items = sale.value("items").toList();
    QVariantList back;
    double sum = 0;
    bool whole = true;
    for (QVariant &v : items) {
        QVariantMap l = v.toMap();
        // Earlier returns count against the line: 3 sold with 1 returned leaves 2, and asking for
        // 3 is refused.
        const qint64 left = l.value("qty").toLongLong() - l.value("returned").toLongLong();
        // Lines are keyed by the line id as text, as JSON object keys are. A line the request
        // doesn't name reads as 0 and is left alone.
        const qint64 q = lines.value(l.value("line_id").toString()).toLongLong();
        if (q < 0 || q > left)
            return false;
        // Tested before zero quantities are skipped, because a line left out still has units with
        // the customer. A line already fully returned has 0 left and doesn't stop the return from
        // being whole.
        if (q < left)
            whole = false;
        if (q == 0)
            continue;
        l.insert("returned", l.value("returned").toLongLong() + q);
        if (restock && l.value("part_id").toLongLong() > 0)
            toStock[l.value("part_id").toLongLong()] += q;
        sum += q * l.value("price").toDouble();
        back.append(QVariantMap{{"name", l.value("name")}, {"qty", q}, {"price", l.value("price")}});
        v = l;
    }
    if (back.isEmpty())
        return false;
    // A partial return is valued at its share of the discounted total: with a subtotal of 100 and
    // a total of 90, giving back goods priced 50 is worth 50 x 90 / 100 = 45. A whole return takes
    // the total as it stands, so no rounding remainder is left behind.
    const double total = sale.value("total").toDouble();
    const double subtotal = sale.value("subtotal").toDouble();
    const double value = whole ? total : std::min(total, subtotal > 0 ? cents(sum * total / subtotal) : 0.0);
    const double paid = sale.value("paid").toDouble();
    // Money goes back only for what was paid beyond the new total; the rest of the value lowers
    // the debt. With a total of 100, 40 paid and goods worth 80, the new total is 20, so 20 is
    // refunded and 60 comes off the debt.
    const double refund = cents(paid - std::min(cents(total - value), paid));
    const double debtOff = cents(value - refund);
    // Keeps the total from before the first return. It must come before "returned" is raised
    // below, since that amount tells a first return from a later one.
    if (!sale.contains("original") || sale.value("returned").toDouble() <= 0)
        sale.insert("original", total);
    sale.insert("items", items);
    // The profit of what was given back goes with it.
    if (total > 0)
        sale.insert("profit", cents(sale.value("profit").toDouble() * (total - value) / total));
    sale.insert("returned", cents(sale.value("returned").toDouble() + value));
    sale.insert("total", cents(total - value));
    sale.insert("paid", cents(paid - refund));
    sale.insert("remaining", std::max(0.0, cents(sale.value("remaining").toDouble() - debtOff)));
    // A partial return leaves the status as it was, so further returns are still accepted for the
    // sale.
    if (whole)
        sale.insert("status", "returned");
    const qint64 id = shop.nextReturn++;
    const QVariantMap ret{{"id", id},
                          {"ref", QStringLiteral("R-%1").arg(id, 4, 10, QLatin1Char('0'))},
                          {"created", stamp(at)},
                          {"by", "Demo Owner"},
                          {"items", back},
                          {"total", value},
                          {"refund", refund},
                          {"method", method},
                          {"debt_off", debtOff},
                          {"reason", reason},
                          {"restock", restock}};
    QVariantList returns = sale.value("returns").toList();
    returns.append(ret);
    sale.insert("returns", returns);
    if (made)
        *made = ret;
    // Runs last, after the refusals, so a refused return moves no stock. Without books the loop
    // doesn't start, and a part the books no longer hold is skipped while the return itself
    // stands.
    for (auto it = toStock.cbegin(); books && it != toStock.cend(); ++it) {
        QVariantMap part = books->part(it.key());
        if (part.isEmpty())
            continue;
        part.insert("quantity", part.value("quantity").toLongLong() + it.value());
        books->putPart(part);
    }
    return true;
}

// Builds the history by arithmetic on the index k rather than at random, so the same clock and
// desk give the same mix of sales.
std::shared_ptr<Shop> makeShop(const DemoRepairs::Desk &desk)
{
    auto shop = std::make_shared<Shop>();
    const QDateTime now = DemoRepairs::now();
    const QList<QVariantMap> devices = DemoCustomers::deviceSales(desk);
    struct Goods
    {
        const char *name;
        double price;
    };
    static const Goods goods[] = {{"Screen guard", 5},    {"USB-C cable", 8},         {"Fast charger 20W", 22},
                                  {"Phone case", 12.5},   {"Wireless earbuds", 35},   {"Power bank 10000", 28},
                                  {"سماعة بلوتوث", 30},  {"Car holder", 9.99},       {"iPhone 11 (used)", 240}};
    const int kinds = int(std::size(goods));
    qint64 lineId = 1;
    for (int k = 0; k < 120; ++k) {
        // Steps back 17 hours a sale with a small shift, from ten minutes ago to about 84 days
        // ago. The shift is at most 80 minutes, so the times still fall strictly as k grows.
        const QDateTime at = now.addSecs(-qint64(k) * 17 * 3600 - (k % 3) * 2400 - 600);
        QVariantMap sale{{"id", 9000 + k},
                         {"ref", QStringLiteral("S-%1").arg(9000 + k)},
                         {"status", "done"},
                         {"created", stamp(at)},
                         {"seller", k % 5 == 2 ? "Tarek" : "Demo Owner"},
                         {"currency", "USD"},
                         {"wa", ""}};
        QVariantList items;
        const int count = 1 + k % 3;
        for (int i = 0; i < count; ++i) {
            // For k = 1 this gives two lines: goods 5 and 8, two power banks and three phones.
            // Steps of 3 over nine kinds keep the up to three lines of a sale distinct.
            const Goods &g = goods[(k * 5 + i * 3) % kinds];
            items.append(makeLine(lineId++, QString::fromUtf8(g.name), 1 + (k + i) % 3, g.price));
        }
        sale.insert("items", items);
        // The empty check also guards the modulo by devices.size() on the next line.
        const bool walkIn = k % 4 == 0 || devices.isEmpty();
        const QVariantMap client = walkIn ? QVariantMap{} : devices.at(k % devices.size()).value("client").toMap();
        sale.insert("client", client);
        QString method = k % 3 == 1 ? "card" : "cash";
        // Walk-in sales are kept off account, as there is no customer to owe the rest.
        if (!walkIn && k % 7 == 3)
            method = "account";
        sale.insert("method", method);
        if (!walkIn)
            sale.insert("wa", QStringLiteral("https://wa.me/905550001122?text=Receipt%20S-%1").arg(9000 + k));
        double subtotal = 0;
        for (const QVariant &l : items)
            subtotal += l.toMap().value("line").toDouble();
        // On account, odd k has paid nothing and even k 40%; other methods are paid in full. Every
        // fifth sale gets about 10% off, rounded to a whole amount.
        settle(sale, k % 5 == 1 ? std::round(subtotal * 0.1) : 0, method == "account" ? (k % 2 ? 0.0 : 0.4) : 1.0);
        // For k = 3 the sale is a single line of one unit, so giving back one unit is already a
        // whole return and its status becomes "returned".
        if (k % 11 == 3) {
            const QVariantMap first = items.first().toMap();
            giveBack(*shop, sale, {{first.value("line_id").toString(), 1}}, "cash", true, "Changed mind", at.addSecs(3600));
        } else if (k % 13 == 5) {
            // Asks for the full quantity of every line, which on a fresh sale is by definition a
            // whole return.
            QVariantMap all;
            for (const QVariant &l : items)
                all.insert(l.toMap().value("line_id").toString(), l.toMap().value("qty"));
            giveBack(*shop, sale, all, method == "card" ? "card" : "cash", false, "Defective", at.addSecs(7200));
        }
        shop->sales.append(sale);
    }
    // The devices sold on account, as the customers' statements show them.
    for (const QVariantMap &d : devices) {
        const double total = d.value("total").toDouble();
        const double paid = d.value("paid").toDouble();
        QVariantMap sale{{"id", d.value("id")},
                         {"ref", QStringLiteral("S-%1").arg(d.value("id").toLongLong())},
                         {"status", "done"},
                         {"created", d.value("created")},
                         {"client", d.value("client")},
                         {"seller", "Demo Owner"},
                         {"items", QVariantList{makeLine(lineId++, d.value("device").toString(), 1, total)}},
                         {"method", paid < total ? "account" : "cash"},
                         {"currency", d.value("currency")},
                         {"wa", ""}};
        // settle wants a share, not an amount: 150 paid of 600 goes in as 0.25 and comes out as
        // 150. A zero total counts as fully paid, which avoids dividing by zero.
        settle(sale, 0, total > 0 ? paid / total : 1);
        shop->sales.append(sale);
    }
    // The device sales were appended at the end, so they are merged by date here. The comparison
    // is on text, so their "created" must use the same year-first form as stamp.
    std::stable_sort(shop->sales.begin(), shop->sales.end(), [](const QVariantMap &a, const QVariantMap &b) {
        return a.value("created").toString() > b.value("created").toString();
    });
    return shop;
}

bool owner(const RecordedRequest &r)
{
    return DemoTeam::manages(r);
}

// Works on its own copy, so removing the profit for one viewer leaves the stored sale intact.
QVariantMap forViewer(QVariantMap sale, bool showProfit)
{
    if (!showProfit)
        sale.remove("profit");
    return sale;
}

QVariantMap receiptOf(qint64 id)
{
    static const char *papers[] = {"roll_80", "roll_58", "a4"};
    return {{"paper", papers[id % 3]},
            {"footer", id % 2 ? "Thank you for shopping with us" : ""},
            {"auto_print", true}};
}

// The day bounds are inclusive and an empty one is open; a client_id of 0 or none means every
// client. Totals cover all matching sales, while the rows stop at the limit.
TestReply list(const Shop &shop, const RecordedRequest &r)
{
    const QString from = r.query.value("from").toString();
    const QString to = r.query.value("to").toString();
    const qint64 client = r.query.value("client_id").toLongLong();
    // A missing or unreadable limit reads as 0 and is raised to 1, so a caller that wants more
    // rows must ask for them.
    const int limit = std::clamp(r.query.value("limit").toInt(), 1, 100);
    const bool profit = owner(r);
    QVariantList rows;
    double total = 0, cash = 0, card = 0, onAccount = 0, gain = 0;
    qint64 count = 0;
    for (const QVariantMap &s : shop.sales) {
        const QString day = s.value("created").toString().left(10);
        if ((!from.isEmpty() && day < from) || (!to.isEmpty() && day > to))
            continue;
        if (client > 0 && s.value("client").toMap().value("id").toLongLong() != client)
            continue;
        ++count;
        const double t = s.value("total").toDouble();
        total += t;
        // Whatever is neither card nor account is added to cash, so the three sums always make up
        // the total.
        const QString m = s.value("method").toString();
        (m == "card" ? card : (m == "account" ? onAccount : cash)) += t;
        gain += s.value("profit").toDouble();
        // Stands after the sums on purpose: a sale beyond the limit gets no row but still counts
        // in the totals.
        if (rows.size() >= limit)
            continue;
        qint64 items = 0;
        for (const QVariant &l : s.value("items").toList())
            items += l.toMap().value("qty").toLongLong();
        QVariantMap row;
        for (const char *k : {"id", "ref", "client", "created", "status", "returned", "total", "remaining", "method", "currency"})
            row.insert(k, s.value(k));
        // Present once a return was recorded, which lets a client show the first total beside the
        // reduced one.
        if (s.contains("original"))
            row.insert("original", s.value("original"));
        row.insert("count", items);
        rows.append(row);
    }
    QVariantMap totals{{"total", cents(total)}, {"cash", cents(cash)}, {"card", cents(card)}, {"on_account", cents(onAccount)},
                       {"count", count}};
    if (profit)
        totals.insert("profit", cents(gain));
    return TestReply::ok({{"data", rows}, {"totals", totals}, {"currency", "USD"}});
}

// The pointer goes into the list itself, so edits through it are kept. It must not be held across
// an insertion or removal, which can move the elements.
QVariantMap *find(Shop &shop, qint64 id)
{
    for (QVariantMap &s : shop.sales)
        if (s.value("id").toLongLong() == id)
            return &s;
    return nullptr;
}

const QVariantMap kStore{{"name", "Demo Repair Shop"}, {"phone", "+90 212 555 01 23"}, {"address", "Istiklal Cd. 12, Istanbul"}};

} // namespace

std::function<void(const QVariantMap &)> install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk,
                                                 const std::shared_ptr<DemoBooks::Books> &books)
{
    auto shop = makeShop(*desk);
    // Hands over the list as it is at the time of the call, so the books see later sales and
    // returns without being told.
    books->sales = [shop] { return shop->sales; };
    // "delete" drops the sale; another act leaves it in place with a voided mark. Returning right
    // after the removal matters, as the index no longer fits the list. The result is false for an
    // unknown id.
    books->cancelSale = [shop](qint64 id, const QString &act) {
        for (qsizetype i = 0; i < shop->sales.size(); ++i) {
            if (shop->sales.at(i).value("id").toLongLong() != id)
                continue;
            if (act == "delete")
                shop->sales.removeAt(i);
            else
                shop->sales[i].insert("voided", true);
            return true;
        }
        return false;
    };
    s.on("sales_list", [shop](const RecordedRequest &r) { return list(*shop, r); });
    s.on("sales_get", [shop](const RecordedRequest &r) {
        const qint64 id = r.query.value("id").toLongLong();
        const QVariantMap *sale = find(*shop, id);
        if (!sale)
            return TestReply::refusal("not_found", 404);
        return TestReply::ok({{"sale", forViewer(*sale, owner(r))}, {"receipt", receiptOf(id)}, {"store", kStore}});
    });
    // Held weakly so that this handler doesn't keep the books alive. Once they are gone, lock
    // gives null and a return is recorded without touching stock.
    const std::weak_ptr<DemoBooks::Books> weakBooks = books; // the books read the shop
    s.on("sales_return", [shop, weakBooks](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        QVariantMap *sale = find(*shop, body.value("id").toLongLong());
        if (!sale)
            return TestReply::refusal("not_found", 404);
        // Checked ahead of the quantities, so a second whole return gets its own error instead of
        // invalid_quantity.
        if (sale->value("status").toString() == "returned")
            return TestReply::refusal("already_returned", 422);
        QVariantMap made;
        // The shared_ptr from lock lives until the end of this condition, which keeps the raw
        // pointer valid for the whole call.
        if (!giveBack(*shop, *sale, body.value("lines").toMap(), body.value("method").toString(),
                      body.value("restock").toInt() == 1, body.value("reason").toString(), DemoRepairs::now(), &made,
                      weakBooks.lock().get()))
            return TestReply::refusal("invalid_quantity", 422);
        return TestReply::ok({{"sale", *sale}, {"return", made}});
    });
    // Adding at the front keeps the newest-first order without another sort, provided the sale
    // passed in is the latest one.
    return [shop](const QVariantMap &sale) { shop->sales.prepend(sale); };
}

} // namespace DemoSales
