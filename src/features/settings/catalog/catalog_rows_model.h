#pragma once

#include "features/settings/catalog/catalog_tree.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <memory>

// The open catalogue tree as one flat list, so a view makes delegates only for the rows on
// screen however much of the tree is open. A new set of rows is applied as the change it is
// (rows opening or closing under one entry become one insertion or removal; rows kept by key
// are updated in place), so the view keeps its place and animates only what moved.
class CatalogRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CatalogController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        TypeRole,
        DepthRole,
        NameRole,
        CountRole, // brands of a device, models of a brand; -1 for other rows
        IconRole,
        HiddenRole,
        ExpandedRole,
        ItemIdRole,
        DeviceIdRole,
        BrandIdRole,
        LastInCardRole,
        EnterRole,
    };

    explicit CatalogRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    void apply(std::shared_ptr<const CatalogTree::Catalogue> catalogue, QList<CatalogTree::Row> rows,
               const QSet<qint64> &openDevices, const QSet<qint64> &openBrands, bool searching);

    const CatalogTree::Row *row(int index) const;
    const CatalogTree::Catalogue *catalogue() const { return m_catalogue.get(); }
    QStringList keys() const;

signals:
    void countChanged();

private:
    std::shared_ptr<const CatalogTree::Catalogue> m_catalogue;
    QList<CatalogTree::Row> m_rows;
    QStringList m_keys;
    QSet<qint64> m_openDevices;
    QSet<qint64> m_openBrands;
    bool m_searching = false;
};
