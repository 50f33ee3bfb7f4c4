#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <initializer_list>

// Amount fields and input filters.

// The largest amount a typed amount may hold. Every amount up to it, in cents, reads back from
// its shortest decimal text exactly, so what is sent is what was typed.
inline constexpr double kMaxMoney = 1e12;

// An amount as typed: its value, or `tooLarge` (value 0) when it lies beyond ±kMaxMoney.
struct MoneyRead
{
    double value = 0;
    bool tooLarge = false;
};
// Reads an amount as typed: spaces are dropped; with both "," and "." the "," is a grouping
// mark and is dropped; a lone "," is the decimal mark. Text that is not a number gives 0.
// The amount is rounded to cents (halves away from zero), as every typed amount is sent.
// Digits beyond the largest amount are never rounded into another number: they are too large.
MoneyRead readMoney(const QString &text);
// readMoney's value: 0 for text that is not a number and for an amount that is too large.
double parseMoney(const QString &text);
// The message of an amount field's text: "val.amount_max" when the amount is too large, else
// empty.
QString moneyError(const QString &text);
// The first message of moneyError over the texts, or empty.
QString moneyError(std::initializer_list<QString> texts);
// The text an amount field starts with: empty for 0, whole numbers without decimals,
// otherwise two decimals with a point. No grouping, Latin digits.
QString moneyInput(double value);

// Input filters by name, applied in order to the whole text of a field:
//   "latin" - Arabic-Indic and Persian digits and separators become Latin ones;
//   "money" - only 0-9, "." and "," are kept.
//   "digits" - only 0-9 are kept.
class FilteredText
{
    Q_GADGET
    QML_VALUE_TYPE(filteredText)
    Q_PROPERTY(QString text MEMBER text FINAL)
    Q_PROPERTY(int cursor MEMBER cursor FINAL)
public:
    QString text;
    int cursor = 0;
};
FilteredText applyInputFilters(const QStringList &filters, const QString &text, int cursor);
// The most characters a field holds: Qt lays a line (or a paragraph) out again whole on every
// key, so a longer text makes each key slower. Several lines hold as much as the longest
// limit a form sets itself (the guide note, 2,000).
inline constexpr int kMaxLineChars = 500;
inline constexpr int kMaxMultiLineChars = 2000;
// The text held to `maxChars` characters: the characters just typed before the cursor that go
// beyond it are dropped (what was there stays); the cursor follows. 0 or less: no limit.
FilteredText capText(const FilteredText &in, int maxChars);
// The filters of amount fields: "latin" then "money".
const QStringList &moneyFormatters();
// The filters of a text field: "latin" first unless it is a password, then the given ones.
QStringList fieldFilters(bool password, const QStringList &extra);
