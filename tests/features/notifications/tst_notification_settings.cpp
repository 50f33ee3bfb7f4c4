// Notification settings against the loopback service: what a reply becomes, the edits, the
// save body with and without the right to edit the store's settings, the test's outcomes,
// the push channel's line, the store section's groups, and answers that end after the
// controller is gone.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/push/push_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/toast.h"
#include "features/notifications/notification_settings_controller.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

#include <memory>

namespace {
// Builds one kind as the service would send it. The lock travels as the text "1" or "0" rather
// than a boolean, and only repair_new offers the technician as a receiver. For example,
// type("offer", "system", false) gives the label "OFFER", no store part and locked "0".
QVariantMap type(const QString &key, const QString &group, bool store, bool locked = false)
{
    return {{"type", key}, {"label", key.toUpper()}, {"group", group}, {"store", store}, {"locked", locked ? "1" : "0"},
            {"desc", "About " + key}, {"has_roles", true}, {"has_tech", key == "repair_new"}};
}

// The reply most tests load, with mixed value forms on purpose of the checks below: "on" comes as
// true, 0 and "1", and one role is the number 7. Tests pick kinds by position, so the order
// matters: 0 is repair_new, 1 the locked security_login, 2 low_stock, 3 offer. The argument
// changes only the can_edit_store flag; the store settings are sent either way.
QVariantMap notificationSettingsReply(bool canEditStore)
{
    return {{"success", true},
            {"types", QVariantList{type("repair_new", "repairs", true), type("security_login", "account", false, true),
                                   type("low_stock", "stock", true), type("offer", "system", false), "junk"}},
            {"roles", QVariantList{QVariantMap{{"key", "cashier"}, {"label", "Cashier"}},
                                   QVariantMap{{"key", "technician"}, {"label", "Technician"}}}},
            {"groups", QVariantList{QVariantMap{{"key", "repairs"}, {"label", "Repairs"}},
                                    QVariantMap{{"key", "system"}, {"label", "Morvelta"}},
                                    QVariantMap{{"key", "stock"}, {"label", "Stock"}}}},
            {"can_edit_store", canEditStore},
            {"store", QVariantMap{{"repair_new", QVariantMap{{"on", true}, {"roles", QVariantList{"cashier", 7}}, {"tech", "1"}}},
                                  {"low_stock", QVariantMap{{"on", 0}}},
                                  {"Odd-Key", QVariantMap{{"on", "1"}, {"extra", "x"}}},
                                  {"broken", "not a map"}}},
            {"mute", QVariantList{"offer", "security_login"}},
            {"push_server", 1}};
}

// Reads the keys in list order. An entry of another type is not skipped: value() then gives a
// default NotifEntry, whose key lands in the list and makes the comparison fail.
QStringList groupKeys(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.value<NotifEntry>().key);
    return out;
}

QStringList kindKeys(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &v : list)
        out.append(v.value<NotifKind>().type);
    return out;
}
} // namespace

// Every test makes its own controller, but the service, the toast and the push service are shared
// by all of them. init() brings those back to a known state, so a test may count requests or read
// the last toast without seeing its neighbours' traces.
class TestNotificationSettings : public QObject
{
    Q_OBJECT

    TestService service;
    // A bare QObject handed to the toast as its overlay, so these tests need no window. As a
    // member it lives through all the test functions.
    QObject toastOverlay;

    // Scripts the reply before the controller exists, then waits for the load to end, so callers
    // start from settled values. The caller owns the controller, and a test that needs another
    // answer later scripts it again.
    std::unique_ptr<NotificationSettingsController> loaded(bool canEditStore)
    {
        service.on("notifications_settings", TestReply::json(notificationSettingsReply(canEditStore)));
        auto c = std::make_unique<NotificationSettingsController>();
        awaitTask(c->loadTask());
        return c;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        // The service has to be running before its base address goes to AppConfig. If the start
        // fails, QVERIFY leaves the function here and the address is never set.
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        // Waits for traffic left by the test before, and must come first: a straggler arriving
        // after the clearing would be counted as the next test's request. If the service does not
        // settle, the test function is not run.
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        Toast::I().reset();
        // answersAfterTheController builds on this and on the toast reset above: it expects
        // pushServer() to be false and the toast entry to be 0 unless an answer changed them.
        PushService::I().resetForTests();
    }

