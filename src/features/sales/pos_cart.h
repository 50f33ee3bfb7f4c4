#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class PosController;

// The cart: one line per stock item ("p" + part id), per device ("d" + device id, always one
// piece) and per free item ("f" + microseconds). A changed line is put back at its place as a
// new map (dataChanged on that row), never edited in place.
// Roles: key, name, serial, price, qty, device, priceText, totalText, over (more in the cart
// than the item's stock), note (unit price, and "Stock: n" when over).
class PosCart : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the POS controller's cart")
    Q_PROPERTY(int size READ size NOTIFY changed)
public:
    enum Roles { KeyRole = Qt::UserRole + 1, NameRole, SerialRole, PriceRole, QtyRole, DeviceRole, PriceTextRole,
                 TotalTextRole, OverRole, NoteRole };
    explicit PosCart(PosController *owner);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QVariantMap> &lines() const { return m_lines; }
    int size() const { return int(m_lines.size()); }
    void append(const QVariantMap &line);
    void replace(int index, const QVariantMap &line);
    void remove(int index);
    void clear();
    // The shown texts again (currency, language or stock changed).
    void refresh();

signals:
    void changed();

private:
    PosController *m_owner;
    QList<QVariantMap> m_lines;
};
