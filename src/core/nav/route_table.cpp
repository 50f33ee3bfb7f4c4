/*
 * Turns a route name and its argument into the RouteDef a navigator shows. The root and the shell
 * have separate tables, but both resolve functions work alike: cut the query off the name, look
 * the path up, build the page's properties, then ask routePageFile for the file and fall back to
 * the placeholder page when there is none. A root name missing from its table becomes "/404",
 * while an unknown shell path keeps its own path. The tables and the file index are built on first
 * use and stay unchanged afterwards.
 */
#include "core/nav/route_table.h"

#include <QFile>
#include <QHash>
#include <QJSValue>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <limits>

QVariantMap RouteDef::toMap() const
{
    // `page` is kept relative to the module and gets its resource prefix here, so
    // "features/update/SplashPage.qml" leaves as
    // "qrc:/qt/qml/Morvelta/features/update/SplashPage.qml". A page already holding the full
    // address would get the prefix twice. `intended` stays on the C++ side.
    return {{QStringLiteral("path"), path},
            {QStringLiteral("requested"), requested},
            {QStringLiteral("page"), QStringLiteral("qrc:/qt/qml/Morvelta/") + page},
            {QStringLiteral("props"), props},
            {QStringLiteral("transition"), transition},
            {QStringLiteral("duration"), duration},
            {QStringLiteral("reverseDuration"), reverseDuration},
            {QStringLiteral("sectionRoot"), sectionRoot},
            {QStringLiteral("comingSoon"), comingSoon}};
}

QString routePageFile(const QString &typeName)
{
    // The module's type list names every page and its file: read once, instead of walking
    // the resource tree.
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> found;
        QFile qmldir(QStringLiteral(":/qt/qml/Morvelta/qmldir"));
        // The empty result is kept for the life of the process: when the list cannot be opened
        // there is no second try, and each route with a page type shows the placeholder.
        if (!qmldir.open(QIODevice::ReadOnly))
            return found;
        const QList<QByteArray> lines = qmldir.readAll().split('\n');
        for (QByteArray line : lines) {
            // "SplashPage 1.0 features/update/SplashPage.qml"
            line = line.trimmed();
            // The suffix picks out the pages among the module's other entries, so a page file must
            // end in "Page.qml" to be found. The trim above matters here, since a trailing
            // carriage return would make the test fail.
            if (!line.endsWith("Page.qml"))
                continue;
            const QByteArray file = line.mid(line.lastIndexOf(' ') + 1);
            // The key comes from the file name, not from the line's first word:
            // "features/update/SplashPage.qml" is cut after the last slash to "SplashPage.qml",
            // and dropping the four characters of ".qml" leaves "SplashPage". A file without a
            // folder works too, as lastIndexOf gives -1 and the cut starts at 0.
            const QByteArray name = file.mid(file.lastIndexOf('/') + 1).chopped(4);
            found.insert(QString::fromUtf8(name), QString::fromUtf8(file));
        }
        return found;
    }();
    return files.value(typeName);
}

// ---------------------------------------------------------------------------------------------
// Arguments

QVariant RouteArgs::plain(const QVariant &value)
{
    // Arguments passed from QML can arrive wrapped in a QJSValue. Unwrapping comes first because
    // the type tests below look at the variant's own type and would see neither a map nor a number
    // in the wrapper.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool RouteArgs::isMap(const QVariant &value)
{
    const int t = value.metaType().id();
    return t == QMetaType::QVariantMap || t == QMetaType::QVariantHash;
}

std::optional<qint64> RouteArgs::number(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort: {
        const qulonglong u = value.toULongLong();
        // The check must come before the cast: an unsigned value above the signed maximum would
        // turn negative and name a different record.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Truncation goes toward zero, so 42.9 gives 42 and -1.5 gives -1. NaN and infinity have
        // already been turned away, and the range test below keeps the cast defined.
        const double t = std::trunc(d);
        // 2^63 is exact as a double; ids from QML arrive as doubles.
        if (t >= 9223372036854775808.0 || t < -9223372036854775808.0)
            return std::nullopt;
        return qint64(t);
    }
    default:
        // No conversion is tried: the text "42", a bool or an empty variant gives nothing, and the
        // caller picks the default.
        return std::nullopt;
    }
}

std::optional<QString> RouteArgs::text(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

QString RouteArgs::pathOf(const QString &name)
{
    const qsizetype q = name.indexOf(u'?');
    return q < 0 ? name : name.left(q);
}

QVariantMap RouteArgs::queryOf(const QString &name)
{
    const qsizetype q = name.indexOf(u'?');
    if (q < 0)
        return {};
    QVariantMap out;
    const QUrlQuery query(name.mid(q + 1));
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The first item of a repeated key stands, so "?ref=A&ref=B" gives ref = "A"; items
        // without a key are dropped.
        if (!key.isEmpty() && !out.contains(key))
            out.insert(key, value);
    }
    return out;
}

