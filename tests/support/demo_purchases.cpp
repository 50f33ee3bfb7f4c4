/*
 * Keeps a demo ledger of suppliers, purchase invoices and supplier payments, and moves the repair
 * desk's stock along with the invoices. Install seeds one book, shared by the request handlers and
 * by the two functions it sets on the demo's books, so a restock booked elsewhere lands in the
 * same list. What is owed is never stored: balances and open amounts are worked out from invoices
 * and payments on each read, so voiding an invoice or deleting a payment needs no further
 * correction. New invoices are checked completely before the stock or the book changes.
 */
#include "support/demo_purchases.h"

#include "support/test_service.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace DemoPurchases {

namespace {

struct Line
{
    QString name;
    qint64 partId = 0; // 0: not a stock item
    qint64 qty = 0;
    double cost = 0;
};

// One invoice. The paid amount is what was settled at booking; later money is kept as a Payment
// and never written back here. A voided invoice stays in the list with its flag set, so each
// reader of the list has to deal with the flag itself.
struct Purchase
{
    qint64 id = 0;
    QString ref;
    qint64 supplier = 0;
    QString supplierRef;
    QString currency;
    QString method;
    QDateTime at;
    QList<Line> lines;
    double paid = 0;
    bool voided = false;
    QString requestId;

