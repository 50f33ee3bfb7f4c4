/*
 * Runs part searches and turns the newest answer into display rows. Opening searches at once with
 * an empty text, while typing goes through a single-shot timer that each edit restarts; both end
 * in the same coroutine. A run takes a sequence number before it waits, and its outcome is stored
 * only if that number is still the latest and the controller still exists and is open. Closing is
 * final, as nothing sets the flag back.
 */
#include "features/repairs/parts/part_search_controller.h"
#include "core/utils/bidi.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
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
    // The text is read when the timer fires, so the search gets the last one typed.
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

QVariant PartSearchController::itemAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    return QVariant::fromValue(m_items.at(index));
}

QVariantList PartSearchController::rowList() const
{
    QVariantList out;
    for (const PartSearchRow &r : m_rows)
        out.append(QVariant::fromValue(r));
    return out;
}

QString PartSearchController::subtitleOf(const PartSearchItem &item)
{
    QStringList parts;
    const QString category = item.category.trimmed();
    if (!category.isEmpty())
        parts.append(category);
    // The number is isolated so that it keeps its place inside right-to-left text.
    parts.append(AppTranslations::I().tr(QStringLiteral("repair.available")) + QStringLiteral(": ")
                 + Bidi::isolate(Fmt::number(item.quantity)));
    return Bidi::join(parts);
}

void PartSearchController::setItems(const QList<PartSearchItem> &items)
{
    m_items = items;
    m_rows.clear();
    // The permission is read once per answer and its effect stored in the rows, so a later change
    // shows only after the next successful search.
    const bool finance = SessionService::I().can(QStringLiteral("finance"));
    for (const PartSearchItem &item : items)
        m_rows.append({item.name, subtitleOf(item), finance ? Fmt::money(item.unitCost, m_currency) : QString(), item});
}

QCoro::Task<void> PartSearchController::search(QString text)
{
    if (m_closed)
        co_return;
    // Counting up before the await outdates a search still running: if number 3 is waiting, this
    // one becomes 4 and the outcome of 3 is dropped.
    const int mine = ++m_seq;
    m_loading = true;
    emit changed();
    QPointer<PartSearchController> self(this);
    QList<PartSearchItem> items;
    bool ok = false;
    try {
        // Thrown inside the try so that a missing search function ends like a failed search, with
        // the failure flag set and loading cleared.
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
        setItems(items);
        m_failed = false;
    } else {
        // The earlier items stay, so after a failure the list remains visible and the error text
        // appears only when there were none.
        m_failed = true;
    }
    m_loading = false;
    emit changed();
}
