#pragma once

#include <QDate>
#include <QList>
#include <QVariantMap>

class TestService;

// Generated repair tickets for the demo service, the list tests and the list benchmark:
// deterministic for a count, spread over every status, with technicians, customers (some
// missing), devices, due times around a fixed day, totals and payments.
namespace DemoRepairs {
// The day the demo's "now" stands on: due times before it are overdue.
QDate today();
QVariantList technicians();
QList<QVariantMap> tickets(int count);
// A "repairs_list" answer for `query` as the service gives it: search, status or overdue,
// technician, received between, sort, then the page with its pagination and the tab counts.
QVariantMap listAnswer(const QList<QVariantMap> &all, const QVariantMap &query);
// Answers "repairs_list" (and the technicians of "lookup_repair_form") from `count` tickets.
void install(TestService &service, int count = 320);
}
