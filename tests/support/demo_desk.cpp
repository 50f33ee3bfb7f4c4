/*
 * Answers requests about single repair tickets: detail, status changes, approval, parts, deletion,
 * printing and lookup by tracking code. The handlers share one Desk with the tickets, their
 * history, their part lines and the stock; those that change it write in place and then call
 * changed(). Details that a stored ticket lacks are worked out from its id and added to a copy, in
 * the request's language, so repeated views agree. The print settings are a second shared state,
 * used by printing, the settings request and the scan lookup.
 */
#include "support/demo_desk.h"

#include "support/demo_prefs.h"
#include "support/demo_words.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cmath>

using DemoRepairs::Desk;

namespace {

// The statuses a request may set; updateStatus() refuses others before it looks for the ticket.
const QStringList kStatuses{"pending", "progress", "awaiting", "ready", "rejected", "unrepairable", "delivered", "cancelled"};

// The endings without a handover. "delivered" is left out, so a delivery goes through without the
// closing figures that updateStatus() asks for with these three.
bool endsRepair(const QString &status)
{
    return status == "cancelled" || status == "rejected" || status == "unrepairable";
}

// The date has to stay in the first ten characters: warrantyOf() cuts it from there to find the
// day of delivery.
QString stamp(const QDateTime &at) { return at.toString("yyyy-MM-dd HH:mm"); }

// Digits only, as the chat link takes them. Empty when the client has no number, which
// messageLink() and detailAnswer() test for.
QString clientPhone(const QVariantMap &t)
{
    return DemoDesk::digits(t.value("client").toMap().value("phone").toString());
}

QString trackingUrl(const QVariantMap &t) { return "https://demo.morvelta.app/t/" + t.value("track").toString(); }

// A click-to-chat link to the customer's own number; none without a number.
QString messageLink(const QString &phone, const QString &text)
{
    if (phone.isEmpty())
        return {};
    // The text is percent-encoded, so an "&", a "#" or a line break in it cannot end the query
    // early. The encoded bytes are plain ASCII, which makes fromLatin1() lossless even for Arabic
    // text.
    return "https://wa.me/" + phone + "?text=" + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The text is kept even when there is no number and the url is empty.
QVariantMap message(const QString &phone, const QString &text)
{
    return {{"url", messageLink(phone, text)}, {"text", text}};
}

// Uses the status passed in, not the ticket's own, so detailAnswer() can prepare messages for
// statuses the ticket has not reached.
QString statusMessage(const QString &lang, const QVariantMap &t, const QString &status)
{
    return DemoWords::say(lang, "Repair @track: @status",
                          {{"track", t.value("track").toString()}, {"status", DemoWords::status(lang, status)}});
}

// Sums "cost" as it stands, because a line's cost already covers its whole quantity. Two units at
// 12.5 are stored by repairsParts() as 25; multiplying by "qty" here would count them twice.
double partsCost(const QVariantList &lines)
{
    double sum = 0;
    for (const QVariant &l : lines)
        sum += l.toMap().value("cost").toDouble();
    return sum;
}

// The warranty of a ticket: from its delivery on, none on a cancelled one.
QVariantMap warrantyOf(Desk &desk, const QVariantMap &t)
{
    const qint64 id = t.value("r_id").toLongLong();
    const QString status = t.value("status").toString();
    // A ticket without its own figure gets 30 days. Zero or less means no warranty, which the
    // empty map stands for.
    const int days = t.value("warranty_days", 30).toInt();
    if (status == "cancelled" || days <= 0)
        return {};
    // Before delivery the length is known but not the end: "end" is present and null, which
    // warrantyText() reads as not started yet.
    if (status != "delivered")
        return {{"days", days}, {"end", QVariant::fromValue(nullptr)}, {"active", false}, {"left", 0}};
    // Today is the fallback for a history without a delivery. The loop runs to the end, so of
    // several deliveries the last entry counts.
    QDate delivered = DemoRepairs::today();
    for (const QVariant &e : desk.logOf(id)) {
        if (e.toMap().value("status") == "delivered")
            delivered = QDate::fromString(e.toMap().value("at").toString().left(10), "yyyy-MM-dd");
    }
    const QDate end = delivered.addDays(days);
    // The last day still counts. Delivered on 1 March with 30 days, the end is 31 March: on that
    // day left is 0 and the warranty active; on 1 April left is -1, the warranty is over and 0 is
    // sent.
    const qint64 left = DemoRepairs::today().daysTo(end);
    return {{"days", days}, {"end", end.toString("yyyy-MM-dd")}, {"active", left >= 0}, {"left", std::max<qint64>(0, left)}};
}

// The warranty as one printed line.
QString warrantyText(const QString &lang, const QVariantMap &w)
{
    // An empty map gives an empty line. A null end gives the days and the words for a start on
    // delivery; otherwise the end date follows, worded by whether the warranty is still active.
    if (w.isEmpty())
        return {};
    const QString days = DemoWords::app(lang, "warranty.n_days", {{"n", w.value("days").toString()}});
    if (w.value("end").isNull())
        return days + u' ' + DemoWords::app(lang, "warranty.from_delivery");
    const QString end = w.value("end").toString();
    return days + " · "
           + DemoWords::app(lang, w.value("active").toBool() ? "warranty.until" : "warranty.ended", {{"date", end}});
}

// The ticket with everything the detail adds, in `lang`.
QVariantMap fullTicket(Desk &desk, QVariantMap t, const QString &lang)
{
    // t is a parameter by value, so what is inserted here stays in the answer and does not reach
    // the desk.
    const qint64 id = t.value("r_id").toLongLong();
    const QString status = t.value("status").toString();
    const QDateTime created = QDateTime::fromString(t.value("created").toString(), "yyyy-MM-dd HH:mm:ss");
    t.insert("status_label", DemoWords::status(lang, status));
    t.insert("tracking_url", trackingUrl(t));
    // Such a ticket gets only the label, the link and the warranty; the values worked out from the
    // id below would overwrite what was entered.
    if (t.value("intake").toBool()) {
        t.insert("warranty", warrantyOf(desk, t));
        return t; // taken in on the form: its own fields as saved
    }
    t.insert("problem", DemoWords::say(lang, t.value("problem").toString()));
    // From here on many values come from remainders of the id, so they vary between tickets but
    // not between two views of one. Ticket 12 gives 12 % 5 = 2, the fault "Charging".
    t.insert("fault_type", DemoWords::say(lang, QStringList{"Screen", "Battery", "Charging", "Board", "Software"}.at(id % 5)));
    // Seven fixed digits and eight from the id make fifteen. Ticket 100 gives 791900, padded with
    // zeros to 00791900; the remainder keeps larger products within eight digits.
    t.insert("serial", QStringLiteral("3567891%1").arg(id * 7919 % 100000000, 8, 10, QChar('0')));
    // Adds a code, a pattern or neither, never both. The code has four digits, from 1000 to 9999:
    // ticket 300 gives 11100 % 9000 = 2100, so 3100. With a remainder of 2 neither is added.
    if (id % 3 == 0)
        t.insert("pass", QString::number(1000 + id * 37 % 9000));
    else if (id % 3 == 1)
        t.insert("pattern", id % 2 ? "0,1,2,4,6,7,8" : "6,3,0,4,8,5,2");
    QVariantList extras;
    if (id % 4 != 0) {
        // mid() takes one entry for an even id and two for an odd one: ticket 6 comes with the
        // case, ticket 5 with the SIM tray too. Ids divisible by 4 have no extras.
        for (const QString &e : QStringList{"Case", "SIM tray"}.mid(0, 1 + id % 2))
            extras.append(DemoWords::say(lang, e));
    }
    t.insert("extras_list", extras);
    t.insert("notes", id % 5 == 0 ? DemoWords::say(lang, "Customer asks for a call before ordering parts.") : QString());
    const double total = t.value("total").toDouble();
    // The cost is 35 % of the price, rounded to a whole amount, and the profit is what is left, so
    // the two add up to the total: 199 gives 70 and 129.
    const double cost = std::round(total * 0.35);
    t.insert("cost", cost);
    t.insert("profit", total - cost);
    // Set before warrantyOf() runs, which reads the days from this map.
    t.insert("warranty_days", 30);
    t.insert("warranty", warrantyOf(desk, t));
    // Ticket 34 is shown as a warranty case of ticket 25; 0 means it belongs to no earlier repair.
    t.insert("warranty_of", id % 17 == 0 ? id - 9 : 0);
    // A ticket that already carries an approval, such as one approvalRequest() wrote, keeps it.
    // Otherwise only an awaiting ticket can get one, by id % 4: ticket 42 gives 2, "approved",
    // dated an hour and a half after its creation.
    if (!t.contains("approval")) {
        static const QStringList approvals{"", "requested", "approved", "declined"};
        t.insert("approval", status == "awaiting" ? approvals.at(id % 4) : QString());
        t.insert("approval_at", status == "awaiting" && id % 4 != 0 ? stamp(created.addSecs(5400)) : QString());
    }
    return t;
}

QVariantMap detailAnswer(Desk &desk, const QVariantMap &stored, const QString &lang)
{
    const qint64 id = stored.value("r_id").toLongLong();
    // The messages and templates below are filled from the completed copy, since the status label
    // and the tracking link are put in there.
    const QVariantMap t = fullTicket(desk, stored, lang);
    const QString track = t.value("track").toString();
    const QString phone = clientPhone(t);
    QVariantMap byStatus;
    for (const QString &s : {QStringLiteral("pending"), QStringLiteral("progress"), QStringLiteral("awaiting"),
                             QStringLiteral("ready"), QStringLiteral("delivered")})
        byStatus.insert(s, message(phone, statusMessage(lang, t, s)));
    // The store's saved templates, filled with this ticket.
    QVariantList templates;
    const QString currency = t.value("currency").toString();
    for (const QVariant &v : DemoPrefs::preparedMessages(
             lang, {{"client", t.value("client").toMap().value("name").toString()},
                    {"device", t.value("device_title").toString()},
                    {"track", track},
                    {"status", t.value("status_label").toString()},
                    {"total", QString::number(t.value("total").toDouble()) + ' ' + currency},
                    {"remaining", QString::number(t.value("remaining").toDouble()) + ' ' + currency},
                    {"link", t.value("tracking_url").toString()}})) {
        QVariantMap m = v.toMap();
        m.insert("url", messageLink(phone, m.value("text").toString()));
        templates.append(m);
    }
    // Without a number the message blocks are sent empty, although they were built above, so no
    // message with an empty link reaches the client.
    const QVariantMap whatsapp{
        {"phone", phone},
        {"current", phone.isEmpty() ? QVariantMap{} : message(phone, statusMessage(lang, t, t.value("status").toString()))},
        {"by_status", phone.isEmpty() ? QVariantMap{} : byStatus},
        {"templates", phone.isEmpty() ? QVariantList{} : templates}};
    const QVariantList &parts = desk.partsOf(id);
    return {{"repair", t},
            {"parts", parts},
            {"parts_cost", partsCost(parts)},
            {"status_log", desk.logOf(id)},
            {"whatsapp", whatsapp}};
}

// Puts a part line's units back in stock (lines of parts not kept in stock have no "part_id").
void backToStock(Desk &desk, const QVariantMap &line)
{
    // The list holds maps by value: the item is changed as a copy and written back through the
    // reference. contains() has to be tested as well, since a "part_id" missing on both sides
    // would compare equal and give the units to an unrelated item.
    for (QVariant &v : desk.stock) {
        QVariantMap item = v.toMap();
        if (line.contains("part_id") && item.value("part_id") == line.value("part_id")) {
            item.insert("quantity", item.value("quantity").toInt() + line.value("qty").toInt());
            v = item;
        }
    }
}

// A status change: one that ends a repair asks for its closing figures first; what was paid
// and the closing figures are written into the ticket, the change into its history.
TestReply updateStatus(Desk &desk, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString lang = DemoWords::language(r);
    const QString status = body.value("status").toString();
    const qint64 id = body.value("repair_id").toLongLong();
    if (id <= 0 || !kStatuses.contains(status))
        return TestReply::refusal("invalid_status");
    QVariantMap *t = desk.find(id);
    if (!t)
        return TestReply::refusal("not_found");
    // The history and the parts as they were before this change.
    desk.logOf(id);
    // The results are not used. Both calls stand before the first write to the ticket, so neither
    // list is first asked for with the new status or money in place.
    desk.partsOf(id);
    double total = t->value("total").toDouble();
    double paid = t->value("paid").toDouble();
    const bool closing = body.contains("close_fee") || body.contains("close_skip");
    // Refused with 200, as a question rather than an error, and before the ticket is changed. The
    // same status sent again with "close_fee" or "close_skip" goes through.
    if (endsRepair(status) && !closing)
        return TestReply::refusal("need_close", 200,
                                  {{"total", total}, {"paid", paid}, {"status", status},
                                   {"parts", qint64(desk.partsOf(id).size())}, {"currency", t->value("currency")}});
    // The first key present decides, so a request books money in one way only. With "close_skip"
    // alone none applies, and total, paid and parts stay as they are.
    if (body.contains("pay_full")) {
        paid = total;
    } else if (body.contains("pay_now")) {
        // The payment is capped at the price: with a total of 100 and 60 paid, paying 70 gives
        // 100.
        paid = std::min(total, paid + body.value("pay_now").toDouble());
    } else if (body.contains("close_fee")) {
        // With total 200, paid 80 and fee 30, a refund makes the total 30 and paid 30, so 50 goes
        // back; without a refund the total becomes 80, the money already taken. Nothing remains to
        // be paid in either case. A fee of 100 gives total 100, paid 80 and 20 open, with or
        // without the refund.
        const double fee = std::max(0.0, body.value("close_fee").toDouble());
        if (body.value("close_refund").toInt() == 1) {
            total = fee;
            paid = std::min(paid, fee);
        } else {
            total = std::max(fee, paid);
        }
        // The lines are cleared once their units are back, so a later closing cannot return them a
        // second time.
        if (body.value("close_parts").toInt() == 1) {
            for (const QVariant &line : std::as_const(desk.partsOf(id)))
                backToStock(desk, line.toMap());
            desk.partsOf(id).clear();
        }
    }
    t->insert("status", status);
    t->insert("total", total);
    t->insert("paid", paid);
    // The remainder is stored, not worked out on reading, so code that changes total or paid has
    // to write it again, as approvalRequest() does too.
    t->insert("remaining", total - paid);
    // A delivered or cancelled repair is no longer late; for other statuses the flag is left as it
    // was.
    if (status == "delivered" || status == "cancelled")
        t->insert("is_overdue", false);
    desk.logOf(id).append(QVariantMap{{"status", status}, {"at", stamp(DemoRepairs::now())}});
    // Comes after the ticket, its history and the stock have their new values.
    desk.changed();
    const QString link = messageLink(clientPhone(*t), statusMessage(lang, *t, status));
    // The money is sent back as booked, since the cap or the closing fee may have made it differ
    // from what was asked for.
    return TestReply::ok({{"status_label", DemoWords::status(lang, status)},
                          {"ask_approval", status == "awaiting"},
                          {"money", QVariantMap{{"paid", paid}, {"remaining", total - paid}, {"total", total}}},
                          {"whatsapp", QVariantMap{{"current", QVariantMap{{"url", link}}}}}});
}

// The customer is asked to approve the repair: by its tracking page, by the price, or
// without a message.
TestReply approvalRequest(Desk &desk, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString lang = DemoWords::language(r);
    const QString mode = body.value("mode").toString();
    QVariantMap *t = desk.find(body.value("repair_id").toLongLong());
    // Both the ticket and the mode are tested before the first write, so an unknown mode leaves
    // the ticket alone.
    if (!t || (mode != "link" && mode != "price" && mode != "none"))
        return TestReply::refusal("invalid_data");
    QVariantMap answer;
    bool ok = false;
    // Read through a string, so a price sent as text or as a number both work. A missing or
    // unreadable one leaves ok false, and the ticket keeps its price.
    const double price = body.value("price").toString().toDouble(&ok);
    if (ok) {
        t->insert("total", price);
        // What was already paid stays: with 20 paid, a new price of 100 leaves 80.
        t->insert("remaining", price - t->value("paid").toDouble());
        answer.insert("total", price);
    }
    // From now on fullTicket() finds a stored approval and no longer works one out from the id.
    t->insert("approval", "requested");
    t->insert("approval_at", stamp(DemoRepairs::now()));
    desk.changed();
    // The price is repeated as it was sent. Mode "none" gets this text too, but the answer then
    // carries no link; the approval is still marked as requested.
    const QString text = mode == "link"
                             ? DemoWords::say(lang, "Please approve your repair: @url", {{"url", trackingUrl(*t)}})
                             : DemoWords::say(lang, "Repair price: @price", {{"price", body.value("price").toString()}});
    answer.insert("wa", mode == "none" ? QString() : messageLink(clientPhone(*t), text));
    return TestReply::ok(answer);
}

// Serves several actions, told apart by "action", and the order of the checks matters. A search
// needs no ticket, adding needs one, and the removals need one of its lines as well; an unknown
// action with a missing line is therefore answered "not_found", not "invalid_action".
TestReply repairsParts(Desk &desk, const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString action = body.value("action").toString();
    const qint64 id = body.value("repair_id").toLongLong();
    if (action == "search") {
        // An empty query lists the whole stock; otherwise a piece of the name or the category is
        // enough, in upper or lower case.
        const QString q = body.value("q").toString().trimmed().toLower();
        QVariantList items;
        for (const QVariant &v : std::as_const(desk.stock)) {
            const QVariantMap m = v.toMap();
            if (q.isEmpty() || m.value("part_name").toString().toLower().contains(q)
                || m.value("part_category").toString().toLower().contains(q))
                items.append(m);
        }
        return TestReply::ok({{"items", items}});
    }
    if (!desk.find(id))
        return TestReply::refusal("not_found");
    if (action == "add") {
        // A missing or zero quantity counts as one.
        const int qty = std::max(1, body.value("qty").toInt());
        for (QVariant &v : desk.stock) {
            QVariantMap item = v.toMap();
            if (item.value("part_id").toLongLong() != body.value("part_id").toLongLong())
                continue;
            // Stock does not go below zero: using 3 from 2 leaves 0, while the line records 3.
            item.insert("quantity", std::max(0, item.value("quantity").toInt() - qty));
            v = item;
            // nextLine is counted up with each line added here, so two such lines differ in id
            // even when they hold the same part. The cost is for the whole quantity, as
            // partsCost() expects.
            desk.partsOf(id).append(QVariantMap{{"rp_id", 9000000 + desk.nextLine++},
                                                {"part_id", item.value("part_id")},
                                                {"name", item.value("part_name")},
                                                {"qty", qty},
                                                {"cost", item.value("unit_cost").toDouble() * qty}});
            desk.changed();
            return TestReply::ok();
        }
        return TestReply::refusal("invalid_id");
    }
    // A reference into the desk, so the erase below changes the ticket's own list. Lines are found
    // by "rp_id" and not by part, because one part can stand on several lines.
    QVariantList &lines = desk.partsOf(id);
    const auto line = std::find_if(lines.begin(), lines.end(), [&body](const QVariant &l) {
        return l.toMap().value("rp_id").toLongLong() == body.value("rp_id").toLongLong();
    });
    if (line == lines.end())
        return TestReply::refusal("not_found");
    const QVariantMap part = line->toMap();
    // Only a question: it describes the line and where it may go, and changes nothing. The
    // suggested supplier is one of the two listed.
    if (action == "remove_options")
        return TestReply::ok({{"part", QVariantMap{{"name", part.value("name")}, {"qty", part.value("qty")},
                                                   {"cost", part.value("cost")}}},
                              {"currency", desk.find(id)->value("currency")},
                              {"can_supplier", true},
                              {"suppliers", QVariantList{QVariantMap{{"id", 7}, {"name", "Parts Hub"}},
                                                         QVariantMap{{"id", 9}, {"name", "Mobile Spares Ltd"}}}},
                              {"suggested", 7}});
    if (action == "remove") {
        // "stock" puts the units back, "supplier" needs an id above zero and leaves the stock
        // alone, and another value just drops the line. The supplier is checked before the line is
        // touched, so a refusal leaves it in place.
        const QString dest = body.value("dest").toString();
        if (dest == "supplier" && body.value("supplier").toInt() <= 0)
            return TestReply::refusal("invalid_supplier");
        if (dest == "stock")
            backToStock(desk, part);
        lines.erase(line);
        desk.changed();
        return TestReply::ok(
            {{"message", dest == "stock" ? QString() : DemoWords::say(DemoWords::language(r), "Part removed from the repair")}});
    }
    return TestReply::refusal("invalid_action");
}

// ---------------------------------------------------------------------------------------------
// The ticket's print data and the print settings.

QVariantMap fieldsOn(std::initializer_list<const char *> keys)
{
    // Only the listed fields are present, each true; a field that is off is missing rather than
    // false.
    QVariantMap m;
    for (const char *k : keys)
        m.insert(QString::fromLatin1(k), true);
    return m;
}

// In force until settings are posted. The paper keys and sizes agree with the list in
// printSettings(), as with "l62x100" at 62 by 100, and a height of 0 goes with a roll. "scan" is
// not a layout: it decides what a scanned code opens.
QVariantMap defaultPrintSettings()
{
    return {{"regular",
             QVariantMap{{"paper", "roll80"}, {"width_mm", 80}, {"height_mm", 0}, {"margin_mm", 3}, {"font_scale", 100},
                         {"copies", 1},
                         {"fields", fieldsOn({"logo", "store_name", "store_phone", "store_address", "title", "track",
                                              "status", "created", "due", "client_name", "client_phone", "device",
                                              "serial", "fault_type", "problem", "total", "paid", "remaining",
                                              "warranty", "qr", "footer"})}}},
            {"thermal",
             QVariantMap{{"paper", "l62x100"}, {"width_mm", 62}, {"height_mm", 100}, {"margin_mm", 3}, {"copies", 1},
                         {"fields", fieldsOn({"store_name", "title", "track", "status", "created", "client_name",
                                              "client_phone", "device", "fault_type", "pass", "problem", "qr"})}}},
            {"label",
             QVariantMap{{"paper", "l50x30"}, {"width_mm", 50}, {"height_mm", 30}, {"margin_mm", 1.5}, {"copies", 1},
                         {"fields", fieldsOn({"store_name", "track", "client_name", "device", "qr", "barcode"})}}},
            {"scan", QVariantMap{{"action", "edit"}, {"phone", true}, {"usb", true}}}};
}

QByteArray demoLogo()
{
    // The format has an alpha channel; without one the transparent fill would be lost and the logo
    // would stand on a solid background.
    QImage img(360, 120, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor("#0F5C4A"));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 120, 120), 28, 28);
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(34, 34, 52, 52));
    // Shapes only: the standalone service has no fonts.
    p.setBrush(QColor("#0F5C4A"));
    p.drawRoundedRect(QRectF(140, 30, 200, 22), 11, 11);
    p.setBrush(QColor("#7A8F86"));
    p.drawRoundedRect(QRectF(140, 68, 140, 18), 9, 9);
    // Painting is ended before the image is saved. The PNG is then written into bytes through the
    // buffer, with no file involved.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// The captions of the printed fields: the app's own words for them.
