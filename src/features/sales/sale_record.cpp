#include "features/sales/sale_record.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bounded.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

namespace SaleRecord {

bool whollyReturned(const QVariantMap &sale)
{
    return JsonRead::str(sale, QStringLiteral("status")) == QLatin1String("returned");
}

bool partlyReturned(const QVariantMap &sale)
{
    return !whollyReturned(sale) && JsonRead::dbl(sale, QStringLiteral("returned")) > 0;
}

bool owed(const QVariantMap &sale) { return JsonRead::dbl(sale, QStringLiteral("remaining")) > 0; }

bool profitVisible(const QVariantMap &saleOrTotals) { return saleOrTotals.contains(QStringLiteral("profit")); }

QString method(const QVariantMap &saleOrReturn)
{
    const QString m = JsonRead::str(saleOrReturn, QStringLiteral("method"));
    return m.isEmpty() ? QStringLiteral("cash") : m;
}

QString methodLabel(const QVariantMap &saleOrReturn)
{
    return AppTranslations::I().tr(QStringLiteral("sales.m_") + method(saleOrReturn));
}

QString currency(const QVariantMap &record)
{
    const QString c = JsonRead::str(record, QStringLiteral("currency"));
    return c.isEmpty() ? SessionService::I().currency() : c;
}

QString money(const QVariantMap &record, const QString &key)
{
    return Fmt::money(JsonRead::dbl(record, key), currency(record));
}

std::optional<QString> customer(const QVariantMap &sale)
{
    const QVariantMap client = JsonRead::mapv(sale, QStringLiteral("client"));
    if (client.isEmpty())
        return std::nullopt;
    return JsonRead::str(client, QStringLiteral("name"));
}

double shownAmount(const QVariantMap &row)
{
    if (whollyReturned(row) && row.contains(QStringLiteral("original")))
        return JsonRead::dbl(row, QStringLiteral("original"));
    return JsonRead::dbl(row, QStringLiteral("total"));
}

qint64 returnable(const QVariantMap &line)
{
    return Bounded::sub(JsonRead::intv(line, QStringLiteral("qty")), JsonRead::intv(line, QStringLiteral("returned")));
}

bool restocked(const QVariantMap &ret) { return JsonRead::boolv(ret, QStringLiteral("restock")); }

std::optional<QVariantMap> findReturn(const QVariantMap &sale, qint64 id)
{
    for (const QVariantMap &r : JsonRead::listv(sale, QStringLiteral("returns")))
        if (JsonRead::intv(r, QStringLiteral("id")) == id)
            return r;
    return std::nullopt;
}

} // namespace SaleRecord
