#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include <memory>

class TestService;

// Generated repair tickets for the demo service, the list tests and the list benchmark:
// deterministic for a count and a day, spread over every status, with technicians, customers
// (some missing), devices, due times around the demo's day, totals and payments.
namespace DemoRepairs {
// The demo's "now": the time set with setNow, otherwise the current time. Tickets are dated
// back from it when they are made, so a fresh demo has tickets from today.
QDateTime now();
// The day the demo's "now" stands on: due times before it are overdue.
QDate today();
// Fixes the demo's "now" (tests stay deterministic); an invalid time follows the clock again.
void setNow(const QDateTime &at);

QVariantList technicians();
QList<QVariantMap> tickets(int count);
// A "repairs_list" answer for `query` as the service gives it: search, status or overdue,
// technician, received between, sort, then the page with its pagination and the tab counts.
QVariantMap listAnswer(const QList<QVariantMap> &all, const QVariantMap &query);

// The demo's repair desk: the tickets and what was done to them while the service runs
// (status changes, parts used, approvals, deletions), and the shop's stock of parts.
struct Desk
{
    explicit Desk(int count);

    QList<QVariantMap> tickets; // list rows, newest first, as stored (labels are added per language)
    QHash<qint64, QVariantList> parts;     // part lines per ticket, made on first look
    QHash<qint64, QVariantList> statusLog; // status history per ticket, made on first look
    QVariantList stock;
    qint64 nextLine = 1; // id of the next part line added
    int revision = 0;    // grows with every change

    QVariantMap *find(qint64 id);
    QVariantList &partsOf(qint64 id);
    QVariantList &logOf(qint64 id);
    void changed() { ++revision; }
};

// Answers "repairs_list" (and the technicians of "lookup_repair_form") from `count` tickets,
// on the desk it returns.
std::shared_ptr<Desk> install(TestService &service, int count = 320);
}
