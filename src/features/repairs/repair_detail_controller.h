#pragma once

#include "core/api/api_exception.h"
#include "core/data/one_reply_controller.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/detail/repair_log_entry.h"
#include "features/repairs/detail/repair_part_line.h"
#include "features/repairs/parts/repair_parts.h"
#include "features/repairs/status/status_sheets.h"

#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include <QCoro/QCoroTask>

struct PartPickerTarget;

// The detail of one repair ticket for one detail screen: the "repairs_detail" answer (the
// ticket under "repair", "parts", "parts_cost", "status_log", "whatsapp"), reloaded on every
// data-change tick, its list-level keys announced on RepairEvents after each load, and the
// actions that live on the detail (status, delete, parts, menu, edit, links).
// While started it follows RepairEvents: a patch of its ticket that differs from what it
// holds reloads it (its own announcement after a load, or another detail's of the same
// answer, does not); a removal made elsewhere drops the answer for the "not_found" error.
// Loads are a OneReplyController's: an answer or failure that arrives after a newer load
// started is dropped; a connection failure loads again when back online. One controller per
// screen; it is started by the screen and closed with it.
class RepairDetailController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 ticketId READ ticketId WRITE setTicketId NOTIFY ticketIdChanged)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged)
    // The failure of the last load as a plain value (ErrorView.error); null when none.
    Q_PROPERTY(QVariant error READ errorValue NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(RepairTicket repair READ repair NOTIFY answerChanged)
    Q_PROPERTY(QVariantList parts READ partList NOTIFY answerChanged)
    Q_PROPERTY(double partsCost READ partsCost NOTIFY answerChanged)
    Q_PROPERTY(QVariantList log READ logList NOTIFY answerChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY answerChanged)
    // The ticket's status for the hero ("pending" when missing) and as sent ("" when missing).
    Q_PROPERTY(QString status READ status NOTIFY answerChanged)
    Q_PROPERTY(QString rawStatus READ rawStatus NOTIFY answerChanged)
public:
    explicit RepairDetailController(QObject *parent = nullptr);
    explicit RepairDetailController(qint64 ticketId, QObject *parent = nullptr);
    ~RepairDetailController() override;

    // The eleven list-level keys announced after each load (the repair list's row takes them).
    static const QStringList &listKeys();

    qint64 ticketId() const { return m_id; }
    // Fixed once set (the screen sets it when it builds the controller).
    void setTicketId(qint64 id);

    bool hasAnswer() const { return m_answer.has_value(); }
    const std::optional<ApiException> &error() const { return m_error; }
    QVariant errorValue() const;
    bool hasError() const { return m_error.has_value(); }
    bool busy() const { return m_busy; }

    // Views of the answer; empty before the first load.
    const RepairTicket &repair() const { return m_ticket; }
    const QList<RepairPartLine> &parts() const { return m_parts; }
    // The part lines as values for QML.
    QVariantList partList() const;
    double partsCost() const { return m_partsCost; }
    const QList<RepairLogEntry> &log() const { return m_log; }
    // The history entries as values for QML.
    QVariantList logList() const;
    const RepairMessages &whatsapp() const { return m_messages; }
    bool canEdit() const { return m_ticket.canEdit; }
    QString status() const { return m_ticket.status(); }
    QString rawStatus() const { return m_ticket.rawStatus; }

    // Start hook: reload on every bus tick and follow RepairEvents, then load. Close hook:
    // end both subscriptions.
    Q_INVOKABLE void start();
    Q_INVOKABLE void close();
    bool started() const { return m_fetch->started(); }

    // --- the controller's operations ---
    // Completes when the load has ended; never fails.
    QCoro::Task<void> loadTask();
    // Runs the status flow; the change comes back through RepairEvents.
    QCoro::Task<void> changeStatusTask();
    // True when the ticket was deleted.
    QCoro::Task<bool> deleteTask();
    // The matching stock items; throws the service's failure.
    QCoro::Task<QList<PartSearchItem>> searchParts(QString query);
    QCoro::Task<bool> addPart(PartSearchItem item, int quantity);
    QCoro::Task<void> removePart(RepairPartLine line, PartDestination choice);

    // --- the screen's flows ---
    // The menu sheet, then the chosen entry.
    QCoro::Task<void> moreTask();
    // Runs a menu entry ("copy_track", "share_link", "open_tracking", "invoice", "delete").
    QCoro::Task<void> menuAction(QString key);
    // Asks, deletes, leaves the screen on success. True when deleted.
    QCoro::Task<bool> confirmDeleteTask();
    // The edit form; reloads when it closes with true.
    QCoro::Task<void> editTask();
    QCoro::Task<void> approvalTask();
    QCoro::Task<void> returnPartTask(RepairPartLine line);

    // QML entry points; each starts the work and returns at once, never throwing.
    Q_INVOKABLE void load();
    Q_INVOKABLE void changeStatus();
    Q_INVOKABLE void more();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void print();
    // Opens the ticket this one is a warranty repair of.
    Q_INVOKABLE void openTicket(qint64 ticketId);
    Q_INVOKABLE void copyTrack();
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void shareLink();
    Q_INVOKABLE void openTracking();
    Q_INVOKABLE void callClient();
    // The customer message sheet with the given status ("" when the ticket has none).
    Q_INVOKABLE void openMessages(const QString &status);
    Q_INVOKABLE void askApproval();
    Q_INVOKABLE void addPartFlow();
    Q_INVOKABLE void returnPart(const RepairPartLine &line);

    // Puts text on the system clipboard.
    static void copyText(const QString &text);

signals:
    void ticketIdChanged();
    void answerChanged();
    void errorChanged();
    void busyChanged();

private:
    // The fetch's reply or failure, taken over.
    void takeReply();
    void setError(std::optional<ApiException> error);
    void setBusy(bool on);
    // Announces the list-level keys of the loaded ticket on RepairEvents.
    void announce();
    // RepairEvents of other senders.
    void onPatched(qint64 id, const QVariantMap &fields);
    void onRemoved(qint64 id);
    // What the part picker adds through: this controller's search and addPart, held weakly.
    PartPickerTarget partPickerTarget();

    qint64 m_id = 0;
    // The answer as it came (the edit form takes its "repair"), and what it decodes to.
    std::optional<QVariantMap> m_answer;
    RepairTicket m_ticket;
    double m_partsCost = 0;
    QList<RepairPartLine> m_parts;
    QList<RepairLogEntry> m_log;
    RepairMessages m_messages;
    std::optional<ApiException> m_error;
    bool m_busy = false;
    OneReplyController *m_fetch;
    // Set while this controller announces on RepairEvents: it does not answer itself.
    bool m_announcing = false;
    QMetaObject::Connection m_patched;
    QMetaObject::Connection m_removed;
};
