/*
 * Keeps an in-memory expense ledger and answers the list, add and delete requests over it.
 * install() seeds one Book and shares it between the request handlers and the hooks it sets on the
 * books, so a row written through spend shows up in the next expenses_list. Rows are built by
 * expense(), which gives out the id, and new ones go to the front to keep the newest-first order.
 * A locked row is refused by expenses_delete; unspend can still take it out by its source.
 */
#include "support/demo_expenses.h"

#include "support/demo_hr.h"
#include "support/demo_repairs.h"
#include "support/test_service.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <memory>

namespace DemoExpenses {

namespace {

struct Book
{
    QList<QVariantMap> rows; // newest first
    // Only expense() advances this, so deleting a row does not free its id for a later one.
    qint64 nextId = 1;
};

// expenses_add accepts these names and no others, and the first page of a list sends them along in
// this order.
const QStringList kCategories{"rent", "bills", "salaries", "supplies", "marketing", "damaged_parts", "owner_draw", "advance", "other"};

// The staff are the staff module's.
QString employeeName(qint64 id)
{
    // An id that is not on the staff, such as the default 0, ends in an empty name; expenses_add
    // relies on that to detect an unknown employee.
    for (const QVariant &e : DemoHr::staff())
        if (e.toMap().value("id").toLongLong() == id)
            return e.toMap().value("name").toString();
    return {};
}

// Takes the next id and builds the row without storing it, so the caller decides where it goes.
// The amount becomes text with two decimals (84.3 turns into "84.30"), and list() parses it back
// for the sums.
QVariantMap expense(Book &b, const QDateTime &at, const QString &category, const QString &title, double amount,
                    qint64 employee = 0, bool locked = false, const QString &notes = {})
{
    return {{"exp_id", b.nextId++},
            {"exp_title", title},
            {"exp_category", category},
            {"exp_amount", QString::number(amount, 'f', 2)},
            {"exp_currency", "USD"},
            {"exp_notes", notes},
            {"exp_created", at.toString("yyyy-MM-dd HH:mm:ss")},
            {"emp_name", employeeName(employee)},
            {"locked", locked ? 1 : 0}};
}

Book seed(const QDateTime &now)
{
    Book b;
    // Four months back to the current one, oldest first, then listed newest first.
    QList<QVariantMap> rows;
    for (int back = 3; back >= 0; --back) {
        const QDate first = QDate(now.date().year(), now.date().month(), 1).addMonths(-back);
        // The day is clamped to the month's length: day 30 in a 28-day February would become the
        // 28th instead of running into March.
        const auto on = [&](int day, int hour) {
            const QDate d = first.addDays(std::min(day, first.daysInMonth()) - 1);
            return QDateTime(d, QTime(hour, 15));
        };
        const auto upToNow = [&](const QDateTime &at) { return at <= now; };
        const QList<QVariantMap> month{
            expense(b, on(1, 9), "rent", "Shop rent", 600),
            expense(b, on(3, 11), "bills", "Electricity", 84.3 + back * 6),
            expense(b, on(5, 10), "supplies", "Adhesive and cleaning", 32.5, 0, false, "B-7 tape"),
            expense(b, on(8, 16), "advance", "Advance", 100, 12),
            expense(b, on(12, 14), "marketing", "Flyers", 45),
            expense(b, on(15, 18), "owner_draw", "Owner drawing", 250),
            expense(b, on(20, 12), "damaged_parts", "Cracked screen on fitting", 85.5),
            expense(b, on(28, 17), "salaries", "Salary", 900, 12, true),
            expense(b, on(28, 17), "salaries", "Salary", 850, 13, true),
        };
        // Rows later than now are dropped, which can only affect the current month. Their ids are
        // already used up by then, so the next added row may skip some numbers.
        for (const QVariantMap &e : month)
            if (upToNow(QDateTime::fromString(e.value("exp_created").toString(), "yyyy-MM-dd HH:mm:ss")))
                rows.append(e);
    }
    // The timestamp format sorts as text in time order. The stable sort keeps the two salary rows
    // of a month, which share one timestamp, in the order they were built.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &c) {
        return a.value("exp_created").toString() > c.value("exp_created").toString();
    });
    b.rows = rows;
    return b;
}

