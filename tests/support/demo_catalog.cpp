/*
 * Answers the catalogue requests of the demo service from an in-memory tree of devices, their
 * brands and their models. The handlers set up by install() share one Store, so what one request
 * saves, toggles, deletes or imports shows in the next answer. Two fixed catalogues, the shared
 * and the ready-made one, are copied into that tree by name, skipping what it already has. Helpers
 * hand out raw pointers into the Store's lists; these must be used before the list they point into
 * grows or shrinks.
 */
#include "support/demo_catalog.h"

#include "support/demo_team.h"
#include "support/test_service.h"

#include <QSet>

#include <functional>

namespace DemoCatalog {

namespace {
const QString kPublic = QStringLiteral("public");

// The host the client called, so that icon addresses in the answer lead back to the same service.
QString host(const RecordedRequest &r) { return QString::fromLatin1(r.header("host")); }

// Staff and technicians may not delete; the owner (and a test with a token of its own) may.
bool owner(const RecordedRequest &r)
{
    return DemoTeam::manages(r);
}

// Decides what counts as already there during imports: " iphone 15" and "iPhone 15" are one name.
bool same(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The shared catalogue's brands: id, name, picture (or none) and the models it brings.
struct SharedBrand
{
    qint64 id;
    QString name;
    // The number given to iconUrl(); a negative one means no picture.
    int picture;
    // May be empty: importing such a brand adds the brand alone and reports 0 models.
    QStringList models;
};
// Built on the first call and kept until the program ends, so references into it stay valid.
const QList<SharedBrand> &sharedBrands()
{
    static const QList<SharedBrand> brands{
        {501, "Apple", 0, {"iPhone 15", "iPhone 15 Pro", "iPhone 16"}},
        {502, "Samsung", 1, {"Galaxy S24", "Galaxy A15", "Galaxy Z Flip 5"}},
        {503, "Google", -1, {"Pixel 8", "Pixel 8a"}},
        {504, "OnePlus", 2, {"OnePlus 12", "Nord 3"}},
        {505, "Oppo", -1, {"Reno 11", "Find X7"}},
        {506, "Fairphone", -1, {}},
        {507, "Lenovo", 2, {"ThinkPad T14", "IdeaPad 5", "Legion 5"}},
        {508, "Nintendo", 3, {"Switch", "Switch Lite", "Switch OLED"}},
    };
    return brands;
}

// The ready-made catalogue: per shop type, device kinds with brands and models.
struct ReadyBrand
{
    // Ids of the ready-made catalogue stand apart from the Store's: 501 is a model here and a
    // brand in the shared catalogue. An import matches on them, but the copied entry gets a new id
    // from the Store.
    qint64 id;
    QString name;
    QList<std::pair<qint64, QString>> models;
};
struct ReadyDevice
{
    QString name;
    QList<ReadyBrand> brands;
};
struct ReadyType
{
    QString key;
    QString label;
    // Negative for no icon, as with the shared brands' pictures.
    int icon;
    QList<ReadyDevice> tree;
};
const QList<ReadyType> &readyTypes()
{
    static const QList<ReadyType> types{
        {"phones", "Phone shop", 0,
         {{"Phone",
           {{1, "Apple", {{101, "iPhone 11"}, {102, "iPhone 12"}, {103, "iPhone 13"}, {104, "iPhone 15"}, {105, "iPhone 15 Pro"}}},
            {2, "Samsung", {{201, "Galaxy S22"}, {202, "Galaxy S23"}, {203, "Galaxy A54"}}},
            {3, "Xiaomi", {{301, "Redmi Note 12"}, {302, "Redmi Note 13"}, {303, "Poco X6"}}},
            {4, "Nokia", {}}}},
          {"Tablet", {{5, "Apple", {{501, "iPad 10"}, {502, "iPad Air 5"}}}, {6, "Lenovo", {{601, "Tab P11"}}}}}}},
        {"computers", "Computer shop", 2,
         {{"Laptop",
           {{7, "Dell", {{701, "XPS 13"}, {702, "Latitude 5440"}}},
            {8, "HP", {{801, "EliteBook 840"}, {802, "Pavilion 15"}}},
            {9, "Asus", {{901, "ZenBook 14"}}}}},
          {"Desktop", {{10, "Custom build", {}}}}}},
        {"consoles", "Game consoles", 3,
         {{"Game console",
           {{11, "Sony", {{1101, "PlayStation 5"}, {1102, "PlayStation 4"}}},
            {12, "Nintendo", {{1201, "Switch"}, {1202, "Switch OLED"}}},
            {13, "Microsoft", {{1301, "Xbox Series X"}}}}}}},
        {"watches", "Smart watches", -1, {}},
    };
    return types;
}

// Gives null for an unknown key, so it also serves as the test for whether a key is valid.
const ReadyType *readyType(const QString &key)
{
    for (const ReadyType &t : readyTypes())
        if (t.key == key)
            return &t;
    return nullptr;
}

// The first match wins. The pointer goes stale once a device is added to or removed from the
// Store.
Device *deviceNamed(Store &s, const QString &name)
{
    for (Device &d : s.devices)
        if (same(d.name, name))
            return &d;
    return nullptr;
}
// The cast picks the overload above, which does not write; the result is const again for the
// caller.
const Device *deviceNamed(const Store &s, const QString &name) { return deviceNamed(const_cast<Store &>(s), name); }

// Accepts a null device, so the result of deviceNamed() can be passed on unchecked.
Brand *brandNamed(Device *d, const QString &name)
{
    if (!d)
        return nullptr;
    for (Brand &b : d->brands)
        if (same(b.name, name))
            return &b;
    return nullptr;
}
const Brand *brandNamed(const Device *d, const QString &name) { return brandNamed(const_cast<Device *>(d), name); }

// A brand that is not there has no models, so a null pointer gives false.
bool hasModel(const Brand *b, const QString &name)
{
    if (!b)
        return false;
    for (const Model &m : b->models)
        if (same(m.name, name))
            return true;
    return false;
}

// Describes one ready-made type and marks what the Store already has of it by name. An unknown or
// empty type falls back to the first of the shop's own types, or to "phones" when it has none. The
// Store's own types must be known keys, because the lookup of the tree below is not checked for
// null; the "types" action keeps to that.
QVariantMap readyAnswer(const Store &s, const QString &asked, const QString &host)
{
    QString key = asked;
    if (!readyType(key))
        key = s.mine.isEmpty() ? readyTypes().first().key : s.mine.first();
    QVariantList types;
    for (const ReadyType &t : readyTypes())
        types.append(QVariantMap{{"key", t.key}, {"label", t.label}, {"icon", t.icon >= 0 ? iconUrl(host, t.icon) : QString()}});
    QVariantList tree;
    for (const ReadyDevice &rd : readyType(key)->tree) {
        const Device *d = deviceNamed(s, rd.name);
        QVariantList brands;
        for (const ReadyBrand &rb : rd.brands) {
            // When the device is missing, the brand comes out null and its models are marked as
            // not there.
            const Brand *b = brandNamed(d, rb.name);
            QVariantList models;
            // The marks differ in form: 1 or 0 for a model, a boolean for a brand, and the text
            // "1" or "0" for a device.
            for (const auto &[id, name] : rb.models)
                models.append(QVariantMap{{"tm_id", id}, {"name", name}, {"have", hasModel(b, name) ? 1 : 0}});
            brands.append(QVariantMap{{"tb_id", rb.id}, {"name", rb.name}, {"have_brand", b != nullptr}, {"models", models}});
        }
        tree.append(QVariantMap{{"name", rd.name}, {"have_device", d ? "1" : "0"}, {"brands", brands}});
    }
    return {{"types", types}, {"mine", s.mine}, {"type", key}, {"tree", tree}};
}

// Adds what is not there yet of a ready brand (and, with `model`, that model); counts it.
void addReady(Store &s, const ReadyDevice &rd, const ReadyBrand &rb, const QString *model, QVariantMap &added)
{
    const auto bump = [&added](const char *key) { added[key] = added.value(key).toInt() + 1; };
    Device *d = deviceNamed(s, rd.name);
    if (!d) {
        // Copied entries start public and unused. The pointer is taken again after the append,
        // since there was no device to point to before.
        s.devices.append({++s.nextId, rd.name, 0, kPublic, false, {}});
        d = &s.devices.last();
        bump("devices");
    }
    Brand *b = brandNamed(d, rb.name);
    if (!b) {
        d->brands.append({++s.nextId, rb.name, kPublic, false, {}});
        b = &d->brands.last();
        bump("brands");
    }
    // A null model asks for the brand alone. The brand pointer is still good here, as its list was
    // last changed before it was taken.
    if (model && !hasModel(b, *model)) {
        b->models.append({++s.nextId, *model, kPublic, false});
        bump("models");
    }
}

// Takes model ids in "tm" and brand ids in "tb". On the store from make(), "tm" with 1101 finds
// the game console there, adds Sony and PlayStation 5, and reports 1 brand, 1 model and 0 devices.
TestReply readyImport(Store &s, const QVariantMap &body)
{
    QSet<qint64> tm;
    for (const QVariant &v : body.value("tm").toList())
        tm.insert(v.toLongLong());
    QSet<qint64> tb;
    for (const QVariant &v : body.value("tb").toList())
        tb.insert(v.toLongLong());
    // Starting at zero keeps the three counts in the reply even when nothing was added.
    QVariantMap added{{"models", 0}, {"brands", 0}, {"devices", 0}};
    for (const ReadyType &t : readyTypes())
        for (const ReadyDevice &rd : t.tree)
            for (const ReadyBrand &rb : rd.brands) {
                // Choosing a brand does not bring its models; those need their own ids in "tm".
                if (tb.contains(rb.id))
                    addReady(s, rd, rb, nullptr, added);
                for (const auto &[id, name] : rb.models)
                    if (tm.contains(id))
                        addReady(s, rd, rb, &name, added);
            }
    return TestReply::ok({{"added", added}});
}

// Copies a shared brand with its models under an existing device. On the store from make(), brand
// 501 under device 1 finds Apple, iPhone 15 and iPhone 15 Pro in place, adds iPhone 16 and reports
// 1.
TestReply sharedImport(Store &s, const QVariantMap &body)
{
    Device *d = s.device(body.value("device").toLongLong());
    // The device is checked first, so a request with both ids wrong gets this refusal.
    if (!d)
        return TestReply::refusal("device_not_found", 422);
    const qint64 id = body.value("shared_brand_id").toLongLong();
    for (const SharedBrand &sb : sharedBrands()) {
        if (sb.id != id)
            continue;
        Brand *b = brandNamed(d, sb.name);
        if (!b) {
            d->brands.append({++s.nextId, sb.name, kPublic, false, {}});
            b = &d->brands.last();
        }
        int added = 0;
        for (const QString &m : sb.models) {
            if (!hasModel(b, m)) {
                b->models.append({++s.nextId, m, kPublic, false});
                ++added;
            }
        }
        return TestReply::ok({{"models_added", added}});
    }
    return TestReply::refusal("not_found", 404);
}

// The entry a toggle or delete names: its status and used flag, and how to remove it.
struct Entry
{
    // Null means that nothing was found; then the remove function is empty as well and must not be
    // called.
    QString *status = nullptr;
    bool used = false;
    std::function<void()> remove;
};
// Searches the whole tree for an id of the given type. The result points into the lists and its
// remove function holds an index, so use it at once, before anything is added or removed. Removing
// an entry takes what lies beneath it along.
Entry entry(Store &s, const QString &type, qint64 id)
{
    for (int di = 0; di < s.devices.size(); ++di) {
        Device &d = s.devices[di];
        if (type == "device" && d.id == id)
            return {&d.status, d.used, [&s, di] { s.devices.removeAt(di); }};
        for (int bi = 0; bi < d.brands.size(); ++bi) {
            Brand &b = d.brands[bi];
            if (type == "brand" && b.id == id)
                return {&b.status, b.used, [&d, bi] { d.brands.removeAt(bi); }};
            for (int mi = 0; mi < b.models.size(); ++mi) {
                Model &m = b.models[mi];
                if (type == "model" && m.id == id)
                    return {&m.status, m.used, [&b, mi] { b.models.removeAt(mi); }};
            }
        }
    }
    return {};
}
} // namespace

Device *Store::device(qint64 id)
{
    for (Device &d : devices)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Looks through the brands of all devices, so a brand id must be unique across the tree and not
// just within its device.
Brand *Store::brand(qint64 id)
{
    for (Device &d : devices)
        for (Brand &b : d.brands)
            if (b.id == id)
                return &b;
    return nullptr;
}

// The cast reaches the non-const lookup and changes nothing. An unknown id gives an empty name.
QString Store::deviceName(qint64 id) const
{
    const Device *d = const_cast<Store *>(this)->device(id);
    return d ? d->name : QString();
}

// The brand must belong to the given device: in the store from make(), brand 21 has a name under
// device 2 but none under device 1.
QString Store::brandName(qint64 deviceId, qint64 brandId) const
{
    const Device *d = const_cast<Store *>(this)->device(deviceId);
    if (d)
        for (const Brand &b : d->brands)
            if (b.id == brandId)
                return b.name;
    return {};
}

QString Store::modelName(qint64 brandId, qint64 modelId) const
{
    const Brand *b = const_cast<Store *>(this)->brand(brandId);
    if (b)
        for (const Model &m : b->models)
            if (m.id == modelId)
                return m.name;
    return {};
}

// The form lists leave out entries that are not public, while listAnswer() shows them with their
// status.
QVariantList Store::formDevices(const QString &host) const
{
    QVariantList out;
    for (const Device &d : devices)
        if (d.status == kPublic)
            out.append(QVariantMap{{"d_id", d.id}, {"d_name", d.name}, {"icon_url", d.icon >= 0 ? iconUrl(host, d.icon) : QString()}});
    return out;
}

// Goes by the brand's own status; the status of its device is not looked at.
QVariantList Store::formBrands(qint64 deviceId) const
{
    QVariantList out;
    if (const Device *d = const_cast<Store *>(this)->device(deviceId))
        for (const Brand &b : d->brands)
            if (b.status == kPublic)
                out.append(QVariantMap{{"b_id", b.id}, {"b_name", b.name}});
    return out;
}

QVariantList Store::formModels(qint64 brandId) const
{
    QVariantList out;
    if (const Brand *b = const_cast<Store *>(this)->brand(brandId))
        for (const Model &m : b->models)
            if (m.status == kPublic)
                out.append(QVariantMap{{"m_id", m.id}, {"m_name", m.name}});
    return out;
}

// Edits the entry when "id" is present and creates one otherwise. Returns the entry's id, or 0
// when the type, the entry or the parent is unknown. An empty name is not refused here; the
// "categories_save" handler does that beforehand.
qint64 Store::save(const QVariantMap &b)
{
    const QString type = b.value("type").toString();
    const QString name = b.value("name").toString().trimmed();
    // Applies to edits too: saving a draft without a status makes it public.
    const QString status = b.value("status").toString().isEmpty() ? kPublic : b.value("status").toString();
    if (b.contains("id")) {
        const qint64 id = b.value("id").toLongLong();
        // Proves that the entry exists and gives access to its status; the name is not part of
        // Entry, so the loops below look for it again.
        Entry e = entry(*this, type, id);
        if (!e.status)
            return 0;
        *e.status = status;
        for (Device &d : devices) {
            if (type == "device" && d.id == id)
                d.name = name;
            for (Brand &br : d.brands) {
                if (type == "brand" && br.id == id)
                    br.name = name;
                for (Model &m : br.models)
                    if (type == "model" && m.id == id)
                        m.name = name;
            }
        }
        return id;
    }
    // The number is used up even if the save fails below, so ids can have gaps.
    const qint64 id = ++nextId;
    if (type == "device") {
        const QString icon = b.value("icon").toString();
        int n = -1;
        // "icons/3.png" gives 3. This is the path form that "catalog_shared" hands out; other text
        // leaves -1, which means no icon.
        if (icon.startsWith("icons/"))
            n = icon.mid(6).section('.', 0, 0).toInt();
        devices.append({id, name, n, status, false, {}});
    } else if (type == "brand") {
        Device *d = device(b.value("device").toLongLong());
        if (!d)
            return 0;
        d->brands.append({id, name, status, false, {}});
    } else if (type == "model") {
        Brand *br = brand(b.value("brand").toLongLong());
        if (!br)
            return 0;
        br->models.append({id, name, status, false});
    } else {
        return 0;
    }
    return id;
}

QString iconUrl(const QString &host, int n)
{
    return QStringLiteral("http://%1/app/api_mobile/demo_device_icon.php?i=%2").arg(host).arg(n);
}

// Builds the starting tree that tests rely on. Ids are written out by hand and do not move the
// Store's id counter, so new entries here must keep clear of the numbers it will give out.
std::shared_ptr<Store> make()
{
    auto s = std::make_shared<Store>();
    const QStringList names{"Phone", "Tablet", "Laptop", "Smart watch", "Game console"};
    // Devices get ids 1 to 5 and icons 0 to 4.
    for (int i = 0; i < names.size(); ++i)
        s->devices.append({i + 1, names.at(i), i, kPublic, false, {}});
    const auto brand = [](qint64 id, const QString &name) { return Brand{id, name, kPublic, false, {}}; };
    s->devices[0].brands = {brand(11, "Apple"), brand(12, "Samsung"), brand(13, "Xiaomi"), brand(14, "Huawei")};
    s->devices[1].brands = {brand(21, "Apple"), brand(22, "Samsung")};
    s->devices[2].brands = {brand(31, "Lenovo"), brand(32, "Dell"), brand(33, "HP")};
    s->devices[3].brands = {brand(41, "Garmin")};
    // The first nine are iPhone 7 to iPhone 15, the next nine iPhone 7 Pro to iPhone 15 Pro, with
    // ids 1100 to 1117.
    for (int n = 0; n < 18; ++n)
        s->devices[0].brands[0].models.append(
            {1100 + n, QStringLiteral("iPhone %1").arg(n < 9 ? QString::number(7 + n) : QStringLiteral("%1 Pro").arg(n - 2)), kPublic, false});
    s->devices[0].brands[1].models = {{1201, "Galaxy S22", kPublic, false}, {1202, "Galaxy A53", kPublic, false}};
    s->devices[3].brands[0].models = {{4101, "Forerunner 255", kPublic, false}};
    // Used by repairs (deleting them is refused), and a few hidden entries.
    s->devices[0].used = true;
    // The flag is set on device, brand and model alike, because a delete checks the named entry's
    // own flag and does not look at what lies beneath.
    s->devices[0].brands[0].used = true;
    s->devices[0].brands[0].models[6].used = true; // iPhone 13
    // Appended after the numbered models, so the index used for iPhone 13 above stays right.
    s->devices[0].brands[0].models.append({1190, "iPhone 6", "draft", false});
    s->devices[0].brands.append({15, "Nokia", "draft", false, {{1501, "Lumia 950", kPublic, false}}});
    // A draft device with a public brand and model under it, which shows that a status is not
    // passed down.
    s->devices.append({6, "Drone", -1, "draft", false, {{61, "DJI", kPublic, false, {{6101, "Mini 3", kPublic, false}}}}});
    return s;
}

// Spreads the models over up to 4 kinds with 25 brands each. 10000 gives 100 models per brand; 50
// gives one per brand and stops after two kinds. The division rounds down, so 150 makes 100
// models, and zero or less adds nothing.
void addBulk(Store &s, int models)
{
    const int kinds = 4;
    const int brandsPerKind = 25;
    const int perBrand = std::max(1, models / (kinds * brandsPerKind));
    int made = 0;
    for (int k = 0; k < kinds && made < models; ++k) {
        Device d{++s.nextId, QStringLiteral("Bulk kind %1").arg(k + 1), -1, kPublic, false, {}};
        for (int b = 0; b < brandsPerKind && made < models; ++b) {
            Brand br{++s.nextId, QStringLiteral("Brand %1-%2").arg(k + 1).arg(b + 1), kPublic, false, {}};
            // Both counters move together, so the total can end a brand early, and the outer loops
            // then stop as well.
            for (int m = 0; m < perBrand && made < models; ++m, ++made)
                br.models.append({++s.nextId, QStringLiteral("Model %1-%2-%3").arg(k + 1).arg(b + 1).arg(m + 1), kPublic, false});
            d.brands.append(std::move(br));
        }
        s.devices.append(std::move(d));
    }
}

// The management list: the whole tree with drafts included. The delete flag merely informs the
// client; the delete handler checks the right again itself.
QVariantMap listAnswer(const Store &s, const QString &host, bool canDelete)
{
    QVariantList data;
    for (const Device &d : s.devices) {
        QVariantList brands;
        for (const Brand &b : d.brands) {
            QVariantList models;
            for (const Model &m : b.models)
                models.append(QVariantMap{{"m_id", m.id}, {"name", m.name}, {"status", m.status}});
            brands.append(QVariantMap{{"b_id", b.id}, {"name", b.name}, {"status", b.status}, {"models", models}});
        }
        data.append(QVariantMap{{"d_id", d.id},
                                {"name", d.name},
                                {"icon_url", d.icon >= 0 ? iconUrl(host, d.icon) : QString()},
                                {"status", d.status},
                                {"brands", brands}});
    }
    return {{"data", data}, {"can_delete", canDelete}};
}

void install(TestService &service, const std::shared_ptr<Store> &store)
{
    // Runs on each call of install(), before the handlers are set, so installing twice on one
    // store adds the bulk entries twice.
    if (qEnvironmentVariableIsSet("MORVELTA_DEMO_LARGE_CATALOG"))
        addBulk(*store, 10000);
    // The handlers hold the shared pointer by value, which keeps the store alive as long as they
    // are registered.
    service.on("categories_list", [store](const RecordedRequest &r) { return TestReply::ok(listAnswer(*store, host(r), owner(r))); });
    service.on("categories_save", [store](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        if (b.value("name").toString().trimmed().isEmpty())
            return TestReply::refusal("name_required", 422);
        // Ids are positive, so 0 can stand for a failed save.
        const qint64 id = store->save(b);
        return id > 0 ? TestReply::ok({{"id", id}}) : TestReply::refusal("not_found", 404);
    });
    service.on("categories_toggle", [store](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        Entry e = entry(*store, b.value("type").toString(), b.value("id").toLongLong());
        if (!e.status)
            return TestReply::refusal("not_found", 404);
        *e.status = b.value("status").toString();
        return TestReply::ok();
    });
    service.on("categories_delete", [store](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        // Comes before the lookup, so a caller without the right gets the same answer whether or
        // not the entry exists.
        if (!owner(r))
            return TestReply::refusal("forbidden", 403);
        Entry e = entry(*store, b.value("type").toString(), b.value("id").toLongLong());
        if (!e.status)
            return TestReply::refusal("not_found", 404);
        // Must come before remove(), which drops the entry without looking at the flag.
        if (e.used)
            return TestReply::refusal("cannot_delete_has_repairs", 422);
        e.remove();
        return TestReply::ok();
    });
    // Three requests in one: a POST imports a brand, a request without "q" lists the icons to
    // choose from, and one with "q" searches the brands.
    service.on("catalog_shared", [store](const RecordedRequest &r) {
        if (r.method == "POST")
            return sharedImport(*store, r.json());
        if (!r.query.contains("q")) {
            QVariantList icons;
            const QStringList labels{"Phone", "Tablet", "Laptop", "Watch"};
            // Eight icons share four labels, so number 5 is a second "Tablet". The path is what a
            // save sends back as the device's icon.
            for (int i = 0; i < 8; ++i)
                icons.append(QVariantMap{{"label", labels.at(i % 4)}, {"url", iconUrl(host(r), i)}, {"path", QStringLiteral("icons/%1.png").arg(i)}});
            return TestReply::ok({{"icons", icons}});
        }
        const QString q = r.query.value("q").toString().trimmed();
        QVariantList brands;
        // An empty "q" lists all shared brands. The reply gives the number of models, not their
        // names.
        for (const SharedBrand &sb : sharedBrands())
            if (q.isEmpty() || sb.name.contains(q, Qt::CaseInsensitive))
                brands.append(QVariantMap{{"sb_id", sb.id},
                                          {"name", sb.name},
                                          {"image_url", sb.picture >= 0 ? iconUrl(host(r), sb.picture) : QString()},
                                          {"models", sb.models.size()}});
        return TestReply::ok({{"brands", brands}});
    });
    service.on("catalog_ready", [store](const RecordedRequest &r) {
        if (r.method != "POST")
            return TestReply::ok(readyAnswer(*store, r.query.value("type").toString(), host(r)));
        const QVariantMap b = r.json();
        if (b.value("action") == "types") {
            // The new choice replaces the old one. Unknown keys are dropped, which readyAnswer()
            // depends on, and the order is kept because the first key becomes the default type.
            store->mine.clear();
            for (const QVariant &v : b.value("types").toList())
                if (readyType(v.toString()))
                    store->mine.append(v.toString());
            return TestReply::ok({{"mine", store->mine}});
        }
        if (b.value("action") == "import")
            return readyImport(*store, b);
        return TestReply::refusal("invalid_action", 422);
    });
}
} // namespace DemoCatalog
