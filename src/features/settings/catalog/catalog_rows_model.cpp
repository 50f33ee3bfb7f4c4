/*
 * Holds the flattened catalogue tree as list rows, where a row stores indexes into a shared
 * catalogue instead of copies of names or states. apply() takes a new catalogue with its rows and
 * open sets, compares the row keys with the previous ones and reports the difference as at most
 * one removal and one insertion, plus updates of the kept ends. data() follows a row's indexes on
 * demand. Rows and catalogue must come from the same tree, because old indexes in a new catalogue
 * could name another entry or run past a list.
 */
#include "features/settings/catalog/catalog_rows_model.h"

using CatalogTree::Row;

CatalogRowsModel::CatalogRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int CatalogRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const Row *CatalogRowsModel::row(int index) const
{
    // An invalid QModelIndex has row -1, so data() gets null here and answers with an empty
    // QVariant.
    return index >= 0 && index < m_rows.size() ? &m_rows.at(index) : nullptr;
}

QStringList CatalogRowsModel::keys() const { return m_keys; }

QVariant CatalogRowsModel::data(const QModelIndex &index, int role) const
{
    const Row *r = row(index.row());
    if (!r || !m_catalogue)
        return {};
    const CatalogTree::Device &d = m_catalogue->devices.at(r->device);
    // An index of -1 means the row has no such level. A row with a model index must also have a
    // brand index, because b is dereferenced without a check.
    const CatalogTree::Brand *b = r->brand >= 0 ? &d.brands.at(r->brand) : nullptr;
    const CatalogTree::Model *m = r->model >= 0 ? &b->models.at(r->model) : nullptr;
    const bool entry = r->kind == Row::DeviceRow || r->kind == Row::BrandRow || r->kind == Row::ModelRow;
    switch (role) {
    case KindRole:
        switch (r->kind) {
        case Row::DeviceRow: return QStringLiteral("device");
        case Row::BrandRow: return QStringLiteral("brand");
        case Row::ModelRow: return QStringLiteral("model");
        case Row::DeviceActions: return QStringLiteral("deviceActions");
        case Row::BrandActions: return QStringLiteral("brandActions");
        }
        return {};
    case TypeRole: return CatalogTree::typeOf(r->kind);
    case DepthRole: return r->depth();
    // The kind is tested, not b, because a brand's actions row also has a brand but shows no name.
    case NameRole: return m ? m->name : r->kind == Row::BrandRow ? b->name : r->kind == Row::DeviceRow ? d.name : QString();
    case CountRole:
        if (r->kind == Row::DeviceRow)
            return int(d.brands.size());
        if (r->kind == Row::BrandRow)
            return int(b->models.size());
        return -1;
    case IconRole: return r->kind == Row::DeviceRow ? d.iconUrl : QString();
    case HiddenRole:
        if (!entry)
            return false;
        return CatalogTree::isHidden(m ? m->status : r->kind == Row::BrandRow ? b->status : d.status);
    case ExpandedRole:
        // A search opens everything, whatever the open sets say, just as flatten() does when it
        // makes the rows.
        if (r->kind == Row::DeviceRow)
            return m_searching || m_openDevices.contains(d.id);
        if (r->kind == Row::BrandRow)
            return m_searching || m_openBrands.contains(b->id);
        return false;
    // The deepest level wins, so an actions row gives the id of the device or brand it belongs to.
    case ItemIdRole: return m ? m->id : b ? b->id : d.id;
    case DeviceIdRole: return d.id;
    case BrandIdRole: return b ? b->id : qint64(0);
    case LastInCardRole: return r->lastInCard;
    case EnterRole: return r->enterIndex;
    }
    return {};
}

QHash<int, QByteArray> CatalogRowsModel::roleNames() const
{
    return {{KindRole, "kind"},         {TypeRole, "type"},         {DepthRole, "depth"},
            {NameRole, "name"},         {CountRole, "childCount"},  {IconRole, "iconUrl"},
            {HiddenRole, "hidden"},     {ExpandedRole, "expanded"}, {ItemIdRole, "itemId"},
            {DeviceIdRole, "deviceId"}, {BrandIdRole, "brandId"},   {LastInCardRole, "lastInCard"},
            {EnterRole, "enterIndex"}};
}

void CatalogRowsModel::apply(std::shared_ptr<const CatalogTree::Catalogue> catalogue, QList<Row> rows,
                             const QSet<qint64> &openDevices, const QSet<qint64> &openBrands, bool searching)
{
    QStringList keys;
    keys.reserve(rows.size());
    for (const Row &r : rows)
        keys.append(r.key(*catalogue));

    const qsizetype oldN = m_keys.size();
    const qsizetype newN = keys.size();
    // With old keys d1, d2 and new keys d1, b5, da1, d2, head is 1 and tail is 1. That leaves
    // nothing to remove and two rows to insert at row 1.
    const auto [head, tail] = CatalogTree::keptEnds(m_keys, keys);
    const int oldMid = int(oldN - head - tail);
    const int newMid = int(newN - head - tail);
    if (oldMid > 0) {
        beginRemoveRows({}, int(head), int(head) + oldMid - 1);
        // The rows left here still index the old catalogue, which stays in place until take()
        // swaps everything at once.
        m_rows.remove(head, oldMid);
        m_keys.remove(head, oldMid);
        endRemoveRows();
    }
    const auto take = [&] {
        m_catalogue = std::move(catalogue);
        m_rows = std::move(rows);
        m_keys = std::move(keys);
        m_openDevices = openDevices;
        m_openBrands = openBrands;
        m_searching = searching;
    };
    if (newMid > 0) {
        beginInsertRows({}, int(head), int(head) + newMid - 1);
        take();
        endInsertRows();
    } else {
        take();
    }
    // Kept rows read the new reply and open state.
    if (head > 0)
        emit dataChanged(index(0), index(int(head) - 1));
    if (tail > 0)
        emit dataChanged(index(int(newN - tail)), index(int(newN) - 1));
    // Replacing some rows by as many others leaves the count as it was, so no signal is sent.
    if (oldN != newN)
        emit countChanged();
}
