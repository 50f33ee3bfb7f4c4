/*
 * Presents the catalogue rows to QML views, with the cart figures worked out when a role is read
 * rather than stored. setRows() brings in a new list, row by row as the diff finds it, or place by
 * place when the diff asks for a reset. refresh() leaves the rows alone and only announces new
 * values, which makes the views call data() again. The cart is held by plain pointer and must
 * outlive the reads made here.
 */
#include "features/sales/pos_shown.h"
#include "features/sales/pos_cart.h"
#include "features/sales/pos_shared.h"

#include "core/data/list_diff.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "domain/catalog/part.h"

#include <algorithm>
#include <utility>

using namespace PosShared;

// --- PosShown ---

PosShown::PosShown(const PosCart *cart, PosController *controller, QObject *parent)
    : QAbstractListModel(parent), m_cart(cart), m_controller(controller)
{
}

int PosShown::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QHash<int, QByteArray> PosShown::roleNames() const
{
    return {{DeviceRole, "device"},   {NameRole, "name"},       {PriceTextRole, "priceText"},
            {ImageRole, "imageUrl"},  {InitialsRole, "initials"}, {QtyRole, "qty"},         {LeftRole, "left"},
            {ToneRole, "tone"},       {StockTextRole, "stockText"}, {InCartRole, "inCart"}, {BadgeRole, "badge"},
            {UsedRole, "used"},       {DetailRole, "detail"}};
}

QVariant PosShown::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PosRow &row = m_rows.at(index.row());
    const bool device = bool(row.device);
    auto name = [&row, device] { return device ? row.device->name : row.part->name; };
    switch (role) {
    case DeviceRole: return device;
    case NameRole: return name();
    case PriceTextRole:
        return Fmt::money(device ? row.device->price : row.part->price, m_cart->currency());
    case ImageRole: return device ? row.device->imageUrl : row.part->imageUrl;
    case InitialsRole: return _initials(name());
    default: break;
    }
    // Every row answers every role (the other kind's with empty values): a card taken over
    // by a row of the other kind is never handed an undefined value.
    if (device) {
        const PosDevice &d = *row.device;
        switch (role) {
        case InCartRole: return m_cart->inCart(d);
        case UsedRole: return d.used();
        case BadgeRole: {
            if (!d.used())
                return _t(QStringLiteral("prod.cond_new"));
            QString badge = _t(QStringLiteral("prod.cond_used"));
            // The grade becomes part of the translation key: "a" looks up "prod.grade_a".
            if (!d.grade.isEmpty())
                badge = Bidi::join({badge, _t(QStringLiteral("prod.grade_") + d.grade)});
            return badge;
        }
        case DetailRole: return Bidi::join(d.detailBits());
        case QtyRole: return qint64(0);
        case LeftRole: return qint64(0);
        case ToneRole:
        case StockTextRole: return QString();
        default: return {};
        }
    }
    switch (role) {
    case InCartRole:
    case UsedRole: return false;
    case BadgeRole:
    case DetailRole: return QString();
    default: break;
    }
    if (!row.part)
        return {};
    const Part &r = *row.part;
    // Asked of the cart on each read, so the tone and the stock text follow the cart once
    // refresh() has been called.
    const qint64 left = m_cart->stockLeft(r);
    switch (role) {
    case QtyRole: return m_cart->qtyOf(r.id);
    case LeftRole: return left;
    case ToneRole: {
        const qint64 t = r.lowThreshold;
        // With a threshold of 5, 6 left is green, 5 is amber and 0 is red. With a threshold of 0
        // there is no amber: 1 left is already green.
        return left > t ? QStringLiteral("green") : left > 0 ? QStringLiteral("amber") : QStringLiteral("red");
    }
    case StockTextRole: return left > 0 ? QString::number(left) : _t(QStringLiteral("pos.out_of_stock"));
    default: return {};
    }
}

std::optional<PosRow> PosShown::rowAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

void PosShown::setRows(const QList<PosRow> &rows)
{
    const int before = size();
    // One row: the same record; else the same device or part id.
    auto id = [](const PosRow &r) {
        // The flag keeps the two kinds apart, so device 7 and part 7 are not taken for the same
        // row.
        return r.device ? std::pair(true, r.device->id) : std::pair(false, r.part ? r.part->id : qint64(0));
    };
    // Stock items count as the same record here only when the pointer is shared, with no
    // comparison by value; devices are compared by value too.
    const ListDiff diff = ListDiff::between(
        before, int(rows.size()), [this, &rows](int o, int n) {
            // The same device, or the controller's same stock item (shared).
            return (rows.at(n).device || rows.at(n).part) && m_rows.at(o).sameAs(rows.at(n), false);
        },
        [this, &id](int o) { return id(m_rows.at(o)); }, [&rows, &id](int n) { return id(rows.at(n)); });
    if (diff.reset) {
        // Most rows changed: the new rows take the places of the old ones, so the cards
        // made stay and take the rows of their places (a reset would make them all again).
        const int kept = std::min(before, int(rows.size()));
        if (rows.size() < before) {
            // From 10 rows to 4, rows 4 to 9 are announced as removed, and 0 to 3 as changed
            // further down. The list is replaced between the begin and end calls, as the model
            // contract asks: rowCount() must change only there.
            beginRemoveRows({}, kept, before - 1);
            m_rows = rows;
            endRemoveRows();
        } else if (rows.size() > before) {
            // From 4 rows to 10, rows 4 to 9 are announced as inserted, and 0 to 3 as changed.
            beginInsertRows({}, before, int(rows.size()) - 1);
            m_rows = rows;
            endInsertRows();
        } else {
            m_rows = rows;
        }
        // With nothing kept, the range would end at row -1.
        if (kept > 0)
            emit dataChanged(index(0), index(kept - 1));
        emit replaced();
    } else {
        // Rows that stay keep their cards; a record that changed redraws its card.
        const ListDiff::Steps steps{[this](int first, int last) { beginRemoveRows({}, first, last); },
                                    [this] { endRemoveRows(); },
                                    [this](int first, int last) { beginInsertRows({}, first, last); },
                                    [this] { endInsertRows(); }};
        // Here parts are compared by value as well, so a list loaded again with equal records
        // doesn't redraw their cards.
        const QList<int> changed = diff.apply(m_rows, rows, steps, [](const PosRow &a, const PosRow &b) {
            return a.sameAs(b, true);
        });
        for (const int i : changed)
            emit dataChanged(index(i), index(i));
    }
    // This is the notify signal of `size` alone: other rows in the same number don't send it.
    if (size() != before)
        emit changed();
}

void PosShown::refresh()
{
    // An empty model has no last row to end the range with.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}
