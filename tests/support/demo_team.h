#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class TestService;

// The demo's team and store: the user accounts ("users_list", "users_save", "users_status",
// "users_photo") of a team of six (the owner, a second admin, a cashier, two technicians and a
// blocked account) with `is_me` and `can_enter`; the role permissions ("settings_permissions")
// with the technicians' repairs scope; the store profile ("settings_get", "lookup_countries",
// "settings_update" as JSON or multipart with a logo); and the branch group behind "branches"
// (link by the demo code "AIRP-1003", unlink, a new code). The signed-in profile follows
// what was saved through the functions below.
namespace DemoTeam {
void install(TestService &service);
// Back to the first team, permissions, store and branch group (tests).
void reset();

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