namespace {
// A value that is no map gives an empty map, so callers can look keys up without testing the
// argument first.
QVariantMap mapOf(const QVariant &v)
{
    if (!RouteArgs::isMap(v))
        return {};
    if (v.metaType().id() == QMetaType::QVariantHash) {
        QVariantMap m;
        const QVariantHash h = v.toHash();
        for (auto it = h.begin(); it != h.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }
    return v.toMap();
}

// A map entry as text; a value that is missing or null gives nothing.
std::optional<QString> entryText(const QVariantMap &m, const QString &key)
{
    const QVariant v = m.value(key);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Unlike RouteArgs::text this converts, so a map entry holding the number 5 gives "5".
    return v.toString();
}

// Keeps "no number given" apart from a real 0, for the pages whose property may be null.
QVariant orNull(const std::optional<qint64> &n) { return n ? QVariant(*n) : QVariant(); }

// The page that could not be shown leaves its path and properties in `name` and `args`. Transition
// and durations stay at the RouteDef defaults, so callers set them afterwards.
RouteDef placeholder(const QString &name, const QString &path, const QVariantMap &props)
{
    RouteDef s;
    s.path = path;
    s.requested = name;
    s.page = QString::fromLatin1(ComingSoon::kFile);
    s.comingSoon = true;
    s.props = {{QStringLiteral("name"), path}, {QStringLiteral("args"), props}};
    return s;
}
} // namespace

QVariant RouteArgs::ofName(const QString &name, const QVariant &args)
{
    const QVariant value = plain(args);
    QVariantMap query = queryOf(name);
    // Also taken when there is a "?" but no usable item after it, as in "/register?".
    if (query.isEmpty())
        return value;
    if (value.isValid() && !value.isNull() && !isMap(value))
        return value;
    const QVariantMap given = mapOf(value);
    // Insert overwrites, which is what puts the given map above the query: "/register?ref=A" with
    // {ref: "B", x: 1} gives {ref: "B", x: 1}. A plain 42 has already returned above, without the
    // query's items.
    for (auto it = given.begin(); it != given.end(); ++it)
        query.insert(it.key(), it.value());
    return query;
}

// ---------------------------------------------------------------------------------------------
// Root routes

const QList<AppPages::Route> &AppPages::routes()
{
    // Columns follow AppPages::Route: path, page type, transition, milliseconds, and whether the
    // page receives `routeArgs`. Two paths may share a page type, as "/repairs/add" and
    // "/repairs/edit" do.
    static const QList<Route> table{
        {"/splash", "SplashPage", "fade", 300, false},
        {"/login", "LoginPage", "fadeThrough", kD, false},
        {"/register", "RegisterPage", "sharedAxis", kD, true},
        {"/forgot", "ForgotPage", "sharedAxis", kD, false},
        {"/connection-check", "ConnectionCheckPage", "sharedAxis", kD, false},
        {"/app", "ShellPage", "fadeThrough", kD, false},
        {"/repairs/add", "RepairFormPage", "slideUp", kD, true},
        {"/repairs/edit", "RepairFormPage", "sharedAxis", kD, true},
        {"/repairs/print", "RepairPrintPage", "sharedAxis", kD, true},
        {"/trading/form", "TradingFormPage", "slideUp", kD, true},
        {"/update", "UpdatePage", "fade", 300, true},
        {"/maintenance", "MaintenancePage", "fade", 300, true},
        {"/settings/delete-account", "DeleteAccountPage", "sharedAxis", kD, false},
        {"/scan", "ScanPage", "fade", kD, true},
    };
    return table;
}

// Compares the whole path, case included, so a query must be cut off before the call. The pointer
// leads into the static table and stays valid.
const AppPages::Route *AppPages::find(const QString &path)
{
    for (const Route &r : routes()) {
        if (r.path == path)
            return &r;
    }
    return nullptr;
}

RouteDef AppPages::unknown()
{
    RouteDef s = placeholder(QStringLiteral("/404"), QStringLiteral("/404"), {});
    s.transition = QStringLiteral("slide");
    s.duration = s.reverseDuration = 300;
    return s;
}

RouteDef AppPages::resolve(const QString &name, const QVariant &args)
{
    const QString path = RouteArgs::pathOf(name);
    const Route *r = find(path);
    if (!r) {
        RouteDef s = unknown();
        // The path stays "/404" while `requested` keeps the name as asked, query included.
        s.requested = name;
        return s;
    }
    const QVariant plainArgs = RouteArgs::ofName(name, args);
    QVariantMap props;
    // A page that reads its argument gets the property even when no argument came, then with an
    // empty value. For the other pages the argument is dropped here.
    if (r->readsArgs)
        props.insert(QStringLiteral("routeArgs"), plainArgs);
    RouteDef s;
    const QString file = routePageFile(r->page);
    if (!file.isEmpty()) {
        s.path = path;
        s.requested = name;
        s.page = file;
        s.props = props;
    } else {
        s = placeholder(name, path, props);
    }
    // These fields are set after the branch because placeholder() replaces the whole RouteDef. A
    // placeholder therefore moves like the page it stands for, and `intended` still tells which
    // page that is.
    s.intended = r->page;
    s.transition = r->transition;
    s.duration = s.reverseDuration = r->duration;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Shell routes

const QList<ShellRoutes::Section> &ShellRoutes::sections()
{
    static const QList<Section> items{
        {"/dashboard", "nav.dashboard"}, {"/repairs", "nav.repairs"},     {"/guide", "guide.title"},
        {"/products", "prod.title"},     {"/sales", "nav.sales"},         {"/debts", "nav.debts"},
        {"/purchases", "nav.purchases"}, {"/customers", "nav.customers"}, {"/employees", "nav.employees"},
        {"/expenses", "nav.expenses"},   {"/reports", "nav.reports"},     {"/links", "nav.links"},
        {"/invoices", "nav.invoices"},   {"/referral", "nav.referral"},   {"/settings", "nav.settings"},
    };
    return items;
}

const ShellRoutes::Section *ShellRoutes::sectionFor(const QString &path)
{
    for (const Section &s : sections()) {
        if (s.path == path)
            return &s;
    }
    return nullptr;
}

bool ShellRoutes::isSectionRoot(const QString &path)
{
    // "/more" has a page but is no navigation item, so it has to be named here to count as a
    // section root.
    return path == QLatin1String("/more") || sectionFor(path) != nullptr;
}

namespace {
// Each path in sections() has an entry here, and so do the deeper pages.
// "/settings/delete-account" is in the root table as well, so the navigator asked decides where it
// opens.
const QHash<QString, QString> &sectionPages()
{
    // Path -> page type. A page that is not in the module yet shows ComingSoonPage.
    static const QHash<QString, QString> pages{
        {"/dashboard", "DashboardPage"},
        {"/more", "MorePage"},
        {"/customers", "CustomersPage"},
        {"/trading", "TradingPage"},
        {"/parts", "PartsPage"},
        {"/sales", "PosPage"},
        {"/debts", "DebtsPage"},
        {"/purchases", "PurchasesPage"},
        {"/purchases/suppliers", "SuppliersPage"},
        {"/settings/sales", "SalesSettingsPage"},
        {"/expenses", "ExpensesPage"},
        {"/reports", "ReportsPage"},
        {"/invoices", "InvoicesPage"},
        {"/settings", "SettingsHubPage"},
        {"/employees", "EmployeesPage"},
        {"/employees/hr/me", "MyAttendancePage"},
        {"/referral", "ReferralPage"},
        {"/links", "LinksPage"},
        {"/settings/store", "StoreSettingsPage"},
        {"/settings/print", "PrintSettingsPage"},
        {"/settings/fields", "FieldsSettingsPage"},
        {"/settings/branches", "BranchesPage"},
        {"/settings/lists", "ListsSettingsPage"},
        {"/settings/templates", "TemplatesSettingsPage"},
        {"/settings/presets", "PresetsSettingsPage"},
        {"/settings/catalog", "CatalogPage"},
        {"/settings/catalog/ready", "CatalogReadyPage"},
        {"/settings/permissions", "PermissionsPage"},
        {"/settings/profile", "ProfilePage"},
        {"/notifications", "NotificationsPage"},
        {"/settings/notifications", "NotificationSettingsPage"},
        {"/settings/delete-account", "DeleteAccountPage"},
        {"/repairs", "RepairsPage"},
        {"/repairs/detail", "RepairDetailPage"},
        {"/customers/detail", "CustomerDetailPage"},
        {"/trading/detail", "TradingDetailPage"},
        {"/products", "ProductsPage"},
        {"/parts/log", "PartLogPage"},
        {"/sales/history", "SalesHistoryPage"},
        {"/debts/account", "DebtAccountPage"},
        {"/purchases/new", "PurchaseFormPage"},
        {"/purchases/supplier", "SupplierAccountPage"},
        {"/employees/hr", "HrPage"},
        {"/employees/hr/employee", "HrEmployeePage"},
        {"/guide", "GuidePage"},
        {"/invoices/view", "InvoiceViewPage"},
    };
    return pages;
}
} // namespace

QString ShellRoutes::pageType(const QString &path) { return sectionPages().value(path); }

QStringList ShellRoutes::paths()
{
    QStringList out = sectionPages().keys();
    // A QHash has no fixed key order; sorting makes the list the same on each call.
    out.sort();
    return out;
}

// Maps the one route argument to the properties each page is given, so the keys here must match
// the pages' property names. Where an id is required, a missing or non-numeric argument becomes 0;
// where it is optional, it becomes null. For "/repairs/detail", 42 gives {ticketId: 42} and no
// argument gives {ticketId: 0}.
QVariantMap ShellRoutes::pageProps(const QString &path, const QVariant &argument)
{
    using RouteArgs::number;
    const QVariant arg = RouteArgs::plain(argument);
    const QVariantMap map = mapOf(arg);
    if (path == QLatin1String("/repairs"))
        return {{QStringLiteral("args"), arg}};
    if (path == QLatin1String("/repairs/detail"))
        return {{QStringLiteral("ticketId"), number(arg).value_or(0)}};
    if (path == QLatin1String("/customers/detail"))
        return {{QStringLiteral("customerId"), number(arg).value_or(0)}};
    if (path == QLatin1String("/trading/detail"))
        return {{QStringLiteral("deviceId"), number(arg).value_or(0)}};
    if (path == QLatin1String("/products"))
        return {{QStringLiteral("initialTab"), RouteArgs::text(arg).value_or(QStringLiteral("all"))}};
    if (path == QLatin1String("/parts/log"))
        return {{QStringLiteral("part"), map}};
    // Null rather than 0 when no client is given, so the page can tell the two apart.
    if (path == QLatin1String("/sales/history"))
        return {{QStringLiteral("clientId"), orNull(number(arg))}};
    if (path == QLatin1String("/debts/account"))
        return {{QStringLiteral("clientId"), number(arg).value_or(0)}};
    if (path == QLatin1String("/purchases/new"))
        return {{QStringLiteral("supplierId"), orNull(number(arg))}};
    if (path == QLatin1String("/purchases/supplier"))
        return {{QStringLiteral("supplierId"), number(arg).value_or(0)}};
    if (path == QLatin1String("/employees/hr"))
        return {{QStringLiteral("tab"), entryText(map, QStringLiteral("tab")).value_or(QStringLiteral("today"))}};
    // Reads a map argument: {id: 7} gives employeeId 7, tab "pay" and a null month. An argument
    // that is no map gives employeeId 0 with the same defaults.
    if (path == QLatin1String("/employees/hr/employee")) {
        const auto month = entryText(map, QStringLiteral("month"));
        return {{QStringLiteral("employeeId"), number(map.value(QStringLiteral("id"))).value_or(0)},
                {QStringLiteral("tab"), entryText(map, QStringLiteral("tab")).value_or(QStringLiteral("pay"))},
                {QStringLiteral("month"), month ? QVariant(*month) : QVariant()}};
    }
    if (path == QLatin1String("/guide"))
        return {{QStringLiteral("faultId"), orNull(number(map.value(QStringLiteral("id"))))}};
    if (path == QLatin1String("/invoices/view"))
        return {{QStringLiteral("type"), entryText(map, QStringLiteral("type")).value_or(QStringLiteral("repair"))},
                {QStringLiteral("recordId"), number(map.value(QStringLiteral("id"))).value_or(0)}};
    // The remaining paths take no properties, so an argument passed to them goes no further.
    return {};
}

void ShellRoutes::sectionTransition(RouteDef &def, bool isRoot)
{
    def.sectionRoot = isRoot;
    def.transition = isRoot ? QStringLiteral("fadeThrough") : QStringLiteral("sharedAxis");
    def.duration = 200;
    def.reverseDuration = 160;
}

RouteDef ShellRoutes::resolve(const QString &name, const QVariant &argument)
{
    // The default is put in before the path is cut, so an empty name is recorded as "/dashboard"
    // in `requested` too.
    const QString requested = name.isEmpty() ? QStringLiteral("/dashboard") : name;
    const QString path = RouteArgs::pathOf(requested);
    const QString type = pageType(path);
    RouteDef def;
    if (type.isEmpty()) {
        // Unlike the root's "/404", the placeholder keeps the asked path. The argument is dropped
        // and `intended` stays empty, as there is no page type to name.
        def = placeholder(requested, path, {});
    } else {
        const QVariantMap props = pageProps(path, RouteArgs::ofName(requested, argument));
        const QString file = routePageFile(type);
        if (!file.isEmpty()) {
            def.path = path;
            def.requested = requested;
            def.page = file;
            def.props = props;
        } else {
            def = placeholder(requested, path, props);
        }
        def.intended = type;
    }
    // Has to come last: placeholder() assigns a whole new RouteDef, which would wipe the
    // transition set earlier. Unknown paths pass through here too and get the "sharedAxis"
    // transition.
    sectionTransition(def, isSectionRoot(path));
    return def;
}
