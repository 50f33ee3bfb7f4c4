/*
 * Shows a number in two stages: Money rounds the value to fixed text, then `_group` puts commas
 * into that text, so the separators follow digits that are already rounded.
 */
#include "core/utils/number_text.h"

#include "core/utils/json_read.h"
#include "core/utils/money.h"

#include <cmath>

namespace {
QString _group(const QString &plain)
{
    QString sign;
    QString s = plain;
    if (s.startsWith(u'-')) {
        sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(u'.');
    QString whole = dot < 0 ? s : s.left(dot);
    const QString rest = dot < 0 ? QString() : s.mid(dot);
    // Going from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and then
    // 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return sign + whole + rest;
}
} // namespace

QString numberText(const QVariant &value)
{
    const double x = JsonRead::dblOf(value);
    const bool whole = std::fabs(x - std::round(x)) < 0.005;
    return _group(Money::fixed(x, whole ? 0 : 2));
}