    void applyReply()
    {
        auto c = loaded(true);
        QVERIFY(c->loading() == false);
        // Five entries were sent; the text "junk" is not a map, which leaves four. The store loses
        // "broken" the same way.
        QCOMPARE(c->types().size(), 4);
        QCOMPARE(c->roles().size(), 2);
        QVERIFY(c->canEditStore());
        QVERIFY(PushService::I().pushServer());
        // Entries that are not maps are dropped; role keys become texts; keys stay as sent.
        QCOMPARE(c->store().keys(), (QStringList{"Odd-Key", "low_stock", "repair_new"}));
        QCOMPARE(c->store().value("repair_new").roles.toStringList(), (QStringList{"cashier", "7"}));
        QCOMPARE(c->mute(), (QStringList{"offer", "security_login"}));
        QVERIFY(!c->dirty());
        // A locked kind that was muted still reads as on.
        QVERIFY(c->mineOn(c->types().at(1).value<NotifKind>()));
        // offer is muted and not locked, so it reads as off, while repair_new is not in the mute
        // list and reads as on.
        QVERIFY(!c->mineOn(c->types().at(3).value<NotifKind>()));
        QVERIFY(c->mineOn(c->types().at(0).value<NotifKind>()));
        QVERIFY(c->storeOn("repair_new"));
        QVERIFY(!c->storeOn("low_stock"));
        QVERIFY(c->techChosen("repair_new"));
        QVERIFY(c->roleChosen("repair_new", "cashier"));
        QVERIFY(!c->roleChosen("repair_new", "technician"));
    }

    // The store section: groups in order that hold a store kind, each with those kinds.
    void storeGroups()
    {
        auto c = loaded(true);
        // Three groups are sent, but "system" holds only offer, which is no store kind, so it
        // drops out and two remain.
        const QVariantList groups = c->storeGroups();
        QCOMPARE(groupKeys(groups), (QStringList{"repairs", "stock"}));
        QCOMPARE(kindKeys(groups.at(0).value<NotifEntry>().types), QStringList{"repair_new"});
    }

    // Switching a muted kind on and off again leaves it muted, last, and the page dirty.
    void edits()
    {
        auto c = loaded(true);
        c->toggleMine("offer", true);
        QVERIFY(c->dirty());
        QCOMPARE(c->mute(), QStringList{"security_login"});
        c->toggleMine("offer", false);
        QCOMPARE(c->mute(), (QStringList{"security_login", "offer"}));
        // Roles start as cashier, 7. Toggling technician appends it, and toggling cashier takes it
        // out, which leaves 7, technician: the order of the others is kept.
        c->toggleRole("repair_new", "technician");
        c->toggleRole("repair_new", "cashier");
        QCOMPARE(c->store().value("repair_new").roles.toStringList(), (QStringList{"7", "technician"}));
        // A kind without a store setting gets one on its first role toggle. It holds just the
        // roles; "on" stays unset instead of becoming false, and no technician choice is made up.
        c->toggleRole("new_kind", "cashier");
        const StoreSetting fresh = c->store().value("new_kind");
        QVERIFY(fresh.hasRoles && !fresh.hasTech && !fresh.on.isValid());
        QCOMPARE(fresh.roles.toStringList(), QStringList{"cashier"});
        // Switching a store kind off keeps its receivers.
        c->setStore("repair_new", "on", false);
        QVERIFY(!c->storeOn("repair_new"));
        QCOMPARE(c->store().value("repair_new").roles.toStringList(), (QStringList{"7", "technician"}));
    }

