#pragma once

#include <QString>
#include <QStringList>

// Amount fields and input filters.

// Reads an amount as typed: spaces are dropped; with both "," and "." the "," is a grouping
// mark and is dropped; a lone "," is the decimal mark. Text that is not a number gives 0.
// The amount is rounded to cents (halves away from zero), as every typed amount is sent.
double parseMoney(const QString &text);
// The text an amount field starts with: empty for 0, whole numbers without decimals,
// otherwise two decimals with a point. No grouping, Latin digits.
QString moneyInput(double value);

// Input filters by name, applied in order to the whole text of a field:
//   "latin" - Arabic-Indic and Persian digits and separators become Latin ones;
//   "money" - only 0-9, "." and "," are kept.
//   "digits" - only 0-9 are kept.
struct FilteredText
{
    QString text;
    int cursor = 0;
};
FilteredText applyInputFilters(const QStringList &filters, const QString &text, int cursor);
// The filters of amount fields: "latin" then "money".
const QStringList &moneyFormatters();
// The filters of a text field: "latin" first unless it is a password, then the given ones.
QStringList fieldFilters(bool password, const QStringList &extra);
