#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <utility>

// How a list model turns its rows into new ones so that the rows both lists hold stay where
// they are (their delegates and persistent indexes kept): the runs to remove, then the runs
// to insert. When most rows come or go in scattered runs, or the steps would be many, a
// reset costs less and is asked for instead; so is one for repeated keys or kept rows in
// another order.
struct ListDiff
{
    // Removals in old rows {first, count}, last run first: each applies to the list left by
    // the ones before.
    QList<std::pair<int, int>> removed;
    // Insertions in new rows {first, count}, first run first.
    QList<std::pair<int, int>> inserted;
    // For each new row, its old row; -1 for an inserted one.
    QList<int> oldRow;
    bool reset = false;

    // Past this many rows coming and going, when they also outnumber the kept rows and come
    // in more than a few runs, a reset is cheaper than the steps (and rebuilds about a
    // screenful of delegates either way). A few runs stay steps whatever their length: a
    // view takes each in one go and keeps the rows in view where they are.
    static constexpr int kResetRows = 64;
    static constexpr int kFewRuns = 4;
    // Past this many runs of steps a reset is cheaper: every run is a signal each view and
    // every persistent index goes through.
    static constexpr int kMaxRuns = 64;

    bool unchanged() const { return !reset && removed.isEmpty() && inserted.isEmpty(); }

    // Rows named by keys unique in each list.
    static ListDiff between(const QStringList &oldKeys, const QStringList &newKeys);

    // Rows compared without building anything per row. `same(o, n)`: old row o and new row
    // n are one row (a cheap test, such as a shared record; false when it cannot tell). It is
    // tried first, for the usual filter steps (rows only went, or only came, in order). When
    // it does not explain the change, `oldKey(o)` and `newKey(n)` name the rows (an id, unique
    // in each list) and the lists are matched by those.
    template<typename Same, typename OldKey, typename NewKey>
    static ListDiff between(int oldCount, int newCount, Same same, OldKey oldKey, NewKey newKey)
    {
        ListDiff d;
        d.oldRow.resize(newCount);
        int head = 0;
        while (head < oldCount && head < newCount && same(head, head)) {
            d.oldRow[head] = head;
            ++head;
        }
        int oldEnd = oldCount, newEnd = newCount;
        while (oldEnd > head && newEnd > head && same(oldEnd - 1, newEnd - 1)) {
            --oldEnd;
            --newEnd;
            d.oldRow[newEnd] = oldEnd;
        }
        if (!d.matchInOrder(head, oldEnd, newEnd, same) && !d.matchByKeys(head, oldEnd, newEnd, oldKey, newKey))
            return resetOnly();
        d.finish(oldCount);
        return d;
    }

    // The model's begin and end calls (protected, so made as lambdas inside the model).
    struct Steps
    {
        std::function<void(int first, int last)> beginRemove;
        std::function<void()> endRemove;
        std::function<void(int first, int last)> beginInsert;
        std::function<void()> endInsert;
    };
    // Turns `rows` into `next` by the removals and insertions (not for a reset). Returns, per
    // new row, whether it was kept with another value (`same` tells), for dataChanged.
    template<typename Row, typename Same>
    QList<int> apply(QList<Row> &rows, const QList<Row> &next, const Steps &steps, Same same) const
    {
        for (const auto &[first, count] : removed) {
            steps.beginRemove(first, first + count - 1);
            rows.remove(first, count);
            steps.endRemove();
        }
        for (const auto &[first, count] : inserted) {
            steps.beginInsert(first, first + count - 1);
            if (rows.isEmpty() && count == next.size()) {
                rows = next; // every row new: shared, not copied one by one
            } else {
                rows.insert(first, count, Row());
                for (int i = first; i < first + count; ++i)
                    rows[i] = next.at(i);
            }
            steps.endInsert();
        }
        QList<int> changed;
        for (int i = 0; i < next.size(); ++i) {
            if (oldRow.at(i) < 0 || same(rows.at(i), next.at(i)))
                continue;
            rows[i] = next.at(i);
            changed.append(i);
        }
        return changed;
    }

private:
    static ListDiff resetOnly()
    {
        ListDiff d;
        d.reset = true;
        return d;
    }

    // Old rows [head, oldEnd) against new rows [head, newEnd) by `same` alone: the new rows
    // all found among the old in order (rows went), or the old among the new (rows came).
    template<typename Same>
    bool matchInOrder(int head, int oldEnd, int newEnd, Same &same)
    {
        int o = head;
        int n = head;
        for (; n < newEnd; ++n) {
            while (o < oldEnd && !same(o, n))
                ++o;
            if (o == oldEnd)
                break;
            oldRow[n] = o++;
        }
        if (n == newEnd)
            return true;
        n = head;
        for (o = head; o < oldEnd; ++o) {
            while (n < newEnd && !same(o, n))
                oldRow[n++] = -1;
            if (n == newEnd)
                return false;
            oldRow[n++] = o;
        }
        for (; n < newEnd; ++n)
            oldRow[n] = -1;
        return true;
    }

    // The same rows matched by their keys; false for a repeated key.
    template<typename OldKey, typename NewKey>
    bool matchByKeys(int head, int oldEnd, int newEnd, OldKey &oldKey, NewKey &newKey)
    {
        using Key = std::decay_t<decltype(newKey(0))>;
        QHash<Key, int> newAt;
        newAt.reserve(newEnd - head);
        for (int n = head; n < newEnd; ++n) {
            oldRow[n] = -1;
            const qsizetype before = newAt.size();
            newAt.insert(newKey(n), n);
            if (newAt.size() == before)
                return false;
        }
        for (int o = head; o < oldEnd; ++o) {
            const auto at = newAt.constFind(oldKey(o));
            if (at == newAt.constEnd())
                continue;
            if (oldRow[at.value()] >= 0)
                return false;
            oldRow[at.value()] = o;
        }
        return true;
    }

    // The runs from `oldRow`, or a reset when kept rows changed order or a reset is cheaper.
    void finish(int oldCount);
};
