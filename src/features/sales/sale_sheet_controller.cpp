/*
 * Shows one past sale and runs what can be done with it: printing or sharing receipts, opening its
 * messaging link and starting a return. A reply fills the receipt settings, the store and the
 * sale, and the getters turn that sale into translated rows at each read, so saleChanged alone
 * refreshes the view. A recorded return swaps in the sale from the answer and is announced through
 * the shared SaleEvents object, to which showSaleSheet() listens for its caller while the sheet is
 * open. The invokable actions start their tasks detached.
 */
#include "features/sales/sale_sheet_controller.h"

#include "core/i18n/app_translations.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/detached.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/sales/receipt_pdf.h"
#include "features/sales/sales_sheets.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("sales"); }
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
const QString kMinus = QStringLiteral("\u2212 ");

QVariant _row(const QString &label, const QString &value, bool bold = false, const QString &tone = {})
{
    return QVariant::fromValue(PaperRow{label, value, bold, tone});
}
} // namespace

// Created on first use and not deleted here, so connections to it do not depend on any one screen.
SaleEvents &SaleEvents::I()
{
    static SaleEvents *events = new SaleEvents();
    return *events;
}

// Waits until the sheet closes and calls `onChanged` for each return recorded on this sale
// meanwhile. The callback has to guard its own owner, which may be gone by then.
QCoro::Task<void> showSaleSheet(qint64 saleId, std::function<void()> onChanged)
{
    QMetaObject::Connection link;
    // The context object is SaleEvents itself, which does not go away with the caller, so the link
    // has to be cut by hand below. Without a callback `link` stays empty and disconnecting it does
    // nothing.
    if (onChanged)
        link = QObject::connect(&SaleEvents::I(), &SaleEvents::returned, &SaleEvents::I(), [saleId, onChanged](qint64 id) {
            if (id == saleId)
                onChanged();
        });
    const QString sheet = Sheets::SaleSheet;
    const QVariantMap args{{QStringLiteral("saleId"), saleId}};
    co_await SheetHost::I().showSheet(sheet, args);
    QObject::disconnect(link);
}

SaleSheetController::SaleSheetController(QObject *parent)
    : OneReplyController(QStringLiteral("sales_get"), parent)
{
    setFollowsBus(false);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &SaleSheetController::saleChanged);
    // canReturn() reads the role from the session, so a changed profile must refresh the view too.
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SaleSheetController::saleChanged);
}

// Only stores the id and signals; the next query() picks it up.
void SaleSheetController::setSaleId(qint64 id)
{
    if (id == m_saleId)
        return;
    m_saleId = id;
    emit saleIdChanged();
}

QVariantMap SaleSheetController::query() const { return {{QStringLiteral("id"), m_saleId}}; }

void SaleSheetController::onReply(const QVariantMap &reply)
{
    // Settings and store go in first, because setSale() emits saleChanged and handlers may read
    // everything at that moment.
    m_receipt = ReceiptSettings::fromJson(JsonRead::mapv(reply, QStringLiteral("receipt")));
    m_store = ReceiptPdf::Store::fromJson(JsonRead::mapv(reply, QStringLiteral("store")));
    setSale(Sale::fromJson(JsonRead::mapv(reply, QStringLiteral("sale"))));
}

void SaleSheetController::setSale(const Sale &sale)
{
    m_sale = sale;
    emit saleChanged();
}

void SaleSheetController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QString SaleSheetController::title() const
{
    QString t = m_sale.ref;
    if (m_sale.whollyReturned())
        t = Bidi::join({t, _t(QStringLiteral("sales.returned"))});
    return t;
}

QString SaleSheetController::date() const { return Fmt::dateTime(m_sale.created); }

QVariantList SaleSheetController::people() const
{
    QVariantList out;
    if (const auto name = m_sale.customer())
        out.append(_row(_t(QStringLiteral("sales.customer")), *name));
    if (!m_sale.seller.isEmpty())
        out.append(_row(_t(QStringLiteral("sales.seller")), m_sale.seller));
    return out;
}

QVariantList SaleSheetController::lines() const
{
    const bool whole = m_sale.whollyReturned();
    QVariantList out;
    for (const SaleLine &line : m_sale.items) {
        const qint64 back = line.returned;
        // When the whole sale came back the title already says so, and the badges on single lines
        // are left out. On a partly returned sale, a line with 1 of 3 back gets a badge with n =
        // 1.
        const QString badge = !whole && back >= 1
            ? QStringLiteral("↩ ")
                + AppTranslations::I().trParams(QStringLiteral("sales.ret_returned_n"), {{QStringLiteral("n"), Fmt::number(back)}})
            : QString();
        out.append(QVariant::fromValue(SaleLineRow{line.name + QStringLiteral("  × ") + QString::number(line.qty),
                                                   m_sale.money(line.amount), badge}));
    }
    return out;
}

QVariantList SaleSheetController::totals() const
{
    const Sale &s = m_sale;
    QVariantList out;
    // The original total and the returned amount lead the list only once something came back. Both
    // amounts marked with kMinus are tested above 0 first, so the sign is plain text and never
    // doubles.
    if (s.returned > 0) {
        out.append(_row(_t(QStringLiteral("sales.ret_original_total")), s.money(s.original)));
        out.append(_row(_t(QStringLiteral("sales.ret_history")), kMinus + s.money(s.returned), false, QStringLiteral("red")));
    }
    // A wholly returned sale skips the subtotal and discount rows; the total and the payment rows
    // are always there.
    if (!s.whollyReturned() && s.discount > 0) {
        out.append(_row(_t(QStringLiteral("sales.subtotal")), s.money(s.subtotal)));
        out.append(_row(_t(QStringLiteral("sales.discount")), kMinus + s.money(s.discount)));
    }
    out.append(_row(_t(QStringLiteral("sales.total")), s.money(s.total), true));
    out.append(_row(s.methodLabel(), s.money(s.paid)));
    if (s.owed())
        out.append(_row(_t(QStringLiteral("sales.remaining")), s.money(s.remaining), false, QStringLiteral("red")));
    if (s.profitVisible())
        out.append(_row(_t(QStringLiteral("sales.profit")), s.money(s.profit), false, QStringLiteral("green")));
    return out;
}

