/*
 * Holds the state of one return while it is being put together and posts it to the service.
 * setSale() seeds the choice and the refund method, the setters and set(), step() and all() change
 * them, and the views are worked out from the sale and the choice at each read, so a change only
 * has to emit the right signal. save() starts saveTask(), which refuses a second run while busy
 * and hands the answer on through `saved`.
 */
#include "features/sales/sale_return_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/widgets/toast.h"

#include <QPointer>

namespace {
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

SaleReturnController::SaleReturnController(QObject *parent) : QObject(parent)
{
    // Texts are translated when read, so a language change must emit both signals: title and
    // reasons hang on saleChanged, lines and preview on choiceChanged.
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleReturnController::saleChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleReturnController::choiceChanged);
}

void SaleReturnController::setSale(const Sale &sale)
{
    // Sale and choice are both stored before setMethod() can emit, so a handler never reads the
    // preview of one sale with the choice of another. The reason and the restock flag are left as
    // they were.
    m_sale = sale;
    m_chosen = sale.startReturnChoice();
    setMethod(sale.startReturnMethod());
    emit saleChanged();
    emit choiceChanged();
}

QString SaleReturnController::title() const
{
    return Bidi::join({_t(QStringLiteral("sales.ret_title")), m_sale.ref});
}

QVariantList SaleReturnController::lines() const
{
    QVariantList out;
    for (const SaleLine &line : m_sale.returnableLines()) {
        const QString left = AppTranslations::I().trParams(QStringLiteral("sales.ret_left"),
                                                           {{QStringLiteral("n"), Fmt::number(line.returnable())}});
        out.append(QVariant::fromValue(ReturnLineRow{line.lineId, line.name, Bidi::join({m_sale.money(line.price), left}),
                                                     m_chosen.value(line.lineId, 0)}));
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

ReturnPreviewView SaleReturnController::previewView() const
{
    const ReturnPreview p = preview();
    // Everything left coming back gives the largest refund and debt relief: what the sheet
    // may come to show, so it keeps room for it and does not move under the pointer.
    ReturnChoice whole;
    for (const SaleLine &line : m_sale.returnableLines())
        whole.insert(line.lineId, line.returnable());
    const ReturnPreview most = m_sale.returnPreview(whole);
    const bool discounted = m_sale.discount > 0;
    ReturnPreviewView v;
    v.value = m_sale.money(p.value);
    v.refund = m_sale.money(p.refund);
    v.debtOff = m_sale.money(p.debtOff);
    v.hasRefund = p.refund > 0;
    v.hasDebtOff = p.debtOff > 0;
    // The note needs a choice worth something, so it stays hidden while nothing is picked even on
    // a discounted sale.
    v.discountNote = discounted && p.value > 0;
    v.mayRefund = most.refund > 0;
    v.mayDebtOff = most.debtOff > 0;
    v.mayDiscountNote = discounted && most.value > 0;
    return v;
}

// An id that is not on the sale is ignored. The quantity is clamped before it is compared, so
// pushing past either end changes nothing and emits nothing.
void SaleReturnController::set(qint64 lineId, qint64 qty)
{
    const std::optional<SaleLine> line = m_sale.line(lineId);
    if (!line)
        return;
    const qint64 held = line->clamp(qty);
    if (held == m_chosen.value(lineId, 0))
        return;
    m_chosen.insert(lineId, held);
    emit choiceChanged();
}

// Relies on set() for the limits: stepping by -1 from 0 asks for -1 and is held at 0.
void SaleReturnController::step(qint64 lineId, int by) { set(lineId, m_chosen.value(lineId, 0) + by); }

void SaleReturnController::all()
{
    for (const SaleLine &line : m_sale.returnableLines())
        m_chosen.insert(line.lineId, line.returnable());
    emit choiceChanged();
}

void SaleReturnController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

// Success leaves busy on, so this controller will not post the same return again; only a failure
// clears it for another try.
QCoro::Task<std::optional<SaleReturnDone>> SaleReturnController::saveTask()
{
    if (m_busy)
        co_return std::nullopt;
    if (!any()) {
        Toast::I().error(_t(QStringLiteral("sales.ret_nothing")));
        co_return std::nullopt;
    }
    QPointer<SaleReturnController> self(this);
    // The body is built before the wait, so edits made while the request runs do not alter what is
    // posted.
    const QVariantMap body = m_sale.returnBody(m_chosen, m_method, m_restock, m_reason);
    const QString endpoint = QStringLiteral("sales_return");
    setBusy(true);
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        // The controller may be destroyed during the wait, so members are reached through `self`
        // from here on.
        if (!self)
            co_return std::nullopt;
        const SaleReturnDone done = SaleReturnDone::fromJson(reply);
        emit self->saved(done);
        co_return SaleReturnDone(done);
    } catch (...) {
        // The error is shown even when the controller is gone; only the busy flag needs it alive.
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return std::nullopt;
}

void SaleReturnController::save() { runDetached(saveTask(), QStringLiteral("sales")); }
