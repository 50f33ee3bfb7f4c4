#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "support/demo_books.h"

#include <memory>

class TestService;

// The demo service's reports ("reports_v2" and "reports_export", for users with the reports
// permission): each section summed from the books for the asked period and the period before
// it, so a sale, a payment, a restock or an expense shows in them at once.
//
// Beside them, a fixture of the report format for the client's tests: "reports_v2" for the
// sections overview, cash, sales, repairs, stock,
// expenses and devices and the stock count sheet "stocktake" (key figures with and without
// a previous value, every kind of chart, tables with totals, after rows, blank columns and
// notes, a stock table of a few thousand rows, records in other currencies), and
// "reports_export", a real .xlsx of the asked sections; the devices export fails with a JSON
// `message`.
namespace DemoReports {
// The demo service's reports, from the books.
void install(TestService &service, const std::shared_ptr<DemoBooks::Books> &books);
QVariantMap booksReply(const QVariantMap &query, const QDate &today, const DemoBooks::Books &books);
QVariantMap booksSection(const QString &key, const QPair<QDate, QDate> &days, const DemoBooks::Books &books);

// The format fixture.
void install(TestService &service);

// The section keys the reply lists, in order.
QStringList sectionKeys();
// The first and last day of a period query ({p} or {from, to}) against `today`.
QPair<QDate, QDate> days(const QVariantMap &query, const QDate &today);
// The reply of "reports_v2" for a query.
QVariantMap reply(const QVariantMap &query, const QDate &today);
// The section map of a key for a period ("stocktake" included).
QVariantMap section(const QString &key, const QPair<QDate, QDate> &days);
// The stock table's row count.
int stockRows();
// A workbook of the given sections ({key, title, kpis, tables}); empty when it cannot be made.
QByteArray workbookOf(const QList<QVariantMap> &sections);
// The workbook of `which` ("all", "stocktake" or a section key); empty when it cannot be made.
QByteArray workbook(const QString &which, const QVariantMap &query, const QDate &today);
}
