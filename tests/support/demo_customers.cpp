/*
 * Answers the customer, debt, account, payment and invoice calls of the test service from data in
 * memory. A Book holds the customers, the payments and the voided repairs; repairs are read from
 * the desk and sales from the books, so both must exist before install runs. Balances are not
 * stored: owedBy works them out for each request, which keeps the lists, the detail page and the
 * account statement in agreement. The handlers that need the Book reach it through one lambda that
 * first takes in clients of new tickets, and changes to tickets end with the desk's changed().
 */
#include "support/demo_customers.h"

#include "support/demo_team.h"
#include "support/demo_words.h"
#include "support/demo_team.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace DemoCustomers {

namespace {

// Money paid on the customer's account as a whole, not on one repair or sale. It lowers the
// balance of its own currency only, and ref is the key by which clientPayment deletes it.
struct Payment
{
    qint64 ref;
    qint64 client;
    double amount;
    QString currency;
    QString method;
    QString note;
    QDateTime at;
};

// A sale as the customers' pages read it from the sales history.
struct Sale
{
    qint64 id;
    qint64 client;
    QString device; // what was sold
    double total;
    double remaining;
    QString currency;
    QDateTime at;
    // A voided sale stays in the list so that its invoice can still be opened; sums, purchases and
    // statements skip it.
    bool voided;
};

// The sales by customer, made again whenever the history changed: the copy held here shares
// the history's data, so any change to the history gives it new data.
struct SalesIndex
{
    // Kept so that salesOf can tell by address whether the history is still the one indexed.
    QList<QVariantMap> source;
    QList<Sale> all;
    QHash<qint64, QList<Sale>> byClient;
};

struct Book
{
    QList<QVariantMap> customers; // c_id, c_name, c_phone, c_address, created
    QList<Payment> payments;
    // Weak because install puts lambdas holding this book into the books; a shared pointer here
    // would close a circle and neither would ever be freed.
    std::weak_ptr<DemoBooks::Books> books; // the sales (the books read this book too)
    // Mutable so that salesOf can renew the index while reading a const Book.
    mutable SalesIndex sales;
    // The r_id of each repair voided through its invoice. A ticket cancelled in another way is not
    // in here, so its invoice does not show as voided.
    QSet<qint64> voidedRepairs;
    // Raised before use, so the first added customer gets 3001, clear of the made-up customers,
    // whose numbers run from 2000 to at most 2299.
    qint64 nextId = 3000;
    qint64 nextRef = 1;
};

// The place of a name in these two lists decides the number, phone and address of the customers in
// makeBook, so inserting or reordering names changes who has which number.
const QStringList kFirst{"Adam", "Aylin", "Bilal", "Clara", "Daniel", "Dina", "Elif", "Farah", "Georg", "Hadi",
                         "Ines", "Jamal", "Kenan", "Lina", "Marco", "Nadia", "Oskar", "Petra", "Rami", "Selin",
                         "Tarik", "Ursula", "Walid", "Yara", "Zaid", "حسن", "مريم", "يوسف"};
const QStringList kLast{"Aziz", "Bauer", "Celik", "Durand", "Fischer", "Ghanem", "Hoffmann", "Ibrahim", "Jaber",
                        "Koch", "Lefebvre", "Mansour", "Nasser", "Ozdemir", "Petit", "Qasim", "Richter", "Sahin"};

// Flattens one history entry. Several items become one text joined by commas; missing fields
// become 0, an empty text or an invalid date. The values are matched to Sale's fields by position,
// so both orders must change together.
Sale saleOf(const QVariantMap &m)
{
    QStringList names;
    for (const QVariant &l : m.value("items").toList())
        names.append(l.toMap().value("name").toString());
    return {m.value("id").toLongLong(),
            m.value("client").toMap().value("id").toLongLong(),
            names.join(QStringLiteral(", ")),
            m.value("total").toDouble(),
            m.value("remaining").toDouble(),
            m.value("currency").toString(),
            QDateTime::fromString(m.value("created").toString(), "yyyy-MM-dd HH:mm:ss"),
            m.value("voided").toBool()};
}

// The sales made to customers, newest first (every sale when `client` is 0).
QList<Sale> salesOf(const Book &b, qint64 client = 0)
{
    // Once the books are gone there are no sales, and callers go on with repairs and payments
    // alone.
    const auto books = b.books.lock();
    if (!books)
        return {};
    const QList<QVariantMap> fresh = books->sales();
    SalesIndex &index = b.sales;
    // Equal address and size mean the same data. The comparison can be relied on because the index
    // still holds the old block, so its address cannot be given to a new list in the meantime.
    if (fresh.constData() != index.source.constData() || fresh.size() != index.source.size()) {
        index = {fresh, {}, {}};
        for (const QVariantMap &m : fresh) {
            // Sales without a customer number are left out of both lists, so they reach neither an
            // account nor the invoice search.
            if (m.value("client").toMap().value("id").toLongLong() <= 0)
                continue;
            const Sale s = saleOf(m);
            index.all.append(s);
            index.byClient[s.client].append(s);
        }
    }
    // A customer without sales gets an empty list; value() does not add an entry to the index.
    return client == 0 ? index.all : index.byClient.value(client);
}

// Reduces a phone number to its digits so that spelling does not matter: "+1 555 0100" and
// "1-555-0100" both give "15550100". Used to find duplicates and to build WhatsApp numbers.
QString digits(const QString &phone)
{
    QString out;
    for (const QChar c : phone)
        if (c.isDigit())
            out.append(c);
    return out;
}

QVariantList plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    for (const QVariantMap &m : rows)
        out.append(m);
    return out;
}

