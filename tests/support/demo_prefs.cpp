/*
 * Answers the repair-form, template, preset and selling settings requests from one in-memory
 * state, so a saved value shows up in the next read. A POST changes the state and answers plain
 * success or a refusal, while other methods return the current values, with labels in the
 * request's language where there are any. The plain functions at the end read the same state,
 * which lets other answers follow a saved setting without going through a request. The state
 * belongs to the process, not to a service, so it outlives a TestService until it is reset.
 */
#include "support/demo_prefs.h"

#include "support/demo_words.h"
#include "support/test_service.h"

#include <QRegularExpression>

namespace DemoPrefs {

namespace {
// Templates and presets keep the key names their answers use, so both lists can be returned as
// they are.
struct State
{
    QVariantMap fields;
    QVariantList templates;
    QVariantList presets;
    QVariantMap sales;
    // Shared by templates and presets and raised before use, so the first added entry of either
    // kind gets 501 and no id appears in both lists through adding.
    qint64 nextId = 500;
};

// The keys inserted here are the complete set of switches, because a save ignores names that are
// not already present. A new switch also needs a label in fieldLabels() and a place in the groups
// of fieldsAnswer().
State first()
{
    State s;
    for (const char *on : {"pass", "pattern", "serial", "extras", "notes", "fault_type", "technician", "photo",
                           "st_awaiting", "st_rejected", "st_unrepairable"})
        s.fields.insert(QString::fromLatin1(on), true);
    for (const char *off : {"plate", "vin", "mileage"})
        s.fields.insert(QString::fromLatin1(off), false);
    s.templates = {QVariantMap{{"tmpl_id", 1},
                               {"tmpl_title", "Pick-up reminder"},
                               {"tmpl_body", "Your device {track} is waiting for you."}}};
    // The rows differ on purpose of shape: one cost is text and one row names its own currency.
    // presetSearch() passes the cost on unchanged and fills in a currency only where none is
    // stored.
    s.presets = {QVariantMap{{"preset_id", 1}, {"title", "Screen replacement"}, {"cost", 120}},
                 QVariantMap{{"preset_id", 2}, {"title", "Battery replacement"}, {"cost", 45}},
                 QVariantMap{{"preset_id", 3}, {"title", "Charging port repair"}, {"cost", "35"}},
                 QVariantMap{{"preset_id", 4}, {"title", "Board repair (imported part)"}, {"cost", 90}, {"currency", "EUR"}}};
    s.sales = {{"enabled", true},
               {"receipt", QVariantMap{{"paper", "roll_80"}, {"footer", "Thank you for your visit"}, {"auto_print", true}}}};
    return s;
}

State &state()
{
    // Built on the first call and handed out by reference, so handlers edit the stored lists
    // directly.
    static State s = first();
    return s;
}

// The labels of the switchable keys in the request's language.
QVariantMap fieldLabels(const QString &lang)
{
    static const QList<std::pair<const char *, const char *>> keys{
        {"pass", "repair_form.pass"},         {"pattern", "repair_form.pattern"},   {"serial", "repair_form.serial"},
        {"extras", "repair_form.extras"},     {"notes", "repair_form.notes"},       {"fault_type", "repair_form.fault_type"},
        {"technician", "repair_form.technician"}, {"photo", "parts.photo"},          {"plate", "repair_form.plate"},
        {"vin", "repair_form.vin"},           {"mileage", "repair_form.mileage"},   {"st_awaiting", "status.awaiting"},
        {"st_rejected", "status.rejected"},   {"st_unrepairable", "status.unrepairable"}};
    QVariantMap out;
    for (const auto &[key, label] : keys)
        out.insert(QString::fromLatin1(key), DemoWords::app(lang, QString::fromLatin1(label)));
    return out;
}

TestReply fieldsAnswer(const RecordedRequest &r)
{
    if (r.method == QLatin1String("POST")) {
        const QVariantMap sent = r.json().value("fields").toMap();
        // Only the switches that were sent change; the others keep their value. Unknown keys are
        // dropped, which keeps the fields in step with the labels and groups.
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (state().fields.contains(it.key()))
                state().fields.insert(it.key(), it.value().toBool());
        }
        return TestReply::ok();
    }
    const QString lang = DemoWords::language(r);
    return TestReply::ok(
        {{"fields", state().fields},
         {"labels", fieldLabels(lang)},
         {"groups", QVariantMap{{"form", QVariantList{"pass", "pattern", "serial", "extras", "fault_type", "technician",
                                                      "notes", "photo"}},
                                {"statuses", QVariantList{"st_awaiting", "st_rejected", "st_unrepairable"}},
                                {"vehicle", QVariantList{"plate", "vin", "mileage"}}}},
         {"group_labels", QVariantMap{{"form", DemoWords::app(lang, "set.fields")},
                                      {"statuses", DemoWords::app(lang, "repair.status")},
                                      {"vehicle", DemoWords::say(lang, "Vehicles")}}}});
}

TestReply templatesAnswer(const RecordedRequest &r)
{
    QVariantList &all = state().templates;
    if (r.method == QLatin1String("POST")) {
        const QVariantMap b = r.json();
        const QString action = b.value("action").toString();
        // Deleting comes before the title and body checks because it needs nothing but the id.
        if (action == QLatin1String("delete")) {
            if (all.removeIf([&b](const QVariant &t) { return t.toMap().value("tmpl_id") == b.value("id"); }) == 0)
                return TestReply::refusal("not_found", 404);
            return TestReply::ok();
        }
        if (b.value("title").toString().trimmed().isEmpty() || b.value("body").toString().trimmed().isEmpty())
            return TestReply::refusal("required", 422);
        if (action == QLatin1String("add")) {
            all.append(QVariantMap{{"tmpl_id", ++state().nextId}, {"tmpl_title", b.value("title")}, {"tmpl_body", b.value("body")}});
            return TestReply::ok();
        }
        // Every action other than "delete" and "add" ends up here as an edit of the template with
        // the sent id.
        for (QVariant &t : all) {
            QVariantMap m = t.toMap();
            if (m.value("tmpl_id") == b.value("id")) {
                m.insert("tmpl_title", b.value("title"));
                m.insert("tmpl_body", b.value("body"));
                // toMap() gave a copy, so the edited map has to be stored back or the change would
                // be lost.
                t = m;
                return TestReply::ok();
            }
        }
        return TestReply::refusal("not_found", 404);
    }
    const QString lang = DemoWords::language(r);
    QVariantMap placeholders;
    for (const auto &[token, key] : QList<std::pair<const char *, const char *>>{
             {"{client}", "repairs.col_client"}, {"{device}", "repair_form.device"}, {"{track}", "repairs.col_track"},
             {"{status}", "repair.status"},      {"{total}", "repair.total"},        {"{remaining}", "repair.remaining"},
             {"{link}", "repair.tracking"}})
        placeholders.insert(QString::fromLatin1(token), DemoWords::app(lang, QString::fromLatin1(key)));
    return TestReply::ok({{"data", all}, {"placeholders", placeholders}});
}

TestReply presetsAnswer(const RecordedRequest &r)
{
    QVariantList &all = state().presets;
    if (r.method != QLatin1String("POST"))
        return TestReply::ok({{"data", all}});
    const QVariantMap b = r.json();
    if (b.value("action") == QLatin1String("delete")) {
        if (all.removeIf([&b](const QVariant &p) { return p.toMap().value("preset_id") == b.value("id"); }) == 0)
            return TestReply::refusal("not_found", 404);
        return TestReply::ok();
    }
    // Trimmed before the comparison, and the comparison ignores case: " battery REPLACEMENT " is
    // refused as a duplicate of "Battery replacement".
    const QString title = b.value("title").toString().trimmed();
    if (title.isEmpty())
        return TestReply::refusal("required", 422);
    for (const QVariant &p : std::as_const(all)) {
        if (p.toMap().value("title").toString().compare(title, Qt::CaseInsensitive) == 0)
            return TestReply::refusal("duplicate_name", 422);
    }
    // A missing or unreadable cost is saved as 0. No currency is stored, so the search shows an
    // added preset in USD.
    all.append(QVariantMap{{"preset_id", ++state().nextId}, {"title", title}, {"cost", b.value("cost").toDouble()}});
    return TestReply::ok();
}

// The repair form's live fault search over the saved presets.
TestReply presetSearch(const RecordedRequest &r)
{
    // An empty search text is contained in every title, so it lists all presets.
    const QString q = r.query.value("q").toString().trimmed().toLower();
    QVariantList rows;
    for (const QVariant &v : std::as_const(state().presets)) {
        const QVariantMap p = v.toMap();
        if (!p.value("title").toString().toLower().contains(q))
            continue;
        rows.append(QVariantMap{{"title", p.value("title")},
                                {"cost", p.value("cost")},
                                {"currency", p.value("currency", QStringLiteral("USD"))}});
    }
    return TestReply::ok({{"data", rows}});
}

TestReply salesAnswer(const RecordedRequest &r)
{
    if (r.method == QLatin1String("POST")) {
        const QVariantMap b = r.json();
        QVariantMap &s = state().sales;
        // A body without "enabled" saves the switch as off, so a caller that changes only the
        // receipt has to send the switch too.
        s.insert("enabled", b.value("enabled").toInt() == 1 || b.value("enabled").toBool());
        // The receipt map is replaced whole, not merged: a sent map without "footer" leaves none.
        // Anything that is not a map keeps the saved receipt.
        if (b.value("receipt").typeId() == QMetaType::QVariantMap)
            s.insert("receipt", b.value("receipt"));
        return TestReply::ok();
    }
    return TestReply::ok(state().sales);
}
} // namespace

