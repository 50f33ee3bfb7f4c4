#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "features/hr/hr_records.h"
#include "features/hr/hr_rows.h"

// One employee's page decided in C++: the month argument, the page currency, the rows of the
// statement's sections, the pay sheet's cash, the request bodies of the money actions and the
// day editor, and the time field's picker rules.
namespace HrEmployee {

// The first day of the month named by "YYYY-MM"; an unreadable year is `today`'s, an
// unreadable month January; a month outside 1..12 rolls over the year. Any other shape gives
// `today`'s month.
QDate parseMonth(const QVariant &text, const QDate &today);


// Payment rows: the amount is cash + advances as money.
QList<HrPaymentRow> payments(const HrStatement &statement, const QString &cur);
QList<HrAdvanceRow> advances(const HrStatement &statement, const QString &cur);
QList<HrWorkLine> repairs(const HrStatement &statement, const QString &cur);
// Sale rows: no line.
QList<HrWorkLine> sales(const HrStatement &statement, const QString &cur);

// Every "," made ".", nothing else touched.
QString commas(const QString &typed);
// Money typed in the staff area as it goes out: commas() of it, and when that reads as a
// number with more than two decimals, the amount rounded to cents (halves away from zero).
QString typedMoney(const QString &typed);
// A suggested amount as the pay sheet pre-fills it: Fmt::number without separators.
QString prefill(const QVariant &value);
// The pay sheet's cash for a deduct text: remaining − deduct within 0..remaining, worked in
// cents, two decimals; an unreadable deduct counts as 0, a remaining below 0 gives 0.00.
QString cashFor(double remaining, const QString &deductText);

QVariantMap payBody(qint64 empId, const QString &month, const QString &cash, const QString &deduct,
                    double openAdvances, const QString &method, const QString &note);
QVariantMap advanceBody(qint64 empId, const QString &amount, const QString &note);
QVariantMap undoPayBody(const QVariant &payId);

// The day editor's first type: "leave", "sick" or "off" as they stand, "work" for anything else.
QString dayType(const QString &status);
QVariantMap setDayBody(qint64 empId, const QVariant &date, const QString &type, const QString &in,
                       const QString &out, const QString &note);

// Where the time picker opens for a field text: "h:m" reads each part (9 and 0 when they do
// not read, each kept within the clock), anything else 09:00.
QTime pickerStart(const QString &text);
// A picked time as the field holds it: "07:05".
QString timeText(int hour, int minute);

// The hire date picker's range: 2000-01-01 to today + 365; it opens on the field's date when
// the text reads as one (kept within the range), else today.
QDate hireFirst();
QDate hireLast(const QDate &today);
QDate hireStart(const QString &text, const QDate &today);
// A picked day as the field holds it: "2024-03-07".
QString dateText(const QDate &day);

// A number as the profile form shows it: empty for 0, "1500" for 1500.0, "12.5" for 12.50.
QString numberText(const QVariant &value);
QString numberText(double value);

} // namespace HrEmployee
