/*
 * Answers report requests and exports, with two sources behind one shape of answer. The first half
 * makes up figures from the number of days in the period; the second sums them from DemoBooks for
 * the period and for the one before it. Both build sections as maps of kpis, charts, tables and
 * notes, take their period from days(), and write workbooks through workbookOf(). booksReply()
 * starts from reply() and puts its own section in place of the made-up one, so the frame of the
 * answer is shared. Each install() registers the same two request names for its source.
 */
#include "support/demo_reports.h"

#include "core/utils/clock.h"
#include "support/demo_team.h"
#include "support/test_service.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace DemoReports {

namespace {
// The order here is the order of the section list and of the sheets in a full export. "stocktake"
// is left out on purpose of both the list and this check, so the handlers name it separately.
const QStringList kKeys{"overview", "cash", "sales", "repairs", "stock", "expenses", "devices"};
const QHash<QString, QString> kTitles{{"overview", "Overview"},   {"cash", "Cash"},         {"sales", "Sales"},
                                      {"repairs", "Repairs"},     {"stock", "Stock"},       {"expenses", "Expenses"},
                                      {"devices", "Used devices"}, {"stocktake", "Stock count sheet"}};
constexpr int kStockRows = 2400;

QVariantMap col(const QString &label, const QString &type) { return {{"label", label}, {"type", type}}; }

// The optional parts are left out of the map when not given, instead of being sent blank. For prev
// the test is validity, not value: a previous figure of 0 is kept, and an unset one means there is
// nothing to compare with.
QVariantMap kpi(const QString &label, const QVariant &value, const QString &type, const QVariant &prev = {},
                const QString &hint = {}, const QString &tone = {}, const QString &better = {})
{
    QVariantMap k{{"label", label}, {"value", value}, {"type", type}};
    if (prev.isValid())
        k.insert("prev", prev);
    if (!hint.isEmpty())
        k.insert("hint", hint);
    if (!tone.isEmpty())
        k.insert("tone", tone);
    if (!better.isEmpty())
        k.insert("better", better);
    return k;
}

// The stock count sheet: the rows with a blank to count into, their quantities summed.
QVariantMap countSheet(const QVariantList &rows, const QVariant &qtySum, const QVariantList &blank)
{
    // The entries of blank are column positions counted from 0: both callers pass 3 and 4,
    // "Counted" and "Difference". The rows and the total must keep these five columns, or the
    // positions no longer match.
    const QVariantList cols{col("Product", "text"), col("SKU", "text"), col("System qty", "qty"), col("Counted", "qty"),
                            col("Difference", "qty")};
    return {{"tables", QVariantList{QVariantMap{{"key", "count"},
                                                {"title", "Count sheet"},
                                                {"cols", cols},
                                                {"rows", rows},
                                                {"blank", blank},
                                                {"total", QVariantList{"Total", "", qtySum, "", ""}}}}}};
}


// Rounds to cents, so 2.344 becomes 2.34. Sums are mostly built from raw values and rounded when
// they go into the answer.
double r2(double x) { return std::round(x * 100) / 100; }

// Both ends count, so the 1st to the 14th gives 14 labels, cut at `most`. A period that runs
// backwards gives none.
QVariantList dayLabels(const QPair<QDate, QDate> &days, int most)
{
    QVariantList out;
    const qint64 n = std::min<qint64>(days.first.daysTo(days.second) + 1, most);
    for (qint64 i = 0; i < n; ++i)
        out.append(days.first.addDays(i).toString("dd.MM"));
    return out;
}

// A smooth made-up series without randomness: a base of 300 with a swing of 120 stays between 180
// and 420. The phase shifts the curve, so two series in one chart do not move together.
QVariantList wave(int n, double base, double swing, int phase)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out.append(r2(base + swing * std::sin((i + phase) * 0.9)));
    return out;
}

// The kind changes with each item and the model after every six, so i = 7 is "Battery iPhone 13
// #8". The pairs repeat after 36 items; the number at the end keeps the names apart.
QString product(int i)
{
    static const QStringList kinds{"Screen", "Battery", "Charging port", "Back glass", "Camera", "Speaker"};
    static const QStringList models{"iPhone 12", "iPhone 13", "Galaxy S21", "Galaxy A52", "Redmi Note 10", "Pixel 6"};
    return kinds.at(i % kinds.size()) + " " + models.at((i / kinds.size()) % models.size()) + " #" + QString::number(i + 1);
}

// Here and in the builders below, d is the number of days in the period, and money grows with it:
// 30 days give a revenue of 1250.5 * 30 = 37515. The branch rows add up to the headline figures,
// 800 + 400 + 50.5 for revenue and 300 + 140 - 20 for profit, so change them together.
QVariantMap overview(double d)
{
    // Four labels for the mix below, whose last value is a number held as text. The "top" chart
    // has four names but three values. Whoever reads these charts has to cope with both.
    const QVariantList labels{"Repairs", "Sales", "Devices", "Other"};
    return {
        {"kpis",
         QVariantList{kpi("Revenue", r2(1250.5 * d), "money", r2(1100 * d), "Paid sales and repairs", "good"),
                      kpi("Profit", r2(420 * d), "money", r2(450 * d), "Revenue less costs"),
                      kpi("Repairs", 3 * d, "int", 3 * d, "Tickets received"),
                      kpi("Margin", 33.6, "pct", 40.9, "Profit over revenue", "warn"),
                      kpi("Expenses", r2(95.25 * d), "money", r2(80 * d), "Costs of running the shop", "bad", "down"),
                      kpi("New customers", d, "int", {}, "First visit in the period"),
                      kpi("Repair time", 2.5, "days", 0, "Average days from intake to delivery")}},
        {"charts", QVariantList{QVariantMap{{"key", "flow"}, {"title", "Money in and out"}, {"type", "bar"},
                                            {"labels", QVariantList{"W1", "W2", "W3", "W4", "W5"}},
                                            {"series", QVariantList{QVariantMap{{"name", "In"}, {"data", wave(5, 900 * d / 5, 300, 0)}},
                                                                    QVariantMap{{"name", "Out"}, {"data", wave(5, 500 * d / 5, 200, 2)}}}}},
                                QVariantMap{{"key", "mix"}, {"title", "Income mix"}, {"type", "donut"}, {"labels", labels},
                                            {"series", QVariantList{r2(830 * d), r2(420.5 * d), 0, "55"}}},
                                QVariantMap{{"key", "top"}, {"title", "Top technicians"}, {"type", "bar"},
                                            {"labels", QVariantList{"Sam", "Lina", "Omar", "Rana"}},
                                            {"series", QVariantList{QVariantMap{{"name", "Tickets"}, {"data", QVariantList{12, 9, 7}}}}}}}},
        {"tables",
         QVariantList{QVariantMap{{"key", "branches"},
                                  {"title", "By branch"},
                                  {"cols", QVariantList{col("Branch", "text"), col("Revenue", "money"), col("Profit", "money"),
                                                        col("Margin", "pct")}},
                                  {"rows", QVariantList{QVariantList{"Main street", r2(800 * d), r2(300 * d), 37.5},
                                                        QVariantList{"Mall", r2(400 * d), r2(140 * d), 35},
                                                        QVariantList{"Airport", r2(50.5 * d), r2(-20 * d), -39.6}}},
                                  {"total", QVariantList{"Total", r2(1250.5 * d), r2(420 * d), 33.6}},
                                  {"after", QVariantList{QVariantList{"Average", r2(416.83 * d), r2(140 * d), 11.1}}},
                                  {"note", "Branches without activity are not listed."}}}},
        {"notes", QVariantList{"Revenue counts what was paid in the period, not what was billed.",
                               "Profit subtracts the cost of the parts used and the expenses."}}};
}

