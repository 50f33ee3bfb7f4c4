/*
 * Turns a mapping from new rows to old ones into the removal and insertion runs a list model
 * applies, or into a request for a reset.
 */
#include "core/data/list_diff.h"

#include <algorithm>

ListDiff ListDiff::between(const QStringList &oldKeys, const QStringList &newKeys)
{
    return between(
        int(oldKeys.size()), int(newKeys.size()), [](int, int) { return false; },
        [&oldKeys](int o) { return oldKeys.at(o); }, [&newKeys](int n) { return newKeys.at(n); });
}

void ListDiff::finish(int oldCount)
{
    int kept = 0;
    int last = -1;
    QList<bool> stays(oldCount, false);
    for (const int o : std::as_const(oldRow)) {
        if (o < 0)
            continue;
        // Steps cannot move a row, so kept old rows must ascend: 0, 2, 1 gives a reset at the 1.
        if (o < last) {
            *this = ListDiff();
            reset = true;
            return;
        }
        last = o;
        stays[o] = true;
        ++kept;
    }
    // Joins neighbouring rows: 2, 3 and 6 become {2, 2} and {6, 1}.
    auto runs = [](QList<std::pair<int, int>> &out, int count, auto in) {
        for (int i = 0; i < count; ++i) {
            if (!in(i))
                continue;
            if (!out.isEmpty() && out.last().first + out.last().second == i)
                ++out.last().second;
            else
                out.append({i, 1});
        }
    };
    runs(removed, oldCount, [&stays](int o) { return !stays.at(o); });
    runs(inserted, int(oldRow.size()), [this](int n) { return oldRow.at(n) < 0; });
    const qsizetype steps = removed.size() + inserted.size();
    // With 100 old rows, 50 new and 30 kept, 70 + 20 = 90 rows move.
    const int moving = oldCount - kept + int(oldRow.size()) - kept;
    if (steps > kMaxRuns || (steps > kFewRuns && moving > kResetRows && moving > kept)) {
        *this = ListDiff();
        reset = true;
        return;
    }
    // Removing from the end leaves the earlier row numbers valid.
    std::reverse(removed.begin(), removed.end());
}
