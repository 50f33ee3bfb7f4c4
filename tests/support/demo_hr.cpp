/*
 * Plays the staff side of the service from one in-memory state: attendance, payroll, advances,
 * employee files and settings. handle picks the action, lets a user read his own statement and
 * keeps the management actions for managers. Answers are built anew from the state: days makes a
 * month from fixed rules and saved edits, statement turns it into pay, and payroll adds up the
 * statements. Writes change the state, and cash paid out through the pay and advance actions is
 * also booked as an expense. The home screen reads and writes the same staff rows through today
 * and punch.
 */
#include "support/demo_hr.h"

#include "support/demo_repairs.h"
#include "support/demo_team.h"
#include "support/demo_words.h"
#include "support/test_service.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace DemoHr {

namespace {
// in and out are today's punches as HH:mm, shared by the board, the day list and the home screen.
// The typed fields drive the figures; file is merged into the employee record, and its status
// tells staff() whether the person is active.
struct Person
{
    qint64 id;
    qint64 userId; // 0: no login
    QString name;
    QString role; // empty: no login
    QString job;
    QString payType; // monthly, hourly, none
    double base;     // monthly salary, hourly rate or fixed pay
    bool repComm;
    bool saleComm;
    bool tracked;
    QString in;
    QString out;
    QVariantMap file; // the rest of the employee file as last saved
};

// A salary payment made through the demo: which open advances it took off, and how much.
struct Payment
{
    // Also part of the "pay:" source under which the expense is booked, so cancelling finds both
    // the row and the expense.
    qint64 id;
    qint64 emp;
    QString month;
    double cash;
    QString date;
    QString note;
    // Pairs of advance id and amount; undo_pay adds exactly these amounts back.
    QList<std::pair<qint64, double>> taken;
};

// left is what is still owed, not the sum first handed out. A settled advance stays in the list at
// 0, because cancelling a payment has to find it again.
struct Advance
{
    qint64 id;
    qint64 emp;
    double left;
    QString date;
    QString note;
};

struct State
{
    bool attOn = true;
    bool geoOn = true;
    QVariant lat = 41.0082376;
    QVariant lng = 28.9783589;
    qint64 radius = 150;
    QString tz = "Europe/Istanbul";
    qint64 grace = 10;
    bool showEarnings = true;
    QList<Person> team;
    QList<Payment> payments;
    QList<Advance> advances;
    QHash<QString, QVariantMap> dayEdits; // "emp|yyyy-MM-dd" → {type, in, out, note}
    // Shared by payments and advances. It starts above the seeded advances 4001 and 4002 and above
    // the 900-based ids that statement gives its fixed payments.
    qint64 nextId = 5000;
};

State initial()
{
    State s;
    // The list follows Person's field order and leaves file empty. Ids matter beyond identity:
    // statement, days and the board derive amounts and minutes from them, and statement gives 12
    // and 13 fixed payments.
    s.team = {{11, 1, "Demo Owner", "admin", "", "monthly", 2500, false, false, true, "", ""},
              {12, 3, "Tarek Demo Technician", "technician", "", "monthly", 1400, true, false, true, "09:12", ""},
              {13, 2, "Demo Technician", "technician", "", "monthly", 1200, true, true, true, "08:30", "16:05"},
              {14, 5, "Omar Nasser", "cashier", "", "hourly", 9.5, false, true, true, "", ""},
              {15, 0, "Omar Said", "", "Courier", "none", 300, true, false, true, "08:55", ""},
              {16, 0, "Hana Yusuf", "", "", "monthly", 800, false, false, false, "", ""}};
    const QString tenth = DemoRepairs::today().toString("yyyy-MM-10");
    s.advances = {{4001, 12, 150, tenth, "Rent help"}, {4002, 14, 60, tenth, "Rent help"}};
    return s;
}

// Accounts the owner adds to the team while the demo runs join the staff, tracked, unpaid
// until their file is filled in.
void joinNewAccounts(State &s)
{
    for (const long long user : DemoTeam::memberIds()) {
        if (user < 10)
            continue; // the demo team's own accounts, on the staff as they are
        // Matching on the user id makes repeated runs harmless: an account that has joined is not
        // added again.
        const bool known = std::any_of(s.team.cbegin(), s.team.cend(), [user](const Person &p) { return p.userId == user; });
        if (known)
            continue;
        const QVariantMap a = DemoTeam::member(user);
        qint64 id = 0;
        // The new id is one above the highest, so the first to join the seeded team, which ends at
        // 16, becomes 17.
        for (const Person &q : std::as_const(s.team))
            id = std::max(id, q.id);
        s.team.append(Person{id + 1, user, a.value("name").toString(), a.value("role").toString(), "", "monthly", 0, false,
                             false, true, "", "", {}});
    }
}

State &state()
{
    // Built once on the first call, while new accounts are joined on each call. The team list can
    // therefore grow here, and a Person pointer must not be kept from one request to the next.
    static State s = initial();
    joinNewAccounts(s);
    return s;
}

// Weak, so that this state, which lives until the program ends, does not keep the books alive with
// it.
std::weak_ptr<DemoBooks::Books> g_books;

// Books money paid out here as a locked expense row.
void spend(const QString &category, const QString &title, double amount, qint64 emp, const QString &source)
{
    // Without books the expense is skipped silently; the payment or advance itself still stands.
    if (const auto books = g_books.lock())
        books->spend(category, title, amount, emp, source);
}

// set_day writes and days reads through this one key, so the date must be yyyy-MM-dd in both
// places.
QString dayKey(qint64 emp, const QString &date) { return QString::number(emp) + u'|' + date; }

double openAdvances(qint64 emp)
{
    double open = 0;
    for (const Advance &a : std::as_const(state().advances))
        open += a.emp == emp ? a.left : 0;
    return open;
}

// An admin signed in with a demo session.
bool manages(const RecordedRequest &r) { return r.header("x-auth-token").startsWith("demo-") && DemoTeam::manages(r); }

qint64 userOf(const QByteArray &token)
{
    // The user id is the number after the first colon; no colon, or text that is no number, gives
    // 0.
    const qsizetype colon = token.indexOf(':');
    return colon < 0 ? 0 : token.mid(colon + 1).toLongLong();
}

QString actionOf(const RecordedRequest &r)
{
    return r.method == QLatin1String("POST") ? r.json().value("action").toString() : r.query.value("action").toString();
}

QDate monthOf(const QString &key)
{
    // Adding a day makes the key a full date to parse, so a missing key or a month 13 is invalid
    // and falls back to the current month.
    const QDate d = QDate::fromString(key + "-01", "yyyy-MM-dd");
    const QDate today = DemoRepairs::today();
    return d.isValid() ? d : QDate(today.year(), today.month(), 1);
}

// One person's days of a month: every status once, late and edited days, the future after
// today, rest on Sundays.
QVariantList days(const Person &p, const QDate &first, const QString &lang)
{
    const QDate today = DemoRepairs::today();
    QVariantList list;
    for (QDate d = first; d.month() == first.month(); d = d.addDays(1)) {
        QVariantMap day{{"date", d.toString("yyyy-MM-dd")}, {"dow", d.dayOfWeek()}};
        // A plain workday takes its times from the day number: the 17th gets 08:57 to 17:03. The
        // branches below replace what differs.
        QString status = "present", in = "08:5" + QString::number(d.day() % 10), out = "17:0" + QString::number(d.day() % 7);
        qint64 late = 0;
        QString note;
        bool edited = false;
        if (d > today) {
            status = "future";
            in.clear();
            out.clear();
        } else if (d == today) {
            // Today shows the real punches, so a punch from the board or the home screen appears
            // here at once.
            status = p.in.isEmpty() ? "not_yet" : p.out.isEmpty() ? "in" : "left";
            in = p.in;
            out = p.out;
        } else if (d.dayOfWeek() == 7) {
            status = "rest";
            in.clear();
            out.clear();
        } else {
            // Reached just for past days other than Sundays, so a special day that falls on a
            // Sunday shows as rest. On the 3rd, person 12 gets 12 + 12 % 5 = 14 late minutes and
            // an arrival of 09:12.
            switch (d.day()) {
            case 2: status = "absent"; in.clear(); out.clear(); break;
            case 3: late = 12 + p.id % 5; in = "09:1" + QString::number(p.id % 10); edited = true; break;
            case 4: status = "leave"; in.clear(); out.clear(); note = DemoWords::say(lang, "Family visit"); edited = true; break;
            case 5: status = "sick"; in.clear(); out.clear(); note = DemoWords::say(lang, "Flu"); break;
            case 6: status = "off"; in.clear(); out.clear(); note = DemoWords::say(lang, "Public holiday"); break;
            case 8: status = "no_out"; out.clear(); break;
            case 9: status = "working"; break;
            default: break;
            }
        }
        // Applied last, so a saved edit wins over the generated day, and over Sundays, today and
        // future days too.
        if (const auto edit = state().dayEdits.constFind(dayKey(p.id, day.value("date").toString()));
            edit != state().dayEdits.constEnd()) {
            const QString type = edit->value("type").toString();
            in = type == "work" ? edit->value("in").toString() : QString();
            out = type == "work" ? edit->value("out").toString() : QString();
            // For a type other than work the type itself is the status. A work day is judged by
            // its times: an arrival without a departure is "no_out".
            status = type != "work" ? type : in.isEmpty() ? "absent" : out.isEmpty() ? "no_out" : "present";
            note = edit->value("note").toString();
            // The generated lateness belonged to the replaced times, so it must not survive the
            // edit.
            late = 0;
            edited = true;
        }
        day.insert("status", status);
        day.insert("in", in);
        day.insert("out", out);
        day.insert("late", late);
        day.insert("note", note);
        day.insert("edited", edited);
        list.append(day);
    }
    return list;
}

QVariantMap employeeRecord(const Person &p)
{
    QVariantMap e{{"id", p.id},
                  {"name", p.name},
                  {"job", p.job},
                  {"pay_type", p.payType},
                  {"rep_comm_type", p.repComm ? "percent" : "none"},
                  {"sale_comm_type", p.saleComm ? "percent" : "none"},
                  {"att_enabled", p.tracked}};
    // Merged after the basic keys, so the saved commission types replace the plain "percent" or
    // "none". The login's id and role come last and are left out for staff without one.
    e.insert(p.file);
    if (p.userId)
        e.insert("user_id", p.userId);
    if (!p.role.isEmpty())
        e.insert("role", p.role);
    return e;
}

QVariantMap statement(const Person &p, const QDate &first, const QString &lang)
{
    // Untracked staff, or attendance switched off, give no days. An hourly base is then 0, while a
    // monthly one is unaffected.
    const QVariantList dayList = p.tracked && state().attOn ? days(p, first, lang) : QVariantList{};
    qint64 worked = 0, absent = 0, lateMin = 0;
    double hours = 0;
    for (const QVariant &v : dayList) {
        const QVariantMap d = v.toMap();
        const QString st = d.value("status").toString();
        if (st == "present" || st == "working" || st == "in" || st == "left" || st == "no_out") {
            ++worked;
            // A flat 8.25 hours per worked day, whatever its times say; a day without a departure
            // and today's still open day count in full.
            hours += 8.25;
        }
        absent += st == "absent";
        lateMin += d.value("late").toLongLong();
    }
    // Hourly pay is rate times hours: 20 worked days make 165 hours, at 9.5 that is 1567.5. Other
    // pay types take the base as it stands.
    const double base = p.payType == "hourly" ? p.base * hours : p.base;
    // The extras come from the id, so they are the same on each call. Seeded person 12 has no
    // allowance, 9 repairs worth 112.5 and a bonus of 75, which with 1400 makes a gross of 1587.5.
    const double allowance = p.id % 2 ? 50 : 0;
    const qint64 repairs = p.repComm ? 9 + p.id % 4 : 0;
    const qint64 sales = p.saleComm ? 14 : 0;
    const double repComm = repairs * 12.5;
    const double saleComm = sales * 4.25;
    const double bonus = p.id == 12 ? 75 : 0;
    const double gross = base + allowance + repComm + saleComm + bonus;
    // Two people have a fixed payment in whichever month is asked for: 13 is paid in full, 12 in
    // part, with 600 cash and 100 from advances leaving 887.5. These payments are not in the
    // state, so they do not lower the open advances.
    double cash = p.id == 13 ? gross - 100 : p.id == 12 ? 600 : 0;
    double advances = p.id == 12 ? 100 : p.id == 13 ? 100 : 0;
    QVariantList payments;
    if (cash > 0)
        payments.append(QVariantMap{{"id", 900 + p.id}, {"date", first.addDays(14).toString("yyyy-MM-dd")},
                                    {"cash", cash}, {"advances", advances}, {"by", "Demo Owner"}, {"note", ""}});
    // Payments recorded through the demo come on top, matched by the month they were made for and
    // not by the day they were entered.
    for (const Payment &pay : std::as_const(state().payments)) {
        if (pay.emp != p.id || pay.month != first.toString("yyyy-MM"))
            continue;
        double taken = 0;
        for (const auto &t : pay.taken)
            taken += t.second;
        cash += pay.cash;
        advances += taken;
        payments.append(QVariantMap{{"id", pay.id}, {"date", pay.date}, {"cash", pay.cash}, {"advances", taken},
                                    {"by", "Demo Owner"}, {"note", pay.note}});
    }
    const double remaining = std::max(0.0, gross - cash - advances);
    // Feeds the suggestion below, which clears the open advances and pays the rest in cash: 887.5
    // remaining with 150 open suggests 737.5.
    const double open = openAdvances(p.id);
    // Nothing remaining is "paid" if cash was given, else "nothing"; with something remaining,
    // earlier cash makes the difference between "partial" and "due".
    const QString status = remaining <= 0 ? (cash > 0 ? "paid" : "nothing") : cash > 0 ? "partial" : "due";
    QVariantList advanceList;
    for (const Advance &a : std::as_const(state().advances))
        if (a.emp == p.id && a.left > 0)
            advanceList.append(QVariantMap{{"id", a.id}, {"date", a.date}, {"note", DemoWords::say(lang, a.note)}, {"amount", a.left}});
    return {{"month", first.toString("yyyy-MM")},
            {"currency", "USD"},
            {"lines", QVariantMap{{"base", base},
                                  {"base_note", p.payType == "hourly" ? QString("%1 h × $%2").arg(hours).arg(p.base) : QString()},
                                  {"allowance", allowance},
                                  {"repair_commission", repComm},
                                  {"sale_commission", saleComm},
                                  {"target_bonus", bonus}}},
            {"gross", gross},
            {"paid", QVariantMap{{"cash", cash}, {"advances", advances}}},
            {"remaining", remaining},
            {"advances_open", open},
            {"status", status},
            {"suggest", QVariantMap{{"deduct", open}, {"cash", std::max(0.0, remaining - open)}}},
            {"payments", payments},
            {"advances", advanceList},
            {"repairs", QVariantMap{{"count", repairs}, {"rows", QVariantList{}}}},
            {"sales", QVariantMap{{"count", sales}, {"rows", QVariantList{}}}},
            {"attendance", QVariantMap{{"days", dayList},
                                       {"totals", QVariantMap{{"worked", worked}, {"hours", hours}, {"absent", absent},
                                                              {"late_min", lateMin}}}}}};
}

QString nowText() { return DemoRepairs::now().toString("HH:mm"); }

QVariantMap boardAnswer()
{
    QVariantList rows, none;
    for (const Person &p : std::as_const(state().team)) {
        const QVariantMap emp{{"id", p.id}, {"name", p.name}};
        // Untracked staff are named in their own list and get no row, status or next step.
        if (!p.tracked) {
            none.append(emp);
            continue;
        }
        const QString status = p.in.isEmpty() ? "not_yet" : p.out.isEmpty() ? "in" : "left";
        // Comparing times as text works because HH:mm has leading zeros. An arrival of 09:12 for
        // person 12 gives 2 + 12 % 5 = 4 late minutes; an empty time sorts before 09:10 and gives
        // 0.
        QVariantMap row{{"employee", emp},
                        {"status", status},
                        {"in", p.in},
                        {"out", p.out},
                        {"late", p.in > "09:10" ? 2 + p.id % 5 : 0},
                        {"in_src", p.userId ? "self" : "manager"},
                        {"next", p.in.isEmpty() ? "in" : p.out.isEmpty() ? "out" : "done"}};
        // Just for staff with a login who have arrived, matching the "self" source above.
        if (p.userId && !p.in.isEmpty())
            row.insert("in_dist", 20 + p.id);
        rows.append(row);
    }
    return {{"att_on", state().attOn}, {"rows", rows}, {"no_attendance", none}};
}

QVariantMap payrollAnswer(const QDate &first, const QString &lang)
{
    QVariantList rows;
    double gross = 0, paid = 0, remaining = 0;
    for (const Person &p : std::as_const(state().team)) {
        // Uses the same statement as the employee's own page, so both show the same figures. What
        // was deducted for advances counts as paid, next to the cash.
        const QVariantMap s = statement(p, first, lang);
        const QVariantMap lines = s.value("lines").toMap();
        gross += s.value("gross").toDouble();
        paid += s.value("paid").toMap().value("cash").toDouble() + s.value("paid").toMap().value("advances").toDouble();
        remaining += s.value("remaining").toDouble();
        rows.append(QVariantMap{{"id", p.id},
                                {"name", p.name},
                                {"gross", s.value("gross")},
                                {"commissions", lines.value("repair_commission").toDouble() + lines.value("sale_commission").toDouble()},
                                {"advances_open", s.value("advances_open")},
                                {"remaining", s.value("remaining")},
                                {"status", s.value("status")}});
    }
    return {{"month", first.toString("yyyy-MM")},
            {"currency", "USD"},
            {"totals", QVariantMap{{"gross", gross}, {"paid", paid}, {"remaining", remaining}}},
            {"rows", rows}};
}

QVariantMap settingsAnswer()
{
    const State &s = state();
    QVariantList employees;
    for (const Person &p : s.team)
        employees.append(employeeRecord(p));
    return {{"settings", QVariantMap{{"att_on", s.attOn},
                                     {"geo_on", s.geoOn},
                                     {"geo_lat", s.lat},
                                     {"geo_lng", s.lng},
                                     {"geo_radius", s.radius},
                                     {"tz", s.tz},
                                     {"grace_min", s.grace},
                                     {"show_earnings", s.showEarnings}}},
            {"employees", employees}};
}

// Takes both "1" and a JSON true, which toString turns into "true". A missing value is false, so a
// switch left out of a save is turned off.
bool truthy(const QVariant &v) { return v.toString() == "1" || v.toString() == "true"; }

TestReply saveSettings(const QVariantMap &body)
{
    State &s = state();
    s.attOn = truthy(body.value("att_on"));
    // The list replaces the flag of each person: whoever is not named stops being tracked. While
    // attendance is off the flags are left alone and are still there when it is switched on again.
    if (s.attOn && body.contains("att_emps")) {
        const QStringList ids = body.value("att_emps").toString().split(',');
        for (Person &p : s.team)
            p.tracked = ids.contains(QString::number(p.id));
    }
    s.geoOn = truthy(body.value("geo_on"));
    s.lat = body.value("geo_lat");
    s.lng = body.value("geo_lng");
    // Kept between 30 and 1000; a missing or unreadable radius reads as 0 and becomes 30. The
    // answer is built from the saved state, so the client sees the corrected value.
    s.radius = std::clamp<qint64>(body.value("geo_radius").toLongLong(), 30, 1000);
    s.tz = body.value("tz").toString();
    s.grace = body.value("grace_min").toLongLong();
    s.showEarnings = truthy(body.value("show_earnings"));
    return TestReply::ok(settingsAnswer());
}

TestReply punchFor(const QVariantMap &body, const QString &lang)
{
    for (Person &p : state().team) {
        if (p.id != body.value("emp_id").toLongLong())
            continue;
        const QString expect = body.value("expect").toString();
        const QString next = p.in.isEmpty() ? "in" : p.out.isEmpty() ? "out" : "done";
        // The manager's screen sends the step it showed. If the employee has punched himself
        // meanwhile, the steps differ and his time is not overwritten.
        if (expect != next)
            return TestReply::refusal("already_punched", 200,
                                      {{"text", DemoWords::say(lang, expect == "in" ? "Already checked in today"
                                                                                     : "Already checked out today")}});
        (expect == "in" ? p.in : p.out) = nowText();
        return TestReply::ok({{"message", DemoWords::say(lang, expect == "in" ? "@n checked in at @t" : "@n checked out at @t",
                                                         {{"n", p.name}, {"t", nowText()}})}});
    }
    return TestReply::refusal("not_found", 404);
}

Person *personOf(qint64 id)
{
    // The pointer leads into the team list itself, so writes through it stick, but it holds only
    // until the list grows or is replaced.
    for (Person &p : state().team)
        if (p.id == id)
            return &p;
    return nullptr;
}

TestReply employeeAnswer(qint64 id, const QDate &first, const QString &lang)
{
    const Person *p = personOf(id);
    if (!p)
        return TestReply::refusal("not_found", 404);
    return TestReply::ok({{"employee", employeeRecord(*p)}, {"statement", statement(*p, first, lang)}, {"att_on", state().attOn}});
}

TestReply refused(const QString &lang, const QString &english)
{
    // Sent with status 200, as the request was understood and the text is meant for the user; an
    // unknown employee gets a 404 instead.
    return TestReply::refusal("invalid", 200, {{"text", DemoWords::say(lang, english)}});
}

// A typed amount as the service reads it: a plain decimal, else nothing.
std::optional<double> amountOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && d >= 0 ? std::optional<double>(d) : std::nullopt;
}

