#pragma once

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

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

// The service's legal pages in order, each a SettingsLegalPage.
QVariantList legal();
}

// A tile of the hub as QML shows it.
class SettingsHubTile
{
    Q_GADGET
    QML_VALUE_TYPE(settingsHubTile)
    Q_PROPERTY(QString route MEMBER route FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString subtitle MEMBER subtitle FINAL)
    Q_PROPERTY(QString accent MEMBER accent FINAL)
    Q_PROPERTY(int enterAt MEMBER enterAt FINAL)
public:
    QString route;
    QString icon;
    QString title;    // translation key
    QString subtitle; // translation key
    QString accent;
    int enterAt = 0; // the tile's place in the page's entrance
};
Q_DECLARE_METATYPE(SettingsHubTile)

// A group of hub tiles as QML shows it.
class SettingsHubGroup
{
    Q_GADGET
    QML_VALUE_TYPE(settingsHubGroup)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QVariantList tiles MEMBER tiles FINAL)
public:
    QString title;      // translation key
    QVariantList tiles; // SettingsHubTiles
};
Q_DECLARE_METATYPE(SettingsHubGroup)

// A legal page of the service.
class SettingsLegalPage
{
    Q_GADGET
    QML_VALUE_TYPE(settingsLegalPage)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
public:
    QString key;   // the session's page key
    QString label; // translation key
    QString icon;
};
Q_DECLARE_METATYPE(SettingsLegalPage)

// QML face: `SettingsHub.groups(SessionService.revision)`, `.columns(width)`, `.legal`, ...
class SettingsHubQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsHub)
    QML_SINGLETON
    Q_PROPERTY(QVariantList legal READ legal CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    static SettingsHubQml *create(QQmlEngine *, QJSEngine *);

    QVariantList legal() const { return SettingsHub::legal(); }
    QString version() const;

    // The SettingsHubGroups of the signed-in session; the tiles' entrance follows the app
    // card and the legal card.
    Q_INVOKABLE QVariantList groups(int rev = 0) const;
    Q_INVOKABLE int columns(double width) const { return SettingsHub::columns(width); }
    Q_INVOKABLE double tileWidth(double width, int columns) const { return SettingsHub::tileWidth(width, columns); }

    // A legal page of the service (its address from the session).
    Q_INVOKABLE void openLegal(const QString &key) const;

private:
    explicit SettingsHubQml(QObject *parent = nullptr) : QObject(parent) {}
};
