#include "features/invoices/invoice_view_controller.h"

#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/nav/route_names.h"
#include "core/nav/sheet_names.h"
#include "core/utils/detached.h"
#include "core/utils/file_export.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/invoices/invoice_pdf.h"
#include "features/invoices/invoice_record.h"

#include <QPointer>

#include <stdexcept>

namespace {
QString _area() { return QStringLiteral("invoices"); }
QString _t(const QString &key) { return AppTranslations::I().tr(key); }
} // namespace

InvoiceViewController::InvoiceViewController(QObject *parent)
    : OneReplyController(QStringLiteral("invoices_get"), parent)
{
}

void InvoiceViewController::setType(const QString &type)
{
    m_type = type.isEmpty() ? QStringLiteral("repair") : type;
    emit argsChanged();
}

void InvoiceViewController::setRecordId(qint64 id)
{
    m_id = id;
    emit argsChanged();
}

QVariantMap InvoiceViewController::query() const
{
    return {{QStringLiteral("type"), m_type},
            {m_type == QLatin1String("sale") ? QStringLiteral("sale_id") : QStringLiteral("repair_id"), m_id}};
}

QString InvoiceViewController::title() const
{
    return hasReply() ? JsonRead::str(reply(), QStringLiteral("invoice_no")) : _t(QStringLiteral("invoices.invoice"));
}

bool InvoiceViewController::voided() const { return InvoiceRecord::voided(reply()); }

bool InvoiceViewController::canManage() const { return InvoiceRecord::canManage(reply()); }

QVariantMap InvoiceViewController::paper() const
{
    const QVariantMap inv = reply();
    const QVariantMap store = JsonRead::mapv(inv, QStringLiteral("store"));
    const QVariantMap bill = JsonRead::mapv(inv, QStringLiteral("bill_to"));
    const QVariantMap line = JsonRead::mapv(inv, QStringLiteral("line"));
    const QString currency = InvoiceRecord::currency(inv);
    auto money = [&](const QVariantMap &m, const QString &key) { return Fmt::money(JsonRead::dbl(m, key), currency); };
    QVariantList rows{QVariantMap{{QStringLiteral("label"), _t(QStringLiteral("invoices.total"))},
                                  {QStringLiteral("value"), money(inv, QStringLiteral("total"))},
                                  {QStringLiteral("bold"), true},
                                  {QStringLiteral("tone"), QString()}}};
    if (InvoiceRecord::hasRow(inv, QStringLiteral("paid")))
        rows.append(QVariantMap{{QStringLiteral("label"), _t(QStringLiteral("invoices.paid"))},
                                {QStringLiteral("value"), money(inv, QStringLiteral("paid"))},
                                {QStringLiteral("bold"), false},
                                {QStringLiteral("tone"), QStringLiteral("success")}});
    if (InvoiceRecord::hasRow(inv, QStringLiteral("due")))
        rows.append(QVariantMap{{QStringLiteral("label"), _t(QStringLiteral("invoices.due"))},
                                {QStringLiteral("value"), money(inv, QStringLiteral("due"))},
                                {QStringLiteral("bold"), true},
                                {QStringLiteral("tone"), JsonRead::dbl(inv, QStringLiteral("due")) > 0 ? QStringLiteral("warning")
                                                                                                         : QStringLiteral("success")}});
    const QString billName = JsonRead::str(bill, QStringLiteral("name"));
    const QString tracking = JsonRead::str(inv, QStringLiteral("tracking"));
    return {{QStringLiteral("logo"), InvoiceRecord::logoAddress(inv)},
            {QStringLiteral("storeName"), JsonRead::str(store, QStringLiteral("name"))},
            {QStringLiteral("storePhone"), JsonRead::str(store, QStringLiteral("phone"))},
            {QStringLiteral("storeAddress"), JsonRead::str(store, QStringLiteral("address"))},
            {QStringLiteral("number"), JsonRead::str(inv, QStringLiteral("invoice_no"))},
            {QStringLiteral("date"), Fmt::date(inv.value(QStringLiteral("date")))},
            {QStringLiteral("billName"), billName.isEmpty() ? QStringLiteral("\u2014") : billName},
            {QStringLiteral("billPhone"), JsonRead::str(bill, QStringLiteral("phone"))},
            {QStringLiteral("tracking"),
             tracking.isEmpty() ? QString() : _t(QStringLiteral("invoices.tracking")) + QStringLiteral(": ") + tracking},
            {QStringLiteral("description"), JsonRead::str(line, QStringLiteral("description"))},
            {QStringLiteral("notes"), JsonRead::str(line, QStringLiteral("notes"))},
            {QStringLiteral("amount"), money(line, QStringLiteral("amount"))},
            {QStringLiteral("rows"), rows}};
}