TestReply pay(const QVariantMap &body, const QString &lang)
{
    const Person *p = personOf(body.value("emp_id").toLongLong());
    if (!p)
        return TestReply::refusal("not_found", 404);
    const QDate first = monthOf(body.value("month").toString());
    const auto cash = amountOf(body.value("cash"));
    // An empty deduction means 0, but cash has to be typed, if need be as 0.
    const auto deduct = body.value("deduct").toString().isEmpty() ? std::optional<double>(0) : amountOf(body.value("deduct"));
    if (!cash || !deduct)
        return refused(lang, "Enter a valid amount");
    // Taken from a fresh statement, so earlier payments for the same month are already subtracted.
    const double remaining = statement(*p, first, lang).value("remaining").toDouble();
    // The margin of 0.001 absorbs rounding in the sums. These checks come before the first change,
    // so a refused payment leaves the state as it was. With 887.5 owed and 150 open, 700 cash plus
    // 150 passes, 800 plus 150 does not.
    if (*deduct > openAdvances(p->id) + 0.001)
        return refused(lang, "More than his open advances");
    if (*cash + *deduct > remaining + 0.001)
        return refused(lang, "More than what is still owed");
    if (*cash + *deduct <= 0)
        return refused(lang, "Enter a valid amount");
    Payment payment{state().nextId++, p->id, first.toString("yyyy-MM"), *cash, DemoRepairs::today().toString("yyyy-MM-dd"),
                    body.value("note").toString(), {}};
    double left = *deduct;
    // Advances are used up in the order they were recorded: deducting 200 from 150 and 80 empties
    // the first and leaves 30 on the second. Each share is noted in taken for a later undo.
    for (Advance &a : state().advances) {
        if (a.emp != p->id || a.left <= 0 || left <= 0)
            continue;
        const double take = std::min(a.left, left);
        a.left -= take;
        left -= take;
        payment.taken.append({a.id, take});
    }
    state().payments.append(payment);
    // Only the cash is new money going out; the deducted part was handed over earlier as an
    // advance, so booking it here would count it twice.
    if (*cash > 0)
        spend("salaries", "Salary", *cash, p->id, QStringLiteral("pay:%1").arg(payment.id));
    return TestReply::ok({{"message", DemoWords::say(lang, "Payment recorded")}, {"id", payment.id}});
}

