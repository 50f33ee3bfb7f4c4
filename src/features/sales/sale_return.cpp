// The rules of a return against a sale: which lines can come back, where the choice starts,
// what the return is worth and the body that records it.
#include "features/sales/sale_record.h"

#include "core/utils/money.h"

#include <algorithm>

QList<SaleLine> Sale::returnableLines() const
{
    QList<SaleLine> out;
    for (const SaleLine &l : items)
        if (l.returnable() > 0)
            out.append(l);
    return out;
}

std::optional<SaleLine> Sale::line(qint64 lineId) const
{
    for (const SaleLine &l : items)
        if (l.lineId == lineId)
            return l;
    return std::nullopt;
}

// Any other method on the sale, an empty one included, starts as cash.
QString Sale::startReturnMethod() const
{
    return method == QLatin1String("card") || method == QLatin1String("transfer") ? method : QStringLiteral("cash");
}

ReturnChoice Sale::startReturnChoice() const
{
    const QList<SaleLine> open = returnableLines();
    // Lines already fully returned are not in `open`, so a sale of many lines still qualifies once
    // a single piece is left.
    if (open.size() == 1 && open.first().returnable() == 1)
        return {{open.first().lineId, 1}};
    return {};
}

bool anyChosen(const ReturnChoice &chosen)
{
    return std::any_of(chosen.cbegin(), chosen.cend(), [](qint64 q) { return q > 0; });
}

ReturnPreview Sale::returnPreview(const ReturnChoice &chosen) const
{
    bool whole = true;
    double sum = 0;
    for (const SaleLine &l : items) {
        const qint64 c = chosen.value(l.lineId, 0);
        // A line with nothing left has returnable() 0, so having no entry for it does not stop the
        // return from counting as whole.
        if (c < l.returnable())
            whole = false;
        sum += double(c) * l.price;
    }
    ReturnPreview p;
    // A whole return takes the total as it stands, so rounding a share cannot leave a cent over;
    // otherwise the picked prices are scaled by total / subtotal.
    if (whole)
        p.value = total;
    else if (subtotal > 0)
        p.value = Money::round2(sum * total / subtotal);
    p.value = std::min(p.value, total);
    // The payment first covers what stays sold. With subtotal 100, total 90, paid 60 and lines
    // worth 50 picked: value 45, kept min(45, 60) = 45, refund 15, debtOff 30.
    const double kept = std::min(Money::round2(total - p.value), paid);
    p.refund = Money::round2(paid - kept);
    p.debtOff = Money::round2(p.value - p.refund);
    return p;
}

QVariantMap Sale::returnBody(const ReturnChoice &chosen, const QString &refundMethod, bool restock,
                             const QString &reason) const
{
    QVariantMap picked;
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it)
        if (it.value() > 0)
            picked.insert(QString::number(it.key()), it.value());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("lines"), picked},
            {QStringLiteral("method"), refundMethod},
            {QStringLiteral("restock"), restock ? 1 : 0},
            {QStringLiteral("reason"), reason.trimmed()}};
}
