/*
 * Shows one purchase invoice as display rows and lets an admin void it. The purchase id goes out
 * through query(), the reply is parsed into m_purchase by onReply, and title, date, rows and
 * canVoid are worked out from that record on each read. Voiding runs from voidPurchase through
 * voidTask, which asks for confirmation before it posts. showPurchaseSheet is the way in for other
 * pages and hands them the sheet's answer.
 */
#include "features/purchases/purchase_sheet.h"

#include "core/i18n/app_translations.h"
#include "core/nav/route_table.h"
#include "core/nav/sheet_names.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/widgets/post_action.h"
#include "core/widgets/sheet_host.h"

#include <QPointer>

namespace {
PurchaseSheetRow _row(const QString &label, const QString &value, bool bold = false, bool danger = false, bool line = false)
{
    PurchaseSheetRow r;
    r.label = label;
    r.value = value;
    r.bold = bold;
    r.danger = danger;
    r.line = line;
    return r;
}
} // namespace

PurchaseSheetController::PurchaseSheetController(QObject *parent)
    : OneReplyController(QStringLiteral("purchases_get"), parent)
{
    setFollowsBus(false);
    // The shown texts and canVoid depend on the reply, on the session's currency and role, and on
    // the language, so a change in any of these must announce the view.
    connect(this, &OneReplyController::replyChanged, this, &PurchaseSheetController::viewChanged);
    connect(&SessionService::I(), &SessionService::profileChanged, this, &PurchaseSheetController::viewChanged);
    connect(&AppTranslations::I(), &AppTranslations::languageChanged, this, &PurchaseSheetController::viewChanged);
}

// Stores the id for the next query() and announces it; it does not call load itself. Setting the
// current id again, including the initial 0, emits nothing.
void PurchaseSheetController::setPurchaseId(qint64 id)
{
    if (id == m_id)
        return;
    m_id = id;
    emit purchaseIdChanged();
}

QVariantMap PurchaseSheetController::query() const
{
    return {{QStringLiteral("id"), m_id}};
}

void PurchaseSheetController::onReply(const QVariantMap &reply)
{
    m_purchase = Purchase::fromJson(JsonRead::mapv(reply, QStringLiteral("purchase")));
}

QString PurchaseSheetController::currency() const
{
    return m_purchase.currencyOr(SessionService::I().currency());
}

QString PurchaseSheetController::title() const
{
    QStringList out{m_purchase.ref};
    if (voided())
        out.append(AppTranslations::I().tr(QStringLiteral("pur.voided")));
    return Bidi::join(out);
}

QString PurchaseSheetController::date() const
{
    return Fmt::date(m_purchase.date);
}

QList<PurchaseSheetRow> PurchaseSheetController::lines() const
{
    const AppTranslations &t = AppTranslations::I();
    const Purchase &p = m_purchase;
    const QString cur = currency();
    QList<PurchaseSheetRow> out;
    if (p.hasSupplier)
        out.append(_row(t.tr(QStringLiteral("pur.supplier")), p.supplierName));
    if (!p.supplierRef.isEmpty())
        out.append(_row(t.tr(QStringLiteral("pur.supplier_ref")), p.supplierRef));
    // Only the first item carries a divider, which sets the items apart from the supplier rows.
    // Without items the total follows directly, with its own divider.
    bool first = true;
    for (const PurchaseItem &item : p.items) {
        // An item "Rice" with qty 3 and cost 2.5 is labelled "Rice  3 × " plus the money text of
        // 2.5. The row's value is the line total as sent, not qty times cost.
        const QString label = item.name + QStringLiteral("  ") + QString::number(item.qty) + QStringLiteral(" × ")
                              + Fmt::money(item.cost, cur);
        out.append(_row(label, Fmt::money(item.line, cur), false, false, first));
        first = false;
    }
    out.append(_row(t.tr(QStringLiteral("sales.total")), Fmt::money(p.total, cur), true, false, true));
    out.append(_row(t.tr(QStringLiteral("sales.paid")), Fmt::money(p.paid, cur)));
    // A remainder of 0 or below gets no row; one above 0 is marked as danger.
    if (p.remaining > 0)
        out.append(_row(t.tr(QStringLiteral("sales.remaining")), Fmt::money(p.remaining, cur), false, true));
    return out;
}

QVariantList PurchaseSheetController::rows() const
{
    QVariantList out;
    for (const PurchaseSheetRow &r : lines())
        out.append(QVariant::fromValue(r));
    return out;
}

bool PurchaseSheetController::canVoid() const
{
    // hasReply is needed because m_purchase starts with an empty status, which does not read as
    // void, so an admin could otherwise void before the invoice has loaded.
    return hasReply() && !voided() && SessionService::I().role() == QLatin1String("admin");
}

void PurchaseSheetController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyChanged();
}

QCoro::Task<bool> PurchaseSheetController::voidTask()
{
    // The conditions are tested again here, so a call made while a post is running or without the
    // admin role ends in false before the dialog opens.
    if (m_busy || !canVoid())
        co_return false;
    // The controller can be destroyed while the dialog is open; the pointer then turns null and
    // the task ends before it touches a member.
    QPointer<PurchaseSheetController> self(this);
    const AppTranslations &t = AppTranslations::I();
    const bool yes = co_await confirmDialog(t.tr(QStringLiteral("pur.void")), true, {}, t.tr(QStringLiteral("pur.void_text")));
    if (!yes || !self)
        co_return false;
    PurchaseSheetController *sheet = self.data();
    const QVariantMap body{{QStringLiteral("id"), sheet->m_id}};
    co_return co_await PostAction::post(sheet, [sheet](bool on) { sheet->setBusy(on); }, QStringLiteral("purchases_void"),
                                        body, QStringLiteral("pur.voided"));
}

void PurchaseSheetController::voidPurchase()
{
    PostAction::thenEmit(this, voidTask(), &PurchaseSheetController::voided, QStringLiteral("purchases"));
}

QCoro::Task<std::optional<bool>> showPurchaseSheet(qint64 id)
{
    const QVariantMap args{{QStringLiteral("purchaseId"), id}};
    const QVariant result = co_await showAppSheet(Sheets::PurchaseSheet, args);
    // No answer is kept apart from an explicit false, though the purchase book and the supplier
    // account treat both alike through value_or(false).
    if (!result.isValid() || result.isNull())
        co_return std::nullopt;
    co_return result.toBool();
}
