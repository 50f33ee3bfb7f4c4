// Report values as text, the change of a key figure, the readers of a report table, and the
// table model's filter, sort and limit with its bottom rows left alone.
#include "core/i18n/app_translations.h"
#include "features/reports/report_format.h"
#include "features/reports/report_table_model.h"
#include "support/model_steps.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QTest>

#include <numeric>

namespace {
// Checks how report values, key-figure changes, file names and period queries come out as text or
// maps, and how the table model shows, sorts, filters and mirrors its rows. A slot with a partner
// ending in _data runs once for each row that partner adds; the others run once. The model tests
// build a variant map, turn it into table data with the reader, and hand that to a fresh model.
// Some pass a shared state object too, so that they can see what a query or sort leaves in it. The
// language is set once before the first case and stays the same throughout.
QVariant none() { return QVariant(); }

QVariantMap col(const QString &label, const QString &type) { return {{"label", label}, {"type", type}}; }

// Column 0 of every shown row, body and bottom rows alike.
QStringList firstColumn(const ReportTableModel &m, int column = 0)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.text(r, column));
    return out;
}

// Builds a reply-like table whose keys repeat on purpose. Row i is named "Item i+1", has the
// amount i % 7 and the code i as text, so Item 30 has amount 1 and code "29". The sort tests need
// the equal amounts, and the filter tests need the name and code to differ by one.
QVariantMap table(int rows, bool bottom = true)
{
    QVariantList body;
    for (int i = 0; i < rows; ++i)
        body.append(QVariant(QVariantList{QString("Item %1").arg(i + 1), double(i % 7), QString::number(i)}));
    QVariantMap t{{"key", "t"},
                  {"title", "Items"},
                  {"cols", QVariantList{col("Name", "text"), col("Amount", "money"), col("Code", "text")}},
                  {"rows", body}};
    if (bottom) {
        t.insert("total", QVariantList{"Total", 99, "x"});
        // The string among the after rows is not a list and must be dropped by the reader, so
        // these two inserts add two bottom rows in all, not three.
        t.insert("after", QVariantList{QVariantList{"After", -1}, "skipped"});
    }
    return t;
}
} // namespace

