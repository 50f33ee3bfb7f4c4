#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class TestService;
struct RecordedRequest;

// The demo's team and store: the user accounts ("users_list", "users_save", "users_status",
// "users_photo") of a team of six (the owner, a second admin, a cashier, two technicians and a
// blocked account) with `is_me` and `can_enter`; the role permissions ("settings_permissions")
// with the technicians' repairs scope; the store profile ("settings_get", "lookup_countries",
// "settings_update" as JSON or multipart with a logo); and the branch group behind "branches"
// (link by the demo code "AIRP-1003", unlink, a new code). The signed-in profile follows
// what was saved through the functions below.
//
// Session tokens name the user: "demo-token:<id>" an admin signed in, "demo-tech:<id>" and
// "demo-user:<id>" a staff member signed in with his own account, "demo-staff:<id>" the
// owner acting as that staff member, "demo-new:<id>" the owner of a store registered here;
// any other token is a test's own session of the owner.
namespace DemoTeam {
void install(TestService &service);
// Back to the first team, permissions, store and branch group (tests).
void reset();

// Who a request comes from.
struct Caller
{
    long long user = 0; // 0: nobody signed in
    QString role;       // "admin", "cashier", "technician"
    bool acting = false; // the owner acting as a staff member
    bool admin() const { return role == QLatin1String("admin"); }
};
Caller caller(const RecordedRequest &r);
// An admin signed in as himself: the owner's screens and figures.
bool manages(const RecordedRequest &r);
// Whether the caller has a permission: admins have all of them, staff what their role's
// saved matrix grants.
bool can(const RecordedRequest &r, const QString &permission);
// The token a user signs in with.
QByteArray tokenOf(long long userId);
// An account of the team: {"id", "name", "email", "phone", "role", "status"}; empty when none.
QVariantMap member(long long userId);
// The user whose e-mail this is (0: none), and whether the password is his.
long long userByEmail(const QString &email);
// Every account of the team, first to last.
QList<long long> memberIds();
bool passwordMatches(long long userId, const QString &password);
void setPassword(long long userId, const QString &password);

// The profile's permissions of a staff role: the saved matrix's true entries.
QVariantMap permissionsOf(const QString &role);
// The profile's store with the saved name, currency, country, logo and public page.
QVariantMap store(QVariantMap base);
// The profile's photo of a user, "" when none.
QString photoOf(long long userId);
// The branch group as seen from the account `current` (empty when it is not in a group).
QVariantList branches(int current);
bool inGroup(int code);
// The "branches" answer of an action other than "switch".
QVariantMap branchesAnswer(const QVariantMap &body, int current, QString *refusal);
}
