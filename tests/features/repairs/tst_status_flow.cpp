// The status change of a repair ticket driven headless: scripted sheets, the loopback service
// and a recording link opener.
#include "core/i18n/app_translations.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/repair_detail_controller.h"
#include "features/repairs/repairs_controller.h"
#include "features/repairs/status/repair_status_flow.h"
#include "features/repairs/status/status_sheets.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {
// Paid is worked out from the fixed total of 150, so the three money figures agree: a remaining of
// 80 gives paid 70, and the default of 0 gives a ticket that is fully paid.
QVariantMap statusFlowTicket(const QString &status = "progress", double remaining = 0, QVariant canEdit = QVariant())
{
    QVariantMap t{{"r_id", 41},
                  {"status", status},
                  {"client", QVariantMap{{"id", 7}, {"name", "Salma Haddad"}, {"phone", "+961 3 123 456"}}},
                  {"total", 150},
                  {"paid", 150 - remaining},
                  {"remaining", remaining},
                  {"currency", "USD"}};
    // An invalid variant, the default, leaves the key out. That makes a missing "can_edit" a
    // different input from false or 0, a difference the read-only tests depend on.
    if (canEdit.isValid())
        t.insert("can_edit", canEdit);
    return t;
}

// Extra keys go in after the label, so an extra "status_label" would replace the first argument.
QVariantMap statusFlowReply(const QString &label, const QVariantMap &extra = {})
{
    QVariantMap r{{"status_label", label}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// The link sits under "current", so a caller nests this map under the "whatsapp" key of a reply.
// The text is filler, since the tests here look at the URL that was opened.
QVariantMap waLink(const QString &url) { return {{"current", QVariantMap{{"url", url}, {"text", "Hello"}}}}; }

// Names come in the order the sheets were asked for, so comparing the list checks both which
// sheets opened and their sequence.
QStringList sheetNames()
{
    QStringList names;
    for (const SheetRequest &r : SheetHost::I().scriptedRequests())
        names.append(r.name);
    return names;
}

// The toast overlay stand-in: toasts are recorded only while an overlay is attached.
QObject *overlay()
{
    // A function-local static lives until the program ends, so the pointer handed to the toast
    // singleton in initTestCase stays valid through every test.
    static QObject o;
    return &o;
}
} // namespace

// Runs the status change as a conversation: scripted answers stand in for the user at the sheets,
// the loopback service records what was sent and gives the scripted reply, and the tests then
// compare sheets, request bodies, toast and opened links. Sheet host, toast, storage, session and
// flow are singletons shared by the tests, so init and cleanup put back what a test changes, and a
// test that touches anything else has to restore it itself.
class TestStatusFlow : public QObject
{
    Q_OBJECT

    TestService service;
    std::unique_ptr<FakeChannel> launcher;
    QStringList launched;
    // Restarted whenever the service receives a status request, by the connection made in init.
    // The launch answer reads it, so it must have been started before a link opens.
    QElapsedTimer sinceAccepted;
    // Runs parallel to launched: entry i holds the milliseconds from the latest status request to
    // launch i.
    QList<qint64> launchedAfter;

    // The sheets take the answers in the order they open, and an invalid variant plays a dismissed
    // sheet. The script has to be in place before the flow starts, because its first sheet needs
    // the first answer. The result is invalid when no change was accepted.
    QVariant run(const QVariantMap &t, const QVariantList &answers)
    {
        SheetHost::I().setScriptedAnswers(answers);
        return awaitTask(changeRepairStatus(RepairTicket::fromJson(t)), 5000);
    }
    // Counts launches; no messaging app here, so a prepared link opens on the web.
    FakeChannel::Answer launchCounter()
    {
        return [this](const QString &method, const QVariant &args) {
            if (method != QLatin1String("launch"))
                return QVariant(false);
            launched.append(args.toMap().value("url").toString());
            launchedAfter.append(sinceAccepted.elapsed());
            return QVariant(true);
        };
    }
    // Requests are numbered from 0 in order of arrival. The index must exist, so callers compare
    // the request count first; a failed QCOMPARE leaves the test before the lookup.
    QVariantMap body(int i) const { return service.requestsTo("repairs_update_status").at(i).json(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        // The address is taken after start() has succeeded, and it is set before anything below
        // could talk to the service.
        AppConfig::setServiceBase(service.base());
        awaitTask(AppStorage::setWaMode("web"));
        awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"name", "U"}, {"role", "admin"}}},
                                            {"permissions", QVariantMap{{"repairs_add", true}}}}));
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher, launchCounter());
        Toast::I().attachOverlay(overlay());
        // The first delay comes before the approval sheet, the second before the link. followUps
        // checks them against 250 and 340 ms, so changing these numbers means changing its limits
        // too.
        RepairStatusFlow::I().setDelays(250, 350);
    }
    void init()
    {
        // acceptedChangePatchesTheListRow raises the debounce to ten minutes. Resetting it here
        // also covers a row that failed before its end.
        DataSync::I().setDebounceMs(DataSync::kDebounceMs);
        service.clearScripts();
        service.requests.clear();
        launched.clear();
        launchedAfter.clear();
        // nothingChosenSendsNothing expects entry() to be 0, which holds only if toasts of earlier
        // rows are forgotten.
        Toast::I().reset();
        awaitTask(AppStorage::setWaAfterStatus(true));
        // The clock starts when the request arrives, not when the reply leaves, so times measured
        // with it include the reply's own travel.
        connect(&service, &TestService::received, this, [this](const QString &e) {
            if (e == "repairs_update_status")
                sinceAccepted.start();
        });
    }
    void cleanup()
    {
        // With no slot given, this drops every connection from the signal to this object, the
        // lambda included. Without it init would add one more connection per row.
        disconnect(&service, &TestService::received, this, nullptr);
        SheetHost::I().setPresenter(nullptr);
        Scoped::clear();
        // linkFailureKeepsTheAcceptedReply installs an answer that throws. Qt Test runs cleanup
        // after a failed test as well, so the counting answer returns in either case.
        launcher->setAnswer(launchCounter());
    }

    void readOnlyTicketOpensNothing()
    {
        // The scripted "ready" is there to be ignored: if the flow opened the sheet after all, it
        // would get a real choice and send a request, and the checks below would fail.
        const QVariant out = run(statusFlowTicket("progress", 0, false), {"ready"});
        QVERIFY(!out.isValid());
        QVERIFY(sheetNames().isEmpty());
        QCOMPARE(service.count("repairs_update_status"), 0);
        QCOMPARE(Toast::I().kind(), QString("info"));
        QCOMPARE(Toast::I().message(), QString("This is a colleague’s repair, view only"));
    }

    void nothingChosenSendsNothing_data()
    {
        QTest::addColumn<QVariantMap>("t");
        QTest::addColumn<QVariantList>("answers");
        QTest::newRow("dismissed") << statusFlowTicket("ready") << QVariantList{QVariant()};
        QTest::newRow("current status again") << statusFlowTicket("ready") << QVariantList{"ready"};
        // With the status missing, the ticket counts as pending. Choosing "pending" is then the
        // current status again, so nothing is sent.
        QVariantMap noStatus = statusFlowTicket();
        noStatus.remove("status");
        QTest::newRow("missing status reads as pending") << noStatus << QVariantList{"pending"};
        // Anything else than "can_edit" false lets the flow go on.
        QTest::newRow("can_edit 0 still opens the sheet") << statusFlowTicket("ready", 0, 0) << QVariantList{QVariant()};
    }
    void nothingChosenSendsNothing()
    {
        QFETCH(QVariantMap, t);
        QFETCH(QVariantList, answers);
        QVERIFY(!run(t, answers).isValid());
        QCOMPARE(sheetNames(), QStringList{"StatusSheet"});
        // The fallback in value() mirrors the flow's own: for the row without a status the sheet
        // must be told "pending".
        QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("current").toString(),
                 t.value("status", "pending").toString());
        QCOMPARE(SheetHost::I().scriptedRequests().first().args.value("clientName").toString(), QString("Salma Haddad"));
        QCOMPARE(service.count("repairs_update_status"), 0);
        // No toast at all is expected here, unlike the read-only case, which explains itself with
        // one.
        QCOMPARE(Toast::I().entry(), 0);
    }

    void deliveryWhenMoneyIsOwed_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QVariantMap>("sent"); // empty: nothing sent
        // These three keys go out with every status request; payment keys are added only when the
        // delivery sheet answered.
        const QVariantMap base{{"repair_id", 41}, {"status", "delivered"}, {"close_aware", 1}};
        // 20.5 is far above the 0.005 owed and still goes out unchanged. The flow passes on what
        // the sheet answered; limiting the amount to the debt is the work of DeliverySheetState.
        QVariantMap part = base;
        part.insert("pay_now", 20.5);
        part.insert("pay_method", "card");
        QVariantMap full = base;
        full.insert("pay_full", 1);
        full.insert("pay_method", "cash");
        // The two rows mark the edge from which money counts as owed: 0.004 is treated as nothing
        // and skips the delivery sheet, 0.005 is enough to open it.
        QTest::newRow("0.004 owed: no delivery sheet")
            << 0.004 << QVariantList{"delivered"} << QStringList{"StatusSheet"} << base;
        QTest::newRow("0.005 owed: part payment")
            << 0.005 << QVariantList{"delivered", QVariant::fromValue(StatusDelivery{false, 20.5, "card"})}
            << QStringList{"StatusSheet", "DeliverySheet"} << part;
        QTest::newRow("full payment")
            << 80.0 << QVariantList{"delivered", QVariant::fromValue(StatusDelivery{true, 0, "cash"})}
            << QStringList{"StatusSheet", "DeliverySheet"} << full;
        // Dismissing the second sheet gives up the whole change, even though a status was already
        // chosen in the first.
        QTest::newRow("delivery dismissed")
            << 80.0 << QVariantList{"delivered", QVariant()} << QStringList{"StatusSheet", "DeliverySheet"}
            << QVariantMap();
        // A debt of 80 matters only on the way to "delivered"; any payment question for "pending"
        // would show up as a second sheet.
        QTest::newRow("owed, but not delivered")
            << 80.0 << QVariantList{"pending"} << QStringList{"StatusSheet"}
            << QVariantMap{{"repair_id", 41}, {"status", "pending"}, {"close_aware", 1}};
    }
    void deliveryWhenMoneyIsOwed()
    {
        QFETCH(double, remaining);
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, sheets);
        QFETCH(QVariantMap, sent);
        service.on("repairs_update_status", TestReply::ok(statusFlowReply("Delivered")));
        const QVariantMap t = statusFlowTicket("ready", remaining);
        const QVariant out = run(t, answers);
        QCOMPARE(sheetNames(), sheets);
        if (sheets.size() > 1)
            QCOMPARE(SheetHost::I().scriptedRequests().at(1).args.value("ticket").value<RepairTicket>(), RepairTicket::fromJson(t));
        // An empty map marks the row where nothing may be sent, so the flow must return an invalid
        // value and the service must have seen no request.
        if (sent.isEmpty()) {
            QVERIFY(!out.isValid());
            QCOMPARE(service.count("repairs_update_status"), 0);
            return;
        }
        QCOMPARE(service.count("repairs_update_status"), 1);
        QCOMPARE(body(0), sent);
        QVERIFY(out.toMap().contains("status_label"));
        QCOMPARE(Toast::I().kind(), QString("success"));
    }

    void needCloseResendsOnce_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QList<TestReply>>("replies");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("toast"); // the toast kind, "" for none
        QTest::addColumn<QVariantMap>("closeSent"); // the close sheet's keys in the second request
        // The refusal comes with HTTP status 200, so the flow has to recognise it by its code. Its
        // extra keys are the figures the close sheet shows.
        const TestReply refusal = TestReply::refusal(
            "need_close", 200,
            {{"total", 120}, {"paid", 100}, {"status", "cancelled"}, {"parts", 2}, {"currency", "USD"}});
        // The fields are skip, fee, refund and parts, in that order. With skip false, the 30 and
        // the two flags become the three keys below.
        const QVariant closeAnswer = QVariant::fromValue(StatusClose{false, 30, true, true});
        const QVariantMap closeKeys{{"close_fee", 30}, {"close_refund", 1}, {"close_parts", 1}};
        QTest::newRow("closing figures saved")
            << QVariantList{"cancelled", closeAnswer} << QList<TestReply>{refusal, TestReply::ok(statusFlowReply("Cancelled"))} << 2
            << true << "success" << closeKeys;
        // With skip set, the other fields are not sent: the refund flag is true here, yet
        // "close_skip" is the only key added.
        QTest::newRow("skip") << QVariantList{"cancelled", QVariant::fromValue(StatusClose{true, 0, true, false})}
                              << QList<TestReply>{refusal, TestReply::ok(statusFlowReply("Cancelled"))} << 2 << true << "success"
                              << QVariantMap{{"close_skip", 1}};
        QTest::newRow("close sheet dismissed") << QVariantList{"cancelled", QVariant()}
                                               << QList<TestReply>{refusal} << 1 << false << "" << QVariantMap();
        // Three refusals are queued although two requests are expected. A flow that kept trying
        // would be refused once more and the count would read 3. The refusal left over is removed
        // by clearScripts in init.
        QTest::newRow("refused again: no third attempt")
            << QVariantList{"cancelled", closeAnswer} << QList<TestReply>{refusal, refusal, refusal} << 2 << false
            << "error" << closeKeys;
        QTest::newRow("other refusal: no close sheet")
            << QVariantList{"cancelled"} << QList<TestReply>{TestReply::refusal("forbidden", 403)} << 1 << false
            << "error" << QVariantMap();
    }
    void needCloseResendsOnce()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QList<TestReply>, replies);
        QFETCH(int, requests);
        QFETCH(bool, accepted);
        QFETCH(QString, toast);
        QFETCH(QVariantMap, closeSent);
        for (const TestReply &r : replies)
            service.once("repairs_update_status", r);
        // Delivered with money owed: the delivery keys travel on both requests.
        QVariantList script = answers;
        const QVariantMap delivery{{"pay_now", 10}, {"pay_method", "transfer"}};
        // The row's own first answer is overwritten, so "cancelled" in the table is a placeholder
        // and each row really chooses "delivered". With 50 owed, that brings in the delivery
        // sheet.
        script[0] = "delivered";
        // Inserting at 1 moves the close answer to index 2. The script for the first row becomes
        // "delivered", the delivery of 10 by transfer, then the closing figures.
        script.insert(1, QVariant::fromValue(StatusDelivery{false, 10, "transfer"}));
        const QVariant out = run(statusFlowTicket("ready", 50), script);
        QCOMPARE(service.count("repairs_update_status"), requests);
        QCOMPARE(out.isValid(), accepted);
        QCOMPARE(Toast::I().kind(), toast);
        // This looks at the row's own list, not the extended script: a second entry there means
        // the close sheet is expected to open.
        if (answers.size() > 1) {
            QCOMPARE(sheetNames(), (QStringList{"StatusSheet", "DeliverySheet", "CloseSheet"}));
            // The refusal's body is the close sheet's data.
            const auto data = SheetHost::I().scriptedRequests().at(2).args.value("closeData").value<RepairCloseData>();
            QCOMPARE(data.paid, 100.0);
            QCOMPARE(data.parts, 2);
            QCOMPARE(data.status, QString("cancelled"));
        } else {
            QCOMPARE(sheetNames(), (QStringList{"StatusSheet", "DeliverySheet"}));
        }
        QVariantMap first{{"repair_id", 41}, {"status", "delivered"}, {"close_aware", 1}};
        first.insert(delivery);
        QCOMPARE(body(0), first);
        if (requests == 2) {
            // The second request repeats the first in full and adds the close keys, so the service
            // can handle it without remembering the refused one.
            QVariantMap second = first;
            second.insert(closeSent);
            QCOMPARE(body(1), second);
        }
    }

    void acceptedChangePatchesTheListRow_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<QVariantMap>("row"); // the list row's keys after the change
        const QVariantMap before{{"status", "progress"}, {"status_label", "In progress"}, {"total", 150}, {"paid", 70},
                                 {"remaining", 80}, {"is_overdue", true}};
        QTest::newRow("money with total")
            << "ready" << statusFlowReply("Ready!", {{"money", QVariantMap{{"paid", 100}, {"remaining", 60}, {"total", 160}}}})
            << QVariantMap{{"status", "ready"}, {"status_label", "Ready!"}, {"total", 160}, {"paid", 100},
                           {"remaining", 60}, {"is_overdue", true}};
        // The total stays 150 although paid and remaining are replaced, which shows that each
        // figure is taken only if the reply has it.
        QTest::newRow("money without total keeps the total")
            << "ready" << statusFlowReply("Ready", {{"money", QVariantMap{{"paid", 90}, {"remaining", 60}}}})
            << QVariantMap{{"status", "ready"}, {"status_label", "Ready"}, {"total", 150}, {"paid", 90},
                           {"remaining", 60}, {"is_overdue", true}};
        // An empty money map changes no figure. The overdue mark goes out because of the new
        // status: "ready" and "pending" in the other rows keep it.
        QTest::newRow("empty money, cancelled")
            << "cancelled" << statusFlowReply("Cancelled", {{"money", QVariantMap()}})
            << QVariantMap{{"status", "cancelled"}, {"status_label", "Cancelled"}, {"total", 150}, {"paid", 70},
                           {"remaining", 80}, {"is_overdue", false}};
        // Without a label in the reply, the row must lose "In progress" rather than show the old
        // status's name next to the new status.
        QTest::newRow("no label") << "pending" << QVariantMap()
                                  << QVariantMap{{"status", "pending"}, {"status_label", QVariant::fromValue(nullptr)},
                                                 {"total", 150}, {"paid", 70}, {"remaining", 80}, {"is_overdue", true}};
        Q_UNUSED(before);
    }
    void acceptedChangePatchesTheListRow()
    {
        QFETCH(QString, status);
        QFETCH(QVariantMap, answer);
        QFETCH(QVariantMap, row);
        QVariantMap t = statusFlowTicket("progress", 80);
        t.insert("status_label", "In progress");
        t.insert("is_overdue", true);
        service.on("repairs_list", TestReply::ok({{"data", QVariantList{t}},
                                                  {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", 1}}}}));
        service.on("repairs_update_status", TestReply::ok(answer));
        RepairsController *list = RepairsController::scoped();
        QTRY_COMPARE(list->count(), 1);
        QTRY_VERIFY(!list->loading());

        // A reload asked before the change answers after it (its rows predate the change);
        // the reload that follows the change is held off here.
        DataSync::I().setDebounceMs(600000);
        // This reply replaces the one above and arrives 500 ms late with the old row, status
        // "progress" and paid 70. If the controller took it as it stands, the accepted change
        // would vanish from the list.
        service.on("repairs_list", TestReply::ok({{"data", QVariantList{t}},
                                                  {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", 1}}}})
                                       .after(500));
        // Created before load(), so that it sees the answer to that very reload.
        Quiet::Answers lists("repairs_list");
        list->load();

        // The list's chip starts the flow.
        SheetHost::I().setScriptedAnswers({status});
        list->requestStatusChange(RepairTicket::fromJson(list->get(0)));
        // The order of these waits is the scenario: the request goes out, the row is patched, then
        // the late reload is answered. The row is read after the third wait, so the comparison
        // shows that the patch survived the old data.
        QTRY_COMPARE(service.count("repairs_update_status"), 1);
        QTRY_COMPARE(list->items().first().value("status").toString(), status);
        QTRY_COMPARE(lists.count(), 1);
        const QVariantMap got = list->items().first();
        // Only keys named in the table are compared. The null test lets an absent label match the
        // expected null.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            QVERIFY2(got.value(it.key()) == it.value() || (it.value().isNull() && got.value(it.key()).isNull()),
                     qPrintable(it.key()));
        // The toast cannot show an empty label, so it falls back to the translated name, for
        // "pending" the text of "status.pending".
        const QString shown = answer.value("status_label").toString().isEmpty()
                                  ? AppTranslations::I().tr("status." + status)
                                  : answer.value("status_label").toString();
        QTRY_COMPARE(Toast::I().message(), QString("Status changed to %1").arg(shown));
    }

    void followUps_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("waAfter");
        QTest::addColumn<bool>("approval");
        QTest::addColumn<QString>("opened");
        const QString link = "https://wa.me/9613123456?text=Ready";
        // The reply carries both an approval request and a link with the switch on. The approval
        // sheet wins and the link stays closed.
        QTest::newRow("awaiting asks approval, never the link")
            << "awaiting" << statusFlowReply("Awaiting", {{"ask_approval", true}, {"whatsapp", waLink(link)}}) << true << true
            << "";
        // Only a real boolean true asks for approval, so 1 falls through to the link. In web mode
        // the wa.me address is rewritten: the phone moves from the path into the query, and the
        // text follows it.
        QTest::newRow("ask_approval 1 does not count")
            << "awaiting" << statusFlowReply("Awaiting", {{"ask_approval", 1}, {"whatsapp", waLink(link)}}) << true << false
            << "https://web.whatsapp.com/send?phone=9613123456&text=Ready";
        QTest::newRow("ask_approval \"1\" does not count")
            << "awaiting" << statusFlowReply("Awaiting", {{"ask_approval", "1"}}) << true << false << "";
        // "ask_approval" has a meaning only for "awaiting". The address is not a wa.me one, so it
        // is opened as it came.
        QTest::newRow("ask_approval on another status is ignored")
            << "ready" << statusFlowReply("Ready", {{"ask_approval", true}, {"whatsapp", waLink("https://shop.test/m/41")}})
            << true << false << "https://shop.test/m/41";
        QTest::newRow("switch off: no link")
            << "ready" << statusFlowReply("Ready", {{"whatsapp", waLink(link)}}) << false << false << "";
        QTest::newRow("empty link") << "ready" << statusFlowReply("Ready", {{"whatsapp", waLink("")}}) << true << false << "";
        // A prepared link opens without a click only when it is a web address.
        QTest::newRow("not a web link")
            << "ready" << statusFlowReply("Ready", {{"whatsapp", waLink("mailto:owner@shop.test")}}) << true << false << "";
    }
    void followUps()
    {
        QFETCH(QString, status);
        QFETCH(QVariantMap, answer);
        QFETCH(bool, waAfter);
        QFETCH(bool, approval);
        QFETCH(QString, opened);
        awaitTask(AppStorage::setWaAfterStatus(waAfter));
        service.on("repairs_update_status", TestReply::ok(answer));
        QElapsedTimer clock;
        // The approval sheet needs an answer of its own, so a second one is scripted just for the
        // rows that expect that sheet.
        QVariantList answers{status};
        if (approval)
            answers.append(true);
        SheetHost::I().setScriptedAnswers(answers);
        clock.start();
        const QVariant out = awaitTask(changeRepairStatus(RepairTicket::fromJson(statusFlowTicket("progress"))), 5000);
        const qint64 total = clock.elapsed();
        QCOMPARE(out.toMap().value("status_label"), answer.value("status_label"));
        QCOMPARE(sheetNames(), approval ? (QStringList{"StatusSheet", "ApprovalRequestSheet"}) : QStringList{"StatusSheet"});
        if (approval) {
            QCOMPARE(SheetHost::I().scriptedRequests().at(1).args.value("ticket").value<RepairTicket>().id, 41);
            // The flow is awaited until the approval sheet has answered, so the total includes the
            // 250 ms pause ahead of it.
            QVERIFY2(total >= 250, qPrintable(QString::number(total)));
        }
        QTRY_COMPARE(launched, opened.isEmpty() ? QStringList() : QStringList{opened});
        // The limit lies 10 ms below the configured 350, which leaves room for timer inaccuracy.
        if (!opened.isEmpty())
            QVERIFY2(launchedAfter.first() >= 340, qPrintable(QString::number(launchedAfter.first())));
        QCOMPARE(Toast::I().kind(), QString("success"));
    }

    void linkFailureKeepsTheAcceptedReply()
    {
        // The opener fails after the service accepted: the caller still gets the reply.
        launcher->setAnswer([](const QString &, const QVariant &) -> QVariant {
            throw PlatformException(ChannelCodes::NotImplemented, "launch");
        });
        service.on("repairs_update_status",
                   TestReply::ok(statusFlowReply("Ready", {{"whatsapp", waLink("https://shop.test/m/41")}})));
        // init does not reset the delays, so they are put back right after the run and ahead of
        // the first check, as a failing check would leave the test at once.
        RepairStatusFlow::I().setDelays(0, 0);
        const QVariant out = run(statusFlowTicket("progress"), {"ready"});
        RepairStatusFlow::I().setDelays(250, 350);
        QCOMPARE(out.toMap().value("status_label").toString(), QString("Ready"));
        // The change stands; the user is told the link could not open.
        QTRY_COMPARE(Toast::I().kind(), QString("error"));
    }

    void switchIsRemembered()
    {
        QVERIFY(RepairStatusFlow::I().waAfterStatus());
        // Storing is asynchronous, hence the wait on AppStorage before the flow's getter is read
        // again. The initial true comes from init.
        RepairStatusFlow::I().setWaAfterStatus(false);
        QTRY_VERIFY(!AppStorage::waAfterStatus());
        QVERIFY(!RepairStatusFlow::I().waAfterStatus());
    }

    // The detail's actions run the status flow, the approval sheet and the message sheet on
    // its ticket.
    void detailActionsRunTheFlows()
    {
        // The whatsapp block has a link but no "phone" key. The client's own number in the ticket
        // does not make up for it, which is what the last step of this test relies on.
        service.on("repairs_detail", TestReply::ok({{"repair", statusFlowTicket()}, {"whatsapp", waLink("https://x.test")}}));
        RepairDetailController detail(41);
        awaitTask(detail.loadTask());
        // The invalid answer dismisses the status sheet, so no status request follows. The true
        // goes to the approval sheet and counts as a recorded request.
        SheetHost::I().setScriptedAnswers({QVariant(), true});
        awaitTask(detail.changeStatusTask(), 3000);
        awaitTask(detail.approvalTask(), 3000);
        QCOMPARE(sheetNames(), (QStringList{"StatusSheet", "ApprovalRequestSheet"}));
        QCOMPARE(SheetHost::I().scriptedRequests().at(1).args.value("ticket").value<RepairTicket>().id, 41);
        QCOMPARE(service.count("repairs_update_status"), 0);
        // A recorded request reloads the detail.
        QTRY_COMPARE(service.count("repairs_detail"), 2);
        // No phone: only the info toast, no sheet.
        detail.openMessages("ready");
        QTRY_COMPARE(Toast::I().message(), QString("This customer has no phone number"));
        QCOMPARE(sheetNames().size(), 2);
    }

    void statusesFollowTheShop()
    {
        awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"role", "admin"}}},
                                            {"field_show", QVariantMap{{"st_rejected", false}, {"st_awaiting", 0}}}}));
        // Of eight statuses one is hidden. The 0 for "st_awaiting" does not hide anything, only
        // false does; otherwise the size would be 6.
        QCOMPARE(RepairStatusFlow::I().statuses("ready").size(), 7);
        QVERIFY(!RepairStatusFlow::I().statuses("ready").contains("rejected"));
        // A ticket that already has the hidden status still gets it offered, so the list is back
        // to 8.
        QCOMPARE(RepairStatusFlow::I().statuses("rejected").size(), 8);
        awaitTask(SessionService::I().save({{"user", QVariantMap{{"id", 1}, {"role", "admin"}}}}));
    }
};

QTEST_MAIN(TestStatusFlow)
#include "tst_status_flow.moc"
