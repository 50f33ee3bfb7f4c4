#pragma once

#include "support/demo_repairs.h"

#include <memory>

class TestService;

// The demo's notifications: the inbox ("notifications_list", "notifications_unread",
// "notifications_read": read one, delete one, all, delete all), entries of every kind and
// filter (some with a picture, some without a target), a new booking every minute while the
// demo runs, the device registration, and the notification settings of each account
// ("notifications_settings": the owner may edit the store's kinds, the technician may not).
// "notifications_test" adds a test entry and answers as the demo switch says: "inapp" (the
// service has no push, the default), "sent" or "failed"; set it with MORVELTA_DEMO_PUSH in
// the environment or GET "demo_push_mode" with ?mode=... while the service runs.
namespace DemoNotifications {
void install(TestService &service, const std::shared_ptr<DemoRepairs::Desk> &desk);
// Back to the first entries and settings, the switch at "inapp" (tests).
void reset();
}
