/*
 * Serves the home screen and the personal punch clock of the test service. A punch request works
 * from the session token: dayOf looks up the caller's times, me turns them into the next allowed
 * step, and punch compares the request with that step before it writes. A tracked employee's times
 * live in DemoHr's state and other sessions' times in g_days, so the home screen and the staff
 * board agree on an employee's day. The dashboard is worked out anew from the shared books on each
 * call. install connects the handlers and the books; reset returns punches and the position switch
 * to a known start.
 */
#include "support/demo_home.h"

#include "support/demo_hr.h"
#include "support/demo_team.h"
#include "support/demo_words.h"
#include "support/test_service.h"

#include <QHash>

namespace DemoHome {

namespace {
// Times are HH:mm text, empty while that punch has not been made; me reads the next step from
// which of the two are empty.
struct Day
{
    QString in;
    QString out;
};
QHash<QByteArray, Day> g_days; // by session token, for users who are no tracked employee
int g_geo = -1;                // -1: as the environment says

// A value set by reset or "demo_hr_geo" wins; the environment counts only while g_geo is still -1.
bool geoRequired()
{
    if (g_geo >= 0)
        return g_geo == 1;
    return qEnvironmentVariable("MORVELTA_DEMO_GEO") == QLatin1String("1");
}

// The owner and his staff sign in with their own tokens; admins manage.
bool manages(const RecordedRequest &r) { return r.header("x-auth-token").startsWith("demo-") && DemoTeam::manages(r); }

// The employee behind a demo session (0: none).
qint64 userOf(const RecordedRequest &r)
{
    return r.header("x-auth-token").startsWith("demo-") ? DemoTeam::caller(r).user : 0;
}

// The staff board's record comes first, and the token's own entry is read just when the caller is
// no tracked employee. value() gives an empty Day for a new token without storing one.
Day dayOf(const RecordedRequest &r)
{
    Day d;
    if (DemoHr::today(userOf(r), &d.in, &d.out))
        return d;
    return g_days.value(r.header("x-auth-token"));
}

QString nowText() { return DemoRepairs::now().toString("HH:mm"); }

QVariantMap me(const RecordedRequest &r)
{
    const Day d = dayOf(r);
    // No times give "in", an arrival alone gives "out", both give "done": 08:30 with 16:05 is
    // done.
    const QString next = d.in.isEmpty() ? "in" : d.out.isEmpty() ? "out" : "done";
    return {{"next", next},
            {"can_self", true},
            {"now", nowText()},
            {"in", d.in},
            {"out", d.out},
            {"shift", "09:00 – 18:00"},
            {"geo_required", geoRequired()},
            {"radius", 150}};
}

TestReply punch(const RecordedRequest &r)
{
    const QVariantMap body = r.json();
    const QString lang = DemoWords::language(r);
    const QString expect = body.value("expect").toString();
    const QString next = me(r).value("next").toString();
    // The client sends the step it believes is next, so a repeated or stale tap is refused before
    // a time is overwritten. The fresh "me" in the answer lets its screen catch up.
    if (expect != next) {
        const QString text = expect == "in" ? "You already checked in today" : "You already checked out today";
        return TestReply::refusal("already_punched", 200, {{"text", DemoWords::say(lang, text)}, {"me", me(r)}});
    }
    if (geoRequired() && (!body.contains("lat") || !body.contains("lng")))
        return TestReply::refusal("location_required", 200,
                                  {{"text", DemoWords::say(lang, "Your location is needed to punch")}});
    // False means the caller is no tracked employee, so the time is kept under the token, where
    // dayOf looks for it. The answer's "me" is built after this and already shows the new time.
    if (!DemoHr::punch(userOf(r), expect, nowText())) {
        Day &d = g_days[r.header("x-auth-token")];
        (expect == "in" ? d.in : d.out) = nowText();
    }
    const QString message = expect == "in" ? "Checked in at @t" : "Checked out at @t";
    return TestReply::ok({{"message", DemoWords::say(lang, message, {{"t", nowText()}})}, {"me", me(r)}});
}

TestReply hr(const RecordedRequest &r)
{
    const QString action = r.method == QLatin1String("POST") ? r.json().value("action").toString()
                                                              : r.query.value("action").toString();
    if (action == "status")
        return TestReply::ok({{"me", me(r)}, {"can_manage", manages(r)}});
    if (action == "punch" && r.method == QLatin1String("POST"))
        return punch(r);
    // Stands as the answer when DemoHr::handle does not know the action, because it then leaves
    // the reply untouched.
    TestReply staff = TestReply::refusal("invalid_action", 400);
    DemoHr::handle(r, staff);
    return staff;
}

QVariantList announcements(const QString &lang)
{
    // The entries differ in shape: the second has no link, the third an empty title and a link
    // without text.
    return {QVariantMap{{"id", 41},
                        {"level", "warning"},
                        {"title", DemoWords::say(lang, "Planned maintenance")},
                        {"message", DemoWords::say(lang, "The service pauses on Sunday from 02:00 to 03:00.")},
                        {"link_url", "https://morvelta.app/status"},
                        {"link_text", DemoWords::say(lang, "Status page")}},
            QVariantMap{{"id", 42},
                        {"level", "success"},
                        {"title", DemoWords::say(lang, "Your store site is live")},
                        {"message", DemoWords::say(lang, "Customers can now book repairs online.")}},
            QVariantMap{{"id", 43},
                        {"level", "info"},
                        {"title", ""},
                        {"message", DemoWords::say(lang, "New: print labels for your parts.")},
                        {"link_url", "https://morvelta.app/news"}}};
}

TestReply dashboard(const DemoBooks::Books &books, const RecordedRequest &r)
{
    const DemoRepairs::Desk &desk = *books.desk;
    const QString lang = DemoWords::language(r);
    // One call supplies both the status counts and the rows for "latest_repairs", limited to five.
    const QVariantMap list = DemoRepairs::listAnswer(desk.tickets, {{"limit", 5}});
    const QDate today = DemoRepairs::today();
    qint64 received = 0;
    qint64 due = 0;
    for (const QVariantMap &t : std::as_const(desk.tickets)) {
        // left(10) cuts a date with time down to its day; an empty or unreadable value becomes an
        // invalid date and is not counted.
        const QDate created = QDate::fromString(t.value("created").toString().left(10), "yyyy-MM-dd");
        const QString status = t.value("status").toString();
        const bool open = status != "delivered" && status != "cancelled" && status != "rejected"
                          && status != "unrepairable";
        received += created == today ? 1 : 0;
        due += open && QDate::fromString(t.value("due_at").toString().left(10), "yyyy-MM-dd") == today ? 1 : 0;
    }
    qint64 low = 0;
    for (const QVariant &part : books.stock()) {
        const QVariantMap p = part.toMap();
        // A part without a threshold counts with 5, and a threshold of 0 or less turns the warning
        // off. At 5, a quantity of 5 is low and 6 is not.
        const qint64 threshold = p.value("low_stock_threshold", 5).toLongLong();
        low += threshold > 0 && p.value("quantity").toLongLong() <= threshold ? 1 : 0;
    }
    QVariantMap answer{{"counts", list.value("counts")},
                       {"today", QVariantMap{{"received", received}, {"due_today", due}}},
                       {"low_stock_parts", low},
                       {"onboarding", QVariantMap{{"store", true}, {"customer", true}, {"device", false}, {"repair", true},
                                                  {"whatsapp", false}, {"invoice", false}}},
                       {"latest_repairs", list.value("data")},
                       {"announcements", announcements(lang)}};
    // The month's money goes only to those who may see the shop's finances.
    if (DemoTeam::can(r, "finance")) {
        const QString currency = DemoTeam::store({}).value("currency").toString();
        // Runs from the first of the month up to today, in the store's currency; "outstanding"
        // below has no such period and is what books.owed() holds for that currency.
        const DemoBooks::Figures month =
            DemoBooks::figures(books, QDate(today.year(), today.month(), 1), today, currency);
        answer.insert("finance", QVariantMap{{"currency", currency},
                                             {"month", QVariantMap{{"revenue", DemoBooks::cents(month.revenue())},
                                                                   {"profit", DemoBooks::cents(month.profit())},
                                                                   {"expenses", month.expenses}}},
                                             {"outstanding", DemoBooks::cents(books.owed().value(currency))}});
    }
    return TestReply::ok(answer);
}
} // namespace

// Sets the switch to 0 or 1, so from here on the environment variable no longer decides.
void reset(bool geo)
{
    g_days.clear();
    g_geo = geo ? 1 : 0;
    DemoHr::reset();
}

void install(TestService &s, const std::shared_ptr<DemoBooks::Books> &books)
{
    // DemoHr keeps a weak reference; the shared pointer captured by the dashboard handler below is
    // what holds the books for as long as that handler exists.
    DemoHr::setBooks(books);
    s.on("hr", [](const RecordedRequest &r) { return hr(r); });
    s.on("demo_hr_geo", [](const RecordedRequest &r) {
        // Anything but "1", a missing parameter included, switches the position off.
        g_geo = r.query.value("on").toString() == "1" ? 1 : 0;
        return TestReply::ok({{"geo_required", g_geo == 1}});
    });
    s.on("dashboard", [books](const RecordedRequest &r) { return dashboard(*books, r); });
}

} // namespace DemoHome
