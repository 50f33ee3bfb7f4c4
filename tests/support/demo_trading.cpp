/*
 * Keeps an in-memory stock of devices and answers the inventory, photo, upload and sale-invoice
 * requests of the test service from it. install() builds the stock once through makeStock() and
 * shares that one object between the books and the handlers that need it, so a device added,
 * edited, sold or deleted by one request shows in the next. Records carry a few internal keys that
 * shown() turns into picture links and specs on the way out. A picture is uploaded first; the path
 * returned then goes into the add or edit body, where applyBody() ties it to the device. install()
 * has to run after the "invoices_get" handler it extends is registered.
 */
#include "support/demo_trading.h"

#include "support/demo_repairs.h"
#include "support/demo_team.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace DemoTrading {

namespace {

// Held through a shared_ptr captured by the handlers, so it lives as long as one of them does and
// each install() starts from a fresh stock.
struct Stock
{
    QList<QVariantMap> devices; // newest first
    // Keyed by the number in the returned path: "inventory/u_3.jpg" is entry 3.
    QHash<int, QByteArray> uploads;
    // Raised before use, so the first added device gets 2001, clear of the seeded ids 700 to 713
    // and 1000 to 1285.
    qint64 nextId = 2000;
    // Starts at 1, so a request without a number, which reads as 0, finds no upload.
    int nextUpload = 1;
};

QString host(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }
// Year first and zero-padded, so comparing two stamps as text also orders them in time; the sort
// in makeStock() relies on it.
QString stamp(const QDateTime &at) { return at.toString("yyyy-MM-dd HH:mm:ss"); }

bool owner(const RecordedRequest &r) { return DemoTeam::manages(r); }

// The ids and labels here are keys elsewhere: inventory_add reads "field_<id>" from the body, and
// spec_values is stored by label. Changing a label without changing makeDevice() drops that spec
// from the seeded devices' answers.
QVariantList categories()
{
    auto field = [](int id, const char *label, const char *icon, const QVariantList &options = {}) {
        QVariantMap f{{"field_id", id}, {"field_label", label}, {"field_icon", icon}};
        // A field without choices sends a null "options", not an empty list.
        f.insert("options", options.isEmpty() ? QVariant() : QVariant(options));
        return f;
    };
    return {QVariantMap{{"cat_id", 1}, {"cat_name", "Phone"},
                        {"fields", QVariantList{field(11, "Storage", "ph-hard-drives", {"64 GB", "128 GB", "256 GB", "512 GB"}),
                                                field(12, "Battery health", "ph-battery-charging"),
                                                field(13, "Colour", "ph-palette", {"Black", "White", "Blue", "Gold"}),
                                                field(14, "Camera", "ph-camera")}}},
            QVariantMap{{"cat_id", 2}, {"cat_name", "Laptop"},
                        {"fields", QVariantList{field(21, "Processor", "ph-cpu"),
                                                field(22, "Memory", "ph-memory", {"8 GB", "16 GB", "32 GB"}),
                                                field(23, "Screen", "ph-monitor")}}},
            QVariantMap{{"cat_id", 3}, {"cat_name", "Car"},
                        {"fields", QVariantList{field(31, "Engine", "engine"), field(32, "Fuel", "ph-gas-pump", {"Petrol", "Diesel", "Hybrid"}),
                                                field(33, "Mileage", "ph-gauge")}}}};
}

// An unknown id gives an empty map, whose "fields" then loop zero times in the callers, so the
// device simply has no specs.
QVariantMap categoryById(qint64 id)
{
    for (const QVariant &c : categories())
        if (c.toMap().value("cat_id").toLongLong() == id)
            return c.toMap();
    return {};
}

// Draws a simple phone shape whose body colour follows from the id, so a device keeps its picture
// between runs: 1003 % 5 is 3, the fourth tone.
QByteArray photoPng(qint64 id)
{
    static const QList<QColor> tones{QColor("#124E4A"), QColor("#3B6FB6"), QColor("#C27A12"), QColor("#5F6E69"), QColor("#10A673")};
    QImage img(360, 300, QImage::Format_ARGB32);
    img.fill(QColor("#EEF2EE"));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tones.at(int(id % tones.size())));
    p.drawRoundedRect(QRectF(130, 40, 100, 220), 22, 22);
    p.setBrush(QColor("#DDE7E2"));
    p.drawRoundedRect(QRectF(140, 58, 80, 170), 10, 10);
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(170, 236, 20, 14));
    // Painting has to be finished before the image is read for saving.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Everything that varies is a remainder of k, so the same k gives the same device and the odd
