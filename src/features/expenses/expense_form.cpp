/*
 * Holds what the user enters for a new expense, checks it and posts it. The category steers the
 * rest: it decides the hint, whether employees are offered, which fields are required and whether
 * an employee id is sent. Saving runs the checks first, publishes their translated messages, and
 * posts the body only when there are none. The free function at the end opens the sheet and turns
 * its result into a bool.
 */
#include "features/expenses/expense_form.h"

#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/post_action.h"

namespace {
// Shared by the display and the request body, so an employee is sent just for the categories that
// can show the chips.
bool _takesEmployee(const QString &category)
{
    return category == QLatin1String("advance") || category == QLatin1String("salaries");
}
} // namespace

ExpenseFormController::ExpenseFormController(QObject *parent) : QObject(parent) {}

void ExpenseFormController::setCategory(const QString &category)
{
    // The picked employee stays stored when the category changes; body() leaves it out where the
    // category takes none, so switching from "advance" to "rent" and back keeps the pick.
    m_category = category;
    emit categoryChanged();
}

QString ExpenseFormController::hintKey() const
{
    if (m_category == QLatin1String("advance"))
        return QStringLiteral("expenses.hint_advance");
    if (m_category == QLatin1String("owner_draw"))
        return QStringLiteral("expenses.hint_owner_draw");
    return {};
}

bool ExpenseFormController::showEmployees() const
{
    return !m_employees.isEmpty() && _takesEmployee(m_category);
}

void ExpenseFormController::setEmpId(qint64 id)
{
    m_empId = id;
    emit empIdChanged();
}

QVariantList ExpenseFormController::employees() const
{
    QVariantList out;
    for (const ExpenseEmployee &e : m_employees)
        out.append(QVariant::fromValue(e));
    return out;
}

void ExpenseFormController::setEmployees(const QVariantList &employees)
{
    QList<ExpenseEmployee> typed;
    // Each entry may be a typed value or a plain map; both end up as typed employees before the
    // other overload stores them.
    for (const QVariant &e : employees)
        typed.append(ExpenseEmployee::fromVariant(e));
    setEmployees(typed);
}

void ExpenseFormController::setEmployees(const QList<ExpenseEmployee> &employees)
{
    m_employees = employees;
    emit setUpChanged();
}

void ExpenseFormController::setFields(const QString &title, const QString &amount, const QString &notes, const QString &method)
{
    m_title = title;
    m_amount = amount;
    m_notes = notes;
    m_method = method;
    emit fieldsChanged();
}

ExpenseFormErrors ExpenseFormController::check() const
{
    ExpenseFormErrors errors;
    if (m_title.trimmed().isEmpty() && m_category == QLatin1String("other"))
        errors.title = QStringLiteral("val.required");
    // The negated comparison rejects zero and negative amounts, and would reject NaN as well,
    // which a plain "<= 0" test lets through.
    if (!(parseMoney(m_amount) > 0))
        errors.amount = QStringLiteral("val.required");
    // "salaries" passes without an employee; body() then simply has no "emp_id".
    if (m_category == QLatin1String("advance") && !m_empId)
        errors.emp = QStringLiteral("expenses.pick_employee");
    return errors;
}

QVariantMap ExpenseFormController::body() const
{
    QVariantMap out{{QStringLiteral("title"), m_title.trimmed()},
                    {QStringLiteral("category"), m_category},
                    {QStringLiteral("amount"), parseMoney(m_amount)},
                    {QStringLiteral("notes"), m_notes.trimmed()},
                    {QStringLiteral("pay_method"), m_method}};
    if (m_empId && _takesEmployee(m_category))
        out.insert(QStringLiteral("emp_id"), *m_empId);
    return out;
}

void ExpenseFormController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> ExpenseFormController::saveTask()
{
    // A second save while a post is under way ends here with false, which keeps one tap too many
    // from adding the expense twice.
    if (m_busy)
        co_return false;
    const ExpenseFormErrors keys = check();
    const auto tr = [](const QString &key) { return key.isEmpty() ? QString() : AppTranslations::I().tr(key); };
    ExpenseFormErrors errors;
    errors.title = tr(keys.title);
    errors.amount = tr(keys.amount);
    errors.emp = tr(keys.emp);
    // Stored even when empty, so messages from an earlier failed attempt disappear once the fields
    // are right.
    m_errors = errors;
    emit errorsChanged();
    if (!errors.isEmpty())
        co_return false;
    co_return co_await PostAction::post(this, [this](bool on) { setBusy(on); }, QStringLiteral("expenses_add"), body(),
                                        QStringLiteral("expenses.added"));
}

void ExpenseFormController::save()
{
    PostAction::thenEmit(this, saveTask(), &ExpenseFormController::saved, QStringLiteral("expenses"));
}

// The parameters are taken by value because a coroutine must own what it uses across a suspension.
// A sheet closed without a result gives an invalid variant, which reads as false.
QCoro::Task<bool> showExpenseForm(QStringList categories, QList<ExpenseEmployee> employees)
{
    QVariantList offered;
    for (const ExpenseEmployee &e : employees)
        offered.append(QVariant::fromValue(e));
    const QVariantMap args{{QStringLiteral("categories"), categories}, {QStringLiteral("employees"), offered}};
    const QVariant result = co_await showAppSheet(Sheets::ExpenseFormSheet, args);
    co_return result.toBool();
}
