#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <optional>

// Formatting of numbers, money and dates, the same on every screen and always with Latin
// digits, whatever the interface language.
class Fmt
{
public:
    // Grouped with "," and, unless within 0.005 of a whole number, two decimals after ".";
    // a missing value counts as 0.
    static QString number(const QVariant &value);
    // The number with its currency: "$1,250", "-$25.20", "1,250 IQD"; no code gives the number
    // alone.
    static QString money(const QVariant &value, const QString &currency = {});
    // A service date text as a date-time (local time when it names no zone). Nothing for a
    // missing or empty value, a text beginning "0000", or one that does not parse.
    static std::optional<QDateTime> parse(const QVariant &value);
    // Day, short month and year in the interface language ("Jan 5, 2025"); "—" when unparsable.
    static QString date(const QVariant &value);
    // Day and short month, " · ", 24-hour time ("Jan 5 · 14:05"); "—" when unparsable.
    static QString dateTime(const QVariant &value);
    // The same for a date-time parsed already ("—" for nothing).
    static QString dateOf(const std::optional<QDateTime> &at);
    static QString dateTimeOf(const std::optional<QDateTime> &at);
    // Two days as one period: "Dec 1, 2026 – Dec 31, 2026", one date when both are the same
    // day, "—" for a side that does not parse; each side isolated for mixed directions.
    static QString dateRange(const QVariant &from, const QVariant &to);
    static QString dateRangeOf(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to);
    // A day as the service takes it in a query: YYYY-MM-DD, Latin digits, the year unpadded.
    static QString serviceDay(const QDate &date);
    // "now", "5 min ago", "in 2 h", ... against Clock::now(); empty when unparsable.
    static QString relative(const QVariant &value);
    // "Good morning" before 12:00, "Good evening" from 18:00, else "Good afternoon".
    static QString greeting();
    // Arabic-Indic and Persian digits and separators made Latin.
    static QString latin(const QString &text);
    // The interface language code, "en" when none.
    static QString loc();

    // Formats a date-time with a pattern of the language ("d MMM y"); month names from the
    // language, digits Latin.
    static QString formatPattern(const QDateTime &at, const QString &pattern, const QString &language);
    // The patterns used for `date` and for the date part of `dateTime`.
    static QString datePattern(const QString &language);
    static QString dayMonthPattern(const QString &language);
};

// QML face: `Fmt.money(amount, currency)`, `Fmt.date(text, AppTranslations.revision)`, ...
// The trailing revision argument only makes bindings re-run on a language switch.
class FmtQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Fmt)
    QML_SINGLETON
public:
    static FmtQml &I();
    static FmtQml *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE QString number(const QVariant &value) const { return Fmt::number(value); }
    Q_INVOKABLE QString money(const QVariant &value, const QString &currency = {}) const
    {
        return Fmt::money(value, currency);
    }
    Q_INVOKABLE QString date(const QVariant &value, int revision = 0) const;
    Q_INVOKABLE QString dateTime(const QVariant &value, int revision = 0) const;
    Q_INVOKABLE QString dateRange(const QVariant &from, const QVariant &to, int revision = 0) const;
    Q_INVOKABLE QString relative(const QVariant &value, int revision = 0) const;
    Q_INVOKABLE QString greeting(int revision = 0) const;
    Q_INVOKABLE QString latin(const QString &text) const { return Fmt::latin(text); }

private:
    explicit FmtQml(QObject *parent = nullptr) : QObject(parent) {}
};
