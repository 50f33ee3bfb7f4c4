#pragma once

#include "domain/repairs/repair_ticket.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

// Changes the status of one repair ticket: the status sheet, the delivery sheet when a device
// is handed over while money is owed, "repairs_update_status", the close sheet and one resend
// on a "need_close" refusal, the change announced on RepairEvents and the toast, then the approval request
// sheet (a change to "awaiting" that the service answers with "ask_approval") or the message
// link the service prepared for the new status. Completes with the service's reply, or with
// nothing when no change was made or it failed. Never throws.
QCoro::Task<QVariant> changeRepairStatus(RepairTicket ticket);

class RepairCloseData;
class StatusClose;
class StatusDelivery;

// The answer of "repairs_update_status", decoded once.
struct StatusChangeReply
{
    static StatusChangeReply fromJson(const QVariantMap &m);

    // The service's label of the new status; none when missing or null.
    std::optional<QString> statusLabel;
    // The ticket's money after the change ("money"), when the answer has it; each amount
    // none when null.
    bool hasMoney = false;
    std::optional<double> total;
    std::optional<double> paid;
    std::optional<double> remaining;
    // The prepared message link for the new status ("whatsapp"."current"."url").
    QString messageLink;
    // "ask_approval": only the boolean true counts.
    bool askApproval = false;
};

// The sheets of the status change, each opened with its arguments checked here.
// The status sheet: the picked status, "" when dismissed.
QCoro::Task<QString> showStatusSheet(QString current, QString clientName);
// The delivery sheet: how the customer pays, nothing when dismissed.
QCoro::Task<std::optional<StatusDelivery>> showDeliverySheet(RepairTicket ticket);
// The close sheet on a "need_close" refusal: its answer, nothing when dismissed.
QCoro::Task<std::optional<StatusClose>> showCloseSheet(RepairCloseData data);
// The approval request sheet on a ticket: true when the request was recorded.
QCoro::Task<bool> showApprovalSheet(RepairTicket ticket);

struct RepairMessages;

// The customer message sheet on a ticket's prepared messages; completes when it closes.
QCoro::Task<void> showWhatsAppSheet(RepairMessages whatsapp, QString status);

// The pieces of the status change that are not sheets.
class RepairStatusFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static RepairStatusFlow &I();
    static RepairStatusFlow *create(QQmlEngine *, QJSEngine *);

    // The body of "repairs_update_status": id, status, "close_aware", then the delivery keys,
    // then the close keys, in that order.
    static QVariantMap requestBody(qint64 repairId, const QString &status, const std::optional<StatusDelivery> &delivery,
                                   const std::optional<StatusClose> &close);
    // What the ticket's row takes from an accepted change (announced on RepairEvents).
    static QVariantMap rowPatch(const QString &status, const StatusChangeReply &reply);
    // "Status changed to …" with the service's label, or the status's own name.
    static QString successText(const QString &status, const StatusChangeReply &reply);
    // Whether the delivery sheet comes first: "delivered" while more than 0.004 is owed.
    static bool needsDelivery(const QString &status, const RepairTicket &ticket);
    // The approval sheet follows a change to "awaiting" that the service answers with it.
    static bool asksApproval(const QString &status, const StatusChangeReply &reply);

    // Pauses before the approval sheet and the message link.
    int approvalDelayMs() const { return m_approvalDelayMs; }
    int linkDelayMs() const { return m_linkDelayMs; }
    void setDelays(int approvalMs, int linkMs)
    {
        m_approvalDelayMs = approvalMs;
        m_linkDelayMs = linkMs;
    }

    // QML: the statuses the sheet offers for `current`.
    Q_INVOKABLE QStringList statuses(const QString &current, int revision = 0) const;
    // QML: the stored "send the message after a change" switch.
    Q_INVOKABLE bool waAfterStatus() const;
    Q_INVOKABLE void setWaAfterStatus(bool on);
    // QML: starts the status change of a ticket.
    Q_INVOKABLE void change(const RepairTicket &ticket);

private:
    explicit RepairStatusFlow(QObject *parent = nullptr) : QObject(parent) {}
    int m_approvalDelayMs = 250;
    int m_linkDelayMs = 350;
};
