/*
 * Answers sign-in and session requests with account profiles and puts the demo service together
 * from its modules. Handlers registered with on() do the work; those here cover signing in,
 * registering, the ping, acting as staff and switching branch. An account comes either from
 * DemoTeam or from the accounts registered while the process runs, and the token in a request
 * decides whose profile "auth_me" gives. The current branch, the ping mode and the registered
 * accounts are file-wide variables shared by the handlers. install() creates the ticket desk
 * first, because the books and many later modules are built on it.
 */
#include "support/demo_data.h"

#include "support/demo_books.h"
#include "support/demo_catalog.h"
#include "support/demo_own_account.h"
#include "support/demo_parts.h"
#include "support/demo_customers.h"
#include "support/demo_expenses.h"
#include "support/demo_desk.h"
#include "support/demo_guide.h"
#include "support/demo_home.h"
#include "support/demo_hr.h"
#include "support/demo_reports.h"
#include "support/demo_intake.h"
#include "support/demo_links.h"
#include "support/demo_purchases.h"
#include "support/demo_notifications.h"
#include "support/demo_prefs.h"
#include "support/demo_repairs.h"
#include "support/demo_pos.h"
#include "support/demo_sales.h"
#include "support/demo_inventory.h"
#include "support/demo_team.h"
#include "support/demo_trading.h"
#include "support/demo_words.h"
#include "support/test_service.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <memory>

namespace DemoData {

namespace {

// A new map is built on each call, so profile() can change "sales" in its copy without touching
// what a newly registered account is given.
QVariantMap allPermissions()
{
    QVariantMap p;
    for (const char *name : {"trading", "finance", "inventory", "purchases", "settings", "repairs_add", "repairs_edit",
                             "repairs_delete", "debts", "customers", "sales", "users", "referral", "categories",
                             "templates", "reports", "lists", "invoices", "fault_presets", "expenses"})
        p.insert(QString::fromLatin1(name), true);
    return p;
}

// The profile answer fields (sign-in, "auth_me", staff and branch switches): the profile
// keys at the top level of the answer.
QVariantMap withProfile(QVariantMap answer, const QVariantMap &profile)
{
    // insert() replaces a key that is already there, so the profile's value wins over the
    // answer's. The "token" the callers put in survives because profileOf() returns no such key.
    for (auto it = profile.begin(); it != profile.end(); ++it)
        answer.insert(it.key(), it.value());
    return answer;
}

// The code of the current branch, read by profile() and profileOf() for the store. It is one value
// for the whole process, not one per session: a switch made by one caller shows in the next
// profile answered to another.
int g_branch = 1001;

QVariantList branches() { return DemoTeam::branches(g_branch); }

// The profile of a team member signed in (or, `acting`, of the staff member the owner acts as).
QVariantMap profileOf(long long userId, bool acting);
} // namespace

// Built anew on each call, so a change of branch, store or preferences shows in the next answer.
// profileOf() starts from it for administrators and then replaces "user".
QVariantMap profile()
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Demo Owner"}, {"email", "owner@demo.test"}, {"role", "admin"},
                                 {"photo_url", DemoTeam::photoOf(1)}}},
            {"store", DemoTeam::store({{"id", 1}, {"s_code", g_branch}, {"calling_code", "+1"}})},
            {"branches", branches()},
            {"permissions", [] {
                 // Only "sales" follows a preference; the other rights stay true.
                 QVariantMap p = allPermissions();
                 p.insert("sales", DemoPrefs::salesEnabled());
                 return p;
             }()},
            {"field_show", DemoPrefs::fieldShow()},
            {"warranty", QVariantMap{{"on", true}, {"days", 30}, {"approval", false}}},
            {"support", QVariantMap{{"email", "support@demo.test"}}}};
}

