#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// What a navigator needs to show one route: the page file (a path inside the Morvelta
// module), the page's initial properties and the transition.
struct RouteDef
{
    QString path;          // the route as the navigator records it ("/404" for unknown root names)
    QString requested;     // the name that was asked for
    QString page;          // module file shown, e.g. "features/update/SplashPage.qml"
    QString intended;      // the route's own page type ("" when the route has none)
    QVariantMap props;     // initial properties of the page
    QString transition;    // "fade", "fadeThrough", "sharedAxis", "slideUp", "slide"
    int duration = 300;    // forward, ms
    int reverseDuration = 300;
    bool sectionRoot = false;
    bool comingSoon = false; // the placeholder stands in for the page

    QVariantMap toMap() const;
};

// Route arguments as the pages take them.
namespace RouteArgs {
// A JavaScript value from QML becomes plain data (maps, lists, numbers, texts).
QVariant plain(const QVariant &value);
bool isMap(const QVariant &value);
// An integer or a real (truncated); nothing for any other value.
std::optional<qint64> number(const QVariant &value);
// A text value; nothing for any other value.
std::optional<QString> text(const QVariant &value);
// The path of a route name: what comes before its query ("/register?ref=A" gives "/register").
QString pathOf(const QString &name);
// The query of a route name as a map of its items, percent-decoded (empty without one).
QVariantMap queryOf(const QString &name);
// The argument a route name and an argument give its page: without a query the argument
// itself; with one, the query's items, and over them the entries of a map argument (an
// argument that is no map wins whole).
QVariant ofName(const QString &name, const QVariant &args);
}

// The placeholder page for routes whose screen is not there: ComingSoonPage(name).
namespace ComingSoon {
inline constexpr auto kFile = "features/common/ComingSoonPage.qml";
}

// The root navigator's table: the full-screen routes outside the shell.
class AppPages
{
public:
    struct Route
    {
        QString path;
        QString page;       // the page's type name (its file anywhere in the module)
        QString transition;
        int duration;
        bool readsArgs;     // the page reads its route argument ("routeArgs")
    };

    // In their fixed order.
    static const QList<Route> &routes();
    static const Route *find(const QString &path);
    // The route for a name; names not in the table give the "/404" placeholder. A name may
    // carry a query ("/register?ref=A"): its items reach the page as arguments (RouteArgs::ofName).
    static RouteDef resolve(const QString &name, const QVariant &args = {});
    static RouteDef unknown();

    // Transition length of most routes.
    static constexpr int kD = 220;
};

// The shell's nested navigator: section routes, their page table and argument mapping.
class ShellRoutes
{
public:
    struct Section
    {
        QString path;
        QString label; // translation key of its title
    };
    // The shell's navigation items in their fixed order (the fifteen sections).
    static const QList<Section> &sections();
    static const Section *sectionFor(const QString &path);
    // "/more" or the path of a navigation item.
    static bool isSectionRoot(const QString &path);

    // The page type of a section path ("" when the table has none).
    static QString pageType(const QString &path);
    // Every path of the table.
    static QStringList paths();

    // The route factory of the shell navigator (`name` empty means "/dashboard").
    static RouteDef resolve(const QString &name, const QVariant &argument = {});
    // The page's initial properties from the route argument.
    static QVariantMap pageProps(const QString &path, const QVariant &argument);
    // Section roots fade through, other pages slide along the x axis; 200 ms in, 160 ms out.
    static void sectionTransition(RouteDef &def, bool isRoot);
};

// The file of a page type in the module ("features/update/SplashPage.qml"), or "" while
// the module has none. Type names are unique across the module.
QString routePageFile(const QString &typeName);