QVariantMap fieldCaptions(const QString &lang)
{
    // Both the print data and the print settings take captions from here, so a field is named
    // alike in the two. The list is static, but the words are looked up on each call, since the
    // language belongs to the request.
    static const QList<std::pair<const char *, const char *>> keys{
        {"status", "repair.status"},          {"created", "repair.received"},     {"due", "repair_form.due"},
        {"client_name", "repairs.col_client"}, {"client_phone", "customers.phone"}, {"device", "repair_form.device"},
        {"serial", "repair.serial"},          {"fault_type", "repair.fault_type"}, {"extras", "repair.extras"},
        {"pass", "repair_form.pass"},         {"technician", "repairs.technician"}, {"problem", "repair_form.s_problem"},
        {"notes", "repair.notes"},            {"total", "repair.total"},          {"paid", "repair.paid"},
        {"remaining", "repair.remaining"},    {"warranty", "warranty.title"}};
    QVariantMap out;
    for (const auto &[field, key] : keys)
        out.insert(QString::fromLatin1(field), DemoWords::app(lang, QString::fromLatin1(key)));
    return out;
}

// The print data of one ticket, as it stands, in the request's language.
TestReply printAnswer(Desk &desk, const QVariantMap &settingsNow, const RecordedRequest &r)
{
    const QVariantMap *stored = desk.find(r.query.value("id").toLongLong());
    if (!stored)
        return TestReply::refusal("not_found");
    const QString lang = DemoWords::language(r);
    // A completed copy: the worked-out values are printed but not written back to the desk.
    const QVariantMap t = fullTicket(desk, *stored, lang);
    const QVariantMap client = t.value("client").toMap();
    const QString track = t.value("track").toString();
    QStringList extras;
    for (const QVariant &e : t.value("extras_list").toList())
        extras.append(e.toString());
    // toString() turns a missing value into empty text, so the keys are the same for tickets that
    // lack some of these fields. The creation time is cut to 16 characters, which drops the
    // seconds, and the amounts are passed on as stored.
    const QVariantMap repair{{"track", track},
                             {"status_label", t.value("status_label").toString()},
                             {"created", t.value("created").toString().left(16)},
                             {"due", t.value("due_at").toString()},
                             {"client_name", client.value("name").toString()},
                             {"client_phone", client.value("phone").toString()},
                             {"device", t.value("device_title").toString()},
                             {"serial", t.value("serial").toString()},
                             {"fault_type", t.value("fault_type").toString()},
                             {"extras", extras.join(", ")},
                             {"pass", t.value("pass").toString()},
                             {"technician", t.value("technician").toMap().value("name").toString()},
                             {"problem", t.value("problem").toString()},
                             {"notes", t.value("notes").toString()},
                             {"warranty", warrantyText(lang, t.value("warranty").toMap())},
                             {"total", t.value("total")},
                             {"paid", t.value("paid")},
                             {"remaining", t.value("remaining")},
                             {"currency", t.value("currency")}};
    // Taken from the request, so the logo's address leads back to the host and port by which the
    // client reached the service.
    const QString host = QString::fromLatin1(r.header("host"));
    const QVariantMap store{{"name", DemoWords::say(lang, "Demo Repair Shop")},
                            {"phone", "+1 555 0100"},
                            {"address", DemoWords::say(lang, "12 Industry Street")},
                            {"logo_url", "http://" + host + "/app/api_mobile/demo_logo.php"}};
    const QVariantMap labels{{"doc_title", DemoWords::app(lang, "print.regular")},
                             {"ticket_title", DemoWords::app(lang, "print.thermal")},
                             {"scan_hint", DemoWords::say(lang, "Scan to track your repair")},
                             {"footer_default", DemoWords::say(lang, "Thank you for your trust")},
                             {"fields", fieldCaptions(lang)}};
    // The copy loses "scan", which has no part in printing; the saved settings keep it for the
    // lookup of scanned codes.
    QVariantMap settings = settingsNow;
    settings.remove("scan");
    return TestReply::ok(
        {{"repair", repair},
         {"store", store},
         {"labels", labels},
         {"settings", settings},
         {"field_order", QVariantList{"logo", "store_name", "store_phone", "store_address", "title", "track", "status",
                                      "created", "due", "client_name", "client_phone", "device", "serial", "fault_type",
                                      "extras", "pass", "technician", "problem", "notes", "total", "paid", "remaining",
                                      "warranty", "qr", "barcode", "footer"}},
         {"dir", lang == "ar" ? "rtl" : "ltr"},
         {"qr", t.value("tracking_url")},
         {"barcode", track},
         {"wa", QVariantMap{{"phone", clientPhone(t)}, {"text", statusMessage(lang, t, t.value("status").toString())}}}});
}

