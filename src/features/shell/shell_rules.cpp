/*
 * Works out what the shell shows and hands it to QML. ShellRules keeps no state and takes the
 * session, width or count as arguments; ShellQml is a single process-wide object that calls it
 * with the live session and turns sections into maps. The bar is decided first: the More grid is
 * the visible sections without the bar's, and More lights up for a section the bar lacks.
 * Navigation from here is started detached and its result dropped.
 */
#include "features/shell/shell_rules.h"

#include "core/utils/initial.h"

#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/net/net_status.h"
#include "core/session/session_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "features/shell/shell_controller.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {
QVariantMap itemMap(const NavItem &item)
{
    return {{QStringLiteral("path"), item.path}, {QStringLiteral("label"), item.label},
            {QStringLiteral("icon"), item.icon}};
}

QVariantList maps(const QList<NavItem> &items)
{
    QVariantList out;
    for (const NavItem &item : items)
        out.append(itemMap(item));
    return out;
}

// Turns a task with a result into one without, the kind run detached here. The task is taken by
// value, so it lives in this coroutine until it ends.
QCoro::Task<void> discard(QCoro::Task<QVariant> t)
{
    co_await std::move(t);
}
} // namespace

// A sixth of the window within limits: 1440 gives about 240, widths below about 1416 give 236 and
// those above about 1740 give 290.
double ShellRules::sidebarWidth(double windowWidth) { return std::clamp(windowWidth * 0.1667, 236.0, 290.0); }

QStringList ShellRules::barPaths(const SessionService &s)
{
    // The third place goes to the first match: products, then customers, then settings. Whichever
    // of them is visible but not chosen appears in the More grid instead.
    QString third = QStringLiteral("/settings");
    if (s.can(QStringLiteral("trading")) || s.can(QStringLiteral("inventory")))
        third = QStringLiteral("/products");
    else if (s.can(QStringLiteral("customers")))
        third = QStringLiteral("/customers");
    // The first two are taken by position, so reordering kNavItems changes the bar.
    return {kNavItems.at(0).path, kNavItems.at(1).path, third};
}

QList<NavItem> ShellRules::moreGrid(const SessionService &s)
{
    const QStringList bar = barPaths(s);
    QList<NavItem> out;
    for (const NavItem &item : visibleNav(s)) {
        if (!bar.contains(item.path))
            out.append(item);
    }
    return out;
}

bool ShellRules::moreLit(const QString &section, const SessionService &s)
{
    return section == QLatin1String("/more") || !barPaths(s).contains(section);
}

int ShellRules::gridColumns(double width) { return width > 520 ? 4 : 3; }

QString ShellRules::badgeText(int count)
{
    if (count < 1)
        return {};
    // 99 is still shown as "99"; 100 is the first to become "99+", and 0 or less gives no badge.
    if (count >= 100)
        return QStringLiteral("99+");
    return QString::number(count);
}

QString ShellRules::initial(const QString &name)
{
    return initialOf(name);
}

QString ShellRules::stripScheme(const QString &url)
{
    for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
        if (url.startsWith(scheme, Qt::CaseSensitive))
            return url.mid(scheme.size());
    }
    return url;
}

QString ShellRules::languageName(const QString &code)
{
    // Codes are matched whole, so "en_US" gives an empty name.
    if (code == QLatin1String("ar"))
        return QStringLiteral("العربية");
    if (code == QLatin1String("tr"))
        return QStringLiteral("Türkçe");
    if (code == QLatin1String("en"))
        return QStringLiteral("English");
    if (code == QLatin1String("fr"))
        return QStringLiteral("Français");
    if (code == QLatin1String("de"))
        return QStringLiteral("Deutsch");
    return {};
}

QString ShellRules::waModeKey(const QString &mode)
{
    return mode.isEmpty() ? QStringLiteral("wa.ask") : QStringLiteral("wa.") + mode;
}

QString ShellRules::userName(const SessionService &s)
{
    return s.user().name;
}

