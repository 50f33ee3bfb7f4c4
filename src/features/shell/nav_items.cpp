/*
 * Holds the table of the shell's sections and answers questions about it: which ones a session may
 * see, which one a route belongs to and which icon a page gets. The table is constant and its
 * order is used by position elsewhere, as the bar takes its first two entries by index. Each entry
 * carries a test that is run against the session on each visibleNav() call, so a changed
 * permission shows at the next call. Routes are matched without looking at permissions.
 */
#include "features/shell/nav_items.h"

#include "core/session/session_service.h"

namespace {
// One UTF-16 unit, so only codes up to 0xFFFF fit.
QString glyph(char16_t code) { return QString(QChar(code)); }

bool always(const SessionService &) { return true; }

// The permission is captured by value because the returned test lives on in the table after the
// argument has gone.
std::function<bool(const SessionService &)> allowed(const QString &permission)
{
    return [permission](const SessionService &s) { return s.can(permission); };
}
} // namespace

// Regular-weight line icons; "/debts" and "/referral" share the hand-with-coins glyph.
const QList<NavItem> kNavItems{
    {QStringLiteral("/dashboard"), QStringLiteral("nav.dashboard"), glyph(0xE2C2), always},
    {QStringLiteral("/repairs"), QStringLiteral("nav.repairs"), glyph(0xE5D4), always},
    {QStringLiteral("/guide"), QStringLiteral("guide.title"), glyph(0xE0E6), always},
    {QStringLiteral("/products"), QStringLiteral("prod.title"), glyph(0xE390),
     [](const SessionService &s) { return s.can(QStringLiteral("trading")) || s.can(QStringLiteral("inventory")); }},
    {QStringLiteral("/sales"), QStringLiteral("nav.sales"), glyph(0xE41E), allowed(QStringLiteral("sales"))},
    {QStringLiteral("/debts"), QStringLiteral("nav.debts"), glyph(0xEA8C), allowed(QStringLiteral("debts"))},
    {QStringLiteral("/purchases"), QStringLiteral("nav.purchases"), glyph(0xE4B4), allowed(QStringLiteral("purchases"))},
    {QStringLiteral("/customers"), QStringLiteral("nav.customers"), glyph(0xE4D6), allowed(QStringLiteral("customers"))},
    {QStringLiteral("/employees"), QStringLiteral("nav.employees"), glyph(0xE68E), allowed(QStringLiteral("users"))},
    {QStringLiteral("/expenses"), QStringLiteral("nav.expenses"), glyph(0xE68A), allowed(QStringLiteral("expenses"))},
    {QStringLiteral("/reports"), QStringLiteral("nav.reports"), glyph(0xE150), allowed(QStringLiteral("reports"))},
    {QStringLiteral("/links"), QStringLiteral("nav.links"), glyph(0xE2E2), always},
    {QStringLiteral("/invoices"), QStringLiteral("nav.invoices"), glyph(0xE23A), allowed(QStringLiteral("invoices"))},
    {QStringLiteral("/referral"), QStringLiteral("nav.referral"), glyph(0xEA8C), allowed(QStringLiteral("referral"))},
    {QStringLiteral("/settings"), QStringLiteral("nav.settings"), glyph(0xE270), always},
};

QList<NavItem> visibleNav(const SessionService &session)
{
    QList<NavItem> out;
    for (const NavItem &item : kNavItems) {
        if (item.visible(session))
            out.append(item);
    }
    return out;
}

QString sectionOf(const QString &route)
{
    if (route == QLatin1String("/more"))
        return route;
    for (const QLatin1String stock : {QLatin1String("/trading"), QLatin1String("/parts")}) {
        // The slash keeps a longer word from matching: "/parts/7" belongs to "/products", while
        // "/partsx" does not and ends at the dashboard.
        if (route == stock || route.startsWith(QString(stock) + u'/'))
            return QStringLiteral("/products");
    }
    for (const NavItem &item : kNavItems) {
        if (route == item.path || route.startsWith(item.path + u'/'))
            return item.path;
    }
    return QStringLiteral("/dashboard");
}

QString routeIcon(const QString &route)
{
    const auto under = [&route](QLatin1String path) { return route == path || route.startsWith(path + u'/'); };
    if (under(QLatin1String("/notifications")))
        return glyph(0xE0CE);
    if (under(QLatin1String("/scan")))
        return glyph(0xEBB6);
    // sectionOf falls back on the dashboard for routes of no section.
    const QString section = sectionOf(route);
    // Tells a real dashboard page from the fallback. "/dashboard/x" gets the dashboard's icon;
    // "/unknown" also maps to "/dashboard" but is not under it, so it gets the neutral one.
    // "/more" is its own section without a table entry, so navItem() gives null and it is neutral
    // too.
    const bool own = section != QLatin1String("/dashboard") || under(QLatin1String("/dashboard"));
    const NavItem *item = own ? navItem(section) : nullptr;
    return item ? item->icon : glyph(0xE2CE);
}

const NavItem *navItem(const QString &path)
{
    for (const NavItem &item : kNavItems) {
        // The address points into the constant table, so it stays valid after the call and must
        // not be deleted.
        if (item.path == path)
            return &item;
    }
    return nullptr;
}
