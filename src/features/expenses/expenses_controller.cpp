/*
 * Drives the expenses of one month: the paged rows, the month's totals, the category bar, and
 * adding or deleting an expense. The chosen month supplies the query's date range, and the answer
 * that resets the list also brings the totals, category sums, form categories and employees. The
 * bar is computed on demand from these figures, or from the loaded rows when there are no category
 * sums. Adding and deleting don't patch this state; both load again on success.
 */
#include "features/expenses/expenses_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/expenses/expense_form.h"
#include "features/expenses/expense_look.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
QDate _firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

} // namespace

ExpensesController::ExpensesController(QObject *parent)
    : PagedController(QStringLiteral("expenses_list"), 50, QStringLiteral("exp_id"), parent),
      m_month(_firstOfMonth(Clock::now().date()))
{
    connect(this, &ExpensesController::figuresChanged, this, &ExpensesController::barChanged);
    // The bar may be summed from loaded rows, so a change of rows has to refresh it just as new
    // figures do.
    connect(this, &PagedController::itemsChanged, this, &ExpensesController::barChanged);
    // Month title, row labels and bar labels are translated when read, so a language change has to
    // announce all three.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, [this] {
        refreshViews();
        emit monthChanged();
        emit barChanged();
    });
}

ExpensesController *ExpensesController::scoped()
{
    return Scoped::put<ExpensesController>([] {
        auto *c = new ExpensesController();
        c->start();
        return c;
    });
}

bool ExpensesController::isCurrent() const
{
    const QDate today = Clock::now().date();
    return m_month.year() == today.year() && m_month.month() == today.month();
}

void ExpensesController::shift(int delta)
{
    const QDate candidate = m_month.addMonths(delta);
    // Months that haven't begun are refused. On 20 May, a step of 1 from May gives 1 June 00:00,
    // which is later than now, so nothing changes; a step of -1 gives 1 April and loads. Since
    // m_month is a first day, addMonths never has to shorten the date.
    if (QDateTime(candidate, QTime(0, 0)) > Clock::now())
        return;
    // Must be set before load(), because query() takes its range from it.
    m_month = candidate;
    emit monthChanged();
    load();
}

QVariantMap ExpensesController::query() const
{
    // The day before the next month's first, which handles month lengths and leap years: February
    // 2024 becomes 1 March less one day, 29 February.
    const QDate last = m_month.addMonths(1).addDays(-1);
    return {{QStringLiteral("from"), Fmt::serviceDay(m_month)}, {QStringLiteral("to"), Fmt::serviceDay(last)}};
}

void ExpensesController::onPayload(const QVariantMap &answer, bool reset)
{
    // Figures are taken from the resetting answer alone; later pages leave the totals and lists as
    // they are.
    if (!reset)
        return;
    // The fallback depends on the key being absent, not on its value: a "total_cost" that is
    // present but null reads as 0 and "total_amount" is not consulted.
    m_monthTotal = Expense::readAmount(answer.contains(QStringLiteral("total_cost")) ? answer.value(QStringLiteral("total_cost"))
                                                                      : answer.value(QStringLiteral("total_amount")));
    m_notCostTotal = Expense::readAmount(answer.value(QStringLiteral("total_not_cost")));

    m_categorySums.clear();
    const QVariant byCategory = answer.value(QStringLiteral("by_category"));
    if (byCategory.typeId() == QMetaType::QVariantMap) {
        // By key, as the service's object is read.
        const QVariantMap m = byCategory.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const QVariant entry = it.value();
            // An entry that isn't a map keeps its key with a sum of 0, rather than being dropped.
            const double sum =
                entry.typeId() == QMetaType::QVariantMap ? Expense::readAmount(entry.toMap().value(QStringLiteral("v"))) : 0.0;
            m_categorySums.append({it.key(), sum});
        }
    }

    const QVariant categories = answer.value(QStringLiteral("categories"));
    // A missing or empty list leaves the earlier categories in place, so the add form keeps its
    // choices. Employees below are treated differently: they are cleared first, and an answer
    // without them leaves none.
    if (categories.typeId() == QMetaType::QVariantList && !categories.toList().isEmpty()) {
        QStringList keys;
        for (const QVariant &c : categories.toList())
            keys.append(c.toString());
        m_categories = keys;
    }

    m_employees.clear();
    const QVariant employees = answer.value(QStringLiteral("employees"));
    if (employees.typeId() == QMetaType::QVariantList)
        for (const QVariant &e : employees.toList())
            if (e.typeId() == QMetaType::QVariantMap)
                m_employees.append(ExpenseEmployee::fromJson(e.toMap()));
    emit figuresChanged();
}

QVariantList ExpensesController::employees() const
{
    QVariantList out;
    for (const ExpenseEmployee &e : m_employees)
        out.append(QVariant::fromValue(e));
    return out;
}

QList<ExpenseEmployee> ExpensesController::activeEmployees() const
{
    QList<ExpenseEmployee> out;
    for (const ExpenseEmployee &e : m_employees)
        if (e.active)
            out.append(e);
    return out;
}

QString ExpensesController::monthTitle() const
{
    return Fmt::formatPattern(QDateTime(m_month, QTime(0, 0)), QStringLiteral("MMMM y"), Fmt::loc());
}

