/*
 * Turns the service's maps into the value types the guide shows and holds the rules its screens
 * share. The fromJson methods read field by field; the fault's sheet and the shop's entry go
 * through GuideView::text, so a number or a missing value also ends up as text. The functions in
 * GuideRules work from their arguments alone, except canNote(), which asks the session for the
 * role. GuideView is a single object that hands these rules to QML and opens the fault sheet.
 */
#include "features/guide/guide_rules.h"

#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "core/widgets/sheet_host.h"

#include <QHash>

#include <cmath>

namespace {
// The codes used here each fit one UTF-16 unit, so a single QChar is enough; a code above 0xFFFF
// would not fit the parameter.
QString glyph(char16_t code) { return QString(QChar(code)); }
} // namespace

QString GuideRules::icon(const QString &key)
{
    // Built on the first call and kept, since group() looks up an icon for each new category.
    static const QHash<QString, char16_t> icons{
        {QStringLiteral("power"), 0xE3DA},          {QStringLiteral("plug-charging"), 0xEB5C},
        {QStringLiteral("battery-warning"), 0xE0C8}, {QStringLiteral("monitor"), 0xE32E},
        {QStringLiteral("speaker-high"), 0xE44A},    {QStringLiteral("camera"), 0xE10E},
        {QStringLiteral("wifi-high"), 0xE4EA},       {QStringLiteral("drop"), 0xE210},
        {QStringLiteral("thermometer-hot"), 0xE5CA}, {QStringLiteral("game-controller"), 0xE26E},
        {QStringLiteral("hard-drives"), 0xE2A0},     {QStringLiteral("code"), 0xE1BC},
    };
    return glyph(icons.value(key, 0xE5D4)); // the repairs icon
}

// category and categoryName have no QML property; they are read for group(), which carries them
// over to the GuideGroup.
GuideFaultItem GuideFaultItem::fromJson(const QVariantMap &m)
{
    GuideFaultItem f;
    f.id = JsonRead::intv(m, QStringLiteral("id"));
    f.icon = JsonRead::str(m, QStringLiteral("icon"));
    f.title = JsonRead::str(m, QStringLiteral("title"));
    f.summary = JsonRead::str(m, QStringLiteral("summary"));
    f.hasNote = JsonRead::boolv(m, QStringLiteral("has_note"));
    f.fit = JsonRead::intv(m, QStringLiteral("fit"));
    f.category = JsonRead::str(m, QStringLiteral("category"));
    f.categoryName = JsonRead::str(m, QStringLiteral("category_name"));
    return f;
}

GuideFaultLabels GuideFaultLabels::fromJson(const QVariantMap &m)
{
    // A label the service leaves out becomes an empty string.
    auto t = [&m](const char *key) { return GuideView::text(m.value(QLatin1String(key))); };
    GuideFaultLabels l;
    l.difficulty = t("difficulty");
    l.time = t("time");
    l.minutes = t("minutes");
    l.symptoms = t("symptoms");
    l.causes = t("causes");
    l.warning = t("warning");
    l.steps = t("steps");
    l.parts = t("parts");
    l.tips = t("tips");
    return l;
}

GuideFaultDetail GuideFaultDetail::fromJson(const QVariantMap &m)
{
    auto t = [&m](const char *key) { return GuideView::text(m.value(QLatin1String(key))); };
    auto list = [&m](const char *key) { return GuideView::texts(m.value(QLatin1String(key))); };
    GuideFaultDetail f;
    f.icon = t("icon");
    f.device = t("device");
    f.categoryName = t("category_name");
    f.title = t("title");
    f.difficultyName = t("difficulty_name");
    f.minutes = t("minutes");
    // The minutes are read twice: as text for display and as a number for hasMinutes(). A text
    // such as "about 30" is kept for display but gives 0 here, so hasMinutes() is false.
    const double minutes = RouteArgs::plain(m.value(QStringLiteral("minutes"))).toDouble();
    f.minutesValue = std::isfinite(minutes) ? minutes : 0;
    f.summary = t("summary");
    f.symptoms = list("symptoms");
    f.causes = list("causes");
    f.warning = t("warning");
    f.steps = list("steps");
    f.parts = list("parts");
    f.tips = t("tips");
    f.url = t("url");
    f.labels = GuideFaultLabels::fromJson(JsonRead::mapv(m, QStringLiteral("labels")));
    const QVariant my = m.value(QStringLiteral("my"));
    // Anything but a map, null included, leaves "my" unset, which the sheet reads as the shop
    // having no entry.
    if (RouteArgs::isMap(my))
        f.my = GuideEntry::fromJson(JsonRead::asMap(my));
    return f;
}

GuideDevice GuideDevice::fromJson(const QVariantMap &m)
{
    GuideDevice d;
    d.id = JsonRead::intv(m, QStringLiteral("id"));
    d.name = JsonRead::str(m, QStringLiteral("name"));
    d.count = JsonRead::intv(m, QStringLiteral("count"));
    return d;
}

// A name "Phone" with count 12 gives "Phone (12)"; QString::number writes Latin digits whatever
// the locale.
QString GuideDevice::label() const { return name + QStringLiteral(" (") + QString::number(count) + u')'; }

