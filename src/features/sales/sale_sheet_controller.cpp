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
#include "features/sales/sale_record.h"

#include <QPointer>

namespace {
QString _area() { return QStringLiteral("sales"); }
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
const QString kMinus = QStringLiteral("\u2212 ");

QVariantMap _row(const QString &label, const QString &value, bool bold = false, const QString &tone = {})
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("bold"), bold},
            {QStringLiteral("tone"), tone}};
}
} // namespace

SaleEvents &SaleEvents::I()
{
    static SaleEvents *events = new SaleEvents();
    return *events;
}

QCoro::Task<void> showSaleSheet(qint64 saleId, std::function<void()> onChanged)
{
    QMetaObject::Connection link;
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
    connect(&SessionService::I(), &SessionService::profileChanged, this, &SaleSheetController::saleChanged);
}

void SaleSheetController::setSaleId(qint64 id)
{
    if (id == m_saleId)
        return;
    m_saleId = id;
    emit saleIdChanged();
}

QVariantMap SaleSheetController::query() const { return {{QStringLiteral("id"), m_saleId}}; }

void SaleSheetController::onReply(const QVariantMap &reply) { setSale(JsonRead::mapv(reply, QStringLiteral("sale"))); }

void SaleSheetController::setSale(const QVariantMap &sale)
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
    QString t = JsonRead::str(m_sale, QStringLiteral("ref"));
    if (SaleRecord::whollyReturned(m_sale))
        t = Bidi::join({t, _t(QStringLiteral("sales.returned"))});
    return t;
}

QString SaleSheetController::date() const { return Fmt::dateTime(m_sale.value(QStringLiteral("created"))); }

QVariantList SaleSheetController::people() const
{
    QVariantList out;
    if (const auto name = SaleRecord::customer(m_sale))
        out.append(_row(_t(QStringLiteral("sales.customer")), *name));
    const QString seller = JsonRead::str(m_sale, QStringLiteral("seller"));
    if (!seller.isEmpty())
        out.append(_row(_t(QStringLiteral("sales.seller")), seller));
    return out;
}

QVariantList SaleSheetController::lines() const
{
    const bool whole = SaleRecord::whollyReturned(m_sale);
    const QString currency = SaleRecord::currency(m_sale);
    QVariantList out;
    for (const QVariantMap &line : JsonRead::listv(m_sale, QStringLiteral("items"))) {
        const qint64 back = JsonRead::intv(line, QStringLiteral("returned"));
        const QString badge = !whole && back >= 1
            ? QStringLiteral("↩ ")
                + AppTranslations::I().trParams(QStringLiteral("sales.ret_returned_n"), {{QStringLiteral("n"), Fmt::number(back)}})
            : QString();
        out.append(QVariantMap{{QStringLiteral("name"), JsonRead::str(line, QStringLiteral("name")) + QStringLiteral("  × ")
                                                            + QString::number(JsonRead::intv(line, QStringLiteral("qty")))},
                               {QStringLiteral("value"), Fmt::money(JsonRead::dbl(line, QStringLiteral("line")), currency)},
                               {QStringLiteral("badge"), badge}});
    }
    return out;
}

QVariantList SaleSheetController::totals() const
{
    const bool whole = SaleRecord::whollyReturned(m_sale);
    auto money = [this](const char *key) { return SaleRecord::money(m_sale, QString::fromLatin1(key)); };
    QVariantList out;
    if (JsonRead::dbl(m_sale, QStringLiteral("returned")) > 0) {
        out.append(_row(_t(QStringLiteral("sales.ret_original_total")), money("original")));
        out.append(_row(_t(QStringLiteral("sales.ret_history")), kMinus + money("returned"), false, QStringLiteral("red")));
    }
    if (!whole && JsonRead::dbl(m_sale, QStringLiteral("discount")) > 0) {
        out.append(_row(_t(QStringLiteral("sales.subtotal")), money("subtotal")));
        out.append(_row(_t(QStringLiteral("sales.discount")), kMinus + money("discount")));
    }
    out.append(_row(_t(QStringLiteral("sales.total")), money("total"), true));
    out.append(_row(SaleRecord::methodLabel(m_sale), money("paid")));
    if (SaleRecord::owed(m_sale))
        out.append(_row(_t(QStringLiteral("sales.remaining")), money("remaining"), false, QStringLiteral("red")));
    if (SaleRecord::profitVisible(m_sale))
        out.append(_row(_t(QStringLiteral("sales.profit")), money("profit"), false, QStringLiteral("green")));
    return out;
}

