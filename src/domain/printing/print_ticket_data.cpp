/*
 * Decodes a ticket print answer into plain structs, so that later readers need not go back to the
 * map. fromJson() hands each nested map to its own helper, then gives every name in
 * PrintProfileSettings::profiles() a layout and a paper label. Those two use different lookups:
 * the layout can fall back to the outer settings map, the label cannot. Afterwards profile() and
 * Labels::caption() give a substitute for a name they do not know.
 */
#include "domain/printing/print_ticket_data.h"

#include "core/utils/bounded.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"

#include <cmath>

namespace {
// 80 gives "80" and 57.5 gives "57.5". The tolerance lets a value that is a rounding error away
// from a whole number, such as 79.9999999999, print without decimals. When Bounded::fits gives no
// integer, the decimal form is used.
QString _mm(double v)
{
    const double r = std::round(v);
    const std::optional<qint64> whole = Bounded::fits(r);
    if (whole && std::abs(v - r) < 1e-9)
        return QString::number(*whole);
    return QString::number(v, 'f', 1);
}

PrintTicketData::Repair _repair(const QVariantMap &r)
{
    const auto text = [&r](const char *key) { return JsonRead::str(r, QString::fromLatin1(key)); };
    const auto number = [&r](const char *key) { return JsonRead::dbl(r, QString::fromLatin1(key)); };
    PrintTicketData::Repair out;
    out.track = text("track");
    out.statusLabel = text("status_label");
    out.created = text("created");
    out.due = text("due");
    // The dates are parsed from the texts just read, and the texts are kept beside them, so one
    // that does not parse can still be shown as it came.
    out.createdAt = Fmt::parse(out.created);
    out.dueAt = Fmt::parse(out.due);
    out.clientName = text("client_name");
    out.clientPhone = text("client_phone");
    out.device = text("device");
    out.serial = text("serial");
    out.faultType = text("fault_type");
    out.extras = text("extras");
    out.pass = text("pass");
    out.pattern = text("pattern");
    out.technician = text("technician");
    out.plate = text("plate");
    out.vin = text("vin");
    out.mileage = text("mileage");
    out.problem = text("problem");
    out.notes = text("notes");
    out.warranty = text("warranty");
    out.warrantyTerms = text("warranty_terms");
    out.total = number("total");
    out.paid = number("paid");
    out.remaining = number("remaining");
    out.currency = text("currency");
    return out;
}

PrintTicketData::Store _store(const QVariantMap &s)
{
    PrintTicketData::Store out;
    out.name = JsonRead::str(s, QStringLiteral("name"));
    out.phone = JsonRead::str(s, QStringLiteral("phone"));
    out.address = JsonRead::str(s, QStringLiteral("address"));
    // A value of spaces only becomes empty here, so a plain isEmpty() tells whether there is a
    // logo.
    out.logoUrl = JsonRead::str(s, QStringLiteral("logo_url")).trimmed();
    return out;
}

PrintTicketData::Labels _labels(const QVariantMap &l)
{
    PrintTicketData::Labels out;
    out.docTitle = JsonRead::str(l, QStringLiteral("doc_title"));
    out.ticketTitle = JsonRead::str(l, QStringLiteral("ticket_title"));
    out.scanHint = JsonRead::str(l, QStringLiteral("scan_hint"));
    out.footerDefault = JsonRead::str(l, QStringLiteral("footer_default"));
    const QVariantMap captions = JsonRead::mapv(l, QStringLiteral("fields"));
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        out.captions.insert(it.key(), JsonRead::strOf(it.value()));
    return out;
}

std::optional<QStringList> _fieldOrder(const QVariant &order)
{
    // A missing order must stay apart from an empty one, and toList() would give an empty list for
    // both. With nullopt, fieldOrderOf() uses the profile's own keys; an empty list that was sent
    // is kept and names no field.
    if (order.typeId() != QMetaType::QVariantList && order.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList keys;
    for (const QVariant &k : order.toList())
        keys.append(JsonRead::strOf(k));
    return keys;
}
} // namespace

QString PrintTicketData::Labels::caption(const QString &key) const
{
    // A caption sent as an empty text counts as missing too, so the key stands in for it.
    const QString c = captions.value(key);
    return c.isEmpty() ? key : c;
}

PrintTicketData PrintTicketData::fromJson(const QVariantMap &answer)
{
    PrintTicketData out;
    out.empty = answer.isEmpty();
    out.repair = _repair(JsonRead::mapv(answer, QStringLiteral("repair")));
    out.store = _store(JsonRead::mapv(answer, QStringLiteral("store")));
    out.labels = _labels(JsonRead::mapv(answer, QStringLiteral("labels")));
    const QVariantMap settings = JsonRead::mapv(answer, QStringLiteral("settings"));
    // With flat settings such as {"width_mm": 58}, all three profiles get that 58 mm layout, but
    // their labels are empty because no profile key holds a map.
    for (const QString &name : PrintProfileSettings::profiles())
        out.profiles.insert(name, {PrintProfileSettings::of(settings, name),
                                   paperLabel(JsonRead::mapv(settings, name))});
    out.fieldOrder = _fieldOrder(answer.value(QStringLiteral("field_order")));
    out.direction = JsonRead::str(answer, QStringLiteral("dir")) == QLatin1String("rtl") ? Qt::RightToLeft
                                                                                         : Qt::LeftToRight;
    out.qr = JsonRead::str(answer, QStringLiteral("qr"));
    out.barcode = JsonRead::str(answer, QStringLiteral("barcode"));
    const QVariantMap wa = JsonRead::mapv(answer, QStringLiteral("wa"));
    out.waPhone = JsonRead::str(wa, QStringLiteral("phone")).trimmed();
    out.waText = JsonRead::str(wa, QStringLiteral("text"));
    return out;
}

const PrintProfileSettings &PrintTicketData::profile(const QString &name) const
{
    // The empty profile is static because a reference is returned. A reference into profiles holds
    // only until that hash is changed or destroyed.
    static const PrintProfileSettings none;
    const auto it = profiles.constFind(name);
    return it == profiles.constEnd() ? none : it->settings;
}

QString PrintTicketData::paperLabel(const QVariantMap &profileMap)
{
    const double w = JsonRead::dbl(profileMap, QStringLiteral("width_mm"));
    const double h = JsonRead::dbl(profileMap, QStringLiteral("height_mm"));
    // Written as !(w > 0) so that NaN is refused along with 0 and negative widths. Unlike
    // widthMm(), no 80 mm fallback applies. 210 by 297 gives "210 × 297 mm", and 80 by 0 gives "80
    // mm".
    if (!(w > 0))
        return {};
    if (h > 0)
        return _mm(w) + QStringLiteral(" × ") + _mm(h) + QStringLiteral(" mm");
    return _mm(w) + QStringLiteral(" mm");
}
