/*
 * Serves a flat list of rows to item views and keeps its change signals as narrow as it can. New
 * rows arrive through setRows, where ListDiff decides between a full model reset and separate
 * removals and insertions, while patch swaps the record of one row found by key. Loading and error
 * state go through setState, which leaves the rows untouched.
 */
#include "core/data/record_list_model.h"

#include "core/data/list_diff.h"

RecordListModel::RecordListModel(QObject *parent) : QAbstractListModel(parent) {}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children in a flat model.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case RecordRole:
        return r.record;
    case KindRole:
        return r.kind;
    case KeyRole:
        return r.key;
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{RecordRole, "record"}, {KindRole, "kind"}, {KeyRole, "rowKey"}};
}

QVariantMap RecordListModel::get(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).record : QVariantMap();
}

void RecordListModel::setRows(QList<Row> rows)
{
    const int before = count();
    // One row: the same kind and key (compared in place, nothing built); the same shared
    // record is the quick answer.
    const ListDiff diff = ListDiff::between(
        before, int(rows.size()),
        [this, &rows](int o, int n) {
            const Row &a = m_rows.at(o);
            const Row &b = rows.at(n);
            // Two empty maps can count as shared although their rows differ, so empty records are
            // told apart by key and kind alone.
            return (a.record.isSharedWith(b.record) && !a.record.isEmpty()) || (a.key == b.key && a.kind == b.kind);
        },
        [this](int o) { return std::pair(m_rows.at(o).kind, m_rows.at(o).key); },
        [&rows](int n) { return std::pair(rows.at(n).kind, rows.at(n).key); });
    if (diff.reset) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    } else {
        // Qt needs each begin call before m_rows changes and the matching end call after it, so
        // apply gets them as callbacks to place around its edits.
        const ListDiff::Steps steps{[this](int first, int last) { beginRemoveRows({}, first, last); },
                                    [this] { endRemoveRows(); },
                                    [this](int first, int last) { beginInsertRows({}, first, last); },
                                    [this] { endInsertRows(); }};
        const QList<int> changed = diff.apply(m_rows, rows, steps, [](const Row &a, const Row &b) {
            return a.record.isSharedWith(b.record) || a.record == b.record;
        });
        for (const int i : changed) {
            const QModelIndex at = index(i);
            emit dataChanged(at, at, {RecordRole});
        }
    }
    // Replacing three rows by three others changes the model but not the count, so it emits no
    // countChanged.
    if (count() != before)
        emit countChanged();
}

bool RecordListModel::patch(const QString &key, const QVariantMap &record)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key != key)
            continue;
        // Key and kind stay, so RecordRole alone is announced. Nothing is compared here: writing
        // an equal record still redraws the row.
        m_rows[i].record = record;
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at, {RecordRole});
        return true;
    }
    return false;
}

void RecordListModel::setState(bool loading, const QString &errorCode, const QString &errorText)
{
    if (loading == m_loading && errorCode == m_errorCode && errorText == m_errorText)
        return;
    m_loading = loading;
    m_errorCode = errorCode;
    m_errorText = errorText;
    // Emitted after all three fields are set, so a handler can't read a new code beside an old
    // text.
    emit stateChanged();
}