QVariantList GuideGroup::itemsValue() const
{
    QVariantList out;
    for (const GuideFaultItem &f : items)
        out.append(QVariant::fromValue(f));
    return out;
}

QList<GuideGroup> GuideRules::group(const QList<GuideFaultItem> &items)
{
    QList<GuideGroup> groups;
    // Maps a category to its index in groups. An index stays right while the list grows, whereas a
    // pointer to an element could be left dangling by an append.
    QHash<QString, qsizetype> at;
    for (const GuideFaultItem &item : items) {
        auto it = at.constFind(item.category);
        if (it == at.constEnd()) {
            // The size is read before the append, so it is the index the new group will get.
            // Categories A, B, A give A index 0 and B index 1, and the third fault joins group 0.
            it = at.insert(item.category, groups.size());
            groups.append(GuideGroup{item.category, item.categoryName, icon(item.icon), {}});
        }
        groups[*it].items.append(item);
    }
    return groups;
}

// Both limits are inclusive: 900 gives 3, 899 gives 2, 560 gives 2 and 559 gives 1.
int GuideRules::columns(double width) { return width >= 900 ? 3 : width >= 560 ? 2 : 1; }

GuideEntry GuideEntry::fromJson(const QVariantMap &m)
{
    GuideEntry e;
    // The key alone decides presence: a price sent as null still sets hasPrice, with an empty
    // text.
    e.hasPrice = m.contains(QStringLiteral("price"));
    e.price = GuideView::text(m.value(QStringLiteral("price")));
    e.hasMinutes = m.contains(QStringLiteral("minutes"));
    e.minutes = GuideView::text(m.value(QStringLiteral("minutes")));
    e.note = GuideView::text(m.value(QStringLiteral("note")));
    return e;
}

std::optional<GuideEntry> GuideRules::entryAfterSave(const QString &price, const QString &minutes, const QString &note)
{
    const QString p = price.trimmed(), m = minutes.trimmed(), n = note.trimmed();
    // Blank texts count as empty because they are trimmed first. Text that is present but
    // unreadable still makes an entry: a price "abc" alone returns one with hasPrice false.
    if (p.isEmpty() && m.isEmpty() && n.isEmpty())
        return std::nullopt;
    GuideEntry entry;
    bool ok = false;
    // "12,5" is read as 12.5, but "1,234.5" becomes "1.234.5", which is no number, so the price is
    // left out.
    const double priceValue = QString(p).replace(u',', u'.').toDouble(&ok);
    if (ok && std::isfinite(priceValue)) {
        entry.hasPrice = true;
        entry.price = JsonRead::strOf(Money::round2(priceValue));
    }
    // Whole numbers only: "30" is kept, while "30.5" fails the conversion and leaves the minutes
    // absent.
    const qint64 minutesValue = m.toLongLong(&ok);
    if (ok) {
        entry.hasMinutes = true;
        entry.minutes = QString::number(minutesValue);
    }
    entry.note = n;
    return entry;
}

bool GuideRules::canNote()
{
    // Asked anew at each call, so a changed role counts from the next call on; any role but these
    // two gets false.
    const QString role = SessionService::I().role();
    return role == QLatin1String("admin") || role == QLatin1String("cashier");
}

QString GuideRules::suggestKey(qint64 device, qint64 brand, qint64 model)
{
    // A brand or model not chosen is 0 and keeps its place: device 3 alone gives "3-0-0". The
    // dashes keep 1 and 23 apart from 12 and 3.
    return QStringLiteral("%1-%2-%3").arg(device).arg(brand).arg(model);
}

QCoro::Task<void> showGuideFault(qint64 id)
{
    // The name and the arguments are locals of the coroutine, so they live until the sheet has
    // closed.
    const QString sheet = Sheets::GuideFaultSheet;
    QVariantMap args;
    args.insert(QStringLiteral("faultId"), id);
    co_await SheetHost::I().showSheet(sheet, args);
}

// --- QML -----------------------------------------------------------------------------------------

GuideView &GuideView::I()
{
    // Created on first use and not deleted, so the reference stays valid for the rest of the
    // program.
    static auto *one = new GuideView();
    return *one;
}

GuideView *GuideView::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the object returned by create() and
    // could delete it while C++ still uses it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString GuideView::guideGlyph() const { return glyph(0xE0E6); }


QString GuideView::text(const QVariant &value)
{
    const QVariant v = RouteArgs::plain(value);
    // Checked after unwrapping, so a missing value and a null one both give the empty string.
    if (!v.isValid() || v.isNull())
        return {};
    return JsonRead::strOf(v);
}

QStringList GuideView::texts(const QVariant &list)
{
    QStringList out;
    // A null element becomes an empty text and keeps its place; a value that cannot be converted
    // to a list gives no texts.
    for (const QVariant &v : RouteArgs::plain(list).toList())
        out.append(text(v));
    return out;
}

// Returns at once, without waiting for the sheet to close; callers that need to wait use
// showGuideFault() itself.
void GuideView::openFault(qint64 id) { runDetached(showGuideFault(id), QStringLiteral("guide")); }
