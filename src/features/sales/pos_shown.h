#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariant>

#include "features/sales/pos_device.h"

class PosCart;
class PosController;
Q_MOC_INCLUDE("features/sales/pos_controller.h")

// The catalogue rows to show (PosController::shown): devices first, then stock items.
// What a row holds in the cart, and the currency, come from the cart.
// Roles: device, name, priceText, imageUrl, initials, and for stock items qty (in the
// cart), left (stock left), tone ("green", "amber", "red"), stockText; for devices inCart,
// badge (condition · grade), used, detail (two "specs" values and the serial).
class PosShown : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the POS controller's catalogue rows")
    Q_PROPERTY(int size READ size NOTIFY changed)
    // The controller the rows belong to: what the grid's tiles act on.
    Q_PROPERTY(PosController *controller READ controller CONSTANT)
public:
    enum Roles { DeviceRole = Qt::UserRole + 1, NameRole, PriceTextRole, ImageRole, InitialsRole, QtyRole,
                 LeftRole, ToneRole, StockTextRole, InCartRole, BadgeRole, UsedRole, DetailRole };
    // `controller` is only handed to the tiles; the rows never ask it.
    PosShown(const PosCart *cart, PosController *controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int size() const { return int(m_rows.size()); }
    PosController *controller() const { return m_controller; }
    const QList<PosRow> &rows() const { return m_rows; }
    // New rows: only the rows that came or went are removed or inserted (the others keep
    // their cards), and kept rows whose record changed redraw. When most rows change, the
    // new rows take the places of the old ones instead (`replaced`).
    void setRows(const QList<PosRow> &rows);
    // Cart figures, texts or records changed: every row's values again.
    void refresh();
    // The row at `row` (nothing out of range).
    std::optional<PosRow> rowAt(int row) const;

signals:
    void changed();
    // Most rows changed at once: a view goes back to its first row, as after a reset.
    void replaced();

private:
    const PosCart *m_cart;
    PosController *m_controller;
    QList<PosRow> m_rows;
};
