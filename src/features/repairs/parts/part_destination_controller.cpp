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

void PartDestinationController::setOptions(const QVariantMap &options)
{
    m_options = options;
    m_dest = QString::fromLatin1(RepairParts::kStock);
    m_supplier = RepairParts::suggestedSupplier(options);
    emit optionsChanged();
    emit choiceChanged();
}

QString PartDestinationController::partTitle() const
{
    const QVariantMap part = JsonRead::mapv(m_options, QStringLiteral("part"));
    QString title = JsonRead::str(part, QStringLiteral("name"));
    const int qty = JsonRead::intv(part, QStringLiteral("qty"));
    if (qty >= 2)
        title += QStringLiteral(" ×") + QString::number(qty);
    return title;
}

QString PartDestinationController::costText() const
{
    const QVariantMap part = JsonRead::mapv(m_options, QStringLiteral("part"));
    return Fmt::money(part.value(QStringLiteral("cost")), JsonRead::str(m_options, QStringLiteral("currency")));
}

bool PartDestinationController::canSupplier() const
{
    const QVariant v = m_options.value(QStringLiteral("can_supplier"));
    return v.metaType().id() == QMetaType::Bool && v.toBool();
}

QVariantList PartDestinationController::destinations() const
{
    auto entry = [](const char *key) {
        const QString k = QString::fromLatin1(key);
        return QVariantMap{{QStringLiteral("key"), k},
                           {QStringLiteral("title"), QStringLiteral("repair.dest_") + k},
                           {QStringLiteral("hint"), QStringLiteral("repair.dest_") + k + QStringLiteral("_hint")}};
    };
    QVariantList out{entry(RepairParts::kStock), entry(RepairParts::kDamaged)};
    if (canSupplier())
        out.append(entry(RepairParts::kSupplier));
    return out;
}

bool PartDestinationController::hasSuppliers() const
{
    return !JsonRead::listv(m_options, QStringLiteral("suppliers")).isEmpty();
}

QVariantList PartDestinationController::suppliers() const
{
    const std::optional<int> suggested = RepairParts::suggestedSupplier(m_options);
    QVariantList out;
    for (const QVariantMap &s : JsonRead::listv(m_options, QStringLiteral("suppliers"))) {
        const int id = RepairParts::supplierId(s.value(QStringLiteral("id")));
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), JsonRead::str(s, QStringLiteral("name"))},
                               {QStringLiteral("suggested"), suggested && *suggested == id},
                               {QStringLiteral("selected"), m_supplier && *m_supplier == id}});
    }
    return out;
}

void PartDestinationController::choose(const QString &dest)
{
    bool offered = false;
    for (const QVariant &d : destinations())
        offered = offered || d.toMap().value(QStringLiteral("key")).toString() == dest;
    if (!offered || dest == m_dest)
        return;
    m_dest = dest;
    emit choiceChanged();
}

void PartDestinationController::pickSupplier(const QVariant &id)
{
    const int chosen = RepairParts::supplierId(id);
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
    QVariantMap out{{QStringLiteral("dest"), m_dest}};
    if (toSupplier)
        out.insert(QStringLiteral("supplier"), *m_supplier);
    out.insert(QStringLiteral("note"), note.trimmed().left(kNoteMax));
    return out;
}
