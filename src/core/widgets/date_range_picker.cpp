/*
 * Holds the state of a month calendar: the limits, the picked days and the month shown. Days come
 * in as texts, are kept as QDate, where an invalid date means "not set", and go out as texts
 * again. The grid, the titles and the arrow states are computed on each read, so one shared signal
 * is enough to refresh them all. After construction the month changes only through showMonthOf,
 * which keeps it within the limits.
 */
#include "core/widgets/date_range_picker.h"

#include "core/utils/clock.h"
#include "core/utils/fmt.h"

#include <QLocale>

namespace {
QDate _parse(const QString &day)
{
    // Only the date part counts: "2024-05-17T08:30" is read as 2024-05-17. A text that does not
    // parse gives an invalid date.
    return QDate::fromString(day.left(10), QStringLiteral("yyyy-MM-dd"));
}
QString _iso(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
QDate _monthOf(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}
} // namespace

DateRangePicker::DateRangePicker(QObject *parent) : QObject(parent)
{
    m_month = _monthOf(Clock::now().date());
}

QString DateRangePicker::first() const { return _iso(m_first); }
QString DateRangePicker::last() const { return _iso(m_last); }
QString DateRangePicker::start() const { return _iso(m_start); }
QString DateRangePicker::end() const { return _iso(m_end); }
QString DateRangePicker::month() const { return _iso(m_month); }

void DateRangePicker::setFirst(const QString &day)
{
    m_first = _parse(day);
    // A new limit can push the shown month out of bounds, so it is placed again, by the end, else
    // the start, else the current month. showMonthOf also emits the signal.
    showMonthOf(m_end.isValid() ? m_end : m_start.isValid() ? m_start : m_month);
}

void DateRangePicker::setLast(const QString &day)
{
    m_last = _parse(day);
    showMonthOf(m_end.isValid() ? m_end : m_start.isValid() ? m_start : m_month);
}

void DateRangePicker::setStart(const QString &day)
{
    m_start = _parse(day);
    // Clearing the start leaves the shown month where it is.
    if (m_start.isValid())
        showMonthOf(m_start);
    emit changed();
}

void DateRangePicker::setEnd(const QString &day)
{
    m_end = _parse(day);
    if (m_end.isValid())
        showMonthOf(m_end);
    emit changed();
}

void DateRangePicker::setRevision(int r)
{
    if (r == m_revision)
        return;
    m_revision = r;
    emit changed();
}

bool DateRangePicker::selectable(const QDate &d) const
{
    // A limit that is not set leaves its side open; both limits are themselves selectable.
    return d.isValid() && (!m_first.isValid() || d >= m_first) && (!m_last.isValid() || d <= m_last);
}

void DateRangePicker::showMonthOf(const QDate &d)
{
    QDate m = _monthOf(d.isValid() ? d : Clock::now().date());
    // Whole months are compared, so the month of a limit can still be shown. The lower limit is
    // applied last and wins if the two contradict each other.
    if (m_last.isValid() && m > _monthOf(m_last))
        m = _monthOf(m_last);
    if (m_first.isValid() && m < _monthOf(m_first))
        m = _monthOf(m_first);
    m_month = m;
    emit changed();
}

Qt::DayOfWeek DateRangePicker::weekStart() const
{
    return QLocale(Fmt::loc()).firstDayOfWeek();
}

QString DateRangePicker::monthTitle() const
{
    const QString lang = Fmt::loc();
    return Fmt::formatPattern(m_month.startOfDay(), QStringLiteral("MMMM y"), lang);
}

QStringList DateRangePicker::weekdays() const
{
    const QLocale locale(Fmt::loc());
    QStringList out;
    // Qt numbers days from 1 (Monday) to 7 (Sunday). With a week starting on Sunday, i = 0 gives 6
    // % 7 + 1 = 7 and i = 1 gives 7 % 7 + 1 = 1.
    for (int i = 0; i < 7; ++i)
        out.append(locale.dayName((int(weekStart()) - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return out;
}

QVariantList DateRangePicker::cells() const
{
    // Days of the previous month before the 1st. A 1st on Wednesday (3) in a week from Sunday (7)
    // gives (3 - 7 + 7) % 7 = 3; the added 7 keeps the remainder from going negative.
    const int lead = (m_month.dayOfWeek() - int(weekStart()) + 7) % 7;
    const QDate from = m_month.addDays(-lead);
    const QDate end = m_end.isValid() ? m_end : m_start;
    QVariantList out;
    out.reserve(42);
    // At most 6 leading days and 31 of the month make 37, so six weeks hold any month and the grid
    // keeps its size.
    for (int i = 0; i < 42; ++i) {
        const QDate d = from.addDays(i);
        out.append(QVariantMap{{QStringLiteral("iso"), _iso(d)},
                               {QStringLiteral("day"), QString::number(d.day())},
                               {QStringLiteral("inMonth"), d.month() == m_month.month()},
                               {QStringLiteral("enabled"), selectable(d)},
                               {QStringLiteral("isStart"), m_start.isValid() && d == m_start},
                               {QStringLiteral("isEnd"), end.isValid() && d == end},
                               {QStringLiteral("inRange"), m_start.isValid() && d >= m_start && d <= end}});
    }
    return out;
}

bool DateRangePicker::canPrev() const
{
    return !m_first.isValid() || m_month > _monthOf(m_first);
}

bool DateRangePicker::canNext() const
{
    return !m_last.isValid() || m_month < _monthOf(m_last);
}

void DateRangePicker::tap(const QString &day)
{
    const QDate d = _parse(day);
    if (!selectable(d))
        return;
    // A complete range also starts over: taps on the 10th and 14th give 10 to 14, and a third on
    // the 12th leaves only a start on the 12th.
    if (m_single || !m_start.isValid() || m_end.isValid() || d < m_start) {
        m_start = d;
        m_end = QDate();
    } else {
        m_end = d;
    }
    emit changed();
}

void DateRangePicker::shift(int months)
{
    const QDate target = m_month.addMonths(months);
    // Only the direction is checked here; a jump past a limit is cut by showMonthOf. With the
    // first day in March, shift(-12) from May shows March.
    if ((months < 0 && !canPrev()) || (months > 0 && !canNext()))
        return;
    showMonthOf(target);
}

QVariantMap DateRangePicker::result() const
{
    if (!m_start.isValid())
        return {};
    return {{QStringLiteral("from"), _iso(m_start)}, {QStringLiteral("to"), _iso(m_end.isValid() ? m_end : m_start)}};
}