QVariantList SaleSheetController::returns() const
{
    const QString currency = SaleRecord::currency(m_sale);
    auto money = [&](const QVariantMap &r, const char *key) { return Fmt::money(JsonRead::dbl(r, QString::fromLatin1(key)), currency); };
    QVariantList out;
    for (const QVariantMap &r : JsonRead::listv(m_sale, QStringLiteral("returns"))) {
        QStringList items;
        for (const QVariantMap &item : JsonRead::listv(r, QStringLiteral("items")))
            items.append(JsonRead::str(item, QStringLiteral("name")) + QStringLiteral(" × ")
                         + QString::number(JsonRead::intv(item, QStringLiteral("qty"))));
        QVariantList rows{_row(_t(QStringLiteral("sales.ret_value")), money(r, "total"))};
        if (JsonRead::dbl(r, QStringLiteral("refund")) > 0)
            rows.append(_row(_t(QStringLiteral("sales.ret_refund")) + QStringLiteral(" (") + SaleRecord::methodLabel(r) + QStringLiteral(")"),
                             money(r, "refund"), false, QStringLiteral("red")));
        if (JsonRead::dbl(r, QStringLiteral("debt_off")) > 0)
            rows.append(_row(_t(QStringLiteral("sales.ret_debt_off")), money(r, "debt_off")));
        const QString reason = JsonRead::str(r, QStringLiteral("reason"));
        out.append(QVariantMap{
            {QStringLiteral("id"), JsonRead::intv(r, QStringLiteral("id"))},
            {QStringLiteral("ref"), JsonRead::str(r, QStringLiteral("ref"))},
            {QStringLiteral("date"), Fmt::dateTime(r.value(QStringLiteral("created")))},
            {QStringLiteral("items"), items.join(QStringLiteral("، "))},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("reason"), reason.isEmpty() ? QString() : _t(QStringLiteral("sales.ret_reason")) + QStringLiteral(": ") + reason},
            {QStringLiteral("notRestocked"), !SaleRecord::restocked(r)}});
    }
    return out;
}

bool SaleSheetController::canSend() const
{
    return !JsonRead::str(m_sale, QStringLiteral("wa")).isEmpty() && !SaleRecord::whollyReturned(m_sale);
}

bool SaleSheetController::canReturn() const
{
    return hasReply() && !SaleRecord::whollyReturned(m_sale) && SessionService::I().role() == QLatin1String("admin");
}

QCoro::Task<void> SaleSheetController::receiptTask(bool share, qint64 returnId)
{
    if (m_busy || !hasReply())
        co_return;
    std::optional<QVariantMap> ret;
    if (returnId != 0) {
        ret = SaleRecord::findReturn(m_sale, returnId);
        if (!ret)
            co_return;
    }
    QPointer<SaleSheetController> self(this);
    const QVariantMap sale = m_sale;
    const QVariantMap settings = JsonRead::mapv(reply(), QStringLiteral("receipt"));
    const QVariantMap store = JsonRead::mapv(reply(), QStringLiteral("store"));
    setBusy(true);
    try {
        if (share)
            co_await ReceiptPdf::shareSale(sale, settings, ret, store);
        else
            co_await ReceiptPdf::printSale(sale, settings, ret, store);
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
}

QCoro::Task<bool> SaleSheetController::returnTask()
{
    if (!canReturn())
        co_return false;
    QPointer<SaleSheetController> self(this);
    const QString sheet = Sheets::SaleReturnSheet;
    const QVariantMap args{{QStringLiteral("sale"), m_sale}};
    const QVariant answer = co_await SheetHost::I().showSheet(sheet, args);
    if (!self || answer.typeId() != QMetaType::QVariantMap)
        co_return false;
    const QVariantMap reply = answer.toMap();
    self->setSale(JsonRead::mapv(reply, QStringLiteral("sale")));
    emit SaleEvents::I().returned(self->m_saleId);
    QVariantMap ret = JsonRead::mapv(reply, QStringLiteral("return"));
    const QString ref = JsonRead::str(ret, QStringLiteral("ref"));
    // The confirmation names the stock choice the service recorded: the sale's own record of
    // the return when it lists it, else the reply's.
    for (const QVariantMap &listed : JsonRead::listv(self->m_sale, QStringLiteral("returns")))
        if (!ref.isEmpty() && JsonRead::str(listed, QStringLiteral("ref")) == ref)
            ret = listed;
    const QString stock = SaleRecord::restocked(ret) ? QStringLiteral("sales.ret_restocked") : QStringLiteral("sales.ret_not_restocked");
    Toast::I().success(Bidi::join({AppTranslations::I().trParams(QStringLiteral("sales.ret_done"),
                                                                  {{QStringLiteral("ref"), Bidi::isolate(ref)}}),
                                   AppTranslations::I().tr(stock)}));
    co_return true;
}

void SaleSheetController::print() { runDetached(receiptTask(false), _area()); }

void SaleSheetController::share() { runDetached(receiptTask(true), _area()); }

void SaleSheetController::printReturn(qint64 returnId, bool share) { runDetached(receiptTask(share, returnId), _area()); }

void SaleSheetController::send()
{
    if (canSend())
        runDetached(Launch::url(JsonRead::str(m_sale, QStringLiteral("wa"))), _area());
}

void SaleSheetController::startReturn() { runDetached(returnTask(), _area()); }
