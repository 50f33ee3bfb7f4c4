#include "features/expenses/expenses_controller.h"

#include "core/utils/clock.h"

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
} // namespace

ExpensesController::ExpensesController(QObject *parent)
    : PagedController(QStringLiteral("expenses_list"), 50, QStringLiteral("exp_id"), parent),
      m_month(_firstOfMonth(Clock::now().date()))
{
}

QString ExpensesController::_d(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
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
    return {{QStringLiteral("from"), _d(m_month)}, {QStringLiteral("to"), _d(last)}};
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