// Prefers the service's sums, which cover what it reports for the month, and keeps the cost
// categories among them. Without such sums it adds up the rows loaded so far, in order of first
// appearance, so the result grows as further pages arrive.
QList<QPair<QString, double>> ExpensesController::byCategory() const
{
    QList<QPair<QString, double>> out;
    if (!m_categorySums.isEmpty()) {
        for (const auto &[key, sum] : m_categorySums)
            if (expenseIsCost(key))
                out.append({key, sum});
        return out;
    }
    for (int i = 0; i < count(); ++i) {
        const Expense row = Expense::fromJson(get(i));
        const QString &key = row.category;
        const double amount = row.amount;
        auto found = std::find_if(out.begin(), out.end(), [&key](const auto &e) { return e.first == key; });
        if (found == out.end())
            out.append({key, amount});
        else
            found->second += amount;
    }
    return out;
}

// Gives each category its share of the month in thousandths, largest first. With a total of 2000,
// sums of 1500, 500 and 0.4 give 750, 250 and, since 0.2 rounds to 0, the minimum of 1. An empty
// list or a total that isn't above zero gives no weights, which also rules out dividing by zero.
QList<QPair<QString, int>> ExpensesController::barWeights(QList<QPair<QString, double>> sums, double monthTotal)
{
    QList<QPair<QString, int>> out;
    if (sums.isEmpty() || !(monthTotal > 0))
        return out;
    std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[key, sum] : sums) {
        const double w = std::round(sum / monthTotal * 1000.0);
        // NaN is caught before the clamp, because clamping would pass it on and converting it to
        // int is undefined.
        out.append({key, std::isnan(w) ? 1 : int(std::clamp(w, 1.0, 1000.0))});
    }
    return out;
}

QList<ExpenseBarPart> ExpensesController::barParts() const
{
    QList<QPair<QString, double>> sums = byCategory();
    const QList<QPair<QString, int>> weights = barWeights(sums, m_monthTotal);
    // barWeights() sorted its own copy, so this list needs the same stable sort with the same
    // comparison; otherwise index i would pair one category's weight with another's sum.
    std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const QString cur = SessionService::I().currency();
    int allWeights = 0;
    for (const auto &w : weights)
        allWeights += w.second;
    QList<ExpenseBarPart> out;
    for (int i = 0; i < weights.size(); ++i) {
        ExpenseBarPart part;
        part.key = weights.at(i).first;
        part.label = ExpenseLook::I().label(part.key);
        part.sum = Fmt::money(sums.at(i).second, cur);
        part.weight = weights.at(i).second;
        // Divides by the actual sum of weights, not by 1000, because rounding and the minimum of 1
        // can move that sum. Weights 750, 250 and 1 give 750/1001 for the first, and the shares
        // still add up to 1.
        part.share = double(part.weight) / double(std::max(1, allWeights));
        part.gaps = int(weights.size()) - 1;
        out.append(part);
    }
    return out;
}

QVariantList ExpensesController::bar() const
{
    QVariantList out;
    for (const ExpenseBarPart &p : barParts())
        out.append(QVariant::fromValue(p));
    return out;
}

QList<QByteArray> ExpensesController::viewRoleNames() const
{
    // The order must match the list rowView() returns, value for value; a role added here needs
    // its value at the same place there.
    return {"title", "sub", "amount", "category", "locked"};
}

QVariantList ExpensesController::rowView(const QVariantMap &record) const
{
    const Expense e = Expense::fromJson(record);
    // The second line joins label, employee, date and notes in that order, leaving out an empty
    // employee or empty notes.
    QStringList sub{ExpenseLook::I().label(e.category)};
    if (!e.employee.isEmpty())
        sub.append(e.employee);
    sub.append(Fmt::date(e.created));
    if (!e.notes.isEmpty())
        sub.append(e.notes);
    return {e.title, Bidi::join(sub), Fmt::money(e.amount, e.currency), e.category, e.locked};
}

QCoro::Task<bool> ExpensesController::removeTask(int index)
{
    if (index < 0 || index >= count())
        co_return false;
    // A copy taken before the first wait: the list may change while the dialog is open, and the
    // index could then point to another expense. The id sent is that of the row the user was asked
    // about.
    const Expense row = Expense::fromJson(get(index));
    const AppTranslations &t = AppTranslations::I();
    if (row.locked) {
        Toast::I().info(t.tr(QStringLiteral("expenses.locked")));
        co_return false;
    }
    // The controller can be destroyed while the dialog or the request is pending, so after the
    // waits it is reached through this guarded pointer.
    QPointer<ExpensesController> self(this);
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("expenses.delete_title")), true, {},
                                            row.title);
    if (!yes)
        co_return false;
    const QVariantMap body{{QStringLiteral("id"), row.id}};
    const QString endpoint = QStringLiteral("expenses_delete");
    try {
        co_await ApiClient::I().post(endpoint, body);
    } catch (...) {
        // A failed request ends as a toast and false; the list is not loaded again.
        Toast::I().error(std::current_exception());
        co_return false;
    }
    Toast::I().success(AppTranslations::I().tr(QStringLiteral("expenses.deleted")));
    // Loading again brings the totals and category sums up to date along with the rows. If the
    // controller is gone, the deletion still counts and the result is true.
    if (self)
        self->load();
    co_return true;
}

void ExpensesController::remove(int index)
{
    runDetached(removeTask(index), QStringLiteral("expenses"));
}

QCoro::Task<void> ExpensesController::addTask()
{
    QPointer<ExpensesController> self(this);
    // The form offers active employees only. Both lists are passed by value, so the open sheet
    // doesn't depend on this controller's members, which a load may replace meanwhile.
    const bool added = co_await showExpenseForm(m_categories, activeEmployees());
    if (self && added)
        self->load();
}

void ExpensesController::add()
{
    runDetached(addTask(), QStringLiteral("expenses"));
}
