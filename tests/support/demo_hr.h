#pragma once

#include "support/demo_books.h"

#include <QByteArray>
#include <QString>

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
// Today's check-in and check-out of the tracked employee who signs in as `userId`, the same
// the staff board shows; false when no tracked employee has that login.
bool today(qint64 userId, QString *in, QString *out);
// Records that employee's own punch ("in" or "out") at `at`; false when there is none.
bool punch(qint64 userId, const QString &kind, const QString &at);
// The staff as the expenses offer them: {"id", "name", "active"}.
QVariantList staff();
// An advance paid from the expenses: open on the employee's pay until a salary payment takes
// it off; false when there is no such employee.
bool advance(qint64 employee, double amount, const QString &note);
// Where salary payments and advances made here are booked as expenses.
void setBooks(const std::shared_ptr<DemoBooks::Books> &books);
}
