/*
 * Holds the input and the arithmetic behind the delivery, close, approval request and customer
 * message sheets of a repair ticket. The delivery and close states store what was typed or
 * switched and compute each figure again on every read, so a single changed signal covers all
 * their properties. Their answers are StatusDelivery and StatusClose values, whose addTo writes
 * the matching keys into a request body. The approval controller instead posts its own request,
 * announces the new total on RepairEvents, closes its sheet and then opens a link if the reply has
 * one. Customer message cards are built from decoded service data, and CustomerMessages carries
 * out their actions.
 */
#include "features/repairs/status/status_sheets.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/utils/detached.h"
#include "core/utils/digits.h"
#include "core/utils/fmt.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/utils/money.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/repair_events.h"
#include "domain/repairs/repair_statuses.h"
#include "domain/repairs/repair_ticket.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {
// Upper bound of both the close fee and the excess, so a mistyped huge number stays within range.
constexpr double kMaxFee = 1e12;

QString _t(const QString &key) { return AppTranslations::I().tr(key); }

// Every space dropped, every comma a point.
QString _compact(const QString &text)
{
    QString out;
    for (const QChar c : toLatinDigits(text)) {
        if (c.isSpace())
            continue;
        out.append(c == u',' ? u'.' : c);
    }
    return out;
}

// Covers both a key that is absent (an invalid QVariant) and one sent as JSON null.
bool _isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QVariantMap _approvalPatch(double total, double paid)
{
    // The remaining amount is derived here from the new total: a total of 200 with 50 paid gives
    // 150.
    return {{QStringLiteral("total"), total}, {QStringLiteral("remaining"), total - paid}};
}
} // namespace

double sheetAmount(const QString &text)
{
    bool ok = false;
    const double v = _compact(text).toDouble(&ok);
    return ok && std::isfinite(v) ? Money::round2(v) : 0.0;
}

RepairCloseData RepairCloseData::fromJson(const QVariantMap &m)
{
    RepairCloseData d;
    d.total = JsonRead::dbl(m, QStringLiteral("total"));
    d.paid = JsonRead::dbl(m, QStringLiteral("paid"));
    d.parts = int(JsonRead::intv(m, QStringLiteral("parts")));
    d.status = JsonRead::str(m, QStringLiteral("status"));
    d.currency = JsonRead::str(m, QStringLiteral("currency"));
    return d;
}

// ---------------------------------------------------------------------------------------------
// Delivery

void DeliverySheetState::setTicket(const RepairTicket &t)
{
    // Unlike the text and method setters there is no comparison, so a ticket that is set again
    // always refreshes the bound figures.
    m_ticket = t;
    emit changed();
}

void DeliverySheetState::setText(const QString &text)
{
    // Writing the same text back from a bound field must not emit, or the two sides could keep
    // triggering each other.
    if (text == m_text)
        return;
    m_text = text;
    emit changed();
}

void DeliverySheetState::setMethod(const QString &method)
{
    if (method == m_method)
        return;
    m_method = method;
    emit changed();
}

double DeliverySheetState::total() const { return m_ticket.total; }
double DeliverySheetState::paid() const { return m_ticket.paid; }
double DeliverySheetState::remaining() const { return m_ticket.remaining; }
QString DeliverySheetState::currency() const { return m_ticket.currency; }

double DeliverySheetState::payNow() const
{
    // The outer max wins when remaining is negative, so the result is never below 0. With 50
    // remaining, a typed 80 gives 50 and a typed -5 gives 0.
    return std::max(0.0, std::min(sheetAmount(m_text), remaining()));
}

// Rounding removes the binary tail of the subtraction, which the comparisons of rest() with 0 in
// the note, label and button rely on.
double DeliverySheetState::rest() const { return Money::round2(remaining() - payNow()); }

bool DeliverySheetState::clientKnown() const { return m_ticket.client.id > 0; }

QString DeliverySheetState::note() const
{
    if (rest() <= 0)
        return {};
    // This text goes with the disabled main button: a rest is left, but there is no client whose
    // account could take it.
    if (!clientKnown())
        return _t(QStringLiteral("delivery.no_client"));
    return AppTranslations::I().trParams(QStringLiteral("delivery.note"),
                                         {{QStringLiteral("amount"), Fmt::money(rest(), currency())},
                                          {QStringLiteral("name"), m_ticket.client.name}});
}

QString DeliverySheetState::mainLabel() const
{
    return _t(rest() <= 0 ? QStringLiteral("delivery.deliver") : QStringLiteral("delivery.deliver_account"));
}

// An unknown client can only pay everything; a rest needs a client with an id above 0.
bool DeliverySheetState::mainEnabled() const { return rest() <= 0 || clientKnown(); }

// The braces follow the field order of StatusDelivery: full, payNow, method.
StatusDelivery DeliverySheetState::partResult() const { return {false, payNow(), m_method}; }

// The 0 is never sent, because addTo writes "pay_full" in place of "pay_now" when full is set.
StatusDelivery DeliverySheetState::fullResult() const { return {true, 0, m_method}; }

