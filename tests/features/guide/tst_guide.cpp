// The fault guide without a screen: icons and grouping, the page's loads (first answer picks
// the device, search and chips, an older answer never replacing a newer one), the fault
// sheet's shop entry (save, removal, failure, who may write), and the form's suggestions
// (one request per key, the answer of the last key only, the stored hidden choice).
#include "core/api/api_client.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/guide/guide_controller.h"
#include "features/guide/guide_rules.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace {
// The session answer saved through SessionService. Only the role differs between callers: init()
// saves "admin" and whoMayNote saves the role of its row.
QVariantMap profile(const QString &role)
{
    return {{"user", QVariantMap{{"id", 7}, {"name", "U"}, {"role", role}}},
            {"store", QVariantMap{{"s_code", 1001}, {"currency", "USD"}}}};
}

// The id is in the title, so a list reading F30, F31 tells which answer it came from. The
// category's name is the key in capitals, which lets grouping() tell the two apart.
QVariantMap fault(int id, const QString &category, const QString &icon = "power")
{
    return {{"id", id}, {"icon", icon}, {"title", QStringLiteral("F%1").arg(id)}, {"category", category},
            {"category_name", category.toUpper()}};
}

// The list answer for a device and a search text: the device named, one fault per letter of q.
TestReply listFor(const RecordedRequest &r, int delayMs = 0)
{
    // Device 0 is the request of a page that has no device yet, and 2 is answered for it. Any
    // other device is echoed: device 3 gives the faults 30 and 31, titled F30 and F31.
    const int device = r.query.value("device").toInt();
    const int shown = device == 0 ? 2 : device;
    TestReply reply = TestReply::ok({{"devices", QVariantList{QVariantMap{{"id", 2}, {"name", "Phone"}, {"count", 3}},
                                                              QVariantMap{{"id", 3}, {"name", "Tablet"}, {"count", "x"}}}},
                                     {"items", QVariantList{fault(shown * 10, "power"), fault(shown * 10 + 1, "screen", "monitor")}},
                                     {"device", shown},
                                     {"q", r.query.value("q")}});
    // A delay for one device only lets a test make an earlier request finish after a later one.
    reply.delayMs = delayMs;
    return reply;
}