// cases (no serial, no condition, no seller, no price) recur at fixed places. Id 1000 comes in
// with k = 3 and sell = 120: used, bought for round(74.4) = 74, no serial because 3 % 3 is 0, and
// a listed price of 0 because 3 % 17 is 3. Changing a divisor moves these cases to other ids.
QVariantMap makeDevice(qint64 id, int k, const QString &name, double sell, const QString &currency, const QDateTime &bought)
{
    static const QStringList sellers{"Ahmed Karim", "Lena Vogel", "Omar Haddad", "Sofia Rossi", "Yusuf Demir", "", "Mariam Saleh"};
    static const QStringList grades{"excellent", "very_good", "good", "needs_repair", ""};
    const bool used = k % 4 != 0;
    const double buy = std::round(sell * 0.62);
    QVariantMap d{{"i_id", id},
                  {"i_name", name},
                  {"i_category", name.contains("MacBook") || name.contains("ThinkPad") ? "Laptop" : "Phone"},
                  {"i_serial", k % 3 == 0 ? QString() : QStringLiteral("SN%1").arg(493000 + k * 37)},
                  {"i_condition", k % 9 == 5 ? QString() : (used ? "used" : "new")},
                  {"i_grade", used ? grades.at(k % grades.size()) : QString()},
                  {"i_status", "available"},
                  {"i_buy_price", buy},
                  {"i_repair_cost", k % 5 == 1 ? 25.0 : 0.0},
                  {"i_sell_price", k % 17 == 3 ? 0.0 : sell},
                  {"i_original_price", k % 6 == 2 ? sell + 40 : 0.0},
                  {"i_buy_currency", currency},
                  {"i_sell_currency", currency},
                  {"i_featured", k % 7 == 0 ? 1 : 0},
                  {"i_show_public", k % 3 != 2 ? 1 : 0},
                  {"i_section_id", k % 3 == 0 ? 1 : 0},
                  {"photo", k % 3 != 1},
                  {"i_buy_client", sellers.at(k % sellers.size())},
                  {"i_buy_phone", k % 2 == 0 ? QStringLiteral("0770 %1 %2").arg(100 + k % 800).arg(1000 + k) : QString()},
                  {"i_sell_client", ""},
                  {"i_sell_phone", ""},
                  {"i_created", stamp(bought)},
                  {"i_updated", stamp(bought)}};
    // The labels must match those in categories() for the spec_cat set below, since shown() looks
    // the values up by label.
    if (d.value("i_category") == "Laptop")
        d.insert("spec_values", QVariantMap{{"Processor", "Intel i5"}, {"Memory", k % 2 ? "8 GB" : "16 GB"}});
    else
        d.insert("spec_values", QVariantMap{{"Storage", k % 2 ? "128 GB" : "256 GB"}, {"Battery health", QStringLiteral("%1%").arg(80 + k % 20)}});
    d.insert("spec_cat", d.value("i_category") == "Laptop" ? 2 : 1);
    return d;
}

