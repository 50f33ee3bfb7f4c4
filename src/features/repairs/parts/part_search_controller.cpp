#include "features/repairs/parts/part_search_controller.h"
#include "core/utils/bidi.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "features/repairs/parts/repair_parts.h"

#include <QDebug>
#include <QPointer>

PartSearchController::PartSearchController(Search search, QString currency, QObject *parent)
    : QObject(parent)
    , m_search(std::move(search))
    , m_currency(std::move(currency))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDebounceMs);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { runDetached(this->search(m_text.trimmed()), QStringLiteral("parts")); });
}

QString PartSearchController::emptyKey() const
{
    return m_failed ? QStringLiteral("err.generic") : QStringLiteral("repair.no_parts_found");
}

void PartSearchController::start()
{
    if (m_closed)
        return;
    runDetached(search(QString()), QStringLiteral("parts"));
}

void PartSearchController::edit(const QString &text)
{
    if (m_closed)
        return;
    m_text = text;
    m_timer.start();
}

void PartSearchController::close()
{
    m_closed = true;
    m_timer.stop();
}

QVariantMap PartSearchController::itemAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    return m_items.at(index).toMap();
}

QString PartSearchController::subtitleOf(const QVariantMap &item)
{
    QStringList parts;
    const QString category = JsonRead::str(item, QStringLiteral("part_category")).trimmed();
    if (!category.isEmpty())
        parts.append(category);
    parts.append(AppTranslations::I().tr(QStringLiteral("repair.available")) + QStringLiteral(": ")
                 + Bidi::isolate(Fmt::number(item.value(QStringLiteral("quantity")))));
    return Bidi::join(parts);
}

void PartSearchController::setItems(const QVariantList &items)
{
    m_items = items;
    m_rows.clear();
    const bool finance = SessionService::I().can(QStringLiteral("finance"));
    for (const QVariant &v : items) {
        const QVariantMap item = v.toMap();
        m_rows.append(QVariantMap{
            {QStringLiteral("title"), JsonRead::str(item, QStringLiteral("part_name"))},
            {QStringLiteral("subtitle"), subtitleOf(item)},
            {QStringLiteral("cost"),
             finance ? Fmt::money(item.value(QStringLiteral("unit_cost")), m_currency) : QString()},
            {QStringLiteral("item"), item}});
    }
}

QCoro::Task<void> PartSearchController::search(QString text)
{
    if (m_closed)
        co_return;
    const int mine = ++m_seq;
    m_loading = true;
    emit changed();
    QPointer<PartSearchController> self(this);
    QVariantList items;
    bool ok = false;
    try {
        if (!m_search)
            throw std::runtime_error("no part search");
        items = co_await m_search(text);
        ok = true;
    } catch (const std::exception &e) {
        qCWarning(lcParts).noquote() << "search failed:" << e.what();
    }
    // Only the newest search of a shown sheet counts.
    if (!self || m_closed || mine != m_seq)
        co_return;
    if (ok) {
        setItems(RepairParts::mapsOf(items));
        m_failed = false;
    } else {
        m_failed = true;
    }
    m_loading = false;
    emit changed();
}