// Every customer: the book's own and the clients of the desk's tickets (new ones included).
void absorb(Book &b, const DemoRepairs::Desk &desk)
{
    // A set of numbers spares a search through all customers for each ticket.
    QSet<qint64> known;
    for (const QVariantMap &c : std::as_const(b.customers))
        known.insert(c.value("c_id").toLongLong());
    for (const QVariantMap &t : desk.tickets) {
        const QVariantMap cl = t.value("client").toMap();
        const qint64 id = cl.value("id").toLongLong();
        // Customers already in the book are left as they are; only customers_edit changes them,
        // and it updates book and tickets together.
        if (id <= 0 || known.contains(id))
            continue;
        // Without this a client with two new tickets would be added twice. The first ticket in the
        // desk's order supplies the name, phone and creation time.
        known.insert(id);
        b.customers.append({{"c_id", id}, {"c_name", cl.value("name")}, {"c_phone", cl.value("phone")},
                            {"c_address", cl.value("address")}, {"created", t.value("created")}});
    }
}

// Returns pointers into the desk's own list, which spares copying the maps. They hold only until a
// ticket is added or removed, so use them within the request and do not keep them.
QList<const QVariantMap *> ticketsOf(const DemoRepairs::Desk &desk, qint64 client)
{
    QList<const QVariantMap *> out;
    for (const QVariantMap &t : desk.tickets)
        if (t.value("client").toMap().value("id").toLongLong() == client)
            out.append(&t);
    return out;
}

// What a customer owes per currency, and the age of the oldest open item in days.
struct Owed
{
    QVariantMap balances;
    qint64 days = 0;
};

// Adds up the open rests of repairs and sales per currency, then takes off the account payments.
// With a repair open at 100 and a sale open at 50, a payment of 40 in the same currency leaves
// 110. Currencies are not converted into each other.
Owed owedBy(const Book &b, const DemoRepairs::Desk &desk, qint64 client)
{
    QHash<QString, double> sum;
    QDateTime oldest;
    // Keeps the earliest valid date; items with an unreadable date still count in the sum but not
    // in the age.
    auto note = [&oldest](const QDateTime &at) {
        if (at.isValid() && (!oldest.isValid() || at < oldest))
            oldest = at;
    };
    for (const QVariantMap *t : ticketsOf(desk, client)) {
        const double rest = t->value("remaining").toDouble();
        // Half a cent is the limit below which a rest counts as paid, so rounding leftovers of
        // floating-point sums do not show up as debts. Cancelled repairs owe nothing.
        if (rest > 0.005 && t->value("status") != "cancelled") {
            sum[t->value("currency").toString()] += rest;
            note(QDateTime::fromString(t->value("created").toString(), "yyyy-MM-dd HH:mm:ss"));
        }
    }
    for (const Sale &s : salesOf(b, client)) {
        if (!s.voided && s.remaining > 0.005) {
            sum[s.currency] += s.remaining;
            note(s.at);
        }
    }
    // A payment does not settle a particular item, so the remaining value of tickets and sales
    // stays unchanged and the age is still that of the oldest open item.
    for (const Payment &p : b.payments)
        if (p.client == client)
            sum[p.currency] -= p.amount;
    Owed out;
    // Paid-up and overpaid currencies are dropped here, so a credit is not shown: 100 owed and 120
    // paid gives no entry. Callers can therefore take an empty map to mean that nothing is owed.
    for (auto it = sum.cbegin(); it != sum.cend(); ++it)
        if (it.value() > 0.005)
            out.balances.insert(it.key(), std::round(it.value() * 100) / 100);
    // An item opened today counts as 1 day, so 0 days is left for customers who owe nothing or
    // whose open items have no valid date.
    if (!out.balances.isEmpty() && oldest.isValid())
        out.days = std::max<qint64>(1, oldest.date().daysTo(DemoRepairs::today()));
    return out;
}