TestReply printSettings(QVariantMap &saved, const RecordedRequest &r)
{
    if (r.method == QLatin1String("POST")) {
        // The posted settings replace the saved ones as a whole, so a group left out is not
        // carried over. An empty map changes nothing.
        const QVariantMap settings = r.json().value("settings").toMap();
        if (!settings.isEmpty())
            saved = settings;
        return TestReply::ok();
    }
    // Sizes are in millimetres. A height of 0 marks a roll, whose length is not fixed, and
    // "custom" has no size of its own.
    const QVariantMap papers{{"roll58", QVariantMap{{"group", "roll"}, {"w", 58}, {"h", 0}}},
                             {"roll80", QVariantMap{{"group", "roll"}, {"w", 80}, {"h", 0}}},
                             {"l50x30", QVariantMap{{"group", "label"}, {"w", 50}, {"h", 30}}},
                             {"l62x100", QVariantMap{{"group", "label"}, {"w", 62}, {"h", 100}}},
                             {"a5", QVariantMap{{"group", "sheet"}, {"w", 148}, {"h", 210}}},
                             {"a4", QVariantMap{{"group", "sheet"}, {"w", 210}, {"h", 297}}},
                             {"custom", QVariantMap{{"group", "custom"}, {"w", 0}, {"h", 0}}},
                             // A group this client does not offer.
                             {"env_dl", QVariantMap{{"group", "envelope"}, {"w", 110}, {"h", 220}}}};
    // Fields are first entered with their group alone; the "label" is added further down.
    QVariantMap fields;
    for (const char *k : {"logo", "store_name", "store_phone", "store_address"})
        fields.insert(k, QVariantMap{{"group", "store"}});
    for (const char *k : {"title", "track", "status", "created", "due"})
        fields.insert(k, QVariantMap{{"group", "ticket"}});
    for (const char *k : {"client_name", "client_phone"})
        fields.insert(k, QVariantMap{{"group", "customer"}});
    for (const char *k : {"device", "serial", "fault_type", "extras", "pass", "pattern", "technician", "plate", "vin",
                          "mileage", "problem", "notes", "warranty"})
        fields.insert(k, QVariantMap{{"group", "device"}});
    for (const char *k : {"total", "paid", "remaining"})
        fields.insert(k, QVariantMap{{"group", "money"}});
    for (const char *k : {"qr", "barcode"})
        fields.insert(k, QVariantMap{{"group", "codes"}});
    fields.insert("footer", QVariantMap{{"group", "footer"}});
    // Display names where the demo has them; the others show their key.
    const QString lang = DemoWords::language(r);
    QVariantMap captions = fieldCaptions(lang);
    for (const auto &[field, key] : QList<std::pair<const char *, const char *>>{
             {"store_name", "set.store_name"},   {"store_phone", "set.store_phone"}, {"store_address", "set.address"},
             {"track", "repairs.col_track"},     {"pattern", "repair_form.pattern"}, {"plate", "repair_form.plate"},
             {"vin", "repair_form.vin"},         {"mileage", "repair_form.mileage"}, {"barcode", "parts.barcode"},
             {"footer", "pset.footer_text"}})
        captions.insert(QString::fromLatin1(field), DemoWords::app(lang, QString::fromLatin1(key)));
    // The entry is read, extended and put back, which keeps its group. A caption key needs an
    // entry above, or a field without a group would appear. "logo", "title" and "qr" have no
    // caption here and go out without a label.
    for (auto it = captions.begin(); it != captions.end(); ++it) {
        QVariantMap f = fields.value(it.key()).toMap();
        f.insert("label", it.value());
        fields.insert(it.key(), f);
    }
    return TestReply::ok({{"settings", saved}, {"papers", papers}, {"fields", fields}});
}

} // namespace