// Builds 300 devices: 14 sold ones with ids from 700 and 286 with ids from 1000. All dates count
// back from one reading of the clock, so they keep their distances whatever the day is.
std::shared_ptr<Stock> makeStock()
{
    auto s = std::make_shared<Stock>();
    const QDateTime now = DemoRepairs::now();
    const QStringList names{"iPhone 12", "Galaxy S21", "iPad 9", "Pixel 6", "MacBook Air 2019", "iPhone 13 Pro", "Redmi Note 11",
                            "Galaxy A52", "ThinkPad T480", "iPhone SE", "Huawei P30", "OnePlus 9", "Galaxy Tab S7", "Pixel 7a"};
    // The sold devices the demo's sale invoices name (ids 700 to 713).
    const QStringList sold{"iPhone 12 (used)", "Galaxy S21 (used)", "iPad 9 (used)", "Pixel 6 (used)", "MacBook Air 2019 (used)"};
    for (int k = 0; k < 14; ++k) {
        // Two of the sold devices are priced in IQD with amounts to suit: k = 4 gives 325000 + 4 *
        // 25000 = 425000, while k = 1 gives 180 + 35 = 215.
        const bool iqd = k == 0 || k == 4;
        const double total = iqd ? 325000 + k * 25000 : 180 + k * 35;
        QVariantMap d = makeDevice(700 + k, k, sold.at(k % sold.size()), total, iqd ? "IQD" : "", now.addDays(-(k * 11 + 20)));
        d.insert("i_status", "sold");
        d.insert("i_sell_client", QStringList{"Adam Aziz", "Lina Koch", "", "Rami Nasser"}.at(k % 4));
        d.insert("i_sell_phone", k % 4 == 2 ? QString() : QStringLiteral("0750 %1").arg(200000 + k * 13));
        // Eighteen days after the purchase: k = 1 was bought 31 days ago and sold 13 days ago.
        d.insert("i_updated", stamp(now.addDays(-(k * 11 + 2))));
        s->devices.append(d);
    }
    for (int k = 0; k < 286; ++k) {
        const QString name = names.at(k % names.size()) + (k % 4 ? QString() : QStringLiteral(" (%1)").arg(k));
        // Every eleventh device from k = 4 on has its own currency and a large price: k = 4 costs
        // 250000 + 4 * 50000 = 450000 in IQD. The others stay between 120 and 1019, for example k
        // = 30 with 120 + 1110 % 900 = 330.
        const bool other = k % 11 == 4;
        const double sell = other ? 250000 + (k % 9) * 50000 : 120 + (k * 37) % 900;
        // Purchases lie 90 minutes apart, so the oldest, k = 285, is just under 18 days back.
        QVariantMap d = makeDevice(1000 + k, k + 3, name, sell, other ? (k % 2 ? "EUR" : "IQD") : QString(), now.addSecs(-qint64(k) * 5400));
        if (k % 5 == 3) {
            d.insert("i_status", "sold");
            d.insert("i_sell_client", k % 2 ? "Noor Jaber" : "");
            d.insert("i_sell_phone", "0790 555 12" + QString::number(k % 90));
            // 3000 seconds per step against 5400 for the purchase keeps the sale after it: k = 3
            // was bought 4.5 hours ago and sold 2.5 hours ago.
            d.insert("i_updated", stamp(now.addSecs(-qint64(k) * 3000)));
        }
        s->devices.append(d);
    }
    // Brings the list into the newest-first order that inventory_list pages through. The ids from
    // 700 end up last, as they were bought at least 20 days ago.
    std::sort(s->devices.begin(), s->devices.end(),
              [](const QVariantMap &a, const QVariantMap &b) { return a.value("i_created").toString() > b.value("i_created").toString(); });
    return s;
}

// Turns a stored record into the answer's form on a copy, so the stock keeps its internal keys.
// The picture links use the request's own host header, which leads the client back to the server
// it is talking to.
QVariantMap shown(const QVariantMap &d, const RecordedRequest &r, bool detail)
{
    QVariantMap out = d;
    // An uploaded picture wins over the drawn one; a device with neither gets an empty link.
    const QString upload = d.value("upload").toString();
    if (!upload.isEmpty())
        out.insert("image_url", QStringLiteral("http://%1/app/api_mobile/demo_trading_upload.php?n=%2").arg(host(r), upload));
    else if (d.value("photo").toBool())
        out.insert("image_url", QStringLiteral("http://%1/app/api_mobile/demo_trading_photo.php?i=%2").arg(host(r)).arg(d.value("i_id").toLongLong()));
    else
        out.insert("image_url", "");
    const QVariantMap values = d.value("spec_values").toMap();
    const QVariantMap cat = categoryById(d.value("spec_cat").toLongLong());
    QVariantList list;
    QVariantMap specs;
    for (const QVariant &fv : cat.value("fields").toList()) {
        const QVariantMap f = fv.toMap();
        const QString label = f.value("field_label").toString();
        // Only fields that have a value are sent, in the order of the category.
        if (!values.contains(label))
            continue;
        list.append(QVariantMap{{"label", label}, {"value", values.value(label)}});
        // The list keeps the category's order, while the map sorts by label: a phone lists Storage
        // before Battery health, but its map has Battery health first.
        specs.insert(label, QVariantMap{{"icon", f.value("field_icon")}, {"value", values.value(label)}});
    }
    // A new internal key in the records has to be added here too, or it goes out in the answers.
    for (const char *k : {"photo", "upload", "spec_values", "spec_cat"})
        out.remove(QString::fromLatin1(k));
    if (detail)
        out.insert("specs", specs);
    else
        out.insert("spec_list", list);
    return out;
}

