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
    return {{DeviceRole, "device"},   {RecordRole, "record"},     {NameRole, "name"},       {PriceTextRole, "priceText"},
            {ImageRole, "imageUrl"},  {InitialsRole, "initials"}, {QtyRole, "qty"},         {LeftRole, "left"},
            {ToneRole, "tone"},       {StockTextRole, "stockText"}, {InCartRole, "inCart"}, {BadgeRole, "badge"},
            {UsedRole, "used"},       {DetailRole, "detail"}};
}

QVariant PosShown::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariantMap &r = m_rows.at(index.row());
    const bool device = r.contains(kDeviceId);
    auto name = [&r, device] { return device ? JsonRead::str(r, kName) : Part::fromJson(r).name; };
    switch (role) {
    case DeviceRole: return device;
    case RecordRole: return r;
    case NameRole: return name();
    case PriceTextRole:
        return Fmt::money(device ? JsonRead::dbl(r, kPrice) : JsonRead::dbl(r, QStringLiteral("unit_price")), m_cart->currency());
    case ImageRole: return JsonRead::str(r, QStringLiteral("image_url"));
    case InitialsRole: return _initials(name());
    default: break;
    }
    // Every row answers every role (the other kind's with empty values): a card taken over
    // by a row of the other kind is never handed an undefined value.
    if (device) {
        const bool used = JsonRead::str(r, QStringLiteral("condition")) == QLatin1String("used");
        switch (role) {
        case InCartRole: return m_cart->inCart(r);
        case UsedRole: return used;
        case BadgeRole: {
            if (!used)
                return _t(QStringLiteral("prod.cond_new"));
            const QString grade = JsonRead::str(r, QStringLiteral("grade"));
            QString badge = _t(QStringLiteral("prod.cond_used"));
            if (!grade.isEmpty())
                badge = Bidi::join({badge, _t(QStringLiteral("prod.grade_") + grade)});
            return badge;
        }
        case DetailRole: {
            QStringList bits;
            for (const QVariantMap &entry : JsonRead::listv(r, QStringLiteral("specs"))) {
                const QString v = JsonRead::str(entry, QStringLiteral("value"));
                if (!v.isEmpty() && bits.size() < 2)
                    bits.append(v);
            }
            const QString serial = JsonRead::str(r, kSerial);
            if (!serial.isEmpty())
                bits.append(serial);
            return Bidi::join(bits);
        }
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
    const qint64 left = m_cart->stockLeft(r);
    switch (role) {
    case QtyRole: return m_cart->qtyOf(Part::fromJson(r).id);
    case LeftRole: return left;
    case ToneRole: {
        const qint64 t = Part::fromJson(r).lowThreshold;
        return left > t ? QStringLiteral("green") : left > 0 ? QStringLiteral("amber") : QStringLiteral("red");
    }
    case StockTextRole: return left > 0 ? QString::number(left) : _t(QStringLiteral("pos.out_of_stock"));
    default: return {};
    }
}

QVariantMap PosShown::recordAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QVariantMap(); }

void PosShown::setRows(const QList<QVariantMap> &rows)
{
    const int before = size();
    // One row: the controller's same record (shared); else the same device or part id.
    auto id = [](const QVariantMap &r) {
        const auto device = r.constFind(kDeviceId);
        return device != r.constEnd() ? std::pair(true, JsonRead::intOf(*device))
                                      : std::pair(false, JsonRead::intv(r, kPartId));
    };
    const ListDiff diff = ListDiff::between(
        before, int(rows.size()),
        [this, &rows](int o, int n) { return !rows.at(n).isEmpty() && m_rows.at(o).isSharedWith(rows.at(n)); },
        [this, &id](int o) { return id(m_rows.at(o)); }, [&rows, &id](int n) { return id(rows.at(n)); });
    if (diff.reset) {
        // Most rows changed: the new rows take the places of the old ones, so the cards
        // made stay and take the rows of their places (a reset would make them all again).
        const int kept = std::min(before, int(rows.size()));
        if (rows.size() < before) {
            beginRemoveRows({}, kept, before - 1);
            m_rows = rows;
            endRemoveRows();
        } else if (rows.size() > before) {
            beginInsertRows({}, before, int(rows.size()) - 1);
            m_rows = rows;
            endInsertRows();
        } else {
            m_rows = rows;
        }
        if (kept > 0)
            emit dataChanged(index(0), index(kept - 1));
        emit replaced();
    } else {
        // Rows that stay keep their cards; a record that changed redraws its card.
        const ListDiff::Steps steps{[this](int first, int last) { beginRemoveRows({}, first, last); },
                                    [this] { endRemoveRows(); },
                                    [this](int first, int last) { beginInsertRows({}, first, last); },
                                    [this] { endInsertRows(); }};
        const QList<int> changed = diff.apply(m_rows, rows, steps, [](const QVariantMap &a, const QVariantMap &b) {
            return a.isSharedWith(b) || a == b;
        });
        for (const int i : changed)
            emit dataChanged(index(i), index(i));
    }
    if (size() != before)
        emit changed();
}

void PosShown::refresh()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}
