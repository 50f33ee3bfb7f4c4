#include "features/sales/pos_cart.h"
#include "features/sales/pos_controller.h"
#include "features/sales/pos_shared.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/bounded.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/initial.h"
#include "core/utils/json_read.h"
#include "core/utils/money.h"
#include "core/widgets/failure_view.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "domain/catalog/part_record.h"
#include "features/sales/pos_hand_offs.h"
#include "features/sales/receipt_pdf.h"
#include "features/sales/receipt_settings.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace PosShared;

// --- PosCart ---

PosCart::PosCart(PosController *owner) : QAbstractListModel(owner), m_owner(owner) {}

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
    const QVariantMap &l = m_lines.at(index.row());
    const QString cur = m_owner->currency();
    const double price = JsonRead::dbl(l, kPrice);
    const qint64 qty = JsonRead::intv(l, kQty);
    auto part = [&] { return m_owner->partOfLine(l); };
    switch (role) {
    case KeyRole: return JsonRead::str(l, kKey);
    case NameRole: return JsonRead::str(l, kName);
    case SerialRole: return JsonRead::str(l, kSerial);
    case PriceRole: return price;
    case QtyRole: return qty;
    case DeviceRole: return _has(l, kDeviceId);
    case PriceTextRole: return Fmt::money(price, cur);
    case TotalTextRole: return Fmt::money(Money::round2(price * double(qty)), cur);
    case OverRole: {
        const auto p = part();
        return p && PartRecord::quantity(*p) < qty;
    }
    case NoteRole: {
        QString note = Fmt::money(price, cur);
        const auto p = part();
        if (p && PartRecord::quantity(*p) < qty)
            note = Bidi::join({note, AppTranslations::I().trParams(QStringLiteral("pos.stock_n"),
                                                                  {{QStringLiteral("n"), Fmt::number(PartRecord::quantity(*p))}})});
        return note;
    }
    }
    return {};
}

void PosCart::append(const QVariantMap &line)
{
    const int at = int(m_lines.size());
    beginInsertRows({}, at, at);
    m_lines.append(line);
    endInsertRows();
    emit changed();
}

void PosCart::replace(int index, const QVariantMap &line)
{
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
    if (m_lines.isEmpty())
        return;
    beginRemoveRows({}, 0, int(m_lines.size()) - 1);
    m_lines.clear();
    endRemoveRows();
    emit changed();
}

void PosCart::refresh()
{
    if (!m_lines.isEmpty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1),
                         {PriceTextRole, TotalTextRole, OverRole, NoteRole});
}
