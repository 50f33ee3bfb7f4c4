/*
 * Reads the print screen's values out of the stored answer on demand, stepping into nested maps
 * one level at a time. Nothing is cached, so each call looks the value up again and the map stays
 * the only state.
 */
#include "features/repairs/print/print_ticket_data.h"

#include "core/utils/bounded.h"
#include "core/utils/json_read.h"

#include <cmath>

namespace {
QString _mm(double v)
{
    // 80.0 gives "80" and 57.5 gives "57.5". The tolerance absorbs floating-point noise only, so
    // 79.96 is written "80.0". A value that does not fit an integer takes the decimal form too.
    const double r = std::round(v);
    const std::optional<qint64> whole = Bounded::fits(r);
    if (whole && std::abs(v - r) < 1e-9)
        return QString::number(*whole);
    return QString::number(v, 'f', 1);
}
} // namespace

QVariantMap PrintTicketData::repair() const { return JsonRead::mapv(m_map, QStringLiteral("repair")); }

QVariantMap PrintTicketData::store() const { return JsonRead::mapv(m_map, QStringLiteral("store")); }

QString PrintTicketData::track() const { return JsonRead::str(repair(), QStringLiteral("track")); }

QString PrintTicketData::logoUrl() const { return JsonRead::str(store(), QStringLiteral("logo_url")).trimmed(); }

QString PrintTicketData::waPhone() const
{
    return JsonRead::str(JsonRead::mapv(m_map, QStringLiteral("wa")), QStringLiteral("phone")).trimmed();
}

QString PrintTicketData::waText() const
{
    return JsonRead::str(JsonRead::mapv(m_map, QStringLiteral("wa")), QStringLiteral("text"));
}

PrintProfileSettings PrintTicketData::profile(const QString &name) const
{
    return PrintProfileSettings::of(JsonRead::mapv(m_map, QStringLiteral("settings")), name);
}

QVariantMap PrintTicketData::profileMap(const QString &name) const
{
    return JsonRead::mapv(JsonRead::mapv(m_map, QStringLiteral("settings")), name);
}

QString PrintTicketData::paperLabel(const QVariantMap &profileMap)
{
    const double w = JsonRead::dbl(profileMap, QStringLiteral("width_mm"));
    const double h = JsonRead::dbl(profileMap, QStringLiteral("height_mm"));
    // Written as a negated test so that a NaN width also gives an empty label.
    if (!(w > 0))
        return {};
    if (h > 0)
        return _mm(w) + QStringLiteral(" × ") + _mm(h) + QStringLiteral(" mm");
    return _mm(w) + QStringLiteral(" mm");
}
