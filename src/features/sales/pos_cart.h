#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include <optional>

#include "features/sales/pos_device.h"

// One line of the cart: a stock item ("p" + part id), a device ("d" + device id, always one
// piece) or a free item ("f" + microseconds, neither id).
struct CartLine
{
    QString key;
    std::optional<qint64> partId;
    std::optional<qint64> deviceId;
    QString name;
    double price = 0;
    qint64 qty = 0;
    QString serial; // devices

    bool device() const { return deviceId.has_value(); }
    // The line as an item of the "sales_create" body: {"device_id", "qty" 1, "price"},
    // {"part_id", "qty", "price"} or, for a free item, {"name", "qty", "price"}.
    QVariantMap toJson() const;
};

// The cart: one CartLine per stock item, device and free item. A changed line is put back at
// its place (dataChanged on that row), never edited in place.
// Roles: key, name, serial, price, qty, device, priceText, totalText, over (more in the cart
// than the item's stock), note (unit price, and "Stock: n" when over).
// The cart answers for its lines: which stock item a line is (against the catalogue's parts it
// is handed), what is in it, the stock left, the currency it sells in.
class PosCart : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the POS controller's cart")
    Q_PROPERTY(int size READ size NOTIFY changed)
public:
    enum Roles { KeyRole = Qt::UserRole + 1, NameRole, SerialRole, PriceRole, QtyRole, DeviceRole, PriceTextRole,
                 TotalTextRole, OverRole, NoteRole };
    explicit PosCart(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<CartLine> &lines() const { return m_lines; }
    int size() const { return int(m_lines.size()); }
    void append(const CartLine &line);
    void replace(int index, const CartLine &line);
    void remove(int index);
    void clear();
    // The shown texts again (currency, language or stock changed).
    void refresh();

    // The catalogue's stock items the lines are told against (shared, not copied); the
    // caller refreshes after.
    void setStock(const QList<Part> &parts) { m_stock = parts; }
    // The line of a stock item, of a device (-1: none).
    int lineOfPart(qint64 partId) const;
    int lineOfDevice(qint64 deviceId) const;
    // The pieces of a stock item in the cart.
    qint64 qtyOf(qint64 partId) const;
    // A stock item's stock less its pieces in the cart.
    qint64 stockLeft(const Part &part) const;
    bool inCart(const PosDevice &device) const { return lineOfDevice(device.id) >= 0; }
    // The stock item of a line (nothing for devices, free items or unknown parts).
    std::optional<Part> partOfLine(const CartLine &line) const;
    // All pieces, held at the ends of int; the lines' price × quantity, rounded to cents.
    int pieces() const;
    double subtotal() const;
    QString currency() const;

signals:
    void changed();

private:
    QList<CartLine> m_lines;
    QList<Part> m_stock;
};