QColor ShellRules::backdropAt(double x, double y, double w, double h, bool dark)
{
    // Without a size there is nothing to divide by below, so the plain top colour is returned.
    if (w <= 0 || h <= 0)
        return dark ? QColor(0x0C, 0x20, 0x1D) : QColor(0x0B, 0x33, 0x2F);
    const QColor top = dark ? QColor(0x0C, 0x20, 0x1D) : QColor(0x0B, 0x33, 0x2F);
    const QColor bottom = dark ? QColor(0x09, 0x17, 0x14) : QColor(0x07, 0x24, 0x20);
    const double t = std::clamp(y / h, 0.0, 1.0);
    const auto mix = [](double a, double b, double k) { return a + (b - a) * k; };
    double r = mix(top.redF(), bottom.redF(), t);
    double g = mix(top.greenF(), bottom.greenF(), t);
    double b = mix(top.blueF(), bottom.blueF(), t);
    // The glow: lime at 7 % from 92.5 % across the top edge, fading out over 1.1 x the
    // shorter side.
    const double cx = w * 0.925;
    // For 1000 x 600 the centre is at x = 925 on the top edge and the radius is 660. There the
    // glow is the full 0.07, which lifts the light theme's red from 11 to about 25; 330 below it
    // the share is 0.035, and from 660 on it is 0.
    const double radius = 1.1 * std::min(w, h);
    const double d = std::hypot(x - cx, y);
    const double a = 0.07 * std::clamp(1.0 - d / radius, 0.0, 1.0);
    const QColor lime(0xD4, 0xF4, 0x79);
    r = mix(r, lime.redF(), a);
    g = mix(g, lime.greenF(), a);
    b = mix(b, lime.blueF(), a);
    return QColor::fromRgbF(float(r), float(g), float(b));
}

// ---------------------------------------------------------------------------------------------

ShellQml &ShellQml::I()
{
    static auto *instance = new ShellQml();
    return *instance;
}

ShellQml *ShellQml::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership and could delete the object that I() keeps
    // handing out.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString ShellQml::version() const { return AppConfig::version(); }

ShellController *ShellQml::controller() const { return ShellController::put(); }

// The unnamed int is ignored, here and in the methods below. Passing a changing property makes a
// QML binding run the call again and read the session anew.
QVariantList ShellQml::navItems(int) const { return maps(visibleNav(SessionService::I())); }

QVariantList ShellQml::barItems(int) const
{
    QVariantList out;
    for (const QString &path : ShellRules::barPaths(SessionService::I())) {
        if (const NavItem *item = navItem(path))
            out.append(itemMap(*item));
    }
    return out;
}

QVariantList ShellQml::moreItems(int) const { return maps(ShellRules::moreGrid(SessionService::I())); }

bool ShellQml::moreLit(const QString &section, int) const { return ShellRules::moreLit(section, SessionService::I()); }

bool ShellQml::canAdd(int) const { return SessionService::I().can(QStringLiteral("repairs_add")); }

QString ShellQml::userName(int) const { return ShellRules::userName(SessionService::I()); }

QString ShellQml::roleKey(int) const { return QStringLiteral("role.") + SessionService::I().role(); }

void ShellQml::centerAction() const
{
    // The centre button adds a repair for those who may, and opens the scan page for the others.
    const QString path = canAdd() ? Routes::RepairAdd : Routes::Scan;
    runDetached(discard(AppNav::full(path)), QStringLiteral("shell"));
}

void ShellQml::openScan() const { runDetached(discard(AppNav::full(Routes::Scan)), QStringLiteral("shell")); }

void ShellQml::openInbox() const
{
    runDetached(discard(AppNav::to(Routes::Notifications)), QStringLiteral("shell"));
}

// The leading colons pick the free function; without them the method would call itself.
QString ShellQml::routeIcon(const QString &route) const { return ::routeIcon(route); }

bool ShellQml::back() const
{
    // Looked up rather than created, unlike controller(): with no live shell there is nothing to
    // go back in, and the answer is false.
    ShellController *c = ShellController::find();
    return c && c->handleBack();
}

bool ShellQml::netRegistered() const { return NetStatus::registered() != nullptr; }
