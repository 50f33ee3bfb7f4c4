#include "features/hr/hr_records.h"

#include "core/i18n/app_translations.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"

#include <algorithm>

namespace {
QString _s(const QVariantMap &m, const char *key) { return JsonRead::str(m, QString::fromLatin1(key)); }
double _d(const QVariantMap &m, const char *key) { return JsonRead::dbl(m, QString::fromLatin1(key)); }
qint64 _i(const QVariantMap &m, const char *key) { return JsonRead::intv(m, QString::fromLatin1(key)); }
bool _b(const QVariantMap &m, const char *key) { return JsonRead::boolv(m, QString::fromLatin1(key)); }
QVariantMap _m(const QVariantMap &m, const char *key) { return JsonRead::mapv(m, QString::fromLatin1(key)); }
QList<QVariantMap> _l(const QVariantMap &m, const char *key) { return JsonRead::listv(m, QString::fromLatin1(key)); }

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
    const QString s = v.toString();
    return s == QLatin1String("1") || s == QLatin1String("true");
}

// A coordinate as the settings field shows it.
QString _textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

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
    e.blank = m.isEmpty();
    e.idValue = m.value(QStringLiteral("id"));
    e.id = JsonRead::intOf(e.idValue);
    e.name = _s(m, "name");
    e.phone = _s(m, "phone");
    e.job = _s(m, "job");
    e.nationalId = _s(m, "national_id");
    e.hired = _s(m, "hired");
    e.notes = _s(m, "notes");
    e.role = _s(m, "role");
    e.status = _present(m, "status");
    e.payType = _present(m, "pay_type");
    e.repCommType = _present(m, "rep_comm_type");
    e.saleCommType = _present(m, "sale_comm_type");
    e.attFrom = _present(m, "att_from");
    e.attTo = _present(m, "att_to");
    e.payAmount = _d(m, "pay_amount");
    e.allowance = _d(m, "allowance");
    e.repCommValue = _d(m, "rep_comm_value");
    e.saleCommValue = _d(m, "sale_comm_value");
    e.targetAmount = _d(m, "target_amount");
    e.targetPct = _d(m, "target_pct");
    e.hasUser = m.contains(QStringLiteral("user_id")) && !m.value(QStringLiteral("user_id")).isNull();
    e.attEnabled = _on(m.value(QStringLiteral("att_enabled")));
    e.attSelf = _on(m.value(QStringLiteral("att_self")));
    if (m.contains(QStringLiteral("work_days"))) {
        QList<int> days;
        for (const QVariant &d : m.value(QStringLiteral("work_days")).toList())
            days.append(int(JsonRead::intOf(d)));
        e.workDays = days;
    }
    return e;
}

QString HrEmployeeRecord::payKind() const
{
    const QString t = payTypeText();
    return t.isEmpty() ? QStringLiteral("monthly") : t;
}

QString HrEmployeeRecord::subtitle() const
{
    if (!job.isEmpty())
        return job;
    return role.isEmpty() ? QString() : AppTranslations::I().tr(QStringLiteral("hr.role_") + role);
}

QString HrEmployeeRecord::title(qint64 pageId) const
{
    if (pageId == 0)
        return AppTranslations::I().tr(QStringLiteral("hr.add_worker"));
    return name.isEmpty() ? AppTranslations::I().tr(QStringLiteral("hr.title")) : name;
}

HrPayment HrPayment::fromJson(const QVariantMap &m)
{
    HrPayment p;
    p.id = m.value(QStringLiteral("id"));
    p.date = _s(m, "date");
    p.at = Fmt::parse(m.value(QStringLiteral("date")));
    p.cash = _d(m, "cash");
    p.advances = _d(m, "advances");
    p.by = _s(m, "by");
    p.note = _s(m, "note");
    return p;
}

HrAdvance HrAdvance::fromJson(const QVariantMap &m)
{
    HrAdvance a;
    a.date = _s(m, "date");
    a.at = Fmt::parse(m.value(QStringLiteral("date")));
    a.note = _s(m, "note");
    a.amount = _d(m, "amount");
    return a;
}

HrWorkRow HrWorkRow::fromJson(const QVariantMap &m)
{
    HrWorkRow r;
    r.track = _s(m, "track");
    r.device = _s(m, "device");
    r.no = _i(m, "no");
    r.date = _s(m, "date");
    r.at = Fmt::parse(m.value(QStringLiteral("date")));
    r.profit = _d(m, "profit");
    r.commission = _d(m, "commission");
    return r;
}

HrDay HrDay::fromJson(const QVariantMap &m)
{
    HrDay d;
    d.dateValue = m.value(QStringLiteral("date"));
    d.date = _s(m, "date");
    d.dow = _i(m, "dow");
    d.status = _s(m, "status");
    d.in = _s(m, "in");
    d.out = _s(m, "out");
    d.note = _s(m, "note");
    d.late = _i(m, "late");
    d.edited = _b(m, "edited");
    return d;
}

HrAttendanceTotals HrAttendanceTotals::fromJson(const QVariantMap &m)
{
    HrAttendanceTotals t;
    t.worked = _i(m, "worked");
    t.hours = _d(m, "hours");
    t.absent = _i(m, "absent");
    t.lateMin = _i(m, "late_min");
    return t;
}