QVariantMap cash(double d)
{
    QVariantList rows;
    double balance = 0;
    for (int i = 0; i < 40; ++i) {
        // Each third move is money out. For up to 30 days the factor is 1, so i = 0 gives 35.5, i
        // = 1 gives 72.5 and i = 2 gives -109.5; at 60 days these double.
        const double amount = r2((i % 3 == 2 ? -1 : 1) * (35.5 + (i * 37) % 180) * std::max(1.0, d / 30));
        balance += amount;
        // The row is wrapped in a QVariant because QList::append also takes a list and would then
        // add its cells one by one instead of as one nested row. The other builders wrap their
        // rows for the same reason.
        rows.append(QVariant(QVariantList{QString("2025-05-%1").arg(1 + i % 28, 2, 10, QChar('0')),
                                 i % 3 == 2 ? "Expense paid" : (i % 2 ? "Repair payment" : "Sale"), amount}));
    }
    // The labels and the row dates lie in one fixed month, whatever period was asked for; 14
    // labels match the 14 points of each wave below.
    const QVariantList labels = dayLabels({QDate(2025, 5, 1), QDate(2025, 5, 14)}, 14);
    return {{"kpis", QVariantList{kpi("Cash in", r2(980 * d), "money", r2(900 * d)),
                                  kpi("Cash out", r2(640 * d), "money", r2(700 * d), "Expenses and purchases", {}, "down"),
                                  kpi("Net", r2(-12.5 * d), "money", r2(10 * d), "In less out", "bad")}},
            {"charts", QVariantList{QVariantMap{{"key", "daily"}, {"title", "Daily cash"}, {"type", "line"}, {"labels", labels},
                                                {"series", QVariantList{QVariantMap{{"name", "In"}, {"data", wave(14, 300, 120, 1)}},
                                                                        QVariantMap{{"name", "Ignored"}, {"data", wave(14, 50, 10, 0)}},
                                                                        QVariantMap{{"name", "Out"}, {"data", wave(14, 200, 90, 3)}}}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "moves"},
                                                {"title", "Cash movements"},
                                                {"cols", QVariantList{col("Date", "date"), col("Kind", "text"), col("Amount", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Net", "", r2(balance)}},
                                                {"after", QVariantList{QVariantList{"Opening balance", "", 1500},
                                                                       QVariantList{"Closing balance", "", r2(1500 + balance)},
                                                                       "not a row"}}}}},
            {"notes", QVariantList{"Card payments count on the day they were taken."}}};
}

QVariantMap sales(double d)
{
    QVariantList rows;
    double sum = 0;
    // Quantities run from 1 to 13. For up to 30 days i = 1 gives 8 pieces at 25.5, an amount of
    // 204. The row at i = 4 carries its quantity as text, so that cell has another type than the
    // rest of its column.
    for (int i = 0; i < 30; ++i) {
        const double qty = 1 + (i * 7) % 13;
        const double amount = r2(qty * (12.5 + (i * 13) % 40) * std::max(1.0, d / 30));
        sum += amount;
        rows.append(QVariant(QVariantList{product(i), i == 4 ? QVariant("12") : QVariant(qty), amount}));
    }
    // A row with one cell and an entry that is no row at all. They come after the loop and so
    // leave the sum alone; writeSection() writes the short row as it is and skips the other.
    rows.append(QVariant(QVariantList{"Gift card"}));
    rows.append("broken");
    return {{"kpis", QVariantList{kpi("Sales", r2(sum), "money", r2(sum * 0.8), "Receipts in the period", "good"),
                                  kpi("Receipts", 4 * d, "int", 4 * d - 3),
                                  kpi("Items per receipt", 1.75, "qty", 1.5)}},
            {"charts", QVariantList{QVariantMap{{"key", "trend"}, {"title", "Sales by day"}, {"type", "area"},
                                                {"labels", dayLabels({QDate(2025, 5, 1), QDate(2025, 5, 10)}, 10)},
                                                {"series", QVariantList{QVariantMap{{"name", "Sales"}, {"data", wave(10, 400, 150, 2)}}}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "products"},
                                                {"title", "Products sold"},
                                                {"cols", QVariantList{col("Product", "text"), col("Qty", "qty"), col("Amount", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", "", r2(sum)}}}}}};
}

QVariantMap repairs(double d)
{
    QVariantList rows;
    const QStringList names{"Sam", "Lina", "Omar", "Rana", "Yusuf"};
    // Every column climbs with i: the third technician has 8 tickets, an average of 3 days and a
    // revenue of 36 for each day of the period. This table has no total, the case writeSection()
    // tests for.
    for (int i = 0; i < names.size(); ++i)
        rows.append(QVariant(QVariantList{names.at(i), 2 + i * 3, r2(1.5 + i * 0.75), r2(120.0 * (i + 1) * d / 10)}));
    return {{"kpis", QVariantList{kpi("Received", 3 * d, "int", 0, "New tickets"),
                                  kpi("Delivered", 2 * d, "int", 2 * d + 4),
                                  kpi("Back under warranty", 2, "int", 5, {}, "good", "down")}},
            {"charts", QVariantList{QVariantMap{{"key", "status"}, {"title", "By status"}, {"type", "donut"},
                                                {"labels", QVariantList{"Pending", "Ready"}}, {"series", QVariantList{0, 0}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "techs"},
                                                {"title", "Technicians"},
                                                {"cols", QVariantList{col("Technician", "text"), col("Tickets", "int"),
                                                                      col("Average time", "days"), col("Revenue", "money")}},
                                                {"rows", rows}}}}};
}

// One loop serves two sections: the priced stock list, and with count set the sheet to count into,
// which leaves out costs and values. The period plays no part in either.
QVariantMap stock(bool count)
{
    QVariantList rows;
    double qtySum = 0;
    double valueSum = 0;
    for (int i = 0; i < kStockRows; ++i) {
        // Runs from -2 to 20, so there are items below zero as well. For i = 1 the quantity is 15
        // and the cost 35.5, a value of 532.5.
        const int qty = (i * 17) % 23 - 2;
        const double cost = r2(4.5 + (i * 31) % 90);
        qtySum += qty;
        valueSum += qty * cost;
        if (count)
            rows.append(QVariant(QVariantList{product(i), QString("SKU-%1").arg(10000 + i), qty, "", ""}));
        else
            rows.append(QVariant(QVariantList{product(i), QString("SKU-%1").arg(10000 + i), qty, cost, r2(qty * cost)}));
    }
    // The column positions come as an int and a double, so a reader has to accept either number
    // type.
    if (count)
        return countSheet(rows, qtySum, {3, 4.0});
    return {{"kpis", QVariantList{kpi("Items", kStockRows, "int", kStockRows - 40), kpi("Stock value", r2(valueSum), "money"),
                                  kpi("Below zero", 2, "int", 0, "Sold without stock", "bad", "down")}},
            {"tables", QVariantList{QVariantMap{{"key", "items"},
                                                {"title", "Items in stock"},
                                                {"cols", QVariantList{col("Product", "text"), col("SKU", "text"), col("Qty", "qty"),
                                                                      col("Cost", "money"), col("Value", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", "", qtySum, "", r2(valueSum)}},
                                                {"note", "Quantities as they stand now, whatever the period."}}}}};
}

// Amounts fall from category to category and the fourth is zero, which gives the chart an empty
// slice. For 30 days they are 600, 510, 420, 0 and 240.
QVariantMap expenses(double d)
{
    const QStringList cats{"Rent", "Bills", "Salaries", "Supplies", "Marketing"};
    QVariantList values;
    QVariantList rows;
    double sum = 0;
    for (int i = 0; i < cats.size(); ++i) {
        const double v = r2((i == 3 ? 0 : 1) * (200 - i * 30) * d / 10);
        values.append(v);
        sum += v;
        rows.append(QVariant(QVariantList{cats.at(i), v, r2(d > 0 ? 100 * v / std::max(1.0, 1200 * d / 10) : 0)}));
    }
    // Added after the loop, so the refund is in neither the sum nor the chart; the total row takes
    // the 25 off itself. It must stay in step with that row.
    rows.append(QVariant(QVariantList{"Refund", r2(-25)}));
    return {{"kpis", QVariantList{kpi("Expenses", r2(sum), "money", r2(sum * 1.1), {}, {}, "down")}},
            {"charts", QVariantList{QVariantMap{{"key", "cats"}, {"title", "By category"}, {"type", "donut"},
                                                {"labels", QVariant(cats)}, {"series", values}},
                                    QVariantMap{{"key", "months"}, {"title", "Last months"}, {"type", "bars"},
                                                {"labels", QVariantList{"Jan", "Feb", "Mar", "Apr", "May", "Jun"}},
                                                {"series", QVariantList{QVariantMap{{"name", "Spent"}, {"data", QVariantList{800, 950, "700", 1020}}}}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "cats"},
                                                {"title", "By category"},
                                                {"cols", QVariantList{col("Category", "text"), col("Amount", "money"), col("Share", "pct")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", r2(sum - 25), 100}}}}},
            {"notes", QVariantList{"Owner draws are not counted as costs.", 42}}};
}

// The empty case: zero figures, a table with headings and a total but no rows, and neither charts
// nor notes.
QVariantMap devices()
{
    return {{"kpis", QVariantList{kpi("Bought", 0, "int"), kpi("Sold", 0, "int")}},
            {"tables", QVariantList{QVariantMap{{"key", "sold"},
                                                {"title", "Devices sold"},
                                                {"cols", QVariantList{col("Device", "text"), col("Profit", "money")}},
                                                {"rows", QVariantList{}},
                                                {"total", QVariantList{"Total", 0}}}}}};
}

// Gives a name the workbook accepts and adds it to `used`. The caller passes the same list for
// every sheet of one workbook, since two sheets may not share a name.
QString sheetName(const QString &title, QStringList &used)
{
    QString name;
    for (const QChar c : title) {
        // These are the characters that Excel does not allow in a sheet name.
        if (!QStringLiteral("[]:*?/\\").contains(c))
            name.append(c);
    }
    // Excel takes at most 31 characters, so cutting at 28 leaves room for a number of up to three
    // digits.
    name = name.left(28);
    if (name.isEmpty())
        name = "Sheet";
    QString unique = name;
    // The number starts at 2 and is put straight after the name: a second "Cash" becomes "Cash2".
    for (int n = 2; used.contains(unique); ++n)
        unique = name + QString::number(n);
    used.append(unique);
    return unique;
}

// The type of the value decides the type of the cell. Numbers stay numbers that a spreadsheet can
// add up, while a number held as text, such as "12", is written as text. An empty or unset value
// writes nothing, which leaves the cell blank.
void writeCell(lxw_worksheet *ws, int row, int col, const QVariant &v, lxw_format *format)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v.toDouble(), format);
    else if (!v.toString().isEmpty())
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), v.toString().toUtf8().constData(), format);
}

// Writes one section to a sheet of its own: the title, then the figures, then the tables one below
// the other. Charts and notes are not written. `row` is the next free row, counted from 0, and
// each block moves it on.
void writeSection(lxw_workbook *wb, lxw_format *bold, const QString &title, const QVariantMap &s, QStringList &used)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName(title, used).toUtf8().constData());
    int row = 0;
    worksheet_write_string(ws, lxw_row_t(row++), 0, title.toUtf8().constData(), bold);
    const QVariantList kpis = s.value("kpis").toList();
    if (!kpis.isEmpty()) {
        // Leaves row 1 blank under the title, so the headings stand in row 2 and the first figure
        // in row 3. With the seven figures of the made-up overview, its table title lands in row
        // 11 and its first data in row 13.
        row++;
        writeCell(ws, row, 0, "Figure", bold);
        writeCell(ws, row, 1, "Value", bold);
        writeCell(ws, row++, 2, "Previous period", bold);
        for (const QVariant &k : kpis) {
            const QVariantMap m = k.toMap();
            writeCell(ws, row, 0, m.value("label"), nullptr);
            writeCell(ws, row, 1, m.value("value"), nullptr);
            writeCell(ws, row++, 2, m.value("prev"), nullptr);
        }
    }
    for (const QVariant &t : s.value("tables").toList()) {
        const QVariantMap table = t.toMap();
        row++;
        writeCell(ws, row++, 0, table.value("title"), bold);
        const QVariantList cols = table.value("cols").toList();
        for (int j = 0; j < cols.size(); ++j)
            writeCell(ws, row, j, cols.at(j).toMap().value("label"), bold);
        row++;
        QVariantList all = table.value("rows").toList();
        // A table may come without a total; testing the type keeps an empty row from being written
        // for it.
        if (table.value("total").typeId() == QMetaType::QVariantList)
            all.append(QVariant(table.value("total").toList()));
        // Here the list is meant to be spliced in: "after" is a list of rows, and append adds them
        // one by one behind the total. The total above is wrapped so that it stays one row.
        all.append(table.value("after").toList());
        for (const QVariant &r : all) {
            // Skips entries that are not rows before `row` moves on, so they leave no gap in the
            // sheet.
            if (r.typeId() != QMetaType::QVariantList)
                continue;
            const QVariantList cells = r.toList();
            for (int j = 0; j < cells.size(); ++j)
                writeCell(ws, row, j, cells.at(j), nullptr);
            row++;
        }
    }
}
} // namespace

QStringList sectionKeys() { return kKeys; }
int stockRows() { return kStockRows; }

// Turns a query into a first and a last day, both included. Everything that sums, labels or
// compares takes its period from here, so a new value of "p" is added in this one place.
QPair<QDate, QDate> days(const QVariantMap &query, const QDate &today)
{
    const QDate from = QDate::fromString(query.value("from").toString(), Qt::ISODate);
    const QDate to = QDate::fromString(query.value("to").toString(), Qt::ISODate);
    // Two readable dates win over "p". With one of them missing or unreadable, both are dropped
    // and "p" decides. Their order is not checked, so the first day may come after the last.
    if (from.isValid() && to.isValid())
        return {from, to};
    const QString p = query.value("p").toString();
    const QDate month(today.year(), today.month(), 1);
    if (p == "today")
        return {today, today};
    if (p == "yesterday")
        return {today.addDays(-1), today.addDays(-1)};
    // Today is one of the seven days, hence 6 back; the 30 days below go 29 back.
    if (p == "7d")
        return {today.addDays(-6), today};
    if (p == "30d")
        return {today.addDays(-29), today};
    // The day before the first of this month ends the last one, whatever its length: in March this
    // gives February 1 to the 28th or 29th.
    if (p == "last_month")
        return {month.addMonths(-1), month.addDays(-1)};
    // Runs to the end of the year, so it reaches past today; the default below does the same with
    // the current month.
    if (p == "this_year")
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (p == "last_year")
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    // Also the answer for a missing or unknown "p": the whole current month.
    return {month, month.addMonths(1).addDays(-1)};
}

QVariantMap section(const QString &key, const QPair<QDate, QDate> &period)
{
    // Both ends count, so a single day gives 1 and the per-day amounts are not multiplied by zero.
    const double d = double(period.first.daysTo(period.second) + 1);
    QVariantMap s;
    if (key == "overview")
        s = overview(d);
    else if (key == "cash")
        s = cash(d);
    else if (key == "sales")
        s = sales(d);
    else if (key == "repairs")
        s = repairs(d);
    else if (key == "stock")
        s = stock(false);
    else if (key == "stocktake")
        s = stock(true);
    else if (key == "expenses")
        s = expenses(d);
    else if (key == "devices")
        s = devices();
    // Put in last because the builders return a whole new map. An unknown key gets just these two
    // entries, with the key as its title; the handlers refuse such keys before they get here.
    s.insert("key", key);
    s.insert("title", kTitles.value(key, key));
    return s;
}

// Builds the frame around one section: the period in words and as dates, the period it is compared
// with, and the list of sections to choose from. booksReply() uses the same frame.
QVariantMap reply(const QVariantMap &query, const QDate &today)
{
    const QPair<QDate, QDate> period = days(query, today);
    const qint64 length = period.first.daysTo(period.second) + 1;
    // Whole months compare with the month before, other periods with as many days before.
    const bool months = period.first.day() == 1 && period.second.addDays(1).day() == 1;
    // January to March is three months, so the comparison starts on October 1 of the year before.
    // The 10th to the 16th is seven days and starts on the 3rd. Either way it ends on the day
    // before the period.
    const QDate prevFrom = months ? period.first.addMonths(-int((period.second.year() - period.first.year()) * 12
                                                                + period.second.month() - period.first.month() + 1))
                                  : period.first.addDays(-length);
    const QString key = query.value("section").toString().isEmpty() ? "overview" : query.value("section").toString();
    QVariantList sections;
    for (const QString &k : kKeys)
        sections.append(QVariantMap{{"key", k}, {"title", kTitles.value(k)}});
    // A single day is shown once instead of as a range from itself to itself.
    QVariantMap r{{"success", true},
                  {"period", period.first == period.second ? period.first.toString("d MMM yyyy")
                                                           : period.first.toString("d MMM yyyy") + " – "
                                                                 + period.second.toString("d MMM yyyy")},
                  {"from", period.first.toString(Qt::ISODate)},
                  {"to", period.second.toString(Qt::ISODate)},
                  {"prev_from", prevFrom.toString(Qt::ISODate)},
                  {"prev_to", period.first.addDays(-1).toString(Qt::ISODate)},
                  {"currency", "USD"},
                  {"sections", sections},
                  {"section", section(key, period)}};
    // Two of the sections carry this entry, once as a number and once as text; in the others it is
    // missing, so a reader has to handle all three cases.
    if (key == "overview" || key == "sales")
        r.insert("other_currencies", key == "overview" ? QVariant(3) : QVariant("2"));
    return r;
}

// "all" takes the listed sections and then the count sheet; any other value is used as one key
// without a check, which is left to the caller.
QByteArray workbook(const QString &which, const QVariantMap &query, const QDate &today)
{
    const QPair<QDate, QDate> period = days(query, today);
    QStringList keys;
    if (which == "all")
        keys = kKeys + QStringList{"stocktake"};
    else
        keys = {which};
    QList<QVariantMap> sections;
    for (const QString &k : keys)
        sections.append(section(k, period));
    return workbookOf(sections);
}

// Gives the bytes of an xlsx file with one sheet per section, in the order given. Empty bytes mean
// that some step failed, and the export handlers turn that into a server error.
QByteArray workbookOf(const QList<QVariantMap> &sections)
{
    // The library writes to a path, so the file goes through a temporary folder that is removed on
    // return. The QFile below is declared later and therefore closed first.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath("report.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb)
        return {};
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    // Shared by the sheets of this workbook, so that sheetName() sees the names already taken.
    QStringList used;
    for (const QVariantMap &s : sections)
        writeSection(wb, bold, s.value("title").toString(), s, used);
    // Closing is what writes the file and frees the workbook, along with its formats and sheets.
    // Reading has to wait for it, and neither wb nor bold may be used afterwards.
    if (workbook_close(wb) != LXW_NO_ERROR)
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Serves the made-up figures, dated by Clock and open to any caller: unlike the overload that
// takes the books, it asks for no right.
void install(TestService &s)
{
    s.on("reports_v2", [](const RecordedRequest &r) {
        const QString key = r.query.value("section").toString();
        // An empty section passes, as reply() takes it for the overview.
        if (!key.isEmpty() && !kKeys.contains(key) && key != "stocktake")
            return TestReply::refusal("invalid_section");
        return TestReply::json(reply(r.query, Clock::now().date()));
    });
    s.on("reports_export", [](const RecordedRequest &r) {
        const QString which = r.query.value("which").toString();
        // The device export is refused here whatever the period, which gives callers a refused
        // export to meet. It is tested before the key check, which would let "devices" through.
        if (which == "devices")
            return TestReply::refusal("forbidden");
        if (which != "all" && which != "stocktake" && !kKeys.contains(which))
            return TestReply::refusal("invalid_section", 400);
        const QByteArray bytes = workbook(which, r.query, Clock::now().date());
        // No bytes means that the workbook could not be made; without this test an empty file
        // would go out as a good answer.
        if (bytes.isEmpty())
            return TestReply::refusal("server_error", 500);
        return TestReply::raw(bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });
}

} // namespace DemoReports

// ---------------------------------------------------------------------------------------------
// The demo service's reports: every figure summed from the books for the asked period.

namespace DemoReports {

namespace {
using DemoBooks::Figures;

// Takes the day from the first ten characters, so a stamp with or without a time works. Anything
// unreadable gives an invalid date, which callers test for before comparing.
QDate dayOf(const QVariant &stamp) { return QDate::fromString(stamp.toString().left(10), "yyyy-MM-dd"); }

// Periods up to a month go day by day, longer ones month by month.
QList<QPair<QDate, QDate>> buckets(const QPair<QDate, QDate> &period)
{
    QList<QPair<QDate, QDate>> out;
    // A month of 31 days has 30 between its ends and still goes day by day; 32 days go by month. A
    // period that runs backwards gives no buckets.
    if (period.first.daysTo(period.second) < 31) {
        for (QDate d = period.first; d <= period.second; d = d.addDays(1))
            out.append({d, d});
        return out;
    }
    // Starts on the first of the month so that the steps fall on month starts, then cuts both ends
    // to the period: January 15 to March 10 gives January 15 to 31, the whole of February, and
    // March 1 to 10.
    for (QDate d(period.first.year(), period.first.month(), 1); d <= period.second; d = d.addMonths(1))
        out.append({std::max(d, period.first), std::min(d.addMonths(1).addDays(-1), period.second)});
    return out;
}

// A bucket of one day is labelled as a day, even when it is a month cut down to its last day by
// the start of the period.
QString bucketLabel(const QPair<QDate, QDate> &b)
{
    return b.first == b.second ? b.first.toString("dd.MM") : b.first.toString("MMM yy");
}

// A whole of less than half a cent counts as zero and gives 0, which avoids dividing by it when
// there was no business. 25 out of 200 gives 12.5, and a negative part keeps its sign.
double pct(double part, double whole) { return std::abs(whole) < 0.005 ? 0 : r2(100 * part / whole); }

// In this and the builders below, f holds the figures of the asked period and p those of the one
// before, which appear as the previous value of each kpi. The costs in the table are signed: sales
// of 500 with a profit of 200 on them show a cost of goods of -300.
QVariantMap booksOverview(const Figures &f, const Figures &p)
{
    const QVariantList labels{"Repairs", "Sales"};
    return {{"kpis",
             QVariantList{kpi("Revenue", r2(f.revenue()), "money", r2(p.revenue()), "Sales and what was paid on repairs", "good"),
                          kpi("Profit", r2(f.profit()), "money", r2(p.profit()), "Revenue less the cost of goods and the expenses",
                              f.profit() < 0 ? "bad" : QString()),
                          kpi("Repairs", f.received, "int", p.received, "Tickets received"),
                          kpi("Margin", pct(f.profit(), f.revenue()), "pct", pct(p.profit(), p.revenue()), "Profit over revenue"),
                          kpi("Expenses", r2(f.expenses), "money", r2(p.expenses), "Costs of running the shop", {}, "down"),
                          kpi("Cash in", r2(f.cashIn()), "money", r2(p.cashIn()), "Paid at the till, on repairs and on accounts")}},
            {"charts", QVariantList{QVariantMap{{"key", "mix"}, {"title", "Income mix"}, {"type", "donut"}, {"labels", labels},
                                                {"series", QVariantList{r2(f.repairsPaid), r2(f.salesTotal)}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "money"},
                                                {"title", "Money of the period"},
                                                {"cols", QVariantList{col("Kind", "text"), col("Amount", "money")}},
                                                {"rows", QVariantList{QVariantList{"Sales", r2(f.salesTotal)},
                                                                      QVariantList{"Paid on repairs", r2(f.repairsPaid)},
                                                                      QVariantList{"Cost of goods sold", r2(f.salesProfit - f.salesTotal)},
                                                                      QVariantList{"Expenses", r2(-f.expenses)}}},
                                                {"total", QVariantList{"Profit", r2(f.profit())}}}}},
            {"notes", QVariantList{"Sales count what the receipts came to after returns; repairs count what was paid on the tickets taken in.",
                                   "Advances and the owner's drawings are not costs."}}};
}

// Lists the single movements from five places in the books, then draws the chart from figures
// taken per bucket. The movements give the rows, while the kpis and the net come from the figures,
// so a kind of movement added to one side has to be added to the other for them to agree.
QVariantMap booksCash(const DemoBooks::Books &books, const QPair<QDate, QDate> &period, const Figures &f, const Figures &p)
{
    struct Move
    {
        // The full stamp, kept for sorting; the table shows its first ten characters.
        QString at;
        QString kind;
        // Signed: money in is positive, money out negative.
        double amount;
    };
    QList<Move> moves;
    // Includes both end days, and leaves out entries whose stamp cannot be read.
    const auto in = [&period](const QVariant &stamp) {
        const QDate d = dayOf(stamp);
        return d.isValid() && d >= period.first && d <= period.second;
    };
    // Voided receipts, other currencies and sales with nothing paid are left out. A sale on which
    // part was paid counts with that part, not with its total.
    for (const QVariantMap &s : books.sales())
        if (in(s.value("created")) && !s.value("voided").toBool() && s.value("currency") == "USD" && s.value("paid").toDouble() != 0)
            moves.append({s.value("created").toString(), "Sale " + s.value("ref").toString(), s.value("paid").toDouble()});
    // A ticket's payment is dated by its intake, the day tested here. One without a currency
    // counts as dollars. as_const keeps the loop from detaching, and so copying, the desk's list.
    for (const QVariantMap &t : std::as_const(books.desk->tickets))
        if (in(t.value("created")) && t.value("paid").toDouble() != 0
            && (t.value("currency").toString().isEmpty() || t.value("currency") == "USD"))
            moves.append({t.value("created").toString(), "Repair " + t.value("track").toString(), t.value("paid").toDouble()});
    for (const QVariantMap &m : books.payments())
        if (in(m.value("created")) && m.value("currency") == "USD")
            moves.append({m.value("created").toString(), "Payment on account", m.value("amount").toDouble()});
    for (const QVariantMap &e : books.expenses())
        if (in(e.value("exp_created")) && e.value("exp_currency") == "USD")
            moves.append({e.value("exp_created").toString(), e.value("exp_title").toString(), -e.value("exp_amount").toDouble()});
    // A record without a reference is shown as money paid to a supplier, one with a reference as a
    // purchase. Voided ones and those with nothing paid are left out.
    for (const QVariantMap &m : books.purchases())
        if (in(m.value("created")) && !m.value("voided").toBool() && m.value("currency") == "USD" && m.value("paid").toDouble() != 0)
            moves.append({m.value("created").toString(), m.value("ref").toString().isEmpty() ? "Paid to a supplier" : "Purchase " + m.value("ref").toString(),
                          -m.value("paid").toDouble()});
    // Newest first, compared as text, which works because the stamps start with the year. Moves
    // with the same stamp keep the order in which they were gathered.
    std::stable_sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) { return a.at > b.at; });
    QVariantList rows;
    for (const Move &m : std::as_const(moves))
        rows.append(QVariant(QVariantList{m.at.left(10), m.kind, r2(m.amount)}));
    QVariantList labels, inData, outData;
    // The books are summed afresh for each bucket: 31 times at most for a daily chart, and once a
    // month for longer periods.
    for (const auto &b : buckets(period)) {
        const Figures d = DemoBooks::figures(books, b.first, b.second);
        labels.append(bucketLabel(b));
        inData.append(r2(d.cashIn()));
        outData.append(r2(d.cashOut()));
    }
    return {{"kpis", QVariantList{kpi("Cash in", r2(f.cashIn()), "money", r2(p.cashIn())),
                                  kpi("Cash out", r2(f.cashOut()), "money", r2(p.cashOut()), "Expenses, drawings and purchases", {}, "down"),
                                  kpi("Net", r2(f.cashIn() - f.cashOut()), "money", r2(p.cashIn() - p.cashOut()), "In less out",
                                      f.cashIn() < f.cashOut() ? "bad" : "good")}},
            {"charts", QVariantList{QVariantMap{{"key", "daily"}, {"title", "Cash by day"}, {"type", "line"}, {"labels", labels},
                                                {"series", QVariantList{QVariantMap{{"name", "In"}, {"data", inData}},
                                                                        QVariantMap{{"name", "Out"}, {"data", outData}}}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "moves"},
                                                {"title", "Cash movements"},
                                                {"cols", QVariantList{col("Date", "date"), col("Kind", "text"), col("Amount", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Net", "", r2(f.cashIn() - f.cashOut())}}}}},
            {"notes", QVariantList{"Money taken on sales, on repairs and on customers' accounts, less what was paid out."}}};
}

// Ranks the products by what they brought in and reconciles that list with the sales total. The
// products come at listed amounts, so the table ends with a row for the difference.
QVariantMap booksSales(const DemoBooks::Books &books, const QPair<QDate, QDate> &period, const Figures &f, const Figures &p)
{
    QList<QPair<QString, QPair<qint64, double>>> products;
    for (auto it = f.products.cbegin(); it != f.products.cend(); ++it)
        products.append({it.key(), it.value()});
    // Highest amount first, with equal amounts in order of name, so that the rows come out the
    // same each time.
    std::sort(products.begin(), products.end(), [](const auto &a, const auto &b) {
        return a.second.second != b.second.second ? a.second.second > b.second.second : a.first < b.first;
    });
    QVariantList rows;
    // Summed before rounding. The difference to the sales total is shown under the table as
    // discounts and returns: 520 listed against 500 sold gives -20.
    double listed = 0;
    for (const auto &pr : std::as_const(products)) {
        rows.append(QVariant(QVariantList{pr.first, pr.second.first, r2(pr.second.second)}));
        listed += pr.second.second;
    }
    QVariantList methods;
    // A fixed list, so a method that was not used still gets its row, with 0. A new payment method
    // has to be added here to be shown.
    for (const char *m : {"cash", "card", "account"})
        methods.append(QVariant(QVariantList{QString::fromLatin1(m), r2(f.byMethod.value(QString::fromLatin1(m)))}));
    QVariantList labels, data;
    for (const auto &b : buckets(period)) {
        labels.append(bucketLabel(b));
        data.append(r2(DemoBooks::figures(books, b.first, b.second).salesTotal));
    }
    // No receipts gives 0 instead of a division by zero. Both counts are turned into doubles
    // first, as whole numbers would lose the fraction.
    const auto perReceipt = [](const Figures &x) { return x.sales ? r2(double(x.items) / double(x.sales)) : 0.0; };
    return {{"kpis", QVariantList{kpi("Sales", r2(f.salesTotal), "money", r2(p.salesTotal), "Receipts in the period, after returns", "good"),
                                  kpi("Receipts", f.sales, "int", p.sales),
                                  kpi("Items per receipt", perReceipt(f), "qty", perReceipt(p)),
                                  kpi("Profit on sales", r2(f.salesProfit), "money", r2(p.salesProfit)),
                                  kpi("On account", r2(f.byMethod.value("account")), "money", r2(p.byMethod.value("account")),
                                      "Sold on customers' accounts")}},
            {"charts", QVariantList{QVariantMap{{"key", "trend"}, {"title", "Sales by day"}, {"type", "area"}, {"labels", labels},
                                                {"series", QVariantList{QVariantMap{{"name", "Sales"}, {"data", data}}}}}}},
            {"tables", QVariantList{QVariantMap{{"key", "products"},
                                                {"title", "Products sold"},
                                                {"cols", QVariantList{col("Product", "text"), col("Qty", "qty"), col("Amount", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", f.items, r2(listed)}},
                                                {"after", QVariantList{QVariantList{"Discounts and returns", "", r2(f.salesTotal - listed)},
                                                                       QVariantList{"Sales", "", r2(f.salesTotal)}}}},
                                    QVariantMap{{"key", "methods"},
                                                {"title", "By payment method"},
                                                {"cols", QVariantList{col("Method", "text"), col("Amount", "money")}},
                                                {"rows", methods},
                                                {"total", QVariantList{"Total", r2(f.salesTotal)}}}}}};
}

// Goes once through the desk's tickets, keeps those taken in during the period, and counts them by
// status and by technician. The totals come from the figures and not from this loop, so both have
// to choose tickets by the same rule.
QVariantMap booksRepairs(const DemoBooks::Books &books, const QPair<QDate, QDate> &period, const Figures &f, const Figures &p)
{
    QHash<QString, qint64> byStatus;
    QHash<QString, QPair<qint64, double>> byTech;
    QStringList techs;
    for (const QVariantMap &t : std::as_const(books.desk->tickets)) {
        const QDate d = dayOf(t.value("created"));
        if (!d.isValid() || d < period.first || d > period.second)
            continue;
        byStatus[t.value("status").toString()] += 1;
        // The name is looked for in the technician map, as the generated tickets have it, then in
        // "tech_name". Tickets with neither are gathered under one row, so that the rows still
        // cover every ticket taken in.
        QString tech = t.value("technician").toMap().value("name").toString();
        if (tech.isEmpty())
            tech = t.value("tech_name").toString();
        if (tech.isEmpty())
            tech = "Not assigned";
        // Has to come before the counts below, which create the entry: afterwards the name would
        // look known and not be listed.
        if (!byTech.contains(tech))
            techs.append(tech);
        byTech[tech].first += 1;
        byTech[tech].second += t.value("paid").toDouble();
    }
    QVariantList statusLabels, statusValues;
    // A fixed order with a value for each label, 0 where no ticket has that status, so labels and
    // values stay in pairs.
    for (const char *st : {"pending", "progress", "awaiting", "ready", "delivered", "cancelled", "rejected"}) {
        statusLabels.append(QString::fromLatin1(st));
        statusValues.append(byStatus.value(QString::fromLatin1(st)));
    }
    // By name, since the list was filled in the order in which the tickets happened to come.
    std::sort(techs.begin(), techs.end());
    QVariantList rows;
    for (const QString &tech : std::as_const(techs))
        rows.append(QVariant(QVariantList{tech, byTech.value(tech).first, r2(byTech.value(tech).second)}));
    return {{"kpis", QVariantList{kpi("Received", f.received, "int", p.received, "New tickets"),
                                  kpi("Delivered", f.delivered, "int", p.delivered, "Of the tickets received"),
                                  kpi("Paid on repairs", r2(f.repairsPaid), "money", r2(p.repairsPaid))}},
            {"charts", QVariantList{QVariantMap{{"key", "status"}, {"title", "By status"}, {"type", "donut"},
                                                {"labels", statusLabels}, {"series", statusValues}}}},
            {"tables", QVariantList{QVariantMap{{"key", "techs"},
                                                {"title", "Technicians"},
                                                {"cols", QVariantList{col("Technician", "text"), col("Tickets", "int"), col("Paid", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", f.received, r2(f.repairsPaid)}}}}}};
}

// Reads the stock as it stands now, so the period does not matter and the figures carry no
// previous value. With count set the same rows become the count sheet, without costs.
QVariantMap booksStock(const DemoBooks::Books &books, bool count)
{
    QVariantList rows;
    double qtySum = 0, valueSum = 0;
    qint64 below = 0, low = 0;
    const QVariantList stock = books.stock();
    for (const QVariant &v : stock) {
        const QVariantMap part = v.toMap();
        const qint64 qty = part.value("quantity").toLongLong();
        const double cost = part.value("unit_cost").toDouble();
        // Shows the SKU, or the barcode for a part that has none.
        const QString code = part.value("part_sku").toString().isEmpty() ? part.value("part_barcode").toString()
                                                                         : part.value("part_sku").toString();
        qtySum += double(qty);
        valueSum += double(qty) * cost;
        below += qty < 0 ? 1 : 0;
        // A part without a level of its own is low at 5 or fewer, the level itself included. A
        // level of 0 turns the alert off. Items below zero count as low too, so the two figures
        // can overlap.
        const qint64 threshold = part.value("low_stock_threshold", 5).toLongLong();
        low += threshold > 0 && qty <= threshold ? 1 : 0;
        if (count)
            rows.append(QVariant(QVariantList{part.value("part_name"), code, qty, "", ""}));
        else
            rows.append(QVariant(QVariantList{part.value("part_name"), code, qty, r2(cost), r2(double(qty) * cost)}));
    }
    if (count)
        return countSheet(rows, qtySum, {3, 4});
    return {{"kpis", QVariantList{kpi("Items", stock.size(), "int"), kpi("Stock value", r2(valueSum), "money"),
                                  kpi("Running low", low, "int", {}, "At or below their alert level", low ? "warn" : QString()),
                                  kpi("Below zero", below, "int", {}, "Sold without stock", below ? "bad" : QString(), "down")}},
            {"tables", QVariantList{QVariantMap{{"key", "items"},
                                                {"title", "Items in stock"},
                                                {"cols", QVariantList{col("Product", "text"), col("SKU", "text"), col("Qty", "qty"),
                                                                      col("Cost", "money"), col("Value", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", "", qtySum, "", r2(valueSum)}},
                                                {"note", "Quantities as they stand now, whatever the period."}}}}};
}

QVariantMap booksExpenses(const Figures &f, const Figures &p)
{
    // Sets the order of the rows. A category needs its place here to get a row; one without
    // spending still shows, with 0.
    static const QStringList cats{"rent", "bills", "salaries", "supplies", "marketing", "damaged_parts", "other",
                                  "advance", "owner_draw"};
    QVariantList labels, values, rows;
    for (const QString &c : cats) {
        const double v = r2(f.byCategory.value(c));
        // Advances and drawings are not costs, so they stay out of the chart but keep their rows
        // in the table.
        if (c != "advance" && c != "owner_draw") {
            labels.append(c);
            values.append(v);
        }
        // The share is taken of costs and drawings together, to match the total row: rent of 300
        // and drawings of 100 give 75 and 25.
        rows.append(QVariant(QVariantList{c, v, pct(v, f.expenses + f.withdrawals)}));
    }
    return {{"kpis", QVariantList{kpi("Expenses", r2(f.expenses), "money", r2(p.expenses), "Costs of running the shop", {}, "down"),
                                  kpi("Drawings and advances", r2(f.withdrawals), "money", r2(p.withdrawals))}},
            {"charts", QVariantList{QVariantMap{{"key", "cats"}, {"title", "By category"}, {"type", "donut"},
                                                {"labels", labels}, {"series", values}}}},
            {"tables", QVariantList{QVariantMap{{"key", "cats"},
                                                {"title", "By category"},
                                                {"cols", QVariantList{col("Category", "text"), col("Amount", "money"), col("Share", "pct")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", r2(f.expenses + f.withdrawals), 100}}}}},
            {"notes", QVariantList{"Advances and the owner's drawings are listed but not counted as costs."}}};
}

// Counts used devices bought in dollars. Purchases and sales belong to the period, while the
// number in stock is today's, whatever the period.
QVariantMap booksDevices(const DemoBooks::Books &books, const QPair<QDate, QDate> &period)
{
    qint64 bought = 0, sold = 0, stocked = 0;
    double profit = 0;
    QVariantList rows;
    const auto in = [&period](const QVariant &stamp) {
        const QDate d = dayOf(stamp);
        return d.isValid() && d >= period.first && d <= period.second;
    };
    for (const QVariantMap &d : books.devices()) {
        if (d.value("i_buy_currency").toString() != "USD")
            continue;
        // Counts by the day the record was made, sold or not, so a device bought and sold within
        // the period is in both figures.
        bought += in(d.value("i_created")) ? 1 : 0;
        const bool isSold = d.value("i_status").toString() == "sold";
        stocked += isSold ? 0 : 1;
        // The last update stands for the day of the sale. Changing that stamp on a sold device
        // moves its sale, and its profit, to another period.
        if (!isSold || !in(d.value("i_updated")))
            continue;
        ++sold;
        // Repairs done before selling are part of the cost: bought for 200, repaired for 30 and
        // sold for 300 leaves a gain of 70.
        const double cost = d.value("i_buy_price").toDouble() + d.value("i_repair_cost").toDouble();
        const double gain = d.value("i_sell_price").toDouble() - cost;
        profit += gain;
        rows.append(QVariant(QVariantList{d.value("i_name"), r2(d.value("i_sell_price").toDouble()), r2(cost), r2(gain)}));
    }
    return {{"kpis", QVariantList{kpi("Bought", bought, "int"), kpi("Sold", sold, "int"), kpi("In stock", stocked, "int"),
                                  kpi("Profit", r2(profit), "money")}},
            {"tables", QVariantList{QVariantMap{{"key", "sold"},
                                                {"title", "Devices sold"},
                                                {"cols", QVariantList{col("Device", "text"), col("Price", "money"),
                                                                      col("Cost", "money"), col("Profit", "money")}},
                                                {"rows", rows},
                                                {"total", QVariantList{"Total", "", "", r2(profit)}}}}}};
}

// Follows the same rule as reply(), whose "prev_from" and "prev_to" go out beside figures summed
// over this period. Change both together, or the dates shown will not be those of the numbers.
QPair<QDate, QDate> previous(const QPair<QDate, QDate> &period)
{
    const qint64 length = period.first.daysTo(period.second) + 1;
    const bool months = period.first.day() == 1 && period.second.addDays(1).day() == 1;
    if (!months)
        return {period.first.addDays(-length), period.first.addDays(-1)};
    // Counts the months with both ends included: April alone is 1 and compares with the whole of
    // March, though March is a day longer.
    const int n = (period.second.year() - period.first.year()) * 12 + period.second.month() - period.first.month() + 1;
    return {period.first.addMonths(-n), period.first.addDays(-1)};
}
} // namespace

QVariantMap booksSection(const QString &key, const QPair<QDate, QDate> &period, const DemoBooks::Books &books)
{
    // Both periods are summed for any key, even for the stock sections, which use neither.
    const Figures f = DemoBooks::figures(books, period.first, period.second);
    const QPair<QDate, QDate> prev = previous(period);
    const Figures p = DemoBooks::figures(books, prev.first, prev.second);
    QVariantMap s;
    if (key == "overview")
        s = booksOverview(f, p);
    else if (key == "cash")
        s = booksCash(books, period, f, p);
    else if (key == "sales")
        s = booksSales(books, period, f, p);
    else if (key == "repairs")
        s = booksRepairs(books, period, f, p);
    else if (key == "stock")
        s = booksStock(books, false);
    else if (key == "stocktake")
        s = booksStock(books, true);
    else if (key == "expenses")
        s = booksExpenses(f, p);
    else if (key == "devices")
        s = booksDevices(books, period);
    // Added after the builder, which returns a new map. An unknown key would leave just these two
    // entries.
    s.insert("key", key);
    s.insert("title", kTitles.value(key, key));
    return s;
}

QVariantMap booksReply(const QVariantMap &query, const QDate &today, const DemoBooks::Books &books)
{
    // It comes with a made-up section, which the insert below replaces under the same key.
    QVariantMap r = reply(query, today); // the period, its words and the section list
    const QPair<QDate, QDate> period = days(query, today);
    const QString key = query.value("section").toString().isEmpty() ? "overview" : query.value("section").toString();
    r.insert("section", booksSection(key, period, books));
    // Set for every section, replacing the made-up value where reply() gave one.
    r.insert("other_currencies", DemoBooks::figures(books, period.first, period.second).other);
    return r;
}

// Serves the same two requests from the books. The handlers share ownership of them, so the books
// live as long as the handlers do, and changes made in between show in the next answer.
void install(TestService &s, const std::shared_ptr<DemoBooks::Books> &books)
{
    s.on("reports_v2", [books](const RecordedRequest &r) {
        // The right is tested first, so a caller without it gets the same refusal for a valid and
        // an invalid section.
        if (!DemoTeam::can(r, "reports"))
            return TestReply::refusal("forbidden", 403);
        const QString key = r.query.value("section").toString();
        if (!key.isEmpty() && !kKeys.contains(key) && key != "stocktake")
            return TestReply::refusal("invalid_section");
        // Uses the day of the repair desk, which setNow() can fix, and not Clock: the tickets are
        // dated back from that day, so "today" has to mean the same here.
        return TestReply::json(booksReply(r.query, DemoRepairs::today(), *books));
    });
    s.on("reports_export", [books](const RecordedRequest &r) {
        if (!DemoTeam::can(r, "reports"))
            return TestReply::refusal("forbidden", 403);
        const QString which = r.query.value("which").toString();
        // The key has to be given for an export: an empty one is refused here, whereas the report
        // request takes it for the overview. "devices" is allowed in this overload.
        if (which != "all" && which != "stocktake" && !kKeys.contains(which))
            return TestReply::refusal("invalid_section", 400);
        const QPair<QDate, QDate> period = days(r.query, DemoRepairs::today());
        // The count sheet comes last, after the listed sections; a single key makes a workbook of
        // one sheet.
        const QStringList keys = which == "all" ? kKeys + QStringList{"stocktake"} : QStringList{which};
        QList<QVariantMap> sections;
        for (const QString &k : keys)
            sections.append(booksSection(k, period, *books));
        const QByteArray bytes = workbookOf(sections);
        if (bytes.isEmpty())
            return TestReply::refusal("server_error", 500);
        return TestReply::raw(bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });
}

} // namespace DemoReports