class TestReportFormat : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all other slots. Expected texts such as "3 days" and "New" are English
    // words, so the language must be fixed before any case formats a value.
    void initTestCase()
    {
        TestEnv::init();
        AppTranslations::I().setLanguage("en");
    }

    // Each row gives a raw value, a column type, a currency and the exact text expected. The raw
    // column is a QVariant because the same type must cope with numbers, numeric text, other text,
    // null and nothing at all.
    void value_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("expected");
        // The dollar sign goes in front, while SAR follows the number after a blank; an empty
        // currency adds nothing.
        QTest::newRow("money USD") << QVariant(1234.5) << "money" << "USD" << "$1,234.50";
        QTest::newRow("money SAR") << QVariant(1234.5) << "money" << "SAR" << "1,234.50 SAR";
        QTest::newRow("money plain") << QVariant(1234.5) << "money" << "" << "1,234.50";
        // Money drops its decimals when the amount is whole, but otherwise shows two, so 1234.5
        // gives "1,234.50" and -2500 gives "-2,500".
        QTest::newRow("money whole") << QVariant(-2500) << "money" << "" << "-2,500";
        // Rounding comes before the test for a whole amount: "99.999" becomes 100.00 at two
        // decimals and so prints as "100", not "100.00".
        QTest::newRow("money text") << QVariant("99.999") << "money" << "" << "100";
        QTest::newRow("int rounds up") << QVariant(1234.6) << "int" << "" << "1,235";
        // Halves go away from zero on both sides. Rounding half to even would give 2 and -2 for
        // this row and the next.
        QTest::newRow("int half away") << QVariant(2.5) << "int" << "" << "3";
        QTest::newRow("int negative half") << QVariant(-2.5) << "int" << "" << "-3";
        QTest::newRow("qty trims") << QVariant(2.50) << "qty" << "" << "2.5";
        QTest::newRow("qty whole") << QVariant(3) << "qty" << "" << "3";
        QTest::newRow("qty no grouping") << QVariant(12345.678) << "qty" << "" << "12345.68";
        // The double nearest to 1.005 lies slightly below it, so rounding the stored binary value
        // directly to two decimals would give 1.00. The expected 1.01 needs rounding that goes by
        // the decimal value.
        QTest::newRow("qty half away") << QVariant(1.005) << "qty" << "" << "1.01";
        QTest::newRow("qty text") << QVariant("42.5") << "qty" << "" << "42.5";
        QTest::newRow("qty padded text") << QVariant(" 7 ") << "qty" << "" << "7";
        QTest::newRow("pct") << QVariant(12.34) << "pct" << "" << "12.3%";
        // 0.25 is exact in binary, so this is a true tie at one decimal: half to even would give
        // 0.2%.
        QTest::newRow("pct half away") << QVariant(0.25) << "pct" << "" << "0.3%";
        QTest::newRow("pct ten") << QVariant(10.0) << "pct" << "" << "10%";
        QTest::newRow("days") << QVariant(3) << "days" << "" << "3 days";
        // Days keep at most one decimal, again with halves away from zero: 1.25 becomes 1.3.
        QTest::newRow("days decimals") << QVariant(1.25) << "days" << "" << "1.3 days";
        // Text that is no number passes through unchanged, and the currency is not attached to it.
        QTest::newRow("not a number") << QVariant("abc") << "money" << "USD" << "abc";
        QTest::newRow("number as text type") << QVariant(7) << "text" << "" << "7";
        // "date" is not a numeric type, so the value is shown as it is, without rounding or
        // grouping.
        QTest::newRow("real as text type") << QVariant(7.5) << "date" << "" << "7.5";
        QTest::newRow("empty text") << QVariant("") << "money" << "" << "";
        QTest::newRow("missing") << none() << "int" << "" << "";
        QTest::newRow("null") << QVariant::fromValue(nullptr) << "int" << "" << "";
        // Blanks alone are not a number and come back untouched, unlike " 7 " above, which is read
        // as 7 and loses its padding.
        QTest::newRow("blank text kept") << QVariant("  ") << "money" << "" << "  ";
    }
    void value()
    {
        QFETCH(QVariant, raw);
        QFETCH(QString, type);
        QFETCH(QString, currency);
        QFETCH(QString, expected);
        QCOMPARE(RpFmt::value(raw, type, currency), expected);
    }

    void numericTypes()
    {
        // The type name doubles as the failure message, since the loop would otherwise not tell
        // which type failed.
        for (const char *t : {"money", "int", "qty", "pct", "days"})
            QVERIFY2(RpFmt::isNumeric(t), t);
        // Type names are matched with their case, so "Money" is not numeric, and neither is an
        // unknown or empty name.
        for (const char *t : {"text", "date", "", "Money", "number"})
            QVERIFY2(!RpFmt::isNumeric(t), t);
    }

    // Separates values that count as numbers from those that don't. The 0.0 in the rows without a
    // number is just filler, because the test compares the value only when one is present.
    void num_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<bool>("has");
        QTest::addColumn<double>("expected");
        QTest::newRow("int") << QVariant(5) << true << 5.0;
        QTest::newRow("real") << QVariant(-2.25) << true << -2.25;
        QTest::newRow("text") << QVariant(" 3.5 ") << true << 3.5;
        // A comma is not accepted as the decimal sign, so this is no number at all rather than 3
        // or 3.5.
        QTest::newRow("bad text") << QVariant("3,5") << false << 0.0;
        QTest::newRow("blank text") << QVariant("   ") << false << 0.0;
        // QVariant could convert a bool to 1, but a truth value must not pass as a figure.
        QTest::newRow("bool") << QVariant(true) << false << 0.0;
        QTest::newRow("list") << QVariant(QVariantList{1}) << false << 0.0;
        QTest::newRow("missing") << QVariant() << false << 0.0;
    }
    void num()
    {
        QFETCH(QVariant, raw);
        QFETCH(bool, has);
        QFETCH(double, expected);
        const std::optional<double> n = RpFmt::_num(raw);
        QCOMPARE(n.has_value(), has);
        if (has)
            QCOMPARE(*n, expected);
    }

    // Covers rounding to a given number of decimals followed by dropping trailing zeros of the
    // fraction, so 2.50 gives "2.5" and 3.00 gives "3".
    void trim_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2.50") << 2 << 2.5 << "2.5";
        QTest::newRow("3.00") << 2 << 3.0 << "3";
        QTest::newRow("10.0") << 1 << 10.0 << "10";
        // With no decimals there is no fraction to shorten, so the zeros of 100 must stay;
        // stripping them blindly would leave "1".
        QTest::newRow("100 whole") << 0 << 100.0 << "100";
        QTest::newRow("0.05 half") << 1 << 0.05 << "0.1";
        QTest::newRow("negative") << 1 << -2.5 << "-2.5";
        QTest::newRow("zero") << 2 << 0.0 << "0";
    }
    void trim()
    {
        QFETCH(int, decimals);
        QFETCH(double, x);
        QFETCH(QString, expected);
        QCOMPARE(RpFmt::_trim(decimals, x), expected);
    }

    // The change is (value - prev) / |prev| in percent, rounded to one decimal, with the arrow
    // carrying the sign. Whether it is good depends on the direction and on "better", where a rise
    // counts as good unless that says "down".
    void delta_data()
    {
        QTest::addColumn<QVariantMap>("kpi");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("good"); // 1 good, 0 bad, -1 neutral
        QTest::newRow("rise") << QVariantMap{{"prev", 200}, {"value", 250}} << true << "▲ 25%" << 1;
        QTest::newRow("fall") << QVariantMap{{"prev", 200}, {"value", 150}} << true << "▼ 25%" << 0;
        QTest::newRow("fall is good") << QVariantMap{{"prev", 200}, {"value", 150}, {"better", "down"}} << true << "▼ 25%" << 1;
        QTest::newRow("rise is bad") << QVariantMap{{"prev", 200}, {"value", 250}, {"better", "down"}} << true << "▲ 25%" << 0;
        QTest::newRow("a third") << QVariantMap{{"prev", 3}, {"value", 4}} << true << "▲ 33.3%" << 1;
        // 1 / 2000 is exactly 0.05%, which rounds away from zero to 0.1% and so still counts as a
        // rise.
        QTest::newRow("half away") << QVariantMap{{"prev", 2000}, {"value", 2001}} << true << "▲ 0.1%" << 1;
        // Dividing by the size of prev keeps the sign right: (-50 - -100) / 100 is +50%. Dividing
        // by -100 itself would show this rise as a fall.
        QTest::newRow("negative prev") << QVariantMap{{"prev", -100}, {"value", -50}} << true << "▲ 50%" << 1;
        // A figure that is already a percentage is compared by difference, not by ratio: 10 - 12.5
        // gives "-2.5 pt", where the ratio would have given a 20% fall.
        QTest::newRow("pct fall") << QVariantMap{{"prev", 12.5}, {"value", 10}, {"type", "pct"}} << true << "-2.5 pt" << 0;
        QTest::newRow("pct rise") << QVariantMap{{"prev", 10}, {"value", 12.5}, {"type", "pct"}} << true << "+2.5 pt" << 1;
        // A difference of 0.02 points rounds to 0.0, so it reads as no change and is neither good
        // nor bad, and the text falls back to "= 0%" instead of points.
        QTest::newRow("pct tiny") << QVariantMap{{"prev", 10}, {"value", 10.02}, {"type", "pct"}} << true << "= 0%" << -1;
        // 0.4 / 1000 is 0.04%, which rounds to 0.0 and is therefore shown as equal although the
        // values differ.
        QTest::newRow("below 0.05%") << QVariantMap{{"prev", 1000}, {"value", 1000.4}} << true << "= 0%" << -1;
        QTest::newRow("equal") << QVariantMap{{"prev", 7}, {"value", 7}} << true << "= 0%" << -1;
        // With a previous value of 0 there is nothing to divide by, so the text is "New" and the
        // sign of the value decides between good and bad.
        QTest::newRow("new good") << QVariantMap{{"prev", 0}, {"value", 5}} << true << "New" << 1;
        QTest::newRow("new bad") << QVariantMap{{"prev", 0}, {"value", -5}} << true << "New" << 0;
        QTest::newRow("new, down better") << QVariantMap{{"prev", 0}, {"value", 5}, {"better", "down"}} << true << "New" << 0;
        QTest::newRow("both zero") << QVariantMap{{"prev", 0}, {"value", 0}} << true << "= 0%" << -1;
        // A missing value counts as 0, giving (0 - 50) / 50 = -100%. A missing previous value,
        // further down, gives no change at all.
        QTest::newRow("value missing") << QVariantMap{{"prev", 50}} << true << "▼ 100%" << 0;
        QTest::newRow("text numbers") << QVariantMap{{"prev", "200"}, {"value", "250"}} << true << "▲ 25%" << 1;
        QTest::newRow("no prev") << QVariantMap{{"value", 5}} << false << "" << -1;
        QTest::newRow("null prev") << QVariantMap{{"prev", QVariant::fromValue(nullptr)}, {"value", 5}} << false << "" << -1;
        QTest::newRow("prev not a number") << QVariantMap{{"prev", "n/a"}, {"value", 5}} << false << "" << -1;
    }
    void delta()
    {
        QFETCH(QVariantMap, kpi);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(int, good);
        const std::optional<RpFmt::Delta> d = ReportKpi::fromJson(kpi).delta();
        QCOMPARE(d.has_value(), shown);
        // Without a change the optional is empty, and reading text or good from it below would be
        // undefined behaviour.
        if (!shown)
            return;
        QCOMPARE(d->text, text);
        // Folds the three states of good into one int: no verdict becomes -1, so it can't be
        // mistaken for false, which is 0.
        QCOMPARE(d->good.has_value() ? int(*d->good) : -1, good);
    }

    // Feeds the reader a table with a wrong entry in several places. Wrong entries are left out
    // rather than failing the whole table, and what remains closes up, so column C gets index 2
    // although it stands fourth in the input.
    void tableReader()
    {
        const ReportTableData t = ReportTableData::read(
            {{"cols", QVariantList{col("A", "text"), col("B", "money"), "skipped", col("C", "qty")}},
             {"rows", QVariantList{QVariantList{"x", -5, 1}, "not a row", QVariantList{"y"}}},
             {"total", "not a list"},
             {"after", QVariantList{QVariantList{"z", 1}, 3}},
             {"blank", QVariantList{2.7, "1"}}});
        QCOMPARE(t.labels, (QStringList{"A", "B", "C"}));
        QCOMPARE(t.rows.size(), 2);
        // A total that is not a list counts as no total, so no empty totals row appears.
        QVERIFY(!t.total);
        QCOMPARE(t.after.size(), 1);
        // Blank column numbers are read loosely: 2.7 is cut to 2 and the text "1" counts as 1.
        QCOMPARE(t.blank, (QSet<int>{2, 1}));
        // Blank columns are empty in the body but keep their value in the bottom rows.
        QCOMPARE(t.bodyText(t.rows[0], 1), QString());
        QCOMPARE(t.footText(QVariantList{"Sum", 1234.5}, 1), QString("1,234.50"));
        // Column 0 is a text column, so the number is shown as it stands, without the two decimals
        // money would give.
        QCOMPARE(t.footText(QVariantList{12.5, 3}, 0), QString("12.5"));
        QCOMPARE(t.footText(QVariantList{}, 0), QString());
        // A short row gives empty cells.
        QCOMPARE(t.bodyText(t.rows[1], 0), QString("y"));
        QCOMPARE(t.bodyText(t.rows[1], 2), QString());
        // Only a true number below 0 in a numeric column is negative.
        QVERIFY(t.negative(QVariantList{"x", -5}, 1));
        QVERIFY(!t.negative(QVariantList{"x", "-5"}, 1));
        QVERIFY(!t.negative(QVariantList{-5}, 0));
        QVERIFY(!t.negative(QVariantList{"x"}, 1));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<QString>("expected");
        // The dates are plain text in the reply and go into the name as they are.
        const QVariantMap may{{"from", "2025-05-01"}, {"to", "2025-05-31"}};
        QTest::newRow("sales xlsx") << "sales" << "xlsx" << may << "morvelta-sales-2025-05-01_2025-05-31.xlsx";
        // The section "all" is written as "reports" in the file name, while a single section keeps
        // its own key.
        QTest::newRow("all pdf") << "all" << "pdf" << may << "morvelta-reports-2025-05-01_2025-05-31.pdf";
        // Missing dates leave both sides of the underscore empty, and the name is still built.
        QTest::newRow("no dates") << "stocktake" << "pdf" << QVariantMap() << "morvelta-stocktake-_.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, which);
        QFETCH(QString, extension);
        QFETCH(QVariantMap, reply);
        QFETCH(QString, expected);
        QCOMPARE(ReportAnswer::fromJson(reply).fileName(which, extension), expected);
    }

    // The query holds either a preset under "p" or the pair "from" and "to" in ISO form, not both;
    // a section key is added when one is given.
    void periodQuery()
    {
        QCOMPARE(ReportPeriod::of("last_month", std::nullopt).query(), (QVariantMap{{"p", "last_month"}}));
        const auto range = std::make_optional(qMakePair(QDate(2025, 3, 3), QDate(2025, 3, 9)));
        QCOMPARE(ReportPeriod::of("custom", range).query(), (QVariantMap{{"from", "2025-03-03"}, {"to", "2025-03-09"}}));
        // A range is only sent while the preset is custom.
        QCOMPARE(ReportPeriod::of("7d", range).query(), (QVariantMap{{"p", "7d"}}));
        QCOMPARE(ReportPeriod::of("7d", std::nullopt).query("sales"), (QVariantMap{{"section", "sales"}, {"p", "7d"}}));
    }

    // The row counts sit on either side of two limits: the filter field appears at 9 rows but not
    // at 8, and the body is cut at 25, so 26 rows is the first count with more to show.
    void modelLimitAndFilterField_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("more");
        QTest::newRow("8") << 8 << false << 8 << false;
        QTest::newRow("9") << 9 << true << 9 << false;
        QTest::newRow("25") << 25 << true << 25 << false;
        QTest::newRow("26") << 26 << true << 25 << true;
    }
    void modelLimitAndFilterField()
    {
        QFETCH(int, rows);
        QFETCH(bool, filter);
        QFETCH(int, shown);
        QFETCH(bool, more);
        ReportTableModel m(ReportTableData::read(table(rows)), nullptr);
        // count() is the size of the whole body, independent of the cut, while shownBody() is what
        // is left after it.
        QCOMPARE(m.count(), rows);
        QCOMPARE(m.hasFilter(), filter);
        QCOMPARE(m.shownBody(), shown);
        QCOMPARE(m.hasMore(), more);
        // Body, then the totals row and the one after row that is a list.
        QCOMPARE(m.rowCount(), shown + 2);
        QCOMPARE(m.text(shown, 0), QString("Total"));
        QCOMPARE(m.text(shown + 1, 0), QString("After"));
        if (more) {
            // Lifting the cut adds the remaining body rows above the bottom rows, so the row count
            // grows from 27 to 28 for 26 rows.
            m.toggleShowAll();
            QCOMPARE(m.shownBody(), rows);
            QCOMPARE(m.rowCount(), rows + 2);
        }
    }

    // A header tap reorders the rows in place (no reset), also when the cut to 25 rows shows
    // other rows: the cells stay and redraw, a persistent index follows its row; the foot
    // rows stay last.
    void sortMovesRowsInPlace_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("all rows shown") << 12;
        QTest::newRow("cut to 25") << 60;
    }
    void sortMovesRowsInPlace()
    {
        QFETCH(int, rows);
        ReportTableModel m(ReportTableData::read(table(rows)), nullptr);
        ModelSteps steps(&m, [&m](const QModelIndex &i) { return m.text(i.row(), 0); });
        QSignalSpy layouts(&m, &QAbstractItemModel::layoutChanged);
        // The repeated 1 covers a change of direction on the same column; 0 and 2 then cover
        // moving to another column.
        for (const int column : {1, 1, 0, 2}) {
            // The rows have to be marked before the sort, since afterwards there is no telling
            // where each one came from.
            steps.follow();
            steps.clear();
            m.sortBy(column);
            QStringList now;
            for (int r = 0; r < m.rowCount(); ++r)
                now.append(m.text(r, 0));
            QCOMPARE(steps.resets, 0);
            QVERIFY(steps.followed(now));
            QVERIFY(steps.changed > 0);
            QCOMPARE(now.mid(now.size() - 2), (QStringList{"Total", "After"}));
        }
        // One layoutChanged for each of the four taps, so a tap may not be announced twice or
        // skipped.
        QCOMPARE(layouts.size(), 4);
        // A filter changes how many rows there are: a reset.
        steps.clear();
        m.setQuery("item 1");
        QCOMPARE(steps.resets, 1);
    }

    // Sorting is stable both ways, however often a column is tapped: equal keys keep the
    // table's order, largest first as well as smallest first, and after a filter.
    void sortKeepsTiesInTableOrder()
    {
        // 60 rows: "Item n" with the amount (n - 1) % 7.
        ReportTableModel m(ReportTableData::read(table(60)), nullptr);
        // Amount 6 belongs to Items 7, 14 up to 56, eight rows, and amount 5 then starts with
        // Items 6 and 13. Simply reversing the ascending order would put Item 56 first, so
        // descending needs a stable sort of its own.
        const QStringList largest{"Item 7", "Item 14", "Item 21", "Item 28", "Item 35", "Item 42", "Item 49", "Item 56",
                                  "Item 6", "Item 13"};
        // Amount 0 belongs to Items 1, 8 up to 57, nine rows, so the tenth place goes to Item 2,
        // the first with amount 1.
        const QStringList smallest{"Item 1", "Item 8", "Item 15", "Item 22", "Item 29", "Item 36", "Item 43", "Item 50",
                                   "Item 57", "Item 2"};
        // A money column starts with the largest first, so the first tap gives descending and each
        // further tap flips it.
        for (const bool up : {false, true, false, true}) {
            m.sortBy(1);
            QCOMPARE(m.ascending(), up);
            QCOMPARE(firstColumn(m).mid(0, 10), up ? smallest : largest);
            QCOMPARE(m.rowCount(), 25 + 2);
        }
        // Names: A first, then Z first; "Item 1" < "Item 10" as text.
        m.sortBy(0);
        QCOMPARE(firstColumn(m).mid(0, 4), (QStringList{"Item 1", "Item 10", "Item 11", "Item 12"}));
        m.sortBy(0);
        // In descending text order "Item 60" comes before "Item 6", because the longer of two
        // texts with the same start is the greater.
        QCOMPARE(firstColumn(m).mid(0, 4), (QStringList{"Item 9", "Item 8", "Item 7", "Item 60"}));
        // Item 1 and Item 10..19, amounts 0 and 2 3 4 5 6 0 1 2 3 4: largest first.
        m.sortBy(1);
        m.setQuery("item 1");
        QCOMPARE(firstColumn(m), (QStringList{"Item 14", "Item 13", "Item 12", "Item 19", "Item 11", "Item 18", "Item 10",
                                              "Item 17", "Item 16", "Item 1", "Item 15", "Total", "After"}));
    }

    void modelFilterKeepsBottomRows()
    {
        auto state = std::make_shared<ReportTableState>();
        ReportTableModel m(ReportTableData::read(table(30)), state);
        // The query is trimmed and matched without regard to case, but the state keeps the typed
        // capitals: "ITEM 1".
        m.setQuery("  ITEM 1 ");
        // Item 1 and Item 10..19.
        QCOMPARE(m.passing(), 11);
        QCOMPARE(m.count(), 30);
        QVERIFY(!m.hasMore());
        QCOMPARE(m.rowCount(), 13);
        QCOMPARE(m.text(11, 0), QString("Total"));
        QCOMPARE(state->query, QString("ITEM 1"));
        // A filter that matches nothing still leaves the bottom rows, unlike a table that has no
        // rows to begin with.
        m.setQuery("no such thing");
        QCOMPARE(m.passing(), 0);
        QCOMPARE(firstColumn(m), (QStringList{"Total", "After"}));
        // Arabic-Indic digits typed into the filter match Latin ones.
        // (the name of Item 29, the code of Item 30).
        m.setQuery(QString::fromUtf8("٢٩"));
        QCOMPARE(m.passing(), 2);
        QCOMPARE(firstColumn(m), (QStringList{"Item 29", "Item 30", "Total", "After"}));
    }

    void modelSort()
    {
        // The Amount cells mix a number, numeric text, a negative, plain text and a missing cell,
        // and "Apple" and "apple" tie when case is ignored. Column 2 is blank, so its body cells
        // are hidden.
        QVariantMap t{{"cols", QVariantList{col("Name", "text"), col("Amount", "money"), col("Blank", "qty")}},
                      {"rows", QVariantList{QVariantList{"banana", 5, 1}, QVariantList{"Apple", "12", 2},
                                            QVariantList{"cherry", -3, 3}, QVariantList{"apple", "x", 4},
                                            QVariantList{"short"}}},
                      {"blank", QVariantList{2}},
                      {"total", QVariantList{"Total", 14, 10}}};
        ReportTableModel m(ReportTableData::read(t), nullptr);
        // A money column starts from the largest; a text "12" counts as 12, "x" and a missing
        // cell as 0, and equal keys keep their order.
        m.sortBy(1);
        QCOMPARE(m.sortColumnValue(), 1);
        QVERIFY(!m.ascending());
        QCOMPARE(firstColumn(m), (QStringList{"Apple", "banana", "apple", "short", "cherry", "Total"}));
        m.sortBy(1);
        QCOMPARE(firstColumn(m), (QStringList{"cherry", "apple", "short", "banana", "Apple", "Total"}));
        // A text column starts from A, case ignored, stable; a missing cell is the empty text.
        m.sortBy(0);
        QVERIFY(m.ascending());
        QCOMPARE(firstColumn(m), (QStringList{"Apple", "apple", "banana", "cherry", "short", "Total"}));
        // The blank column cannot be sorted but shows its value in the totals row.
        QVERIFY(!m.sortable(2));
        m.sortBy(2);
        // Tapping the blank column leaves the sort on Name instead of clearing it.
        QCOMPARE(m.sortColumnValue(), 0);
        QCOMPARE(m.text(0, 2), QString());
        // Row 5 is the totals row, since the five body rows take 0 to 4.
        QCOMPARE(m.text(5, 2), QString("10"));
        // Only a true number below 0 is negative.
        const int cherry = int(firstColumn(m).indexOf("cherry"));
        QVERIFY(m.data(m.index(cherry, 1), ReportTableModel::NegativeRole).toBool());
        QVERIFY(!m.data(m.index(0, 1), ReportTableModel::NegativeRole).toBool());
        QCOMPARE(m.data(m.index(5, 0), ReportTableModel::FootRole).toInt(), 1);
    }

    // Mirrored, view column v is the table's column 3 - v: cells, headings, flags, widths
    // and sorting all follow; the kept sort stays on the table's column.
    void modelMirroredColumns_data()
    {
        // Both directions share one table, and the expected lists are given in view order, so the
        // right-to-left row is the left-to-right one reversed. The widest column moves from 0 to 3
        // with the long customer name.
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("body");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<bool>>("numeric");
        QTest::addColumn<QList<bool>>("sortable");
        QTest::addColumn<int>("widest");
        QTest::newRow("left to right")
            << false << QStringList{"Customer", "Paid", "Day", "Qty"}
            << QStringList{"Alice Longname", "12.50", "2025-05-02", ""} << QStringList{"Total", "49.50", "", "7"}
            << QStringList{"Cash", "-20", "", ""} << QList<bool>{false, true, false, true}
            << QList<bool>{true, true, true, false} << 0;
        QTest::newRow("right to left")
            << true << QStringList{"Qty", "Day", "Paid", "Customer"}
            << QStringList{"", "2025-05-02", "12.50", "Alice Longname"} << QStringList{"7", "", "49.50", "Total"}
            << QStringList{"", "", "-20", "Cash"} << QList<bool>{true, false, true, false}
            << QList<bool>{false, true, true, true} << 3;
    }
    void modelMirroredColumns()
    {
        QFETCH(bool, mirrored);
        QFETCH(QStringList, header);
        QFETCH(QStringList, body);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, after);
        QFETCH(QList<bool>, numeric);
        QFETCH(QList<bool>, sortable);
        QFETCH(int, widest);
        const QVariantMap t{
            {"cols", QVariantList{col("Customer", "text"), col("Paid", "money"), col("Day", "date"), col("Qty", "qty")}},
            {"rows", QVariantList{QVariantList{"Alice Longname", 12.5, "2025-05-02", 1},
                                  QVariantList{"Bob", 3, "2025-05-01", 2}, QVariantList{"Cy", 40, "2025-05-03", 3}}},
            {"blank", QVariantList{3}},
            {"total", QVariantList{"Total", 49.5, "", 7}},
            {"after", QVariantList{QVariantList{"Cash", -20}}}};
        auto state = std::make_shared<ReportTableState>();
        ReportTableModel m(ReportTableData::read(t), state);
        QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
        m.setMirrored(mirrored);
        // Setting the same direction again must not reset the model: two calls with true give one
        // reset, and two with false give none, as a new model is not mirrored.
        m.setMirrored(mirrored);
        QCOMPARE(resets.size(), mirrored ? 1 : 0);
        QCOMPARE(m.columnCount(), 4);
        QCOMPARE(m.rowCount(), 5);
        // Reads a row through text() and through the item role together. A mismatch is written
        // into the cell text, so the comparison with the expected list fails and shows which cell
        // differs.
        const auto row = [&m](int r) {
            QStringList out;
            for (int v = 0; v < m.columnCount(); ++v) {
                out.append(m.text(r, v));
                if (m.data(m.index(r, v), ReportTableModel::TextRole).toString() != out.last())
                    out.last() += " (data differs)";
            }
            return out;
        };
        QStringList heads;
        QList<bool> nums, sorts;
        QList<double> widths;
        for (int v = 0; v < 4; ++v) {
            heads.append(m.headerData(v, Qt::Horizontal).toString());
            nums.append(m.numeric(v));
            // The model tells views about a column by index, by role and as a list; all of these
            // have to follow the mirroring alike.
            QCOMPARE(m.data(m.index(0, v), ReportTableModel::NumericRole).toBool(), nums.last());
            sorts.append(m.sortable(v));
            QCOMPARE(m.numericColumns().value(v).toBool(), nums.last());
            QCOMPARE(m.sortableColumns().value(v).toBool(), sorts.last());
            widths.append(m.columnWidth(v));
        }
        QCOMPARE(heads, header);
        QCOMPARE(row(0), body);
        QCOMPARE(row(3), totals);
        QCOMPARE(row(4), after);
        QCOMPARE(nums, numeric);
        QCOMPARE(sorts, sortable);
        QCOMPARE(int(std::max_element(widths.cbegin(), widths.cend()) - widths.cbegin()), widest);
        QVERIFY(widths.at(widest) > widths.at(3 - widest));
        QVERIFY(!m.headerData(4, Qt::Horizontal).isValid());
        QCOMPARE(m.columnWidth(4), 0.0);
        // An index outside the table gives empty text, and the checks above give no heading and
        // zero width for a column past the end.
        QCOMPARE(m.text(0, -1), QString());
        // Widths are the table's: filtered and sorted, the columns keep them; they add up.
        {
            ReportTableModel other(ReportTableData::read(t), nullptr);
            other.setMirrored(mirrored);
            // Only the Cy row passes, leaving 3 rows with the two bottom ones. The long name that
            // sets the Customer width is gone, yet the widths must not shrink.
            other.setQuery("cy");
            other.sortBy(int(header.indexOf("Customer")));
            QCOMPARE(other.rowCount(), 3);
            for (int v = 0; v < 4; ++v)
                QCOMPARE(other.columnWidth(v), widths.at(v));
            // The start value 0.0 makes the sum a double; with 0 the widths would be cut to whole
            // numbers at each step.
            QCOMPARE(other.columnsWidth(), std::accumulate(widths.cbegin(), widths.cend(), 0.0));
        }
        // A tap on the Paid heading keeps the table's column 1, largest first.
        const int paid = int(header.indexOf("Paid"));
        const int customer = int(header.indexOf("Customer"));
        m.sortBy(paid);
        // The state holds the table's column: mirrored, Paid is view column 2, and 3 - 2 = 1. The
        // model's own getter, checked next, answers in view columns.
        QCOMPARE(state->sortColumn, std::optional<int>(1));
        QCOMPARE(m.sortColumnValue(), paid);
        QVERIFY(!m.ascending());
        QStringList names;
        for (int r = 0; r < m.rowCount(); ++r)
            names.append(m.text(r, customer));
        QCOMPARE(names, (QStringList{"Cy", "Alice Longname", "Bob", "Total", "Cash"}));
        QVERIFY(m.data(m.index(4, paid), ReportTableModel::NegativeRole).toBool());
        QCOMPARE(m.data(m.index(3, paid), ReportTableModel::FootRole).toInt(), 1);
        // The blank column's heading does nothing.
        m.sortBy(int(header.indexOf("Qty")));
        QCOMPARE(state->sortColumn, std::optional<int>(1));
        // Flipping the direction moves the sort mark, not the sort.
        m.setMirrored(!mirrored);
        QCOMPARE(m.sortColumnValue(), 3 - paid);
        QCOMPARE(m.text(0, 3 - customer), QString("Cy"));
        // Paid is now at the mirrored place but is still the sorted table column, so this tap
        // flips the direction instead of starting over with the largest first.
        m.sortBy(3 - paid);
        QVERIFY(m.ascending());
        QCOMPARE(state->sortColumn, std::optional<int>(1));
    }

    // A kept sort may come from a table with more columns. Column 7 doesn't exist among three, so
    // it is treated as no sort, and the rows stay in table order instead of reading past the
    // cells.
    void modelKeptSortPastColumnsIgnored()
    {
        auto state = std::make_shared<ReportTableState>();
        state->sortColumn = 7;
        state->ascending = false;
        ReportTableModel m(ReportTableData::read(table(3, false)), state);
        QCOMPARE(m.sortColumnValue(), -1);
        QCOMPARE(firstColumn(m), (QStringList{"Item 1", "Item 2", "Item 3"}));
    }

    void modelWithoutRows()
    {
        // The table still has its totals and after rows, so the zero counts below show that an
        // empty body hides them as well.
        QVariantMap t = table(0);
        ReportTableModel m(ReportTableData::read(t), nullptr);
        QCOMPARE(m.count(), 0);
        // No rows: nothing drawn, not even the totals row (the card shows "No data").
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
    }
};

QTEST_MAIN(TestReportFormat)
#include "tst_report_format.moc"
