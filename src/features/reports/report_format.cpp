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
        if (e.typeId() == QMetaType::QVariantList)
            out.append(e);
    }
    return out;
}

QString _text(const QVariant &v) { return JsonRead::strOf(v); }
} // namespace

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
    if (s.contains(u'.')) {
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
    if (!raw.isValid() || raw.isNull())
        return {};
    if (raw.typeId() == QMetaType::QString && raw.toString().isEmpty())
        return {};
    const std::optional<double> n = _num(raw);
    if (n && isNumeric(type)) {
        if (type == QLatin1String("money"))
            return currency.isEmpty() ? Fmt::number(*n) : Fmt::money(*n, currency);
        if (type == QLatin1String("int"))
            return Fmt::number(_round(*n));
        if (type == QLatin1String("qty"))
            return _trim(2, *n);
        if (type == QLatin1String("pct"))
            return _trim(1, *n) + u'%';
        return _trim(1, *n) + u' ' + _t(QStringLiteral("rp.days"));
    }
    return _text(raw);
}

std::optional<RpFmt::Delta> RpFmt::delta(const QVariantMap &kpi)
{
    const std::optional<double> p = _num(kpi.value(QStringLiteral("prev")));
    if (!p)
        return std::nullopt;
    const double v = _num(kpi.value(QStringLiteral("value"))).value_or(0);
    const bool down = JsonRead::str(kpi, QStringLiteral("better")) == QLatin1String("down");
    const QString type = JsonRead::str(kpi, QStringLiteral("type"));
    const auto good = [down](double d) { return down ? !(d > 0) : d > 0; };
    if (std::fabs(*p) >= 0.0001) {
        double d = 0;
        QString text;
        if (type == QLatin1String("pct")) {
            d = _round((v - *p) * 10) / 10;
            text = (d >= 0 ? QStringLiteral("+") : QString()) + _trim(1, d) + QStringLiteral(" pt");
        } else {
            d = _round((v - *p) * 1000 / std::fabs(*p)) / 10;
            text = (d >= 0 ? QStringLiteral("▲") : QStringLiteral("▼")) + u' ' + _trim(1, std::fabs(d)) + u'%';
        }
        if (std::fabs(d) >= 0.05)
            return Delta{text, good(d)};
    } else if (std::fabs(v) >= 0.0001) {
        return Delta{_t(QStringLiteral("rp.new")), good(v)};
    }
    return Delta{QStringLiteral("= 0%"), std::nullopt};
}

// ---------------------------------------------------------------------------------------------

ReportTableData ReportTableData::read(const QVariantMap &table)
{
    ReportTableData t;
    t.key = JsonRead::str(table, QStringLiteral("key"));
    t.title = JsonRead::str(table, QStringLiteral("title"));
    t.note = JsonRead::str(table, QStringLiteral("note"));
    for (const QVariantMap &c : JsonRead::listv(table, QStringLiteral("cols"))) {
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
    if (total.typeId() == QMetaType::QVariantList)
        t.total = total.toList();
    for (const QVariant &r : _lists(table.value(QStringLiteral("after"))))
        t.after.append(r.toList());
    return t;
}

bool ReportTableData::numeric(int column) const
{
    return column >= 0 && column < types.size() && RpFmt::isNumeric(types.at(column));
}

QString ReportTableData::bodyText(const QVariantList &row, int column) const
{
    if (blank.contains(column))
        return {};
    return RpFmt::value(row.value(column), types.value(column));
}

QString ReportTableData::footText(const QVariantList &row, int column) const
{
    if (column == 0)
        return row.isEmpty() ? QString() : _text(row.first());
    return RpFmt::value(row.value(column), types.value(column));
}

bool ReportTableData::negative(const QVariantList &row, int column) const
{
    if (!numeric(column) || column >= row.size())
        return false;
    const QVariant &cell = row.at(column);
    return JsonRead::isNumber(cell) && cell.toDouble() < 0;
}

// ---------------------------------------------------------------------------------------------

const QStringList &ReportRead::presets()
{
    static const QStringList keys{"today",      "yesterday",  "7d",        "30d",
                                  "this_month", "last_month", "this_year", "last_year"};
    return keys;
}

QVariantMap ReportRead::period(const QString &preset, const std::optional<QPair<QDate, QDate>> &range)
{
    if (preset == QLatin1String("custom") && range)
        return {{QStringLiteral("from"), Fmt::serviceDay(range->first)},
                {QStringLiteral("to"), Fmt::serviceDay(range->second)}};
    return {{QStringLiteral("p"), preset}};
}

QVariantMap ReportRead::query(const QString &section, const QVariantMap &period)
{
    QVariantMap q = period;
    q.insert(QStringLiteral("section"), section);
    return q;
}

QList<QVariantMap> ReportRead::sections(const QVariantMap &reply)
{
    return JsonRead::listv(reply, QStringLiteral("sections"));
}

QVariantMap ReportRead::section(const QVariantMap &reply) { return JsonRead::mapv(reply, QStringLiteral("section")); }

qint64 ReportRead::otherCurrencies(const QVariantMap &reply)
{
    const std::optional<double> n = RpFmt::_num(reply.value(QStringLiteral("other_currencies")));
    return n ? Bounded::toInt64(*n) : 0;
}

QString ReportRead::periodText(const QVariantMap &reply)
{
    const auto from = Fmt::parse(reply.value(QStringLiteral("from")));
    const auto to = Fmt::parse(reply.value(QStringLiteral("to")));
    if (!from && !to)
        return JsonRead::str(reply, QStringLiteral("period"));
    return Fmt::dateRangeOf(from, to);
}

QList<QVariantMap> ReportRead::kpis(const QVariantMap &section) { return JsonRead::listv(section, QStringLiteral("kpis")); }
QList<QVariantMap> ReportRead::charts(const QVariantMap &section)
{
    return JsonRead::listv(section, QStringLiteral("charts"));
}
QList<QVariantMap> ReportRead::tables(const QVariantMap &section)
{
    return JsonRead::listv(section, QStringLiteral("tables"));
}

QStringList ReportRead::notes(const QVariantMap &section)
{
    QStringList out;
    for (const QVariant &n : section.value(QStringLiteral("notes")).toList())
        out.append(_text(n));
    return out;
}

bool ReportRead::has(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    return v.isValid() && !v.isNull();
}

QString ReportRead::fileName(const QString &which, const QString &extension, const QVariantMap &reply)
{
    const QString what = which == QLatin1String("all") ? QStringLiteral("reports") : which;
    return QStringLiteral("morvelta-") + what + u'-' + JsonRead::str(reply, QStringLiteral("from")) + u'_'
           + JsonRead::str(reply, QStringLiteral("to")) + u'.' + extension;
}
