/*
 * Answers the demo's password change, account deletion and referral requests for two fixed
 * accounts. Each handler installed here first turns the sign-in token into an account through
 * caller(), then checks the request step by step and answers the first failure with its code.
 * Passwords are held by DemoTeam, while pending deletions and referral figures sit in two
 * file-wide containers keyed by e-mail. The figures are made on an account's first request and
 * changed by a withdrawal, and reset() empties both containers.
 */
#include "support/demo_own_account.h"

#include "support/demo_team.h"
#include "support/test_service.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

namespace {
struct Account
{
    QString email;
    QString role;
};

// Sign-in tokens of the demo accounts; the acting staff token belongs to no account here.
const QHash<QByteArray, Account> &accounts()
{
    static const QHash<QByteArray, Account> a{{"demo-token:1", {"owner@demo.test", "admin"}},
                                              {"demo-tech:3", {"tech@demo.test", "technician"}}};
    return a;
}

QSet<QString> g_deleting;
QHash<QString, QVariantMap> g_referral;

QVariantMap referralOf(const QString &email)
{
    // Figures already made, or changed by a withdrawal, win over the first ones below, so a new
    // balance survives the next read.
    if (g_referral.contains(email))
        return g_referral.value(email);
    const bool owner = email == QLatin1String("owner@demo.test");
    const auto person = [](const char *name, const char *joined, const char *confirmed, const QVariant &commission) {
        return QVariantMap{{"name", name}, {"joined", joined}, {"confirmed_at", confirmed},
                           {"commission", commission}, {"currency", "USD"}};
    };
    // An invalid status, as in request({}, ...), leaves the key out, so one withdrawal comes
    // without any status.
    const auto request = [](const QVariant &status, const char *amount, const char *at) {
        QVariantMap w{{"amount", amount}, {"currency", "USD"}, {"requested_at", at}};
        if (status.isValid())
            w.insert("status", status);
        return w;
    };
    // The owner's figures agree: 245.5 earned less 120 withdrawn leaves 125.5, and the two paid
    // withdrawals of 70 and 50 make the 120; the rejected one does not count.
    QVariantMap r{{"code", owner ? "MORV-DEMO1" : "MORV-TECH3"},
                  {"link", owner ? "https://morvelta.app/r/MORV-DEMO1" : "https://morvelta.app/r/MORV-TECH3"},
                  {"earned", owner ? 245.5 : 12.0},
                  {"withdrawn", owner ? 120.0 : 0.0},
                  {"available", owner ? 125.5 : 12.0},
                  {"minimum", QVariantMap{{"amount", 50}, {"currency", "USD"}}}};
    if (owner) {
        r.insert("referred", QVariantList{person("Fix-It Corner", "2026-09-14", "2026-09-30", 49.8),
                                          person("Nour Phones", "2026-10-02", "2026-10-20", "79.60"),
                                          person("Bay Repair Lab", "2026-11-21", "", 0)});
        r.insert("withdrawals", QVariantList{request("paid", "70.00", "2026-10-05"), request("paid", "50.00", "2026-11-02"),
                                             request("rejected", "25.00", "2026-11-20"), request({}, "10.00", "2026-12-01")});
    } else {
        r.insert("referred", QVariantList{person("Mobile Doctor", "2026-12-03", "", 12)});
        r.insert("withdrawals", QVariantList{request("pending", "12.00", "2026-12-10")});
    }
    g_referral.insert(email, r);
    return r;
}

// The pointer leads into the static table, which never changes, so it stays good; an unknown or
// absent token gives nullptr.
const Account *caller(const RecordedRequest &r)
{
    const auto it = accounts().constFind(r.header("x-auth-token"));
    return it == accounts().constEnd() ? nullptr : &*it;
}
} // namespace

namespace DemoOwnAccount {

void reset()
{
    for (const Account &a : accounts())
        DemoTeam::setPassword(DemoTeam::userByEmail(a.email), QStringLiteral("demo1234"));
    g_deleting.clear();
    g_referral.clear();
}

// The passwords are the team's: one per account.
bool passwordMatches(const QString &email, const QString &password)
{
    return DemoTeam::passwordMatches(DemoTeam::userByEmail(email), password);
}

void install(TestService &s)
{
    s.on("auth_change_password", [](const RecordedRequest &r) {
        const Account *a = caller(r);
        if (!a)
            return TestReply::refusal("unauthorized", 401);
        const QVariantMap b = r.json();
        if (!passwordMatches(a->email, b.value("current_password").toString()))
            return TestReply::refusal("wrong_current_password", 422);
        const QString next = b.value("new_password").toString();
        // Length is tested before the repeat, so a new password "abc" with a different repeat gets
        // "password_too_short".
        if (next.size() < 6)
            return TestReply::refusal("password_too_short", 422);
        if (next != b.value("new_password_confirm").toString())
            return TestReply::refusal("password_mismatch", 422);
        DemoTeam::setPassword(DemoTeam::userByEmail(a->email), next);
        return TestReply::ok();
    });
    s.on("account_delete", [](const RecordedRequest &r) {
        const Account *a = caller(r);
        if (!a)
            return TestReply::refusal("not_found", 404);
        const QVariantMap b = r.json();
        // The password comes before the scope: a technician asking for the store with a wrong
        // password gets "wrong_password", not "not_admin".
        if (!passwordMatches(a->email, b.value("password").toString()))
            return TestReply::refusal("wrong_password", 422);
        const QString scope = b.value("scope").toString();
        if (scope == QLatin1String("store") && a->role != QLatin1String("admin"))
            return TestReply::refusal("not_admin", 403);
        if (scope == QLatin1String("user") && a->role == QLatin1String("admin"))
            return TestReply::refusal("last_admin", 409);
        // Catches a missing or unknown scope; the two role checks above match only known ones.
        if (scope != QLatin1String("store") && scope != QLatin1String("user"))
            return TestReply::refusal("forbidden", 403);
        if (g_deleting.contains(a->email))
            return TestReply::refusal("already_pending", 409);
        g_deleting.insert(a->email);
        // The deletion is only noted and the date answered: asked on 2026-01-15, it says
        // 2026-02-14.
        return TestReply::ok({{"purge_at", QDate::currentDate().addDays(30).toString(Qt::ISODate)}});
    });
    s.on("referral", [](const RecordedRequest &r) {
        const Account *a = caller(r);
        if (!a)
            return TestReply::refusal("unauthorized", 401);
        QVariantMap data = referralOf(a->email);
        if (r.method != QLatin1String("POST"))
            return TestReply::ok(data);
        if (r.json().value("payout_info").toString().trimmed().isEmpty())
            return TestReply::refusal("payout_info_required", 422);
        const double available = data.value("available").toDouble();
        // The owner's 125.5 passes the minimum of 50, the technician's 12 does not. The second
        // test refuses an empty balance even if the minimum were 0.
        if (available < data.value("minimum").toMap().value("amount").toDouble() || available <= 0)
            return TestReply::refusal("below_minimum", 422);
        QVariantList withdrawals = data.value("withdrawals").toList();
        // The whole balance is asked for at once and goes to the front, newest first; a second
        // POST then finds 0.0 and gets "below_minimum".
        withdrawals.prepend(QVariantMap{{"status", "pending"}, {"amount", available}, {"currency", "USD"},
                                        {"requested_at", QDate::currentDate().toString(Qt::ISODate)}});
        data.insert("withdrawals", withdrawals);
        data.insert("available", 0.0);
        g_referral.insert(a->email, data);
        return TestReply::ok();
    });
}

} // namespace DemoOwnAccount
