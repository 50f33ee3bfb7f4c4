#pragma once

#include "features/shell/nav_items.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantList>

class SessionService;
class ShellController;

// The small rules of the shell's frames, the More page, the bell and the avatar.
class ShellRules
{
public:
    // The sidebar: 16.67 % of the window width, within 236..290 px.
    static double sidebarWidth(double windowWidth);
    // The bottom bar's three sections: dashboard, repairs and a third one (products, else
    // customers, else settings). The More grid leaves the same three out.
    static QStringList barPaths(const SessionService &session);
    // The visible sections that are not on the bottom bar, in kNavItems order.
    static QList<NavItem> moreGrid(const SessionService &session);
    // The bar's More entry is lit on "/more" and on any section that is not on the bar.
    static bool moreLit(const QString &section, const SessionService &session);
    // 4 columns when the grid is wider than 520 px, else 3.
    static int gridColumns(double width);
    // The bell's badge: "" below 1, the count up to 99, "99+" from 100.
    static QString badgeText(int count);
    // The avatar's initial: the first whole grapheme of the trimmed name, upper-cased; "?"
    // for an empty or blank name.
    static QString initial(const QString &name);
    // An address without a leading "http://" or "https://".
    static QString stripScheme(const QString &url);
    // A language's name in its own language; "" for any other code.
    static QString languageName(const QString &code);
    // The messaging-app row's translation key for a stored "wa_mode".
    static QString waModeKey(const QString &mode);
    // The signed-in user's name ("" when missing).
    static QString userName(const SessionService &session);
    // The colour of the dark backdrop (AuroraBackground) at a point of a page of w x h: its
    // vertical base gradient under the faint lime glow from the top edge.
    static QColor backdropAt(double x, double y, double w, double h, bool dark);
};

// The shell's icon glyphs by name (icon-font characters).
class ShellGlyphs
{
    Q_GADGET
    QML_VALUE_TYPE(shellGlyphs)
    Q_PROPERTY(QString bell MEMBER bell CONSTANT FINAL)
    Q_PROPERTY(QString bellActive MEMBER bellActive CONSTANT FINAL)
    Q_PROPERTY(QString scan MEMBER scan CONSTANT FINAL)
    Q_PROPERTY(QString add MEMBER add CONSTANT FINAL)
    Q_PROPERTY(QString more MEMBER more CONSTANT FINAL)
    Q_PROPERTY(QString chat MEMBER chat CONSTANT FINAL)
    Q_PROPERTY(QString signOut MEMBER signOut CONSTANT FINAL)
    Q_PROPERTY(QString camera MEMBER camera CONSTANT FINAL)
    Q_PROPERTY(QString swap MEMBER swap CONSTANT FINAL)
    Q_PROPERTY(QString undo MEMBER undo CONSTANT FINAL)
    Q_PROPERTY(QString copy MEMBER copy CONSTANT FINAL)
    Q_PROPERTY(QString share MEMBER share CONSTANT FINAL)
    Q_PROPERTY(QString edit MEMBER edit CONSTANT FINAL)
    Q_PROPERTY(QString globe MEMBER globe CONSTANT FINAL)
    Q_PROPERTY(QString external MEMBER external CONSTANT FINAL)
    Q_PROPERTY(QString chevron MEMBER chevron CONSTANT FINAL)
    Q_PROPERTY(QString headset MEMBER headset CONSTANT FINAL)
    Q_PROPERTY(QString offline MEMBER offline CONSTANT FINAL)
    Q_PROPERTY(QString online MEMBER online CONSTANT FINAL)
    Q_PROPERTY(QString motionOn MEMBER motionOn CONSTANT FINAL)
    Q_PROPERTY(QString motionOff MEMBER motionOff CONSTANT FINAL)
    Q_PROPERTY(QString user MEMBER user CONSTANT FINAL)
    Q_PROPERTY(QString gear MEMBER gear CONSTANT FINAL)
    Q_PROPERTY(QString monitor MEMBER monitor CONSTANT FINAL)

public:
    QString bell = QString(QChar(char16_t(0xE0CE)));
    QString bellActive = QString(QChar(char16_t(0xE5E8)));
    QString scan = QString(QChar(char16_t(0xEBB6)));
    QString add = QString(QChar(char16_t(0xE3D4)));
    QString more = QString(QChar(char16_t(0xE464)));
    QString chat = QString(QChar(char16_t(0xE16C)));
    QString signOut = QString(QChar(char16_t(0xE42A)));
    QString camera = QString(QChar(char16_t(0xE10E)));
    QString swap = QString(QChar(char16_t(0xE0A0)));
    QString undo = QString(QChar(char16_t(0xE08A)));
    QString copy = QString(QChar(char16_t(0xE1CA)));
    QString share = QString(QChar(char16_t(0xE406)));
    QString edit = QString(QChar(char16_t(0xE3B4)));
    QString globe = QString(QChar(char16_t(0xE288)));
    QString external = QString(QChar(char16_t(0xE5DE)));
    QString chevron = QString(QChar(char16_t(0xE13A)));
    QString headset = QString(QChar(char16_t(0xE584)));
    QString offline = QString(QChar(char16_t(0xE4F2)));
    QString online = QString(QChar(char16_t(0xE4EA)));
    QString motionOn = QString(QChar(char16_t(0xE2DE)));
    QString motionOff = QString(QChar(char16_t(0xE2E0)));
    QString user = QString(QChar(char16_t(0xE4C2)));
    QString gear = QString(QChar(char16_t(0xE270)));
    QString monitor = QString(QChar(char16_t(0xE32E)));
};
Q_DECLARE_METATYPE(ShellGlyphs)