    void saveBody_data()
    {
        QTest::addColumn<bool>("canEditStore");
        QTest::addColumn<QVariantMap>("body");
        const QVariantList mute{"security_login", "offer"};
        // saveBody edits the store in this row too, yet without the right the body carries the
        // mute list alone.
        QTest::newRow("without store rights") << false << QVariantMap{{"mute", mute}};
        // What was loaded comes out in one form: role 7 as "7", tech "1" as 1, and the unknown
        // "extra" of Odd-Key left out. low_stock had no roles or tech, so it sends only "on".
        QTest::newRow("with store rights")
            << true
            << QVariantMap{{"mute", mute},
                           {"store", QVariantMap{{"repair_new", QVariantMap{{"on", 0}, {"roles", QVariantList{"cashier", "7"}}, {"tech", 1}}},
                                                 {"low_stock", QVariantMap{{"on", 0}}},
                                                 {"Odd-Key", QVariantMap{{"on", 1}}}}}};
    }
    void saveBody()
    {
        QFETCH(bool, canEditStore);
        QFETCH(QVariantMap, body);
        auto c = loaded(canEditStore);
        c->toggleMine("offer", true);
        c->toggleMine("offer", false);
        // Three writes to the same field: the last one wins, and its text "0" goes out as the
        // number 0.
        c->setStore("repair_new", "on", false);
        c->setStore("repair_new", "on", true);
        c->setStore("repair_new", "on", "0");
        // The answer to the save lists the mutes as offer, security_login, while the edits above
        // left security_login, offer. The order therefore shows whether the page took over the
        // answer or kept its own list.
        service.on("notifications_settings", TestReply::json(notificationSettingsReply(canEditStore)));
        awaitTask(c->saveTask());
        QCOMPARE(service.last("notifications_settings").method, QString("POST"));
        QCOMPARE(service.last("notifications_settings").json(), body);
        QCOMPARE(Toast::I().message(), QString("Settings saved"));
        QVERIFY(!c->dirty());
        QVERIFY(!c->saving());
        QCOMPARE(c->mute(), (QStringList{"offer", "security_login"})); // the answer's
    }

    // Saving turns true into 1 and sends `tech` only where the setting has one.
    void saveBodyValues()
    {
        // Only true and the number 1.0 become 1 here; the text "true" gives 0. An empty role list
        // is still sent, as in "b", whereas a setting that had no roles, as "a" and "c", sends
        // none.
        const QMap<QString, StoreSetting> store{{"a", StoreSetting::fromJson({{"on", true}, {"tech", false}})},
                                                {"b", StoreSetting::fromJson({{"on", "true"}, {"roles", QStringList{}}})},
                                                {"c", StoreSetting::fromJson({{"on", 1.0}})}};
        const QVariantMap body = NotifSettingsSave{{}, store, true}.toJson();
        QCOMPARE(body.value("store").toMap(),
                 (QVariantMap{{"a", QVariantMap{{"on", 1}, {"tech", 0}}},
                              {"b", QVariantMap{{"on", 0}, {"roles", QStringList{}}}},
                              {"c", QVariantMap{{"on", 1}}}}));
        QCOMPARE(body.value("mute").toList(), QVariantList{});
    }

    void saveFails()
    {
        auto c = loaded(true);
        c->toggleMine("offer", true);
        service.on("notifications_settings", TestReply::refusal("server_error", 500));
        awaitTask(c->saveTask());
        QCOMPARE(Toast::I().kind(), QString("error"));
        // A refused save keeps the edit and leaves the page dirty, so the same changes can be
        // saved again.
        QVERIFY(c->dirty());
        QCOMPARE(c->mute(), QStringList{"security_login"});
    }

    void loadFailure()
    {
        service.on("notifications_settings", TestReply::refusal("server_error", 500));
        NotificationSettingsController c;
        // The controller counts as loading from its construction, before any request is made.
        QVERIFY(c.loading());
        awaitTask(c.loadTask());
        QVERIFY(!c.loading());
        QCOMPARE(c.errorValue().toMap().value("code").toString(), QString("server_error"));
        // Shown settings stay when a reload fails, without the skeleton.
        service.on("notifications_settings", TestReply::json(notificationSettingsReply(true)));
        awaitTask(c.loadTask());
        QVERIFY(!c.errorValue().isValid());
        // The delay leaves time to check loading() while the request is still open. It must
        // already be false there, because the four kinds from the earlier load are on show; the
        // error comes later, and the kinds stay.
        service.on("notifications_settings", TestReply::refusal("server_error", 500).after(100));
        c.load();
        QVERIFY(!c.loading());
        QTRY_VERIFY(c.errorValue().isValid());
        QCOMPARE(c.types().size(), 4);
    }