namespace {
// Picks one of two shapes. An administrator signed in directly gets the owner's whole profile with
// their own "user"; others, and anyone acted as, get a shorter one without branches, field_show,
// warranty and support, and with the rights of their role. An unknown id gives an empty map, which
// "auth_me" turns into a refusal.
QVariantMap profileOf(long long userId, bool acting)
{
    const QVariantMap a = DemoTeam::member(userId);
    if (a.isEmpty())
        return {};
    const QVariantMap user{{"id", userId}, {"name", a.value("name")}, {"email", a.value("email")}, {"role", a.value("role")},
                           {"photo_url", DemoTeam::photoOf(userId)}};
    if (a.value("role") == "admin" && !acting) {
        QVariantMap p = profile();
        p.insert("user", user);
        return p;
    }
    QVariantMap p{{"user", user},
                  {"store", DemoTeam::store({{"id", 1}, {"s_code", g_branch}, {"calling_code", "+1"}})},
                  {"permissions", DemoTeam::permissionsOf(a.value("role").toString())}};
    // Tells the client who is behind the session: member 1, the account that profile() describes.
    if (acting)
        p.insert("acting_owner", QVariantMap{{"id", 1}, {"name", DemoTeam::member(1).value("name")}});
    return p;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Sign-in, password reset, store registration, the ping and the server self-test.
//
// The ping answers normally; it announces maintenance or a required or newer version when
// MORVELTA_DEMO_PING is "maintenance", "update" or "offer" in the service's environment, or
// after GET "demo_ping_mode" with ?mode=maintenance|update|offer|normal while it runs.
namespace {
// Set by "demo_ping_mode" and stronger than the environment. An empty value hands the choice back
// to the environment, while "normal" is not empty and matches no special case, so it gives the
// plain answer even when the environment asks for maintenance.
QString g_pingMode;

// An account made by "auth_register". Its profile is the complete answer, token included, and is
// returned unchanged by registration, sign-in and "auth_me".
struct DemoAccount
{
    QString email;
    QString password;
    QVariantMap profile;
};
// The length of this list gives the next account's id, so entries are only added; taking one out
// would hand out an id and its token twice.
QList<DemoAccount> g_accounts;

QVariantMap pingAnswer()
{
    const QString mode = g_pingMode.isEmpty() ? qEnvironmentVariable("MORVELTA_DEMO_PING") : g_pingMode;
    QVariantMap mac{{"min", "2.0.0"}, {"latest", "2.1.2"}, {"url", "https://morvelta.app/download/mac"}};
    QVariantMap maintenance{{"on", false}};
    if (mode == QLatin1String("maintenance")) {
        // The end is one hour from this request, so it moves on with each ping and maintenance
        // lasts until the mode is changed.
        maintenance = {{"on", true},
                       {"message", "We are moving the demo store to a faster server."},
                       {"until", QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate)}};
    } else if (mode == QLatin1String("update")) {
        mac.insert("min", "2.2.0");
        mac.insert("latest", "2.2.0");
    } else if (mode == QLatin1String("offer")) {
        // Only "latest" moves: "min" stays at 2.0.0, so the newer version is offered but not
        // required. The "update" case above raises both to 2.2.0, which puts older clients below
        // the minimum.
        mac.insert("latest", "2.3.0");
    }
    return {{"maintenance", maintenance},
            {"updates", QVariantMap{{"mac", mac}}},
            {"store_urls", QVariantMap{{"android", "https://play.example/morvelta"}, {"ios", "https://apps.example/morvelta"}}},
            {"api_version", "demo"}};
}

QVariantMap signupChoices()
{
    // The ids equal the digits of the calling codes, as with 44 and "+44". Names and flags go
    // through fromUtf8() because several hold characters outside Latin-1.
    auto country = [](int id, const char *code, const char *name, const char *flag, const char *calling, const char *currency) {
        return QVariantMap{{"id", id}, {"code", code}, {"name", QString::fromUtf8(name)}, {"flag", QString::fromUtf8(flag)},
                           {"calling_code", calling}, {"currency", currency}};
    };
    return {{"store_types",
             QVariantList{QVariantMap{{"key", "phones"}, {"label", "Phones & tablets"},
                                      {"devices", QVariantList{"iPhone", "Samsung", "iPad"}}},
                          QVariantMap{{"key", "computers"}, {"label", "Computers & laptops"},
                                      {"devices", QVariantList{"MacBook", "Windows laptop"}}},
                          QVariantMap{{"key", "consoles"}, {"label", "Game consoles"},
                                      {"devices", QVariantList{"PlayStation", "Xbox", "Switch"}}},
                          QVariantMap{{"key", "all"}, {"label", "Everything electronic"}}}},
            {"countries",
             QVariantList{country(1, "US", "United States", "🇺🇸", "+1", "USD"),
                          country(44, "GB", "United Kingdom", "🇬🇧", "+44", "GBP"),
                          country(90, "TR", "Türkiye", "🇹🇷", "+90", "TRY"),
                          country(49, "DE", "Deutschland", "🇩🇪", "+49", "EUR"),
                          country(33, "FR", "France", "🇫🇷", "+33", "EUR"),
                          country(964, "IQ", "العراق", "🇮🇶", "+964", "IQD"),
                          country(966, "SA", "السعودية", "🇸🇦", "+966", "SAR")}},
            {"currencies", QVariantMap{{"USD", "US dollar"}, {"GBP", "Pound sterling"}, {"TRY", "Turkish lira"},
                                       {"EUR", "Euro"}, {"IQD", "Iraqi dinar"}, {"SAR", "Saudi riyal"}}}};
}

bool looksLikeEmail(const QString &e)
{
    const qsizetype at = e.indexOf(u'@');
    return at > 0 && e.indexOf(u'.', at) > at + 1 && !e.contains(u' ');
}

void installSignedOut(TestService &s)
{
    // Built for each request, because the mode may change while the service runs and the
    // maintenance end depends on the clock. A ready-made reply, as for "health", would freeze
    // both.
    s.on("ping", [](const RecordedRequest &) { return TestReply::ok(pingAnswer()); });
    s.on("demo_ping_mode", [](const RecordedRequest &r) {
        g_pingMode = r.query.value("mode").toString();
        return TestReply::ok({{"mode", g_pingMode}});
    });
    s.on("health", TestReply::ok({{"steps", QVariantList{QVariantMap{{"step", "config.php"}, {"ok", true}, {"info", "demo"}},
                                                          QVariantMap{{"step", "database"}, {"ok", true}},
                                                          QVariantMap{{"step", "mail"}, {"ok", true}}}}}));
    s.on("auth_login", [](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        const QString email = body.value("email").toString();
        const QString password = body.value("password").toString();
        if (email.isEmpty() || password.isEmpty())
            return TestReply::refusal("missing_credentials", 400);
        // Team members come first, and an address found here is settled here whatever the result;
        // the registered accounts are searched only for addresses the team does not have. The
        // password is checked before the status, so only someone who knows it learns that the
        // account is blocked.
        if (const long long id = DemoTeam::userByEmail(email)) {
            if (!DemoTeam::passwordMatches(id, password))
                return TestReply::refusal("invalid_credentials", 401);
            if (DemoTeam::member(id).value("status") != "active")
                return TestReply::refusal("account_blocked", 403);
            return TestReply::ok(withProfile({{"token", QString::fromLatin1(DemoTeam::tokenOf(id))}}, profileOf(id, false)));
        }
        // The address matches in upper or lower case, the password exactly. An unknown address and
        // a wrong password get the same refusal.
        for (const DemoAccount &a : std::as_const(g_accounts)) {
            if (a.email.compare(email, Qt::CaseInsensitive) == 0 && a.password == password)
                return TestReply::ok(a.profile);
        }
        return TestReply::refusal("invalid_credentials", 401);
    });
    s.on("auth_forgot_password", [](const RecordedRequest &r) {
        // Only the form of the address is checked; a known and an unknown one get the same answer,
        // and no account is changed.
        if (!looksLikeEmail(r.json().value("email").toString()))
            return TestReply::refusal("invalid_email", 422);
        return TestReply::ok();
    });
    s.on("lookup_signup", TestReply::ok(signupChoices()));
    s.on("auth_register", [](const RecordedRequest &r) {
        const QVariantMap b = r.json();
        // Problems are collected per field and sent together, so a form can mark them in one go.
        // For the address, being taken comes before being malformed.
        QVariantMap errors;
        const QString email = b.value("u_email").toString();
        bool taken = email.compare("owner@demo.test", Qt::CaseInsensitive) == 0;
        for (const DemoAccount &a : std::as_const(g_accounts))
            taken = taken || a.email.compare(email, Qt::CaseInsensitive) == 0;
        if (taken)
            errors.insert("u_email", "email_exists");
        else if (!looksLikeEmail(email))
            errors.insert("u_email", "invalid_email");
        if (b.value("u_password").toString().size() < 6)
            errors.insert("u_password", "password_too_short");
        if (b.value("s_name").toString().trimmed().isEmpty())
            errors.insert("s_name", "required");
        if (b.value("s_currency").toString().isEmpty())
            errors.insert("s_currency", "invalid_currency");
        if (!errors.isEmpty())
            return TestReply::refusal("validation_failed", 422, {{"errors", errors}});
        // The first account gets id 100 and the store code 2100, the next 101 and 2101.
        const int id = 100 + int(g_accounts.size());
        const QVariantMap newProfile{
            {"token", QStringLiteral("demo-new:%1").arg(id)},
            {"user", QVariantMap{{"id", id}, {"name", b.value("u_name")}, {"email", email}, {"role", "admin"}}},
            {"store", QVariantMap{{"id", id}, {"name", b.value("s_name")}, {"s_code", 2000 + id},
                                  {"currency", b.value("s_currency")}}},
            {"permissions", allPermissions()}};
        g_accounts.append({email, b.value("u_password").toString(), newProfile});
        return TestReply::ok(newProfile);
    });
}
} // namespace

// The store's site and the profile photo.
static void installSite(TestService &s)
{
    s.on("site_info", TestReply::ok({{"available", true},
                                     {"url", "https://demo-repair-shop.morvelta.app"},
                                     {"published", true},
                                     {"new_bookings", 2}}));
    s.on("users_photo", TestReply::ok({{"photo_url", ""}}));
}

// The order follows what the modules are given: the desk comes first, the books are made from it,
// and later modules receive one or both. The team and the preferences are reset before their own
// install(). The desk and the books are shared, so what one module changes shows in the answers of
// others.
void install(TestService &s, int tickets)
{
    installSignedOut(s);
    DemoTeam::reset();
    DemoHr::reset();
    s.on("auth_me", [](const RecordedRequest &r) {
        const QByteArray token = r.header("x-auth-token");
        // Registered accounts are looked up first: their tokens also start with "demo-" and would
        // otherwise be passed to DemoTeam::caller().
        for (const DemoAccount &a : std::as_const(g_accounts))
            if (a.profile.value("token").toByteArray() == token)
                return TestReply::ok(a.profile);
        const DemoTeam::Caller c = token.startsWith("demo-") ? DemoTeam::caller(r) : DemoTeam::Caller();
        const QVariantMap p = c.user ? profileOf(c.user, c.acting) : QVariantMap();
        // The status is read again on each call, so a member who is no longer active loses a
        // running session at the next "auth_me".
        if (p.isEmpty() || DemoTeam::member(c.user).value("status") != "active")
            return TestReply::refusal("unauthorized", 401);
        return TestReply::ok(p);
    });
    s.on("staff_login_as", [](const RecordedRequest &r) {
        if (!DemoTeam::manages(r))
            return TestReply::refusal("forbidden", 403);
        const long long id = r.json().value("user_id").toLongLong();
        const QVariantMap a = DemoTeam::member(id);
        if (a.isEmpty())
            return TestReply::refusal("not_found", 404);
        if (a.value("role") == "admin" || a.value("status") != "active")
            return TestReply::refusal("forbidden", 403);
        // The token names the staff member, and "auth_me" later learns from DemoTeam::caller()
        // whether the session is an acting one. Nothing is stored here, so "staff_login_back" has
        // nothing to undo.
        const QString token = QStringLiteral("demo-staff:%1").arg(id);
        return TestReply::ok(withProfile({{"token", token}}, profileOf(id, true)));
    });
    s.on("staff_login_back", TestReply::ok());
    s.on("branches", [](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        if (r.method == QLatin1String("POST") && body.value("action").toString() == QLatin1String("switch")) {
            const int code = body.value("s_code").toInt();
            if (!DemoTeam::inGroup(code))
                return TestReply::refusal("invalid_id");
            // Set before profileOf() runs, which reads it for the store's "s_code". The session
            // keeps its token; only the profile around it is new.
            g_branch = code;
            return TestReply::ok(withProfile({{"token", QString::fromLatin1(r.header("x-auth-token"))}},
                                             profileOf(DemoTeam::caller(r).user, false)));
        }
        if (!DemoTeam::manages(r))
            return TestReply::refusal("forbidden", 403);
        QString refusal;
        // A POST passes its body on, another method an empty map. The refusal is an out parameter:
        // left empty, the answer is sent; filled, it is the error code and the answer is dropped.
        const QVariantMap answer = DemoTeam::branchesAnswer(r.method == QLatin1String("POST") ? body : QVariantMap(), g_branch, &refusal);
        return refusal.isEmpty() ? TestReply::ok(answer) : TestReply::refusal(refusal, 422);
    });
    s.on("auth_logout", TestReply::ok());
    const auto desk = DemoRepairs::install(s, tickets);
    const auto books = DemoBooks::make(desk);
    DemoDesk::install(s, desk);
    const auto catalog = DemoCatalog::make();
    DemoIntake::install(s, desk, catalog);
    DemoCatalog::install(s, catalog);
    DemoPrefs::reset();
    DemoPrefs::install(s);
    DemoGuide::install(s, desk);
    DemoCustomers::install(s, desk, books);
    DemoTrading::install(s, books);
    // Arguments are evaluated before the call, so DemoInventory::install() registers its handlers
    // first and DemoParts receives its result. The next line does the same with DemoSales and
    // DemoPos.
    DemoParts::install(s, desk, books, 3000, DemoInventory::install(s, desk));
    DemoPos::install(s, books, DemoSales::install(s, desk, books));
    DemoNotifications::install(s, desk);
    installSite(s);
    DemoTeam::install(s);
    DemoHome::install(s, books);
    DemoOwnAccount::install(s);
    DemoLinks::install(s);
    DemoPurchases::install(s, desk, books);
    DemoExpenses::install(s, books);
    DemoReports::install(s, books);
}

} // namespace DemoData
