/*
 * Decodes the service's maps into typed expense and employee values, and lists which form fields
 * carry a message. Amounts go through one tolerant reader, so malformed ones become 0 instead of
 * failing the whole record.
 */
#include "features/expenses/expense_records.h"

#include "core/utils/json_read.h"

double Expense::readAmount(const QVariant &v)
{
    // Chosen by stored type because QVariant's own conversion would turn true into 1. Text is
    // trimmed and must be a number as a whole: " 12.50 " gives 12.5, while "12 kg" and "1,200"
    // give 0.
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

Expense Expense::fromJson(const QVariantMap &m)
{
    Expense e;
    e.id = JsonRead::intv(m, QStringLiteral("exp_id"));
    e.title = JsonRead::str(m, QStringLiteral("exp_title"));
    const QString category = JsonRead::str(m, QStringLiteral("exp_category"));
    // An empty category must not overwrite the member's default, "other", which the look-ups and
    // sums rely on as a key.
    if (!category.isEmpty())
        e.category = category;
    e.amount = readAmount(m.value(QStringLiteral("exp_amount")));
    e.currency = JsonRead::str(m, QStringLiteral("exp_currency"));
    e.created = m.value(QStringLiteral("exp_created"));
    e.notes = JsonRead::str(m, QStringLiteral("exp_notes"));
    e.employee = JsonRead::str(m, QStringLiteral("emp_name"));
    e.locked = JsonRead::boolv(m, QStringLiteral("locked"));
    return e;
}

ExpenseEmployee ExpenseEmployee::fromJson(const QVariantMap &m)
{
    ExpenseEmployee e;
    e.id = JsonRead::intv(m, QStringLiteral("id"));
    e.name = JsonRead::str(m, QStringLiteral("name"));
    e.active = JsonRead::boolv(m, QStringLiteral("active"));
    return e;
}

ExpenseEmployee ExpenseEmployee::fromVariant(const QVariant &v)
{
    // A value that already holds the type is returned as it is; sending it through the map decoder
    // would lose its fields.
    if (v.metaType() == QMetaType::fromType<ExpenseEmployee>())
        return v.value<ExpenseEmployee>();
    return fromJson(JsonRead::asMap(v));
}

QStringList ExpenseFormErrors::keys() const
{
    QStringList out;
    if (!amount.isEmpty())
        out.append(QStringLiteral("amount"));
    if (!emp.isEmpty())
        out.append(QStringLiteral("emp"));
    if (!title.isEmpty())
        out.append(QStringLiteral("title"));
    return out;
}