// Installing does not restore the first settings. A test that needs them calls reset() itself.
void install(TestService &s)
{
    s.on("settings_fields", fieldsAnswer);
    s.on("templates", templatesAnswer);
    s.on("fault_presets", presetsAnswer);
    s.on("lookup_fault_presets", presetSearch);
    s.on("sales_settings", salesAnswer);
}

// Assigns into the existing object, so handlers already installed see the first settings at once.
// The id counter goes back to 500 as well.
void reset() { state() = first(); }

QVariantMap fieldShow() { return state().fields; }

bool salesEnabled() { return state().sales.value("enabled").toBool(); }

QVariantList preparedMessages(const QString &lang, const QList<std::pair<QString, QString>> &values)
{
    // Matches lower-case letters and underscores in braces. Something like "{Track}" or "{x1}"
    // does not match and stays in the text as typed.
    static const QRegularExpression token(QStringLiteral("\\{([a-z_]+)\\}"));
    QVariantList out;
    for (const QVariant &v : std::as_const(state().templates)) {
        const QVariantMap t = v.toMap();
        // "{track}" is written "@track" in the demo's words, so a known text is translated.
        QString body = t.value("tmpl_body").toString();
        // The name inside the braces is kept: "Your device {track} is waiting for you." turns into
        // "Your device @track is waiting for you." before it is looked up and filled with the
        // values.
        body.replace(token, QStringLiteral("@\\1"));
        out.append(QVariantMap{{"title", DemoWords::say(lang, t.value("tmpl_title").toString())},
                               {"text", DemoWords::say(lang, body, values)}});
    }
    return out;
}

} // namespace DemoPrefs
