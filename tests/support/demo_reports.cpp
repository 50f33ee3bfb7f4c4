#include "support/demo_reports.h"

#include "core/utils/clock.h"
#include "support/test_service.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace DemoReports {

namespace {
const QStringList kKeys{"overview", "cash", "sales", "repairs", "stock", "expenses", "devices"};
const QHash<QString, QString> kTitles{{"overview", "Overview"},   {"cash", "Cash"},         {"sales", "Sales"},
                                      {"repairs", "Repairs"},     {"stock", "Stock"},       {"expenses", "Expenses"},
                                      {"devices", "Used devices"}, {"stocktake", "Stock count sheet"}};
constexpr int kStockRows = 2400;

QVariantMap col(const QString &label, const QString &type) { return {{"label", label}, {"type", type}}; }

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

double r2(double x) { return std::round(x * 100) / 100; }

QVariantList dayLabels(const QPair<QDate, QDate> &days, int most)
{
    QVariantList out;
    const qint64 n = std::min<qint64>(days.first.daysTo(days.second) + 1, most);
    for (qint64 i = 0; i < n; ++i)
        out.append(days.first.addDays(i).toString("dd.MM"));
    return out;
}

QVariantList wave(int n, double base, double swing, int phase)
{
    QVariantList out;
    for (int i = 0; i < n; ++i)
        out.append(r2(base + swing * std::sin((i + phase) * 0.9)));
    return out;
}

QString product(int i)
{
    static const QStringList kinds{"Screen", "Battery", "Charging port", "Back glass", "Camera", "Speaker"};
    static const QStringList models{"iPhone 12", "iPhone 13", "Galaxy S21", "Galaxy A52", "Redmi Note 10", "Pixel 6"};
    return kinds.at(i % kinds.size()) + " " + models.at((i / kinds.size()) % models.size()) + " #" + QString::number(i + 1);
}

QVariantMap overview(double d)
{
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
        const double amount = r2((i % 3 == 2 ? -1 : 1) * (35.5 + (i * 37) % 180) * std::max(1.0, d / 30));
        balance += amount;
        rows.append(QVariant(QVariantList{QString("2025-05-%1").arg(1 + i % 28, 2, 10, QChar('0')),
                                 i % 3 == 2 ? "Expense paid" : (i % 2 ? "Repair payment" : "Sale"), amount}));
    }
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
    for (int i = 0; i < 30; ++i) {
        const double qty = 1 + (i * 7) % 13;
        const double amount = r2(qty * (12.5 + (i * 13) % 40) * std::max(1.0, d / 30));
        sum += amount;
        rows.append(QVariant(QVariantList{product(i), i == 4 ? QVariant("12") : QVariant(qty), amount}));
    }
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

QVariantMap stock(bool count)
{
    QVariantList rows;
    double qtySum = 0;
    double valueSum = 0;
    for (int i = 0; i < kStockRows; ++i) {
        const int qty = (i * 17) % 23 - 2;
        const double cost = r2(4.5 + (i * 31) % 90);
        qtySum += qty;
        valueSum += qty * cost;
        if (count)
            rows.append(QVariant(QVariantList{product(i), QString("SKU-%1").arg(10000 + i), qty, "", ""}));
        else
            rows.append(QVariant(QVariantList{product(i), QString("SKU-%1").arg(10000 + i), qty, cost, r2(qty * cost)}));
    }
    if (count)
        return {{"tables", QVariantList{QVariantMap{{"key", "count"},
                                                    {"title", "Count sheet"},
                                                    {"cols", QVariantList{col("Product", "text"), col("SKU", "text"),
                                                                          col("System qty", "qty"), col("Counted", "qty"),
                                                                          col("Difference", "qty")}},
                                                    {"rows", rows},
                                                    {"blank", QVariantList{3, 4.0}},
                                                    {"total", QVariantList{"Total", "", qtySum, "", ""}}}}}};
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

QVariantMap devices()
{
    return {{"kpis", QVariantList{kpi("Bought", 0, "int"), kpi("Sold", 0, "int")}},
            {"tables", QVariantList{QVariantMap{{"key", "sold"},
                                                {"title", "Devices sold"},
                                                {"cols", QVariantList{col("Device", "text"), col("Profit", "money")}},
                                                {"rows", QVariantList{}},
                                                {"total", QVariantList{"Total", 0}}}}}};
}

QString sheetName(const QString &title, QStringList &used)
{
    QString name;
    for (const QChar c : title) {
        if (!QStringLiteral("[]:*?/\\").contains(c))
            name.append(c);
    }
    name = name.left(28);
    if (name.isEmpty())
        name = "Sheet";
    QString unique = name;
    for (int n = 2; used.contains(unique); ++n)
        unique = name + QString::number(n);
    used.append(unique);
    return unique;
}

void writeCell(lxw_worksheet *ws, int row, int col, const QVariant &v, lxw_format *format)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), v.toDouble(), format);
    else if (!v.toString().isEmpty())
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), v.toString().toUtf8().constData(), format);
}

