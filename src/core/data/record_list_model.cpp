#include "core/data/record_list_model.h"

RecordListModel::RecordListModel(QObject *parent) : QAbstractListModel(parent) {}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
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
    bool sameKeys = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).key == m_rows.at(i).key && rows.at(i).kind == m_rows.at(i).kind;
    if (sameKeys) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).record == m_rows.at(i).record)
                continue;
            m_rows[i].record = rows.at(i).record;
            const QModelIndex at = index(int(i));
            emit dataChanged(at, at, {RecordRole});
        }
        return;
    }
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

bool RecordListModel::patch(const QString &key, const QVariantMap &record)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key != key)
            continue;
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
    emit stateChanged();
}