QVariantList SaleSheetController::returns() const
{
    QVariantList out;
    for (const SaleReturn &r : m_sale.returns) {
        QStringList items;
        for (const SaleReturnLine &item : r.items)
            items.append(item.name + QStringLiteral(" × ") + QString::number(item.qty));
        QVariantList rows{_row(_t(QStringLiteral("sales.ret_value")), m_sale.money(r.total))};
        // Refund and debt relief are the two parts of a return's value, and a part that is 0 gets
        // no row.
        if (r.refund > 0)
            rows.append(_row(_t(QStringLiteral("sales.ret_refund")) + QStringLiteral(" (") + r.methodLabel() + QStringLiteral(")"),
                             m_sale.money(r.refund), false, QStringLiteral("red")));
        if (r.debtOff > 0)
            rows.append(_row(_t(QStringLiteral("sales.ret_debt_off")), m_sale.money(r.debtOff)));
        SaleReturnCard card;
        card.id = r.id;
        card.ref = r.ref;
        card.date = Fmt::dateTime(r.created);
        card.items = items.join(QStringLiteral("، "));
        card.rows = rows;
        card.reason = r.reason.isEmpty() ? QString() : _t(QStringLiteral("sales.ret_reason")) + QStringLiteral(": ") + r.reason;
        card.notRestocked = !r.restock;
        out.append(QVariant::fromValue(card));
    }
    return out;
}

bool SaleSheetController::canSend() const
{
    // No link means nothing to open, and a wholly returned sale is not sent.
    return !m_sale.wa.isEmpty() && !m_sale.whollyReturned();
}

// Needs a loaded sale with something not yet returned and the "admin" role; returnTask() checks
// this again when it starts.
bool SaleSheetController::canReturn() const
{
    return hasReply() && !m_sale.whollyReturned() && SessionService::I().role() == QLatin1String("admin");
}

// Does nothing while another receipt is being made or before a reply has arrived. A `returnId` of
// 0 stands for the sale itself, and an id not found on the sale ends the task without a message.
QCoro::Task<void> SaleSheetController::receiptTask(bool share, qint64 returnId)
{
    if (m_busy || !hasReply())
        co_return;
    std::optional<SaleReturn> ret;
    if (returnId != 0) {
        ret = m_sale.findReturn(returnId);
        if (!ret)
            co_return;
    }
    QPointer<SaleSheetController> self(this);
    // Copies live in the coroutine, so the receipt keeps its data if the controller is destroyed
    // or a new reply replaces the members during the wait.
    const Sale sale = m_sale;
    const ReceiptSettings settings = m_receipt;
    const ReceiptPdf::Store store = m_store;
    setBusy(true);
    try {
        if (share)
            co_await ReceiptPdf::shareSale(sale, settings, ret, store);
        else
            co_await ReceiptPdf::printSale(sale, settings, ret, store);
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    // Reached after success and failure alike, so busy never stays on because of an error.
    if (self)
        self->setBusy(false);
}

QCoro::Task<bool> SaleSheetController::returnTask()
{
    if (!canReturn())
        co_return false;
    QPointer<SaleSheetController> self(this);
    const std::optional<SaleReturnDone> done = co_await showSaleReturnSheet(m_sale);
    // An empty `done` means the sheet closed without a recorded return, and the shown sale stays
    // as it is.
    if (!self || !done)
        co_return false;
    // The new sale is in place before listeners hear of the return, so one that reads this
    // controller sees the updated figures. The id sent is the one showSaleSheet() compares with
    // its own.
    self->setSale(done->sale);
    emit SaleEvents::I().returned(self->m_saleId);
    SaleReturn ret = done->ret;
    const QString ref = ret.ref;
    // The confirmation names the stock choice the service recorded: the sale's own record of
    // the return when it lists it, else the reply's.
    for (const SaleReturn &listed : self->m_sale.returns)
        if (!ref.isEmpty() && listed.ref == ref)
            ret = listed;
    const QString stock = ret.restock ? QStringLiteral("sales.ret_restocked") : QStringLiteral("sales.ret_not_restocked");
    Toast::I().success(Bidi::join({AppTranslations::I().trParams(QStringLiteral("sales.ret_done"),
                                                                  {{QStringLiteral("ref"), Bidi::isolate(ref)}}),
                                   AppTranslations::I().tr(stock)}));
    co_return true;
}

void SaleSheetController::print() { runDetached(receiptTask(false), _area()); }

void SaleSheetController::share() { runDetached(receiptTask(true), _area()); }

// Passing 0 as `returnId` falls back to the receipt of the whole sale.
void SaleSheetController::printReturn(qint64 returnId, bool share) { runDetached(receiptTask(share, returnId), _area()); }

void SaleSheetController::send()
{
    // Tested here as well, so a call that did not look at canSend() first cannot launch an empty
    // link.
    if (canSend())
        runDetached(Launch::url(m_sale.wa), _area());
}

void SaleSheetController::startReturn() { runDetached(returnTask(), _area()); }