void writeSection(lxw_workbook *wb, lxw_format *bold, const QString &title, const QVariantMap &s, QStringList &used)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName(title, used).toUtf8().constData());
    int row = 0;
    worksheet_write_string(ws, lxw_row_t(row++), 0, title.toUtf8().constData(), bold);
    const QVariantList kpis = s.value("kpis").toList();
    if (!kpis.isEmpty()) {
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
        if (table.value("total").typeId() == QMetaType::QVariantList)
            all.append(QVariant(table.value("total").toList()));
        all.append(table.value("after").toList());
        for (const QVariant &r : all) {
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

QPair<QDate, QDate> days(const QVariantMap &query, const QDate &today)
{
    const QDate from = QDate::fromString(query.value("from").toString(), Qt::ISODate);
    const QDate to = QDate::fromString(query.value("to").toString(), Qt::ISODate);
    if (from.isValid() && to.isValid())
        return {from, to};
    const QString p = query.value("p").toString();
    const QDate month(today.year(), today.month(), 1);
    if (p == "today")
        return {today, today};
    if (p == "yesterday")
        return {today.addDays(-1), today.addDays(-1)};
    if (p == "7d")
        return {today.addDays(-6), today};
    if (p == "30d")
        return {today.addDays(-29), today};
    if (p == "last_month")
        return {month.addMonths(-1), month.addDays(-1)};
    if (p == "this_year")
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    if (p == "last_year")
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    return {month, month.addMonths(1).addDays(-1)};
}

QVariantMap section(const QString &key, const QPair<QDate, QDate> &period)
{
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
    s.insert("key", key);
    s.insert("title", kTitles.value(key, key));
    return s;
}

QVariantMap reply(const QVariantMap &query, const QDate &today)
{
    const QPair<QDate, QDate> period = days(query, today);
    const qint64 length = period.first.daysTo(period.second) + 1;
    // Whole months compare with the month before, other periods with as many days before.
    const bool months = period.first.day() == 1 && period.second.addDays(1).day() == 1;
    const QDate prevFrom = months ? period.first.addMonths(-int((period.second.year() - period.first.year()) * 12
                                                                + period.second.month() - period.first.month() + 1))
                                  : period.first.addDays(-length);
    const QString key = query.value("section").toString().isEmpty() ? "overview" : query.value("section").toString();
    QVariantList sections;
    for (const QString &k : kKeys)
        sections.append(QVariantMap{{"key", k}, {"title", kTitles.value(k)}});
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
    if (key == "overview" || key == "sales")
        r.insert("other_currencies", key == "overview" ? QVariant(3) : QVariant("2"));
    return r;
}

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

QByteArray workbookOf(const QList<QVariantMap> &sections)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QString path = dir.filePath("report.xlsx");
    lxw_workbook *wb = workbook_new(path.toUtf8().constData());
    if (!wb)
        return {};
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    QStringList used;
    for (const QVariantMap &s : sections)
        writeSection(wb, bold, s.value("title").toString(), s, used);
    if (workbook_close(wb) != LXW_NO_ERROR)
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void install(TestService &s)
{
    s.on("reports_v2", [](const RecordedRequest &r) {
        const QString key = r.query.value("section").toString();
        if (!key.isEmpty() && !kKeys.contains(key) && key != "stocktake")
            return TestReply::refusal("invalid_section");
        return TestReply::json(reply(r.query, Clock::now().date()));
    });
    s.on("reports_export", [](const RecordedRequest &r) {
        const QString which = r.query.value("which").toString();
        if (which == "devices")
            return TestReply::refusal("forbidden");
        if (which != "all" && which != "stocktake" && !kKeys.contains(which))
            return TestReply::refusal("invalid_section", 400);
        const QByteArray bytes = workbook(which, r.query, Clock::now().date());
        if (bytes.isEmpty())
            return TestReply::refusal("server_error", 500);
        return TestReply::raw(bytes, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    });
}

} // namespace DemoReports
