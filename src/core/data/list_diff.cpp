#include "core/data/list_diff.h"

#include <QHash>

namespace {
// Runs of consecutive values in an ascending list: {first, count}.
QList<std::pair<int, int>> _runs(const QList<int> &rows)
{
    QList<std::pair<int, int>> out;
    for (const int r : rows) {
        if (!out.isEmpty() && out.last().first + out.last().second == r)
            ++out.last().second;
        else
            out.append({r, 1});
    }
    return out;
}
} // namespace

ListDiff ListDiff::between(const QStringList &oldKeys, const QStringList &newKeys)
{
    ListDiff d;
    QHash<QString, int> newAt;
    newAt.reserve(newKeys.size());
    for (int i = 0; i < newKeys.size(); ++i) {
        if (newAt.contains(newKeys.at(i))) {
            d.reset = true;
            return d;
        }
        newAt.insert(newKeys.at(i), i);
    }
    QHash<QString, int> oldAt;
    oldAt.reserve(oldKeys.size());
    QList<int> gone;
    QList<int> keptNew; // new rows of the kept old rows, in old order
    for (int i = 0; i < oldKeys.size(); ++i) {
        if (oldAt.contains(oldKeys.at(i))) {
            d.reset = true;
            return d;
        }
        oldAt.insert(oldKeys.at(i), i);
        const auto at = newAt.constFind(oldKeys.at(i));
        if (at == newAt.constEnd())
            gone.append(i);
        else
            keptNew.append(at.value());
    }
    const QList<std::pair<int, int>> goneRuns = _runs(gone);
    d.removed = QList<std::pair<int, int>>(goneRuns.crbegin(), goneRuns.crend());

    d.oldRow.fill(-1, newKeys.size());
    QList<int> added;
    for (int i = 0; i < newKeys.size(); ++i) {
        const auto at = oldAt.constFind(newKeys.at(i));
        if (at == oldAt.constEnd())
            added.append(i);
        else
            d.oldRow[i] = at.value();
    }
    d.inserted = _runs(added);

    // Kept rows in another order: no run of steps keeps them all.
    for (int k = 1; k < keptNew.size(); ++k)
        if (keptNew.at(k - 1) > keptNew.at(k)) {
            d = ListDiff();
            d.reset = true;
            return d;
        }
    return d;
}
