#pragma once

#include <QVariantMap>

class TestService;

// Demo answers for the standalone test service: a store, an owner account and its team, and
// its data with `tickets` repair tickets. The records the figures come from are kept once; the dashboard,
// the reports and the debts sum them through the books (demo_books.h), so they follow what is
// done while the service runs. Sign-in, "auth_me" and acting as staff answer with the profile
// of the account the session belongs to.
namespace DemoData {
void install(TestService &service, int tickets = 320);
// The owner's profile as "auth_me" answers it now.
QVariantMap profile();
}
