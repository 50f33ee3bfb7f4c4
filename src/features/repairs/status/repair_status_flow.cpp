/*
 * Runs the change of a repair's status from the choice to its follow-up. changeRepairStatus asks
 * for the status, then for delivery details when money is still owed, and posts the request; a
 * "need_close" answer opens the close sheet and leads to a second post. Dismissing one of these
 * sheets ends the flow without a further request. Once a post is accepted, _afterAccepted patches
 * the list row, shows the toast and either asks for approval or opens the customer message link.
 * Errors before acceptance are shown to the user, while later ones are only logged.
 */
#include "features/repairs/status/repair_status_flow.h"
#include "core/nav/sheet_names.h"
#include "core/utils/log.h"

#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/storage/app_storage.h"
#include "core/utils/detached.h"
#include "core/utils/min_wait.h"
#include "core/utils/json_read.h"
#include "core/utils/launch.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/repair_events.h"
#include "domain/repairs/repair_statuses.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/status/status_sheets.h"

#include <QDebug>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace {
const QString kArea = QStringLiteral("status");

QString _t(const QString &key) { return AppTranslations::I().tr(key); }
// A valid QVariant holding null, unlike a default one, which is invalid. rowPatch uses it to write
// an explicit null into a row.
QVariant _null() { return QVariant::fromValue(nullptr); }
bool _isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QVariantMap _statusArgs(const QString &status, const QString &client)
{
    return {{QStringLiteral("current"), status}, {QStringLiteral("clientName"), client}};
}

QVariantMap _ticketArgs(const RepairTicket &ticket) { return {{QStringLiteral("ticket"), QVariant::fromValue(ticket)}}; }
QVariantMap _dataArgs(const RepairCloseData &data) { return {{QStringLiteral("closeData"), QVariant::fromValue(data)}}; }