// The pointer leads into the customer list and is void once a customer is added. Null means that
// the number is unknown, which callers must check.
const QVariantMap *findCustomer(const Book &b, qint64 id)
{
    for (const QVariantMap &c : b.customers)
        if (c.value("c_id").toLongLong() == id)
            return &c;
    return nullptr;
}

QString waLink(const QString &phone, const QString &text)
{
    const QString d = digits(phone);
    // A link needs a number, so a phone without digits gives an empty text instead of a link to
    // nobody.
    if (d.isEmpty())
        return {};
    // Percent-encoding leaves plain ASCII, so reading the bytes as Latin-1 loses nothing, not even
    // for Arabic names.
    return QStringLiteral("https://wa.me/") + d + QStringLiteral("?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QVariantMap listRow(const Book &b, const DemoRepairs::Desk &desk, const QVariantMap &c)
{
    const qint64 id = c.value("c_id").toLongLong();
    const auto tickets = ticketsOf(desk, id);
    // Creation times are written from year down to second, so comparing the texts compares the
    // times. A customer without repairs keeps the empty text, which sorts as the oldest visit.
    QString last;
    for (const QVariantMap *t : tickets)
        last = std::max(last, t->value("created").toString());
    QVariantMap row = c;
    row.remove("created");
    row.insert("repairs_count", tickets.size());
    row.insert("last_visit", last);
    // The row carries one figure, the dollar balance, and 0 when there is none. The debt sort in
    // customersList filters and orders by it.
    row.insert("remaining", owedBy(b, desk, id).balances.value("USD").toDouble());
    return row;
}

TestReply customersList(const Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const QString q = r.query.value("search").toString().trimmed().toLower();
    const QString sort = r.query.value("sort").toString();
    // A missing or unreadable page reads as 0 and becomes page 1. The limit is held between 1 and
    // 100, which also keeps the page division below from dividing by zero.
    const int page = std::max(1, r.query.value("page").toInt());
    const int limit = std::clamp(r.query.value("limit").toInt(), 1, 100);
    QList<QVariantMap> rows;
    for (const QVariantMap &c : b.customers) {
        // Names are compared without regard to case, phones as they are stored, so spaces in a
        // searched number have to match.
        if (!q.isEmpty() && !c.value("c_name").toString().toLower().contains(q) && !c.value("c_phone").toString().contains(q))
            continue;
        // Each match is worked out in full before paging, because two of the sort orders depend on
        // computed values.
        rows.append(listRow(b, desk, c));
    }
    if (sort == "name") {
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &x, const QVariantMap &y) {
            return x.value("c_name").toString().localeAwareCompare(y.value("c_name").toString()) < 0;
        });
    } else if (sort == "debt") {
        // Removed before the total is taken, so that the page count covers debtors only.
        rows.removeIf([](const QVariantMap &m) { return m.value("remaining").toDouble() <= 0; });
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &x, const QVariantMap &y) {
            return x.value("remaining").toDouble() > y.value("remaining").toDouble();
        });
    } else {
        std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &x, const QVariantMap &y) {
            return x.value("last_visit").toString() > y.value("last_visit").toString();
        });
    }
    const int total = int(rows.size());
    // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages. An empty result still reports
    // one page, and a page past the end gives an empty list.
    const int pages = std::max(1, (total + limit - 1) / limit);
    return TestReply::ok({{"data", plain(rows.mid((page - 1) * limit, limit))},
                          {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", total}}}});
}

QVariantList purchasesOf(const Book &b, qint64 client)
{
    QVariantList out;
    for (const Sale &s : salesOf(b, client))
        if (!s.voided)
            out.append(QVariantMap{{"id", s.id}, {"device", s.device}, {"total", s.total}, {"currency", s.currency}});
    return out;
}

// Builds the customer page from the same owedBy as the lists. The summary is in one currency,
// while the balances beside it list each currency owed.
TestReply customerDetail(const Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const qint64 id = r.query.value("id").toLongLong();
    const QVariantMap *c = findCustomer(b, id);
    if (!c)
        return TestReply::refusal("not_found", 404);
    // In the store's currency: what was billed (repairs and sales), and of it what is still
    // owed, the same figure as the account's balance.
    const QString currency = DemoTeam::store({}).value("currency").toString();
    const Owed owed = owedBy(b, desk, id);
    double billed = 0;
    QString last;
    QVariantList repairs;
    for (const QVariantMap *t : ticketsOf(desk, id)) {
        // Must skip the same cancelled repairs as owedBy; otherwise their price would be counted
        // as paid in the summary.
        if (t->value("status") != "cancelled" && t->value("currency").toString() == currency)
            billed += t->value("total").toDouble();
        last = std::max(last, t->value("created").toString());
        // The label in the request's language goes into a copy, so the desk's ticket does not pick
        // it up.
        QVariantMap row = *t;
        row.insert("status_label", DemoWords::status(DemoWords::language(r), row.value("status").toString()));
        repairs.append(row);
    }
    for (const Sale &s : salesOf(b, id))
        if (!s.voided && s.currency == currency)
            billed += s.total;
    billed = std::round(billed * 100) / 100;
    const double rest = owed.balances.value(currency).toDouble();
    QVariantMap customer = *c;
    customer.remove("created");
    // What was paid is derived as billed minus owed, so the three figures fit together and account
    // payments are included: 200 billed and 80 still owed gives 120 paid.
    return TestReply::ok({{"customer", customer},
                          {"summary", QVariantMap{{"repairs_count", repairs.size()}, {"total_billed", billed},
                                                  {"total_paid", std::round((billed - rest) * 100) / 100},
                                                  {"total_remaining", rest}, {"last_visit", last}}},
                          {"repairs", repairs},
                          {"balances", owed.balances},
                          {"sales", purchasesOf(b, id)}});
}

// Lists who owes money, either largest debt first or, with the sort "oldest", longest open first.
TestReply debtsList(const Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const QString q = r.query.value("q").toString().trimmed().toLower();
    const bool oldest = r.query.value("sort").toString() == "oldest";
    struct Row
    {
        QVariantMap map;
        double weight;
        qint64 days;
    };
    QList<Row> rows;
    QHash<QString, double> totals;
    qint64 oldestDays = 0;
    int count = 0;
    for (const QVariantMap &c : b.customers) {
        const qint64 id = c.value("c_id").toLongLong();
        const Owed owed = owedBy(b, desk, id);
        if (owed.balances.isEmpty())
            continue;
        // Count, oldest age and totals are taken before the search filter, so these headline
        // figures cover all debtors even when the rows show only the matches.
        ++count;
        oldestDays = std::max(oldestDays, owed.days);
        double weight = 0;
        for (auto it = owed.balances.cbegin(); it != owed.balances.cend(); ++it) {
            totals[it.key()] += it.value().toDouble();
            // Makes debts comparable for sorting only: dinars are divided by 1300, other
            // currencies count as they are. A debt of 650,000 IQD weighs 500 and so comes before
            // one of 400 USD. The amounts shown are not converted.
            weight += it.value().toDouble() / (it.key() == "IQD" ? 1300.0 : 1.0);
        }
        const QString name = c.value("c_name").toString();
        if (!q.isEmpty() && !name.toLower().contains(q) && !c.value("c_phone").toString().contains(q))
            continue;
        rows.append({{{"client", id}, {"name", name}, {"days", owed.days}, {"balances", owed.balances},
                      {"whatsapp", waLink(c.value("c_phone").toString(), QStringLiteral("Hello %1, a friendly reminder of your balance.").arg(name))}},
                     weight, owed.days});
    }
    std::stable_sort(rows.begin(), rows.end(), [oldest](const Row &x, const Row &y) {
        return oldest ? x.days > y.days : x.weight > y.weight;
    });
    // Applied after sorting, so the rows left out are the smallest or newest debts.
    constexpr int kShown = 50;
    QVariantList data;
    for (int i = 0; i < rows.size() && i < kShown; ++i)
        data.append(rows.at(i).map);
    QVariantMap totalMap;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        totalMap.insert(it.key(), std::round(it.value() * 100) / 100);
    // The number of debtors beyond the rows shown, for example 13 of 63. During a search it is 0,
    // since count includes debtors that did not match.
    return TestReply::ok({{"data", data},
                          {"totals", totalMap},
                          {"count", count},
                          {"oldest_days", oldestDays},
                          {"more", q.isEmpty() ? std::max(0, count - kShown) : 0}});
}

// Merges repairs, sales and payments into one statement, newest first. Charges carry a negative
// amount and payments a positive one. The balances come from owedBy, which works from the open
// rests, so they are not the sum of the statement's amounts.
TestReply clientAccount(const Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const qint64 id = r.query.value("client_id").toLongLong();
    const QVariantMap *c = findCustomer(b, id);
    if (!c)
        return TestReply::refusal("not_found", 404);
    struct Move
    {
        QVariantMap map;
        // A copy of the time kept beside the map, so that sorting need not look it up in each
        // comparison.
        QString at;
    };
    QList<Move> moves;
    for (const QVariantMap *t : ticketsOf(desk, id)) {
        // A repair without a price yet is no movement of money.
        if (t->value("total").toDouble() <= 0)
            continue;
        moves.append({{{"type", "repair"}, {"ref", t->value("r_id")}, {"title", t->value("device_title")},
                       {"label", t->value("track")}, {"at", t->value("created")}, {"open", t->value("remaining")},
                       {"amount", -t->value("total").toDouble()}, {"currency", t->value("currency")}},
                      t->value("created").toString()});
    }
    for (const Sale &s : salesOf(b, id))
        if (!s.voided)
            moves.append({{{"type", "sale"}, {"ref", s.id}, {"title", s.device}, {"label", QStringLiteral("S-%1").arg(s.id)},
                           {"at", s.at.toString("yyyy-MM-dd HH:mm:ss")}, {"open", s.remaining},
                           {"amount", -s.total}, {"currency", s.currency}},
                          s.at.toString("yyyy-MM-dd HH:mm:ss")});
    for (const Payment &p : b.payments)
        if (p.client == id)
            moves.append({{{"type", "payment"}, {"ref", p.ref}, {"title", p.note}, {"label", ""},
                           {"at", p.at.toString("yyyy-MM-dd HH:mm:ss")}, {"method", p.method}, {"amount", p.amount},
                           {"currency", p.currency}},
                          p.at.toString("yyyy-MM-dd HH:mm:ss")});
    // The times are compared as text, as in listRow. At equal times the order of adding stays:
    // repairs, then sales, then payments.
    std::stable_sort(moves.begin(), moves.end(), [](const Move &x, const Move &y) { return x.at > y.at; });
    QVariantList statement;
    for (const Move &m : moves)
        statement.append(m.map);
    const Owed owed = owedBy(b, desk, id);
    const QString name = c->value("c_name").toString();
    return TestReply::ok({{"client", QVariantMap{{"id", id}, {"name", name}, {"phone", c->value("c_phone")}}},
                          {"balances", owed.balances},
                          {"statement", statement},
                          {"days", owed.days},
                          {"whatsapp", owed.balances.isEmpty() ? QString()
                                                               : waLink(c->value("c_phone").toString(),
                                                                        QStringLiteral("Hello %1, here is your account statement.").arg(name))}});
}

// Does two jobs: a body with "delete" removes the payment of that ref, any other body records a
// new one. The delete key is looked at first, and the remaining fields are then ignored.
TestReply clientPayment(Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    if (body.contains("delete")) {
        const qint64 ref = body.value("delete").toLongLong();
        const qsizetype before = b.payments.size();
        b.payments.removeIf([ref](const Payment &p) { return p.ref == ref; });
        // The list got shorter only if the ref existed, so deleting the same payment twice answers
        // 404 the second time.
        return b.payments.size() < before ? TestReply::ok() : TestReply::refusal("not_found", 404);
    }
    const qint64 client = body.value("client_id").toLongLong();
    const double amount = body.value("amount").toDouble();
    const QString currency = body.value("currency").toString();
    if (!findCustomer(b, client))
        return TestReply::refusal("not_found", 404);
    // Written as a negation so that a value that is not a number is refused too; a missing or
    // unreadable amount reads as 0 and is refused as well.
    if (!(amount > 0) || currency.isEmpty())
        return TestReply::refusal("invalid_amount", 422);
    b.payments.append({b.nextRef++, client, amount, currency, body.value("method").toString(),
                       body.value("note").toString(), DemoRepairs::now()});
    Q_UNUSED(desk);
    return TestReply::ok();
}

// ---------------------------------------------------------------------------------------------
// Invoices

QByteArray logoPng()
{
    QImage img(360, 120, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it has to be filled before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#124E4A"));
    p.drawRoundedRect(QRectF(4, 4, 112, 112), 28, 28);
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(34, 34, 52, 52));
    // Text is drawn with the pen, which was switched off for the shapes. Drawing text also needs a
    // running QGuiApplication, and so does install, which calls this function.
    p.setPen(QColor("#124E4A"));
    QFont f;
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(130, 0, 230, 120), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("DEMO"));
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Staff may not manage invoices; the owner (and a test signed in with a token of its own) may.
bool owner(const RecordedRequest &r)
{
    return DemoTeam::manages(r);
}

// The logo's path ends in the name under which install registers the picture; the two must stay in
// step.
QVariantMap storeOf()
{
    return {{"name", "Demo Repair Shop"}, {"phone", "+1 555 0100"}, {"address", "12 Harbour Street, Springfield"},
            {"logo", "/app/api_mobile/demo_store_logo.php"}};
}

// Decides only what the invoice search lists. invoicesGet opens a repair by its number in whatever
// status it is. Cancelled repairs are included so that a voided invoice can be found again.
bool invoiceable(const QVariantMap &t)
{
    return !t.value("client").toMap().isEmpty()
           && (t.value("status") == "delivered" || t.value("status") == "ready" || t.value("status") == "cancelled");
}

TestReply invoicesSearch(const Book &b, const DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const QString q = r.query.value("q").toString().trimmed().toLower();
    QVariantList rows;
    if (r.query.value("type").toString() == "sale") {
        for (const Sale &s : salesOf(b)) {
            const QVariantMap *c = findCustomer(b, s.client);
            // A sale whose customer is not in the book is still listed, with an empty name.
            const QString name = c ? c->value("c_name").toString() : QString();
            if (!q.isEmpty() && !name.toLower().contains(q) && !s.device.toLower().contains(q))
                continue;
            // The name and the device are filled in by one call, so a percent sign followed by a
            // digit in the name is not taken for a placeholder.
            rows.append(QVariantMap{{"id", s.id}, {"label", QStringLiteral("S-%1 · %2 · %3").arg(s.id).arg(name, s.device)},
                                    {"total", s.total}, {"currency", s.currency}});
        }
    } else {
        for (const QVariantMap &t : desk.tickets) {
            if (!invoiceable(t))
                continue;
            const QString name = t.value("client").toMap().value("name").toString();
            const QString track = t.value("track").toString();
            if (!q.isEmpty() && !name.toLower().contains(q) && !track.toLower().contains(q))
                continue;
            rows.append(QVariantMap{{"id", t.value("r_id")},
                                    {"label", QStringLiteral("%1 · %2 · %3").arg(track, name, t.value("device_title").toString())},
                                    {"total", t.value("total")}, {"currency", t.value("currency")}});
            // Counts matches, not tickets looked at, so a search still reaches old repairs. Sales
            // have no such limit.
            if (rows.size() >= 40)
                break;
        }
    }
    return TestReply::ok({{"data", rows}});
}

// Gives sales and repairs the same set of fields, so one page can show both. Only the source
// differs: the sales index for one, the desk's ticket for the other.
TestReply invoicesGet(const Book &b, DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    const bool sale = r.query.value("type").toString() == "sale";
    if (sale) {
        const qint64 id = r.query.value("sale_id").toLongLong();
        for (const Sale &s : salesOf(b)) {
            if (s.id != id)
                continue;
            const QVariantMap *c = findCustomer(b, s.client);
            const QString name = c ? c->value("c_name").toString() : QString();
            const QString phone = c ? c->value("c_phone").toString() : QString();
            // The amount paid is derived from the sale's total and rest. A voided sale is answered
            // too, with its flag set.
            return TestReply::ok({{"store", storeOf()},
                                  {"bill_to", QVariantMap{{"name", name}, {"phone", phone}}},
                                  {"line", QVariantMap{{"description", s.device}, {"notes", "Used device, tested, 3 months warranty"}, {"amount", s.total}}},
                                  {"currency", s.currency},
                                  {"invoice_no", QStringLiteral("S-%1").arg(s.id)},
                                  {"date", s.at.toString("yyyy-MM-dd")},
                                  {"tracking", ""},
                                  {"total", s.total},
                                  {"paid", std::round((s.total - s.remaining) * 100) / 100},
                                  {"due", s.remaining},
                                  {"voided", s.voided},
                                  {"can_manage", owner(r)},
                                  {"wa", QVariantMap{{"phone", digits(phone)}, {"text", QStringLiteral("Hello %1, here is your invoice S-%2.").arg(name).arg(s.id)}}}});
        }
        return TestReply::refusal("not_found", 404);
    }
    const qint64 id = r.query.value("repair_id").toLongLong();
    const QVariantMap *t = desk.find(id);
    if (!t)
        return TestReply::refusal("not_found", 404);
    const QVariantMap client = t->value("client").toMap();
    const QString track = t->value("track").toString();
    // Paid and due are the ticket's own figures; payments on the customer's account are not taken
    // off here. The date is the first ten characters of the creation time, which is the day
    // without the hour.
    return TestReply::ok({{"store", storeOf()},
                          {"bill_to", QVariantMap{{"name", client.value("name")}, {"phone", client.value("phone")}}},
                          {"line", QVariantMap{{"description", t->value("device_title").toString() + " — " + t->value("problem").toString()},
                                               {"notes", ""},
                                               {"amount", t->value("total")}}},
                          {"currency", t->value("currency")},
                          {"invoice_no", QStringLiteral("INV-") + track},
                          {"date", t->value("created").toString().left(10)},
                          {"tracking", track},
                          {"total", t->value("total")},
                          {"paid", t->value("paid")},
                          {"due", t->value("remaining")},
                          {"voided", b.voidedRepairs.contains(id)},
                          {"can_manage", owner(r)},
                          {"wa", QVariantMap{{"phone", digits(client.value("phone").toString())},
                                             {"text", QStringLiteral("Hello %1, here is the invoice of your repair %2.").arg(client.value("name").toString(), track)}}}});
}

TestReply invoicesAction(Book &b, DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    // Checked before the body is read, so staff get 403 whether or not the invoice exists.
    if (!owner(r))
        return TestReply::refusal("forbidden", 403);
    const QVariantMap body = r.json();
    const qint64 id = body.value("id").toLongLong();
    const QString act = body.value("act").toString();
    if (body.value("type").toString() == "sale") {
        const auto books = b.books.lock();
        // The books carry out the act on a sale. A false result and books that no longer exist
        // both answer 404.
        return books && books->cancelSale(id, act) ? TestReply::ok() : TestReply::refusal("not_found", 404);
    }
    QVariantMap *t = desk.find(id);
    if (!t)
        return TestReply::refusal("not_found", 404);
    if (act == "delete") {
        // The pointer t is void after this removal, so nothing may use it past this point. The
        // client stays in the book, as absorb has already taken him in.
        desk.tickets.removeIf([id](const QVariantMap &m) { return m.value("r_id").toLongLong() == id; });
    } else {
        // Any act other than "delete" voids the invoice. The cancelled status makes owedBy drop
        // the repair's rest, and the set lets invoicesGet mark the invoice as voided.
        b.voidedRepairs.insert(id);
        t->insert("status", "cancelled");
    }
    // Announced once the tickets are in their final state, for both branches.
    desk.changed();
    return TestReply::ok();
}

// Starts with the desk's clients and adds made-up ones. Apart from the current time nothing is
// random, so the same desk gives the same customers; deviceSales and install each build their own
// book and rely on that.
std::shared_ptr<Book> makeBook(const DemoRepairs::Desk &desk)
{
    auto b = std::make_shared<Book>();
    absorb(*b, desk);
    // Customers without repairs, made over the last year.
    const QDateTime now = DemoRepairs::now();
    int n = 0;
    for (int i = 0; i < kFirst.size() && n < 300; ++i) {
        for (int j = 0; j < kLast.size() && n < 300; ++j, ++n) {
            // Skips pairs where i + j is odd, while n still counts them. The 300 positions thus
            // give 150 customers, with gaps in the numbers: the first ones are 2000, 2002 and
            // 2004.
            if ((i * 7 + j * 3) % 2 == 1)
                continue;
            const qint64 id = 2000 + n;
            b->customers.append({{"c_id", id},
                                 {"c_name", kFirst.at(i) + u' ' + kLast.at(j)},
                                 {"c_phone", QStringLiteral("0%1 %2 %3").arg(530 + n % 20).arg(100 + n * 7 % 900).arg(1000 + n * 13 % 9000)},
                                 {"c_address", n % 3 == 0 ? QStringLiteral("%1 Market Street").arg(n + 1) : QString()},
                                 {"created", now.addDays(-n).toString("yyyy-MM-dd HH:mm:ss")}});
        }
    }
    return b;
}

} // namespace

QList<QVariantMap> deviceSales(const DemoRepairs::Desk &desk)
{
    // Sold devices: some left money owed, two in a second currency.
    const auto book = makeBook(desk);
    const QDateTime now = DemoRepairs::now();
    const QStringList devices{"iPhone 12 (used)", "Galaxy S21 (used)", "iPad 9 (used)", "Pixel 6 (used)", "MacBook Air 2019 (used)"};
    QList<QVariantMap> out;
    for (int k = 0; k < 14; ++k) {
        // The first six sales go to customers 500, 503 and so on up to 515, the others to numbers
        // from 2054 upwards in steps of 9.
        const qint64 client = k < 6 ? 500 + k * 3 : 2000 + k * 9;
        const bool iqd = k == 0 || k == 4;
        const double total = iqd ? 325000 + k * 25000 : 180 + k * 35;
        // Three cases in turn: 40 percent paid, fully paid, or 50 short. For k = 1 the total of
        // 215 is paid; for k = 2 it is 250 with 200 paid; for k = 3 it is 285 with 114 paid.
        const double paid = k % 3 == 0 ? total * 0.4 : (k % 3 == 1 ? total : total - 50);
        const QVariantMap *c = findCustomer(*book, client);
        // Each sale is 11 days older than the one before, from 2 to 145 days ago, so the list is
        // made newest first.
        out.append({{"id", 700 + k},
                    {"client", QVariantMap{{"id", client}, {"name", c ? c->value("c_name") : QVariant()}}},
                    {"device", devices.at(k % devices.size())},
                    {"total", total},
                    {"paid", std::round(paid)},
                    {"currency", iqd ? "IQD" : "USD"},
                    {"created", now.addDays(-(k * 11 + 2)).toString("yyyy-MM-dd HH:mm:ss")}});
    }
    return out;
}

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk, const std::shared_ptr<DemoBooks::Books> &books)
{
    auto book = makeBook(*desk);
    book->books = books;
    // The lambdas handed to the books and to the service hold shared pointers, so the book lives
    // as long as any of them.
    books->payments = [book] {
        QList<QVariantMap> out;
        for (const Payment &p : std::as_const(book->payments))
            out.append({{"client", p.client}, {"amount", p.amount}, {"currency", p.currency}, {"method", p.method},
                        {"created", p.at.toString("yyyy-MM-dd HH:mm:ss")}});
        return out;
    };
    // The shop's total owed per currency, as the sum of each customer's balances, so one
    // customer's overpayment does not lower another's debt.
    books->owed = [book, desk] {
        absorb(*book, *desk);
        QHash<QString, double> sum;
        for (const QVariantMap &c : std::as_const(book->customers)) {
            const QVariantMap owed = owedBy(*book, *desk, c.value("c_id").toLongLong()).balances;
            for (auto it = owed.cbegin(); it != owed.cend(); ++it)
                sum[it.key()] += it.value().toDouble();
        }
        return sum;
    };
    // The return type must be spelled out: without it the lambda would return a copy, and added
    // customers and payments would be lost after the request.
    auto fresh = [book, desk]() -> Book & {
        absorb(*book, *desk);
        return *book;
    };
    s.on("customers_list", [fresh, desk](const RecordedRequest &r) { return customersList(fresh(), *desk, r); });
    s.on("customers_detail", [fresh, desk](const RecordedRequest &r) { return customerDetail(fresh(), *desk, r); });
    s.on("customers_search", [fresh](const RecordedRequest &r) {
        const QString q = r.query.value("q").toString().trimmed().toLower();
        QVariantList rows;
        for (const QVariantMap &c : fresh().customers) {
            // An empty search finds nothing here, unlike in customers_list, where it lists
            // everyone.
            if (q.isEmpty() || (!c.value("c_name").toString().toLower().contains(q) && !c.value("c_phone").toString().contains(q)))
                continue;
            QVariantMap row = c;
            row.remove("created");
            rows.append(row);
            if (rows.size() >= 20)
                break;
        }
        return TestReply::ok({{"data", rows}});
    });
    s.on("customers_add", [fresh](const RecordedRequest &r) {
        Book &b = fresh();
        const QVariantMap body = r.json();
        const QString name = body.value("name").toString().trimmed();
        const QString phone = body.value("phone").toString().trimmed();
        if (name.isEmpty() || phone.size() < 5)
            return TestReply::refusal("validation_failed", 422);
        for (const QVariantMap &c : std::as_const(b.customers))
            if (digits(c.value("c_phone").toString()) == digits(phone))
                return TestReply::ok({{"c_id", c.value("c_id")}, {"existing", true}});
        const qint64 id = ++b.nextId;
        // Put in front so that the new customer comes first among equals in the stable sorts and
        // is not cut off by the search limit.
        b.customers.prepend({{"c_id", id}, {"c_name", name}, {"c_phone", phone}, {"c_address", body.value("address")},
                             {"created", DemoRepairs::now().toString("yyyy-MM-dd HH:mm:ss")}});
        return TestReply::ok({{"c_id", id}, {"existing", false}});
    });
    s.on("customers_edit", [fresh, desk](const RecordedRequest &r) {
        Book &b = fresh();
        const QVariantMap body = r.json();
        const qint64 id = body.value("id").toLongLong();
        for (QVariantMap &c : b.customers) {
            if (c.value("c_id").toLongLong() != id)
                continue;
            c.insert("c_name", body.value("name"));
            c.insert("c_phone", body.value("phone"));
            c.insert("c_address", body.value("address"));
            // The tickets show the client as he is now.
            for (QVariantMap &t : desk->tickets) {
                QVariantMap cl = t.value("client").toMap();
                if (cl.value("id").toLongLong() != id)
                    continue;
                cl.insert("name", body.value("name"));
                cl.insert("phone", body.value("phone"));
                cl.insert("address", body.value("address"));
                // The map taken out is a copy and has to be put back for the ticket to change.
                t.insert("client", cl);
            }
            desk->changed();
            return TestReply::ok();
        }
        return TestReply::refusal("not_found", 404);
    });
    s.on("debts_list", [fresh, desk](const RecordedRequest &r) { return debtsList(fresh(), *desk, r); });
    s.on("client_account", [fresh, desk](const RecordedRequest &r) { return clientAccount(fresh(), *desk, r); });
    s.on("client_payment", [fresh, desk](const RecordedRequest &r) { return clientPayment(fresh(), *desk, r); });
    s.on("invoices_search", [fresh, desk](const RecordedRequest &r) { return invoicesSearch(fresh(), *desk, r); });
    s.on("invoices_get", [fresh, desk](const RecordedRequest &r) { return invoicesGet(fresh(), *desk, r); });
    s.on("invoices_action", [fresh, desk](const RecordedRequest &r) { return invoicesAction(fresh(), *desk, r); });
    // Drawn once here; each request for the logo then gets the same bytes.
    const QByteArray logo = logoPng();
    s.on("demo_store_logo", TestReply::raw(logo, "image/png"));
}

} // namespace DemoCustomers
