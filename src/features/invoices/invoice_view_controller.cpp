/*
 * Drives the invoice screen: it builds the request, formats the reply for display and runs
 * printing, sharing, messaging, editing and removal. The public actions start their work detached,
 * and failures in printing, sharing or removal end in a toast. Printing, sharing and removal
 * refuse to start while m_busy is set or before a reply is there. Their coroutines watch the
 * controller through a QPointer, since it may be destroyed while they wait.
 */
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
#include "features/invoices/invoice_sheets.h"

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

// An empty type falls back to "repair". This only announces the change and does not itself load.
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

// Just the exact type "sale" sends its id as sale_id; any other type sends repair_id.
QVariantMap InvoiceViewController::query() const
{
    return {{QStringLiteral("type"), m_type},
            {m_type == QLatin1String("sale") ? QStringLiteral("sale_id") : QStringLiteral("repair_id"), m_id}};
}

QString InvoiceViewController::title() const
{
    return hasReply() ? m_invoice.number : _t(QStringLiteral("invoices.invoice"));
}

bool InvoiceViewController::voided() const { return hasReply() && m_invoice.voided; }

bool InvoiceViewController::canManage() const { return hasReply() && m_invoice.canManage; }

QVariantList PaperText::rowValues() const
{
    QVariantList out;
    for (const PaperRow &r : rows)
        out.append(QVariant::fromValue(r));
    return out;
}

// Collects the texts shown on screen, with the same rows as the PDF: the total is there in any
// case, paid and due only when sent. The rows flagged true are the ones the PDF prints in bold.
PaperText InvoiceViewController::paper() const
{
    const Invoice &inv = m_invoice;
    const QString currency = inv.currencyOrStore();
    PaperText p;
    p.rows.append({_t(QStringLiteral("invoices.total")), Fmt::money(inv.total, currency), true, QString()});
    if (inv.hasPaid)
        p.rows.append({_t(QStringLiteral("invoices.paid")), Fmt::money(inv.paid, currency), false, QStringLiteral("success")});
    // A due of 50 is marked "warning"; 0 or a negative due is marked "success".
    if (inv.hasDue)
        p.rows.append({_t(QStringLiteral("invoices.due")), Fmt::money(inv.due, currency), true,
                       inv.due > 0 ? QStringLiteral("warning") : QStringLiteral("success")});
    p.logo = inv.logoAddress();
    p.storeName = inv.storeName;
    p.storePhone = inv.storePhone;
    p.storeAddress = inv.storeAddress;
    p.number = inv.number;
    p.date = Fmt::date(inv.date);
    p.billName = inv.billName.isEmpty() ? QStringLiteral("\u2014") : inv.billName;
    p.billPhone = inv.billPhone;
    p.tracking = inv.tracking.isEmpty() ? QString() : _t(QStringLiteral("invoices.tracking")) + QStringLiteral(": ") + inv.tracking;
    p.description = inv.line.description;
    p.notes = inv.line.notes;
    p.amount = Fmt::money(inv.line.amount, currency);
    return p;
}

// Emits only on a real change, so repeated calls with the same value stay silent.
void InvoiceViewController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

// Builds the PDF, then shares or prints it. The busy flag is checked and set before the first
// wait, so a second tap in the meantime returns false at once.
QCoro::Task<bool> InvoiceViewController::outTask(bool share)
{
    if (m_busy || !hasReply())
        co_return false;
    QPointer<InvoiceViewController> self(this);
    // A copy, because a reload could replace m_invoice, or the controller could be gone, while the
    // PDF is being built.
    const Invoice invoice = m_invoice;
    const QString name = invoice.fileName();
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
    // Reached after success and failure alike, so the flag does not stay set after an error.
    if (self)
        self->setBusy(false);
    co_return done;
}

// Voiding is offered only while the invoice is not voided; deleting is offered either way. The
// kind completes the translation key: a sale gives "invoice_actions.void_sale" and
// "invoice_actions.void_sale_sub".
QList<InvoiceChoice> InvoiceViewController::removeChoices() const
{
    const QString kind = m_type == QLatin1String("sale") ? QStringLiteral("sale") : QStringLiteral("repair");
    QList<InvoiceChoice> out;
    if (!voided())
        out.append({QStringLiteral("void"), _t(QStringLiteral("invoice_actions.void_") + kind),
                    _t(QStringLiteral("invoice_actions.void_") + kind + QStringLiteral("_sub")), false});
    out.append({QStringLiteral("delete"), _t(QStringLiteral("invoice_actions.delete_") + kind),
                _t(QStringLiteral("invoice_actions.delete_") + kind + QStringLiteral("_sub")), true});
    return out;
}

// Asks which action to take, confirms a deletion, posts it and then leaves or reloads the page.
// After a wait, members are reached only through self, once it has been checked.
QCoro::Task<void> InvoiceViewController::removeTask()
{
    if (m_busy || !hasReply() || !canManage())
        co_return;
    QPointer<InvoiceViewController> self(this);
    InvoiceActionsArgs args;
    args.title = _t(QStringLiteral("invoice_actions.title"));
    args.sub = _t(QStringLiteral("invoice_actions.sub"));
    args.choices = removeChoices();
    const QString act = co_await showInvoiceActionsDialog(std::move(args));
    // A dismissed dialog gives "", which stops here like any key other than these two.
    if (!self || (act != QLatin1String("void") && act != QLatin1String("delete")))
        co_return;
    if (act == QLatin1String("delete")) {
        const bool sure = co_await confirmDialog(_t(QStringLiteral("invoice_actions.sure_delete")), true);
        if (!sure || !self)
            co_return;
    }
    // Kept in a local because it is needed again after the post, when the controller's type may
    // have changed.
    const QString type = self->m_type;
    const QVariantMap body{{QStringLiteral("type"), type}, {QStringLiteral("id"), self->m_id}, {QStringLiteral("act"), act}};
    self->setBusy(true);
    const QString endpoint = QStringLiteral("invoices_action");
    bool done = false;
    try {
        co_await ApiClient::I().post(endpoint, body);
        // Set only once the post has returned, so a failure clears the busy flag but neither
        // leaves nor reloads the page.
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
    // A deletion, or either action on a sale, goes back; a voided repair invoice stays open and is
    // loaded again to show its new state.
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

// A phone that is blank after trimming shows the error toast and opens nothing.
void InvoiceViewController::whatsapp()
{
    const QString phone = m_invoice.waPhone.trimmed();
    if (phone.isEmpty()) {
        Toast::I().error(_t(QStringLiteral("wa_send.no_phone")));
        return;
    }
    runDetached(Launch::whatsapp(phone, m_invoice.waText), _area());
}

// Opens the record behind the invoice, a sale or a repair, under the same id; does nothing unless
// the reply allows managing it.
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
