#include "features/sales/sale_return.h"

#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "features/sales/sale_record.h"

#include <algorithm>

namespace {
const QString kItems = QStringLiteral("items");
const QString kLineId = QStringLiteral("line_id");
} // namespace

namespace SaleReturn {

QList<QVariantMap> lines(const QVariantMap &sale)
{
    QList<QVariantMap> out;
    for (const QVariantMap &line : JsonRead::listv(sale, kItems))
        if (SaleRecord::returnable(line) > 0)
            out.append(line);
    return out;
}

QString startMethod(const QVariantMap &sale)
{
    const QString m = JsonRead::str(sale, QStringLiteral("method"));
    return m == QLatin1String("card") || m == QLatin1String("transfer") ? m : QStringLiteral("cash");
}

Choice startChoice(const QVariantMap &sale)
{
    const QList<QVariantMap> open = lines(sale);
    if (open.size() == 1 && SaleRecord::returnable(open.first()) == 1)
        return {{JsonRead::intv(open.first(), kLineId), 1}};
    return {};
}

qint64 clamp(const QVariantMap &line, qint64 qty)
{
    return std::clamp<qint64>(qty, 0, std::max<qint64>(0, SaleRecord::returnable(line)));
}

bool any(const Choice &chosen)
{
    return std::any_of(chosen.cbegin(), chosen.cend(), [](qint64 q) { return q > 0; });
}

Preview preview(const QVariantMap &sale, const Choice &chosen)
{
    bool whole = true;
    double sum = 0;
    for (const QVariantMap &line : JsonRead::listv(sale, kItems)) {
        const qint64 c = chosen.value(JsonRead::intv(line, kLineId), 0);
        if (c < SaleRecord::returnable(line))
            whole = false;
        sum += double(c) * JsonRead::dbl(line, QStringLiteral("price"));
    }
    const double total = JsonRead::dbl(sale, QStringLiteral("total"));
    const double subtotal = JsonRead::dbl(sale, QStringLiteral("subtotal"));
    const double paid = JsonRead::dbl(sale, QStringLiteral("paid"));
    Preview p;
    if (whole)
        p.value = total;
    else if (subtotal > 0)
        p.value = Money::round2(sum * total / subtotal);
    p.value = std::min(p.value, total);
    const double kept = std::min(Money::round2(total - p.value), paid);
    p.refund = Money::round2(paid - kept);
    p.debtOff = Money::round2(p.value - p.refund);
    return p;
}

QVariantMap body(const QVariantMap &sale, const Choice &chosen, const QString &method, bool restock,
                 const QString &reason)
{
    QVariantMap picked;
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        if (it.value() > 0)
            picked.insert(QString::number(it.key()), it.value());
    return {{QStringLiteral("id"), JsonRead::intv(sale, QStringLiteral("id"))},
            {QStringLiteral("lines"), picked},
            {QStringLiteral("method"), method},
            {QStringLiteral("restock"), restock ? 1 : 0},
            {QStringLiteral("reason"), reason.trimmed()}};
}

} // namespace SaleReturn