TestReply employeeWrite(const QString &action, const QVariantMap &body, const QString &lang)
{
    State &s = state();
    if (action == "pay")
        return pay(body, lang);
    if (action == "advance") {
        const Person *p = personOf(body.value("emp_id").toLongLong());
        const auto amount = amountOf(body.value("amount"));
        if (!p)
            return TestReply::refusal("not_found", 404);
        if (!amount || *amount <= 0)
            return refused(lang, "Enter a valid amount");
        // One id serves the advance row and its "advance:" expense source, which ties the two
        // together.
        const qint64 id = s.nextId++;
        s.advances.append({id, p->id, *amount, DemoRepairs::today().toString("yyyy-MM-dd"), body.value("note").toString()});
        spend("advance", "Advance", *amount, p->id, QStringLiteral("advance:%1").arg(id));
        return TestReply::ok({{"message", DemoWords::say(lang, "Advance recorded")}});
    }
    if (action == "undo_pay") {
        const qint64 id = body.value("pay_id").toLongLong();
        for (qsizetype i = 0; i < s.payments.size(); ++i) {
            if (s.payments[i].id != id)
                continue;
            // The shares go back to their advances before the row is removed, since the list of
            // shares is part of that row.
            for (const auto &[advance, amount] : std::as_const(s.payments[i].taken))
                for (Advance &a : s.advances)
                    if (a.id == advance)
                        a.left += amount;
            s.payments.removeAt(i);
            if (const auto books = g_books.lock())
                books->unspend(QStringLiteral("pay:%1").arg(id));
            return TestReply::ok({{"message", DemoWords::say(lang, "Payment cancelled")}});
        }
        // Reached for unknown ids and for the fixed payments that statement adds, which are not in
        // the state.
        return refused(lang, "This payment cannot be cancelled");
    }
    if (action == "set_day") {
        const Person *p = personOf(body.value("emp_id").toLongLong());
        const QString date = body.value("date").toString();
        const QString type = body.value("type").toString();
        static const QStringList types{"work", "leave", "sick", "off", "clear"};
        if (!p || !QDate::fromString(date, "yyyy-MM-dd").isValid() || !types.contains(type))
            return refused(lang, "This day cannot be changed");
        // Two-digit 24-hour times, which is what lets out < in below compare them as text. A work
        // day needs an arrival; the departure may stay empty, and days then reports "no_out".
        const QRegularExpression time("^([01]\\d|2[0-3]):[0-5]\\d$");
        const QString in = body.value("in").toString(), out = body.value("out").toString();
        if (type == "work" && (!time.match(in).hasMatch() || (!out.isEmpty() && (!time.match(out).hasMatch() || out < in))))
            return refused(lang, "Check the times");
        // Clearing drops the edit, so the generated day shows again.
        if (type == "clear")
            s.dayEdits.remove(dayKey(p->id, date));
        else
            s.dayEdits.insert(dayKey(p->id, date), {{"type", type}, {"in", in}, {"out", out}, {"note", body.value("note")}});
        return TestReply::ok({{"message", DemoWords::say(lang, "Day saved")}});
    }
    // save_employee
    Person *p = body.contains("id") ? personOf(body.value("id").toLongLong()) : nullptr;
    // An id that is sent has to exist; a request without one adds a new employee.
    if (body.contains("id") && !p)
        return TestReply::refusal("not_found", 404);
    const QString name = body.value("emp_name").toString().trimmed();
    // Someone with a login keeps the name of his account, so no name is asked of him and one that
    // is sent is not applied.
    if ((!p || !p->userId) && name.isEmpty())
        return refused(lang, "Name is required");
    if (!p) {
        qint64 id = 0;
        for (const Person &q : std::as_const(s.team))
            id = std::max(id, q.id);
        // Runs after the name check, so a refused save adds nobody. The pointer is taken after the
        // append, which may move the list's elements.
        s.team.append(Person{id + 1, 0, name, "", "", "monthly", 0, false, false, true, "", "", {}});
        p = &s.team.last();
    }
    if (!p->userId)
        p->name = name;
    p->job = body.value("emp_job").toString();
    p->payType = body.value("pay_type").toString();
    p->base = body.value("pay_amount").toDouble();
    p->repComm = body.value("rep_comm_type").toString() != "none";
    p->saleComm = body.value("sale_comm_type").toString() != "none";
    p->tracked = truthy(body.value("att_enabled"));
    // The days arrive as one text: "1,2,5" becomes the numbers 1, 2 and 5, and empty pieces are
    // dropped.
    QVariantList days;
    for (const QString &d : body.value("work_days").toString().split(',', Qt::SkipEmptyParts))
        days.append(d.toLongLong());
    // Replaces the file as a whole, so a field missing from the request does not keep its earlier
    // value.
    p->file = {{"phone", body.value("emp_phone")},
               {"national_id", body.value("emp_national_id")},
               {"hired", body.value("emp_hired")},
               {"status", body.value("emp_status")},
               {"pay_amount", body.value("pay_amount")},
               {"allowance", body.value("allowance")},
               {"rep_comm_value", body.value("rep_comm_value")},
               {"sale_comm_value", body.value("sale_comm_value")},
               {"target_amount", body.value("target_amount")},
               {"target_pct", body.value("target_pct")},
               {"att_self", truthy(body.value("att_self"))},
               {"att_from", body.value("att_from")},
               {"att_to", body.value("att_to")},
               {"work_days", days},
               {"notes", body.value("emp_notes")}};
    // The chosen types stand as sent; the flags above only drive the demo's figures.
    p->file.insert("rep_comm_type", body.value("rep_comm_type"));
    p->file.insert("sale_comm_type", body.value("sale_comm_type"));
    return TestReply::ok({{"message", DemoWords::say(lang, "Employee saved")}, {"id", p->id}});
}
} // namespace