namespace DemoDesk {

// Drops the plus sign, spaces and punctuation: "+1 555 0100" becomes "15550100". Text without
// digits gives an empty string, which messageLink() treats as no number.
QString digits(const QString &phone)
{
    QString out;
    for (const QChar c : phone) {
        if (c.isDigit())
            out.append(c);
    }
    return out;
}

// The handlers that need the desk each hold a shared pointer to it, so it lives at least as long
// as they do.
void install(TestService &s, const std::shared_ptr<Desk> &desk)
{
    s.on("repairs_detail", [desk](const RecordedRequest &r) {
        const QVariantMap *t = desk->find(r.query.value("id").toLongLong());
        return t ? TestReply::ok(detailAnswer(*desk, *t, DemoWords::language(r))) : TestReply::refusal("not_found");
    });
    s.on("repairs_delete", [desk](const RecordedRequest &r) {
        const qint64 id = r.json().value("id").toLongLong();
        // removeIf() returns how many tickets went, so 0 tells an unknown id without a separate
        // search, and changed() is called only when something was removed.
        const auto removed = desk->tickets.removeIf([id](const QVariantMap &t) { return t.value("r_id").toLongLong() == id; });
        if (removed == 0)
            return TestReply::refusal("not_found");
        desk->changed();
        return TestReply::ok();
    });
    s.on("repairs_update_status", [desk](const RecordedRequest &r) { return updateStatus(*desk, r); });
    s.on("repairs_approval_request", [desk](const RecordedRequest &r) { return approvalRequest(*desk, r); });
    s.on("repairs_parts", [desk](const RecordedRequest &r) { return repairsParts(*desk, r); });

    // One object for the three handlers that capture it: what "settings_print" saves is used by
    // the next print and the next scan. An install starts again from the defaults.
    auto settings = std::make_shared<QVariantMap>(defaultPrintSettings());
    s.on("repairs_print", [desk, settings](const RecordedRequest &r) { return printAnswer(*desk, *settings, r); });
    s.on("settings_print", [settings](const RecordedRequest &r) { return printSettings(*settings, r); });
    // A scanned tracking code: the saved scan action decides what the scan page opens.
    s.on("repairs_lookup_track", [desk, settings](const RecordedRequest &r) {
        const QString code = r.query.value("code").toString().trimmed();
        // Read on each scan, so a newly saved action counts at once. Settings saved without one
        // fall back to "edit".
        QString action = settings->value("scan").toMap().value("action").toString();
        if (action.isEmpty())
            action = QStringLiteral("edit");
        for (const QVariantMap &t : std::as_const(desk->tickets)) {
            if (t.value("track").toString().compare(code, Qt::CaseInsensitive) != 0)
                continue;
            // With "list_client" the search text is the customer's name instead of the code.
            // Otherwise the code is given in its stored spelling, which may differ in case from
            // the scanned one.
            const QString search = action == QLatin1String("list_client")
                                       ? t.value("client").toMap().value("name").toString()
                                       : t.value("track").toString();
            return TestReply::ok({{"action", action}, {"r_id", t.value("r_id")}, {"search", search}});
        }
        // An unknown code is not an error: r_id 0 says that no ticket matched, and the scanned
        // text is handed on as the search.
        return TestReply::ok({{"action", action}, {"r_id", 0}, {"search", code}});
    });
    // Drawn once at install; later requests get the same bytes.
    s.on("demo_logo", TestReply::raw(demoLogo(), "image/png"));
}

} // namespace DemoDesk
