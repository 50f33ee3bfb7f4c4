#pragma once

#include "core/theme/mv_color.h"
#include "features/hr/hr_records.h"
#include "features/hr/hr_rows.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

// The staff area's shared views decided in C++: the status colours, the pay statement's
// lines, the rows of a month's days, the totals, the month stepper and the section chips.
// Texts are in the interface language.

// The colour of an attendance or pay status (grey for anything unknown).
MvColor hrStatusColor(const QString &status);

namespace HrViews {

// The lines of a pay statement; the statement's currency unless it names none.
QList<HrLine> lines(const HrStatement &statement, const HrEmployeeRecord &employee, bool ownView,
                    const QString &storeCurrency);

// The shown days, newest first. Without `tappable` future, rest and not-employed days are
// left out.
QList<HrDayRow> days(const QList<HrDay> &days, bool tappable);

// The four totals cards.
QList<HrTotalCard> totals(const HrAttendanceTotals &totals);

// The first day of the month `delta` months from `month`.
QDate stepMonth(const QDate &month, int delta);
// Next is possible unless `month` is today's month.
bool canStepNext(const QDate &month, const QDate &today);

// The chips of the section bar; "today" only while attendance is on
// or it is the current one.
QList<HrChip> sectionChips(const QString &current, bool attendanceOn);
// What a tap on a chip does: "none" (the selected one), "team" (the user accounts page),
// "tab" (the page's own tab switch) or "route" (the staff admin page on that tab).
QString chipAction(const QString &current, const QString &key, bool hasOnTab);

// "@m min late" for late > 0, else empty.
QString lateText(qint64 minutes);
// "in – out", "in – …" or "in"; `openEnd` puts "…" for a missing out.
QString timesText(const QString &in, const QString &out, bool openEnd);

} // namespace HrViews

// A list of rows as a QML list value.
template <typename T> QVariantList hrListValue(const QList<T> &rows)
{
    QVariantList out;
    out.reserve(rows.size());
    for (const T &r : rows)
        out.append(QVariant::fromValue(r));
    return out;
}

// QML face of the shared views.
class HrViewsQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HrViews)
    QML_SINGLETON
public:
    static HrViewsQml *create(QQmlEngine *, QJSEngine *);

    // `revision` only makes bindings re-run on a language or theme change.
    Q_INVOKABLE QColor statusColor(const QString &status, int revision = 0) const;
    Q_INVOKABLE QColor toneColor(const QString &tone, int revision = 0) const;
    Q_INVOKABLE QString badgeText(const QString &prefix, const QString &status, int revision = 0) const;
    Q_INVOKABLE QVariantList lines(const HrStatement &statement, const HrEmployeeRecord &employee, bool ownView,
                                   int revision = 0) const;
    // Days of a statement (hrDay values).
    Q_INVOKABLE QVariantList days(const QVariantList &days, bool tappable, int revision = 0) const;
    Q_INVOKABLE QVariantList totals(const HrAttendanceTotals &totals, int revision = 0) const;
    Q_INVOKABLE QVariantList sectionChips(const QString &current, bool attendanceOn, int revision = 0) const;
    // Runs a chip tap; true when the caller's own tab switch should run.
    Q_INVOKABLE bool tapChip(const QString &current, const QString &key, bool hasOnTab) const;
    Q_INVOKABLE QString initial(const QString &name) const;

private:
    explicit HrViewsQml(QObject *parent = nullptr) : QObject(parent) {}
};