HrStatement HrStatement::fromJson(const QVariantMap &m)
{
    HrStatement s;
    s.hasCurrency = m.contains(QStringLiteral("currency"));
    s.currency = _s(m, "currency");
    s.month = _s(m, "month");
    s.status = _s(m, "status");
    s.gross = _d(m, "gross");
    s.remaining = _d(m, "remaining");
    s.advancesOpen = _d(m, "advances_open");
    const QVariantMap lines = _m(m, "lines");
    s.base = _d(lines, "base");
    s.baseNote = _s(lines, "base_note");
    s.allowance = _d(lines, "allowance");
    s.repairCommission = _d(lines, "repair_commission");
    s.saleCommission = _d(lines, "sale_commission");
    s.targetBonus = _d(lines, "target_bonus");
    const QVariantMap paid = _m(m, "paid");
    s.paidCash = _d(paid, "cash");
    s.paidAdvances = _d(paid, "advances");
    const QVariantMap suggest = _m(m, "suggest");
    s.suggestDeduct = _d(suggest, "deduct");
    s.suggestCash = _d(suggest, "cash");
    const QVariantMap repairs = _m(m, "repairs");
    const QVariantMap sales = _m(m, "sales");
    s.repairsCount = _i(repairs, "count");
    s.salesCount = _i(sales, "count");
    s.payments = _decode<HrPayment>(_l(m, "payments"));
    s.advances = _decode<HrAdvance>(_l(m, "advances"));
    s.repairs = _decode<HrWorkRow>(_l(repairs, "rows"));
    s.sales = _decode<HrWorkRow>(_l(sales, "rows"));
    const QVariantMap attendance = _m(m, "attendance");
    s.totals = HrAttendanceTotals::fromJson(_m(attendance, "totals"));
    s.days = _decode<HrDay>(_l(attendance, "days"));
    return s;
}

QVariantList HrStatement::daysValue() const
{
    QVariantList out;
    for (const HrDay &d : days)
        out.append(QVariant::fromValue(d));
    return out;
}

qint64 HrStatement::expectedCents() const
{
    return std::max<qint64>(0, Money::subCents(Money::toCents(remaining), Money::toCents(advancesOpen)));
}

HrMe HrMe::fromJson(const QVariantMap &m)
{
    HrMe me;
    me.next = _s(m, "next");
    me.in = _s(m, "in");
    me.out = _s(m, "out");
    me.shift = _s(m, "shift");
    me.now = _s(m, "now");
    me.geoRequired = _b(m, "geo_required");
    me.radius = _i(m, "radius");
    me.canSelf = _b(m, "can_self");
    return me;
}

HrBoardEntry HrBoardEntry::fromJson(const QVariantMap &m)
{
    HrBoardEntry r;
    r.employee = HrEmployeeRecord::fromJson(_m(m, "employee"));
    r.status = _s(m, "status");
    r.in = _s(m, "in");
    r.out = _s(m, "out");
    r.late = _i(m, "late");
    r.inSrc = _s(m, "in_src");
    if (m.contains(QStringLiteral("in_dist")) && !m.value(QStringLiteral("in_dist")).isNull())
        r.inDist = _i(m, "in_dist");
    r.next = _s(m, "next");
    return r;
}

HrBoard HrBoard::fromJson(const QVariantMap &answer)
{
    HrBoard b;
    const QVariant on = answer.value(QStringLiteral("att_on"));
    b.attOn = !(on.typeId() == QMetaType::Bool && !on.toBool());
    b.rows = _decode<HrBoardEntry>(_l(answer, "rows"));
    b.noAttendance = _decode<HrEmployeeRecord>(_l(answer, "no_attendance"));
    return b;
}

HrPayrollEntry HrPayrollEntry::fromJson(const QVariantMap &m)
{
    HrPayrollEntry r;
    r.id = _i(m, "id");
    r.name = _s(m, "name");
    r.gross = _d(m, "gross");
    r.commissions = _d(m, "commissions");
    r.advancesOpen = _d(m, "advances_open");
    r.remaining = _d(m, "remaining");
    r.status = _s(m, "status");
    return r;
}

HrPayroll HrPayroll::fromJson(const QVariantMap &answer)
{
    HrPayroll p;
    p.currency = _s(answer, "currency");
    p.month = _s(answer, "month");
    const QVariantMap totals = _m(answer, "totals");
    p.gross = _d(totals, "gross");
    p.paid = _d(totals, "paid");
    p.remaining = _d(totals, "remaining");
    p.rows = _decode<HrPayrollEntry>(_l(answer, "rows"));
    return p;
}

HrSettings HrSettings::fromJson(const QVariantMap &m)
{
    HrSettings s;
    s.attOn = _b(m, "att_on");
    s.geoOn = _b(m, "geo_on");
    s.showEarnings = _b(m, "show_earnings");
    s.geoRadius = _d(m, "geo_radius");
    if (m.contains(QStringLiteral("tz")) && !m.value(QStringLiteral("tz")).isNull())
        s.tz = _s(m, "tz");
    s.geoLat = _textOf(m.value(QStringLiteral("geo_lat")));
    s.geoLng = _textOf(m.value(QStringLiteral("geo_lng")));
    s.graceMin = _i(m, "grace_min");
    return s;
}

QVariantList hrEmployeesValue(const QList<HrEmployeeRecord> &employees)
{
    QVariantList out;
    for (const HrEmployeeRecord &e : employees)
        out.append(QVariant::fromValue(e));
    return out;
}

QList<HrEmployeeRecord> hrEmployeesOf(const QVariantList &list)
{
    QList<HrEmployeeRecord> out;
    for (const QVariant &v : list) {
        if (v.metaType() == QMetaType::fromType<HrEmployeeRecord>())
            out.append(v.value<HrEmployeeRecord>());
    }
    return out;
}