    void testOutcome_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<bool>("pushActive");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Without push on the service the other values do not count: three sent and an active
        // token still give the list message.
        QTest::newRow("no push on the service") << QVariantMap{{"push_server", false}, {"sent", 3}} << true << "info"
                                                << "Added to your notifications list";
        QTest::newRow("not sent, token here") << QVariantMap{{"push_server", 1}, {"sent", 0}, {"error", "bad token"}} << true
                                              << "info" << "Push failed: bad token";
        // With nothing sent, the reason is told only when this device has push active, as in the
        // row above; otherwise the text falls back to the list. The "0" here is text and counts as
        // none.
        QTest::newRow("not sent, no token") << QVariantMap{{"push_server", true}, {"sent", "0"}} << false << "info"
                                            << "Added to your notifications list";
        // Something sent is a success even if push is not active on this device.
        QTest::newRow("sent") << QVariantMap{{"push_server", "1"}, {"sent", 2}} << false << "success"
                              << "Sent! It should pop up in a few seconds";
    }
    void testOutcome()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(bool, pushActive);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const NotificationSettingsController::Outcome told = NotificationSettingsController::testOutcome(NotifTestAnswer::fromJson(answer), pushActive);
        QCOMPARE(told.kind, kind);
        QCOMPARE(told.text, text);
    }

    // A test raises the change counter (an open inbox reloads) and tells the outcome; a
    // failure only tells it.
    void sendTest()
    {
        NotificationSettingsController c;
        service.on("notifications_test", TestReply::ok({{"push_server", 1}, {"sent", 1}}));
        // The counter belongs to the shared push service, so it is read first and compared by
        // difference. After the refused test below it must still be one higher, not two.
        const int bump = PushService::I().bump();
        awaitTask(c.testTask());
        QCOMPARE(service.last("notifications_test").method, QString("POST"));
        QCOMPARE(PushService::I().bump(), bump + 1);
        QCOMPARE(Toast::I().kind(), QString("success"));
        QVERIFY(!c.testing());
        service.on("notifications_test", TestReply::refusal("no_connection", 500));
        awaitTask(c.testTask());
        QCOMPARE(PushService::I().bump(), bump + 1);
        QCOMPARE(Toast::I().kind(), QString("error"));
    }

    void pushStatus_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("good");
        // An active token settles it, even with ready false. Without one, ready decides between
        // the permission line and the messaging line. The texts are translation keys, not
        // translated words.
        QTest::newRow("token") << true << false << "notif.st_push" << true;
        QTest::newRow("blocked") << false << true << "notif.st_permission" << false;
        QTest::newRow("no messaging") << false << false << "notif.st_no_firebase" << false;
    }
    void pushStatus()
    {
        QFETCH(bool, active);
        QFETCH(bool, ready);
        QFETCH(QString, text);
        QFETCH(bool, good);
        const PushLine line = NotificationSettingsController::pushStatus(active, ready);
        QCOMPARE(line.text, text);
        QCOMPARE(line.good, good);
        QCOMPARE(line.warning, !good);
    }

    // An answer arriving after the page's controller is gone changes nothing.
    void answersAfterTheController()
    {
        service.on("notifications_settings", TestReply::json(notificationSettingsReply(true)).after(150));
        service.on("notifications_test", TestReply::ok({{"push_server", 1}, {"sent", 1}}).after(150));
        const int bump = PushService::I().bump();
        auto c = std::make_unique<NotificationSettingsController>();
        c->load();
        c->save();
        c->test();
        // Destroys the controller while its load, save and test are all unanswered, since both
        // scripted replies wait 150 ms.
        c.reset();
        QTRY_COMPARE(service.count("notifications_test"), 1);
        // The quiet time of 300 ms is longer than the 150 ms delay, so the late answers have had
        // their chance to do something before the checks. Checked any earlier, the values would be
        // unchanged simply because nothing had arrived.
        QVERIFY(Quiet::settled(service, 300));
        QCOMPARE(PushService::I().bump(), bump);
        // The late settings reply says push_server 1, so false here means it was not applied.
        QVERIFY(!PushService::I().pushServer());
        QCOMPARE(Toast::I().entry(), 0);
    }
};

// Supplies main() for this test. The moc include after it is needed because the Q_OBJECT class is
// declared in a source file, not a header.
QTEST_MAIN(TestNotificationSettings)
#include "tst_notification_settings.moc"
