/*
 * Answers the repair form's requests from an in-memory catalogue and writes saved forms to the
 * shared ticket desk. install builds one catalogue and registers a handler for each action, and
 * the handlers that read or change the catalogue hold the same instance, so an entry added by one
 * request shows in later lookups. Creating and editing a ticket both run through save, which
 * checks the form against the catalogue, builds one set of ticket fields and then adds a ticket or
 * overwrites an existing one. Customers come from two places, those entered through the form and
 * the clients on the desk's tickets, merged by knownCustomers for both searching and saving.
 */
#include "support/demo_intake.h"

#include "support/demo_prefs.h"
#include "support/test_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace DemoIntake {

namespace {
// The mutable state behind the form, kept only in memory. Brands are keyed by device id and models
// by brand id alone, so a brand id must not be reused under a second device or the two would share
// one model list.
struct Catalogue
{
    QList<QVariantMap> devices;
    QHash<qint64, QList<QVariantMap>> brands; // per device
    QHash<qint64, QList<QVariantMap>> models; // per brand
    QVariantList faults;
    QVariantList accessories;
    // Only customers entered through save, newest first. It starts empty; the clients on tickets
    // are added when knownCustomers runs.
    QList<QVariantMap> customers;
    // One counter for new customers, devices, brands, models, fault types and accessories. It is
    // raised before use, so the first new id is 9001, well above the seeded ids, the highest of
    // which is 4101.
    qint64 nextId = 9000;
};

// Turns a typed list of maps into a QVariantList, so that it can be stored as a value inside the
// reply's map.
QVariantList plain(const QList<QVariantMap> &rows)
{
    QVariantList out;
    for (const QVariantMap &m : rows)
        out.append(m);
    return out;
}

// Draws a 96 by 96 PNG in memory on a transparent background. The shape number wraps at four, so
// the fifth seeded device, with icon 4, gets the phone picture again (4 % 4 = 0).
QByteArray icon(int shape)
{
    QImage img(96, 96, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#0F5C4A"));
    switch (shape % 4) {
    case 0: p.drawRoundedRect(QRectF(30, 10, 36, 76), 8, 8); break;   // phone
    case 1: p.drawRoundedRect(QRectF(14, 16, 68, 64), 8, 8); break;   // tablet
    case 2: p.drawRoundedRect(QRectF(12, 22, 72, 44), 4, 4); p.drawRect(QRectF(6, 68, 84, 6)); break; // laptop
    default: p.drawEllipse(QRectF(18, 18, 60, 60)); break;            // watch
    }
    p.setBrush(QColor("#C8F169"));
    p.drawEllipse(QRectF(42, 70, 12, 12));
    // Ends painting explicitly, so the image is finished and no longer held by the painter when it
    // is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

std::shared_ptr<Catalogue> makeCatalogue()
{
    auto c = std::make_shared<Catalogue>();
    // The position in this list sets both numbers: the id is the position plus one and the icon is
    // the position itself, so "Tablet" has id 2 and icon 1. The brand lists below are keyed by
    // these ids, so reordering the names would attach brands to the wrong device.
    const QStringList devices{"Phone", "Tablet", "Laptop", "Smart watch", "Game console"};
    for (int i = 0; i < devices.size(); ++i)
        c->devices.append({{"d_id", i + 1}, {"d_name", devices.at(i)}, {"icon", i}});
    // Phones: several brands; Apple has more than 14 models. Smart watch: one brand only.
    c->brands.insert(1, {{{"b_id", 11}, {"b_name", "Apple"}}, {{"b_id", 12}, {"b_name", "Samsung"}},
                         {{"b_id", 13}, {"b_name", "Xiaomi"}}, {{"b_id", 14}, {"b_name", "Huawei"}}});
    c->brands.insert(2, {{{"b_id", 21}, {"b_name", "Apple"}}, {{"b_id", 22}, {"b_name", "Samsung"}}});
    c->brands.insert(3, {{{"b_id", 31}, {"b_name", "Lenovo"}}, {{"b_id", 32}, {"b_name", "Dell"}}, {{"b_id", 33}, {"b_name", "HP"}}});
    c->brands.insert(4, {{{"b_id", 41}, {"b_name", "Garmin"}}});
    QList<QVariantMap> iphones;
    // Eighteen models with ids 1100 to 1117. n from 0 to 8 gives "iPhone 7" to "iPhone 15"; n from
    // 9 to 17 gives "iPhone 7 Pro" to "iPhone 15 Pro", since 9 - 2 = 7 and 17 - 2 = 15.
    for (int n = 0; n < 18; ++n)
        iphones.append({{"m_id", 1100 + n}, {"m_name", QStringLiteral("iPhone %1").arg(n < 9 ? QString::number(7 + n) : QStringLiteral("%1 Pro").arg(n - 2))}});
    // Only brands 11, 12 and 41 start with models. For the others the lookup answers with an empty
    // list, and a ticket can still be saved because the model is optional.
    c->models.insert(11, iphones);
    c->models.insert(12, {{{"m_id", 1201}, {"m_name", "Galaxy S22"}}, {{"m_id", 1202}, {"m_name", "Galaxy A53"}}});
    c->models.insert(41, {{{"m_id", 4101}, {"m_name", "Forerunner 255"}}});
    c->faults = {QVariantMap{{"id", 1}, {"name", "Screen"}}, QVariantMap{{"id", 2}, {"name", "Battery"}},
                 QVariantMap{{"id", 3}, {"name", "Charging"}}};
    c->accessories = {QVariantMap{{"id", 1}, {"name", "Case"}}, QVariantMap{{"id", 2}, {"name", "Charger"}},
                      QVariantMap{{"id", 3}, {"name", "SIM tray"}}};
    return c;
}

QString host(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }

// Builds the answer that fills the form when it opens. Devices are copied row by row because the
// stored icon number has to become a full address.
QVariantMap lookupAnswer(const Catalogue &c, const RecordedRequest &r)
{
    QVariantList devices;
    for (const QVariantMap &d : c.devices) {
        QVariantMap row{{"d_id", d.value("d_id")}, {"d_name", d.value("d_name")}, {"icon_url", ""}};
        // Devices added through categories_save have no icon number and keep the empty address.
        // For the seeded ones the address uses the request's own Host header, so it leads back to
        // the server under the name and port the client already used.
        if (d.contains("icon"))
            row.insert("icon_url", QStringLiteral("http://%1/app/api_mobile/demo_device_icon.php?i=%2").arg(host(r)).arg(d.value("icon").toInt()));
        devices.append(row);
    }
    // Tomorrow by the system clock, with the time of day fixed at 18:00 whatever the current time
    // is.
    const QDateTime due = QDateTime::currentDateTime().addDays(1);
    return {{"devices", devices},
            {"default_due_at", due.toString("yyyy-MM-dd") + " 18:00"},
            {"fault_presets_enabled", true},
            {"accessories", c.accessories},
            {"fault_types", c.faults},
            {"field_show", DemoPrefs::fieldShow()},
            {"technicians", DemoRepairs::technicians()},
            {"calling_code", "+1"},
            {"currency", "USD"}};
}

// Merges the entered customers with the clients found on tickets, one row per id. Entered
// customers come first and win over a ticket with the same id; among tickets, the first one in
// desk order supplies the name, phone and address. The result is a separate list, so changing it
// does not alter the catalogue.
QList<QVariantMap> knownCustomers(const DemoRepairs::Desk &desk, const Catalogue &c)
{
    QList<QVariantMap> out = c.customers;
    QSet<qint64> seen;
    for (const QVariantMap &m : out)
        seen.insert(m.value("c_id").toLongLong());
    for (const QVariantMap &t : desk.tickets) {
        const QVariantMap cl = t.value("client").toMap();
        const qint64 id = cl.value("id").toLongLong();
        // Tickets without a usable client id are left out, and a client with several tickets is
        // listed once.
        if (id <= 0 || seen.contains(id))
            continue;
        seen.insert(id);
        out.append({{"c_id", id}, {"c_name", cl.value("name")}, {"c_phone", cl.value("phone")}, {"c_address", cl.value("address")}});
    }
    return out;
}

// Validates the form and stores it, as a new ticket when create is true and otherwise over the
// ticket named by "id". The checks run in a fixed order and the first failure decides the refusal,
// so a form with several mistakes reports only one. No ticket is touched until they have all
// passed.
TestReply save(DemoRepairs::Desk &desk, Catalogue &c, const RecordedRequest &r, bool create)
{
    const QVariantMap b = r.json();
    QVariantMap client;
    // The presence of the key, not its value, selects a new customer. An empty name is therefore
    // refused rather than falling back to the "client" id.
    if (b.contains("client_name")) {
        if (b.value("client_name").toString().isEmpty() || b.value("client_phone").toString().isEmpty())
            return TestReply::refusal("client_required", 422);
        const qint64 id = ++c.nextId;
        c.customers.prepend({{"c_id", id}, {"c_name", b.value("client_name")}, {"c_phone", b.value("client_phone")},
                             {"c_address", b.value("client_address")}});
        client = {{"id", id}, {"name", b.value("client_name")}, {"phone", b.value("client_phone")}, {"address", b.value("client_address")}};
    } else {
        const qint64 id = b.value("client").toLongLong();
        bool found = false;
        // Searches the merged list, so an id that customers_search found on a ticket is accepted
        // as well as one entered here. The details are copied into the ticket.
        for (const QVariantMap &m : knownCustomers(desk, c)) {
            if (m.value("c_id").toLongLong() == id) {
                client = {{"id", id}, {"name", m.value("c_name")}, {"phone", m.value("c_phone")}, {"address", m.value("c_address")}};
                found = true;
            }
        }
        if (!found)
            return TestReply::refusal("client_not_found", 422);
    }
    const qint64 dId = b.value("device").toLongLong();
    const qint64 bId = b.value("brand").toLongLong();
    const qint64 mId = b.value("model").toLongLong();
    // A missing or non-numeric id converts to 0, so this also catches absent fields. The model is
    // not required.
    if (dId <= 0 || bId <= 0)
        return TestReply::refusal("device_and_brand_required", 422);
    // Returns the name for an id, or an empty string when there is no such row; the checks below
    // read the empty string as "not found".
    auto nameOf = [](const QList<QVariantMap> &rows, const char *idKey, qint64 id, const char *nameKey) {
        for (const QVariantMap &m : rows)
            if (m.value(idKey).toLongLong() == id)
                return m.value(nameKey).toString();
        return QString();
    };
    const QString device = nameOf(c.devices, "d_id", dId, "d_name");
    // Looks only among the chosen device's brands. Brand 21 belongs to device 2, so sending it
    // with device 1 is refused even though the brand exists.
    const QString brand = nameOf(c.brands.value(dId), "b_id", bId, "b_name");
    if (device.isEmpty())
        return TestReply::refusal("device_not_found", 422);
    if (brand.isEmpty())
        return TestReply::refusal("brand_not_found", 422);
    // Without a model id the name stays empty and passes. With one, the model must belong to the
    // chosen brand.
    const QString model = mId > 0 ? nameOf(c.models.value(bId), "m_id", mId, "m_name") : QString();
    if (mId > 0 && model.isEmpty())
        return TestReply::refusal("model_not_found", 422);
    if (b.value("due_at").toString().isEmpty())
        return TestReply::refusal("due_at_required", 422);
    // Stays an empty map when no technician is chosen; a given id must match one of the desk's
    // technicians.
    QVariantMap tech;
    if (const qint64 t = b.value("technician").toLongLong(); t > 0) {
        for (const QVariant &v : DemoRepairs::technicians())
            if (v.toMap().value("u_id").toLongLong() == t)
                tech = {{"id", t}, {"name", v.toMap().value("u_name")}};
        if (tech.isEmpty())
            return TestReply::refusal("technician_not_found", 422);
    }
    const double total = b.value("total").toDouble();
    const double paid = b.value("paid").toDouble();
    // The fields common to creating and editing. The title joins the brand with the model, or with
    // the device when there is no model: "Samsung Galaxy S22" or "Samsung Phone". A missing status
    // becomes "pending", and the remaining amount is derived here, so a total of 100 with 30 paid
    // leaves 70.
    QVariantMap fields{{"client", client},
                       {"technician", tech},
                       {"device_id", dId},
                       {"brand_id", bId},
                       {"model_id", mId},
                       {"device", device},
                       {"device_title", QStringList{brand, model.isEmpty() ? device : model}.join(' ')},
                       {"problem", b.value("problem")},
                       {"fault_type", b.value("fault_type")},
                       {"extras_list", b.value("extras")},
                       {"serial", b.value("serial")},
                       {"pass", b.value("pass")},
                       {"pattern", b.value("pattern")},
                       {"plate", b.value("plate")},
                       {"vin", b.value("vin")},
                       {"mileage", b.value("mileage")},
                       {"notes", b.value("notes")},
                       {"due_at", b.value("due_at")},
                       {"status", b.value("status").toString().isEmpty() ? QStringLiteral("pending") : b.value("status").toString()},
                       {"total", total},
                       {"paid", paid},
                       {"remaining", total - paid},
                       {"cost", b.value("cost")},
                       {"warranty_days", b.value("warranty_days")},
                       {"intake", true}};
    if (b.value("warranty_days").toInt() > 0)
        fields.insert("warranty", QVariantMap{{"days", b.value("warranty_days")}});
    // Inserted only when sent, so an edit that omits the key leaves the ticket's stored value
    // alone.
    if (b.contains("warranty_of"))
        fields.insert("warranty_of", b.value("warranty_of"));
    if (create) {
        // A retry of the same request answers with the ticket it made.
        const QString requestId = b.value("request_id").toString();
        // Looked up before a new number is taken, so a repeat adds no second ticket. An empty
        // request id matches nothing, so requests without one each create a ticket.
        for (const QVariantMap &t : desk.tickets)
            if (!requestId.isEmpty() && t.value("request_id") == requestId)
                return TestReply::ok({{"r_id", t.value("r_id")}, {"track", t.value("track")}});
        // Takes the highest number on the desk plus one rather than the list's size, so gaps in
        // the numbering cannot lead to a number already in use. If the highest is 107, the new
        // ticket is 108 with track "MV-24108"; an empty desk starts at 1.
        qint64 id = 0;
        for (const QVariantMap &t : desk.tickets)
            id = std::max(id, t.value("r_id").toLongLong());
        ++id;
        fields.insert("r_id", id);
        fields.insert("track", QStringLiteral("MV-%1").arg(24000 + id));
        fields.insert("request_id", requestId);
        fields.insert("can_edit", true);
        fields.insert("is_overdue", false);
        fields.insert("created", DemoRepairs::now().toString("yyyy-MM-dd HH:mm:ss"));
        fields.insert("currency", "USD");
        desk.tickets.prepend(fields);
        desk.changed();
        return TestReply::ok({{"r_id", id}, {"track", fields.value("track")}});
    }
    // The form has already been checked at this point, so a bad form for an unknown ticket gets
    // the form's refusal rather than the 404.
    QVariantMap *t = desk.find(b.value("id").toLongLong());
    if (!t)
        return TestReply::refusal("not_found", 404);
    // Overwrites key by key instead of replacing the ticket, which keeps what only creation sets,
    // such as the number, track, request id and creation time. Plain form fields missing from the
    // request are still in the set with an empty value, so an edit has to send the whole form.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        t->insert(it.key(), it.value());
    desk.changed();
    return TestReply::ok();
}
} // namespace

// Creates a fresh catalogue on each call and registers the handlers. They capture the shared
// pointers by value, which keeps the catalogue and the desk alive for as long as the handlers
// exist.
void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk)
{
    auto c = makeCatalogue();
    s.on("lookup_repair_form", [c](const RecordedRequest &r) { return TestReply::ok(lookupAnswer(*c, r)); });
    s.on("demo_device_icon", [](const RecordedRequest &r) { return TestReply::raw(icon(r.query.value("i").toInt()), "image/png"); });
    // An unknown device gives an empty list, not a refusal; lookup_models treats an unknown brand
    // the same way.
    s.on("lookup_brands", [c](const RecordedRequest &r) {
        return TestReply::ok({{"data", plain(c->brands.value(r.query.value("device").toLongLong()))}});
    });
    s.on("lookup_models", [c](const RecordedRequest &r) {
        return TestReply::ok({{"data", plain(c->models.value(r.query.value("brand").toLongLong()))}});
    });
    s.on("customers_search", [desk, c](const RecordedRequest &r) {
        const QString q = r.query.value("q").toString().trimmed().toLower();
        QVariantList rows;
        for (const QVariantMap &m : knownCustomers(*desk, *c)) {
            // A blank query matches nobody instead of listing everyone. Otherwise the text may
            // occur anywhere in the name, ignoring case, or in the phone number as stored, and the
            // search stops at 20 rows.
            if (!q.isEmpty() && (m.value("c_name").toString().toLower().contains(q) || m.value("c_phone").toString().contains(q)))
                rows.append(m);
            if (rows.size() >= 20)
                break;
        }
        return TestReply::ok({{"data", rows}});
    });
    s.on("categories_save", [c](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        const QString type = b.value("type").toString();
        const QString name = b.value("name").toString().trimmed();
        if (name.isEmpty())
            return TestReply::refusal("name_required", 422);
        // The id is taken before the type is checked, so a refused type skips a number. That does
        // no harm, as the ids only need to be unique.
        const qint64 id = ++c->nextId;
        if (type == "device")
            c->devices.append({{"d_id", id}, {"d_name", name}});
        else if (type == "brand")
            c->brands[b.value("device").toLongLong()].append({{"b_id", id}, {"b_name", name}});
        else if (type == "model")
            c->models[b.value("brand").toLongLong()].append({{"m_id", id}, {"m_name", name}});
        else
            return TestReply::refusal("invalid_type", 422);
        return TestReply::ok({{"id", id}});
    });
    // The staff accounts see the lists but may not change them.
    s.on("store_lists", [c](const RecordedRequest &r) {
        const QByteArray token = r.header("x-auth-token");
        if (r.method == QLatin1String("GET"))
            return TestReply::ok({{"fault_types", c->faults},
                                  {"accessories", c->accessories},
                                  {"can_edit", token != "demo-staff:2" && token != "demo-tech:3"}});
        const QVariantMap b = r.json();
        // A reference into the shared catalogue, so changes show the next time the form is looked
        // up. Any list name other than "fault" means the accessories.
        QVariantList &list = b.value("list") == "fault" ? c->faults : c->accessories;
        if (b.value("action") == "delete") {
            // removeIf returns how many entries it removed; zero means the id was not in the list.
            if (list.removeIf([&b](const QVariant &e) { return e.toMap().value("id") == b.value("id"); }) == 0)
                return TestReply::refusal("not_found", 404);
            return TestReply::ok();
        }
        const QString name = b.value("name").toString().trimmed();
        // Names are compared without regard to case, so "screen" is refused while "Screen" exists.
        // The const view keeps the loop from detaching the list.
        for (const QVariant &e : std::as_const(list))
            if (e.toMap().value("name").toString().compare(name, Qt::CaseInsensitive) == 0)
                return TestReply::refusal("duplicate_name", 422);
        const qint64 id = ++c->nextId;
        list.append(QVariantMap{{"id", id}, {"name", name}});
        return TestReply::ok({{"id", id}});
    });
    // Lists the client's delivered tickets created within the last 30 days, counted from the
    // ticket's creation date. One created exactly 30 days ago is still listed, with today as its
    // end date; at 31 days it is dropped.
    s.on("repairs_warranty_check", [desk](const RecordedRequest &r) {
        const qint64 client = r.query.value("client").toLongLong();
        QVariantList items;
        const QDate today = DemoRepairs::today();
        for (const QVariantMap &t : desk->tickets) {
            if (t.value("client").toMap().value("id").toLongLong() != client || t.value("status") != "delivered")
                continue;
            const QDate done = QDateTime::fromString(t.value("created").toString(), "yyyy-MM-dd HH:mm:ss").date();
            if (done.daysTo(today) > 30)
                continue;
            items.append(QVariantMap{{"id", t.value("r_id")}, {"track", t.value("track")}, {"device", t.value("device_title")},
                                     {"problem", t.value("problem")}, {"date", done.toString("yyyy-MM-dd")},
                                     {"end_txt", done.addDays(30).toString("yyyy-MM-dd")}});
        }
        return TestReply::ok({{"items", items}});
    });
    // Both actions share save, so a new and an edited ticket go through the same checks; only the
    // last argument differs.
    s.on("repairs_add", [desk, c](const RecordedRequest &r) { return save(*desk, *c, r, true); });
    s.on("repairs_edit", [desk, c](const RecordedRequest &r) { return save(*desk, *c, r, false); });
}

} // namespace DemoIntake
