// The repair detail's controller against the loopback service (loads, stale answers, the
// list row patch, changes announced elsewhere, delete, parts, the status, approval and part
// return flows, the menu flow) and the rules of what
// the detail shows: who sees what, the hero's pills and warranty texts, the progress step,
// the approval box, the device, money, parts and history cards, and the tracking QR code.

#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/qr_code.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/detail/repair_detail_items.h"
#include "features/repairs/detail/repair_detail_view.h"
#include "features/repairs/repair_detail_controller.h"
#include "features/repairs/repair_events.h"
#include "domain/repairs/repair_ticket.h"
#include "features/repairs/repairs_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <ZXing/ReadBarcode.h>

namespace {
// The history entries as the controller hands them to the view.
QVariantList repairDetailLogOf(const QVariantList &log)
{
    // The cases write the log as plain maps; each goes through RepairLogEntry::fromJson here, so
    // timeline() gets typed entries. Order is kept, because timeline() is expected to turn it
    // round itself. An entry that is no map would be parsed from an empty map, not skipped.
    QVariantList out;
    for (const QVariant &e : log)
        out.append(QVariant::fromValue(RepairLogEntry::fromJson(e.toMap())));
    return out;
}

// The base ticket that the cases vary: in progress, not overdue, 120 in total with 50 paid and 70
// left. What it leaves out matters as much as what it holds: no can_edit (so it counts as
// editable), no warranty, no warranty_of and no approval. Several cases depend on those keys being
// absent, and many expected texts are built from these values, so a change here reaches far.
QVariantMap fullTicket(int id = 7)
{
    return {{"r_id", id},
            {"track", "A-1207"},
            {"tracking_url", "https://demo.test/t/A-1207"},
            {"status", "progress"},
            {"status_label", "In progress"},
            {"is_overdue", false},
            {"created", "2024-05-01 10:15"},
            {"due_at", "2024-05-03 18:30"},
            {"device_title", "iPhone 13 Pro"},
            {"problem", "Cracked screen"},
            {"client", QVariantMap{{"id", 3}, {"name", "Sara Ali"}, {"phone", "+964 770 123 4567"}, {"address", "Karrada"}}},
            {"technician", QVariantMap{{"id", 2}, {"name", "Omar"}}},
            {"total", 120},
            {"paid", 50},
            {"remaining", 70},
            {"cost", 40},
            {"profit", 80},
            {"currency", "USD"}};
}

// Wraps a ticket in the full answer of repairs_detail. The parts cost is a fixed 15 whatever parts
// are passed, so a case that needs another figure hands it straight to the view, as financeLines
// does.
QVariantMap repairDetailDetailAnswer(const QVariantMap &ticket, const QVariantList &parts = {}, const QVariantList &log = {})
{
    return {{"success", true},
            {"repair", ticket},
            {"parts", parts},
            {"parts_cost", 15},
            {"status_log", log},
            {"whatsapp", QVariantMap{{"phone", "9647701234567"}}}};
}

// Builds the profile that signIn saves. The permission map goes in untouched, so a case can tell
// an absent permission from one that is false or 1. The approval flag sits under the store's
// warranty settings and decides whether approvalBox may show at all.
QVariantMap repairDetailProfile(const QString &role, const QVariantMap &permissions, bool approval = false)
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "User"}, {"role", role}}},
            {"store", QVariantMap{{"id", 1}, {"currency", "USD"}}},
            {"permissions", permissions},
            {"warranty", QVariantMap{{"on", true}, {"days", 30}, {"approval", approval}}}};
}

// A field of a shown value by its property name.
QVariant repairDetailField(const QVariant &v, const QString &field)
{
    // The variant must hold the gadget itself, since readOnGadget reads straight from the
    // variant's storage. A type without a meta object, or a name that is no property, gives an
    // invalid QVariant instead of a crash.
    const QMetaObject *mo = v.metaType().metaObject();
    const int i = mo ? mo->indexOfProperty(field.toUtf8().constData()) : -1;
    return i < 0 ? QVariant() : mo->property(i).readOnGadget(v.constData());
}

// Collects one field of each entry, in order. An entry without that field adds an empty string and
// is not left out, so comparing the result with an expected list checks the count and the order as
// well as the values.
QStringList repairDetailKeysOf(const QVariantList &entries, const QString &field = "key")
{
    QStringList out;
    for (const QVariant &e : entries)
        out.append(repairDetailField(e, field).toString());
    return out;
}

// Returns the first pill of that kind. When there is none it returns a default RepairPill, so a
// missing pill fails the text comparison that follows rather than stopping the run.
RepairPill pillOf(const QVariantList &pills, const QString &kind)
{
    for (const QVariant &p : pills) {
        if (p.value<RepairPill>().kind == kind)
            return p.value<RepairPill>();
    }
    return {};
}
} // namespace

// Qt Test calls initTestCase() once, then init() before each case and again before each data row;
// a slot ending in _data fills the rows for the case of the same name. The service, the session,
// the sheet host, the toasts and the data-change bus are shared by all cases, so init() has to
// bring them back to a known state. Controllers are made inside the case that uses them and go
// away with it.
class TestRepairDetail : public QObject
{
    Q_OBJECT

    TestService service;
    // Stands in for the screen's toast overlay, so toasts are kept.
    QObject toastOverlay;

    // The view functions take no session argument and read the role and permissions from the saved
    // profile, so the save must have finished before the case asks them anything.
    void signIn(const QString &role, const QVariantMap &permissions, bool approval = false)
    {
        awaitTask(SessionService::I().save(repairDetailProfile(role, permissions, approval)));
    }

    // Puts a loaded list controller where the detail looks for it, in Scoped; init() removes it
    // again through Scoped::clear(). The scripted answer stays in force, so a later reload of the
    // list gets these same rows back, even a row that the case has deleted meanwhile.
    RepairsController *listWithRows(const QVariantList &rows)
    {
        service.on("repairs_list", TestReply::ok({{"data", rows}}));
        auto *list = Scoped::put<RepairsController>();
        awaitTask(list->loadTask());
        return list;
    }

    // Gives an empty map when no row has the id, which is how the delete cases tell that a row is
    // gone.
    static QVariantMap rowOf(RepairsController *list, int id)
    {
        for (const QVariantMap &r : list->items()) {
            if (r.value("r_id").toInt() == id)
                return r;
        }
        return {};
    }

private slots:
    // Runs once. The service is started before its base address is read and handed to AppConfig.
    // The language is fixed to English because the cases compare whole sentences, and the debounce
    // is cut to 30 ms so that waits on the bus stay short.
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        awaitTask(ApiCache::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        DataSync::I().setDebounceMs(30);
        NavState::I().setShellWait(1, 1);
        Toast::I().attachOverlay(&toastOverlay);
    }

    // Settles first and clears afterwards. A request still under way from the previous case would
    // otherwise be recorded after the clearing and spoil the counts of the next one.
    void init()
    {
        // A case may have held the bus back; a write of it may still be waiting to tick.
        DataSync::I().setDebounceMs(30);
        // QTRY_VERIFY gives up after five seconds by default, far sooner than the 60000 ms some
        // cases set as the debounce, which is why the short debounce is put back before this wait.
        QTRY_VERIFY(!DataSync::I().pending());
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        Scoped::clear();
        SessionService::I().resetForTests();
        Toast::I().reset();
        SheetHost::I().setPresenter(nullptr);
        NavState::I().resetForTests();
    }

    // --- loading ---------------------------------------------------------------------------