// Payments, advances, day edits and punches go back to the start, and ids count from 5000 again.
// The link to the books stays.
void reset() { state() = initial(); }

void setShowEarnings(bool on) { state().showEarnings = on; }

namespace {
// The check for a positive id matters because staff without a login carry 0 and would otherwise
// match a caller without a user. Untracked staff give null too, and the home screen then keeps
// their punches by session.
Person *trackedUser(qint64 userId)
{
    for (Person &p : state().team)
        if (userId > 0 && p.userId == userId && p.tracked)
            return &p;
    return nullptr;
}
} // namespace

QVariantList staff()
{
    QVariantList out;
    // Someone whose file was never saved has no status there and so counts as active.
    for (const Person &p : std::as_const(state().team))
        out.append(QVariantMap{{"id", p.id}, {"name", p.name}, {"active", p.file.value("status").toString() != "left"}});
    return out;
}

// Records the debt and, unlike the "advance" action, books no expense. An unknown employee gives
// false and changes nothing.
bool advance(qint64 employee, double amount, const QString &note)
{
    if (!personOf(employee))
        return false;
    State &s = state();
    s.advances.append({s.nextId++, employee, amount, DemoRepairs::today().toString("yyyy-MM-dd"), note});
    return true;
}

// Whoever calls this has to keep the books alive; once they are gone, expenses are skipped.
void setBooks(const std::shared_ptr<DemoBooks::Books> &books) { g_books = books; }

