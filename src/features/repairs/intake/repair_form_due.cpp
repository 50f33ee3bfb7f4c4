/*
 * Holds one date and time that presets, pickers and the store default all change through set(),
 * which signals only real changes. Relative values are computed from Clock at each call, so they
 * move on with the day.
 */
#include "features/repairs/intake/repair_form_due.h"

#include "core/i18n/app_translations.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"

void RepairFormDue::set(const QDateTime &at)
{
    if (m_at == at)
        return;
    m_at = at;
    emit changed();
}

void RepairFormDue::reset(const QString &storeDefault)
{
    const QDateTime at = parse(storeDefault);
    set(at.isValid() ? at : Clock::now().addSecs(24 * 3600));
}

// Days are added to the calendar date, so months roll over: on 30 January the three-day preset is
// 2 February at 12:00.
QList<QPair<QString, QDateTime>> RepairFormDue::presets(const QDateTime &now)
{
    const QDate today = now.date();
    auto at = [](const QDate &d, int hour) { return QDateTime(d, QTime(hour, 0)); };
    return {{QStringLiteral("repair_form.due_today"), at(today, 19)},
            {QStringLiteral("repair_form.due_tomorrow"), at(today.addDays(1), 12)},
            {QStringLiteral("repair_form.due_3days"), at(today.addDays(3), 12)},
            {QStringLiteral("repair_form.due_week"), at(today.addDays(7), 12)}};
}

bool RepairFormDue::sameMinute(const QDateTime &a, const QDateTime &b)
{
    // Integer division drops the rest in both directions, so up to 59 seconds apart counts as the
    // same. 11:59:30 and 12:00:15 match although their clock minutes differ; exactly 60 seconds
    // does not.
    return a.isValid() && b.isValid() && a.secsTo(b) / 60 == 0;
}

QString RepairFormDue::format(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'));
}

QDateTime RepairFormDue::parse(const QString &text)
{
    QString iso = text.trimmed();
    const qsizetype space = iso.indexOf(u' ');
    // ISO text needs a T between date and time: "2025-03-04 09:05" becomes "2025-03-04T09:05".
    if (space >= 0)
        iso[space] = u'T';
    QDateTime at = QDateTime::fromString(iso, Qt::ISODate);
    // Changes the zone without converting the clock time, so a text ending in Z keeps its hour and
    // minute as local time.
    if (at.isValid())
        at.setTimeSpec(Qt::LocalTime);
    return at;
}

QVariantList RepairFormDue::chips() const
{
    QVariantList out;
    for (const auto &[key, at] : presets(Clock::now()))
        out.append(QVariant::fromValue(RepairDueChip{key, AppTranslations::I().tr(key), at, sameMinute(m_at, at)}));
    return out;
}

void RepairFormDue::pickPreset(const QString &key)
{
    // Presets are computed afresh at the moment of picking; an unknown key matches none and leaves
    // the date alone.
    for (const auto &[k, at] : presets(Clock::now()))
        if (k == key)
            set(at);
}

QDateTime RepairFormDue::start() const
{
    return m_at.isValid() ? m_at : Clock::now().addDays(1);
}

QString RepairFormDue::firstDay() const
{
    // In 2025 the pickers run from 2023-01-01 to 2028-01-01. pick() itself does not check this
    // range.
    return QDate(Clock::now().date().year() - 2, 1, 1).toString(Qt::ISODate);
}

QString RepairFormDue::lastDay() const
{
    return QDate(Clock::now().date().year() + 3, 1, 1).toString(Qt::ISODate);
}

void RepairFormDue::pick(const QString &day, int hour, int minute)
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    if (!date.isValid())
        return;
    const QDateTime from = start();
    // A negative hour or minute means no time was picked. With 09:05:30 set, picking only 10 March
    // gives 10 March 09:05:00, as seconds are not carried over. An impossible time such as 25:00
    // falls back the same way below.
    const QTime time = (hour >= 0 && minute >= 0) ? QTime(hour, minute) : QTime(from.time().hour(), from.time().minute());
    set(QDateTime(date, time.isValid() ? time : QTime(from.time().hour(), from.time().minute())));
}

RepairDueTexts RepairFormDue::texts() const
{
    if (!m_at.isValid())
        return {QStringLiteral("—"), QString()};
    return {Fmt::dateTime(m_at), Fmt::relative(m_at)};
}