    void loadsTheDetailAnswer()
    {
        // Each list carries one entry that is no map, "junk" among the parts and 3 in the log.
        // Both sizes are expected to be 1 below, so such entries are dropped while the answer is
        // read.
        const QVariantList parts{QVariantMap{{"rp_id", 5}, {"name", "Screen"}, {"qty", 1}, {"cost", 15}}, "junk"};
        const QVariantList log{QVariantMap{{"status", "pending"}, {"at", "2024-05-01 10:15"}}, 3};
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket(), parts, log)));

        RepairDetailController c(7);
        // Building the controller loads nothing. Until an answer is in, repair() gives an empty
        // ticket with id 0, so callers can read it without a check.
        QVERIFY(!c.hasAnswer());
        QCOMPARE(c.repair().id, 0);
        awaitTask(c.loadTask());

        QCOMPARE(service.last("repairs_detail").query.value("id").toString(), QString("7"));
        QVERIFY(c.hasAnswer());
        QVERIFY(!c.hasError());
        QCOMPARE(c.repair().track, QString("A-1207"));
        QCOMPARE(c.parts().size(), 1);
        QCOMPARE(c.log().size(), 1);
        QCOMPARE(c.partsCost(), 15.0);
        QCOMPARE(c.whatsapp().phone, QString("9647701234567"));
        QVERIFY(c.canEdit());

        // The ticket view is a copy: changing it leaves the answer alone.
        RepairTicket copy = c.repair();
        copy.track = "changed";
        QCOMPARE(c.repair().track, QString("A-1207"));
    }

    // Only a real boolean false makes a ticket read-only. An absent key, the number 0 and the text
    // "false" all leave it editable, so a loose conversion to bool would break the "zero" row.
    void canEdit_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("editable");
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("zero") << QVariant(0) << true;
        QTest::newRow("text false") << QVariant("false") << true;
    }
    void canEdit()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, editable);
        QVariantMap t = fullTicket();
        // An invalid QVariant stands for "leave the key out", which differs from sending a null.
        if (value.isValid())
            t.insert("can_edit", value);
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(t)));
        RepairDetailController c(7);
        awaitTask(c.loadTask());
        QCOMPARE(c.canEdit(), editable);
        // A read-only ticket loses one of the three hero actions; the other two stay.
        QCOMPARE(RepairDetailView::heroActions(c.canEdit()).size(), editable ? 3 : 2);
    }

    // An answer or failure that arrives after a newer load started is dropped.
    void staleAnswersAreDropped_data()
    {
        // In the third row the newer load fails: the ticket from the very first load stays, the
        // failure stays visible, and the older answer arriving last may neither replace the ticket
        // nor clear the error.
        QTest::addColumn<bool>("slowFails");
        QTest::addColumn<bool>("newFails");
        QTest::addColumn<QString>("track");
        QTest::addColumn<bool>("error");
        QTest::newRow("old answer after new answer") << false << false << "NEW" << false;
        QTest::newRow("old failure after new answer") << true << false << "NEW" << false;
        QTest::newRow("old answer after new failure") << false << true << "FIRST" << true;
    }
    void staleAnswersAreDropped()
    {
        QFETCH(bool, slowFails);
        QFETCH(bool, newFails);
        QFETCH(QString, track);
        QFETCH(bool, error);

        // The first load completes undisturbed, so the controller already holds "FIRST" when the
        // two overlapping loads begin. Without it, the row with the newer failure would have no
        // earlier ticket to keep.
        QVariantMap first = fullTicket();
        first.insert("track", "FIRST");
        service.once("repairs_detail", TestReply::ok(repairDetailDetailAnswer(first)));
        RepairDetailController c(7);
        awaitTask(c.loadTask());

        QVariantMap old = fullTicket();
        old.insert("track", "OLD");
        QVariantMap fresh = fullTicket();
        fresh.insert("track", "NEW");
        // The replies given with once() are used up in order, so the load started first gets this
        // one, 250 ms late, and the load started second gets the quick one.
        service.once("repairs_detail",
                     (slowFails ? TestReply::json({{"success", false}}, 500) : TestReply::ok(repairDetailDetailAnswer(old))).after(250));
        service.once("repairs_detail", newFails ? TestReply::json({{"success", false}}, 500) : TestReply::ok(repairDetailDetailAnswer(fresh)));

        auto slow = c.loadTask();
        // The second load may start only when the service has seen the slow request. Otherwise the
        // two could arrive the other way round and swap their replies. The 2 counts the first load
        // and the slow one.
        QTRY_COMPARE(service.count("repairs_detail"), 2);
        awaitTask(c.loadTask());
        // The slow task is awaited as well, so the comparisons below are made after the outdated
        // reply has come in and had its chance to do damage.
        awaitTask(std::move(slow));

        QCOMPARE(c.repair().track, track);
        QCOMPARE(c.hasError(), error);
    }

    // The first reply is used once; after that the refusal stands for each further load. A failed
    // reload sets the error next to the ticket that was already there, so the screen keeps its
    // content.
    void failedReloadKeepsTheAnswer()
    {
        service.once("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_detail", TestReply::refusal("server_error", 500));
        RepairDetailController c(7);
        QSignalSpy errors(&c, &RepairDetailController::errorChanged);
        awaitTask(c.loadTask());
        awaitTask(c.loadTask());
        QVERIFY(c.hasAnswer());
        QCOMPARE(c.repair().track, QString("A-1207"));
        QVERIFY(c.hasError());
        QCOMPARE(c.errorValue().toMap().value("code").isValid(), true);
        QCOMPARE(Toast::I().entry(), 0); // no toast for a load

        // The next load clears the failure as it starts.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())).after(200));
        // The 200 ms delay leaves a gap between the start of the load and its answer. The check
        // right after this line falls into that gap, so it is the start that clears the error, not
        // the success.
        auto next = c.loadTask();
        QVERIFY(!c.hasError());
        awaitTask(std::move(next));
        QVERIFY(!c.hasError());
    }

    // With no earlier answer there is nothing to keep: the controller has an error and no ticket,
    // and the code sent by the service is passed on unchanged.
    void firstLoadFailureShowsAsError()
    {
        service.on("repairs_detail", TestReply::refusal("not_found", 404));
        RepairDetailController c(9);
        awaitTask(c.loadTask());
        QVERIFY(!c.hasAnswer());
        QVERIFY(c.hasError());
        QCOMPARE(c.error()->code, QString("not_found"));
    }

    // --- the list row --------------------------------------------------------------------------

    void patchesTheListRowAfterALoad()
    {
        // The row for ticket 7 starts with fewer keys than the detail and with an old technician,
        // so the case covers keys that are added, changed and emptied. Row 8 is there to show that
        // a neighbour is not touched.
        auto *list = listWithRows({QVariantMap{{"r_id", 7}, {"track", "A-1207"}, {"status", "pending"}, {"total", 100},
                                               {"technician", QVariantMap{{"id", 9}, {"name", "Old"}}}},
                                   QVariantMap{{"r_id", 8}, {"track", "A-1208"}, {"status", "ready"}}});
        QVariantMap t = fullTicket();
        t.insert("status", "ready");
        t.insert("is_overdue", true);
        t.remove("technician");
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(t)));

        RepairDetailController c(7);
        awaitTask(c.loadTask());

        const QVariantMap row = rowOf(list, 7);
        QCOMPARE(row.value("status").toString(), QString("ready"));
        // The label is copied from the answer and not worked out from the status: the ticket now
        // says "ready" while its label still reads "In progress".
        QCOMPARE(row.value("status_label").toString(), QString("In progress"));
        QCOMPARE(row.value("total").toDouble(), 120.0);
        QCOMPARE(row.value("paid").toDouble(), 50.0);
        QCOMPARE(row.value("remaining").toDouble(), 70.0);
        QCOMPARE(row.value("due_at").toString(), QString("2024-05-03 18:30"));
        QCOMPARE(row.value("is_overdue").toBool(), true);
        QCOMPARE(row.value("device_title").toString(), QString("iPhone 13 Pro"));
        QCOMPARE(row.value("problem").toString(), QString("Cracked screen"));
        QCOMPARE(row.value("client").toMap().value("name").toString(), QString("Sara Ali"));
        // A key the ticket lacks becomes null in the row.
        QVERIFY(row.contains("technician"));
        // Together with the contains() check this tells a null from a missing key. Were the absent
        // key skipped, the row would go on showing the technician "Old" after the service had
        // dropped him.
        QVERIFY(row.value("technician").isNull());
        // Keys outside the eleven stay as they were.
        QCOMPARE(row.value("track").toString(), QString("A-1207"));
        QCOMPARE(rowOf(list, 8).value("status").toString(), QString("ready"));
        QCOMPARE(RepairDetailController::listKeys().size(), 11);
    }

    // The list may never have been opened. Then Scoped has no RepairsController, and the detail
    // must neither create one nor ask for the list; find() still giving null and the count of 0
    // show both.
    void withoutTheListLoadsAndDeletesLeaveItAlone()
    {
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_delete", TestReply::ok());
        RepairDetailController c(7);
        awaitTask(c.loadTask());
        QVERIFY(awaitTask(c.deleteTask()));
        QCOMPARE(Scoped::find<RepairsController>(), nullptr);
        QCOMPARE(service.count("repairs_list"), 0);
    }

    // --- the data-change bus -----------------------------------------------------------------------

    void reloadsOnTheBusUntilClosed()
    {
        // start() makes the first load and begins following the bus; the cases that call
        // loadTask() alone do not follow it.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_parts", TestReply::ok({{"items", QVariantList{QVariantMap{{"part_id", 4}, {"part_name", "Battery"}}, 5}}}));
        // Made on the heap so that it can be destroyed in the middle of the case, with another
        // change raised afterwards.
        auto *c = new RepairDetailController(7);
        c->start();
        QTRY_COMPARE(service.count("repairs_detail"), 1);

        // A part search is a post: it raises the bus, and the detail reloads after the quiet period.
        const QList<PartSearchItem> items = awaitTask(c->searchParts("batt"));
        // The service listed two items, but the 5 is no map and is dropped.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().name, QString("Battery"));
        const QVariantMap body = service.last("repairs_parts").json();
        QCOMPARE(body.value("action").toString(), QString("search"));
        QCOMPARE(body.value("repair_id").toInt(), 7);
        QCOMPARE(body.value("q").toString(), QString("batt"));
        QTRY_COMPARE(service.count("repairs_detail"), 2);

        // Closing has to end the following by itself, before the object is destroyed, since a
        // closed screen may live on for a while. The count stays at 2, the first load and the
        // reload after the part search.
        c->close();
        DataSync::I().changed("repairs_edit");
        // The bus acts only once its debounce has passed, so the wait is given that time too. A
        // shorter wait would end before an unwanted reload could even start, and the check would
        // prove nothing.
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_detail"), 2);
        delete c;
        // A change after the delete must find no listener left; a connection that outlived the
        // controller would be called on freed memory here.
        DataSync::I().changed("repairs_edit");
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_detail"), 2);
    }

    // Unlike addPart and deleteTask, which turn a refusal into false and a toast, the search lets
    // the ApiException through. The caller has to catch it and show it, and no toast appears that
    // would report it twice.
    void failedPartSearchReachesTheCaller()
    {
        service.on("repairs_parts", TestReply::refusal("no_access", 403));
        RepairDetailController c(7);
        const ApiException e = awaitThrows<ApiException>(c.searchParts("x"));
        QCOMPARE(e.code, QString("no_access"));
        QCOMPARE(Toast::I().entry(), 0);
    }

    // --- delete ---------------------------------------------------------------------------------

    void deleteDropsTheRowAndReloadsTheList()
    {
        auto *list = listWithRows({QVariantMap{{"r_id", 7}}, QVariantMap{{"r_id", 8}}});
        // Taken after the first load of the list, so the comparison at the end counts just the
        // reload that the delete brings about.
        const int listLoads = service.count("repairs_list");
        service.on("repairs_delete", TestReply::ok().after(100));
        RepairDetailController c(7);
        QSignalSpy busy(&c, &RepairDetailController::busyChanged);

        // The task runs up to its first wait as soon as it is called, so busy is already set here,
        // before anything is awaited. It blocks a second tap while the request is on its way.
        auto task = c.deleteTask();
        QVERIFY(c.busy());
        QVERIFY(awaitTask(std::move(task)));
        QVERIFY(!c.busy());
        // One signal for busy going on and one for it going off. A third would mean that the flag
        // flickered during the delete.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(service.last("repairs_delete").json().value("id").toInt(), 7);
        QCOMPARE(service.last("repairs_delete").method, QString("POST"));
        // The detail takes the row out itself, ahead of the reload. This has to be read before the
        // reload lands, since the scripted list still answers with row 7 and would bring it back.
        QVERIFY(rowOf(list, 7).isEmpty());
        QCOMPARE(Toast::I().kind(), QString("success"));
        QCOMPARE(Toast::I().message(), QString("Repair deleted"));
        QTRY_COMPARE(service.count("repairs_list"), listLoads + 1);
    }

    // The row may go only after the service has agreed. On a refusal the task gives false, busy is
    // released, the row is still in the list and the toast is of the error kind.
    void failedDeleteKeepsTheRow()
    {
        auto *list = listWithRows({QVariantMap{{"r_id", 7}}});
        service.on("repairs_delete", TestReply::refusal("has_invoice"));
        RepairDetailController c(7);
        QVERIFY(!awaitTask(c.deleteTask()));
        QVERIFY(!c.busy());
        QVERIFY(!rowOf(list, 7).isEmpty());
        QCOMPARE(Toast::I().kind(), QString("error"));
    }

    // --- parts ----------------------------------------------------------------------------------

    void addPartPostsToastsAndReloads()
    {
        // The controller is never started here, so it does not follow the bus. The single detail
        // request counted below therefore comes from addPart itself, which waits for the reload
        // before it reports success.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_parts", TestReply::ok().after(80));
        RepairDetailController c(7);
        auto task = c.addPart(PartSearchItem::fromJson({{"part_id", 31}, {"part_name", "Screen"}}), 2);
        QVERIFY(c.busy());
        QVERIFY(awaitTask(std::move(task)));
        QVERIFY(!c.busy());
        const QVariantMap body = service.last("repairs_parts").json();
        // The whole body is compared, so an extra or a missing key fails as well as a wrong value.
        QCOMPARE(body, (QVariantMap{{"action", "add"}, {"repair_id", 7}, {"part_id", 31}, {"qty", 2}}));
        QCOMPARE(Toast::I().message(), QString("Part added and deducted from inventory"));
        QCOMPARE(service.count("repairs_detail"), 1);

        // Replaces the scripted reply for the second half. A refused part changes nothing on the
        // ticket, so the count must stay at 1: no reload after a failure.
        service.on("repairs_parts", TestReply::refusal("out_of_stock"));
        QVERIFY(!awaitTask(c.addPart(PartSearchItem::fromJson({{"part_id", 31}}), 1)));
        QCOMPARE(Toast::I().kind(), QString("error"));
        QCOMPARE(service.count("repairs_detail"), 1);
        QVERIFY(!c.busy());
    }

    // The text sent by the service wins when there is one. An empty message is treated like a
    // missing one, so the toast is never blank.
    void removePart_data()
    {
        QTest::addColumn<QVariantMap>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with message") << QVariantMap{{"message", "Back to supplier"}} << "Back to supplier";
        QTest::newRow("without message") << QVariantMap{} << "Part unlinked and returned to inventory";
        QTest::newRow("empty message") << QVariantMap{{"message", ""}} << "Part unlinked and returned to inventory";
    }
    void removePart()
    {
        QFETCH(QVariantMap, reply);
        QFETCH(QString, toast);
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_parts", TestReply::ok(reply));
        RepairDetailController c(7);
        // The three members of PartDestination go out as dest, supplier and note. The part is
        // named by its rp_id, 55, not by a part_id as when it is added.
        awaitTask(c.removePart(RepairPartLine::fromJson({{"rp_id", 55}, {"name", "Screen"}}),
                               PartDestination{"supplier", 4, "dead pixel"}));
        QCOMPARE(service.last("repairs_parts").json(),
                 (QVariantMap{{"action", "remove"}, {"repair_id", 7}, {"rp_id", 55}, {"dest", "supplier"},
                              {"supplier", 4}, {"note", "dead pixel"}}));
        QCOMPARE(Toast::I().message(), toast);
        QCOMPARE(service.count("repairs_detail"), 1);
        QVERIFY(!c.busy());
    }

    // --- flows owned elsewhere -----------------------------------------------------------------------

    // The status flow, started from the detail: a dismissal changes nothing; an accepted
    // change comes back to the detail as an announcement (before the data-change bus ticks).
    void statusChangeReloadsThroughTheAnnouncement()
    {
        // Both handlers take this variable by reference, so the detail answers with whatever
        // status was posted last, as a stored ticket would. It is declared ahead of the controller
        // and outlives it.
        QString status = "progress";
        service.on("repairs_detail", [&](const RecordedRequest &) {
            QVariantMap t = fullTicket();
            t.insert("status", status);
            return TestReply::ok(repairDetailDetailAnswer(t));
        });
        service.on("repairs_update_status", [&](const RecordedRequest &r) {
            status = r.json().value("status").toString();
            return TestReply::ok({{"status_label", "Ready"}});
        });
        RepairDetailController c(7);
        c.start();
        QTRY_COMPARE(service.count("repairs_detail"), 1);
        QTRY_VERIFY(c.hasAnswer());

        // An invalid QVariant is the answer of a sheet closed without a choice. The request is
        // recorded all the same, which lets the case check that the sheet opened with the current
        // status.
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c.changeStatusTask());
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(scripted->requests.first().name, QString("StatusSheet"));
        QCOMPARE(scripted->requests.first().args.value("current").toString(), QString("progress"));
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_update_status"), 0);
        QCOMPARE(service.count("repairs_detail"), 1);

        // With a debounce of a minute the bus cannot tick during the case. The reload expected
        // below can then come only from the announcement; with the usual 30 ms the two could not
        // be told apart.
        DataSync::I().setDebounceMs(60000);
        const int tick = DataSync::I().tick();
        scripted = SheetHost::I().setScriptedAnswers({QString("ready")});
        awaitTask(c.changeStatusTask());
        QCOMPARE(service.count("repairs_update_status"), 1);
        // The wait is needed because the reload goes on after changeStatusTask() has finished. The
        // status seen here comes from the service's second answer.
        QTRY_COMPARE(c.status(), QString("ready"));
        QCOMPARE(service.count("repairs_detail"), 2);
        // An unchanged tick confirms that the bus stayed silent, so the reload was not its doing.
        QCOMPARE(DataSync::I().tick(), tick);
        QCOMPARE(scripted->requests.size(), 1);
    }

    // The approval sheet's answer and the part destination dialog's choice.
    void approvalAndPartReturnHandOver()
    {
        // One load is made by hand and counted as the first, so each later count in this case is
        // measured from 1.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_parts", TestReply::ok());
        RepairDetailController c(7);
        awaitTask(c.loadTask());

        // Dismissing the approval sheet must leave the ticket unloaded; the answer true, scripted
        // further down, is what brings the second load.
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant()});
        awaitTask(c.approvalTask());
        QCOMPARE(scripted->requests.first().name, QString("ApprovalRequestSheet"));
        QCOMPARE(scripted->requests.first().args.value("ticket").value<RepairTicket>().id, 7);
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_detail"), 1);
        SheetHost::I().setScriptedAnswers({true});
        awaitTask(c.approvalTask());
        QTRY_COMPARE(service.count("repairs_detail"), 2);

        // The destination dialog's choice goes to removePart; a cancellation sends nothing.
        scripted = SheetHost::I().setScriptedAnswers({QVariant()});
        // Returning a part takes two steps. The possible destinations are asked for first with
        // remove_options, then the dialog is shown. The cancelled run therefore leaves one request
        // behind, and it is not a remove.
        awaitTask(c.returnPartTask(RepairPartLine::fromJson({{"rp_id", 3}})));
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(service.count("repairs_parts"), 1);
        QCOMPARE(service.last("repairs_parts").json(),
                 (QVariantMap{{"action", "remove_options"}, {"repair_id", 7}, {"rp_id", 3}}));
        SheetHost::I().setScriptedAnswers({QVariantMap{{"dest", "stock"}, {"note", ""}}});
        awaitTask(c.returnPartTask(RepairPartLine::fromJson({{"rp_id", 3}})));
        // One request from the cancelled run, then remove_options and remove from this one: 1 + 2
        // = 3.
        QCOMPARE(service.count("repairs_parts"), 3);
        QCOMPARE(service.last("repairs_parts").json().value("action").toString(), QString("remove"));
        QCOMPARE(service.last("repairs_parts").json().value("dest").toString(), QString("stock"));
    }

    // --- changes announced elsewhere ------------------------------------------------------------

    // An open detail reloads for a patch of its ticket that differs from what it holds.
    void reloadsForADifferingPatch_data()
    {
        // A count of 1 is the first load alone, 2 means the patch caused a reload. Values are
        // compared by meaning: 120.0 equals the 120 the ticket holds, and null equals a key the
        // ticket lacks. But null for due_at, which the ticket has, is a difference, and so is a
        // key it has never seen.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<int>("loads");
        QTest::newRow("another ticket") << qint64(8) << QVariantMap{{"status", "ready"}} << 1;
        QTest::newRow("values it holds") << qint64(7) << QVariantMap{{"status", "progress"}, {"total", 120.0}} << 1;
        QTest::newRow("null for a key it lacks")
            << qint64(7) << QVariantMap{{"warranty_of", QVariant::fromValue(nullptr)}} << 1;
        QTest::newRow("another status") << qint64(7) << QVariantMap{{"status", "ready"}} << 2;
        QTest::newRow("null for a key it has") << qint64(7) << QVariantMap{{"due_at", QVariant::fromValue(nullptr)}} << 2;
        QTest::newRow("a new key") << qint64(7) << QVariantMap{{"approval", "requested"}} << 2;
    }
    void reloadsForADifferingPatch()
    {
        QFETCH(qint64, id);
        QFETCH(QVariantMap, fields);
        QFETCH(int, loads);
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        RepairDetailController c(7);
        c.start();
        QTRY_VERIFY(c.hasAnswer());
        // Announced directly, as another screen would do it, without a request. The rows that
        // expect no reload depend on the settling wait that follows, since a wrong reload needs
        // time to show up.
        RepairEvents::I().patched(id, fields);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), loads);

        // Closed, it no longer follows.
        c.close();
        // "delivered" differs from the ticket's status in each row, so an open controller of
        // ticket 7 would certainly reload for it.
        RepairEvents::I().patched(7, {{"status", "delivered"}});
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), loads);
    }

    // Two details of one ticket: each one's announcement after a load matches what the other
    // holds, so neither reloads the other.
    void twoDetailsOfOneTicketDoNotReloadEachOther()
    {
        // A load ends with an announcement of the ticket's values. If a detail reloaded for each
        // of those, a would set off b, b would set off a, and the requests would never end.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        RepairDetailController a(7);
        a.start();
        QTRY_VERIFY(a.hasAnswer());
        RepairDetailController b(7);
        b.start();
        QTRY_VERIFY(b.hasAnswer());
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), 2);
        // One reload of a adds one request, from 2 to 3. A fourth would mean that b had answered
        // the announcement although the values were the same.
        a.load();
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), 3);
    }

    // A status change started from the list reaches the open detail of that ticket through
    // the announcement (the data-change bus is held back); the list asks once and posts once.
    void listStatusChangeUpdatesTheOpenDetail()
    {
        QString status = "progress";
        auto *list = listWithRows({QVariantMap{{"r_id", 7}, {"status", "progress"}}, QVariantMap{{"r_id", 8}, {"status", "ready"}}});
        service.on("repairs_detail", [&](const RecordedRequest &r) {
            // The ticket is built from the id asked for, so the two details hold different
            // tickets, and only ticket 7 follows the posted status.
            QVariantMap t = fullTicket(r.query.value("id").toInt());
            if (r.query.value("id").toInt() == 7)
                t.insert("status", status);
            return TestReply::ok(repairDetailDetailAnswer(t));
        });
        service.on("repairs_update_status", [&](const RecordedRequest &r) {
            status = r.json().value("status").toString();
            // The money sent with the status differs on purpose from the ticket's own: nothing
            // remaining here, 70 in the detail answer. The checks below can tell from the number
            // which of the two is shown.
            return TestReply::ok({{"status_label", "Ready"}, {"money", QVariantMap{{"paid", 120}, {"remaining", 0}}}});
        });
        RepairDetailController seven(7);
        RepairDetailController eight(8);
        seven.start();
        eight.start();
        // Both details must be loaded and quiet before the change starts, so that the count of 2
        // is a firm base and no first load is mistaken for a reload.
        QTRY_VERIFY(seven.hasAnswer() && eight.hasAnswer());
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), 2);

        // Holds the bus back for a minute, so that the announcement is the one way in which the
        // change can reach the open detail.
        DataSync::I().setDebounceMs(60000);
        const int tick = DataSync::I().tick();
        // A second start of the flow would get the second answer and post again.
        auto scripted = SheetHost::I().setScriptedAnswers({QString("ready"), QString("ready")});
        list->requestStatusChange(RepairTicket::fromJson(rowOf(list, 7)));
        QTRY_COMPARE(seven.status(), QString("ready"));
        // The detail shows what the service answers, not the patch.
        QCOMPARE(int(seven.repair().remaining), 70);
        QCOMPARE(rowOf(list, 7).value("status").toString(), QString("ready"));
        // The row took the flow's patch, then the detail's announcement after its reload.
        QCOMPARE(rowOf(list, 7).value("status_label").toString(), QString("In progress"));
        QCOMPARE(rowOf(list, 7).value("remaining").toInt(), 70);
        QVERIFY(Quiet::settled(service));
        // Just one of the two scripted answers was used, so the flow ran once although both the
        // list and the detail are listening.
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(service.count("repairs_update_status"), 1);
        // Ticket 7 once more; ticket 8 left alone.
        QCOMPARE(service.count("repairs_detail"), 3);
        QCOMPARE(service.last("repairs_detail").query.value("id").toString(), QString("7"));
        QCOMPARE(eight.status(), QString("progress"));
        QCOMPARE(DataSync::I().tick(), tick);
    }

    // A ticket deleted elsewhere: the open detail drops it for the not-found error and stops
    // reloading; the detail that deleted it keeps its answer (its screen leaves).
    void removalElsewhereMarksTheDetailGone()
    {
        // The same answer serves all three controllers, so the one built with 8 holds a ticket
        // whose r_id is 7. That it survives the removal below shows that the controller goes by
        // the id it was built with.
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_delete", TestReply::ok());
        RepairDetailController open(7);
        RepairDetailController other(8);
        RepairDetailController deleting(7);
        open.start();
        other.start();
        deleting.start();
        QTRY_VERIFY(open.hasAnswer() && other.hasAnswer() && deleting.hasAnswer());
        QVERIFY(Quiet::settled(service));
        // Created after the first loads have settled, so its count covers the removal alone.
        QSignalSpy errors(&open, &RepairDetailController::errorChanged);

        QVERIFY(awaitTask(deleting.deleteTask()));
        // Checked without a wait: the removal is announced within the delete task, so the other
        // open detail has already let go of its ticket when that task ends.
        QVERIFY(!open.hasAnswer());
        QVERIFY(open.hasError());
        QCOMPARE(open.error()->code, QString("not_found"));
        QCOMPARE(open.errorValue().toMap().value("code").toString(), QString("not_found"));
        QCOMPARE(errors.count(), 1);
        // Being stopped is what keeps the gone detail from asking for a ticket that no longer
        // exists each time the bus ticks.
        QVERIFY(!open.started());
        QVERIFY(deleting.hasAnswer());
        QVERIFY(!deleting.hasError());
        QVERIFY(other.hasAnswer());

        // The delete raised the bus: the others reload, the gone one does not.
        const int loads = service.count("repairs_detail");
        QTRY_COMPARE(service.count("repairs_detail"), loads + 2);
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_detail"), loads + 2);
        QVERIFY(!open.hasAnswer());
        // The deleting detail still follows changes and would reload for the patch below. With it
        // closed, any new request could come only from the gone detail, or from the one of ticket
        // 8, which the patch does not concern.
        deleting.close();
        RepairEvents::I().patched(7, {{"status", "ready"}});
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("repairs_detail"), loads + 2);
    }

    // The form reports a save with a boolean true. Closing it without a result or with any other
    // value, even 1, leaves the detail as it is.
    void editReloadsOnlyWhenTheFormSaved_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("loads");
        QTest::newRow("saved") << QVariant(true) << 2;
        QTest::newRow("closed") << QVariant() << 1;
        QTest::newRow("other value") << QVariant(1) << 1;
    }
    void editReloadsOnlyWhenTheFormSaved()
    {
        QFETCH(QVariant, result);
        QFETCH(int, loads);
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        RepairDetailController c(7);
        awaitTask(c.loadTask());
        // Sets the root stack to one known page, so the edit page opened next is the second and
        // last entry.
        AppNav::replaceAll("/app");
        // The task stays suspended for as long as the form is open, so it is kept here and awaited
        // only after the page has been closed. Awaiting it at once would wait for a result that
        // nobody delivers.
        auto edit = c.editTask();
        const auto &root = NavState::I().stack(NavState::Stack::Root);
        QCOMPARE(root.size(), 2);
        QCOMPARE(root.last().name, QString("/repairs/edit"));
        const QVariantMap args = root.last().args.toMap();
        QCOMPARE(args.value("id").toInt(), 7);
        // The form is handed the loaded ticket along with the id, so it can fill its fields from
        // that.
        QCOMPARE(args.value("repair").toMap().value("track").toString(), QString("A-1207"));
        // Closing the entry with a value is how a page gives its result back; this is what lets
        // editTask() go on.
        NavState::I().closeEntry(root.last().id, result);
        awaitTask(std::move(edit));
        QVERIFY(Quiet::settled(service, DataSync::I().debounceMs()));
        QCOMPARE(service.count("repairs_detail"), loads);
    }

    // The menu: copy, delete with its confirmation (cancel keeps the ticket).
    void menuCopiesAndDeletesAfterConfirming()
    {
        // This sign-in gives the fullest menu, with both the invoice and the delete entry. Without
        // the permission the scripted "delete" would stand for an entry that the menu does not
        // offer.
        signIn("admin", {{"repairs_delete", true}});
        service.on("repairs_detail", TestReply::ok(repairDetailDetailAnswer(fullTicket())));
        service.on("repairs_delete", TestReply::ok());
        RepairDetailController c(7);
        awaitTask(c.loadTask());

        // The sheet answers with the key of the chosen entry, and moreTask() then carries that
        // entry out.
        SheetHost::I().setScriptedAnswers({"copy_track"});
        awaitTask(c.moreTask());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("A-1207"));
        QCOMPARE(Toast::I().message(), QString("Copied"));
        const SheetRequest menu = SheetHost::I().scriptedRequests().first();
        QCOMPARE(menu.name, QString("RepairDetailMenuSheet"));
        QCOMPARE(repairDetailKeysOf(menu.args.value("entries").toList()),
                 (QStringList{"copy_track", "share_link", "open_tracking", "invoice", "delete"}));

        // The answers are used in order: the first picks the entry in the menu, the second is the
        // reply to the confirmation, with false for cancel. The delete request may be sent only
        // after a true.
        SheetHost::I().setScriptedAnswers({"delete", false});
        awaitTask(c.moreTask());
        QCOMPARE(service.count("repairs_delete"), 0);
        const SheetRequest confirm = SheetHost::I().scriptedRequests().last();
        QCOMPARE(confirm.args.value("title").toString(), QString("Confirm Repair Deletion"));
        QCOMPARE(confirm.args.value("text").toString(),
                 QString("Parts used in it go back to stock. This action cannot be undone."));
        QCOMPARE(confirm.args.value("danger").toBool(), true);

        SheetHost::I().setScriptedAnswers({"delete", true});
        awaitTask(c.moreTask());
        QCOMPARE(service.count("repairs_delete"), 1);
        QCOMPARE(Toast::I().message(), QString("Repair deleted"));
    }

    // --- who sees what ---------------------------------------------------------------------------

    void editButton_data()
    {
        // For editing, an absent permission counts as granted and only false takes it away. The
        // ticket has the last word: with can_edit false the button is hidden although the
        // permission is there.
        QTest::addColumn<QVariantMap>("permissions");
        QTest::addColumn<QVariant>("canEdit");
        QTest::addColumn<bool>("shown");
        QTest::newRow("permission absent") << QVariantMap{} << QVariant() << true;
        QTest::newRow("permission true") << QVariantMap{{"repairs_edit", true}} << QVariant() << true;
        QTest::newRow("permission false") << QVariantMap{{"repairs_edit", false}} << QVariant() << false;
        QTest::newRow("read-only ticket") << QVariantMap{{"repairs_edit", true}} << QVariant(false) << false;
    }
    void editButton()
    {
        QFETCH(QVariantMap, permissions);
        QFETCH(QVariant, canEdit);
        QFETCH(bool, shown);
        signIn("cashier", permissions);
        QVariantMap t = fullTicket();
        if (canEdit.isValid())
            t.insert("can_edit", canEdit);
        QCOMPARE(RepairDetailView::showEdit(RepairTicket::fromJson(t)), shown);
    }

    // Deleting is stricter than editing: the permission must be a boolean true. It is not implied
    // by the admin role, and 1 does not count. In these rows the invoice entry appears for admin
    // and for neither of the others. The first three entries are there for everyone.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QVariantMap>("permissions");
        QTest::addColumn<QStringList>("keys");
        const QStringList base{"copy_track", "share_link", "open_tracking"};
        QTest::newRow("admin with delete") << "admin" << QVariantMap{{"repairs_delete", true}}
                                           << (base + QStringList{"invoice", "delete"});
        QTest::newRow("admin without delete") << "admin" << QVariantMap{} << (base + QStringList{"invoice"});
        QTest::newRow("cashier with delete") << "cashier" << QVariantMap{{"repairs_delete", true}}
                                             << (base + QStringList{"delete"});
        QTest::newRow("technician, delete as 1") << "technician" << QVariantMap{{"repairs_delete", 1}} << base;
    }
    void menuEntries()
    {
        QFETCH(QString, role);
        QFETCH(QVariantMap, permissions);
        QFETCH(QStringList, keys);
        signIn(role, permissions);
        const QVariantList entries = RepairDetailView::menuEntries();
        QCOMPARE(repairDetailKeysOf(entries), keys);
        for (const QVariant &e : entries)
            QCOMPARE(e.value<RepairMenuEntry>().danger, e.value<RepairMenuEntry>().key == "delete");
    }

    // Finance must be granted, so an absent permission hides the figures, the reverse of the rule
    // for editing. The line for the parts cost also needs an amount: with 0.0 it stays empty even
    // for someone who may see finance.
    void financeLines_data()
    {
        QTest::addColumn<bool>("finance");
        QTest::addColumn<double>("partsCost");
        QTest::addColumn<bool>("partsCostShown");
        QTest::newRow("finance, parts cost") << true << 15.0 << true;
        QTest::newRow("finance, no parts cost") << true << 0.0 << false;
        QTest::newRow("no finance") << false << 15.0 << false;
    }
    void financeLines()
    {
        QFETCH(bool, finance);
        QFETCH(double, partsCost);
        QFETCH(bool, partsCostShown);
        signIn("cashier", finance ? QVariantMap{{"finance", true}} : QVariantMap{});
        QVariantMap t = fullTicket();
        // Turns the profit of 80 into a loss. The loss flag is set in each row, also without
        // finance, so a card must go by the empty profit text and not by the flag when it decides
        // what to show.
        t.insert("profit", -5);
        const RepairMoneyView m = RepairDetailView::money(RepairTicket::fromJson(t), partsCost);
        QCOMPARE(m.finance, finance);
        QCOMPARE(m.cost, finance ? QString("$40") : QString());
        QCOMPARE(m.partsCost.isEmpty(), !partsCostShown);
        QCOMPARE(m.profit.isEmpty(), !finance);
        QVERIFY(m.loss);
        // The cost of a single part follows the same permission as the totals; otherwise the parts
        // card would give away what the money card hides.
        const QVariantList lines = RepairDetailView::partLines({QVariant::fromValue(RepairPartLine::fromJson({{"rp_id", 1}, {"name", "Screen"}, {"qty", 1}, {"cost", 15}}))}, RepairTicket::fromJson(t));
        QCOMPARE(lines.first().value<RepairPartView>().cost, finance ? QString("$15") : QString());
    }

    // --- hero ------------------------------------------------------------------------------------

    void heroPills_data()
    {
        // The base ticket has a technician, so most rows replace him with an empty map to take
        // that pill away. An empty warranty map and a claim of 0 count as absent too. The order of
        // the kinds is part of the expectation.
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("dueTone");
        const QVariantMap none{{"technician", QVariantMap{}}};
        QTest::newRow("plain") << none << QStringList{"status", "received", "due"} << "";
        QTest::newRow("overdue") << QVariantMap{{"technician", QVariantMap{}}, {"is_overdue", true}}
                                 << QStringList{"status", "received", "due"} << "overdue";
        QTest::newRow("technician") << QVariantMap{} << QStringList{"status", "received", "due", "technician"} << "";
        QTest::newRow("warranty and claim")
            << QVariantMap{{"technician", QVariantMap{}}, {"warranty", QVariantMap{{"days", 30}, {"end", QVariant::fromValue(nullptr)}}},
                           {"warranty_of", 12}}
            << QStringList{"status", "received", "due", "warranty", "claim"} << "";
        QTest::newRow("empty warranty, claim 0")
            << QVariantMap{{"technician", QVariantMap{}}, {"warranty", QVariantMap{}}, {"warranty_of", 0}}
            << QStringList{"status", "received", "due"} << "";
    }
    void heroPills()
    {
        QFETCH(QVariantMap, changes);
        QFETCH(QStringList, kinds);
        QFETCH(QString, dueTone);
        QVariantMap t = fullTicket();
        // Inserting replaces a key the base ticket already has, so a row lists only what is
        // different about it.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            t.insert(it.key(), it.value());
        const QVariantList pills = RepairDetailView::heroPills(RepairTicket::fromJson(t));
        QCOMPARE(repairDetailKeysOf(pills, "kind"), kinds);
        // Times are shown without the year: "2024-05-01 10:15" becomes "May 1 · 10:15".
        QCOMPARE(pillOf(pills, "received").text, QString("Received: May 1 · 10:15"));
        QCOMPARE(pillOf(pills, "due").text, QString("Delivery: May 3 · 18:30"));
        QCOMPARE(pillOf(pills, "due").tone, dueTone);
        if (kinds.contains("technician"))
            QCOMPARE(pillOf(pills, "technician").text, QString("Omar"));
        if (kinds.contains("claim")) {
            const RepairPill claim = pillOf(pills, "claim");
            QCOMPARE(claim.text, QString("Warranty repair of #12"));
            // The pill also carries the number of the earlier repair as its target, so that it can
            // lead there without reading it back out of the text.
            QCOMPARE(claim.target, 12);
            QCOMPARE(claim.tone, QString("claim"));
        }
    }

    // A ticket without a status is treated as pending: the chip falls back to that status, with an
    // empty label, and the progress stands at step 0.
    void heroWithoutStatus()
    {
        QVariantMap t = fullTicket();
        t.remove("status");
        t.remove("status_label");
        const RepairPill chip = pillOf(RepairDetailView::heroPills(RepairTicket::fromJson(t)), "status");
        QCOMPARE(chip.status, QString("pending"));
        QCOMPARE(chip.label, QString());
        QCOMPARE(RepairDetailView::progressStep(QString()), 0);
        // Approvals are switched on for the store here, so the box stays hidden because of the
        // missing status and not because of the setting.
        signIn("admin", {}, true);
        QVERIFY(!RepairDetailView::approvalBox(RepairTicket::fromJson(t), true).shown);
    }

    // The length is put in words: 180 days read "6 months" and 365 "1 year", while 30 and 90 stay
    // in days. Without an end date the warranty counts from delivery. Text and tone judge "active"
    // differently: the text says "until" only for a boolean true, the tone is dropped only for a
    // boolean false. So active 1 gives the text of an ended warranty with the tone of a running
    // one.
    void warrantyText_data()
    {
        QTest::addColumn<QVariantMap>("warranty");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        const QVariant null = QVariant::fromValue(nullptr);
        QTest::newRow("from delivery, end null") << QVariantMap{{"days", 30}, {"end", null}}
                                                 << "Warranty: 30 days · from the day of delivery" << "warranty";
        QTest::newRow("from delivery, end missing") << QVariantMap{{"days", 180}, {"active", false}}
                                                    << "Warranty: 6 months · from the day of delivery" << "";
        QTest::newRow("active") << QVariantMap{{"days", 365}, {"end", "2025-01-05"}, {"active", true}, {"left", 12}}
                                << "Warranty: 1 year · until Jan 5, 2025 (12 days left)" << "warranty";
        QTest::newRow("ended") << QVariantMap{{"days", 90}, {"end", "2024-02-10"}, {"active", false}, {"left", 0}}
                               << "Warranty: 90 days · ended on Feb 10, 2024" << "";
        QTest::newRow("active as 1 is not true")
            << QVariantMap{{"days", 90}, {"end", "2024-02-10"}, {"active", 1}} << "Warranty: 90 days · ended on Feb 10, 2024"
            << "warranty";
    }
    void warrantyText()
    {
        QFETCH(QVariantMap, warranty);
        QFETCH(QString, text);
        QFETCH(QString, tone);
        // Checked twice, once from the text function and once through the pill, so the two cannot
        // drift apart.
        QCOMPARE(RepairDetailView::warrantyText(RepairWarranty::fromJson(warranty)), text);
        QVariantMap t = fullTicket();
        t.insert("warranty", warranty);
        const RepairPill pill = pillOf(RepairDetailView::heroPills(RepairTicket::fromJson(t)), "warranty");
        QCOMPARE(pill.text, text);
        QCOMPARE(pill.tone, tone);
    }

    // --- progress and approval ----------------------------------------------------------------------

    void progress_data()
    {
        // Nine known and unknown states fall onto four steps. "awaiting" stands at step 1 like
        // "progress", and "rejected" and "unrepairable" at step 2 like "ready"; a note tells them
        // apart. Cancelled, empty and unknown states go to step 0 without a note.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("note");
        QTest::newRow("pending") << "pending" << 0 << false;
        QTest::newRow("progress") << "progress" << 1 << false;
        QTest::newRow("awaiting") << "awaiting" << 1 << true;
        QTest::newRow("ready") << "ready" << 2 << false;
        QTest::newRow("rejected") << "rejected" << 2 << true;
        QTest::newRow("unrepairable") << "unrepairable" << 2 << true;
        QTest::newRow("delivered") << "delivered" << 3 << false;
        QTest::newRow("cancelled") << "cancelled" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("unknown") << "lost" << 0 << false;
    }
    void progress()
    {
        QFETCH(QString, status);
        QFETCH(int, step);
        QFETCH(bool, note);
        QCOMPARE(RepairDetailView::progressStep(status), step);
        QCOMPARE(RepairDetailView::hasNote(status), note);
        const QVariantList labels = RepairDetailView::stepLabels(step);
        QCOMPARE(repairDetailKeysOf(labels, "label"), (QStringList{"Pending", "In progress", "Ready", "Delivered"}));
        // All steps up to the present one count as reached, but just one is current. For step 2
        // the first three labels are reached, the third is current and "Delivered" is neither.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(labels.at(i).value<RepairStepLabel>().reached, i <= step);
            QCOMPARE(labels.at(i).value<RepairStepLabel>().current, i == step);
        }
        if (note) {
            QCOMPARE(RepairDetailView::noteLead(status), RepairTicket::statusName(status));
            // The text begins with a dash because it follows straight after the lead, which is the
            // name of the status.
            QVERIFY(RepairDetailView::noteText(status).startsWith(QString::fromUtf8("—")));
        }
    }

    // The box shows only while the status is "awaiting" and the store uses approvals. Title, tone
    // and button are worked out in any case, so the last two rows expect them although the box is
    // hidden. There is no button once the customer has approved, nor on a read-only ticket.
    void approvalBox_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("approvalOn");
        QTest::addColumn<QString>("approval");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("button");
        QTest::newRow("not asked") << "awaiting" << true << "" << true << true << "Customer not asked yet" << "warning" << "Ask";
        QTest::newRow("requested") << "awaiting" << true << "requested" << true << true
                                   << "Waiting for the customer's answer" << "warning" << "Send again";
        QTest::newRow("declined") << "awaiting" << true << "declined" << true << true << "Customer declined the repair"
                                  << "danger" << "Send again";
        QTest::newRow("approved") << "awaiting" << true << "approved" << true << true << "Customer approved" << "success" << "";
        QTest::newRow("read-only") << "awaiting" << true << "requested" << false << true
                                   << "Waiting for the customer's answer" << "warning" << "";
        QTest::newRow("store without approvals") << "awaiting" << false << "" << true << false << "Customer not asked yet"
                                                 << "warning" << "Ask";
        QTest::newRow("other status") << "progress" << true << "requested" << true << false
                                      << "Waiting for the customer's answer" << "warning" << "Send again";
    }
    void approvalBox()
    {
        QFETCH(QString, status);
        QFETCH(bool, approvalOn);
        QFETCH(QString, approval);
        QFETCH(bool, canEdit);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(QString, tone);
        QFETCH(QString, button);
        signIn("admin", {}, approvalOn);
        QVariantMap t = fullTicket();
        t.insert("status", status);
        t.insert("approval", approval);
        const RepairApprovalView box = RepairDetailView::approvalBox(RepairTicket::fromJson(t), canEdit);
        QCOMPARE(box.shown, shown);
        QCOMPARE(box.title, title);
        QCOMPARE(box.tone, tone);
        QCOMPARE(box.button, button);

        // The time of the last change follows the hint.
        t.insert("approval_at", "2024-05-02 09:05");
        QVERIFY(RepairDetailView::approvalBox(RepairTicket::fromJson(t), canEdit).hint.endsWith(QString::fromUtf8(" · May 2 · 09:05")));
    }

    // --- cards -----------------------------------------------------------------------------------

    void client()
    {
        // A client that is no map is read as no client: name and phone are empty and the initial
        // is a question mark, so the card never has a blank badge.
        QVariantMap t = fullTicket();
        QCOMPARE(RepairDetailView::client(RepairTicket::fromJson(t)).initial, QString("S"));
        t.insert("client", "not a map");
        const RepairClientView none = RepairDetailView::client(RepairTicket::fromJson(t));
        QCOMPARE(none.name, QString());
        QCOMPARE(none.phone, QString());
        QCOMPARE(none.initial, QString("?"));
        // Leading spaces are skipped and the letter is put in upper case. The Arabic letter
        // further down has no case and comes back as it is.
        QCOMPARE(RepairDetailView::initial("  émile"), QString::fromUtf8("É"));
        // One grapheme: a letter with a combining mark stays whole.
        QCOMPARE(RepairDetailView::initial(QString::fromUtf8("e\u0301ric")), QString::fromUtf8("E\u0301"));
        QCOMPARE(RepairDetailView::initial(QString::fromUtf8("علي")), QString::fromUtf8("ع"));
    }

    // Rows appear in a fixed order, and only for values that are there. A mileage of 0 is a value
    // and gets its row, while null does not. Extras given as plain text instead of a list give no
    // row, and neither does an empty list.
    void deviceRows_data()
    {
        QTest::addColumn<QVariantMap>("ticket");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("mileage");
        QTest::newRow("none") << QVariantMap{{"extras_list", "charger"}} << QStringList{} << "";
        QTest::newRow("all") << QVariantMap{{"fault_type", "Screen"}, {"serial", "3567"}, {"pass", "1234"},
                                            {"pattern", "0,4,8"}, {"extras_list", QVariantList{"Case", "SIM"}},
                                            {"plate", "12-B"}, {"vin", "WVW"}, {"mileage", 120500}, {"notes", "Urgent"}}
                             << QStringList{"fault_type", "serial", "pass", "pattern", "extras", "plate", "vin", "mileage", "notes"}
                             << "120,500";
        QTest::newRow("mileage 0") << QVariantMap{{"mileage", 0}} << QStringList{"mileage"} << "0";
        QTest::newRow("mileage null") << QVariantMap{{"mileage", QVariant::fromValue(nullptr)}, {"extras_list", QVariantList{}}}
                                      << QStringList{} << "";
    }
    void deviceRows()
    {
        QFETCH(QVariantMap, ticket);
        QFETCH(QStringList, keys);
        QFETCH(QString, mileage);
        const QVariantList rows = RepairDetailView::deviceRows(RepairTicket::fromJson(ticket));
        QCOMPARE(repairDetailKeysOf(rows), keys);
        // Goes through the rows that came out, so these checks apply only where the ticket has
        // such a row; the list of keys above has already settled which ones must be there.
        for (const QVariant &r : rows) {
            const RepairDeviceRow row = r.value<RepairDeviceRow>();
            if (row.key == "mileage")
                QCOMPARE(row.value, mileage);
            if (row.key == "pass")
                QCOMPARE(row.kind, QString("pass"));
            if (row.key == "extras")
                QCOMPARE(row.chips, (QStringList{"Case", "SIM"}));
        }
    }

    // The share is paid divided by total, held between 0 and 1: 30 of 120 gives 0.25, 150 of 100
    // stops at 1, and -10 of 100 stops at 0. Without a total there is nothing to divide by, so any
    // payment fills the bar and no payment leaves it empty. Whether money is owing follows the
    // remaining amount, not the share.
    void paidBar_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("owing");
        QTest::newRow("part paid") << 120.0 << 30.0 << 90.0 << 0.25 << true;
        QTest::newRow("overpaid") << 100.0 << 150.0 << 0.0 << 1.0 << false;
        QTest::newRow("no total, paid") << 0.0 << 20.0 << 0.0 << 1.0 << false;
        QTest::newRow("no total, nothing paid") << 0.0 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("refund") << 100.0 << -10.0 << 110.0 << 0.0 << true;
    }
    void paidBar()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(double, remaining);
        QFETCH(double, share);
        QFETCH(bool, owing);
        const RepairMoneyView m = RepairDetailView::money(RepairTicket::fromJson({{"total", total}, {"paid", paid}, {"remaining", remaining}}), 0);
        QCOMPARE(m.share, share);
        QCOMPARE(m.owing, owing);
    }

    // The quantity is cut to a whole number, not rounded, so 2.7 shows as ×2. Text counts if it is
    // a number; other text and a missing quantity give ×0.
    void partLines_data()
    {
        QTest::addColumn<QVariant>("qty");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << QVariant(2) << QString::fromUtf8("×2");
        QTest::newRow("real cut") << QVariant(2.7) << QString::fromUtf8("×2");
        QTest::newRow("numeric text") << QVariant("3") << QString::fromUtf8("×3");
        QTest::newRow("other text") << QVariant("a few") << QString::fromUtf8("×0");
        QTest::newRow("missing") << QVariant() << QString::fromUtf8("×0");
    }
    void partLines()
    {
        QFETCH(QVariant, qty);
        QFETCH(QString, shown);
        QVariantMap part{{"rp_id", 1}, {"name", "Screen"}};
        if (qty.isValid())
            part.insert("qty", qty);
        QVariantMap t = fullTicket();
        const QVariant value = QVariant::fromValue(RepairPartLine::fromJson(part));
        const RepairPartView line = RepairDetailView::partLines({value}, RepairTicket::fromJson(t)).first().value<RepairPartView>();
        QCOMPARE(line.qty, shown);
        // The shown line carries the part it was made from, so the view can hand that part on when
        // the user returns it.
        QCOMPARE(line.line, RepairPartLine::fromJson(part));
        QVERIFY(line.canReturn);
        // On a read-only ticket parts can be seen but not returned. The same part is used again,
        // so the ticket alone makes the difference.
        t.insert("can_edit", false);
        QVERIFY(!RepairDetailView::partLines({value}, RepairTicket::fromJson(t)).first().value<RepairPartView>().canReturn);
    }

    void timeline()
    {
        // The log is given oldest first, and its four entries cover the forms of the label:
        // missing, empty, filled and null. Missing and null fall back to the name of the status,
        // while an empty text is taken as it stands.
        const QVariantList log{QVariantMap{{"status", "pending"}, {"at", "2024-05-01 10:15"}},
                               QVariantMap{{"status", "progress"}, {"status_label", ""}, {"at", "2024-05-02 11:00"}},
                               QVariantMap{{"status", "ready"}, {"status_label", "Ready for pickup"}, {"at", "2024-05-03 12:00"}},
                               QVariantMap{{"status", "delivered"}, {"status_label", QVariant::fromValue(nullptr)}, {"at", ""}}};
        const QVariantList entries = RepairDetailView::timeline(repairDetailLogOf(log));
        QCOMPARE(repairDetailKeysOf(entries, "status"), (QStringList{"delivered", "ready", "progress", "pending"}));
        QCOMPARE(repairDetailKeysOf(entries, "label"), (QStringList{"Delivered", "Ready for pickup", "", "Pending"}));
        // The order is turned round, so the entry logged last comes first and is marked newest,
        // and the oldest closes the line as last. The two marks belong to opposite ends.
        QVERIFY(entries.first().value<RepairTimelineItem>().newest);
        QVERIFY(!entries.at(1).value<RepairTimelineItem>().newest);
        QVERIFY(entries.last().value<RepairTimelineItem>().last);
        QVERIFY(!entries.first().value<RepairTimelineItem>().last);
        // Only the beginning is compared; what comes after the second dot is left open, so the
        // check does not depend on it.
        QVERIFY(entries.last().value<RepairTimelineItem>().when.startsWith(QString::fromUtf8("May 1 · 10:15 · ")));
        // An empty log gives an empty timeline, so marking a first and a last entry must cope with
        // there being none.
        QVERIFY(RepairDetailView::timeline({}).isEmpty());
    }


    void shareTextCarriesTheLink()
    {
        // The link stands on a line of its own below the sentence. With no link the sentence and
        // the line break remain.
        QCOMPARE(RepairDetailView::shareText("https://demo.test/t/A-1"), QString("Follow your repair here:\nhttps://demo.test/t/A-1"));
        QCOMPARE(RepairDetailView::shareText(""), QString("Follow your repair here:\n"));
    }

    // The drawn code (square eyes, round dots) still reads back as the tracking link.
    void trackingQrReadsBack()
    {
        const QString url = "https://demo.test/track/A-1207?k=9f8e7d";
        const QImage image = QrCode::render(url, 104 * 3, Qt::black, Qt::white);
        // Leaves a white margin of 30 pixels on each side, since a QR reader needs a quiet zone
        // around the code to find it. The 8-bit grey format has one byte for each pixel, which is
        // what ZXing expects for Lum below.
        QImage framed(image.width() + 60, image.height() + 60, QImage::Format_Grayscale8);
        framed.fill(Qt::white);
        {
            // The painter lives in its own block, so that it has finished with the image before
            // the pixels are read.
            QPainter p(&framed);
            p.drawImage(30, 30, image);
        }
        // The view copies nothing and points into the image's memory, so framed has to outlive it.
        // The row length is passed as well, because QImage pads each row to a multiple of four
        // bytes and a row can be longer than the width.
        const ZXing::ImageView view(framed.constBits(), framed.width(), framed.height(), ZXing::ImageFormat::Lum,
                                    int(framed.bytesPerLine()));
        ZXing::DecodeHints hints;
        // Limits the search to QR codes, so no other kind of barcode can be read out of the
        // pattern by chance.
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        QVERIFY(result.isValid());
        QCOMPARE(QString::fromStdString(result.text()), url);

        QrCode item;
        item.setText("");
        // Empty text makes no code at all, so the item has nothing to draw.
        QCOMPARE(item.modules(), 0);
        item.setText(url);
        // The smallest QR code is 21 modules wide, so anything less would mean that no proper code
        // was made for the link.
        QVERIFY(item.modules() >= 21);
    }
};

QTEST_MAIN(TestRepairDetail)
#include "tst_repair_detail.moc"