void InvoiceViewController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> InvoiceViewController::outTask(bool share)
{
    if (m_busy || !hasReply())
        co_return false;
    QPointer<InvoiceViewController> self(this);
    const QVariantMap invoice = reply();
    const QString name = InvoiceRecord::fileName(invoice);
    setBusy(true);
    bool done = false;
    try {
        const QByteArray bytes = co_await InvoicePdf::build(invoice);
        if (share) {
            done = co_await FileExport::share(bytes, name, QStringLiteral("application/pdf"));
        } else {
            done = co_await FileExport::print(bytes, name, name);
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (self)
        self->setBusy(false);
    co_return done;
}

QVariantList InvoiceViewController::removeChoices() const
{
    const QString kind = m_type == QLatin1String("sale") ? QStringLiteral("sale") : QStringLiteral("repair");
    QVariantList out;
    if (!voided())
        out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("void")},
                               {QStringLiteral("title"), _t(QStringLiteral("invoice_actions.void_") + kind)},
                               {QStringLiteral("sub"), _t(QStringLiteral("invoice_actions.void_") + kind + QStringLiteral("_sub"))},
                               {QStringLiteral("danger"), false}});
    out.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("delete")},
                           {QStringLiteral("title"), _t(QStringLiteral("invoice_actions.delete_") + kind)},
                           {QStringLiteral("sub"), _t(QStringLiteral("invoice_actions.delete_") + kind + QStringLiteral("_sub"))},
                           {QStringLiteral("danger"), true}});
    return out;
}

QCoro::Task<void> InvoiceViewController::removeTask()
{
    if (m_busy || !hasReply() || !canManage())
        co_return;
    QPointer<InvoiceViewController> self(this);
    const QVariantMap args{{QStringLiteral("title"), _t(QStringLiteral("invoice_actions.title"))},
                           {QStringLiteral("sub"), _t(QStringLiteral("invoice_actions.sub"))},
                           {QStringLiteral("choices"), removeChoices()}};
    const QVariant picked = co_await showAppDialog(Sheets::InvoiceActionsDialog, args);
    const QString act = picked.typeId() == QMetaType::QString ? picked.toString() : QString();
    if (!self || (act != QLatin1String("void") && act != QLatin1String("delete")))
        co_return;
    if (act == QLatin1String("delete")) {
        const bool sure = co_await confirmDialog(_t(QStringLiteral("invoice_actions.sure_delete")), true);
        if (!sure || !self)
            co_return;
    }
    const QString type = self->m_type;
    const QVariantMap body{{QStringLiteral("type"), type}, {QStringLiteral("id"), self->m_id}, {QStringLiteral("act"), act}};
    self->setBusy(true);
    const QString endpoint = QStringLiteral("invoices_action");
    bool done = false;
    try {
        co_await ApiClient::I().post(endpoint, body);
        done = true;
        Toast::I().success(_t(QStringLiteral("invoice_actions.done_") + act));
    } catch (...) {
        Toast::I().error(std::current_exception());
    }
    if (!self)
        co_return;
    self->setBusy(false);
    if (!done)
        co_return;
    if (act == QLatin1String("delete") || type == QLatin1String("sale"))
        AppNav::back();
    else
        self->load();
}

void InvoiceViewController::share()
{
    runDetached(outTask(true), _area());
}

void InvoiceViewController::print()
{
    runDetached(outTask(false), _area());
}

void InvoiceViewController::whatsapp()
{
    const QVariantMap wa = JsonRead::mapv(reply(), QStringLiteral("wa"));
    const QString phone = JsonRead::str(wa, QStringLiteral("phone")).trimmed();
    if (phone.isEmpty()) {
        Toast::I().error(_t(QStringLiteral("wa_send.no_phone")));
        return;
    }
    runDetached(Launch::whatsapp(phone, JsonRead::str(wa, QStringLiteral("text"))), _area());
}

void InvoiceViewController::edit()
{
    if (!canManage())
        return;
    const QString route = m_type == QLatin1String("sale") ? Routes::TradingDetail : Routes::RepairDetail;
    runDetached(AppNav::to(route, m_id), _area());
}

void InvoiceViewController::remove()
{
    runDetached(removeTask(), _area());
}
