/*
 * Turns numbers, money and dates into display text in the interface language. Date texts go
 * through parse() to an optional local date-time, then dateOf(), dateTimeOf() or dateRangeOf()
 * choose a pattern for loc() and formatPattern() fills it in; a value that does not parse travels
 * as an empty optional and shows as a dash. relative() and greeting() compare with Clock::now(),
 * so they follow a replaced clock. FmtQml passes QML calls on to the same functions and keeps no
 * state of its own.
 */
#include "core/utils/fmt.h"

#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/digits.h"
#include "core/utils/json_read.h"
#include "core/utils/number_text.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
// Keeps the pattern tables from being asked for a language they lack, which would give an empty
// pattern.
QString _known(const QString &language)
{
    return AppTranslations::kLanguages.contains(language) ? language : QStringLiteral("en");
}

QString _pad2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

QString Fmt::number(const QVariant &value) { return numberText(value); }

QString Fmt::money(const QVariant &value, const QString &currency)
{
    static const QHash<QString, QString> signs{{QStringLiteral("USD"), QStringLiteral("$")},
                                               {QStringLiteral("EUR"), QStringLiteral("€")},
                                               {QStringLiteral("TRY"), QStringLiteral("₺")},
                                               {QStringLiteral("GBP"), QStringLiteral("£")}};
    // Upper case makes "usd" and "USD" find the same sign; an unlisted code is shown after the
    // number in this form.
    const QString code = currency.toUpper();
    const QString n = number(value);
    if (signs.contains(code)) {
        // The sign of the amount goes before the currency sign: "-$25.20".
        if (n.startsWith(u'-'))
            return u'-' + signs.value(code) + n.mid(1);
        return signs.value(code) + n;
    }
    if (!code.isEmpty())
        return n + u' ' + code;
    return n;
}

std::optional<QDateTime> Fmt::parse(const QVariant &value)
{
    QString s = JsonRead::strOf(value).trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1String("0000")))
        return std::nullopt;
    const qsizetype blank = s.indexOf(u' ');
    // Service texts may separate date and time with a blank, while the ISO format wants "T":
    // "2025-01-05 14:05:00" becomes "2025-01-05T14:05:00".
    if (blank >= 0)
        s[blank] = u'T';
    QDateTime at = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!at.isValid()) {
        // Fractions of a second longer than milliseconds ("…:30.123456").
        static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
        QString shorter = s;
        // Extra digits are cut, not rounded: "30.123956" becomes "30.123". This is tried only
        // after the text failed to parse as it stood.
        shorter.replace(longFraction, QStringLiteral("\\1"));
        at = QDateTime::fromString(shorter, Qt::ISODateWithMs);
    }
    if (!at.isValid())
        return std::nullopt;
    // A text with a zone or offset is moved to local time, so its day and hour may differ from
    // those written. One without a zone is local already.
    if (at.timeSpec() != Qt::LocalTime)
        at = at.toLocalTime();
    return at;
}

QString Fmt::datePattern(const QString &language)
{
    static const QHash<QString, QString> patterns{{QStringLiteral("en"), QStringLiteral("MMM d, y")},
                                                  {QStringLiteral("ar"), QStringLiteral("d MMM y")},
                                                  {QStringLiteral("tr"), QStringLiteral("d MMM y")},
                                                  {QStringLiteral("fr"), QStringLiteral("d MMM y")},
                                                  {QStringLiteral("de"), QStringLiteral("d. MMM y")}};
    return patterns.value(_known(language));
}

QString Fmt::dayMonthPattern(const QString &language)
{
    static const QHash<QString, QString> patterns{{QStringLiteral("en"), QStringLiteral("MMM d")},
                                                  {QStringLiteral("ar"), QStringLiteral("d MMM")},
                                                  {QStringLiteral("tr"), QStringLiteral("d MMM")},
                                                  {QStringLiteral("fr"), QStringLiteral("d MMM")},
                                                  {QStringLiteral("de"), QStringLiteral("d. MMM")}};
    return patterns.value(_known(language));
}

namespace {
// Building a QLocale is not free and dates are formatted per row: one per language.
const QLocale &_localeOf(const QString &language)
{
    // One table per thread needs no lock. The reference returned may go stale when another
    // language is inserted, so callers should use it before the next lookup and not store it.
    thread_local QHash<QString, QLocale> made;
    auto it = made.constFind(language);
    if (it == made.constEnd())
        it = made.insert(language, QLocale(language));
    return *it;
}
} // namespace

