/*
 * Keeps the choice made in the removed-part dialog and turns it into the value the dialog closes
 * with. New options reset both destination and supplier; after that the two change independently,
 * each signalling only when it really changes. A supplier may stay chosen while another
 * destination is selected, and confirming decides whether it counts.
 */
#include "features/repairs/parts/part_destination_controller.h"

#include "core/i18n/app_translations.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/repairs/parts/repair_parts.h"

PartDestinationController::PartDestinationController(QObject *parent)
    : QObject(parent)
    , m_dest(QString::fromLatin1(RepairParts::kStock))
{
}

void PartDestinationController::setOptions(const PartRemoveOptions &options)
{
    m_options = options;
    m_dest = QString::fromLatin1(RepairParts::kStock);
    m_supplier = options.suggested;
    emit optionsChanged();
    // Needed besides optionsChanged: the supplier chips are built from the options but notify
    // through this signal.
    emit choiceChanged();
}

QString PartDestinationController::partTitle() const
{
    QString title = m_options.partName;
    const qint64 qty = m_options.partQty;
    if (qty >= 2)
        title += QStringLiteral(" ×") + QString::number(qty);
    return title;
}

QString PartDestinationController::costText() const
{
    return Fmt::money(m_options.partCost, m_options.currency);
}

QList<PartDestOption> PartDestinationController::destinationList() const
{
    auto entry = [](const char *key) {
        const QString k = QString::fromLatin1(key);
        // The key is part of its translation keys: "stock" gives "repair.dest_stock" and
        // "repair.dest_stock_hint", so a new destination needs both texts.
        return PartDestOption{k, QStringLiteral("repair.dest_") + k, QStringLiteral("repair.dest_") + k + QStringLiteral("_hint")};
    };
    QList<PartDestOption> out{entry(RepairParts::kStock), entry(RepairParts::kDamaged)};
    if (canSupplier())
        out.append(entry(RepairParts::kSupplier));
    return out;
}

QVariantList PartDestinationController::destinations() const
{
    QVariantList out;
    for (const PartDestOption &d : destinationList())
        out.append(QVariant::fromValue(d));
    return out;
}

QVariantList PartDestinationController::suppliers() const
{
    const std::optional<qint64> suggested = m_options.suggested;
    QVariantList out;
    for (const PartSupplier &s : m_options.suppliers) {
        // Each optional is tested before it is read, so with no suggestion or choice the flags are
        // false even for a supplier whose id is 0.
        out.append(QVariant::fromValue(PartSupplierChip{s.id, s.name, suggested && *suggested == s.id, m_supplier && *m_supplier == s.id}));
    }
    return out;
}

void PartDestinationController::choose(const QString &dest)
{
    // Checked against the destinations offered at this moment, so "supplier" is refused when the
    // options don't allow it.
    bool offered = false;
    for (const PartDestOption &d : destinationList())
        offered = offered || d.key == dest;
    if (!offered || dest == m_dest)
        return;
    m_dest = dest;
    emit choiceChanged();
}

void PartDestinationController::pickSupplier(const QVariant &id)
{
    const qint64 chosen = RepairParts::supplierId(id);
    if (m_supplier && *m_supplier == chosen)
        return;
    m_supplier = chosen;
    emit choiceChanged();
}

QVariant PartDestinationController::confirm(const QString &note)
{
    const bool toSupplier = m_dest == QLatin1String(RepairParts::kSupplier);
    if (toSupplier && !m_supplier) {
        Toast::I().error(AppTranslations::I().tr(QStringLiteral("repair.dest_pick_supplier")));
        return {};
    }
    // Trimming comes before the cut, so leading spaces don't use up the limit. The supplier starts
    // empty, which keeps an earlier pick out of the result for other destinations.
    PartDestination out{m_dest, std::nullopt, note.trimmed().left(kNoteMax)};
    if (toSupplier)
        out.supplier = m_supplier;
    return out.toJson();
}
