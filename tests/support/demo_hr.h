#pragma once

#include <QByteArray>

class TestService;
struct RecordedRequest;
struct TestReply;

// The demo's staff area behind "hr": a team of six (with and without a login; monthly,
// hourly and commission-only; one not tracked), each one's month of days with every status,
// late and edited days, and pay statements with commissions, advances and payments. "my" for
// every signed-in user; "board", "punch_for", "payroll" and "settings" (GET and POST) only
// for the owner, refused with 403 for anyone else. Attendance can be switched off through
// the settings.
namespace DemoHr {
// The answer to an "hr" action other than the punch clock's; false when it is not one.
bool handle(const RecordedRequest &r, TestReply &reply);
// Back to the demo team's first state (tests).
void reset();
// Whether staff see their own earnings (tests; the owner's settings change it too).
void setShowEarnings(bool on);
}
