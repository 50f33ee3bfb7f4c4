/*
 * Turns the staff answers, received as QVariantMap, into typed records, and derives a few display
 * values from them. Decoding runs from the outside in: an answer's fromJson picks out its nested
 * objects and passes them to the records' own fromJson, while lists go through _decode, which does
 * the same for each element. Plain members go straight through the JsonRead readers; where absent
 * must stay distinct from empty or zero, the code tests the key or the type first and fills an
 * optional or a flag. Nothing is kept here between calls, so records can be decoded in any order.
 */
#include "features/hr/hr_records.h"

#include "core/i18n/app_translations.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"

#include <algorithm>

namespace {
// Tests for the key, not for a useful value: an empty text or a null under the key still gives a
// filled optional, and a missing key alone gives nullopt. Callers can then tell "sent empty" from
// "not sent".
std::optional<QString> _present(const QVariantMap &m, const char *key)
{
    const QString k = QString::fromLatin1(key);
    return m.contains(k) ? std::optional<QString>(JsonRead::strOf(m.value(k))) : std::nullopt;
}

// The profile's switches: a boolean as it is, else the texts "1" and "true".
bool _on(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The number 1 also becomes "1" here and reads as on. A missing key arrives as an invalid
    // variant, whose text is empty, so it reads as off, as do "TRUE" and "yes": the comparison is
    // exact and case-sensitive.
    const QString s = v.toString();
    return s == QLatin1String("1") || s == QLatin1String("true");
}

// A coordinate as the settings field shows it.
QString _textOf(const QVariant &v)
{
    // Without a coordinate the field stays empty instead of showing 0, which would be a real
    // position.
    if (!v.isValid() || v.isNull())
        return {};
    // Fifteen significant digits keep the coordinate's precision yet hide binary noise: 0.1 + 0.2
    // shows as 0.3, not 0.30000000000000004. The 'g' format also drops trailing zeros, so 41.50
    // shows as 41.5.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Works for a type T with a static fromJson taking a QVariantMap. The result has one record per
// map in the same order; an empty map is not skipped but becomes a record of defaults.
template <typename T> QList<T> _decode(const QList<QVariantMap> &list)
{
    QList<T> out;
    out.reserve(list.size());
    for (const QVariantMap &m : list)
        out.append(T::fromJson(m));
    return out;
}
} // namespace

HrEmployeeRecord HrEmployeeRecord::fromJson(const QVariantMap &m)
{
    HrEmployeeRecord e;
    // Looks at the whole map, so a record with even one unknown key is not blank.
    e.blank = m.isEmpty();
    // The id is kept twice: the raw variant preserves the received type and shows whether an id
    // was there at all, which the integer cannot, since a missing id and an id of 0 both read as
    // 0.
    e.idValue = m.value(QStringLiteral("id"));
    e.id = JsonRead::intOf(e.idValue);
    e.name = JsonRead::str(m, QStringLiteral("name"));
    e.phone = JsonRead::str(m, QStringLiteral("phone"));
    e.job = JsonRead::str(m, QStringLiteral("job"));
    e.nationalId = JsonRead::str(m, QStringLiteral("national_id"));
    e.hired = JsonRead::str(m, QStringLiteral("hired"));
    e.notes = JsonRead::str(m, QStringLiteral("notes"));
    e.role = JsonRead::str(m, QStringLiteral("role"));
    // These six go through _present because a missing key has its own meaning. For example, a
    // missing commission type counts as on, and only the text "none" turns it off.
    e.status = _present(m, "status");
    e.payType = _present(m, "pay_type");
    e.repCommType = _present(m, "rep_comm_type");
    e.saleCommType = _present(m, "sale_comm_type");
    e.attFrom = _present(m, "att_from");
    e.attTo = _present(m, "att_to");
    e.payAmount = JsonRead::dbl(m, QStringLiteral("pay_amount"));
    e.allowance = JsonRead::dbl(m, QStringLiteral("allowance"));
    e.repCommValue = JsonRead::dbl(m, QStringLiteral("rep_comm_value"));
    e.saleCommValue = JsonRead::dbl(m, QStringLiteral("sale_comm_value"));
    e.targetAmount = JsonRead::dbl(m, QStringLiteral("target_amount"));
    e.targetPct = JsonRead::dbl(m, QStringLiteral("target_pct"));
    // Only presence and null are checked, so a user_id of 0 still counts as linked.
    e.hasUser = m.contains(QStringLiteral("user_id")) && !m.value(QStringLiteral("user_id")).isNull();
    e.attEnabled = _on(m.value(QStringLiteral("att_enabled")));
    e.attSelf = _on(m.value(QStringLiteral("att_self")));
    // A missing key leaves workDays unset, while an empty list or a null gives a set but empty
    // list: "no days given" and "no work days" stay apart. Order and duplicates are kept as
    // received.
    if (m.contains(QStringLiteral("work_days"))) {
        QList<int> days;
        for (const QVariant &d : m.value(QStringLiteral("work_days")).toList())
            days.append(int(JsonRead::intOf(d)));
        e.workDays = days;
    }
    return e;
}

// A missing pay type and an empty one end the same way, since payTypeText turns the first into an
// empty text. Other values pass through unchecked.
QString HrEmployeeRecord::payKind() const
{
    const QString t = payTypeText();
    return t.isEmpty() ? QStringLiteral("monthly") : t;
}

// The job is shown as typed, while the role is looked up as a translation key: role "cashier" asks
// for "hr.role_cashier". The empty role is caught first so that the bare prefix is not looked up.
QString HrEmployeeRecord::subtitle() const
{
    if (!job.isEmpty())
        return job;
    return role.isEmpty() ? QString() : AppTranslations::I().tr(QStringLiteral("hr.role_") + role);
}

QString HrEmployeeRecord::title(qint64 pageId) const
{
    // The page id decides before the record does, so page 0 gets the add title even if the record
    // has a name.
    if (pageId == 0)
        return AppTranslations::I().tr(QStringLiteral("hr.add_worker"));
    return name.isEmpty() ? AppTranslations::I().tr(QStringLiteral("hr.title")) : name;
}

HrPayment HrPayment::fromJson(const QVariantMap &m)
{
    HrPayment p;
    // Kept as a variant so that a text id and a numeric id both survive unchanged.
    p.id = m.value(QStringLiteral("id"));
    p.date = JsonRead::str(m, QStringLiteral("date"));
    // Parsed from the raw value, beside the text copy above, so a date that cannot be parsed can
    // still be shown as received.
    p.at = Fmt::parse(m.value(QStringLiteral("date")));
    p.cash = JsonRead::dbl(m, QStringLiteral("cash"));
    p.advances = JsonRead::dbl(m, QStringLiteral("advances"));
    p.by = JsonRead::str(m, QStringLiteral("by"));
    p.note = JsonRead::str(m, QStringLiteral("note"));
    return p;
}

HrAdvance HrAdvance::fromJson(const QVariantMap &m)
{
    HrAdvance a;
    a.date = JsonRead::str(m, QStringLiteral("date"));
    a.at = Fmt::parse(m.value(QStringLiteral("date")));
    a.note = JsonRead::str(m, QStringLiteral("note"));
    a.amount = JsonRead::dbl(m, QStringLiteral("amount"));
    return a;
}

// Repairs and sales share this decoder. Keys that belong to the other kind are simply missing and
// leave their members empty or 0.
HrWorkRow HrWorkRow::fromJson(const QVariantMap &m)
{
    HrWorkRow r;
    r.track = JsonRead::str(m, QStringLiteral("track"));
    r.device = JsonRead::str(m, QStringLiteral("device"));
    r.no = JsonRead::intv(m, QStringLiteral("no"));
    r.date = JsonRead::str(m, QStringLiteral("date"));
    r.at = Fmt::parse(m.value(QStringLiteral("date")));
    r.profit = JsonRead::dbl(m, QStringLiteral("profit"));
    r.commission = JsonRead::dbl(m, QStringLiteral("commission"));
    return r;
}

HrDay HrDay::fromJson(const QVariantMap &m)
{
    HrDay d;
    d.dateValue = m.value(QStringLiteral("date"));
    d.date = JsonRead::str(m, QStringLiteral("date"));
    d.dow = JsonRead::intv(m, QStringLiteral("dow"));
    d.status = JsonRead::str(m, QStringLiteral("status"));
    d.in = JsonRead::str(m, QStringLiteral("in"));
    d.out = JsonRead::str(m, QStringLiteral("out"));
    d.note = JsonRead::str(m, QStringLiteral("note"));
    d.late = JsonRead::intv(m, QStringLiteral("late"));
    d.edited = JsonRead::boolv(m, QStringLiteral("edited"));
    return d;
}

HrAttendanceTotals HrAttendanceTotals::fromJson(const QVariantMap &m)
{
    HrAttendanceTotals t;
    t.worked = JsonRead::intv(m, QStringLiteral("worked"));
    t.hours = JsonRead::dbl(m, QStringLiteral("hours"));
    t.absent = JsonRead::intv(m, QStringLiteral("absent"));
    t.lateMin = JsonRead::intv(m, QStringLiteral("late_min"));
    return t;
}

HrStatement HrStatement::fromJson(const QVariantMap &m)
{
    HrStatement s;
    // Must test the key itself: currencyOr falls back to the store's currency only when the key is
    // missing, and the text alone cannot show that.
    s.hasCurrency = m.contains(QStringLiteral("currency"));
    s.currency = JsonRead::str(m, QStringLiteral("currency"));
    s.month = JsonRead::str(m, QStringLiteral("month"));
    s.status = JsonRead::str(m, QStringLiteral("status"));
    s.gross = JsonRead::dbl(m, QStringLiteral("gross"));
    s.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    s.advancesOpen = JsonRead::dbl(m, QStringLiteral("advances_open"));
    // The pay lines, like "paid" and "suggest" below, sit in their own nested objects. The same
    // key can mean different things by level: "allowance" is read from here, and "cash" occurs in
    // both "paid" and "suggest".
    const QVariantMap lines = JsonRead::mapv(m, QStringLiteral("lines"));
    s.base = JsonRead::dbl(lines, QStringLiteral("base"));
    s.baseNote = JsonRead::str(lines, QStringLiteral("base_note"));
    s.allowance = JsonRead::dbl(lines, QStringLiteral("allowance"));
    s.repairCommission = JsonRead::dbl(lines, QStringLiteral("repair_commission"));
    s.saleCommission = JsonRead::dbl(lines, QStringLiteral("sale_commission"));
    s.targetBonus = JsonRead::dbl(lines, QStringLiteral("target_bonus"));
    const QVariantMap paid = JsonRead::mapv(m, QStringLiteral("paid"));
    s.paidCash = JsonRead::dbl(paid, QStringLiteral("cash"));
    s.paidAdvances = JsonRead::dbl(paid, QStringLiteral("advances"));
    const QVariantMap suggest = JsonRead::mapv(m, QStringLiteral("suggest"));
    s.suggestDeduct = JsonRead::dbl(suggest, QStringLiteral("deduct"));
    s.suggestCash = JsonRead::dbl(suggest, QStringLiteral("cash"));
    const QVariantMap repairs = JsonRead::mapv(m, QStringLiteral("repairs"));
    const QVariantMap sales = JsonRead::mapv(m, QStringLiteral("sales"));
    // The counts are taken as sent, not from the rows, so they need not equal the length of the
    // lists decoded below.
    s.repairsCount = JsonRead::intv(repairs, QStringLiteral("count"));
    s.salesCount = JsonRead::intv(sales, QStringLiteral("count"));
    s.payments = _decode<HrPayment>(JsonRead::listv(m, QStringLiteral("payments")));
    s.advances = _decode<HrAdvance>(JsonRead::listv(m, QStringLiteral("advances")));
    s.repairs = _decode<HrWorkRow>(JsonRead::listv(repairs, QStringLiteral("rows")));
    s.sales = _decode<HrWorkRow>(JsonRead::listv(sales, QStringLiteral("rows")));
    const QVariantMap attendance = JsonRead::mapv(m, QStringLiteral("attendance"));
    s.totals = HrAttendanceTotals::fromJson(JsonRead::mapv(attendance, QStringLiteral("totals")));
    s.days = _decode<HrDay>(JsonRead::listv(attendance, QStringLiteral("days")));
    return s;
}

// Builds a new list on each call, with every day wrapped as a variant so that QML can read it;
// changing the returned list does not change the statement.
QVariantList HrStatement::daysValue() const
{
    QVariantList out;
    for (const HrDay &d : days)
        out.append(QVariant::fromValue(d));
    return out;
}

qint64 HrStatement::expectedCents() const
{
    // Both amounts become whole cents before the subtraction, which avoids floating-point
    // leftovers. Remaining 1000.50 with 250.25 open gives 100050 − 25025 = 75025; remaining 200
    // with 350 open would be −15000 and gives 0.
    return std::max<qint64>(0, Money::subCents(Money::toCents(remaining), Money::toCents(advancesOpen)));
}

HrEmployeeAnswer HrEmployeeAnswer::fromJson(const QVariantMap &answer)
{
    HrEmployeeAnswer a;
    a.employee = HrEmployeeRecord::fromJson(JsonRead::mapv(answer, QStringLiteral("employee")));
    a.statement = HrStatement::fromJson(JsonRead::mapv(answer, QStringLiteral("statement")));
    const QVariant on = answer.value(QStringLiteral("att_on"));
    // A missing flag, or one sent as text or a number, leaves attOn unset, so the caller can tell
    // "not told" from "off".
    if (on.typeId() == QMetaType::Bool)
        a.attOn = on.toBool();
    a.showEarnings = JsonRead::boolv(answer, QStringLiteral("show_earnings"));
    return a;
}

HrMe HrMe::fromJson(const QVariantMap &m)
{
    HrMe me;
    me.next = JsonRead::str(m, QStringLiteral("next"));
    me.in = JsonRead::str(m, QStringLiteral("in"));
    me.out = JsonRead::str(m, QStringLiteral("out"));
    me.shift = JsonRead::str(m, QStringLiteral("shift"));
    me.now = JsonRead::str(m, QStringLiteral("now"));
    me.geoRequired = JsonRead::boolv(m, QStringLiteral("geo_required"));
    me.radius = JsonRead::intv(m, QStringLiteral("radius"));
    me.canSelf = JsonRead::boolv(m, QStringLiteral("can_self"));
    return me;
}

HrMeAnswer HrMeAnswer::fromJson(const QVariantMap &answer)
{
    HrMeAnswer a;
    const QVariant me = answer.value(QStringLiteral("me"));
    // The type is tested before decoding because mapping a null or missing "me" would yield a card
    // full of defaults. An empty object still counts as a card.
    if (me.typeId() == QMetaType::QVariantMap)
        a.me = HrMe::fromJson(me.toMap());
    a.canManage = JsonRead::boolv(answer, QStringLiteral("can_manage"));
    a.message = JsonRead::str(answer, QStringLiteral("message"));
    return a;
}

HrBoardEntry HrBoardEntry::fromJson(const QVariantMap &m)
{
    HrBoardEntry r;
    r.employee = HrEmployeeRecord::fromJson(JsonRead::mapv(m, QStringLiteral("employee")));
    r.status = JsonRead::str(m, QStringLiteral("status"));
    r.in = JsonRead::str(m, QStringLiteral("in"));
    r.out = JsonRead::str(m, QStringLiteral("out"));
    r.late = JsonRead::intv(m, QStringLiteral("late"));
    r.inSrc = JsonRead::str(m, QStringLiteral("in_src"));
    // Zero is a valid distance, so a missing or null one has to stay unset instead of reading as
    // 0.
    if (m.contains(QStringLiteral("in_dist")) && !m.value(QStringLiteral("in_dist")).isNull())
        r.inDist = JsonRead::intv(m, QStringLiteral("in_dist"));
    r.next = JsonRead::str(m, QStringLiteral("next"));
    return r;
}

HrBoard HrBoard::fromJson(const QVariantMap &answer)
{
    HrBoard b;
    const QVariant on = answer.value(QStringLiteral("att_on"));
    // Attendance defaults to on here: a missing flag, a null or the text "false" all leave it
    // true. The settings decoder reads the same key with the ordinary reader instead, where
    // missing means off.
    b.attOn = !(on.typeId() == QMetaType::Bool && !on.toBool());
    b.rows = _decode<HrBoardEntry>(JsonRead::listv(answer, QStringLiteral("rows")));
    b.noAttendance = _decode<HrEmployeeRecord>(JsonRead::listv(answer, QStringLiteral("no_attendance")));
    return b;
}

HrPayrollEntry HrPayrollEntry::fromJson(const QVariantMap &m)
{
    HrPayrollEntry r;
    r.id = JsonRead::intv(m, QStringLiteral("id"));
    r.name = JsonRead::str(m, QStringLiteral("name"));
    r.gross = JsonRead::dbl(m, QStringLiteral("gross"));
    r.commissions = JsonRead::dbl(m, QStringLiteral("commissions"));
    r.advancesOpen = JsonRead::dbl(m, QStringLiteral("advances_open"));
    r.remaining = JsonRead::dbl(m, QStringLiteral("remaining"));
    r.status = JsonRead::str(m, QStringLiteral("status"));
    return r;
}

HrPayroll HrPayroll::fromJson(const QVariantMap &answer)
{
    HrPayroll p;
    p.currency = JsonRead::str(answer, QStringLiteral("currency"));
    p.month = JsonRead::str(answer, QStringLiteral("month"));
    // The month's sums come from the answer's own "totals" object; they are not added up from the
    // rows.
    const QVariantMap totals = JsonRead::mapv(answer, QStringLiteral("totals"));
    p.gross = JsonRead::dbl(totals, QStringLiteral("gross"));
    p.paid = JsonRead::dbl(totals, QStringLiteral("paid"));
    p.remaining = JsonRead::dbl(totals, QStringLiteral("remaining"));
    p.rows = _decode<HrPayrollEntry>(JsonRead::listv(answer, QStringLiteral("rows")));
    return p;
}

HrSettingsAnswer HrSettingsAnswer::fromJson(const QVariantMap &answer)
{
    HrSettingsAnswer a;
    a.settings = HrSettings::fromJson(JsonRead::mapv(answer, QStringLiteral("settings")));
    a.employees = _decode<HrEmployeeRecord>(JsonRead::listv(answer, QStringLiteral("employees")));
    return a;
}

HrSettings HrSettings::fromJson(const QVariantMap &m)
{
    HrSettings s;
    s.attOn = JsonRead::boolv(m, QStringLiteral("att_on"));
    s.geoOn = JsonRead::boolv(m, QStringLiteral("geo_on"));
    s.showEarnings = JsonRead::boolv(m, QStringLiteral("show_earnings"));
    s.geoRadius = JsonRead::dbl(m, QStringLiteral("geo_radius"));
    // Guards the member's default zone, which a plain read would overwrite with an empty text. A
    // key sent with an empty text does replace it.
    if (m.contains(QStringLiteral("tz")) && !m.value(QStringLiteral("tz")).isNull())
        s.tz = JsonRead::str(m, QStringLiteral("tz"));
    s.geoLat = _textOf(m.value(QStringLiteral("geo_lat")));
    s.geoLng = _textOf(m.value(QStringLiteral("geo_lng")));
    s.graceMin = JsonRead::intv(m, QStringLiteral("grace_min"));
    return s;
}

QVariantList hrEmployeesValue(const QList<HrEmployeeRecord> &employees)
{
    QVariantList out;
    for (const HrEmployeeRecord &e : employees)
        out.append(QVariant::fromValue(e));
    return out;
}

// The reverse of hrEmployeesValue, keeping the order.
QList<HrEmployeeRecord> hrEmployeesOf(const QVariantList &list)
{
    QList<HrEmployeeRecord> out;
    for (const QVariant &v : list) {
        // Only exact record variants are taken; without this test, value() would turn a foreign
        // element into a default, blank employee. The result can therefore be shorter than the
        // input.
        if (v.metaType() == QMetaType::fromType<HrEmployeeRecord>())
            out.append(v.value<HrEmployeeRecord>());
    }
    return out;
}
