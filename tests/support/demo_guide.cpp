/*
 * Serves a repair guide from a fixed catalogue of faults, together with the shop's own notes on
 * them and the photos attached to tickets. install() builds one Guide that its three handlers
 * share, so a saved note shows in the next list and fault answers, and an uploaded photo can be
 * fetched at once. The "guide" handler picks list, fault, note or suggest by the request's action.
 * Photo uploads also write the picture's address into the ticket on the repairs desk, which ties
 * this state to the desk's.
 */
#include "support/demo_guide.h"

#include "support/demo_words.h"
#include "support/test_service.h"


namespace DemoGuide {

namespace {
// makeGuide() fills this by position, so the order of the fields must match its initializer list.
struct Fault
{
    qint64 id;
    qint64 device;
    QString category;
    QString categoryName;
    QString icon;
    QString title;
    QString summary;
    QString difficulty;
    int minutes;
    QStringList symptoms;
    QStringList causes;
    QString warning;
    QStringList steps;
    QStringList parts;
    QString tips;
};

struct Guide
{
    // The first entry is the device list() falls back to when a request names none.
    QList<std::pair<qint64, QString>> devices{{1, "Phone"}, {2, "Tablet"}, {3, "Laptop"}};
    QList<Fault> faults;
    QHash<qint64, QVariantMap> notes; // the shop's entries by fault
    QHash<qint64, QByteArray> photos; // ticket photos by ticket id
};

// Builds the catalogue and two sample notes. Ids are counted up from 100 before use, so the first
// fault is 101 and the last 113.
std::shared_ptr<Guide> makeGuide()
{
    auto g = std::make_shared<Guide>();
    qint64 id = 100;
    auto add = [&](qint64 device, const QString &cat, const QString &catName, const QString &icon, const QString &title,
                   const QString &summary, const QString &difficulty, int minutes) {
        // Symptoms, causes, steps, parts and tips are the same for each fault. The battery warning
        // appears only above 40 minutes: a 45-minute job has it, a 40-minute one gets an empty
        // string.
        g->faults.append({++id, device, cat, catName, icon, title, summary, difficulty, minutes,
                          {"Device does not react", "Screen stays black"},
                          {"Worn part", "Liquid damage"},
                          minutes > 40 ? QStringLiteral("Disconnect the battery before opening the device.") : QString(),
                          {"Open the back cover", "Test the part with a known good one", "Replace the part and test"},
                          {"Replacement part", "Adhesive strips"},
                          QStringLiteral("Keep the screws in order on a magnetic mat.")});
    };
    add(1, "power", "Power and battery", "battery-warning", "Battery drains fast", "Loses charge within hours, or shuts down at 20 %.", "Easy", 30);
    add(1, "power", "Power and battery", "power", "Does not turn on", "No sign of life on the button or the charger.", "Medium", 60);
    add(1, "power", "Power and battery", "plug-charging", "Not charging", "Charging starts and stops, or never starts.", "Easy", 25);
    add(1, "screen", "Screen and touch", "monitor", "Cracked screen", "Glass broken, touch may still work.", "Medium", 45);
    add(1, "screen", "Screen and touch", "monitor", "Ghost touches", "", "Hard", 0);
    add(1, "audio", "Sound and camera", "speaker-high", "No sound from the speaker", "Calls and music are silent.", "Easy", 20);
    add(1, "audio", "Sound and camera", "camera", "Blurry camera", "Photos out of focus or shaking.", "Medium", 35);
    add(1, "", "Other", "drop", "Liquid damage", "Device got wet.", "Hard", 90);
    add(2, "screen", "Screen and touch", "monitor", "Tablet screen replacement", "Broken glass or display.", "Medium", 70);
    add(2, "power", "Power and battery", "battery-warning", "Swollen battery", "Back cover lifts; replace at once.", "Hard", 50);
    add(3, "system", "System", "hard-drives", "Disk failing", "Slow, clicking, or files lost.", "Medium", 60);
    add(3, "system", "System", "thermometer-hot", "Overheats", "Fan loud, shuts down under load.", "Easy", 40);
    add(3, "system", "System", "code", "Will not boot", "Stops at the logo or a black screen.", "Medium", 55);
    // Notes refer to faults by their counted id: 102 is "Does not turn on" and 104 "Cracked
    // screen". Inserting a fault above them would shift these notes to other entries.
    g->notes.insert(102, {{"price", 35}, {"minutes", 50}, {"note", "Check the power button flex first."}});
    g->notes.insert(104, {{"price", 120}, {"note", "Original screens on order take two days."}});
    return g;
}

// Only the captions are translated; the fault texts stay as they are in the catalogue. Languages
// other than "ar" get English, and both maps must keep the same keys.
QVariantMap labels(const QString &lang)
{
    if (lang == QLatin1String("ar"))
        return {{"difficulty", QString::fromUtf8("الصعوبة")}, {"time", QString::fromUtf8("الوقت")}, {"minutes", QString::fromUtf8("دقيقة")},
                {"symptoms", QString::fromUtf8("الأعراض")}, {"causes", QString::fromUtf8("الأسباب")}, {"warning", QString::fromUtf8("تحذير")},
                {"steps", QString::fromUtf8("خطوات الإصلاح")}, {"parts", QString::fromUtf8("القطع")}, {"tips", QString::fromUtf8("نصائح")}};
    return {{"difficulty", "Difficulty"}, {"time", "Time"}, {"minutes", "min"}, {"symptoms", "Symptoms"}, {"causes", "Causes"},
            {"warning", "Warning"}, {"steps", "Repair steps"}, {"parts", "Parts"}, {"tips", "Tips"}};
}

// The short form used in lists; has_note is worked out on each request, so it follows notes being
// saved or removed.
QVariantMap row(const Guide &g, const Fault &f)
{
    return {{"id", f.id}, {"icon", f.icon}, {"title", f.title}, {"summary", f.summary}, {"has_note", g.notes.contains(f.id) ? 1 : 0},
            {"category", f.category}, {"category_name", f.categoryName}};
}

QString deviceName(const Guide &g, qint64 id)
{
    for (const auto &[d, name] : g.devices)
        if (d == id)
            return name;
    return {};
}

TestReply list(const Guide &g, const RecordedRequest &r)
{
    qint64 device = r.query.value("device").toLongLong();
    if (device <= 0)
        device = g.devices.first().first;
    // Lowercased here and matched against lowercased text below, which makes the search ignore
    // case; a query of blanks counts as none.
    const QString q = r.query.value("q").toString().trimmed().toLower();
    QVariantList devices, items;
    for (const auto &[d, name] : g.devices) {
        int count = 0;
        // Counts cover the whole catalogue and do not shrink with a search.
        for (const Fault &f : g.faults)
            count += f.device == d ? 1 : 0;
        devices.append(QVariantMap{{"id", d}, {"name", name}, {"count", count}});
    }
    for (const Fault &f : g.faults) {
        // A search looks through the titles and summaries of all devices; the chosen device
        // filters only when there is no query, though it is still reported back.
        if (!q.isEmpty() ? (f.title.toLower().contains(q) || f.summary.toLower().contains(q)) : f.device == device)
            items.append(row(g, f));
    }
    return TestReply::ok({{"devices", devices}, {"items", items}, {"device", device}});
}

TestReply fault(const Guide &g, const RecordedRequest &r)
{
    const qint64 id = r.query.value("id").toLongLong();
    for (const Fault &f : g.faults) {
        if (f.id != id)
            continue;
        QVariantMap out{{"id", f.id}, {"icon", f.icon}, {"device", deviceName(g, f.device)}, {"category_name", f.categoryName},
                        {"title", f.title}, {"difficulty_name", f.difficulty}, {"minutes", f.minutes}, {"summary", f.summary},
                        {"symptoms", f.symptoms}, {"causes", f.causes}, {"warning", f.warning}, {"steps", f.steps},
                        {"parts", f.parts}, {"tips", f.tips}, {"url", QStringLiteral("https://example.com/guide/%1").arg(f.id)},
                        {"labels", labels(DemoWords::language(r))}};
        // "my" is left out when the shop has no note, so its presence tells the client that one
        // exists.
        if (g.notes.contains(f.id))
            out.insert("my", g.notes.value(f.id));
        return TestReply::ok({{"fault", out}});
    }
    return TestReply::refusal("not_found", 404);
}

// Saving replaces the whole entry: sending only a price drops minutes stored earlier. Sending all
// three fields blank deletes the note.
TestReply note(Guide &g, const RecordedRequest &r)
{
    const QVariantMap b = r.json();
    const qint64 id = b.value("id").toLongLong();
    const QString price = b.value("price").toString().trimmed();
    const QString minutes = b.value("minutes").toString().trimmed();
    const QString text = b.value("note").toString().trimmed();
    if (price.isEmpty() && minutes.isEmpty() && text.isEmpty()) {
        g.notes.remove(id);
        return TestReply::ok();
    }
    QVariantMap entry{{"note", text}};
    bool ok = false;
    // Accepts a decimal comma, so "12,5" is stored as 12.5. A price that is empty or does not
    // parse is left out of the entry without refusing the request.
    const double p = QString(price).replace(',', '.').toDouble(&ok);
    if (ok)
        entry.insert("price", p);
    // toInt() sets ok afresh, so the result of the price does not carry over to the minutes.
    const int m = minutes.toInt(&ok);
    if (ok)
        entry.insert("minutes", m);
    g.notes.insert(id, entry);
    return TestReply::ok();
}

// Unlike list(), there is no default device here: a missing or unknown one gives an empty list.
TestReply suggest(const Guide &g, const RecordedRequest &r)
{
    const qint64 device = r.query.value("device").toLongLong();
    const bool brand = r.query.value("brand").toLongLong() > 0;
    QVariantList items;
    // Takes the first five faults of the device in catalogue order. With a brand given, the first
    // two get fit 2 and the rest 1, so a phone yields 101 and 102 with 2, then 103 to 105 with 1.
    for (const Fault &f : g.faults)
        if (f.device == device && items.size() < 5)
            items.append(QVariantMap{{"id", f.id}, {"icon", f.icon}, {"title", f.title}, {"fit", brand && items.size() < 2 ? 2 : 1}});
    return TestReply::ok({{"items", items}});
}

// The file part and the "repair_id" field of a multipart body.
std::pair<qint64, QByteArray> multipart(const RecordedRequest &r)
{
    const QByteArray type = r.header("content-type");
    // The 9 added below is the length of "boundary=". Without a boundary the body cannot be split,
    // and the caller sees ticket 0 and no file.
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return {0, {}};
    // Delimiters in the body have two dashes before the declared boundary. The header may quote
    // the value, so the quotes are taken out: "abc" in quotes ends up as --abc.
    QByteArray boundary = "--" + type.mid(at + 9);
    if (boundary.endsWith('"'))
        boundary.chop(1);
    boundary.replace("\"", "");
    qint64 id = 0;
    QByteArray file;
    qsizetype pos = 0;
    // Each part lies between two delimiters, and the one that ends a part also starts the next.
    // The closing delimiter has none after it, which ends the loop.
    while ((pos = r.body.indexOf(boundary, pos)) >= 0) {
        const qsizetype start = pos + boundary.size();
        const qsizetype next = r.body.indexOf(boundary, start);
        if (next < 0)
            break;
        const QByteArray part = r.body.mid(start, next - start);
        // A blank line separates the part's headers from its content; a piece without one is
        // skipped.
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0) {
            const QByteArray head = part.left(split);
            QByteArray content = part.mid(split + 4);
            // The line break before a delimiter is not part of the content. Just one is cut, so
            // image bytes that themselves end in a line break stay whole.
            if (content.endsWith("\r\n"))
                content.chop(2);
            if (head.contains("name=\"repair_id\""))
                id = content.trimmed().toLongLong();
            else if (head.contains("name=\"photo\""))
                file = content;
        }
        pos = next;
    }
    return {id, file};
}

// Handles two kinds of request: a multipart body uploads a picture, and a JSON body can remove it.
// Both keep the stored bytes and the ticket's photo_url in step, then report the change to the
// desk.
TestReply photo(Guide &g, DemoRepairs::Desk &desk, const RecordedRequest &r)
{
    if (r.header("content-type").startsWith("multipart/")) {
        const auto [id, file] = multipart(r);
        QVariantMap *t = desk.find(id);
        // An unknown ticket and an empty file get the same refusal, before anything is stored.
        if (!t || file.isEmpty())
            return TestReply::refusal("invalid_image", 422);
        g.photos.insert(id, file);
        // The host comes from the request itself, so the address leads back to the server the
        // client is already talking to. The demo_photo handler reads only id; v just makes the
        // address vary with the desk's revision.
        const QString url = QStringLiteral("http://%1/app/api_mobile/demo_photo.php?id=%2&v=%3")
                                .arg(QString::fromLatin1(r.header("host")))
                                .arg(id)
                                .arg(desk.revision + 1);
        t->insert("photo_url", url);
        desk.changed();
        return TestReply::ok({{"photo_url", url}});
    }
    const QVariantMap b = r.json();
    const qint64 id = b.value("repair_id").toLongLong();
    QVariantMap *t = desk.find(id);
    if (!t)
        return TestReply::refusal("not_found", 404);
    // Without remove set to 1 the request succeeds and changes nothing.
    if (b.value("remove").toInt() == 1) {
        g.photos.remove(id);
        t->insert("photo_url", "");
        desk.changed();
    }
    return TestReply::ok();
}
} // namespace

