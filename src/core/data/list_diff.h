#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

// How a list model turns its rows into new ones so that the rows both lists hold stay where
// they are (their delegates and persistent indexes kept): the runs to remove, then the runs
// to insert. Rows are named by keys unique in each list; repeated keys, or kept rows in
// another order, ask for a reset.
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

    bool unchanged() const { return !reset && removed.isEmpty() && inserted.isEmpty(); }

    static ListDiff between(const QStringList &oldKeys, const QStringList &newKeys);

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
            rows.insert(first, count, Row());
            for (int i = first; i < first + count; ++i)
                rows[i] = next.at(i);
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
};
