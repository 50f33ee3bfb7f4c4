/*
 * Plays the stock service of the demo: listing, adding, editing, counting, logging, deleting and
 * publishing parts. The stock is two lists, the desk's own parts and a generated one; holder()
 * finds which of them keeps an id, and the handlers change an entry by copying it out, editing the
 * copy and writing it back. The same lists are lent to the books through functions set in
 * install(), so code that calls those needs install() to have run first. Adding and restocking can
 * in turn book a purchase through the books, and both are logged by part id.
 */
#include "support/demo_parts.h"

#include "support/demo_team.h"
#include "support/test_service.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace DemoParts {

namespace {

// Movements by part id and the id counter, shared by the handlers. The counter only grows, so a
// deleted part's id and log are not taken over by a new one. With 3000 parts the generated ids are
// 10000 to 12999 and the first one from "parts_add" gets 13000.
struct Book
{
    QHash<qint64, QVariantList> log; // newest first
    qint64 nextId = 10000;
};

bool owner(const RecordedRequest &r)
{
    return DemoTeam::manages(r);
}
bool technician(const RecordedRequest &r) { return DemoTeam::caller(r).role == QLatin1String("technician"); }
QString host(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }
QString now() { return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"); }

// Everything follows from id and n, so each run gives the same stock. For n = 123 the kind is 3
// and the model 2: "iPhone 13 back glass #123", quantity 861 % 40 = 21, cost 25.5, price 52.
QVariantMap generated(qint64 id, int n)
{
    static const char *kinds[] = {"screen", "battery", "charging port", "back glass", "camera lens", "speaker",
                                  "case", "charger 20W", "cable USB-C", "screen protector"};
    static const char *models[] = {"iPhone 11", "iPhone 12", "iPhone 13", "iPhone 14", "Galaxy S21", "Galaxy A52",
                                   "Redmi Note 10", "Pixel 6", "Huawei P30", "Oppo A74"};
    static const char *cats[] = {"Screens", "Batteries", "Ports", "Glass", "Cameras", "Audio",
                                 "Accessories", "Chargers", "Cables", "Accessories"};
    const int k = n % 10;
    const int m = (n / 10) % 10;
    // Every 17th part is below zero: n = 17 gives -(2 + 1) = -3.
    const qint64 quantity = n % 17 == 0 ? -(n % 3 + 1) : (n * 7) % 40;
    // A threshold of 0 switches the low-stock mark off, whatever the quantity.
    const qint64 threshold = n % 11 == 0 ? 0 : 5;
    QVariantMap p{{"part_id", id},
                  {"part_name", QStringLiteral("%1 %2 #%3").arg(models[m], kinds[k]).arg(n)},
                  {"part_category", cats[k]},
                  {"part_barcode", QStringLiteral("62%1").arg(id, 10, 10, QLatin1Char('0'))},
                  {"part_sku", n % 4 == 0 ? QStringLiteral("SKU-%1").arg(n) : QString()},
                  {"part_kind", k >= 6 ? "product" : "both"},
                  {"part_condition", n % 9 == 0 ? "used" : "new"},
                  {"unit_cost", 2.5 + (n % 50)},
                  {"unit_price", n % 13 == 0 ? 0.0 : 6.0 + (n % 50) * 2},
                  {"quantity", quantity},
                  {"low_stock_threshold", threshold},
                  {"low_stock", threshold > 0 && quantity <= threshold ? "1" : "0"},
                  {"part_show_public", n % 5 == 0 ? 1 : 0},
                  {"part_section_id", 0},
                  {"part_original_price", 0},
                  {"part_spec_category_id", k == 0 ? 1 : 0},
                  {"specs", k == 0 ? QVariantList{QVariantMap{{"label", "Colour"}, {"value", n % 2 ? "Black" : "White"}}}
                                   : QVariantList{}}};
    return p;
}

// What the service keeps of a written item.
void write(QVariantMap &p, const QVariantMap &body, const QString &imageBase)
{
    auto put = [&](const char *to, const char *from) {
        if (body.contains(from))
            p.insert(to, body.value(from));
    };
    for (const char *k : {"part_name", "part_category", "unit_cost", "unit_price", "low_stock_threshold", "part_barcode",
                          "part_sku", "part_kind", "part_image", "part_condition"})
        put(k, k);
    put("part_show_public", "show_public");
    put("part_section_id", "section");
    put("part_original_price", "original_price");
    put("part_spec_category_id", "spec_category");
    const QString image = p.value("part_image").toString();
    // Uploads are served back by their number ("…/u_<n>.jpg").
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("u_(\\d+)")).match(image);
    // An upload named "…/u_12.jpg" becomes imageBase followed by 12; an empty or other name clears
    // the link. Without a base, a non-empty image keeps the link it had.
    if (image.isEmpty() || !imageBase.isEmpty())
        p.insert("image_url", m.hasMatch() ? imageBase + m.captured(1) : QString());
    QVariantList specs;
    // A key such as "field_Colour" gives the label "Colour" (the prefix has 6 characters). The map
    // is sorted by key, so the specs come in that order, not as sent.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key().startsWith("field_"))
            specs.append(QVariantMap{{"label", it.key().mid(6)}, {"value", it.value()}});
    // Without a spec_category in the body the collected fields are dropped and the old specs stay.
    if (body.contains("spec_category"))
        p.insert("specs", specs);
    // Done after the threshold is copied, since the mark depends on it. The quantity is the stored
    // one, as write() does not take it from the body; at a threshold of 5, a quantity of 5 is
    // already low.
    const qint64 q = p.value("quantity").toLongLong();
    const qint64 th = p.value("low_stock_threshold").toLongLong();
    p.insert("low_stock", th > 0 && q <= th ? "1" : "0");
}

qsizetype indexOf(const QVariantList &stock, qint64 id)
{
    for (qsizetype i = 0; i < stock.size(); ++i)
        if (stock.at(i).toMap().value("part_id").toLongLong() == id)
            return i;
    return -1;
}

} // namespace

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk, const std::shared_ptr<DemoBooks::Books> &books,
             int parts, std::shared_ptr<const QVariantMap> label)
{
    auto book = std::make_shared<Book>();
    // The desk's few parts (those its repairs use and search) come first, then the generated
    // ones; the desk's part search sees only its own.
    auto more = std::make_shared<QVariantList>();
    for (int n = 1; n <= parts; ++n)
        more->append(generated(book->nextId++, n));
    // A joined copy made on every call, the desk's parts first; changing it does not change the
    // stock, which goes through putPart.
    books->stock = [desk, more] { return desk->stock + *more; };
    // Walked from the back because each item is put in front: A, B stays A, B ahead of the older
    // parts.
    books->addParts = [more](const QList<QVariantMap> &items) {
        for (auto it = items.crbegin(); it != items.crend(); ++it)
            more->prepend(*it);
    };
    // The list holding an item, and its place there.
    auto holder = [desk, more](qint64 id) -> std::pair<QVariantList *, qsizetype> {
        // The pair points into the live list, so the place is good only until something is added
        // or removed.
        for (QVariantList *list : {&desk->stock, more.get()}) {
            const qsizetype at = indexOf(*list, id);
            if (at >= 0)
                return {list, at};
        }
        return {nullptr, -1};
    };
    // Gives a copy, or an empty map for an unknown id; a change counts only once putPart writes it
    // back.
    books->part = [holder](qint64 id) {
        const auto [list, at] = holder(id);
        return list ? list->at(at).toMap() : QVariantMap();
    };
    // Replaces the whole entry with p, so p must carry all fields to keep; an unknown id is
    // ignored.
    books->putPart = [holder](QVariantMap p) {
        const auto [list, at] = holder(p.value("part_id").toLongLong());
        if (!list)
            return;
        if (p.contains("low_stock")) {
            const qint64 th = p.value("low_stock_threshold", 5).toLongLong();
            p.insert("low_stock", th > 0 && p.value("quantity").toLongLong() <= th ? "1" : "0");
        }
        (*list)[at] = p;
    };
    // The first items have a photo (the demo's generated pictures).
    auto withPhotos = [](const RecordedRequest &r, QVariantMap p) {
        const qint64 id = p.value("part_id").toLongLong();
        // An item with no picture of its own gets one if its id divides by 3, as 10002 does; p is
        // a copy, so the stock is not changed.
        if (p.value("image_url").toString().isEmpty() && id % 3 == 0)
            p.insert("image_url", QStringLiteral("http://%1/app/api_mobile/demo_trading_photo.php?i=%2").arg(host(r)).arg(id));
        return p;
    };

    s.on("parts_list", [desk, more, withPhotos, label](const RecordedRequest &r) {
        QVariantList rows;
        rows.reserve(desk->stock.size() + more->size());
        for (const QVariant &v : desk->stock + *more) {
            QVariantMap p = v.toMap();
            if (!p.contains("low_stock_threshold"))
                p.insert("low_stock_threshold", 5);
            if (!p.contains("low_stock"))
                p.insert("low_stock", p.value("quantity").toLongLong() <= 5 ? "1" : "0");
            rows.append(withPhotos(r, p));
        }
        return TestReply::ok({{"data", rows}, {"label", label ? *label : QVariantMap{}}});
    });
    s.on("parts_add", [desk, more, book, books](const RecordedRequest &r) {
        if (technician(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        QString code = body.value("part_barcode").toString().trimmed();
        for (const QVariant &v : desk->stock + *more)
            if (!code.isEmpty() && v.toMap().value("part_barcode").toString() == code)
                return TestReply::refusal("barcode_taken", 409);
        const qint64 id = book->nextId++;
        // Id 13000 gets 620000013000: 62, then the id filled up to ten digits.
        if (code.isEmpty())
            code = QStringLiteral("62%1").arg(id, 10, 10, QLatin1Char('0'));
        // The quantity is set before write(), which reads it for the low-stock mark but never
        // copies it from the body.
        QVariantMap p{{"part_id", id}, {"quantity", body.value("quantity").toLongLong()}};
        write(p, body, QStringLiteral("http://%1/app/api_mobile/demo_trading_upload.php?n=").arg(host(r)));
        // After write(), which copied the code as sent: the trimmed or generated one has to win.
        p.insert("part_barcode", code);
        QString purchase;
        const QString mode = body.value("buy_mode").toString();
        if (!mode.isEmpty() && mode != "none" && p.value("quantity").toLongLong() > 0) {
            QString refusal;
            // Booked before the item joins the stock, so a refusal adds neither the part nor a log
            // row.
            purchase = books->book({p.value("part_name").toString(), id, p.value("quantity").toLongLong(),
                                    p.value("unit_cost").toDouble(), mode, body.value("buy_supplier").toLongLong()},
                                   &refusal);
            if (!refusal.isEmpty())
                return TestReply::refusal(refusal, 422);
        }
        more->prepend(p);
        book->log[id].prepend(QVariantMap{{"change_qty", p.value("quantity")}, {"reason", purchase.isEmpty() ? "adjustment" : "purchase"},
                                          {"note", ""}, {"log_created", now()}, {"u_name", "Demo Owner"}, {"repair_id", 0}});
        return TestReply::ok({{"part_id", id}, {"part_barcode", code}, {"data", p}, {"purchase_no", purchase}});
    });
    s.on("parts_edit", [desk, more, holder](const RecordedRequest &r) {
        if (technician(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        const qint64 id = body.value("part_id").toLongLong();
        const QString code = body.value("part_barcode").toString().trimmed();
        for (const QVariant &v : desk->stock + *more) {
            const QVariantMap other = v.toMap();
            // The part's own id is left out, or saving it with its code unchanged would be
            // refused.
            if (!code.isEmpty() && other.value("part_id").toLongLong() != id && other.value("part_barcode").toString() == code)
                return TestReply::refusal("barcode_taken", 409);
        }
        const auto [list, at] = holder(id);
        if (!list)
            return TestReply::refusal("not_found", 404);
        QVariantMap p = list->at(at).toMap();
        write(p, body, QStringLiteral("http://%1/app/api_mobile/demo_trading_upload.php?n=").arg(host(r)));
        // A code left empty or not sent is replaced by the one made from the id: part 101 gets
        // 620000000101.
        if (code.isEmpty())
            p.insert("part_barcode", QStringLiteral("62%1").arg(id, 10, 10, QLatin1Char('0')));
        (*list)[at] = p;
        return TestReply::ok({{"part_barcode", p.value("part_barcode")}});
    });
    s.on("parts_stock", [holder, book, books](const RecordedRequest &r) {
        if (technician(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        const qint64 id = body.value("part_id").toLongLong();
        const auto [list, at] = holder(id);
        if (!list)
            return TestReply::refusal("not_found", 404);
        QVariantMap p = list->at(at).toMap();
        const qint64 qty = body.value("qty").toLongLong();
        // qty is a plain count of at least 1; its direction comes from the mode, and whatever is
        // not "use" adds.
        if (qty < 1)
            return TestReply::refusal("validation_failed", 422);
        const bool use = body.value("mode").toString() == "use";
        // Booked first: a refused purchase leaves the stock as it was.
        QString purchase;
        const QString mode = body.value("buy_mode").toString();
        if (!use && !mode.isEmpty() && mode != "none") {
            QString refusal;
            purchase = books->book({p.value("part_name").toString(), id, qty, body.value("buy_cost").toDouble(), mode,
                                    body.value("buy_supplier").toLongLong()},
                                   &refusal);
            if (!refusal.isEmpty())
                return TestReply::refusal(refusal, 422);
        }
        // Using more than there is does not get refused: 2 less 5 leaves -3, and the mark is
        // worked out after that.
        p.insert("quantity", p.value("quantity").toLongLong() + (use ? -qty : qty));
        const qint64 th = p.value("low_stock_threshold", 5).toLongLong();
        p.insert("low_stock", th > 0 && p.value("quantity").toLongLong() <= th ? "1" : "0");
        (*list)[at] = p;
        book->log[id].prepend(QVariantMap{{"change_qty", use ? -qty : qty},
                                          {"reason", use ? "used_in_repair" : purchase.isEmpty() ? "restock" : "purchase"},
                                          {"note", body.value("note")}, {"log_created", now()},
                                          {"u_name", owner(r) ? "Demo Owner" : "Demo Staff"}, {"repair_id", 0}});
        return TestReply::ok({{"purchase_no", purchase}});
    });
    s.on("parts_log", [book](const RecordedRequest &r) {
        const qint64 id = r.query.value("part_id").toLongLong();
        QVariantList rows = book->log.value(id);
        // Even ids without movements of their own show these sample rows; the first real movement
        // takes their place. The last row has no reason or repair_id.
        if (rows.isEmpty() && id % 2 == 0) {
            // Older movements the demo starts with: a purchase, a repair, a sale.
            rows = {QVariantMap{{"change_qty", -1}, {"reason", "used_in_repair"}, {"note", ""}, {"log_created", "2026-03-02 11:20:00"},
                                {"u_name", "Tarek Demo Technician"}, {"repair_id", 1004}},
                    QVariantMap{{"change_qty", -2}, {"reason", "sale"}, {"note", ""}, {"log_created", "2026-02-20 16:05:00"},
                                {"u_name", "Demo Owner"}, {"repair_id", 0}},
                    QVariantMap{{"change_qty", 10}, {"reason", "purchase"}, {"note", "Opening stock"},
                                {"log_created", "2026-02-01 09:00:00"}, {"u_name", "Demo Owner"}, {"repair_id", 0}},
                    QVariantMap{{"change_qty", 0}, {"note", "Counted"}, {"log_created", "2026-01-15 09:00:00"},
                                {"u_name", "Demo Owner"}}};
        }
        const int limit = r.query.value("limit").toInt();
        // A missing limit reads as 0 and means all rows; otherwise the first, newest ones stay.
        if (limit > 0 && rows.size() > limit)
            rows = rows.mid(0, limit);
        return TestReply::ok({{"data", rows}});
    });
    s.on("parts_delete", [holder](const RecordedRequest &r) {
        // Stricter than the other writes: those refuse only technicians, this one lets through
        // just the callers DemoTeam::manages accepts.
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        const auto [list, at] = holder(r.json().value("id").toLongLong());
        if (!list)
            return TestReply::refusal("not_found", 404);
        list->removeAt(at);
        return TestReply::ok();
    });
    // Fetched before the new handler is registered, so devices still reach the earlier one; that
    // one has to be installed before this for them to be passed on.
    const TestService::Handler devicesPublic = s.standing("products_public");
    s.on("products_public", [holder, devicesPublic](const RecordedRequest &r) {
        if (technician(r))
            return TestReply::refusal("forbidden", 403);
        const QVariantMap body = r.json();
        if (body.value("type").toString() != "p")
            return devicesPublic ? devicesPublic(r) : TestReply::ok();
        const auto [list, at] = holder(body.value("id").toLongLong());
        if (!list)
            return TestReply::refusal("not_found", 404);
        QVariantMap p = list->at(at).toMap();
        p.insert("part_show_public", body.value("on").toInt() ? 1 : 0);
        (*list)[at] = p;
        return TestReply::ok();
    });
    // A suppliers handler installed earlier is kept; this list only fills the gap, with ids given
    // both as numbers and as text.
    if (!s.standing("suppliers_list")) {
        s.on("suppliers_list", TestReply::ok({{"data", QVariantList{QVariantMap{{"id", 1}, {"name", "Phone Parts Wholesale"}},
                                                                      QVariantMap{{"id", "2"}, {"name", "Gulf Accessories Trading"}},
                                                                      QVariantMap{{"id", 3}, {"name", "Screens Direct"}}}}}));
    }
}

} // namespace DemoParts
