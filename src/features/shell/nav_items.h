#pragma once

#include <QList>
#include <QString>

#include <functional>

class SessionService;

// One section of the shell: its route on the shell's navigator, the translation key of its
// title, its icon (a glyph of the icon font) and who sees it.
struct NavItem
{
    QString path;
    QString label;
    QString icon;
    std::function<bool(const SessionService &)> visible;
};

// The fifteen sections in their fixed order (the sidebar's and the More grid's order).
extern const QList<NavItem> kNavItems;

// The sections `session` may see, in kNavItems order.
QList<NavItem> visibleNav(const SessionService &session);

// The section a route belongs to: "/more"; trading and stock pages to "/products"; the first
// section whose path is the route or a "/" prefix of it; else "/dashboard". Permissions play
// no part.
QString sectionOf(const QString &route);

// The item of a section path, or null.
const NavItem *navItem(const QString &path);

// The icon of the page at `route`: its section's (the route or a "/" prefix of it is a
// section; trading and stock pages belong to "/products"), the bell for the inbox, the scan
// glyph for the scan page, else a neutral one. Permissions play no part.
QString routeIcon(const QString &route);
