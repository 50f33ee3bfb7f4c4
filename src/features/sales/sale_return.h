#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// The rules of a return against a sale (see SaleRecord for the maps): which lines can come
// back, where the choice starts, what the return is worth and the body that records it.
namespace SaleReturn {
// Chosen quantities by "line_id"; a line without an entry counts 0.
using Choice = QHash<qint64, qint64>;

// The sale's lines with something left to return, in the sale's order.
QList<QVariantMap> lines(const QVariantMap &sale);
// "card" or "transfer" when the sale was paid so, else "cash".
QString startMethod(const QVariantMap &sale);
// One line left with one item on it starts chosen; else nothing does.
Choice startChoice(const QVariantMap &sale);
// `qty` held to 0 .. the line's returnable quantity.
qint64 clamp(const QVariantMap &line, qint64 qty);
// Some chosen quantity is above 0.
bool any(const Choice &chosen);

// The preview of a choice: its value (the receipt discount shared over the lines in
// proportion, the whole total when everything left comes back), the part paid back and the
// part taken off what is still owed. Worked in cents.
struct Preview
{
    double value = 0;
    double refund = 0;
    double debtOff = 0;
};
Preview preview(const QVariantMap &sale, const Choice &chosen);

// The "sales_return" body: {"id", "lines" {line id as text: qty above 0}, "method",
// "restock" 1/0, "reason" trimmed}.
QVariantMap body(const QVariantMap &sale, const Choice &chosen, const QString &method, bool restock,
                 const QString &reason);
}