// QML face of the shell: the session's controller, the item lists with their translation
// keys and icons, and the rules above. List calls take a revision argument so bindings
// re-run when the profile changes: `Shell.navItems(SessionService.revision)`.
class ShellQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    // The shell's icon glyphs by name: `Shell.glyphs.bell`.
    Q_PROPERTY(ShellGlyphs glyphs READ glyphs CONSTANT)
public:
    static ShellQml &I();
    static ShellQml *create(QQmlEngine *, QJSEngine *);

    QString version() const;
    ShellGlyphs glyphs() const { return {}; }

    // The session's shell controller, created when there is none.
    Q_INVOKABLE ShellController *controller() const;
    // Items as maps {path, label, icon}.
    Q_INVOKABLE QVariantList navItems(int rev = 0) const;
    Q_INVOKABLE QVariantList barItems(int rev = 0) const;
    Q_INVOKABLE QVariantList moreItems(int rev = 0) const;
    Q_INVOKABLE bool moreLit(const QString &section, int rev = 0) const;
    // The centre button adds a repair (else it scans).
    Q_INVOKABLE bool canAdd(int rev = 0) const;

    Q_INVOKABLE double sidebarWidth(double windowWidth) const { return ShellRules::sidebarWidth(windowWidth); }
    Q_INVOKABLE int gridColumns(double width) const { return ShellRules::gridColumns(width); }
    Q_INVOKABLE QString badgeText(int count) const { return ShellRules::badgeText(count); }
    Q_INVOKABLE QString initial(const QString &name) const { return ShellRules::initial(name); }
    Q_INVOKABLE QString languageName(const QString &code) const { return ShellRules::languageName(code); }
    Q_INVOKABLE QColor backdropAt(double x, double y, double w, double h, bool dark) const
    {
        return ShellRules::backdropAt(x, y, w, h, dark);
    }
    Q_INVOKABLE QString userName(int rev = 0) const;
    Q_INVOKABLE QString roleKey(int rev = 0) const;

    // The centre button: the repair intake when allowed, else the scan page.
    Q_INVOKABLE void centerAction() const;
    // The scan page in its lookup mode.
    Q_INVOKABLE void openScan() const;
    // The notification inbox on the shell's navigator.
    Q_INVOKABLE void openInbox() const;
    // Whether start-up registered the connectivity state (the offline banner needs it).
    Q_INVOKABLE bool netRegistered() const;
    // The icon of the page at `route` (its section's, or a neutral one).
    Q_INVOKABLE QString routeIcon(const QString &route) const;
    // The system back action: false when nothing is left (the caller may quit).
    Q_INVOKABLE bool back() const;

private:
    explicit ShellQml(QObject *parent = nullptr) : QObject(parent) {}
};
