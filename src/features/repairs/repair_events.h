#pragma once

#include <QObject>
#include <QVariantMap>

// The one channel for changes to repair tickets that other screens show. Whoever changes a
// ticket (the status change, the approval request, the detail after a load or a delete, and
// later the intake form) announces it here; the repair list and the open details subscribe.
// Nobody looks up another screen's controller to patch it.
class RepairEvents : public QObject
{
    Q_OBJECT
public:
    static RepairEvents &I();

    // Announces changed keys of a ticket (written over the ticket's own keys).
    void patched(qint64 id, const QVariantMap &fields) { emit ticketPatched(id, fields); }
    // Announces a ticket that no longer exists.
    void removed(qint64 id) { emit ticketRemoved(id); }

signals:
    void ticketPatched(qint64 id, const QVariantMap &fields);
    void ticketRemoved(qint64 id);

private:
    explicit RepairEvents(QObject *parent = nullptr) : QObject(parent) {}
};