void install(TestService &s, const std::shared_ptr<DemoRepairs::Desk> &desk)
{
    auto g = makeGuide();
    s.on("guide", [g](const RecordedRequest &r) {
        // A POST names its action in the JSON body, other methods in the query. list, fault and
        // suggest still read their own parameters from the query, while note reads the body.
        const QString action = r.method == QLatin1String("POST") ? r.json().value("action").toString()
                                                                  : r.query.value("action").toString();
        if (action == QLatin1String("list"))
            return list(*g, r);
        if (action == QLatin1String("fault"))
            return fault(*g, r);
        if (action == QLatin1String("note"))
            return note(*g, r);
        if (action == QLatin1String("suggest"))
            return suggest(*g, r);
        return TestReply::refusal("invalid_action", 422);
    });
    s.on("repairs_photo", [g, desk](const RecordedRequest &r) { return photo(*g, *desk, r); });
    s.on("demo_photo", [g](const RecordedRequest &r) {
        // An id without a photo gives empty bytes, answered as 404. Stored bytes go out as JPEG
        // whatever type the upload declared.
        const QByteArray bytes = g->photos.value(r.query.value("id").toLongLong());
        return bytes.isEmpty() ? TestReply::raw("", "text/plain", 404) : TestReply::raw(bytes, "image/jpeg");
    });
}

} // namespace DemoGuide
