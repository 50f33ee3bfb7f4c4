/*
 * Decides which settings tiles the session may see, how they flow in columns, and opens the legal
 * pages. The main `groups` filters a fixed table with a permission test, the overload feeds it
 * from the session, and SettingsHubQml wraps the result in QML value types. Titles stay
 * translation keys throughout. The groups are not cached, so a change in the session shows once
 * QML calls again.
 */
#include "features/settings/settings_hub.h"

#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/utils/launch.h"

namespace {
QString glyph(char16_t code) { return QString(QChar(code)); }

const QString kArea = QStringLiteral("settings");

// Awaits the task and drops its bool. The task is taken by value so that this coroutine's frame
// owns it until it has finished.
QCoro::Task<void> discardBool(QCoro::Task<bool> t)
{
    co_await std::move(t);
}
} // namespace

QList<SettingsHub::Group> SettingsHub::groups(const std::function<bool(const QString &)> &can, const QString &role,
                                              bool acting)
{
    const auto allowed = [&can](const char *permission) { return can(QString::fromLatin1(permission)); };
    // The branches tile hangs on the role and not on a permission: an admin who is acting as
    // someone else's session loses it, whatever `can` answers.
    const bool owner = role == QLatin1String("admin") && !acting;

    struct Row
    {
        bool shown;
        Tile tile;
    };
    // The `shown` flags are computed while the table is built, so it cannot be made static. Row
    // order is display order. If `can` grants just "lists" to a role other than admin, the store
    // group keeps one tile, the team group is dropped and the account group keeps its two
    // unconditional tiles.
    const QList<std::pair<QString, QList<Row>>> table{
        {QStringLiteral("set.g_store"),
         {
             {allowed("settings"), {"/settings/store", glyph(0xE470), "set.store", "set.store_sub", "#1F7A5C"}},
             {owner, {"/settings/branches", glyph(0xE0A0), "branches.title", "branches.hub_sub", "#3A6FD8"}},
             {allowed("settings"), {"/settings/print", glyph(0xE3DC), "set.print", "set.print_sub", "#6B5BD2"}},
             {allowed("settings"), {"/settings/sales", glyph(0xE41E), "set.sales", "set.sales_sub", "#D9822B"}},
             {allowed("settings"), {"/settings/fields", glyph(0xE198), "set.fields", "set.fields_sub", "#0F8B8D"}},
             {allowed("lists"), {"/settings/lists", glyph(0xE2F2), "set.lists", "set.lists_sub", "#8A5A2B"}},
             {allowed("templates"), {"/settings/templates", glyph(0xE5D0), "set.templates", "set.templates_sub", "#25A35A"}},
             {allowed("fault_presets"), {"/settings/presets", glyph(0xE478), "set.presets", "set.presets_sub", "#C2413A"}},
             {allowed("categories"), {"/settings/catalog", glyph(0xE1E0), "set.catalog", "set.catalog_sub", "#2F6F9F"}},
         }},
        {QStringLiteral("set.g_team"),
         {
             {allowed("users"), {"/employees", glyph(0xE68E), "set.employees", "set.employees_sub", "#3A6FD8"}},
             {allowed("settings"), {"/settings/permissions", glyph(0xE40C), "set.permissions", "set.permissions_sub", "#6B5BD2"}},
         }},
        {QStringLiteral("set.g_account"),
         {
             {true, {"/settings/profile", glyph(0xE4C2), "set.profile", "set.profile_sub", "#1F7A5C"}},
             {true, {"/settings/notifications", glyph(0xE0CE), "notif.settings", "notif.settings_sub", "#D9822B"}},
             {allowed("referral"), {"/referral", glyph(0xEA8C), "set.referral", "set.referral_sub", "#25A35A"}},
         }},
    };

    QList<Group> out;
    for (const auto &[title, rows] : table) {
        Group g{title, {}};
        for (const Row &r : rows) {
            if (r.shown)
                g.tiles.append(r.tile);
        }
        if (!g.tiles.isEmpty())
            out.append(g);
    }
    return out;
}

QList<SettingsHub::Group> SettingsHub::groups(const SessionService &session)
{
    // Capturing the session by reference is fine because `groups` uses the test during the call
    // and does not keep it.
    return groups([&session](const QString &p) { return session.can(p); }, session.role(), session.isActing());
}

int SettingsHub::columns(double width)
{
    // The bounds are exclusive: exactly 860 gives 2 columns and exactly 520 gives 1.
    if (width > 860)
        return 3;
    if (width > 520)
        return 2;
    return 1;
}

double SettingsHub::tileWidth(double width, int columns)
{
    // Guards the division against a column count of 0. For example, 920 wide in 3 columns has two
    // gaps: (920 - 20) / 3 = 300.
    columns = std::max(1, columns);
    return (width - 10.0 * (columns - 1)) / columns;
}

QVariantList SettingsHub::legal()
{
    const auto entry = [](const char *key, const char *label, char16_t icon) {
        return QVariant::fromValue(SettingsLegalPage{QString::fromLatin1(key), QString::fromLatin1(label), glyph(icon)});
    };
    return {entry("support", "legal.support", 0xE63A), entry("about", "legal.about", 0xE2CE),
            entry("privacy", "legal.privacy", 0xE40C), entry("terms", "legal.terms", 0xE23A),
            entry("refund", "legal.refund", 0xE038)};
}

SettingsHubQml *SettingsHubQml::create(QQmlEngine *, QJSEngine *)
{
    static auto *instance = new SettingsHubQml();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

QString SettingsHubQml::version() const { return AppConfig::version(); }

// The argument is not read. Passing the session's revision makes a QML binding depend on it, so
// the binding runs again when the revision changes.
QVariantList SettingsHubQml::groups(int) const
{
    QVariantList out;
    // The count runs on across groups: nine store tiles take 2 to 10 and the next group starts at
    // 11. Hidden tiles are already gone and leave no gap.
    int enter = 2; // the app card and the legal card enter first
    for (const SettingsHub::Group &g : SettingsHub::groups(SessionService::I())) {
        SettingsHubGroup group{g.title, {}};
        for (const SettingsHub::Tile &t : g.tiles)
            group.tiles.append(QVariant::fromValue(SettingsHubTile{t.route, t.icon, t.title, t.subtitle, t.accent, enter++}));
        out.append(QVariant::fromValue(group));
    }
    return out;
}

void SettingsHubQml::openLegal(const QString &key) const
{
    runDetached(discardBool(Launch::page(SessionService::I().pageUrl(key))), kArea);
}
