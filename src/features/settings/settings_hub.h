#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class SessionService;

// The settings hub's tiles and layout: which settings pages the signed-in user may open,
// grouped, and how a group's tiles flow in columns.
namespace SettingsHub {

struct Tile
{
    QString route;
    QString icon;
    QString title;    // translation key
    QString subtitle; // translation key
    QString accent;   // colour
};

struct Group
{
    QString title; // translation key
    QList<Tile> tiles;
};

// The groups with the tiles that `can` (a permission test), the role and acting allow, in
// their fixed order; a group without a tile is left out.
QList<Group> groups(const std::function<bool(const QString &)> &can, const QString &role, bool acting);
QList<Group> groups(const SessionService &session);

// 3 columns above 860 px, 2 above 520 px, else 1.
int columns(double width);
// The width of one tile of `columns` in `width`, 10 px apart.
double tileWidth(double width, int columns);

// The service's legal pages in order: {"key": page key, "label": translation key, "icon"}.
QVariantList legal();
}

// QML face: `SettingsHub.groups(SessionService.revision)`, `.columns(width)`, `.legal`, ...
class SettingsHubQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsHub)
    QML_SINGLETON
    Q_PROPERTY(QVariantList legal READ legal CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QVariantMap glyphs READ glyphs CONSTANT)
public:
    static SettingsHubQml *create(QQmlEngine *, QJSEngine *);

    QVariantList legal() const { return SettingsHub::legal(); }
    QString version() const;
    QVariantMap glyphs() const;

    // [{title, enterFrom, tiles: [{route, icon, title, subtitle, accent}]}] of the signed-in
    // session; `enterFrom` is the entrance index of the group's first tile.
    Q_INVOKABLE QVariantList groups(int rev = 0) const;
    Q_INVOKABLE int columns(double width) const { return SettingsHub::columns(width); }
    Q_INVOKABLE double tileWidth(double width, int columns) const { return SettingsHub::tileWidth(width, columns); }

    // A legal page of the service (its address from the session).
    Q_INVOKABLE void openLegal(const QString &key) const;

private:
    explicit SettingsHubQml(QObject *parent = nullptr) : QObject(parent) {}
};
