/*
 * Holds the choices of one stock change and posts them as a single request. The setters pull the
 * count back into 1 .. max() where the limit may have moved, and emit the signals of the values
 * derived from what changed. save() runs saveTask() detached, which checks the cost, posts body()
 * and tells the outcome by toast; only a success leads to `saved`.
 */
#include "features/parts/stock_sheet.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/json_read.h"
#include "core/widgets/input_rules.h"
#include "core/widgets/toast.h"
#include "features/parts/buy_fields.h"

#include <QPointer>

StockSheetState::StockSheetState(QObject *parent) : QObject(parent), m_buyMode(BuyFields::lastMode()) {}

void StockSheetState::setPart(const Part &part)
{
    m_part = part;
    m_buyCost = moneyInput(part.cost);
    // The limit and the derived values follow the part, so the count is clamped again and all
    // three signals go out: in "use" with 3 in stock, a count of 5 drops to 3.
    m_count = qBound<qint64>(1, m_count, max());
    emit partChanged();
    emit countChanged();
    emit buyChanged();
}

void StockSheetState::setMode(const QString &mode)
{
    if (mode == m_mode)
        return;
    // Any value but "restock" means "use".
    m_mode = mode == QLatin1String("restock") ? mode : QStringLiteral("use");
    m_count = qBound<qint64>(1, m_count, max());
    emit partChanged();
    emit countChanged();
    emit buyChanged();
}

qint64 StockSheetState::max() const
{
    if (!use())
        return kMaxCount;
    // An empty or negative stock still gives 1, so the count keeps a valid range.
    return qBound<qint64>(1, m_part.quantity, kMaxCount);
}

qint64 StockSheetState::after() const
{
    const qint64 q = m_part.quantity;
    return use() ? q - m_count : q + m_count;
}

bool StockSheetState::canBook() const
{
    return !use() && BuyFields::allowed();
}

void StockSheetState::setBuyMode(const QString &mode)
{
    if (mode == m_buyMode || !BuyFields::modes().contains(mode))
        return;
    m_buyMode = mode;
    emit buyChanged();
}

void StockSheetState::setBuySupplier(const QVariant &id)
{
    const qint64 n = id.isNull() ? 0 : id.toLongLong();
    // Null, zero, negative and non-numeric ids all become an invalid QVariant, and body() then
    // leaves the supplier out.
    const QVariant next = n > 0 ? QVariant(n) : QVariant();
    if (next == m_buySupplier)
        return;
    m_buySupplier = next;
    emit buyChanged();
}

bool StockSheetState::booking() const
{
    return canBook() && m_buyMode != QLatin1String("none");
}

void StockSheetState::lower()
{
    if (!canLower())
        return;
    --m_count;
    emit countChanged();
}

void StockSheetState::raise()
{
    if (!canRaise())
        return;
    ++m_count;
    emit countChanged();
}

QVariantMap StockSheetState::body() const
{
    QVariantMap b{{QStringLiteral("part_id"), m_part.id},
                  {QStringLiteral("mode"), m_mode},
                  {QStringLiteral("qty"), m_count},
                  {QStringLiteral("note"), m_note.trimmed()}};
    if (booking()) {
        b.insert(QStringLiteral("buy_mode"), m_buyMode);
        b.insert(QStringLiteral("buy_cost"), parseMoney(m_buyCost));
        if (m_buySupplier.isValid())
            b.insert(QStringLiteral("buy_supplier"), m_buySupplier);
    }
    return b;
}

QCoro::Task<bool> StockSheetState::saveTask()
{
    if (m_saving)
        co_return false;
    // The cost is checked only when it will be sent.
    if (const QString tooLarge = booking() ? moneyError(m_buyCost) : QString(); !tooLarge.isEmpty()) {
        Toast::I().error(tooLarge);
        co_return false;
    }
    // The state can be destroyed while the request runs, so after the await only `self` is used,
    // and the message is chosen beforehand.
    QPointer<StockSheetState> self(this);
    setSaving(true);
    const QString done = AppTranslations::I().tr(use() ? QStringLiteral("parts.deducted") : QStringLiteral("parts.restocked"));
    bool ok = false;
    try {
        const QVariantMap answer = co_await ApiClient::I().post(QStringLiteral("parts_stock"), body());
        Toast::I().success(withPurchase(done, JsonRead::str(answer, QStringLiteral("purchase_no"))));
        ok = true;
    } catch (const ApiException &e) {
        Toast::I().error(e);
    } catch (const std::exception &e) {
        Toast::I().error(e);
    }
    if (self)
        self->setSaving(false);
    co_return ok;
}

void StockSheetState::save()
{
    QPointer<StockSheetState> self(this);
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures would die with the temporary lambda.
    runDetached([](QPointer<StockSheetState> s) -> QCoro::Task<void> {
        if (!s)
            co_return;
        const bool ok = co_await s->saveTask();
        if (ok && s)
            emit s->saved();
    }(self), QStringLiteral("parts"));
}

void StockSheetState::setSaving(bool on)
{
    if (on == m_saving)
        return;
    m_saving = on;
    emit savingChanged();
}

QString withPurchase(const QString &text, const QString &purchaseNo)
{
    if (purchaseNo.isEmpty())
        return text;
    return Bidi::join({text, AppTranslations::I().trParams(QStringLiteral("buy.done"), {{QStringLiteral("no"), purchaseNo}})});
}