// Comparing titles checks the members of a list and their order in one step.
QStringList guideTitles(const QList<GuideFaultItem> &items)
{
    QStringList out;
    for (const GuideFaultItem &f : items)
        out.append(f.title);
    return out;
}
} // namespace

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each test and each data row. Session, storage, toast and sheet host are shared by the whole
// process, so what one test leaves there would reach the next unless init() puts it back.
class TestGuide : public QObject
{
    Q_OBJECT
    TestService service;
    QObject toastOverlay;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        // QVERIFY leaves the function when the service does not start, so the base address below
        // is read from a running service only.
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        // Scripts and recorded requests are cleared together, as the tests count requests from
        // zero and expect no answer of an earlier test.
        service.clearScripts();
        service.requests.clear();
        awaitTask(SessionService::I().save(profile("admin")));
        // hiddenChoiceStored writes this flag. Left on by a test that stopped half way, it would
        // make later suggestion boxes start hidden and ask nothing.
        awaitTask(AppStorage::setGuideOff(false));
        Toast::I().reset();
        SheetHost::I().setScriptedAnswers({});
    }

    // Runs after a failed test as well, so no presenter is carried into the next one.
    void cleanup() { SheetHost::I().setPresenter(nullptr); }

    // --- rules -----------------------------------------------------------------------------

    void icons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("power") << "power" << 0xE3DA;
        QTest::newRow("monitor") << "monitor" << 0xE32E;
        QTest::newRow("wifi") << "wifi-high" << 0xE4EA;
        // The last three rows share one code, the icon for a key that is not found. Keys are
        // matched exactly, so "Power" gets it although "power" has an icon of its own.
        QTest::newRow("case matters") << "Power" << 0xE5D4;
        QTest::newRow("unknown") << "rocket" << 0xE5D4;
        QTest::newRow("empty") << "" << 0xE5D4;
    }
    void icons()
    {
        QFETCH(QString, key);
        QFETCH(int, code);
        // The codes all fit in 16 bits, so one QChar holds the whole icon.
        QCOMPARE(GuideRules::icon(key), QString(QChar(char16_t(code))));
    }

    // Six faults go in as power, screen, power, none, screen, none and come out as three groups in
    // the order in which each category first appears.
    void grouping()
    {
        QList<GuideFaultItem> items;
        for (const QVariant &f : QVariantList{fault(1, "power"), fault(2, "screen", "monitor"), fault(3, "power", "drop"),
                                              QVariantMap{{"id", 4}, {"title", "F4"}, {"category_name", "Other"}, {"icon", "x"}},
                                              fault(5, "screen"), QVariantMap{{"id", 6}, {"title", "F6"}, {"category_name", "Ignored"}}})
            items.append(GuideFaultItem::fromJson(f.toMap()));
        const QList<GuideGroup> groups = GuideRules::group(items);
        QCOMPARE(groups.size(), 3);
        QStringList keys, names;
        for (const GuideGroup &g : groups) {
            keys.append(g.key);
            names.append(g.name);
        }
        // A fault without a category has the empty key, and such faults share one group: F4 opens
        // it and F6 joins.
        QCOMPARE(keys, (QStringList{"power", "screen", ""}));
        QCOMPARE(names, (QStringList{"POWER", "SCREEN", "Other"})); // the first fault's name
        // F3 joins F1 although F2 stands between them, so faults need not be neighbours to be
        // grouped.
        QCOMPARE(guideTitles(groups.at(0).items), (QStringList{"F1", "F3"}));
        QCOMPARE(guideTitles(groups.at(2).items), (QStringList{"F4", "F6"}));
        // The group's icon is also the first fault's: F2 brings "monitor", and the "power" of F5
        // is not used.
        QCOMPARE(groups.at(1).icon, GuideRules::icon("monitor"));
        QCOMPARE(groups.at(2).icon, GuideRules::icon("")); // unknown key
    }

    void columnsAndLabels()
    {
        // Each limit is checked on both sides: 900 is the first width with three columns and 560
        // the first with two.
        QCOMPARE(GuideRules::columns(900), 3);
        QCOMPARE(GuideRules::columns(899), 2);
        QCOMPARE(GuideRules::columns(560), 2);
        QCOMPARE(GuideRules::columns(559), 1);
        // A count that is no number reads as 0, while a number sent as text, "12", is read as 12.
        QCOMPARE(GuideDevice::fromJson({{"name", "Phone"}, {"count", "x"}}).label(), QString("Phone (0)"));
        QCOMPARE(GuideDevice::fromJson({{"name", "Phone"}, {"count", "12"}}).label(), QString("Phone (12)"));
        // A zero part stays in the key as a digit and is not left out.
        QCOMPARE(GuideRules::suggestKey(4, 0, 0), QString("4-0-0"));
    }

    // --- page ------------------------------------------------------------------------------

    void firstLoadPicksTheDevice()
    {
        service.on("guide", [](const RecordedRequest &r) { return listFor(r); });
        GuideController c;
        // The page counts as loading from its construction, before load() is called.
        QVERIFY(c.loading());
        awaitTask(c.load());
        QVERIFY(!c.loading());
        // A copy is kept, because last() moves on with the next request.
        const RecordedRequest first = service.last("guide");
        QCOMPARE(first.query.value("action").toString(), QString("list"));
        QCOMPARE(first.query.value("device").toString(), QString("0"));
        // The key is looked for as well, since the value of a missing key would also read as empty
        // text.
        QVERIFY(first.query.contains("q") && first.query.value("q").toString().isEmpty());
        // Device 0 was asked and the answer names 2, which the controller takes as its own device.
        QCOMPARE(c.device(), qint64(2));
        QVERIFY(c.chipSelected(2) && !c.chipSelected(3));
        // F20 is in "power" and F21 in "screen", hence two groups.
        QCOMPARE(c.groups().size(), 2);

        // Typing: no chip selected; the answer's device is ignored while text is present.
        c.search("scr");
        QVERIFY(!c.chipSelected(2));
        // The request does not leave with the keystroke: it is pending first, so its arrival at
        // the service is waited for below.
        QVERIFY(c.searchPending());
        QTRY_COMPARE(service.count("guide"), 2);
        QCOMPARE(service.last("guide").query.value("q").toString(), QString("scr"));
        // With no chip shown as selected the device is still 2, and it goes out with the text.
        QCOMPARE(service.last("guide").query.value("device").toString(), QString("2"));

        // A chip clears the search and loads that device at once.
        c.pickDevice(3);
        QCOMPARE(c.query(), QString());
        QTRY_COMPARE(service.count("guide"), 3);
        QTRY_COMPARE(guideTitles(c.faultList()), (QStringList{"F30", "F31"}));
        QVERIFY(c.chipSelected(3));
        // Picking a device also ends the wait of the typed search.
        QVERIFY(!c.searchPending());
        c.close();
        QVERIFY(Quiet::pastTimers(0));
    }

    // A slow answer to an older request never replaces the newer one.
    void olderAnswerDropped()
    {
        service.on("guide", [](const RecordedRequest &r) {
            return listFor(r, r.query.value("device").toInt() == 2 ? 600 : 0);
        });
        // The spy counts replies as they reach the client, whether or not the controller uses
        // them. That is how the test learns that the dropped answer has come in. It must exist
        // before the first request.
        QSignalSpy answered(ApiClient::I().network(), &QNetworkAccessManager::finished);
        GuideController c;
        // The answer for device 2 is held back 600 ms, so the request for device 3 starts and ends
        // while this one is still on its way.
        c.pickDevice(2);  // slow
        c.pickDevice(3);  // fast, newer
        QTRY_COMPARE(guideTitles(c.faultList()), (QStringList{"F30", "F31"}));
        // Without this wait the last comparison could run before the old answer arrives and would
        // then prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 5000); // the slow answer has landed
        Quiet::roundTrip(service);
        QCOMPARE(guideTitles(c.faultList()), (QStringList{"F30", "F31"}));
        // The late answer names device 2, so a 3 here shows that its device was dropped along with
        // its faults.
        QCOMPARE(c.device(), qint64(3));
    }

    void failureKeepsTheLists()
    {
        service.on("guide", [](const RecordedRequest &r) { return listFor(r); });
        GuideController c;
        awaitTask(c.load());
        c.search("x");
        service.on("guide", TestReply::refusal("server_error", 500));
        // load() ends normally on a failed answer: the failure is kept in failureValue() and not
        // thrown to the caller.
        awaitTask(c.load());
        QVERIFY(!c.failureValue().isNull());
        // F20 and F21 come from the first load, the only one answered with a list so far.
        QCOMPARE(guideTitles(c.faultList()), (QStringList{"F20", "F21"}));
        QCOMPARE(c.query(), QString("x"));
        service.on("guide", [](const RecordedRequest &r) { return listFor(r); });
        awaitTask(c.load());
        QVERIFY(c.failureValue().isNull());
        QCOMPARE(c.query(), QString("x")); // the box shows its text again
        c.close();
    }

    // A tile opens the sheet and reloads when it closes.
    void tileReloadsAfterSheet()
    {
        service.on("guide", [](const RecordedRequest &r) { return listFor(r); });
        // The invalid value answers the sheet as closed without a result, so the reload is shown
        // not to depend on one.
        SheetHost::I().setScriptedAnswers({QVariant()});
        GuideController c;
        awaitTask(c.load());
        // The task of openFault() covers the reload too, which is why the count of 2 is checked
        // below without waiting.
        awaitTask(c.openFault(20));
        QCOMPARE(SheetHost::I().scriptedRequests().last().name, QString("GuideFaultSheet"));
        QCOMPARE(SheetHost::I().scriptedRequests().last().args.value("faultId").toLongLong(), qint64(20));
        QCOMPARE(service.count("guide"), 2);
    }

    // --- fault sheet -----------------------------------------------------------------------

    void noteSaveAndRemoval()
    {
        service.on("guide", [](const RecordedRequest &r) {
            // The answer to a save carries no entry. What the sheet holds after save() therefore
            // comes from the typed texts and not from the service.
            if (r.method == "POST")
                return TestReply::ok();
            return TestReply::ok({{"fault", QVariantMap{{"title", "No power"}, {"my", QVariantMap{{"price", 40}, {"note", "Check fuse"}}}}}});
        });
        GuideFaultState s;
        // Setting the id starts the load by itself.
        s.setFaultId(9);
        QTRY_VERIFY(s.loaded());
        QCOMPARE(service.last("guide").query.value("action").toString(), QString("fault"));
        QCOMPARE(service.last("guide").query.value("id").toString(), QString("9"));
        // The service sends the number 40 and the entry keeps it as text, ready for the input
        // field.
        QCOMPARE(s.entry()->price, QString("40"));

        // Edit fills the fields from the entry; cancel keeps the entry.
        s.edit();
        QCOMPARE(s.priceText(), QString("40"));
        // The entry has no minutes, which shows as an empty field and not as 0.
        QCOMPARE(s.minutesText(), QString());
        QCOMPARE(s.noteText(), QString("Check fuse"));
        // These texts must be gone after the cancel: the next edit() shows 40 again, not 1.
        s.setInputs("1", "2", "3");
        s.cancelEdit();
        QCOMPARE(s.entry()->note, QString("Check fuse"));
        s.edit();
        QCOMPARE(s.priceText(), QString("40"));

        // A decimal comma is sent as typed and kept with a point; a time that is no number
        // is sent and left out of the entry.
        s.setInputs(" 12,5 ", "soon", " Replace board ");
        awaitTask(s.save());
        const QVariantMap body = service.last("guide").json();
        // The whole body is compared, so an extra or missing field fails too. Blanks around the
        // texts are cut: " 12,5 " goes out as "12,5". That the last request is still the save
        // shows that no reload follows it.
        QCOMPARE(body, (QVariantMap{{"action", "note"}, {"id", 9}, {"price", "12,5"}, {"minutes", "soon"}, {"note", "Replace board"}}));
        QVERIFY(!s.editing());
        QCOMPARE(s.entry()->price, QString("12.5"));
        QVERIFY(!s.entry()->hasMinutes);
        QCOMPARE(Toast::I().message(), QString("Saved"));

        // All empty removes the entry.
        s.edit();
        // A single blank counts as empty, because the texts are trimmed before they are judged.
        s.setInputs(" ", "", "");
        awaitTask(s.save());
        QVERIFY(!s.entry().has_value());
        QCOMPARE(service.last("guide").json().value("price").toString(), QString());

        // A failed save stays in editing with the typed texts.
        service.on("guide", TestReply::refusal("not_allowed"));
        // The entry was removed in the step before, so this edit starts without one.
        s.edit();
        s.setInputs("5", "10", "n");
        awaitTask(s.save());
        // Both flags are checked: the form must stay open, and the mark of a running save must be
        // gone.
        QVERIFY(s.editing() && !s.saving());
        QCOMPARE(s.priceText(), QString("5"));
        QCOMPARE(Toast::I().kind(), QString("error"));
    }

    void whoMayNote_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("may");
        QTest::newRow("owner") << "admin" << true;
        QTest::newRow("cashier") << "cashier" << true;
        QTest::newRow("technician") << "technician" << false;
    }
    void whoMayNote()
    {
        QFETCH(QString, role);
        // canNote() takes no argument and goes by the saved session, so this save, made after the
        // one in init(), decides the result.
        awaitTask(SessionService::I().save(profile(role)));
        QTEST(GuideRules::canNote(), "may");
    }

    // --- suggestions -----------------------------------------------------------------------

    void suggestKeyGuard()
    {
        // The title repeats the brand of its request, so T0 and T11 show which answer fills the
        // box.
        service.on("guide", [](const RecordedRequest &r) {
            return TestReply::ok({{"items", QVariantList{QVariantMap{{"id", 1}, {"title", "T" + r.query.value("brand").toString()}, {"fit", 2}}}}});
        });
        GuideSuggestState s;
        awaitTask(s.load());
        QCOMPARE(service.count("guide"), 0); // no device
        // Setting the device starts the load by itself, and a brand and model not yet chosen are
        // sent as 0.
        s.setDevice(4);
        QTRY_COMPARE(service.count("guide"), 1);
        QCOMPARE(service.last("guide").query.value("brand").toString(), QString("0"));
        QCOMPARE(service.last("guide").query.value("model").toString(), QString("0"));
        QTRY_COMPARE(guideTitles(s.itemList()), QStringList{"T0"});
        awaitTask(s.load()); // same key: nothing
        QCOMPARE(service.count("guide"), 1);
        s.setBrand(11);
        QTRY_COMPARE(service.count("guide"), 2);
        QTRY_COMPARE(guideTitles(s.itemList()), QStringList{"T11"});

        // Only the last key's answer counts; a failure of any empties the box.
        service.on("guide", [](const RecordedRequest &r) {
            TestReply reply = TestReply::ok({{"items", QVariantList{QVariantMap{{"id", 1}, {"title", "B" + r.query.value("brand").toString()}}}}});
            reply.delayMs = r.query.value("brand").toInt() == 12 ? 500 : 0;
            return reply;
        });
        // Made after T0 and T11 have come in, so a count of 2 stands for the answers to brands 12
        // and 13.
        QSignalSpy answered(ApiClient::I().network(), &QNetworkAccessManager::finished);
        s.setBrand(12);
        // Brand 12 must have reached the service before the brand changes again, or there would be
        // no older answer to drop.
        QTRY_COMPARE(service.count("guide"), 3);
        s.setBrand(13);
        QTRY_COMPARE(guideTitles(s.itemList()), QStringList{"B13"});
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 2, 5000); // the older answer has landed
        Quiet::roundTrip(service);
        QCOMPARE(guideTitles(s.itemList()), QStringList{"B13"});
        service.on("guide", TestReply::refusal("server_error", 500));
        // A new model makes a new key. With the old key nothing would be asked, and B13 would stay
        // in the box.
        s.setModel(5);
        QTRY_VERIFY(s.itemList().isEmpty());
    }

    void hiddenChoiceStored()
    {
        service.on("guide", TestReply::ok({{"items", QVariantList{QVariantMap{{"id", 1}, {"title", "A"}}}}}));
        {
            // The block ends the life of this state, so the next one can learn of the choice from
            // the storage only.
            GuideSuggestState s;
            s.setDevice(4);
            QTRY_COMPARE(service.count("guide"), 1);
            awaitTask(s.setHiddenStored(true));
            QVERIFY(s.hidden());
            QVERIFY(AppStorage::guideOff());
        }
        GuideSuggestState next; // starts hidden and asks nothing
        QVERIFY(next.hidden());
        next.setDevice(4);
        awaitTask(next.load());
        QCOMPARE(service.count("guide"), 1);
        // The device set while hidden is remembered, so there is something to ask for as soon as
        // the box is shown.
        awaitTask(next.setHiddenStored(false)); // showing asks anew
        QCOMPARE(service.count("guide"), 2);
        QVERIFY(!AppStorage::guideOff());
    }
};

// Supplies main() with an application object, whose event loop the awaited tasks and the QTRY
// checks rely on.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
