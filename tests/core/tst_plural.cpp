// Counted texts: the plural rule of each language (CLDR, whole numbers) and the form of the
// real tables it picks, with the count grouped.
#include "core/i18n/app_translations.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"

#include <QTest>

// Checks counted texts in layers: the category chosen for a language and number, the finished text
// from the translation tables, and relative times built on top of them. The first two and the last
// run from data rows; fillsTheRest() covers the remaining placeholder cases by hand. The language
// and the clock are process-wide, so tests set what they need and cleanup() puts both back.
class TestPlural : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row too, also when it failed, so a language or fixed time cannot leak
    // into the next one.
    void cleanup()
    {
        AppTranslations::I().setLanguage("en");
        Clock::reset();
    }

    void rule_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("category");
        // The numbers sit on the edges of the rules. The sign is ignored: -1 in English is "one".
        // French takes 0 as "one" and whole millions as "many", but 1000001 is "other". Arabic
        // looks at the last two digits for "few" and "many": 103 ends in 03 and is "few", 211 ends
        // in 11 and is "many". "one" and "two" hold only for 1 and 2 themselves, so 101 and 102
        // are "other".
        const QList<std::tuple<const char *, qint64, const char *>> rows{
            {"en", 0, "other"}, {"en", 1, "one"},   {"en", 2, "other"},   {"en", 11, "other"},
            {"en", 101, "other"}, {"en", -1, "one"},
            {"de", 0, "other"}, {"de", 1, "one"},   {"de", 21, "other"},
            {"tr", 0, "other"}, {"tr", 1, "one"},   {"tr", 5, "other"},
            {"fr", 0, "one"},   {"fr", 1, "one"},   {"fr", 2, "other"},   {"fr", 999999, "other"},
            {"fr", 1000000, "many"}, {"fr", 3000000, "many"}, {"fr", 1000001, "other"},
            {"ar", 0, "zero"},  {"ar", 1, "one"},   {"ar", 2, "two"},     {"ar", 3, "few"},
            {"ar", 10, "few"},  {"ar", 11, "many"}, {"ar", 99, "many"},   {"ar", 100, "other"},
            {"ar", 101, "other"}, {"ar", 102, "other"}, {"ar", 103, "few"}, {"ar", 110, "few"},
            {"ar", 111, "many"}, {"ar", 1000, "other"}, {"ar", 1003, "few"}, {"ar", -3, "few"},
            {"ar", 200, "other"}, {"ar", 211, "many"},
        };
        // Rows are named after their input, such as "ar 103", so a failure shows the language and
        // number at once.
        for (const auto &[lang, n, category] : rows)
            QTest::addRow("%s %lld", lang, static_cast<long long>(n)) << QString(lang) << n << QString(category);
    }
    void rule()
    {
        QFETCH(QString, lang);
        QFETCH(qint64, n);
        QFETCH(QString, category);
        QCOMPARE(AppTranslations::pluralCategory(lang, n), category);
        // The language's list of categories must include the one just picked, which keeps the two
        // functions in step.
        QVERIFY(AppTranslations::pluralCategories(lang).contains(category));
    }

    void chosen_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        // Arabic time.ago_d shows three forms that all carry a digit: 3 is "few", 15 "many" and
        // 100 "other". For 1 and 2 the word itself can state the number, so those texts have no
        // digit. 1003 is "few" through its last two digits and is also grouped as 1,003.
        const QList<std::tuple<const char *, const char *, qint64, const char *>> rows{
            {"en", "pos.items_n", 1, "1 item"},
            {"en", "pos.items_n", 0, "0 items"},
            {"en", "sales.count_n", 1, "1 receipt"},
            {"en", "customers.purchases_n", 1, "1 purchase"},
            {"en", "time.ago_d", 1, "1 day ago"},
            {"en", "time.in_d", 1, "in 1 day"},
            {"en", "time.in_d", 3, "in 3 days"},
            {"en", "dash.low_stock", 1, "1 spare part is running low"},
            {"en", "dash.low_stock", 2, "2 spare parts are running low"},
            {"en", "prod.kpi_items", 55032, "parts & accessories (55,032 units)"},
            {"ar", "time.ago_m", 1, "قبل دقيقة واحدة"},
            {"ar", "time.ago_m", 2, "قبل دقيقتين"},
            {"ar", "time.ago_m", 3, "قبل 3 دقائق"},
            {"ar", "time.ago_m", 11, "قبل 11 دقيقة"},
            {"ar", "time.ago_h", 3, "قبل 3 ساعات"},
            {"ar", "time.ago_d", 3, "قبل 3 أيام"},
            {"ar", "time.ago_d", 15, "قبل 15 يومًا"},
            {"ar", "time.ago_d", 100, "قبل 100 يوم"},
            {"ar", "pos.items_n", 0, "0 صنف"},
            {"ar", "pos.items_n", 2, "صنفان"},
            {"ar", "pos.items_n", 1003, "1,003 أصناف"},
            {"fr", "time.ago_d", 0, "il y a 0 jour"},
            {"fr", "time.ago_d", 2, "il y a 2 jours"},
            {"fr", "time.ago_d", 2000000, "il y a 2,000,000 de jours"},
            {"de", "time.ago_d", 1, "vor 1 Tag"},
            {"de", "time.ago_d", 4, "vor 4 Tagen"},
            {"tr", "time.ago_d", 1, "1 gün önce"},
        };
        for (const auto &[lang, key, n, text] : rows)
            QTest::addRow("%s %s %lld", lang, key, static_cast<long long>(n))
                << QString(lang) << QString(key) << n << QString::fromUtf8(text);
    }
    void chosen()
    {
        QFETCH(QString, lang);
        QFETCH(QString, key);
        QFETCH(qint64, n);
        QFETCH(QString, text);
        AppTranslations::I().setLanguage(lang);
        QCOMPARE(AppTranslations::I().trCount(key, n), text);
        // tn() takes the count as a QVariant and trCount() as an integer; both must give the same
        // text.
        QCOMPARE(AppTranslations::I().tn(key, QVariant(n)), text);
    }

    // Other placeholders, a count under another name, and a plain key through the same call.
    void fillsTheRest()
    {
        AppTranslations &t = AppTranslations::I();
        t.setLanguage("en");
        QCOMPARE(t.trCount("rp.other_cur", 1, {{"c", "USD"}}),
                 QString("1 record in a currency other than USD is not counted in these numbers"));
        // The last argument names the placeholder that receives the count, here d and below m, for
        // texts that do not use n.
        QCOMPARE(t.tnp("debts.days_ago", 1, {}, 0, "d"), QString("1 day ago"));
        QCOMPARE(t.trCount("hr.late", 5, {}, "m"), QString("5 min late"));
        // A key without counted forms ignores the count and reads as it does through tr().
        QCOMPARE(t.trCount("common.save", 3), t.tr("common.save"));
        // Without a count, tr() returns the general form with its @n placeholder left in place.
        QCOMPARE(t.tr("time.ago_d"), QString("@n days ago"));
        t.setLanguage("ar");
        // The inner text is built first and goes in as d. Its 40 takes the "many" form, while the
        // outer count of 2 takes the dual, a single word without a digit.
        QCOMPARE(t.tnp("debts.summary", 2, {"d", t.trCount("debts.days_ago", 40, {}, "d")}),
                 QString::fromUtf8("زبونان · الأقدم قبل 40 يومًا"));
    }

    // Relative times pick their forms too.
    void relative_data()
    {
        // Offsets are in seconds, negative for the past, and lie just beyond a whole unit: 61
        // seconds is one minute, 3 hours and 5 seconds is three hours.
        QTest::addColumn<QString>("lang");
        QTest::addColumn<qint64>("offsetSecs");
        QTest::addColumn<QString>("text");
        QTest::newRow("en day ago") << "en" << qint64(-25 * 3600) << "1 day ago";
        QTest::newRow("en in a day") << "en" << qint64(25 * 3600) << "in 1 day";
        QTest::newRow("ar minute") << "ar" << qint64(-61) << QString::fromUtf8("قبل دقيقة واحدة");
        QTest::newRow("ar 3 hours") << "ar" << qint64(-3 * 3600 - 5) << QString::fromUtf8("قبل 3 ساعات");
    }
    void relative()
    {
        QFETCH(QString, lang);
        QFETCH(qint64, offsetSecs);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        // The clock is fixed at the moment the offsets start from, so the result does not depend
        // on when the test runs. For -25 hours the text passed in is 2026-03-09T11:00:00.
        Clock::setFixed(now);
        AppTranslations::I().setLanguage(lang);
        QCOMPARE(Fmt::relative(now.addSecs(offsetSecs).toString(Qt::ISODate)), text);
    }
};

// Nothing here draws or opens a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestPlural)
#include "tst_plural.moc"
