/*
 * Runs the demo's point of sale: it lists goods and devices, looks one up by a scanned code, books
 * a sale and draws product pictures. makeStock() hands its goods to the books and keeps just their
 * ids, so quantities are read and written through the books, whose functions must be set before
 * install() runs. Devices, by contrast, live here and leave the list once sold. A sale goes
 * through create(): it checks the cart, takes the stock, totals the lines, hands the finished sale
 * to the record callback and remembers the answer under its request id.
 */
#include "support/demo_pos.h"

#include "support/demo_repairs.h"

#include <QSet>
#include "support/test_service.h"

#include <QColor>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <memory>

namespace DemoPos {

namespace {

// The goods live in the stock (the parts' store); the point of sale keeps which of them it
// lists, and its devices.
struct Stock
{
    std::shared_ptr<DemoBooks::Books> books;
    QList<qint64> forSale;      // listed, in this order; the rest of the stock is found by code
    QSet<qint64> photos;
    QList<QVariantMap> devices;
    QHash<QString, QVariantMap> byRequest; // request_id: the answer
    qint64 nextSale = 30001;
    qint64 nextLine = 900001;
};

// Rounds to two decimals, halves away from zero: a cost of 9.99 * 0.6 = 5.994 becomes 5.99.
double cents(double x) { return std::round(x * 100) / 100; }
QString host(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }

// Adds 27 parts to the books' stock, ids 101 to 127, and lists all but the last for sale.
// books->addParts must already be set, as DemoParts::install does.
std::shared_ptr<Stock> makeStock(const std::shared_ptr<DemoBooks::Books> &books)
{
    auto s = std::make_shared<Stock>();
    s->books = books;
    QList<QVariantMap> goods;
    struct Item
    {
        const char *name;
        const char *category;
        double price;
        int qty;
        int low;
        bool photo;
    };
    // The rows cover the awkward cases: quantities of 0 and below, an empty category, non-Latin
    // names, and "screens" next to "Screens".
    static const Item items[] = {
        {"iPhone 12 screen", "Screens", 95, 6, 2, true},          {"iPhone 13 screen", "Screens", 120, 2, 3, true},
        {"Galaxy S21 screen", "Screens", 110, 0, 2, true},        {"Redmi Note 10 screen", "Screens", 45, 9, 2, false},
        {"iPhone 11 battery", "Batteries", 28, 12, 4, true},      {"Galaxy A52 battery", "Batteries", 22, 3, 4, false},
        {"Pixel 6 battery", "Batteries", 30, -2, 2, false},       {"USB-C cable 1m", "Cables", 8, 40, 10, true},
        {"Lightning cable", "Cables", 9.5, 25, 10, true},         {"Micro USB cable", "Cables", 4, 1, 5, false},
        {"Fast charger 20W", "Chargers", 22, 15, 5, true},        {"Car charger", "Chargers", 12, 7, 3, false},
        {"Wireless charger", "Chargers", 27.5, 0, 2, true},       {"Clear case iPhone 13", "Cases", 12.5, 18, 5, true},
        {"Leather case S22", "Cases", 19, 4, 5, false},           {"Screen guard", "Accessories", 5, 60, 10, true},
        {"Tempered glass", "Accessories", 7, 33, 10, false},      {"Power bank 10000", "Accessories", 28, 5, 3, true},
        {"Wireless earbuds", "Accessories", 35, 8, 3, true},      {"Phone holder", "Accessories", 9.99, 11, 3, false},
        {"سماعة بلوتوث", "سماعات", 30, 6, 2, true},              {"شاحن سريع", "Chargers", 18, 3, 2, false},
        {"Back glass iPhone 12", "screens", 35, 5, 2, false},     {"Charging port S20", "Parts", 15, 10, 3, false},
        {"Camera lens iPhone 11", "Parts", 11, 6, 3, false},      {"SIM tray", "", 3, 20, 5, false},
    };
    const auto good = [](qint64 n, const QString &name, const QString &category, const QString &barcode, double price,
                         qint64 qty, qint64 low) {
        return QVariantMap{{"part_id", n},
                           {"part_name", name},
                           {"part_category", category},
                           {"part_barcode", barcode},
                           {"part_sku", QStringLiteral("SKU-%1").arg(n)},
                           {"part_kind", "product"},
                           {"part_condition", "new"},
                           {"unit_cost", cents(price * 0.6)},
                           {"unit_price", price},
                           {"quantity", qty},
                           {"low_stock_threshold", low}};
    };
    qint64 id = 101;
    for (const Item &it : items) {
        const qint64 n = id++;
        // Part 101 gets the barcode 869000000101: 86900, then the id filled up to seven digits.
        goods.append(good(n, QString::fromUtf8(it.name), QString::fromUtf8(it.category),
                          QStringLiteral("86900%1").arg(n, 7, 10, QLatin1Char('0')), it.price, it.qty, it.low));
        s->forSale.append(n);
        if (it.photo)
            s->photos.insert(n);
    }
    // Kept off the sale list, found by its code.
    goods.append(good(id, "Stylus pen", "Accessories", "4006381333931", 14, 3, 1));
    // One call for the whole list: DemoParts puts a batch in front of the stock in its own order.
    books->addParts(goods);
    auto specs = [](const char *a, const char *b, const char *c) {
        return QVariantList{QVariantMap{{"label", "Storage"}, {"value", a}}, QVariantMap{{"label", "Colour"}, {"value", b}},
                            QVariantMap{{"label", "Battery"}, {"value", c}}};
    };
    s->devices = {
        {{"device_id", 7001}, {"name", "iPhone 12 Pro"}, {"serial", "356789104455661"}, {"price", 540}, {"grade", "very_good"},
         {"condition", "used"}, {"specs", specs("128 GB", "Graphite", "89%")}, {"photo", true}},
        {{"device_id", 7002}, {"name", "Galaxy S21"}, {"serial", "R58N12ABCDE"}, {"price", 380}, {"grade", "good"},
         {"condition", "used"}, {"specs", specs("256 GB", "Phantom Violet", "84%")}, {"photo", true}},
        {{"device_id", 7003}, {"name", "Pixel 7"}, {"serial", "GP7-221-889"}, {"price", 450}, {"grade", ""},
         {"condition", "new"}, {"specs", specs("128 GB", "Obsidian", "")}, {"photo", false}},
        {{"device_id", 7004}, {"name", "iPad Air 4"}, {"serial", "DMPZ3LL0A"}, {"price", 390}, {"grade", "excellent"},
         {"condition", "used"}, {"specs", specs("64 GB", "Sky Blue", "92%")}, {"photo", false}},
    };
    return s;
}

// row is a copy, so taking the photo mark out does not touch the stored device. kind is the link's
// query key: part 101 with a photo ends in "?p=101", device 7001 in "?d=7001".
QVariantMap shown(QVariantMap row, const RecordedRequest &r, const char *kind, qint64 id)
{
    const bool photo = row.take("photo").toBool();
    row.remove("image_url");
    row.insert("image_url", photo ? QStringLiteral("http://%1/app/api_mobile/demo_pos_photo.php?%2=%3").arg(host(r), kind).arg(id)
                                  : QString());
    return row;
}

// The picture depends on kind and id alone, so a link shows the same one each time.
QByteArray photoPng(const QString &kind, qint64 id)
{
    static const QList<QColor> tones{QColor("#124E4A"), QColor("#3B6FB6"), QColor("#C27A12"), QColor("#5F6E69"),
                                     QColor("#10A673"), QColor("#8E3B6F")};
    QImage img(480, 400, QImage::Format_ARGB32);
    img.fill(QColor("#EEF2EE"));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tones.at(int(id % tones.size())));
    if (kind == QLatin1String("d")) {
        p.drawRoundedRect(QRectF(180, 50, 120, 300), 26, 26);
        p.setBrush(QColor("#DDE7E2"));
        p.drawRoundedRect(QRectF(190, 70, 100, 250), 14, 14);
    } else {
        p.drawEllipse(QRectF(140 + (id % 5) * 10, 90, 200, 200));
        p.setBrush(QColor("#FFFFFF"));
        p.drawRoundedRect(QRectF(200, 150, 80, 80), 12, 12);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// A stock item as the point of sale lists it.
QVariantMap listed(const Stock &s, const QVariantMap &p, const RecordedRequest &r)
{
    const qint64 id = p.value("part_id").toLongLong();
    QVariantMap row;
    // Only these fields go out; unit_cost, for one, stays behind.
    for (const char *k : {"part_id", "part_name", "part_category", "part_barcode", "part_sku", "unit_price", "quantity",
                          "low_stock_threshold"})
        row.insert(QString::fromLatin1(k), p.value(k));
    row.insert("photo", s.photos.contains(id));
    return shown(row, r, "p", id);
}

TestReply products(const Stock &s, const RecordedRequest &r)
{
    const QString code = r.query.value("code").toString().trimmed();
    if (!code.isEmpty()) {
        // Devices are tried before parts, so a serial equal to a part's code finds the device.
        for (const QVariantMap &d : s.devices)
            if (d.value("serial").toString().compare(code, Qt::CaseInsensitive) == 0)
                return TestReply::ok({{"found", true}, {"device", shown(d, r, "d", d.value("device_id").toLongLong())}});
        // The whole stock is searched, not just forSale, which is how 4006381333931 finds the pen.
        // The full name counts as a code as well, in upper or lower case.
        for (const QVariant &v : s.books->stock()) {
            const QVariantMap p = v.toMap();
            if (p.value("part_barcode").toString().compare(code, Qt::CaseInsensitive) == 0
                || (!p.value("part_sku").toString().isEmpty() && p.value("part_sku").toString().compare(code, Qt::CaseInsensitive) == 0)
                || p.value("part_name").toString().compare(code, Qt::CaseInsensitive) == 0)
                return TestReply::ok({{"found", true}, {"data", listed(s, p, r)}});
        }
        // An unknown code is a normal answer with found false, not a refusal.
        return TestReply::ok({{"found", false}});
    }
    QVariantList parts, devices;
    for (const qint64 id : s.forSale) {
        const QVariantMap p = s.books->part(id);
        // A listed part deleted from the stock since comes back as an empty map and is left out.
        if (!p.isEmpty())
            parts.append(listed(s, p, r));
    }
    for (const QVariantMap &d : s.devices)
        devices.append(shown(d, r, "d", d.value("device_id").toLongLong()));
    return TestReply::ok({{"data", parts},
                          {"devices", devices},
                          {"receipt", QVariantMap{{"paper", "roll_80"}, {"footer", "Thank you for shopping with us"}, {"auto_print", true}}}});
}


TestReply create(Stock &s, TestService &service, const RecordedRequest &r, const std::function<void(const QVariantMap &)> &record)
{
    const QVariantMap body = r.json();
    const QString rid = body.value("request_id").toString();
    // A repeated request_id gets the first answer again: no second sale, and stock is not taken
    // twice. Refusals are not kept, so the same id can be tried again.
    if (!rid.isEmpty() && s.byRequest.contains(rid))
        return TestReply::ok(s.byRequest.value(rid));
    const QVariantList items = body.value("items").toList();
    if (items.isEmpty())
        return TestReply::refusal("empty_cart", 422);
    QVariantList lines;
    QStringList warnings;
    double subtotal = 0;
    double cost = 0;
    // Checked first, taken from stock after: a refusal changes nothing.
    for (const QVariant &v : items) {
        const QVariantMap it = v.toMap();
        if (it.contains("part_id") && s.books->part(it.value("part_id").toLongLong()).isEmpty())
            return TestReply::refusal("not_found", 404);
        if (it.contains("device_id")) {
            const qint64 id = it.value("device_id").toLongLong();
            if (std::none_of(s.devices.cbegin(), s.devices.cend(),
                             [id](const QVariantMap &d) { return d.value("device_id").toLongLong() == id; }))
                return TestReply::refusal("device_sold", 422);
        }
    }
    for (const QVariant &v : items) {
        const QVariantMap it = v.toMap();
        // A missing, zero or negative qty counts as 1.
        const qint64 qty = std::max<qint64>(1, it.value("qty").toLongLong());
        // The price is the one in the request, not the stock's, so a price changed at the till
        // holds.
        const double price = it.value("price").toDouble();
        QString name = it.value("name").toString();
        if (it.contains("device_id")) {
            const qint64 id = it.value("device_id").toLongLong();
            const auto at = std::find_if(s.devices.begin(), s.devices.end(),
                                         [id](const QVariantMap &d) { return d.value("device_id").toLongLong() == id; });
            if (at == s.devices.end())
                return TestReply::refusal("device_sold", 422);
            name = at->value("name").toString();
            // A device has no cost of its own here; 70% of the price stands in: 540 gives 378.
            cost += cents(price * 0.7) * double(qty);
            // Erasing makes the iterator invalid, so the name is read before.
            s.devices.erase(at);
        } else if (it.contains("part_id")) {
            // Read anew for each line, so two lines of one part count down in turn: from 6, lines
            // of 4 and 4 leave 2, then -2, and the second one warns.
            QVariantMap p = s.books->part(it.value("part_id").toLongLong());
            name = p.value("part_name").toString();
            const qint64 have = p.value("quantity").toLongLong();
            // Too little stock only warns; the sale goes on and the quantity may fall below zero.
            if (have < qty)
                warnings.append(name);
            p.insert("quantity", have - qty);
            cost += p.value("unit_cost").toDouble() * double(qty);
            s.books->putPart(p);
        } else {
            // A line with neither id is typed in freely, touches no stock and is costed at 60% of
            // its price.
            cost += price * 0.6 * double(qty);
        }
        const double line = cents(price * double(qty));
        subtotal += line;
        QVariantMap made{{"line_id", s.nextLine++}, {"name", name}, {"qty", qty}, {"price", price}, {"line", line}, {"returned", 0}};
        if (it.contains("part_id"))
            made.insert("part_id", it.value("part_id").toLongLong()); // a return to stock goes back to it
        lines.append(made);
    }
    subtotal = cents(subtotal);
    // Kept between 0 and the subtotal: a discount of 200 on 95 becomes 95 and the total 0, a
    // negative one becomes 0.
    const double discount = std::min(std::max(0.0, body.value("discount").toDouble()), subtotal);
    const double total = cents(subtotal - discount);
    const QString method = body.value("method").toString();
    // Only "account" may leave a debt: of 100 with 30 paid, 70 remain. Paying more than the total
    // counts as the total, and other methods are paid in full.
    const double paid = method == QLatin1String("account") ? std::min(body.value("paid").toDouble(), total) : total;
    const qint64 clientId = body.value("client_id").toLongLong();
    QVariantMap client;
    if (clientId > 0) {
        // The name comes from the customers' own handler, called directly with the seller's
        // headers so that it sees the same sign-in.
        RecordedRequest ask;
        ask.method = "GET";
        ask.endpoint = "customers_detail";
        ask.query = {{"id", clientId}};
        ask.headers = r.headers;
        QString name;
        // Looked up at each sale, so that handler may be installed after this one. Without it, or
        // without a name, client 7 is called "Customer 7".
        if (const auto detail = service.standing("customers_detail"))
            name = QJsonDocument::fromJson(detail(ask).body).object().value("customer").toObject().value("c_name").toString();
        client = {{"id", clientId}, {"name", name.isEmpty() ? QStringLiteral("Customer %1").arg(clientId) : name}};
    }
    // Taken after the last refusal, so a refused cart uses up no sale number.
    const qint64 id = s.nextSale++;
    // Profit is worked out after the discount: one part at 120 that cost 72, with 10 off, gives
    // 110 - 72 = 38.
    const QVariantMap sale{{"id", id},
                           {"ref", QStringLiteral("S-%1").arg(id)},
                           {"status", "done"},
                           {"created", DemoRepairs::now().toString("yyyy-MM-dd HH:mm:ss")},
                           {"client", client},
                           {"seller", "Demo Owner"},
                           {"items", lines},
                           {"subtotal", subtotal},
                           {"discount", discount},
                           {"total", total},
                           {"method", method.isEmpty() ? QStringLiteral("cash") : method},
                           {"paid", paid},
                           {"remaining", cents(total - paid)},
                           {"returned", 0},
                           {"profit", cents(total - cost)},
                           {"wa", clientId > 0 ? QStringLiteral("https://wa.me/905550001122?text=Receipt%20S-%1").arg(id) : QString()},
                           {"currency", "USD"},
                           {"returns", QVariantList{}}};
    if (record)
        record(sale);
    QVariantList warned;
    for (const QString &w : warnings)
        warned.append(w);
    const QVariantMap answer{{"sale", sale}, {"warnings", warned}};
    // Kept once the sale is complete; a request without an id is not remembered, so sending it
    // again sells again.
    if (!rid.isEmpty())
        s.byRequest.insert(rid, answer);
    return TestReply::ok(answer);
}

} // namespace

// The handlers share one Stock through the shared pointer, which keeps it alive after install()
// returns. record may be empty; then no sale is passed on.
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books,
             std::function<void(const QVariantMap &sale)> record)
{
    auto stock = makeStock(books);
    service.on("sales_products", [stock](const RecordedRequest &r) { return products(*stock, r); });
    TestService *svc = &service;
    service.on("sales_create", [stock, svc, record](const RecordedRequest &r) { return create(*stock, *svc, r, record); });
    service.on("demo_pos_photo", [](const RecordedRequest &r) {
        // The same key picks the kind and carries the id; without "d" the request is read as a
        // part.
        const bool device = r.query.contains("d");
        return TestReply::raw(photoPng(device ? "d" : "p", r.query.value(device ? "d" : "p").toLongLong()), "image/png");
    });
}

} // namespace DemoPos
