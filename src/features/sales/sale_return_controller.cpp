#include "features/sales/sale_return_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/toast.h"
#include "features/sales/sale_record.h"

#include <QPointer>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
const QString kLineId = QStringLiteral("line_id");
} // namespace

SaleReturnController::SaleReturnController(QObject *parent) : QObject(parent)
{
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleReturnController::saleChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleReturnController::choiceChanged);
}

void SaleReturnController::setSale(const QVariantMap &sale)
{
    m_sale = sale;
    m_chosen = SaleReturn::startChoice(sale);
    setMethod(SaleReturn::startMethod(sale));
    emit saleChanged();
    emit choiceChanged();
}

QString SaleReturnController::title() const
{
    return Bidi::join({_t(QStringLiteral("sales.ret_title")), JsonRead::str(m_sale, QStringLiteral("ref"))});
}

QVariantList SaleReturnController::lines() const
{
    const QString currency = SaleRecord::currency(m_sale);
    QVariantList out;
    for (const QVariantMap &line : SaleReturn::lines(m_sale)) {
        const qint64 id = JsonRead::intv(line, kLineId);
        const QString left = AppTranslations::I().trParams(QStringLiteral("sales.ret_left"),
                                                           {{QStringLiteral("n"), Fmt::number(SaleRecord::returnable(line))}});
        out.append(QVariantMap{{QStringLiteral("lineId"), id},
                               {QStringLiteral("name"), JsonRead::str(line, QStringLiteral("name"))},
                               {QStringLiteral("sub"), Bidi::join({Fmt::money(JsonRead::dbl(line, QStringLiteral("price")), currency), left})},
                               {QStringLiteral("qty"), m_chosen.value(id, 0)}});
    }
    return out;
}

QStringList SaleReturnController::reasons() const
{
    QStringList out;
    for (const char *k : {"sales.ret_r_defective", "sales.ret_r_changed_mind", "sales.ret_r_wrong_item", "sales.ret_r_sale_error"})
        out.append(_t(QString::fromLatin1(k)));
    return out;
}

void SaleReturnController::setReason(const QString &reason)
{
    if (reason == m_reason)
        return;
    m_reason = reason;
    emit reasonChanged();
}

void SaleReturnController::setRestock(bool on)
{
    if (on == m_restock)
        return;
    m_restock = on;
    emit restockChanged();
}

void SaleReturnController::setMethod(const QString &method)
{
    if (method == m_method)
        return;
    m_method = method;
    emit methodChanged();
}

QVariantMap SaleReturnController::previewView() const
{
    const SaleReturn::Preview p = preview();
    // Everything left coming back gives the largest refund and debt relief: what the sheet
    // may come to show, so it keeps room for it and does not move under the pointer.
    SaleReturn::Choice whole;
    for (const QVariantMap &line : SaleReturn::lines(m_sale))
        whole.insert(JsonRead::intv(line, kLineId), SaleRecord::returnable(line));
    const SaleReturn::Preview most = SaleReturn::preview(m_sale, whole);
    const bool discounted = JsonRead::dbl(m_sale, QStringLiteral("discount")) > 0;
    const QString currency = SaleRecord::currency(m_sale);
    return {{QStringLiteral("value"), Fmt::money(p.value, currency)},
            {QStringLiteral("refund"), Fmt::money(p.refund, currency)},
            {QStringLiteral("debtOff"), Fmt::money(p.debtOff, currency)},
            {QStringLiteral("hasRefund"), p.refund > 0},
            {QStringLiteral("hasDebtOff"), p.debtOff > 0},
            {QStringLiteral("discountNote"), discounted && p.value > 0},
            {QStringLiteral("mayRefund"), most.refund > 0},
            {QStringLiteral("mayDebtOff"), most.debtOff > 0},
            {QStringLiteral("mayDiscountNote"), discounted && most.value > 0}};
}

QVariantMap SaleReturnController::lineOf(qint64 lineId) const
{
    for (const QVariantMap &line : JsonRead::listv(m_sale, QStringLiteral("items")))
        if (JsonRead::intv(line, kLineId) == lineId)
            return line;
    return {};
}

void SaleReturnController::set(qint64 lineId, qint64 qty)
{
    const QVariantMap line = lineOf(lineId);
    if (line.isEmpty())
        return;
    const qint64 held = SaleReturn::clamp(line, qty);
    if (held == m_chosen.value(lineId, 0))
        return;
    m_chosen.insert(lineId, held);
    emit choiceChanged();
}

void SaleReturnController::step(qint64 lineId, int by) { set(lineId, m_chosen.value(lineId, 0) + by); }

void SaleReturnController::all()
{
    for (const QVariantMap &line : SaleReturn::lines(m_sale))
        m_chosen.insert(JsonRead::intv(line, kLineId), SaleRecord::returnable(line));
    emit choiceChanged();
}

void SaleReturnController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<std::optional<QVariantMap>> SaleReturnController::saveTask()
{
    if (m_busy)
        co_return std::nullopt;
    if (!any()) {
        Toast::I().error(_t(QStringLiteral("sales.ret_nothing")));
        co_return std::nullopt;
    }
    QPointer<SaleReturnController> self(this);
    const QVariantMap body = SaleReturn::body(m_sale, m_chosen, m_method, m_restock, m_reason);
    const QString endpoint = QStringLiteral("sales_return");
    setBusy(true);
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        if (!self)
            co_return std::nullopt;
        const QVariantMap copy = reply;
        emit self->saved(copy);
        co_return copy;
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return std::nullopt;
}

void SaleReturnController::save() { runDetached(saveTask(), QStringLiteral("sales")); }