// The answer of a delivery or close sheet; anything else is a dismissal.
template<typename T>
std::optional<T> _answer(const QVariant &v)
{
    // The type must match exactly, with no conversion, so a string or a map returned by a sheet
    // counts as a dismissal.
    if (v.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return v.value<T>();
}

QCoro::Task<void> _pause(int ms)
{
    co_await MinWait::pause(ms);
}

// What follows an accepted change. A failure here is logged: the change stands.
QCoro::Task<void> _afterAccepted(RepairTicket ticket, QString status, StatusChangeReply reply)
{
    const qint64 id = ticket.id;
    try {
        // The row and the toast have their own try block, so a failure here does not stop the
        // approval or the message below.
        RepairEvents::I().patched(id, RepairStatusFlow::rowPatch(status, reply));
        Toast::I().success(RepairStatusFlow::successText(status, reply));
    } catch (const std::exception &e) {
        qCWarning(lcStatus).noquote() << "row update after the change failed:" << e.what();
    }
    try {
        // The two follow-ups exclude each other: when approval is asked, the message link is not
        // opened.
        if (RepairStatusFlow::asksApproval(status, reply)) {
            co_await _pause(RepairStatusFlow::I().approvalDelayMs());
            co_await showApprovalSheet(ticket);
            co_return;
        }
        const QString link = reply.messageLink;
        // The setting is read after the change is accepted, so a switch made while the sheets were
        // open counts.
        if (AppStorage::waAfterStatus() && !link.isEmpty()) {
            co_await _pause(RepairStatusFlow::I().linkDelayMs());
            if (!co_await Launch::serviceUrl(link))
                qCWarning(lcStatus) << "the customer message link was not opened";
        }
    } catch (const std::exception &e) {
        qCWarning(lcStatus).noquote() << "follow-up after the change failed:" << e.what();
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------

RepairStatusFlow &RepairStatusFlow::I()
{
    static auto *instance = new RepairStatusFlow();
    return *instance;
}

RepairStatusFlow *RepairStatusFlow::create(QQmlEngine *, QJSEngine *)
{
    // The instance belongs to C++ and is not deleted here; without this the QML engine could take
    // ownership of it and destroy it.
    QJSEngine::setObjectOwnership(&I(), QJSEngine::CppOwnership);
    return &I();
}

QVariantMap RepairStatusFlow::requestBody(qint64 repairId, const QString &status,
                                          const std::optional<StatusDelivery> &delivery,
                                          const std::optional<StatusClose> &close)
{
    // Both posts are built here. The second repeats the delivery details and adds the close
    // details, since each request must be complete by itself.
    QVariantMap body{{QStringLiteral("repair_id"), repairId},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("close_aware"), 1}};
    if (delivery)
        delivery->addTo(body);
    if (close)
        close->addTo(body);
    return body;
}

StatusChangeReply StatusChangeReply::fromJson(const QVariantMap &m)
{
    // A missing or null amount gives no value instead of 0, so rowPatch can tell an unknown amount
    // from a paid-off one.
    const auto amount = [](const QVariantMap &money, const QString &key) {
        const QVariant v = money.value(key);
        return _isNull(v) ? std::nullopt : std::optional<double>(JsonRead::dblOf(v));
    };
    StatusChangeReply r;
    const QVariant label = m.value(QStringLiteral("status_label"));
    if (!_isNull(label))
        r.statusLabel = JsonRead::strOf(label);
    const QVariantMap money = JsonRead::mapv(m, QStringLiteral("money"));
    r.hasMoney = !money.isEmpty();
    r.total = amount(money, QStringLiteral("total"));
    r.paid = amount(money, QStringLiteral("paid"));
    r.remaining = amount(money, QStringLiteral("remaining"));
    r.messageLink = RepairMessages::fromJson(JsonRead::mapv(m, QStringLiteral("whatsapp"))).current.url;
    const QVariant ask = m.value(QStringLiteral("ask_approval"));
    // Only a boolean true counts; 1 or "true" does not ask for approval.
    r.askApproval = ask.typeId() == QMetaType::Bool && ask.toBool();
    return r;
}

QVariantMap RepairStatusFlow::rowPatch(const QString &status, const StatusChangeReply &reply)
{
    const auto value = [](const auto &v) { return v ? QVariant(*v) : _null(); };
    QVariantMap patch{{QStringLiteral("status"), status}, {QStringLiteral("status_label"), value(reply.statusLabel)}};
    // Without money in the reply the row keeps its amounts. With it, a missing paid or remaining
    // is written as null, but a missing total leaves the old one. So {"paid": 50} sets paid to 50,
    // sets remaining to null and does not touch total.
    if (reply.hasMoney) {
        patch.insert(QStringLiteral("paid"), value(reply.paid));
        patch.insert(QStringLiteral("remaining"), value(reply.remaining));
        if (reply.total)
            patch.insert(QStringLiteral("total"), *reply.total);
    }
    // These two statuses clear the overdue mark at once; for the others the row keeps its flag.
    if (status == QLatin1String("delivered") || status == QLatin1String("cancelled"))
        patch.insert(QStringLiteral("is_overdue"), false);
    return patch;
}

QString RepairStatusFlow::successText(const QString &status, const StatusChangeReply &reply)
{
    // The label from the reply comes first; the local name of the status is used only when the
    // reply has none.
    const QString shown = reply.statusLabel.value_or(RepairTicket::statusName(status));
    return AppTranslations::I().trParams(QStringLiteral("repair.status_changed"), {{QStringLiteral("s"), shown}});
}

bool RepairStatusFlow::needsDelivery(const QString &status, const RepairTicket &ticket)
{
    // The small margin absorbs rounding in the floating-point amount: 0.003 left opens no delivery
    // sheet, 0.01 does.
    return status == QLatin1String("delivered") && ticket.remaining > 0.004;
}

bool RepairStatusFlow::asksApproval(const QString &status, const StatusChangeReply &reply)
{
    return status == QLatin1String("awaiting") && reply.askApproval;
}

QStringList RepairStatusFlow::statuses(const QString &current, int) const { return repairStatuses(current); }

bool RepairStatusFlow::waAfterStatus() const { return AppStorage::waAfterStatus(); }

void RepairStatusFlow::setWaAfterStatus(bool on) { runDetached(AppStorage::setWaAfterStatus(on), kArea); }

void RepairStatusFlow::change(const RepairTicket &ticket)
{
    // The ticket is passed as a parameter and not captured. A coroutine copies its parameters into
    // its own frame, but captures live in the lambda object, which is gone after this statement
    // while the coroutine may still be waiting.
    runDetached(
        [](RepairTicket t) -> QCoro::Task<void> { co_await changeRepairStatus(std::move(t)); }(ticket), kArea);
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<QVariant> changeRepairStatus(RepairTicket ticket)
{
    // An invalid QVariant as the result means that no change was confirmed; an accepted change
    // returns the reply map.
    if (!ticket.canEdit) {
        Toast::I().info(_t(QStringLiteral("repair.read_only")));
        co_return QVariant();
    }
    const QString current = ticket.status();
    const QString status = co_await showStatusSheet(current, ticket.client.name);
    // A dismissed sheet gives "", and picking the current status changes nothing, so neither sends
    // a request.
    if (status.isEmpty() || status == current)
        co_return QVariant();

    const qint64 id = ticket.id;
    std::optional<StatusDelivery> delivery;
    if (RepairStatusFlow::needsDelivery(status, ticket)) {
        delivery = co_await showDeliverySheet(ticket);
        // Dismissing the delivery sheet gives up the whole change before anything is posted.
        if (!delivery)
            co_return QVariant();
    }

    const QString endpoint = QStringLiteral("repairs_update_status");
    QVariantMap reply;
    try {
        // Carries the close data out of the catch block below, because C++ does not allow co_await
        // inside a handler. The sheet can only be shown after that block has ended.
        std::optional<RepairCloseData> closing;
        try {
            const QVariantMap body = RepairStatusFlow::requestBody(id, status, delivery, std::nullopt);
            reply = co_await ApiClient::I().post(endpoint, body);
        } catch (const ApiException &e) {
            // Any other code goes on to the outer catch, which shows it as an error toast.
            if (e.code != QLatin1String("need_close"))
                throw;
            closing = RepairCloseData::fromJson(e.body.value_or(QVariantMap()));
        }
        if (closing) {
            const std::optional<StatusClose> close = co_await showCloseSheet(*closing);
            if (!close)
                co_return QVariant();
            const QVariantMap body = RepairStatusFlow::requestBody(id, status, delivery, close);
            // A second "need_close" is not handled again: it ends in the outer catch as an error,
            // so the close sheet opens at most once per change.
            reply = co_await ApiClient::I().post(endpoint, body);
        }
    } catch (...) {
        Toast::I().error(std::current_exception());
        co_return QVariant();
    }

    // Accepted: what follows cannot undo it.
    try {
        // Awaited, so the caller gets the reply only after the pause and the approval sheet or
        // link are done.
        co_await _afterAccepted(ticket, status, StatusChangeReply::fromJson(reply));
    } catch (...) {
        qCWarning(lcStatus) << "follow-up after the change failed";
    }
    co_return QVariant(reply);
}

QCoro::Task<QString> showStatusSheet(QString current, QString clientName)
{
    const QVariantMap args = _statusArgs(current, clientName);
    const QVariant picked = co_await showAppSheet(Sheets::StatusSheet, args);
    co_return picked.typeId() == QMetaType::QString ? picked.toString() : QString();
}

QCoro::Task<std::optional<StatusDelivery>> showDeliverySheet(RepairTicket ticket)
{
    const QVariantMap args = _ticketArgs(ticket);
    const QVariant result = co_await showAppSheet(Sheets::DeliverySheet, args);
    co_return _answer<StatusDelivery>(result);
}

QCoro::Task<std::optional<StatusClose>> showCloseSheet(RepairCloseData data)
{
    const QVariantMap args = _dataArgs(data);
    const QVariant result = co_await showAppSheet(Sheets::CloseSheet, args);
    co_return _answer<StatusClose>(result);
}

QCoro::Task<bool> showApprovalSheet(RepairTicket ticket)
{
    const QVariantMap args = _ticketArgs(ticket);
    const QVariant result = co_await showAppSheet(Sheets::ApprovalRequestSheet, args);
    // A dismissal, or any answer that is not a boolean, reads as false.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

QCoro::Task<void> showWhatsAppSheet(RepairMessages whatsapp, QString status)
{
    const QString phone = whatsapp.phone;
    // A phone of spaces only counts as missing. The user gets a notice and the sheet is not
    // opened.
    if (phone.trimmed().isEmpty()) {
        Toast::I().info(_t(QStringLiteral("repair.no_phone")));
        co_return;
    }
    const QVariantMap args{{QStringLiteral("phone"), phone}, {QStringLiteral("cards"), whatsAppCards(whatsapp, status)}};
    co_await showAppSheet(Sheets::CustomerMessageSheet, args);
}
