#pragma once

#include <QString>

class TestService;

// The demo's own account: the password change ("auth_change_password", a wrong current
// password refused), account deletion ("account_delete" with `purge_at`; a wrong password,
// the store asked for by a technician, the only admin leaving alone, a second request, and
// an acting staff account each give their code) and the referral programme ("referral":
// the owner's balance above the minimum, the technician's below it, people confirmed or
// not, withdrawals of every status, and the withdrawal request).
namespace DemoOwnAccount {
void install(TestService &service);
// Whether the demo account with this e-mail signs in with this password.
bool passwordMatches(const QString &email, const QString &password);
// The first passwords, no deletion pending, the first referral figures (tests).
void reset();
}