    // Rounded once, on the sum: 10 at 21.5 plus 8 at 9.5 gives 291.00.
    double total() const
    {
        double t = 0;
        for (const Line &l : lines)
            t += l.cost * double(l.qty);
        return std::round(t * 100) / 100;
    }
};

// Money credited to a supplier, tied to no invoice. Returned goods are entered the same way, with
// "return" as the method.
struct Payment
{
    qint64 ref = 0;
    qint64 supplier = 0;
    double amount = 0;
    QString currency;
    QString method;
    QString note;
    QDateTime at;
};

struct Book
{
    QList<QVariantMap> suppliers; // id, name, phone, note
    // openAmounts() settles in list order, so new invoices must be appended at the end.
    QList<Purchase> purchases;    // oldest first
    QList<Payment> payments;
    qint64 nextSupplier = 10;
    qint64 nextPurchase = 1;
    qint64 nextPayment = 1;
    // Ids for stock items created by an invoice. They have to stay clear of the ids already in the
    // desk's stock, since partIndex() takes the first match.
    qint64 nextPart = 900;
};

// Year first and zero-padded, so these texts sort like dates; the from and to filter of the
// purchase list relies on that.
QString day(const QDateTime &at)
{
    return at.toString("yyyy-MM-dd");
}

// What is still open on each invoice: payments settle the oldest open invoices of their
// supplier and currency first.
QHash<qint64, double> openAmounts(const Book &b)
{
    // Example from the seed: supplier 1 has USD payments of 40 and 19, a pool of 59. PUR-1001 is
    // fully paid and takes nothing, PUR-1003 has 145.50 left and takes all 59, so 86.50 stays
    // open. Voided invoices get no entry, and a lookup of their id reads as 0.
    QHash<qint64, double> open;
    QHash<QString, double> pool; // supplier|currency -> paid on account
    for (const Payment &p : b.payments)
        pool[QString::number(p.supplier) + '|' + p.currency] += p.amount;
    for (const Purchase &p : b.purchases) {
        if (p.voided)
            continue;
        double rest = std::max(0.0, p.total() - p.paid);
        // A reference into the pool, so what this invoice uses up is gone for the next one of the
        // same supplier and currency.
        double &credit = pool[QString::number(p.supplier) + '|' + p.currency];
        const double used = std::min(credit, rest);
        credit -= used;
        rest -= used;
        open.insert(p.id, std::round(rest * 100) / 100);
    }
    return open;
}

// Nets invoices against payments per currency without assigning payments to invoices. For supplier
// 1 of the seed that is 145.50 - 59 = 86.50, the same as the sum of its open amounts.
QVariantMap balancesOf(const Book &b, qint64 supplier)
{
    QHash<QString, double> owed;
    for (const Purchase &p : b.purchases)
        if (!p.voided && p.supplier == supplier)
            owed[p.currency] += p.total() - p.paid;
    for (const Payment &p : b.payments)
        if (p.supplier == supplier)
            owed[p.currency] -= p.amount;
    QVariantMap out;
    // A currency that is settled or overpaid is left out, so an empty map means nothing is owed.
    for (auto it = owed.cbegin(); it != owed.cend(); ++it)
        if (std::round(it.value() * 100) / 100 > 0)
            out.insert(it.key(), std::round(it.value() * 100) / 100);
    return out;
}

// The pointer goes into the book's own list, so it must not be kept across a change to the
// suppliers.
const QVariantMap *supplierOf(const Book &b, qint64 id)
{
    for (const QVariantMap &s : b.suppliers)
        if (s.value("id").toLongLong() == id)
            return &s;
    return nullptr;
}

// An invoice without a supplier, or with an unknown one, gets an empty map.
QVariantMap supplierRef(const Book &b, qint64 id)
{
    const QVariantMap *s = supplierOf(b, id);
    return s ? QVariantMap{{"id", id}, {"name", s->value("name")}} : QVariantMap{};
}

// The open amounts are passed in because one invoice's rest depends on all earlier ones; the
// caller works them out once for the whole list.
QVariantMap row(const Book &b, const Purchase &p, const QHash<qint64, double> &open)
{
    return {{"id", p.id},
            {"ref", p.ref},
            {"status", p.voided ? "void" : "valid"},
            {"date", day(p.at)},
            {"currency", p.currency},
            {"supplier", supplierRef(b, p.supplier)},
            {"count", p.lines.size()},
            {"total", p.total()},
            {"remaining", open.value(p.id)}};
}

// The index of a stock item in the desk's stock, or -1.
int partIndex(const DemoRepairs::Desk &desk, qint64 id)
{
    for (int i = 0; i < desk.stock.size(); ++i)
        if (desk.stock.at(i).toMap().value("part_id").toLongLong() == id)
            return i;
    return -1;
}

// Stock follows a booked (sign 1) or voided (sign -1) invoice; a booking averages the cost.
void moveStock(DemoRepairs::Desk &desk, const Purchase &p, int sign)
{
    for (const Line &l : p.lines) {
        // Lines that match no stock item, such as the seeded ones with id 0, are passed over.
        const int at = partIndex(desk, l.partId);
        if (at < 0)
            continue;
        QVariantMap part = desk.stock.at(at).toMap();
        // Stock below zero counts as none in the average, so old cost gets no negative weight.
        // With 4 held at 20 and 6 bought at 25 the new cost is (80 + 150) / 10 = 23. The quantity
        // below still starts from the real figure: -2 plus 5 gives 3. Voiding leaves the averaged
        // cost as it is.
        const qint64 had = std::max<qint64>(part.value("quantity").toLongLong(), 0);
        if (sign > 0)
            part.insert("unit_cost", std::round((double(had) * part.value("unit_cost").toDouble() + double(l.qty) * l.cost)
                                                / double(had + l.qty) * 100) / 100);
        part.insert("quantity", part.value("quantity").toLongLong() + sign * l.qty);
        desk.stock[at] = part;
    }
    // Called once after all lines, which also covers the items and prices create() changed just
    // before.
    desk.changed();
}

// Dates count back from the given time, so the history looks recent whenever the demo starts. The
// desk's stock is not touched: these invoices are history only. They are added oldest first, as
// the list requires.
Book seed(const QDateTime &now)
{
    Book b;
    b.suppliers = {{{"id", 1}, {"name", "Gulf Parts Trading"}, {"phone", "+971 4 555 0192"}, {"note", "Screens, batteries"}},
                   {{"id", 2}, {"name", "Baghdad Mobile Wholesale"}, {"phone", "07701234567"}, {"note", ""}},
                   {{"id", 3}, {"name", "Istanbul Aksesuar"}, {"phone", "+90 212 555 0147"}, {"note", ""}},
                   {{"id", 4}, {"name", "مؤسسة النور للقطع"}, {"phone", ""}, {"note", ""}}};
    auto add = [&b](qint64 supplier, int daysAgo, const QDateTime &now, const QString &currency, const QString &method,
                    QList<Line> lines, double paidShare, const QString &supplierRef = {}) {
        Purchase p;
        p.id = b.nextPurchase++;
        p.ref = QStringLiteral("PUR-%1").arg(1000 + p.id);
        p.supplier = supplier;
        p.supplierRef = supplierRef;
        p.currency = currency;
        p.method = method;
        p.at = now.addDays(-daysAgo);
        p.lines = std::move(lines);
        // Needs the lines in place, because the share is taken of their total: 0.5 of 291 is
        // 145.50.
        p.paid = std::round(p.total() * paidShare * 100) / 100;
        b.purchases.append(p);
    };
    add(1, 75, now, "USD", "cash", {{"iPhone 13 screen (OLED)", 501, 6, 84}}, 1.0, "GP-5521");
    add(2, 40, now, "IQD", "account", {{"Charging flex Galaxy A52", 0, 20, 6500}, {"Screen protector 9H", 504, 100, 1500}}, 0.25);
    add(1, 20, now, "USD", "account", {{"iPhone 13 battery", 502, 10, 21.5}, {"Galaxy S21 charging port", 503, 8, 9.5}}, 0.5, "GP-5610");
    add(3, 9, now, "USD", "card", {{"Screen protector 9H", 504, 50, 1.1}}, 1.0);
    add(2, 3, now, "USD", "account", {{"iPhone 13 screen (OLED)", 501, 2, 86}}, 0.0, "BMW-88");
    add(1, 1, now, "USD", "cash", {{"iPhone 13 battery", 502, 4, 22}}, 1.0);
    add(3, 0, now, "USD", "transfer", {{"Galaxy S21 charging port", 503, 5, 9.75}}, 1.0);
    b.payments.append({b.nextPayment++, 1, 40, "USD", "transfer", "Bank wire", now.addDays(-10)});
    b.payments.append({b.nextPayment++, 2, 50000, "IQD", "cash", "", now.addDays(-7)});
    b.payments.append({b.nextPayment++, 1, 19, "USD", "return", "Faulty battery returned", now.addDays(-5)});
    return b;
}

TestReply suppliersList(const Book &b)
{
    QVariantList data;
    QHash<QString, double> totals;
    for (const QVariantMap &s : b.suppliers) {
        const qint64 id = s.value("id").toLongLong();
        int count = 0;
        for (const Purchase &p : b.purchases)
            count += p.supplier == id && !p.voided;
        const QVariantMap balances = balancesOf(b, id);
        // Sums only what is owed, per currency; a supplier with credit does not lower the totals.
        for (auto it = balances.cbegin(); it != balances.cend(); ++it)
            totals[it.key()] += it.value().toDouble();
        data.append(QVariantMap{{"id", id}, {"name", s.value("name")}, {"phone", s.value("phone")},
                                {"purchases", QString::number(count)}, {"balances", balances}});
    }
    QVariantMap t;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        t.insert(it.key(), std::round(it.value() * 100) / 100);
    return TestReply::ok({{"data", data}, {"totals", t}});
}

TestReply supplierAccount(const Book &b, const RecordedRequest &r)
{
    const qint64 id = r.query.value("supplier_id").toLongLong();
    const QVariantMap *s = supplierOf(b, id);
    if (!s)
        return TestReply::refusal("not_found", 404);
    const QHash<qint64, double> open = openAmounts(b);
    QList<QPair<QDateTime, QVariantMap>> moves;
    for (const Purchase &p : b.purchases) {
        if (p.supplier != id || p.voided)
            continue;
        // An invoice counts as minus the part not paid at booking, a payment as plus. The amounts
        // in one currency therefore add up to minus the balance: -145.50 + 40 + 19 = -86.50 for
        // supplier 1.
        moves.append({p.at, {{"type", "purchase"}, {"ref", p.id}, {"label", p.ref},
                             {"title", p.supplierRef.isEmpty() ? p.lines.value(0).name : p.supplierRef},
                             {"amount", -(p.total() - p.paid)}, {"currency", p.currency}, {"at", day(p.at)},
                             {"total", p.total()}, {"open", open.value(p.id)}}});
    }
    for (const Payment &p : b.payments)
        if (p.supplier == id)
            moves.append({p.at, {{"type", "payment"}, {"ref", p.ref}, {"method", p.method}, {"title", p.note},
                                 {"amount", p.amount}, {"currency", p.currency},
                                 {"at", p.at.toString("yyyy-MM-dd HH:mm:ss")}}});
    // Newest first. Stable, so at equal times an invoice stays ahead of a payment, in the order
    // they were appended.
    std::stable_sort(moves.begin(), moves.end(), [](const auto &a, const auto &c) { return a.first > c.first; });
    QVariantList statement;
    for (const auto &m : moves)
        statement.append(m.second);
    return TestReply::ok({{"supplier", *s}, {"balances", balancesOf(b, id)}, {"statement", statement}});
}

QVariantMap fullPurchase(const Book &b, const Purchase &p, const QHash<qint64, double> &open)
{
    QVariantList items;
    for (const Line &l : p.lines)
        items.append(QVariantMap{{"name", l.name}, {"qty", l.qty}, {"cost", l.cost},
                                 {"line", std::round(l.cost * double(l.qty) * 100) / 100}});
    return {{"id", p.id},         {"ref", p.ref},       {"status", p.voided ? "void" : "valid"},
            {"date", day(p.at)},  {"currency", p.currency}, {"supplier", supplierRef(b, p.supplier)},
            {"supplier_ref", p.supplierRef}, {"items", items}, {"total", p.total()}, {"paid", p.paid},
            {"remaining", p.voided ? 0.0 : open.value(p.id)}};
}

TestReply create(Book &b, DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString requestId = body.value("request_id").toString();
    // A repeated request id gets the invoice booked first, whatever else the body now says, so a
    // retry moves no stock twice. Invoices without an id are never matched.
    for (const Purchase &p : std::as_const(b.purchases))
        if (!requestId.isEmpty() && p.requestId == requestId)
            return TestReply::ok({{"id", p.id}, {"ref", p.ref}});
    const qint64 supplier = body.value("supplier_id").toLongLong();
    if (supplier != 0 && !supplierOf(b, supplier))
        return TestReply::refusal("not_found", 404);
    // Checked first, booked after: a refusal changes nothing.
    Purchase p;
    const QVariantList items = body.value("items").toList();
    for (const QVariant &v : items) {
        const QVariantMap item = v.toMap();
        Line l;
        l.qty = item.value("qty").toLongLong();
        l.cost = item.value("cost").toDouble();
        if (l.qty < 1)
            return TestReply::refusal("invalid_qty", 422);
        // A known item takes its name from the stock, not from the request. Otherwise the line
        // describes a new item and keeps part id 0, which the booking loop below uses to tell the
        // two apart.
        if (item.contains("part_id")) {
            l.partId = item.value("part_id").toLongLong();
            const int at = partIndex(desk, l.partId);
            if (at < 0)
                return TestReply::refusal("not_found", 404);
            l.name = desk.stock.at(at).toMap().value("part_name").toString();
        } else {
            l.name = item.value("new").toMap().value("name").toString().trimmed();
            if (l.name.isEmpty())
                return TestReply::refusal("item_name_required", 422);
        }
        p.lines.append(l);
    }
    if (p.lines.isEmpty())
        return TestReply::refusal("no_items", 422);
    // Capped at the total: 300 sent for an invoice of 291 is stored as 291, so no invoice carries
    // a surplus.
    p.paid = std::min(body.value("paid").toDouble(), p.total());
    // An unpaid rest has to be owed to someone, so only a fully paid invoice may go without a
    // supplier.
    if (p.paid < p.total() && supplier == 0)
        return TestReply::refusal("need_supplier", 422);
    // Each item either added exactly one line above or ended the request, so the same index fits
    // both lists.
    for (int i = 0; i < p.lines.size(); ++i) {
        const QVariantMap item = items.at(i).toMap();
        Line &l = p.lines[i];
        if (l.partId == 0) {
            const QVariantMap fresh = item.value("new").toMap();
            l.partId = b.nextPart++;
            // Starts with quantity 0 because moveStock() adds the bought amount afterwards; its
            // average then comes out at this invoice's cost.
            desk.stock.append(QVariantMap{{"part_id", l.partId}, {"part_name", l.name}, {"part_category", ""},
                                          {"part_barcode", fresh.value("barcode")}, {"quantity", 0},
                                          {"unit_cost", l.cost}, {"unit_price", fresh.value("price")}});
        } else if (item.value("price").toDouble() > 0) {
            const int at = partIndex(desk, l.partId);
            QVariantMap part = desk.stock.at(at).toMap();
            part.insert("unit_price", item.value("price"));
            desk.stock[at] = part;
        }
    }
    // Numbers are drawn only after the last refusal, so refused requests leave no gaps.
    p.id = b.nextPurchase++;
    p.ref = QStringLiteral("PUR-%1").arg(1000 + p.id);
    p.supplier = supplier;
    p.supplierRef = body.value("supplier_ref").toString();
    // Payments are pooled by currency, so only payments in USD settle these invoices.
    p.currency = "USD";
    p.method = body.value("method").toString();
    p.at = DemoRepairs::now();
    p.requestId = requestId;
    // Has to follow the loop above: until then a new item has no id and its line would be passed
    // over.
    moveStock(desk, p, 1);
    b.purchases.append(p);
    return TestReply::ok({{"id", p.id}, {"ref", p.ref}});
}

} // namespace

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk, const std::shared_ptr<DemoBooks::Books> &books)
{
    // Held by a shared pointer captured in the handlers and in both functions on the books, so the
    // data lives as long as any of them. Each install starts from a fresh seed.
    auto book = std::make_shared<Book>(seed(DemoRepairs::now()));
    // Invoices with what was paid on them at once, then the later payments to suppliers.
    books->purchases = [book] {
        QList<QVariantMap> out;
        for (const Purchase &p : std::as_const(book->purchases))
            out.append({{"ref", p.ref}, {"created", p.at.toString("yyyy-MM-dd HH:mm:ss")}, {"total", p.total()},
                        {"paid", p.paid}, {"currency", p.currency}, {"voided", p.voided}});
        for (const Payment &p : std::as_const(book->payments))
            out.append({{"ref", QString()}, {"created", p.at.toString("yyyy-MM-dd HH:mm:ss")}, {"total", 0.0},
                        {"paid", p.amount}, {"currency", p.currency}, {"voided", false}});
        return out;
    };
    // Returns the new invoice's reference, or an empty string with the reason written to the
    // refusal pointer. That pointer is written without a check, so the caller has to pass a valid
    // one.
    books->book = [book](const DemoBooks::Booking &b, QString *refusal) {
        static const QStringList modes{"cash", "card", "transfer", "account"};
        if (!modes.contains(b.mode)) {
            *refusal = QStringLiteral("invalid_input");
            return QString();
        }
        // Written as a negation so that a NaN cost is refused along with zero and negative ones.
        if (!(b.cost > 0)) {
            *refusal = QStringLiteral("buy_need_cost");
            return QString();
        }
        if (b.mode == "account" && b.supplier == 0) {
            *refusal = QStringLiteral("buy_need_supplier");
            return QString();
        }
        if (b.supplier != 0 && !supplierOf(*book, b.supplier)) {
            *refusal = QStringLiteral("supplier_not_found");
            return QString();
        }
        // The stock moved with the restock itself.
        Purchase p;
        p.id = book->nextPurchase++;
        p.ref = QStringLiteral("PUR-%1").arg(1000 + p.id);
        p.supplier = b.supplier;
        p.currency = "USD";
        p.method = b.mode;
        p.at = DemoRepairs::now();
        p.lines = {{b.name, b.partId, b.qty, b.cost}};
        // On account nothing is paid yet and the whole total is owed; the other modes settle it at
        // once.
        p.paid = b.mode == "account" ? 0.0 : p.total();
        book->purchases.append(p);
        return p.ref;
    };
    s.on("suppliers_list", [book](const RecordedRequest &) { return suppliersList(*book); });
    s.on("supplier_account", [book](const RecordedRequest &r) { return supplierAccount(*book, r); });
    s.on("suppliers_save", [book](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        const QString name = body.value("name").toString().trimmed();
        if (name.isEmpty())
            return TestReply::refusal("validation_failed", 422);
        const qint64 id = body.value("id").toLongLong();
        // All three fields are written on an edit too, so a body without a phone or note clears
        // the saved one.
        const QVariantMap fields{{"name", name}, {"phone", body.value("phone")}, {"note", body.value("note")}};
        // Id 0 or no id means a new supplier. The counter is raised first, so the first one added
        // gets 11.
        if (id == 0) {
            const qint64 fresh = ++book->nextSupplier;
            QVariantMap s = fields;
            s.insert("id", fresh);
            book->suppliers.append(s);
            return TestReply::ok({{"id", fresh}});
        }
        for (QVariantMap &s : book->suppliers)
            if (s.value("id").toLongLong() == id) {
                for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                    s.insert(it.key(), it.value());
                return TestReply::ok({{"id", id}});
            }
        return TestReply::refusal("not_found", 404);
    });
    s.on("supplier_payment", [book](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        // Deleting a payment reopens the invoices it had covered, because the open amounts are
        // worked out anew on the next read.
        if (body.contains("delete")) {
            const qint64 ref = body.value("delete").toLongLong();
            const auto before = book->payments.size();
            book->payments.removeIf([ref](const Payment &p) { return p.ref == ref; });
            return before == book->payments.size() ? TestReply::refusal("not_found", 404) : TestReply::ok();
        }
        const qint64 supplier = body.value("supplier_id").toLongLong();
        const double amount = body.value("amount").toDouble();
        if (!supplierOf(*book, supplier))
            return TestReply::refusal("not_found", 404);
        if (!(amount > 0))
            return TestReply::refusal("invalid_amount", 422);
        // The amount may exceed what is owed. The surplus stays in the pool and settles later
        // invoices of the same supplier and currency.
        book->payments.append({book->nextPayment++, supplier, amount, body.value("currency").toString(),
                               body.value("method").toString(), body.value("note").toString(), DemoRepairs::now()});
        return TestReply::ok();
    });
    s.on("purchases_list", [book](const RecordedRequest &r) {
        const QString from = r.query.value("from").toString();
        const QString to = r.query.value("to").toString();
        // Without a limit 100 rows are returned; zero, negative or unreadable values become 1.
        const int limit = std::max(1, r.query.value("limit", 100).toInt());
        const QHash<qint64, double> open = openAmounts(*book);
        QVariantList data;
        double total = 0;
        int count = 0;
        for (auto it = book->purchases.crbegin(); it != book->purchases.crend(); ++it) {
            const QString d = day(it->at);
            // Both days are included, and an empty one leaves that side open.
            if ((!from.isEmpty() && d < from) || (!to.isEmpty() && d > to))
                continue;
            // Counts each invoice in the period, voided ones and those past the row limit
            // included. The total below leaves out voided invoices and currencies other than USD.
            ++count;
            if (!it->voided)
                total += it->total() * (it->currency == QLatin1String("USD") ? 1 : 0);
            if (data.size() < limit)
                data.append(row(*book, *it, open));
        }
        return TestReply::ok({{"data", data}, {"totals", QVariantMap{{"total", std::round(total * 100) / 100}, {"count", count}}}});
    });
    s.on("purchases_get", [book](const RecordedRequest &r) {
        const qint64 id = r.query.value("id").toLongLong();
        const QHash<qint64, double> open = openAmounts(*book);
        for (const Purchase &p : std::as_const(book->purchases))
            if (p.id == id)
                return TestReply::ok({{"purchase", fullPurchase(*book, p, open)}});
        return TestReply::refusal("not_found", 404);
    });
    s.on("purchases_void", [book, desk](const RecordedRequest &r) {
        const qint64 id = r.json().value("id").toLongLong();
        for (Purchase &p : book->purchases)
            if (p.id == id) {
                // Without this stop a second void would take the same goods out of stock again.
                if (p.voided)
                    return TestReply::refusal("already_void");
                // The flag alone removes the invoice from balances and open amounts. Payments that
                // had covered it pass to the supplier's next open invoice: with PUR-1003 voided,
                // supplier 1 is left with 59 of credit and no balance shown.
                p.voided = true;
                moveStock(*desk, p, -1);
                return TestReply::ok();
            }
        return TestReply::refusal("not_found", 404);
    });
    s.on("purchases_products", [desk](const RecordedRequest &) { return TestReply::ok({{"data", desk->stock}}); });
    s.on("purchases_create", [book, desk](const RecordedRequest &r) { return create(*book, *desk, r); });
}

} // namespace DemoPurchases