// The pointer leads into the list itself, so writing through it changes the stock. It is good only
// until a device is added or removed, so use it within the one handler call.
QVariantMap *find(Stock &s, qint64 id)
{
    for (QVariantMap &d : s.devices)
        if (d.value("i_id").toLongLong() == id)
            return &d;
    return nullptr;
}

// Shared by add and edit. Apart from the image, it overwrites every field it handles, so a key
// missing from the body blanks the text or zeroes the number; callers need to send the whole form.
// Status, currencies, buyer, seller and specs are left alone.
void applyBody(QVariantMap &d, const QVariantMap &b)
{
    auto num = [&b](const char *key) {
        // Form fields may arrive as empty strings; these count as 0, as does text that is not a
        // number.
        const QVariant v = b.value(QString::fromLatin1(key));
        return v.toString().isEmpty() ? 0.0 : v.toDouble();
    };
    d.insert("i_name", b.value("name").toString());
    d.insert("i_category", b.value("category").toString());
    d.insert("i_serial", b.value("serial").toString());
    d.insert("i_condition", b.value("condition").toString());
    d.insert("i_grade", b.value("grade").toString());
    d.insert("i_buy_price", num("buy_price"));
    d.insert("i_repair_cost", num("repair_cost"));
    d.insert("i_sell_price", num("sell_price"));
    d.insert("i_original_price", num("original_price"));
    d.insert("i_featured", b.value("featured").toInt());
    d.insert("i_show_public", b.value("show_public").toInt());
    d.insert("i_section_id", b.value("section").toInt());
    const QString image = b.value("image").toString();
    // Only a path handed out by upload_image changes the picture: "inventory/u_3.jpg" stores "3".
    // An empty or different image value leaves the present picture in place.
    static const QRegularExpression kUpload(QStringLiteral("^inventory/u_(\\d+)\\.jpg$"));
    const auto m = kUpload.match(image);
    if (m.hasMatch())
        d.insert("upload", m.captured(1));
    d.insert("i_updated", stamp(DemoRepairs::now()));
}

// The file part named `field` of a multipart body.
QByteArray filePart(const RecordedRequest &r, const QByteArray &field)
{
    // The boundary is read up to the end of the header, so it has to be the last parameter there.
    const QByteArray type = r.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // Delimiters in the body are the boundary with two dashes in front; 9 is the length of
    // "boundary=". Quotes around the value are not part of it and go below.
    QByteArray boundary = "--" + type.mid(at + 9);
    if (boundary.endsWith('"'))
        boundary.chop(1);
    boundary.replace("\"", "");
    qsizetype pos = 0;
    while ((pos = r.body.indexOf(boundary, pos)) >= 0) {
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", pos);
        // A part reaches to the next delimiter. The closing delimiter has none after it, which
        // ends the loop and gives an empty result when the field was not found.
        const qsizetype next = r.body.indexOf(boundary, pos + boundary.size());
        if (headEnd < 0 || next < 0)
            break;
        const QByteArray head = r.body.mid(pos, headEnd - pos);
        // The content starts after the 4 bytes of the blank line and ends 2 bytes before the next
        // delimiter, since that line break belongs to the delimiter and not to the file.
        if (head.contains("name=\"" + field + "\""))
            return r.body.mid(headEnd + 4, next - (headEnd + 4) - 2);
        pos = next;
    }
    return {};
}

} // namespace

