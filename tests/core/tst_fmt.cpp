// Number, money, date and relative-time formatting (Latin digits in every language) and
// the shared cents rounding.
#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "core/utils/money.h"

#include <QTest>

#include <cmath>

// Table-driven checks of Fmt and Money: each _data slot fills rows, and the slot of the same name
// runs once per row. Two pieces of global state matter, the interface language and the Clock, so
// every row starts in English and gives back the real time afterwards. Numbers and money must read
// the same in every language, while dates are checked against wording for each language. Relative
// times and greetings depend on the present moment and therefore run against a fixed clock.
class TestFmt : public QObject
{
    Q_OBJECT

    static bool allLatin(const QString &s)
    {
        // isDigit() also accepts digits of other scripts, such as Arabic-Indic ones, so those fail
        // here while letters of any script pass.
        for (QChar c : s)
            if (c.isDigit() && !(c >= u'0' && c <= u'9'))
                return false;
        return true;
    }

private slots:
    void init() { AppTranslations::I().setLanguage("en"); }
    // Runs after every row, even a failed one, so a fixed time never leaks into the next.
    void cleanup() { Clock::reset(); }

    void number_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // Rounding to cents comes before the choice of decimals: 12.004 becomes 12.00 and prints
        // as 12, while 12.5 keeps both places as 12.50.
        QTest::newRow("near whole below") << QVariant(12.004) << "12";
        QTest::newRow("near whole above") << QVariant(12.996) << "13";
        QTest::newRow("half") << QVariant(12.5) << "12.50";
        QTest::newRow("grouping") << QVariant(1234567) << "1,234,567";
        QTest::newRow("grouping with decimals") << QVariant(1234567.891) << "1,234,567.89";
        QTest::newRow("missing") << QVariant() << "0";
        QTest::newRow("text") << QVariant("1250") << "1,250";
        QTest::newRow("negative") << QVariant(-1234.5) << "-1,234.50";
        // Rounds to zero, and the minus sign must go with the lost digits.
        QTest::newRow("tiny negative is not -0") << QVariant(-0.001) << "0";
        // The nearest double to 2.675 lies slightly below it, so plain binary rounding would give
        // 2.67.
        QTest::newRow("decimal half rounds up") << QVariant(2.675) << "2.68";
        QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << "0.30";
        QTest::newRow("hundreds") << QVariant(999) << "999";
        QTest::newRow("thousand") << QVariant(1000) << "1,000";
        // Grouping has to follow rounding: 999.999 gains a digit and with it a separator.
        QTest::newRow("near thousand") << QVariant(999.999) << "1,000";
    }
    void number()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // The same in every language: English symbols, Latin digits.
        for (const QString &lang : AppTranslations::kLanguages) {
            AppTranslations::I().setLanguage(lang);
            QCOMPARE(Fmt::number(value), expected);
        }
    }

    void money_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dollars") << QVariant(1250) << "USD" << "$1,250";
        QTest::newRow("lower-case code") << QVariant(1250) << "usd" << "$1,250";
        // With a symbol the minus sign goes in front of it, not between symbol and digits.
        QTest::newRow("negative dollars") << QVariant(-5) << "usd" << "-$5";
        QTest::newRow("negative cents") << QVariant(-25.2) << "USD" << "-$25.20";
        QTest::newRow("negative other code") << QVariant(-1250) << "IQD" << "-1,250 IQD";
        QTest::newRow("tiny negative dollars") << QVariant(-0.001) << "USD" << "$0";
        QTest::newRow("euro decimals") << QVariant(12.5) << "EUR" << "€12.50";
        QTest::newRow("lira") << QVariant(3) << "try" << "₺3";
        QTest::newRow("pound") << QVariant(1999.99) << "GBP" << "£1,999.99";
        // A code without a symbol here follows the number and is put in upper case.
        QTest::newRow("other code after") << QVariant(1250) << "iqd" << "1,250 IQD";
        QTest::newRow("other code decimals") << QVariant("12.5") << "IQD" << "12.50 IQD";
        QTest::newRow("no code") << QVariant(1250) << "" << "1,250";
        QTest::newRow("missing amount") << QVariant() << "USD" << "$0";
    }
    void money()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        for (const QString &lang : AppTranslations::kLanguages) {
            AppTranslations::I().setLanguage(lang);
            QCOMPARE(Fmt::money(value, code), expected);
        }
    }

    void parse()
    {
        QVERIFY(!Fmt::parse(QVariant()));
        QVERIFY(!Fmt::parse(""));
        // All-zero timestamps count as missing, just like text that is no date, so callers must
        // test the result before reading it.
        QVERIFY(!Fmt::parse("0000-00-00 00:00:00"));
        QVERIFY(!Fmt::parse("0000-00-00"));
        QVERIFY(!Fmt::parse("yesterday"));
        QCOMPARE(*Fmt::parse("2025-01-05 14:05:09"), QDateTime(QDate(2025, 1, 5), QTime(14, 5, 9)));
        QCOMPARE(*Fmt::parse("2025-01-05T14:05"), QDateTime(QDate(2025, 1, 5), QTime(14, 5)));
        QCOMPARE(*Fmt::parse("2025-01-05"), QDateTime(QDate(2025, 1, 5), QTime(0, 0)));
        // Microseconds are cut to the milliseconds QTime can hold: .123456 becomes 123.
        QCOMPARE(*Fmt::parse("2025-01-05 14:05:09.123456"), QDateTime(QDate(2025, 1, 5), QTime(14, 5, 9, 123)));
        // A zone is honoured; the result reads in local time.
        const auto utc = Fmt::parse("2025-01-05T14:05:09Z");
        QVERIFY(utc);
        // Compared as an instant in UTC, so the check holds in whatever time zone the machine
        // runs.
        QCOMPARE(utc->toUTC(), QDateTime(QDate(2025, 1, 5), QTime(14, 5, 9), Qt::UTC));
        QCOMPARE(utc->timeSpec(), Qt::LocalTime);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        // The form with a time leaves out the year; the order of day and month and the dots follow
        // the language.
        QTest::newRow("en") << "en" << "Jan 5, 2025" << "Jan 5 · 14:05";
        QTest::newRow("ar") << "ar" << "5 يناير 2025" << "5 يناير · 14:05";
        QTest::newRow("tr") << "tr" << "5 Oca 2025" << "5 Oca · 14:05";
        QTest::newRow("fr") << "fr" << "5 janv. 2025" << "5 janv. · 14:05";
        QTest::newRow("de") << "de" << "5. Jan. 2025" << "5. Jan. · 14:05";
    }
    void dates()
    {
        QFETCH(QString, lang);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        AppTranslations::I().setLanguage(lang);
        QCOMPARE(Fmt::date("2025-01-05 14:05:09"), date);
        QCOMPARE(Fmt::dateTime("2025-01-05 14:05:09"), dateTime);
        QCOMPARE(Fmt::date("0000-00-00 00:00:00"), QString("—"));
        QCOMPARE(Fmt::date(""), QString("—"));
        QCOMPARE(Fmt::dateTime("not a date"), QString("—"));
        // Every month of the year, with two-digit days and late hours: Latin digits only.
        for (int m = 1; m <= 12; ++m) {
            // Day 28 exists in every month, and the month is padded to two digits, so 2 gives
            // 2024-02-28.
            const QString text = QStringLiteral("2024-%1-28 23:59:00").arg(m, 2, 10, QChar('0'));
            const QString d = Fmt::date(text);
            QVERIFY2(allLatin(d) && d.contains("28") && d.contains("2024"), qPrintable(d));
            QVERIFY2(Fmt::dateTime(text).endsWith(" · 23:59"), qPrintable(Fmt::dateTime(text)));
        }
    }

    // A period of two days in the interface language, each side isolated; one day once.
    void dateRange_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en month") << "en" << "2026-12-01" << "2026-12-31" << "Dec 1, 2026 – Dec 31, 2026";
        QTest::newRow("ar month") << "ar" << "2026-11-01" << "2026-11-30" << QString::fromUtf8("1 نوفمبر 2026 – 30 نوفمبر 2026");
        QTest::newRow("de month") << "de" << "2026-11-01" << "2026-11-30" << "1. Nov. 2026 – 30. Nov. 2026";
        // Only the calendar day decides: midnight and 23:00 of the same day collapse into one
        // date.
        QTest::newRow("one day") << "en" << "2026-12-08" << "2026-12-08 23:00:00" << "Dec 8, 2026";
        QTest::newRow("open end") << "en" << "2026-12-08" << "" << "Dec 8, 2026 – —";
    }
    void dateRange()
    {
        QFETCH(QString, lang);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        AppTranslations::I().setLanguage(lang);
        const QString text = Fmt::dateRange(from, to);
        // The isolating marks are invisible, so they are stripped to compare the readable text;
        // the raw text is then checked against Bidi::join, which applies to two-sided ranges only.
        QCOMPARE(Bidi::plain(text), expected);
        if (expected.contains(u'–'))
            QCOMPARE(text, Bidi::join({Fmt::date(from), Fmt::date(to)}, QStringLiteral(" – ")));
        QVERIFY(allLatin(text));
    }

    void relative_data()
    {
        // Seconds from the fixed present, negative for the past.
        QTest::addColumn<qint64>("offsetSecs");
        QTest::addColumn<QString>("expected");
        // Units are cut, not rounded: 5400 s is one and a half hours and reads as 1 h.
        QTest::newRow("90 minutes ago") << qint64(-90 * 60) << "1 h ago";
        QTest::newRow("59 seconds ahead") << qint64(59) << "now";
        QTest::newRow("59 seconds ago") << qint64(-59) << "now";
        // The first offset that is no longer "now", since 59 s either way still is.
        QTest::newRow("exactly a minute ago") << qint64(-60) << "1 min ago";
        QTest::newRow("5 minutes ago") << qint64(-5 * 60) << "5 min ago";
        QTest::newRow("in 59 minutes") << qint64(59 * 60) << "in 59 min";
        QTest::newRow("in 2 hours") << qint64(2 * 3600 + 30) << "in 2 h";
        QTest::newRow("25 hours ahead") << qint64(25 * 3600) << "in 1 day";
        // 266,400 s is a little over 3.08 days, and the extra two hours are dropped.
        QTest::newRow("3 days ago") << qint64(-3 * 86400 - 7200) << "3 days ago";
    }
    void relative()
    {
        QFETCH(qint64, offsetSecs);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2025, 3, 10), QTime(12, 0, 0));
        // Without a fixed time, the edge cases at 59 and 60 s could tip over while the test runs.
        Clock::setFixed(now);
        const QString text = now.addSecs(offsetSecs).toString("yyyy-MM-dd HH:mm:ss");
        QCOMPARE(Fmt::relative(text), expected);
    }
    void relativeOfNothingIsEmpty()
    {
        QCOMPARE(Fmt::relative(""), QString());
        // A missing time gives empty text here, unlike Fmt::date, which shows a dash.
        QCOMPARE(Fmt::relative("0000-00-00 00:00:00"), QString());
    }

    void greeting_data()
    {
        QTest::addColumn<QTime>("at");
        QTest::addColumn<QString>("expected");
        // The greeting changes at 12:00 and 18:00; the rows take the last second before each
        // change and the change itself.
        QTest::newRow("midnight") << QTime(0, 0) << "Good morning";
        QTest::newRow("11:59") << QTime(11, 59, 59) << "Good morning";
        QTest::newRow("noon") << QTime(12, 0) << "Good afternoon";
        QTest::newRow("17:59") << QTime(17, 59, 59) << "Good afternoon";
        QTest::newRow("18:00") << QTime(18, 0) << "Good evening";
    }
    void greeting()
    {
        QFETCH(QTime, at);
        QFETCH(QString, expected);
        Clock::setFixed(QDateTime(QDate(2025, 3, 10), at));
        QCOMPARE(Fmt::greeting(), expected);
    }

    // The Arabic thousands and decimal signs are converted along with the digits, while the
    // currency letters and their dots stay.
    void latin() { QCOMPARE(Fmt::latin(QString::fromUtf8("١٬٢٣٤٫٥ د.ع")), QString::fromUtf8("1,234.5 د.ع")); }

    void cents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // 1.005 is stored slightly below its decimal value, so scaling by 100 and rounding naively
        // can give 1.00; the result must follow the decimal as written.
        QTest::newRow("1.005 up (decimal half)") << 1.005 << 1.01;
        QTest::newRow("2.675 up") << 2.675 << 2.68;
        // Halves move away from zero, so a refund rounds to the same size as the matching charge.
        QTest::newRow("-1.005 away from zero") << -1.005 << -1.01;
        // 0.125 is exact in binary, a true half; rounding to even would give 0.12.
        QTest::newRow("0.125") << 0.125 << 0.13;
        QTest::newRow("1.004 down") << 1.004 << 1.0;
        QTest::newRow("1.999 carries") << 1.999 << 2.0;
        QTest::newRow("99.995 carries to 100") << 99.995 << 100.0;
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << 0.3;
        QTest::newRow("whole") << 1250.0 << 1250.0;
        QTest::newRow("tiny") << 1e-7 << 0.0;
        // The half rule must also hold for large amounts, where a double has fewer digits to spare
        // after the point.
        QTest::newRow("big") << 12345678.905 << 12345678.91;
        // 7.5 + 0.333 is 7.833, rounded once after adding.
        QTest::newRow("sum of lines") << (3 * 2.5 + 0.333) << 7.83;
    }
    void cents()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // Both entry points must agree on every row.
        QCOMPARE(Money::round2(value), expected);
        QCOMPARE(Money::cents(value), expected);
    }
    void centsNeverGivesNegativeZero()
    {
        // Negative zero compares equal to zero, so only the sign bit reveals it; left in place, it
        // could print as -0.00.
        QVERIFY(!std::signbit(Money::round2(-0.004)));
        QCOMPARE(Money::fixed(-0.004, 2), QString("0.00"));
    }
};

QTEST_MAIN(TestFmt)
#include "tst_fmt.moc"