QString Fmt::formatPattern(const QDateTime &at, const QString &pattern, const QString &language)
{
    const QLocale &locale = _localeOf(_known(language));
    const QDate d = at.date();
    const QTime t = at.time();
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // Equal letters are taken as one field and their count picks its form: for January 5,
        // 2025, "d" gives "5", "dd" gives "05" and "yy" gives "25". "d. MMM y" is read as day,
        // ".", blank, short month name, blank, full year.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == u'y') {
            out += run == 2 ? _pad2(d.year() % 100) : QString::number(d.year());
        } else if (c == u'M') {
            if (run >= 4)
                out += locale.monthName(d.month(), QLocale::LongFormat);
            else if (run == 3)
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            else
                out += run == 2 ? _pad2(d.month()) : QString::number(d.month());
        } else if (c == u'd') {
            out += run == 2 ? _pad2(d.day()) : QString::number(d.day());
        } else if (c == u'H') {
            out += run == 2 ? _pad2(t.hour()) : QString::number(t.hour());
        } else if (c == u'm') {
            out += run == 2 ? _pad2(t.minute()) : QString::number(t.minute());
        } else {
            // Whatever is not a field letter is copied as it stands. There is no quoting, so a
            // literal "d", "m", "y", "H" or "M" cannot appear in a pattern.
            out += QString(run, c);
        }
        i += run;
    }
    return toLatinDigits(out);
}

QString Fmt::date(const QVariant &value)
{
    return dateOf(parse(value));
}

QString Fmt::dateTime(const QVariant &value)
{
    return dateTimeOf(parse(value));
}

QString Fmt::dateOf(const std::optional<QDateTime> &at)
{
    if (!at)
        return QStringLiteral("—");
    const QString lang = loc();
    return formatPattern(*at, datePattern(lang), lang);
}

QString Fmt::dateTimeOf(const std::optional<QDateTime> &at)
{
    if (!at)
        return QStringLiteral("—");
    const QString lang = loc();
    return formatPattern(*at, dayMonthPattern(lang), lang) + QStringLiteral(" · ")
           + formatPattern(*at, QStringLiteral("HH:mm"), lang);
}

QString Fmt::dateRange(const QVariant &from, const QVariant &to)
{
    return dateRangeOf(parse(from), parse(to));
}

QString Fmt::dateRangeOf(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to)
{
    // Only the days are compared, so 09:00 and 17:00 on one day give a single date. Two missing
    // sides do not match here and show as two dashes.
    if (from && to && from->date() == to->date())
        return dateOf(from);
    return Bidi::join({dateOf(from), dateOf(to)}, QStringLiteral(" – "));
}

QString Fmt::relative(const QVariant &value)
{
    const auto at = parse(value);
    if (!at)
        return {};
    // Negative means the past. Both sides are milliseconds since the epoch, so the time zone plays
    // no part.
    const qint64 d = at->toMSecsSinceEpoch() - Clock::nowMs();
    const qint64 a = d < 0 ? -d : d;
    constexpr qint64 minute = 60'000, hour = 60 * minute, day = 24 * hour;
    if (a < minute)
        return AppTranslations::I().tr(QStringLiteral("time.now"));
    QString unit;
    qint64 n = 0;
    // The largest unit that fits is used and the remainder dropped: 90 minutes ahead gives n = 1
    // with "time.in_h", and 47 hours ago gives n = 1 with "time.ago_d".
    if (a >= day) {
        unit = QStringLiteral("d");
        n = a / day;
    } else if (a >= hour) {
        unit = QStringLiteral("h");
        n = a / hour;
    } else {
        unit = QStringLiteral("m");
        n = a / minute;
    }
    const QString key = (d < 0 ? QStringLiteral("time.ago_") : QStringLiteral("time.in_")) + unit;
    return AppTranslations::I().trCount(key, n);
}

QString Fmt::greeting()
{
    const int h = Clock::now().time().hour();
    if (h < 12)
        return AppTranslations::I().tr(QStringLiteral("greet.morning"));
    if (h >= 18)
        return AppTranslations::I().tr(QStringLiteral("greet.evening"));
    return AppTranslations::I().tr(QStringLiteral("greet.afternoon"));
}

QString Fmt::serviceDay(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString Fmt::latin(const QString &text) { return toLatinDigits(text); }

QString Fmt::loc()
{
    const QString lang = AppTranslations::I().language();
    // Only an empty code is replaced here; a code outside the known languages is returned
    // unchanged and falls back to English later, in _known().
    return lang.isEmpty() ? QStringLiteral("en") : lang;
}

FmtQml &FmtQml::I()
{
    // Created on first use and never deleted, so references to it stay valid until the process
    // ends.
    static auto *instance = new FmtQml();
    return *instance;
}

FmtQml *FmtQml::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership and delete the object that I() still hands
    // out to C++ callers.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QString FmtQml::date(const QVariant &value, int) const { return Fmt::date(value); }
QString FmtQml::dateTime(const QVariant &value, int) const { return Fmt::dateTime(value); }
QString FmtQml::dateRange(const QVariant &from, const QVariant &to, int) const { return Fmt::dateRange(from, to); }
QString FmtQml::relative(const QVariant &value, int) const { return Fmt::relative(value); }
QString FmtQml::greeting(int) const { return Fmt::greeting(); }
