/*
 * Decodes account statement rows into StatementEntry values, one by one or as a list in the order
 * received. Amounts and type stay as sent; wording and signs are left to the code that displays
 * them.
 */
#include "domain/money/statement.h"

#include "core/utils/json_read.h"

StatementEntry StatementEntry::fromJson(const QVariantMap &m)
{
    StatementEntry e;
    e.type = JsonRead::str(m, QStringLiteral("type"));
    e.title = JsonRead::str(m, QStringLiteral("title"));
    e.label = JsonRead::str(m, QStringLiteral("label"));
    e.currency = JsonRead::str(m, QStringLiteral("currency"));
    e.method = JsonRead::str(m, QStringLiteral("method"));
    e.at = m.value(QStringLiteral("at"));
    e.amount = JsonRead::dbl(m, QStringLiteral("amount"));
    e.open = JsonRead::dbl(m, QStringLiteral("open"));
    e.total = JsonRead::dbl(m, QStringLiteral("total"));
    e.ref = JsonRead::intv(m, QStringLiteral("ref"));
    return e;
}

// The default is applied on reading, so the method field itself still shows that none was sent.
QString StatementEntry::payMethod() const
{
    return method.isEmpty() ? QStringLiteral("cash") : method;
}

QList<StatementEntry> StatementEntry::listFromJson(const QVariant &list)
{
    QList<StatementEntry> out;
    for (const QVariantMap &m : JsonRead::listOf(list))
        out.append(fromJson(m));
    return out;
}