// Sums cover every row in the date range, while the data holds just one page of them, so the
// totals do not change with the page size.
TestReply list(const Book &b, const RecordedRequest &r)
{
    const QString from = r.query.value("from").toString();
    const QString to = r.query.value("to").toString();
    const int page = std::max(1, r.query.value("page", 1).toInt());
    const int limit = std::max(1, r.query.value("limit", 50).toInt());
    QList<QVariantMap> hits;
    double cost = 0, notCost = 0;
    QVariantMap byCategory;
    // Days are compared as yyyy-MM-dd text. Both ends are inclusive, and an empty bound leaves
    // that side open.
    for (const QVariantMap &e : b.rows) {
        const QString day = e.value("exp_created").toString().left(10);
        if ((!from.isEmpty() && day < from) || (!to.isEmpty() && day > to))
            continue;
        hits.append(e);
        const QString c = e.value("exp_category").toString();
        const double amount = e.value("exp_amount").toDouble();
        (c == "advance" || c == "owner_draw" ? notCost : cost) += amount;
        QVariantMap sum = byCategory.value(c).toMap();
        // Rounding to cents after each addition keeps binary fractions from building up in the
        // category sum.
        sum.insert("v", std::round((sum.value("v").toDouble() + amount) * 100) / 100);
        byCategory.insert(c, sum);
    }
    QVariantList data;
    // With 60 hits and a limit of 50, page 2 covers indexes 50 to 59; a page past the end gives
    // empty data, not an error.
    for (int i = (page - 1) * limit; i < std::min<int>(int(hits.size()), page * limit); ++i)
        data.append(hits.at(i));
    // Rounds up, so 51 hits at 50 per page make 2 pages; an empty result still counts as 1.
    const int pages = std::max(1, int((hits.size() + limit - 1) / limit));
    QVariantMap answer{{"data", data}, {"pagination", QVariantMap{{"page", page}, {"pages", pages}, {"total", hits.size()}}}};
    // Totals, categories and staff come with the first page only, so a client must keep them while
    // it loads further pages.
    if (page == 1) {
        answer.insert("total_cost", std::round(cost * 100) / 100);
        answer.insert("total_not_cost", std::round(notCost * 100) / 100);
        answer.insert("by_category", byCategory);
        answer.insert("categories", QVariantList(kCategories.cbegin(), kCategories.cend()));
        answer.insert("employees", DemoHr::staff());
    }
    return TestReply::ok(answer);
}

} // namespace

void install(TestService &s, const std::shared_ptr<DemoBooks::Books> &books)
{
    auto book = std::make_shared<Book>(seed(DemoRepairs::now()));
    books->expenses = [book] { return book->rows; };
    // Rows from other modules are locked and carry a source, the key by which unspend finds them
    // again.
    books->spend = [book](const QString &category, const QString &title, double amount, qint64 employee, const QString &source) {
        QVariantMap row = expense(*book, DemoRepairs::now(), category, title, amount, employee, true);
        row.insert("source", source);
        book->rows.prepend(row);
    };
    books->unspend = [book](const QString &source) {
        book->rows.removeIf([&source](const QVariantMap &e) { return e.value("source").toString() == source; });
    };
    s.on("expenses_list", [book](const RecordedRequest &r) { return list(*book, r); });
    s.on("expenses_add", [book](const RecordedRequest &r) {
        const QVariantMap body = r.json();
        const QString category = body.value("category").toString();
        const double amount = body.value("amount").toDouble();
        // Written as a negation so that NaN is refused too, along with zero, negative and
        // unreadable amounts.
        if (!(amount > 0) || !kCategories.contains(category))
            return TestReply::refusal("validation_failed", 422);
        const qint64 employee = body.value("emp_id").toLongLong();
        if (category == "advance" && employeeName(employee).isEmpty())
            return TestReply::refusal("validation_failed", 422);
        QString title = body.value("title").toString();
        if (title.isEmpty())
            title = category == "advance" ? "Advance" : category;
        Book &b = *book;
        b.rows.prepend(expense(b, DemoRepairs::now(), category, title, amount, employee, false, body.value("notes").toString()));
        // An advance is open on the employee's pay until a salary payment takes it off.
        if (category == "advance")
            DemoHr::advance(employee, amount, body.value("notes").toString());
        return TestReply::ok();
    });
    s.on("expenses_delete", [book](const RecordedRequest &r) {
        // Ids are compared as text, so the request may send the id as a number or as a string.
        const QString id = r.json().value("id").toString();
        for (int i = 0; i < book->rows.size(); ++i) {
            if (book->rows.at(i).value("exp_id").toString() != id)
                continue;
            if (book->rows.at(i).value("locked").toInt())
                return TestReply::refusal("locked");
            book->rows.removeAt(i);
            return TestReply::ok();
        }
        return TestReply::refusal("not_found", 404);
    });
}

} // namespace DemoExpenses