void StatusDelivery::addTo(QVariantMap &body) const
{
    if (full)
        body.insert(QStringLiteral("pay_full"), 1);
    else
        body.insert(QStringLiteral("pay_now"), payNow);
    body.insert(QStringLiteral("pay_method"), method);
}

void StatusClose::addTo(QVariantMap &body) const
{
    // A skipped close sends no other close key, so the remaining fields of the value have no
    // effect.
    if (skip) {
        body.insert(QStringLiteral("close_skip"), 1);
        return;
    }
    body.insert(QStringLiteral("close_fee"), fee);
    body.insert(QStringLiteral("close_refund"), refund ? 1 : 0);
    body.insert(QStringLiteral("close_parts"), partsBack ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Close

void CloseSheetState::setData(const RepairCloseData &d)
{
    m_data = d;
    emit changed();
}

void CloseSheetState::setFeeText(const QString &text)
{
    if (text == m_feeText)
        return;
    m_feeText = text;
    emit changed();
}

void CloseSheetState::setRefund(bool on)
{
    if (on == m_refund)
        return;
    m_refund = on;
    emit changed();
}

void CloseSheetState::setPartsBack(bool on)
{
    if (on == m_partsBack)
        return;
    m_partsBack = on;
    emit changed();
}

double CloseSheetState::total() const { return m_data.total; }
double CloseSheetState::paid() const { return m_data.paid; }
int CloseSheetState::parts() const { return m_data.parts; }
QString CloseSheetState::status() const { return m_data.status; }
QString CloseSheetState::currency() const { return m_data.currency; }

// Empty or unreadable text counts as 0, and a negative fee is raised to 0.
double CloseSheetState::fee() const { return std::clamp(sheetAmount(m_feeText), 0.0, kMaxFee); }

// The part of the paid money above the fee: paid 50 with a fee of 20 gives 30, while paid 10 with
// a fee of 25 gives 0.
double CloseSheetState::excess() const { return Money::round2(std::clamp(paid() - fee(), 0.0, kMaxFee)); }

// Money above the fee that is not refunded stays in the ticket, so the total rises to what was
// paid. With paid 50 and fee 20 the new total is 20 with a refund and 50 without.
double CloseSheetState::newTotal() const { return !m_refund && excess() > 0 ? paid() : fee(); }

double CloseSheetState::owed() const
{
    // A refund leaves at most the fee as paid. Paid 50 and fee 20 owe 0 either way; paid 10 and
    // fee 25 owe 15.
    const double paidAfter = m_refund ? std::min(paid(), fee()) : paid();
    return std::max(0.0, newTotal() - paidAfter);
}

// The switch starts on, so the parts count is checked too; otherwise a ticket without parts would
// ask for parts to go back.
StatusClose CloseSheetState::saveResult() const { return {false, fee(), m_refund, parts() > 0 && m_partsBack}; }

StatusClose CloseSheetState::skipResult() const { return {true, 0, true, false}; }

// ---------------------------------------------------------------------------------------------
// Approval request

QString ApprovalSheetController::plain(double amount)
{
    // Written as a negation so that NaN also gives empty text.
    if (!(amount > 0))
        return {};
    // Below this limit a whole double is exact and fits qlonglong, so the cast loses nothing:
    // 120.0 gives "120".
    if (amount == std::floor(amount) && amount < 9.0e15)
        return QString::number(static_cast<qlonglong>(amount));
    return Money::fixed(amount, 2);
}

QVariantMap ApprovalSheetController::requestBody(qint64 repairId, const QString &mode, const QString &price)
{
    // The price travels as normalised text and is not parsed, so an empty field stays empty
    // instead of becoming 0.
    return {{QStringLiteral("repair_id"), repairId},
            {QStringLiteral("mode"), mode},
            {QStringLiteral("price"), _compact(price)}};
}

void ApprovalSheetController::setTicket(const RepairTicket &t)
{
    const bool first = !m_hasTicket;
    m_ticket = t;
    m_hasTicket = true;
    emit ticketChanged();
    // Only the first ticket fills the price; a later one must not overwrite what the user has
    // typed.
    if (first)
        setPrice(plain(t.total));
}

void ApprovalSheetController::setSheet(QObject *s)
{
    m_sheet = s;
    emit ticketChanged();
}

void ApprovalSheetController::setPrice(const QString &text)
{
    if (text == m_price)
        return;
    m_price = text;
    emit priceChanged();
}

bool ApprovalSheetController::hasPhone() const { return !m_ticket.client.phone.trimmed().isEmpty(); }

void ApprovalSheetController::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    emit busyChanged();
}

void ApprovalSheetController::send(const QString &mode)
{
    if (m_busy)
        return;
    // Mode "none" is the only one that works without a phone number on the ticket.
    const bool needsPhone = mode != QLatin1String("none");
    if (needsPhone && !hasPhone())
        return;
    runDetached(sendTask(mode), QStringLiteral("approval"));
}

QCoro::Task<void> ApprovalSheetController::sendTask(QString mode)
{
    // Checked again because this task is public and can be started without going through send().
    if (m_busy)
        co_return;
    setBusy(true);
    // The controller and the sheet may be destroyed while the request is pending. The guarded
    // pointers turn null then, and the ticket copy keeps its id and paid amount usable after the
    // wait.
    QPointer<ApprovalSheetController> self(this);
    QPointer<QObject> sheet = m_sheet;
    const RepairTicket ticket = m_ticket;
    const qint64 id = ticket.id;
    const QVariantMap body = requestBody(id, mode, m_price);
    const QString endpoint = QStringLiteral("repairs_approval_request");
    try {
        const QVariantMap reply = co_await ApiClient::I().post(endpoint, body);
        const QString wa = JsonRead::str(reply, QStringLiteral("wa"));
        const QVariant total = reply.value(QStringLiteral("total"));
        // A reply without a total leaves the ticket's row as it was.
        if (!_isNull(total))
            RepairEvents::I().patched(id, _approvalPatch(JsonRead::dblOf(total), ticket.paid));
        // The sheet closes with true before the link opens. From here on the success path uses
        // only locals, since closing may take the controller with it.
        if (sheet)
            SheetHost::I().close(sheet, true);
        if (!wa.isEmpty()) {
            co_await Launch::serviceUrl(wa);
            Toast::I().success(_t(mode == QLatin1String("link") ? QStringLiteral("approval.sent_link")
                                                                  : QStringLiteral("approval.sent_price")));
        } else {
            Toast::I().success(_t(QStringLiteral("approval.saved")));
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
        // Releasing busy lets the user try again from the sheet, provided the controller still
        // exists.
        if (self)
            self->setBusy(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Customer messages

RepairMessage RepairMessage::fromJson(const QVariantMap &m)
{
    return {JsonRead::str(m, QStringLiteral("title")), JsonRead::str(m, QStringLiteral("text")),
            JsonRead::str(m, QStringLiteral("url"))};
}

RepairMessages RepairMessages::fromJson(const QVariantMap &m)
{
    RepairMessages out;
    out.phone = JsonRead::str(m, QStringLiteral("phone"));
    out.current = RepairMessage::fromJson(JsonRead::mapv(m, QStringLiteral("current")));
    const QVariant byStatus = m.value(QStringLiteral("by_status"));
    // Anything but an object here leaves byStatus empty, and entries that are not objects are
    // passed over one by one.
    if (byStatus.typeId() == QMetaType::QVariantMap) {
        const QVariantMap messages = byStatus.toMap();
        for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QVariantMap)
                out.byStatus.insert(it.key(), RepairMessage::fromJson(it.value().toMap()));
        }
    }
    for (const QVariantMap &tpl : JsonRead::listv(m, QStringLiteral("templates")))
        out.templates.append(RepairMessage::fromJson(tpl));
    return out;
}

QVariantList whatsAppCards(const RepairMessages &whatsapp, const QString &status)
{
    const auto card = [](const QString &title, const RepairMessage &m, const QString &st, bool highlight,
                         bool isTemplate) {
        MessageCard c;
        c.title = title;
        c.text = m.text;
        c.url = m.url;
        c.status = st;
        c.highlight = highlight;
        c.isTemplate = isTemplate;
        return c;
    };
    QVariantList out;
    if (!whatsapp.current.url.isEmpty())
        out.append(QVariant::fromValue(card(_t(QStringLiteral("repair.wa_current")), whatsapp.current, QString(), true, false)));

    // The order comes from repairStatuses because byStatus is a hash without one; a message whose
    // status is not in that list gets no card.
    for (const QString &s : repairStatuses(status)) {
        if (s == status)
            continue;
        const auto m = whatsapp.byStatus.constFind(s);
        // A status message without a link is dropped, whereas templates below are added even when
        // their link is empty.
        if (m == whatsapp.byStatus.cend() || m->url.isEmpty())
            continue;
        out.append(QVariant::fromValue(card(RepairTicket::statusName(s), *m, s, false, false)));
    }

    bool first = true;
    for (const RepairMessage &tpl : whatsapp.templates) {
        MessageCard c = card(tpl.title, tpl, QString(), false, true);
        // Only the first template carries the heading flag, so the heading appears once, and not
        // at all when there are no templates.
        c.heading = first;
        first = false;
        out.append(QVariant::fromValue(c));
    }
    return out;
}

CustomerMessages &CustomerMessages::I()
{
    // Created on first use without a parent and kept for the life of the process.
    static auto *instance = new CustomerMessages();
    return *instance;
}

CustomerMessages *CustomerMessages::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership of the singleton and could delete it while
    // C++ still holds the static pointer.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

void CustomerMessages::open(QObject *item, const QString &url)
{
    // With a null item only the link is opened.
    if (item)
        SheetHost::I().close(item);
    runDetached(Launch::url(url), QStringLiteral("messages"));
}

void CustomerMessages::copy(const QString &text)
{
    if (QClipboard *board = QGuiApplication::clipboard())
        board->setText(text);
    Toast::I().success(_t(QStringLiteral("common.copied")));
}

void CustomerMessages::emptyChat(const QString &phone)
{
    runDetached(Launch::url(Launch::whatsappLink(phone)), QStringLiteral("messages"));
}
