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
#include "features/expenses/expense_look.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// A number, or a text of a number; anything else reads as 0.
double _real(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

QDate _firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QString _category(const QVariantMap &row)
{
    const QString c = JsonRead::str(row, QStringLiteral("exp_category"));
    return c.isEmpty() ? QStringLiteral("other") : c;
}
} // namespace

ExpensesController::ExpensesController(QObject *parent)
    : PagedController(QStringLiteral("expenses_list"), 50, QStringLiteral("exp_id"), parent),
      m_month(_firstOfMonth(Clock::now().date()))
{
    connect(this, &ExpensesController::figuresChanged, this, &ExpensesController::barChanged);
    connect(this, &PagedController::itemsChanged, this, &ExpensesController::barChanged);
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
    if (QDateTime(candidate, QTime(0, 0)) > Clock::now())
        return;
    m_month = candidate;
    emit monthChanged();
    load();
}

QVariantMap ExpensesController::query() const
{
    const QDate last = m_month.addMonths(1).addDays(-1);
    return {{QStringLiteral("from"), Fmt::serviceDay(m_month)}, {QStringLiteral("to"), Fmt::serviceDay(last)}};
}

void ExpensesController::onPayload(const QVariantMap &answer, bool reset)
{
    if (!reset)
        return;
    m_monthTotal = _real(answer.contains(QStringLiteral("total_cost")) ? answer.value(QStringLiteral("total_cost"))
                                                                      : answer.value(QStringLiteral("total_amount")));
    m_notCostTotal = _real(answer.value(QStringLiteral("total_not_cost")));

    m_categorySums.clear();
    const QVariant byCategory = answer.value(QStringLiteral("by_category"));
    if (byCategory.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = byCategory.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            const QVariant entry = it.value();
            const double sum =
                entry.typeId() == QMetaType::QVariantMap ? _real(entry.toMap().value(QStringLiteral("v"))) : 0.0;
            m_categorySums.insert(it.key(), sum);
        }
    }

    const QVariant categories = answer.value(QStringLiteral("categories"));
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
                m_employees.append(e);
    emit figuresChanged();
}

QVariantList ExpensesController::activeEmployees() const
{
    QVariantList out;
    for (const QVariant &e : m_employees)
        if (JsonRead::boolv(e, QStringLiteral("active")))
            out.append(e);
    return out;
}

QString ExpensesController::monthTitle() const
{
    return Fmt::formatPattern(QDateTime(m_month, QTime(0, 0)), QStringLiteral("MMMM y"), Fmt::loc());
}

QList<QPair<QString, double>> ExpensesController::byCategory() const
{
    QList<QPair<QString, double>> out;
    if (!m_categorySums.isEmpty()) {
        for (auto it = m_categorySums.cbegin(); it != m_categorySums.cend(); ++it)
            if (expenseIsCost(it.key()))
                out.append({it.key(), it.value().toDouble()});
        return out;
    }
    for (int i = 0; i < count(); ++i) {
        const QVariantMap row = get(i);
        const QString key = _category(row);
        const double amount = _real(row.value(QStringLiteral("exp_amount")));
        auto found = std::find_if(out.begin(), out.end(), [&key](const auto &e) { return e.first == key; });
        if (found == out.end())
            out.append({key, amount});
        else
            found->second += amount;
    }
    return out;
}

QList<QPair<QString, int>> ExpensesController::barWeights(QList<QPair<QString, double>> sums, double monthTotal)
{
    QList<QPair<QString, int>> out;
    if (sums.isEmpty() || !(monthTotal > 0))
        return out;
    std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (const auto &[key, sum] : sums) {
        const double w = std::round(sum / monthTotal * 1000.0);
        out.append({key, std::isnan(w) ? 1 : int(std::clamp(w, 1.0, 1000.0))});
    }
    return out;
}

QVariantList ExpensesController::bar() const
{
    QList<QPair<QString, double>> sums = byCategory();
    const QList<QPair<QString, int>> weights = barWeights(sums, m_monthTotal);
    std::stable_sort(sums.begin(), sums.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    const QString cur = SessionService::I().currency();
    QVariantList out;
    for (int i = 0; i < weights.size(); ++i)
        out.append(QVariantMap{{QStringLiteral("key"), weights.at(i).first},
                               {QStringLiteral("label"), ExpenseLook::I().label(weights.at(i).first)},
                               {QStringLiteral("sum"), Fmt::money(sums.at(i).second, cur)},
                               {QStringLiteral("weight"), weights.at(i).second}});
    return out;
}

QList<QByteArray> ExpensesController::viewRoleNames() const
{
    return {"title", "sub", "amount", "category", "locked"};
}

QVariantList ExpensesController::rowView(const QVariantMap &r) const
{
    const QString category = _category(r);
    QStringList sub{ExpenseLook::I().label(category)};
    const QString employee = JsonRead::str(r, QStringLiteral("emp_name"));
    if (!employee.isEmpty())
        sub.append(employee);
    sub.append(Fmt::date(r.value(QStringLiteral("exp_created"))));
    const QString notes = JsonRead::str(r, QStringLiteral("exp_notes"));
    if (!notes.isEmpty())
        sub.append(notes);
    return {JsonRead::str(r, QStringLiteral("exp_title")), Bidi::join(sub),
            Fmt::money(_real(r.value(QStringLiteral("exp_amount"))), JsonRead::str(r, QStringLiteral("exp_currency"))),
            category, JsonRead::boolv(r, QStringLiteral("locked"))};
}

QCoro::Task<bool> ExpensesController::removeTask(int index)
{
    const QVariantMap row = get(index);
    if (row.isEmpty())
        co_return false;
    const AppTranslations &t = AppTranslations::I();
    if (JsonRead::boolv(row, QStringLiteral("locked"))) {
        Toast::I().info(t.tr(QStringLiteral("expenses.locked")));
        co_return false;
    }
    QPointer<ExpensesController> self(this);
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("expenses.delete_title")), true, {},
                                            JsonRead::str(row, QStringLiteral("exp_title")));
    if (!yes)
        co_return false;
    const QVariantMap body{{QStringLiteral("id"), row.value(QStringLiteral("exp_id"))}};
    const QString endpoint = QStringLiteral("expenses_delete");
    try {
        co_await ApiClient::I().post(endpoint, body);
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return false;
    }
    Toast::I().success(AppTranslations::I().tr(QStringLiteral("expenses.deleted")));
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
    const QVariantMap args{{QStringLiteral("categories"), m_categories}, {QStringLiteral("employees"), activeEmployees()}};
    const QVariant result = co_await showAppSheet(Sheets::ExpenseFormSheet, args);
    if (self && result.toBool())
        self->load();
}

void ExpensesController::add()
{
    runDetached(addTask(), QStringLiteral("expenses"));
}