// in and out are written only when the result is true, so on false the caller must not rely on
// them.
bool today(qint64 userId, QString *in, QString *out)
{
    const Person *p = trackedUser(userId);
    if (!p)
        return false;
    *in = p->in;
    *out = p->out;
    return true;
}

// Writes the time without checking the order, and any kind but "in" sets the departure. The home
// screen's punch compares the kind with the next step before calling this.
bool punch(qint64 userId, const QString &kind, const QString &at)
{
    Person *p = trackedUser(userId);
    if (!p)
        return false;
    (kind == QLatin1String("in") ? p->in : p->out) = at;
    return true;
}

// True means reply holds the answer, a refusal included; false means the action is not known here
// and reply is unchanged, so the caller's default stands.
bool handle(const RecordedRequest &r, TestReply &reply)
{
    const QString action = actionOf(r);
    const QString lang = DemoWords::language(r);
    const QByteArray token = r.header("x-auth-token");
    const bool post = r.method == QLatin1String("POST");
    // Handled before the manager check, because a user may read his own statement. show_earnings
    // is passed along as a flag; the statement is sent either way.
    if (action == "my" && !post) {
        const qint64 user = userOf(token);
        for (const Person &p : std::as_const(state().team)) {
            if (p.userId == user) {
                reply = TestReply::ok({{"employee", employeeRecord(p)},
                                       {"statement", statement(p, monthOf(r.query.value("month").toString()), lang)},
                                       {"show_earnings", state().showEarnings}});
                return true;
            }
        }
        reply = TestReply::refusal("not_found", 404);
        return true;
    }
    // An action has to be listed here as well as in the chain below, otherwise the request is
    // returned as unknown before it gets there.
    static const QStringList managed{"board",  "punch_for", "payroll", "settings", "employee",
                                     "pay",    "advance",   "undo_pay", "set_day", "save_employee"};
    if (!managed.contains(action))
        return false;
    // Asked once for the whole list, so the functions called below do no permission check of their
    // own.
    if (!manages(r)) {
        reply = TestReply::refusal("forbidden", 403);
        return true;
    }
    // Each action is tied to its method, and a known action with the wrong one ends in the 400 at
    // the end. "settings" takes both: POST saves, anything else reads.
    if (action == "board" && !post)
        reply = TestReply::ok(boardAnswer());
    else if (action == "punch_for" && post)
        reply = punchFor(r.json(), lang);
    else if (action == "payroll" && !post)
        reply = TestReply::ok(payrollAnswer(monthOf(r.query.value("month").toString()), lang));
    else if (action == "settings")
        reply = post ? saveSettings(r.json()) : TestReply::ok(settingsAnswer());
    else if (action == "employee" && !post)
        reply = employeeAnswer(r.query.value("id").toLongLong(), monthOf(r.query.value("month").toString()), lang);
    else if (post && (action == "pay" || action == "advance" || action == "undo_pay" || action == "set_day"
                      || action == "save_employee"))
        reply = employeeWrite(action, r.json(), lang);
    else
        reply = TestReply::refusal("invalid_action", 400);
    return true;
}

} // namespace DemoHr
