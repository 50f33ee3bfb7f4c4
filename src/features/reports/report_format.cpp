/*
 * Reads a report reply into typed structs and turns its raw values into display text.
 * ReportAnswer::fromJson() is the entry: it takes the header fields and passes the one open
 * section down to the readers for figures, charts and tables. Figures and table cells stay
 * QVariants until they are shown, when RpFmt::value() formats them by their type; chart points
 * become doubles at once. RpFmt::_num() decides throughout what counts as a number. ReportPeriod
 * works in the other direction and builds the request's query.
 */
#include "features/reports/report_format.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bounded.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }

// x rounded to a whole number, halves away from zero on its decimal text.
double _round(double x) { return Money::fixed(x, 0).toDouble(); }

QVariantList _lists(const QVariant &v)
{
    QVariantList out;
    for (const QVariant &e : v.toList()) {
        // An entry that is not a list is dropped here; toList() would otherwise turn it into an
        // empty table row.
        if (e.typeId() == QMetaType::QVariantList)
            out.append(e);
    }
    return out;
}

QString _text(const QVariant &v) { return JsonRead::strOf(v); }
} // namespace

// Accepts numbers and numeric text, so " 12.5 " gives 12.5. Empty, unreadable or non-finite input
// gives nullopt, which lets callers tell a missing number from 0.
std::optional<double> RpFmt::_num(const QVariant &raw)
{
    if (JsonRead::isNumber(raw)) {
        const double x = raw.toDouble();
        return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
    }
    if (raw.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString t = raw.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double x = t.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

QString RpFmt::_trim(int decimals, double x)
{
    QString s = Money::fixed(x, decimals);
    // Without a decimal point the zeros are part of the number: "100" would shrink to "1".
    if (s.contains(u'.')) {
        // Takes the point along when only zeros follow it: "12.50" becomes "12.5" and "12.00"
        // becomes "12".
        static const QRegularExpression tail(QStringLiteral("\\.?0+$"));
        const QRegularExpressionMatch m = tail.match(s);
        if (m.hasMatch())
            s.truncate(m.capturedStart());
    }
    return s;
}

bool RpFmt::isNumeric(const QString &type)
{
    return type == QLatin1String("money") || type == QLatin1String("int") || type == QLatin1String("qty")
           || type == QLatin1String("pct") || type == QLatin1String("days");
}

QString RpFmt::value(const QVariant &raw, const QString &type, const QString &currency)
{
    // Missing values and empty text show as an empty cell, while a real 0 is formatted as a
    // number.
    if (!raw.isValid() || raw.isNull())
        return {};
    if (raw.typeId() == QMetaType::QString && raw.toString().isEmpty())
        return {};
    const std::optional<double> n = _num(raw);
    // Text that is no number falls through to the end even under a numeric type, so "n/a" in a
    // money column is shown as it stands.
    if (n && isNumeric(type)) {
        if (type == QLatin1String("money"))
            return currency.isEmpty() ? Fmt::number(*n) : Fmt::money(*n, currency);
        if (type == QLatin1String("int"))
            return Fmt::number(_round(*n));
        if (type == QLatin1String("qty"))
            return _trim(2, *n);
        if (type == QLatin1String("pct"))
            return _trim(1, *n) + u'%';
        // "days" is what remains of isNumeric()'s types. A type added there without a branch above
        // would be shown as days.
        return _trim(1, *n) + u' ' + _t(QStringLiteral("rp.days"));
    }
    return _text(raw);
}

std::optional<RpFmt::Delta> ReportKpi::delta() const
{
    const std::optional<double> p = RpFmt::_num(prev);
    // No usable earlier value means no comparison at all. An unusable current value, by contrast,
    // counts as 0.
    if (!p)
        return std::nullopt;
    const double v = RpFmt::_num(value).value_or(0);
    const bool down = better == QLatin1String("down");
    // Where less is better, a fall is good. The calls below pass only amounts that differ from
    // zero, so no change is not judged here.
    const auto good = [down](double d) { return down ? !(d > 0) : d > 0; };
    // An earlier value this close to zero cannot serve as a divisor; a current value that is not
    // near zero is then marked as new.
    if (std::fabs(*p) >= 0.0001) {
        double d = 0;
        QString text;
        if (type == QLatin1String("pct")) {
            // Percentages are compared in points: 12.5 after 10 gives "+2.5 pt". A fall brings its
            // own minus sign from _trim().
            d = _round((v - *p) * 10) / 10;
            text = (d >= 0 ? QStringLiteral("+") : QString()) + RpFmt::_trim(1, d) + QStringLiteral(" pt");
        } else {
            // Percent to one decimal: 150 after 120 is 30 × 1000 / 120 = 250, then 25, so "▲ 25%".
            // Dividing by the absolute value keeps the direction right for negatives: -50 after
            // -100 is a rise of 50%.
            d = _round((v - *p) * 1000 / std::fabs(*p)) / 10;
            text = (d >= 0 ? QStringLiteral("▲") : QStringLiteral("▼")) + u' ' + RpFmt::_trim(1, std::fabs(d)) + u'%';
        }
        // `d` is already rounded to tenths, so 0.1 is the smallest change shown; anything less
        // falls through to "= 0%", which is neither good nor bad.
        if (std::fabs(d) >= 0.05)
            return RpFmt::Delta{text, good(d)};
    } else if (std::fabs(v) >= 0.0001) {
        return RpFmt::Delta{_t(QStringLiteral("rp.new")), good(v)};
    }
    return RpFmt::Delta{QStringLiteral("= 0%"), std::nullopt};
}

// ---------------------------------------------------------------------------------------------

ReportTableData ReportTableData::read(const QVariantMap &table)
{
    ReportTableData t;
    t.key = JsonRead::str(table, QStringLiteral("key"));
    t.title = JsonRead::str(table, QStringLiteral("title"));
    t.note = JsonRead::str(table, QStringLiteral("note"));
    for (const QVariantMap &c : JsonRead::listv(table, QStringLiteral("cols"))) {
        // Labels and types grow together, so one index addresses the same column in both.
        t.labels.append(JsonRead::str(c, QStringLiteral("label")));
        t.types.append(JsonRead::str(c, QStringLiteral("type")));
    }
    for (const QVariant &b : table.value(QStringLiteral("blank")).toList()) {
        // A column number beyond int would wrap onto a real column.
        const qint64 column = JsonRead::intOf(b);
        if (column >= 0 && column <= std::numeric_limits<int>::max())
            t.blank.insert(int(column));
    }
    for (const QVariant &r : _lists(table.value(QStringLiteral("rows"))))
        t.rows.append(r.toList());
    const QVariant total = table.value(QStringLiteral("total"));
    // Anything but a list leaves the total at its default.
    if (total.typeId() == QMetaType::QVariantList)
        t.total = total.toList();
    for (const QVariant &r : _lists(table.value(QStringLiteral("after"))))
        t.after.append(r.toList());
    return t;
}

bool ReportTableData::numeric(int column) const
{
    // The range test lets callers pass any column; outside the known types the answer is false.
    return column >= 0 && column < types.size() && RpFmt::isNumeric(types.at(column));
}

QString ReportTableData::bodyText(const QVariantList &row, int column) const
{
    if (blank.contains(column))
        return {};
    // Both value() calls tolerate a missing index: a short row gives an empty cell, and a column
    // without a type is shown as text.
    return RpFmt::value(row.value(column), types.value(column));
}

QString ReportTableData::footText(const QVariantList &row, int column) const
{
    // The first cell of a footer row is its caption, so it stays text whatever the column's type.
    // Unlike bodyText(), footer cells ignore `blank`.
    if (column == 0)
        return row.isEmpty() ? QString() : _text(row.first());
    return RpFmt::value(row.value(column), types.value(column));
}

bool ReportTableData::negative(const QVariantList &row, int column) const
{
    // numeric() has already refused a column below 0, so only the row's end remains to be tested
    // before at().
    if (!numeric(column) || column >= row.size())
        return false;
    const QVariant &cell = row.at(column);
    // Only number cells count; a cell holding the text "-5" gives false.
    return JsonRead::isNumber(cell) && cell.toDouble() < 0;
}

// ---------------------------------------------------------------------------------------------

const QStringList &ReportRead::presets()
{
    static const QStringList keys{"today",      "yesterday",  "7d",        "30d",
                                  "this_month", "last_month", "this_year", "last_year"};
    return keys;
}

ReportPeriod ReportPeriod::of(const QString &preset, const std::optional<QPair<QDate, QDate>> &range)
{
    ReportPeriod p;
    // "custom" without a range goes to the other branch and is kept as a preset name.
    if (preset == QLatin1String("custom") && range) {
        p.from = Fmt::serviceDay(range->first);
        p.to = Fmt::serviceDay(range->second);
    } else {
        p.preset = preset;
    }
    return p;
}

QVariantMap ReportPeriod::query() const
{
    // Dates win over the preset, and one filled date is enough to send both.
    if (!from.isEmpty() || !to.isEmpty())
        return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
    return {{QStringLiteral("p"), preset}};
}

QVariantMap ReportPeriod::query(const QString &section) const
{
    QVariantMap q = query();
    q.insert(QStringLiteral("section"), section);
    return q;
}

ReportKpi ReportKpi::fromJson(const QVariantMap &m)
{
    ReportKpi k;
    k.label = JsonRead::str(m, QStringLiteral("label"));
    k.type = JsonRead::str(m, QStringLiteral("type"));
    k.better = JsonRead::str(m, QStringLiteral("better"));
    k.hint = JsonRead::str(m, QStringLiteral("hint"));
    k.tone = JsonRead::str(m, QStringLiteral("tone"));
    // Kept raw, because `type` decides the format later and delta() must tell a missing earlier
    // value from 0.
    k.value = m.value(QStringLiteral("value"));
    k.prev = m.value(QStringLiteral("prev"));
    return k;
}

ReportChart ReportChart::fromJson(const QVariantMap &m)
{
    ReportChart c;
    c.key = JsonRead::str(m, QStringLiteral("key"));
    c.title = JsonRead::str(m, QStringLiteral("title"));
    c.type = JsonRead::str(m, QStringLiteral("type"));
    for (const QVariant &l : m.value(QStringLiteral("labels")).toList())
        c.labels.append(JsonRead::strOf(l));
    for (const QVariant &e : m.value(QStringLiteral("series")).toList()) {
        // A series entry is either a bare number or a map with "name" and "data". Bare numbers 3
        // and 5 fill `values`; a map adds a 0 here, so `values` keeps one item per entry, and then
        // its own line below.
        c.values.append(RpFmt::_num(e).value_or(0));
        if (e.typeId() != QMetaType::QVariantMap)
            continue;
        Series line{JsonRead::str(e, QStringLiteral("name")), {}};
        for (const QVariant &v : e.toMap().value(QStringLiteral("data")).toList())
            line.data.append(RpFmt::_num(v).value_or(0));
        c.series.append(line);
    }
    return c;
}

ReportSection ReportSection::fromJson(const QVariantMap &m)
{
    ReportSection s;
    s.key = JsonRead::str(m, QStringLiteral("key"));
    s.title = JsonRead::str(m, QStringLiteral("title"));
    for (const QVariantMap &k : JsonRead::listv(m, QStringLiteral("kpis")))
        s.kpis.append(ReportKpi::fromJson(k));
    for (const QVariantMap &c : JsonRead::listv(m, QStringLiteral("charts")))
        s.charts.append(ReportChart::fromJson(c));
    for (const QVariantMap &t : JsonRead::listv(m, QStringLiteral("tables")))
        s.tables.append(ReportTableData::read(t));
    for (const QVariant &n : m.value(QStringLiteral("notes")).toList())
        s.notes.append(_text(n));
    return s;
}

ReportAnswer ReportAnswer::fromJson(const QVariantMap &m)
{
    ReportAnswer r;
    r.currency = JsonRead::str(m, QStringLiteral("currency"));
    r.from = m.value(QStringLiteral("from"));
    r.to = m.value(QStringLiteral("to"));
    r.prevFrom = m.value(QStringLiteral("prev_from"));
    r.prevTo = m.value(QStringLiteral("prev_to"));
    r.period = JsonRead::str(m, QStringLiteral("period"));
    const std::optional<double> other = RpFmt::_num(m.value(QStringLiteral("other_currencies")));
    // A plain cast of a double beyond the range of int64 is undefined, so the conversion goes
    // through Bounded.
    r.otherCurrencies = other ? Bounded::toInt64(*other) : 0;
    // The list holds just key and title for choosing a section; contents are read for the single
    // "section" below.
    for (const QVariantMap &s : JsonRead::listv(m, QStringLiteral("sections")))
        r.sections.append({JsonRead::str(s, QStringLiteral("key")), JsonRead::str(s, QStringLiteral("title"))});
    r.section = ReportSection::fromJson(JsonRead::mapv(m, QStringLiteral("section")));
    return r;
}

QString ReportAnswer::periodText() const
{
    const auto f = Fmt::parse(from);
    const auto t = Fmt::parse(to);
    // The server's own period text is used only when neither date can be parsed; with one date,
    // dateRangeOf() still gets that end.
    if (!f && !t)
        return period;
    return Fmt::dateRangeOf(f, t);
}

QString ReportAnswer::fileName(const QString &which, const QString &extension) const
{
    // "all" is renamed to "reports"; another value goes into the name unchanged. The dates are the
    // reply's raw text, not the display form from periodText().
    const QString what = which == QLatin1String("all") ? QStringLiteral("reports") : which;
    return QStringLiteral("morvelta-") + what + u'-' + JsonRead::strOf(from) + u'_' + JsonRead::strOf(to) + u'.'
           + extension;
}
