#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>
#include <memory>

// What a list model told its views, checked by Qt's model tester as it goes: resets, rows
// removed and inserted, rows changed. `follow` pins a persistent index on every row by a key
// of the row; `followed` says whether each still points at a row of that key (the rows
// that stayed kept their index, so their delegates stayed).
class ModelSteps
{
public:
    using KeyOf = std::function<QString(const QModelIndex &)>;

    ModelSteps(QAbstractItemModel *model, KeyOf keyOf)
        : m_model(model), m_keyOf(std::move(keyOf)),
          m_tester(std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest))
    {
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                         [this](const QModelIndex &, int first, int last) { removed += last - first + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                         [this](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                         [this](const QModelIndex &a, const QModelIndex &b) { changed += b.row() - a.row() + 1; });
    }

    void clear()
    {
        resets = removed = inserted = changed = 0;
    }

    void follow()
    {
        m_pinned.clear();
        for (int r = 0; r < m_model->rowCount(); ++r) {
            const QModelIndex at = m_model->index(r, 0);
            m_pinned.append({QPersistentModelIndex(at), m_keyOf(at)});
        }
    }

    // Every pinned row whose key is still there: its index now points at that key's row.
    bool followed(const QStringList &keysNow) const
    {
        for (const auto &[index, key] : m_pinned) {
            if (!keysNow.contains(key))
                continue;
            if (!index.isValid() || m_keyOf(index) != key)
                return false;
        }
        return true;
    }

    int resets = 0;
    int removed = 0;
    int inserted = 0;
    int changed = 0;

private:
    QAbstractItemModel *m_model;
    KeyOf m_keyOf;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    QList<std::pair<QPersistentModelIndex, QString>> m_pinned;
};
