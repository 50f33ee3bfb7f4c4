/*
 * Shows the three sheets of the links board: each function packs its typed arguments into a
 * QVariantMap, waits for showAppSheet and turns the untyped result back into a typed one.
 */
#include "features/links/links_sheets.h"

#include "core/nav/sheet_names.h"
#include "core/widgets/sheet_host.h"

QCoro::Task<QString> showLinkActionSheet(Link link, QList<LinkAction> actions)
{
    QVariantList entries;
    for (const LinkAction &a : actions)
        entries.append(QVariant::fromValue(a));
    const QVariantMap args{{QStringLiteral("link"), QVariant::fromValue(link)}, {QStringLiteral("actions"), entries}};
    const QVariant chosen = co_await showAppSheet(Sheets::LinkActionSheet, args);
    // The type is checked first because toString() would also turn a number or a bool into text,
    // which would then pass for an action key.
    co_return chosen.typeId() == QMetaType::QString ? chosen.toString() : QString();
}

QCoro::Task<bool> showLinkFormSheet(Link link)
{
    const QVariantMap args{{QStringLiteral("link"), QVariant::fromValue(link)}};
    const QVariant result = co_await showAppSheet(Sheets::LinkFormSheet, args);
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

QCoro::Task<QList<qint64>> showLinkPresetsSheet(QList<LinkPreset> presets)
{
    QVariantList entries;
    for (const LinkPreset &p : presets)
        entries.append(QVariant::fromValue(p));
    const QVariantMap args{{QStringLiteral("presets"), entries}};
    const QVariant result = co_await showAppSheet(Sheets::LinkPresetsSheet, args);
    QList<qint64> ids;
    // An invalid result gives an empty list here, so a sheet closed without an answer adds no ids.
    for (const QVariant &v : result.toList())
        ids.append(v.toLongLong());
    co_return ids;
}
