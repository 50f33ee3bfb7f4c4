#pragma once

#include "core/theme/mv_color.h"

#include <QColor>
#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The staff area's shared views decided in C++: the status colours, the pay statement's
// lines, the rows of a month's days, the totals, the month stepper and the section chips.
// Rows are plain maps for QML; texts are in the interface language.

// The colour of an attendance or pay status (grey for anything unknown).
MvColor hrStatusColor(const QString &status);

namespace HrViews {

// One line of a pay statement: {kind: "line" | "divider", label, note, amount (the text,
// "− " first for a deduction), tone: "default" | "green" | "red", bold}.
QVariantList lines(const QVariantMap &statement, const QVariantMap &employee, bool ownView,
                   const QString &storeCurrency);
// What the own view says he should receive, in cents: remaining − open advances, never below 0
// nor above Money::kMaxCents.
qint64 expectedCents(const QVariantMap &statement);

// The shown days, newest first: {weekday, date, status, times, late, edited, day}. Without
// `tappable` future, rest and not-employed days are left out.
QVariantList days(const QList<QVariantMap> &days, bool tappable);

// The four totals cards: {label, value, alert}.
QVariantList totals(const QVariantMap &totals);

// The first day of the month `delta` months from `month`.
QDate stepMonth(const QDate &month, int delta);
// Next is possible unless `month` is today's month.
bool canStepNext(const QDate &month, const QDate &today);

// The chips of the section bar: {key, label, selected}; "today" only while attendance is on
// or it is the current one.
QVariantList sectionChips(const QString &current, bool attendanceOn);
// What a tap on a chip does: "none" (the selected one), "team" (the user accounts page),
// "tab" (the page's own tab switch) or "route" (the staff admin page on that tab).
QString chipAction(const QString &current, const QString &key, bool hasOnTab);

// "@m min late" for late > 0, else empty.
QString lateText(qint64 minutes);
// "in – out", "in – …" or "in"; `openEnd` puts "…" for a missing out.
QString timesText(const QString &in, const QString &out, bool openEnd);

} // namespace HrViews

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
    Q_INVOKABLE QVariantList lines(const QVariantMap &statement, const QVariantMap &employee, bool ownView,
                                   int revision = 0) const;
    Q_INVOKABLE QVariantList days(const QVariantList &days, bool tappable, int revision = 0) const;
    Q_INVOKABLE QVariantList totals(const QVariantMap &totals, int revision = 0) const;
    Q_INVOKABLE QVariantList sectionChips(const QString &current, bool attendanceOn, int revision = 0) const;
    // Runs a chip tap; true when the caller's own tab switch should run.
    Q_INVOKABLE bool tapChip(const QString &current, const QString &key, bool hasOnTab) const;
    Q_INVOKABLE QString initial(const QString &name) const;

private:
    explicit HrViewsQml(QObject *parent = nullptr) : QObject(parent) {}
};