void install(TestService &s, const std::shared_ptr<DemoBooks::Books> &books)
{
    auto stock = makeStock();
    // Asked anew at each call, so the books see the stock as it is then; the list returned is a
    // copy that later changes do not reach.
    books->devices = [stock] { return stock->devices; };
    s.on("lookup_spec_categories", TestReply::ok({{"data", categories()}}));
    s.on("products_meta", TestReply::ok({{"sections", QVariantList{QVariantMap{{"id", 1}, {"name", "Phones"}},
                                                                  QVariantMap{{"id", 2}, {"name", "Laptops & tablets"}},
                                                                  QVariantMap{{"id", 3}, {"name", "Weekly offers"}}}}}));
    s.on("inventory_list", [stock](const RecordedRequest &r) {
        // A search looks through all statuses: the status filter applies only when the search text
        // is empty. Matching ignores case and covers the name, the serial and both clients.
        const QString q = r.query.value("search").toString().trimmed().toLower();
        const QString status = r.query.value("status").toString();
        const int page = std::max(1, r.query.value("page").toInt());
        // A missing limit reads as 0 and becomes 1 row; 500 becomes 100. In the same way a missing
        // page becomes page 1.
        const int limit = std::clamp(r.query.value("limit").toInt(), 1, 100);
        QList<const QVariantMap *> hits;
        for (const QVariantMap &d : std::as_const(stock->devices)) {
            if (!q.isEmpty()) {
                bool match = false;
                for (const char *k : {"i_name", "i_serial", "i_buy_client", "i_sell_client"})
                    match = match || d.value(QString::fromLatin1(k)).toString().toLower().contains(q);
                if (!match)
                    continue;
            } else if (!status.isEmpty() && d.value("i_status").toString() != status) {
                continue;
            }
            hits.append(&d);
        }
        QVariantList rows;
        for (qsizetype i = qsizetype(page - 1) * limit; i < hits.size() && rows.size() < limit; ++i)
            rows.append(shown(*hits.at(i), r, false));
        // Rounds up, with at least one page for an empty result: 300 hits at 20 a page give 319 /
        // 20 = 15 pages. A page past the end has no rows but still carries the totals.
        const int pages = std::max(1, int((hits.size() + limit - 1) / limit));
        return TestReply::ok({{"data", rows}, {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", hits.size()}}}});
    });
    s.on("inventory_detail", [stock](const RecordedRequest &r) {
        const QVariantMap *d = find(*stock, r.query.value("id").toLongLong());
        return d ? TestReply::ok({{"item", shown(*d, r, true)}}) : TestReply::refusal("not_found", 404);
    });
    s.on("inventory_add", [stock](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        // Checked before the id is taken, so a refused request uses up no number.
        if (b.value("name").toString().trimmed().isEmpty())
            return TestReply::refusal("validation_failed", 422);
        QVariantMap d{{"i_id", ++stock->nextId}, {"i_status", "available"}, {"i_buy_currency", ""}, {"i_sell_currency", ""},
                      {"i_buy_client", b.value("client")}, {"i_buy_phone", b.value("phone")}, {"i_sell_client", ""},
                      {"i_sell_phone", ""}, {"i_created", stamp(DemoRepairs::now())}, {"photo", false}};
        applyBody(d, b);
        const QVariantMap cat = categoryById(b.value("spec_category").toLongLong());
        QVariantMap values;
        // Body keys carry the field's id and are stored under its label: spec_category 1 with
        // field_11 = "128 GB" becomes Storage: "128 GB". Keys of another category are ignored.
        for (const QVariant &fv : cat.value("fields").toList()) {
            const QVariantMap f = fv.toMap();
            const QString key = QStringLiteral("field_%1").arg(f.value("field_id").toLongLong());
            if (b.contains(key))
                values.insert(f.value("field_label").toString(), b.value(key));
        }
        d.insert("spec_cat", cat.value("cat_id"));
        d.insert("spec_values", values);
        // Goes to the front to keep the list newest first without sorting again.
        stock->devices.prepend(d);
        return TestReply::ok({{"i_id", d.value("i_id")}});
    });
    s.on("inventory_edit", [stock](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        QVariantMap *d = find(*stock, b.value("id").toLongLong());
        if (!d)
            return TestReply::refusal("not_found", 404);
        // The seller's keys differ from those of inventory_add: "buy_client" and "buy_phone" here,
        // "client" and "phone" there. Specs are not touched by an edit.
        applyBody(*d, b);
        d->insert("i_buy_client", b.value("buy_client"));
        d->insert("i_buy_phone", b.value("buy_phone"));
        return TestReply::ok();
    });
    s.on("inventory_sell", [stock](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        QVariantMap *d = find(*stock, b.value("id").toLongLong());
        if (!d)
            return TestReply::refusal("not_found", 404);
        // A missing price reads as 0 and is refused too, before anything is changed. An unknown id
        // is answered first, with 404.
        if (b.value("sell_price").toDouble() <= 0)
            return TestReply::refusal("validation_failed", 422);
        d->insert("i_status", "sold");
        d->insert("i_sell_price", b.value("sell_price").toDouble());
        d->insert("i_sell_client", b.value("client"));
        d->insert("i_sell_phone", b.value("phone"));
        d->insert("i_updated", stamp(DemoRepairs::now()));
        return TestReply::ok();
    });
    s.on("inventory_delete", [stock](const RecordedRequest &r) {
        // Deleting is kept to an admin signed in as himself; staff, and the owner acting as staff,
        // get 403 before the id is looked at.
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        const qint64 id = r.json().value("id").toLongLong();
        for (qsizetype i = 0; i < stock->devices.size(); ++i) {
            if (stock->devices.at(i).value("i_id").toLongLong() == id) {
                stock->devices.removeAt(i);
                return TestReply::ok();
            }
        }
        return TestReply::refusal("not_found", 404);
    });
    s.on("upload_image", [stock](const RecordedRequest &r) {
        const QByteArray file = filePart(r, "photo");
        if (file.isEmpty())
            return TestReply::refusal("no_file", 422);
        // Numbers are not reused, so a path handed out keeps meaning the same file.
        const int n = stock->nextUpload++;
        stock->uploads.insert(n, file);
        return TestReply::ok({{"path", QStringLiteral("inventory/u_%1.jpg").arg(n)},
                              {"url", QStringLiteral("http://%1/app/api_mobile/demo_trading_upload.php?n=%2").arg(host(r)).arg(n)}});
    });
    s.on("demo_trading_upload", [stock](const RecordedRequest &r) {
        const QByteArray file = stock->uploads.value(r.query.value("n").toInt());
        return file.isEmpty() ? TestReply::refusal("not_found", 404) : TestReply::raw(file, "image/jpeg");
    });
    auto photos = std::make_shared<QHash<qint64, QByteArray>>();
    s.on("demo_trading_photo", [photos](const RecordedRequest &r) {
        const qint64 id = r.query.value("i").toLongLong();
        // Each picture is drawn at the first request for its id and then served from memory.
        if (!photos->contains(id))
            photos->insert(id, photoPng(id));
        return TestReply::raw(photos->value(id), "image/png");
    });
    // Devices sold here have their sale invoice too (the other sale invoices stay as they are).
    const TestService::Handler invoices = s.standing("invoices_get");
    s.on("invoices_get", [stock, invoices](const RecordedRequest &r) {
        if (invoices) {
            const TestReply reply = invoices(r);
            // Only a 404 for a sale goes on to the stock; any other answer, refusals included, is
            // returned as it came.
            if (reply.status != 404 || r.query.value("type").toString() != QLatin1String("sale"))
                return reply;
        }
        const QVariantMap *d = find(*stock, r.query.value("sale_id").toLongLong());
        if (!d || d->value("i_status") != "sold")
            return TestReply::refusal("not_found", 404);
        // A sale here counts as paid in full: device 2001 sold for 300 gives invoice S-2001 with
        // total and paid 300 and nothing due. The date is the first 10 characters of i_updated,
        // which inventory_sell stamps.
        const double total = d->value("i_sell_price").toDouble();
        const qint64 id = d->value("i_id").toLongLong();
        return TestReply::ok({{"store", QVariantMap{{"name", "Demo Repair Shop"}, {"phone", "+1 555 0100"},
                                                    {"address", "12 Harbour Street, Springfield"},
                                                    {"logo", "/app/api_mobile/demo_store_logo.php"}}},
                              {"bill_to", QVariantMap{{"name", d->value("i_sell_client")}, {"phone", d->value("i_sell_phone")}}},
                              {"line", QVariantMap{{"description", d->value("i_name")}, {"notes", d->value("i_serial")}, {"amount", total}}},
                              {"currency", d->value("i_sell_currency")},
                              {"invoice_no", QStringLiteral("S-%1").arg(id)},
                              {"date", d->value("i_updated").toString().left(10)},
                              {"tracking", ""},
                              {"total", total},
                              {"paid", total},
                              {"due", 0},
                              {"voided", false},
                              {"can_manage", owner(r)},
                              {"wa", QVariantMap{{"phone", ""}, {"text", ""}}}});
    });
}

} // namespace DemoTrading
