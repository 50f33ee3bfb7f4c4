/*
 * Holds the lines of a sale as a list model and works out their texts, stock warnings and totals
 * when asked. Changes to the lines go through append, replace, remove and clear, which tell the
 * views about the rows and then emit changed for whoever follows the cart as a whole. Stock
 * questions are answered by matching part ids against the catalogue list given to setStock, so
 * over and note follow that list and need a refresh after it changes.
 */
#include "features/sales/pos_cart.h"
#include "features/sales/pos_shared.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "domain/catalog/part.h"

#include <algorithm>
#include <limits>

using namespace PosShared;

// --- CartLine ---

QVariantMap CartLine::toJson() const
{
    // The device id is tested first, and the quantity sent is 1 whatever the line's qty holds.
    if (deviceId)
        return {{kDeviceId, *deviceId}, {kQty, qint64(1)}, {kPrice, price}};
    if (!partId)
        return {{kName, name}, {kQty, qty}, {kPrice, price}};
    return {{kPartId, *partId}, {kQty, qty}, {kPrice, price}};
}

// --- PosCart ---

PosCart::PosCart(QObject *parent) : QAbstractListModel(parent) {}

int PosCart::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_lines.size()); }

QHash<int, QByteArray> PosCart::roleNames() const
{
    return {{KeyRole, "key"},           {NameRole, "name"},       {SerialRole, "serial"},   {PriceRole, "price"},
            {QtyRole, "qty"},           {DeviceRole, "device"},   {PriceTextRole, "priceText"},
            {TotalTextRole, "totalText"}, {OverRole, "over"},     {NoteRole, "note"}};
}

QVariant PosCart::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const CartLine &l = m_lines.at(index.row());
    const QString cur = currency();
    const double price = l.price;
    const qint64 qty = l.qty;
    auto part = [&] { return partOfLine(l); };
    switch (role) {
    case KeyRole: return l.key;
    case NameRole: return l.name;
    case SerialRole: return l.serial;
    case PriceRole: return price;
    case QtyRole: return qty;
    case DeviceRole: return l.device();
    case PriceTextRole: return Fmt::money(price, cur);
    // Rounded per line, while subtotal() rounds once after summing. Two single pieces at 1.004
    // each show 1.00, yet the subtotal is 2.01.
    case TotalTextRole: return Fmt::money(Money::round2(price * double(qty)), cur);
    case OverRole: {
        const auto p = part();
        // With 3 in stock, a quantity of 3 is not over and 4 is. Lines without a known part are
        // not over.
        return p && p->quantity < qty;
    }
    case NoteRole: {
        QString note = Fmt::money(price, cur);
        const auto p = part();
        if (p && p->quantity < qty)
            note = Bidi::join({note, AppTranslations::I().trParams(QStringLiteral("pos.stock_n"),
                                                                  {{QStringLiteral("n"), Fmt::number(p->quantity)}})});
        return note;
    }
    }
    return {};
}

void PosCart::append(const CartLine &line)
{
    const int at = int(m_lines.size());
    beginInsertRows({}, at, at);
    m_lines.append(line);
    endInsertRows();
    emit changed();
}

void PosCart::replace(int index, const CartLine &line)
{
    // The index is not checked here; the caller passes an existing row, such as one found by
    // lineOfPart() or lineOfDevice().
    m_lines[index] = line;
    emit dataChanged(this->index(index), this->index(index));
    emit changed();
}

void PosCart::remove(int index)
{
    beginRemoveRows({}, index, index);
    m_lines.removeAt(index);
    endRemoveRows();
    emit changed();
}

void PosCart::clear()
{
    // An empty cart has no rows to announce: the range below would run from 0 to -1.
    if (m_lines.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_lines.size()) - 1);
    m_lines.clear();
    endRemoveRows();
    emit changed();
}

void PosCart::refresh()
{
    // Names just the roles that depend on currency, language or stock. The lines stay the same, so
    // changed is not emitted.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1),
                         {PriceTextRole, TotalTextRole, OverRole, NoteRole});
}

int PosCart::lineOfPart(qint64 partId) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).partId == partId)
            return int(i);
    return -1;
}

int PosCart::lineOfDevice(qint64 deviceId) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).deviceId == deviceId)
            return int(i);
    return -1;
}

qint64 PosCart::qtyOf(qint64 partId) const
{
    qint64 sum = 0;
    // Adds up every matching line, where lineOfPart() stops at the first.
    for (const CartLine &l : m_lines)
        if (l.partId == partId)
            sum = Bounded::add(sum, l.qty);
    return sum;
}

qint64 PosCart::stockLeft(const Part &part) const
{
    // Goes negative when the cart holds more than the stock: 3 in stock and 5 in the cart give -2.
    return Bounded::sub(part.quantity, qtyOf(part.id));
}

std::optional<Part> PosCart::partOfLine(const CartLine &line) const
{
    if (!line.partId)
        return std::nullopt;
    const qint64 id = *line.partId;
    for (const Part &p : m_stock)
        if (p.id == id)
            return p;
    return std::nullopt;
}

int PosCart::pieces() const
{
    qint64 sum = 0;
    for (const CartLine &l : m_lines)
        sum = Bounded::add(sum, l.qty);
    // Summed in 64 bits and clamped before the cast, so a huge total stays at the int limit
    // instead of wrapping.
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double PosCart::subtotal() const
{
    double sum = 0;
    for (const CartLine &l : m_lines)
        sum += l.price * double(l.qty);
    return Money::round2(sum);
}

QString PosCart::currency() const { return SessionService::I().currency(); }
