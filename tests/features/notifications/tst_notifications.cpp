// The inbox against the loopback service: the unread counter through open, remove, mark all
// and clear all (also when the post fails), the bodies of "notifications_read", a stale
// first page, posts ending after the controller is gone, and the rules of a row: the icon of
// each kind, day labels over a fixed clock, the day headers, pictures.
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/storage/app_storage.h"
#include "core/theme/app_icons.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/fmt.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/notifications/notification_rules.h"
#include "features/notifications/notifications_controller.h"
#include "features/shell/nav_items.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
QVariantMap entry(qint64 id, bool read, const QString &created = "2024-05-10 09:00:00", const QVariantMap &data = {})
{
    return {{"id", id}, {"type", "repair_new"}, {"level", "info"}, {"title", QString("Entry %1").arg(id)},
            {"created", created}, {"read", read ? QVariant(1) : QVariant("0")}, {"data", data}};
}

QVariantMap notificationsListAnswer(const QVariantList &rows, int unread)
{
    return {{"success", true},
            {"data", rows},
            {"pagination", QVariantMap{{"page", 1}, {"pages", 1}, {"total", rows.size()}}},
            {"unread", unread}};
}

// Two unread entries (1 with a target, 2 without) and one read entry with a target.
const QVariantMap kTarget{{"go", "repair"}, {"id", 7}};
QVariantList threeRows()
{
    return {entry(1, false, "2024-05-10 09:00:00", kTarget), entry(2, false), entry(3, true, "2024-05-10 08:00:00", kTarget)};
}

QList<qint64> idsOf(const NotificationsController &c)
{
    QList<qint64> out;
    for (const QVariantMap &m : c.items())
        out.append(m.value("id").toLongLong());
    return out;
}
} // namespace

class TestNotifications : public QObject
{
    Q_OBJECT

    TestService service;
    QObject toastOverlay;
    std::unique_ptr<NotificationsController> ctl;
    QList<NotificationTarget> opened;

    // A controller showing the three rows, with the counter as the list says.
    void openInbox(int unread = 5)
    {
        service.on("notifications_list", TestReply::json(notificationsListAnswer(threeRows(), unread)));
        ctl = std::make_unique<NotificationsController>();
        ctl->opener = [this](NotificationTarget target) { opened.append(target); };
        awaitTask(ctl->loadTask());
        QCOMPARE(ctl->count(), 3);
        QCOMPARE(PushService::I().unread(), unread);
    }

    bool readAt(int row) const { return ctl->data(ctl->index(row), PagedController::RecordRole).toMap().value("read").toBool(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        AppTranslations::I().setLanguage("en");
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
        Toast::I().attachOverlay(&toastOverlay);
    }

    void init()
    {
        QVERIFY(Quiet::settled(service));
        service.clearScripts();
        service.requests.clear();
        Toast::I().reset();
        SheetHost::I().setPresenter(nullptr);
        PushService::I().setUnread(0);
        opened.clear();
        Clock::reset();
    }

    void cleanup()
    {
        ctl.reset();
        Clock::reset();
    }

    // Every action moves the counter at once; a good answer then sets the service's figure,
    // a failed one keeps the local change and shows the failure.
    void unreadCounter_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<QVariantMap>("body");
        QTest::addColumn<QList<qint64>>("rows");
        const QVariantMap one{{"ids", QVariantList{1}}};
        const QVariantMap del{{"ids", QVariantList{1}}, {"delete", 1}};
        const QVariantMap delRead{{"ids", QVariantList{3}}, {"delete", 1}};
        const QVariantMap all{{"all", 1}};
        for (bool fails : {false, true}) {
            const char *how = fails ? "failing" : "answered";
            QTest::addRow("open unread, %s", how) << "open1" << fails << 5 << 4 << one << QList<qint64>{1, 2, 3};
            QTest::addRow("open unread at zero, %s", how) << "open1" << fails << 0 << 0 << one << QList<qint64>{1, 2, 3};
            QTest::addRow("remove unread, %s", how) << "remove1" << fails << 5 << 4 << del << QList<qint64>{2, 3};
            QTest::addRow("remove read, %s", how) << "remove3" << fails << 5 << 5 << delRead << QList<qint64>{1, 2};
            QTest::addRow("mark all, %s", how) << "markAll" << fails << 5 << 0 << all << QList<qint64>{1, 2, 3};
            // A swipe names its entry by id: the row it had may hold another entry by then.
            QTest::addRow("remove by id, %s", how) << "removeId3" << fails << 5 << 5 << delRead << QList<qint64>{1, 2};
        }
    }
    void unreadCounter()
    {
        QFETCH(QString, action);
        QFETCH(bool, fails);
        QFETCH(int, before);
        QFETCH(int, atOnce);
        QFETCH(QVariantMap, body);
        QFETCH(QList<qint64>, rows);
        openInbox(before);
        // The answer waits a moment, so the change made at once can be seen first.
        service.on("notifications_read", fails ? TestReply::refusal("server_error", 500).after(150)
                                               : TestReply::ok({{"unread", "2"}}).after(150));
        QSignalSpy totals(ctl.get(), &PagedController::totalChanged);
        std::optional<QCoro::Task<void>> running;
        if (action == "open1")
            ctl->openAt(0);
        else if (action == "remove1")
            ctl->removeAt(0);
        else if (action == "remove3")
            ctl->removeAt(2);
        else if (action == "removeId3") {
            ctl->removeId(99); // not listed: nothing
            ctl->removeId(3);
        }
        else
            ctl->markAll();
        QCOMPARE(PushService::I().unread(), atOnce);
        QCOMPARE(idsOf(*ctl), rows);
        QCOMPARE(ctl->total(), int(rows.size()));
        if (action == "markAll")
            QVERIFY(readAt(0) && readAt(1) && readAt(2));
        if (action == "open1")
            QVERIFY(readAt(0) && !readAt(1));

        QTRY_COMPARE(service.count("notifications_read"), 1);
        QCOMPARE(service.last("notifications_read").method, QString("POST"));
        QCOMPARE(service.last("notifications_read").json(), body);
        if (fails) {
            QTRY_COMPARE(Toast::I().kind(), QString("error"));
            QCOMPARE(PushService::I().unread(), atOnce);
        } else {
            QTRY_COMPARE(PushService::I().unread(), 2);
            QCOMPARE(Toast::I().entry(), 0);
        }
        // Neither list rows nor the filter asked for a reload ("all" stays as it was).
        QCOMPARE(service.count("notifications_list"), 1);
    }

    // Opening hands a non-empty target to the router; a read entry sends nothing.
    void openTargets()
    {
        openInbox(5);
        service.on("notifications_read", TestReply::ok({{"unread", 4}}));
        ctl->openAt(2); // read, with a target
        QCOMPARE(opened, QList<NotificationTarget>{NotificationTarget::fromJson(kTarget)});
        QCOMPARE(opened.first().id, 7);
        QCOMPARE(PushService::I().unread(), 5);
        ctl->openAt(1); // unread, without a target
        QCOMPARE(opened.size(), 1);
        QTRY_COMPARE(PushService::I().unread(), 4);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(service.count("notifications_read"), 1);
        QCOMPARE(service.last("notifications_read").json(), (QVariantMap{{"ids", QVariantList{2}}}));
    }

    // Mark all with the unread filter reloads after the answer, which empties the list.
    void markAllUnreadFilterReloads()
    {
        service.on("notifications_list", [](const RecordedRequest &r) {
            if (r.query.value("filter") == "unread")
                return TestReply::json(notificationsListAnswer({entry(1, false), entry(2, false)}, 2));
            return TestReply::json(notificationsListAnswer(threeRows(), 2));
        });
        service.on("notifications_read", TestReply::ok({{"unread", 0}}));
        NotificationsController c;
        c.setFilter("unread");
        QTRY_COMPARE(c.count(), 2);
        service.on("notifications_list", TestReply::json(notificationsListAnswer({}, 0)));
        awaitTask(c.markAllTask());
        QCOMPARE(c.count(), 0);
        QCOMPARE(service.count("notifications_list"), 2);
    }

    // Clear all asks first: a dismissal changes nothing, a yes empties the list, zeroes the
    // counter, deletes everything and loads page 1 again.
    void clearAll_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("fails");
        QTest::newRow("cancelled") << QVariant() << false;
        QTest::newRow("confirmed") << QVariant(true) << false;
        QTest::newRow("confirmed, post fails") << QVariant(true) << true;
    }
    void clearAll()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, fails);
        openInbox(5);
        auto scripted = SheetHost::I().setScriptedAnswers({answer});
        service.on("notifications_read", fails ? TestReply::refusal("server_error", 500) : TestReply::ok({{"unread", 0}}));
        service.on("notifications_list", TestReply::json(notificationsListAnswer({}, fails ? 5 : 0)));
        awaitTask(ctl->clearAllTask());
        QCOMPARE(scripted->requests.size(), 1);
        QCOMPARE(scripted->requests.first().args.value("title").toString(), QString("Clear all"));
        if (!answer.isValid()) {
            QCOMPARE(ctl->count(), 3);
            QCOMPARE(PushService::I().unread(), 5);
            QCOMPARE(service.count("notifications_read"), 0);
            return;
        }
        QCOMPARE(service.last("notifications_read").json(), (QVariantMap{{"all", 1}, {"delete", 1}}));
        QCOMPARE(ctl->count(), 0);
        QCOMPARE(service.count("notifications_list"), 2);
        // The reload's figure wins over the local zero.
        QCOMPARE(PushService::I().unread(), fails ? 5 : 0);
        QCOMPARE(Toast::I().kind(), fails ? QString("error") : QString());
    }

    // Leaving, signing out or switching branch drops the controller while a post runs: its
    // answer changes nothing.
    void postOutlivesController()
    {
        openInbox(5);
        service.on("notifications_read", TestReply::ok({{"unread", 9}}).after(200));
        ctl->openAt(0);
        ctl->removeAt(1);
        ctl->markAll();
        QCOMPARE(PushService::I().unread(), 0);
        ctl.reset();
        QTRY_COMPARE(service.count("notifications_read"), 3);
        QVERIFY(Quiet::settled(service, 400));
        QCOMPARE(PushService::I().unread(), 0);
        QCOMPARE(Toast::I().entry(), 0);
    }

    // An answer asked for before "mark all" and arriving after its answer (an earlier
    // delete's post, the list reloading) leaves the counter at the newer figure and the
    // rows read.
    void staleAnswerAfterMarkAll_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::newRow("delete") << "delete";
        QTest::newRow("reload") << "reload";
    }
    void staleAnswerAfterMarkAll()
    {
        QFETCH(QString, earlier);
        openInbox(5);
        Quiet::Answers reads("notifications_read");
        Quiet::Answers pages("notifications_list");
        service.on("notifications_read", TestReply::ok({{"unread", 0}}));
        if (earlier == "delete") {
            service.once("notifications_read", TestReply::ok({{"unread", 4}}).after(300));
            ctl->removeAt(0);
            QTRY_COMPARE(service.count("notifications_read"), 1);
        } else {
            service.once("notifications_list", TestReply::json(notificationsListAnswer(threeRows(), 5)).after(300));
            ctl->load();
            QTRY_COMPARE(service.count("notifications_list"), 2);
        }
        ctl->markAll();
        QCOMPARE(PushService::I().unread(), 0);
        QTRY_COMPARE(reads.count() + pages.count(), 2);
        QVERIFY(Quiet::settled(service));
        QCOMPARE(PushService::I().unread(), 0);
        for (int row = 0; row < ctl->count(); ++row)
            QVERIFY(readAt(row));
        // The push service's figure still follows a later answer.
        awaitTask(ctl->loadTask());
        QCOMPARE(PushService::I().unread(), 5);
    }

    // A first page asked for before a newer one and answered after it is dropped.
    void staleFirstPage()
    {
        service.once("notifications_list", TestReply::json(notificationsListAnswer({entry(1, false)}, 1)).after(300));
        service.on("notifications_list", TestReply::json(notificationsListAnswer({entry(2, false), entry(3, false)}, 2)));
        NotificationsController c;
        c.load();
        QTRY_COMPARE(service.count("notifications_list"), 1);
        c.setFilter("repairs");
        QTRY_COMPARE(c.count(), 2);
        Quiet::Answers answers("notifications_list");
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(idsOf(c), (QList<qint64>{2, 3}));
        QCOMPARE(PushService::I().unread(), 2);
    }

    // Day labels over the injected clock, and the header of a row: the first row, and each
    // row whose label differs from the row before.
    void dayLabels_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("label");
        QTest::newRow("today just after midnight") << "2024-05-10 00:10:00" << "Today";
        QTest::newRow("with a T") << "2024-05-10T08:00:00" << "Today";
        QTest::newRow("yesterday late") << "2024-05-09 23:50:00" << "Yesterday";
        QTest::newRow("two days ago") << "2024-05-08 12:00:00" << "May 8, 2024";
        QTest::newRow("zero date") << "0000-00-00 00:00:00" << "";
        QTest::newRow("empty") << "" << "";
    }
    void dayLabels()
    {
        QFETCH(QString, created);
        QFETCH(QString, label);
        const QDateTime now(QDate(2024, 5, 10), QTime(0, 30));
        Clock::setFixed(now);
        QCOMPARE(NotificationRules::dayLabel(created, now), label);
        if (created.startsWith("0000"))
            QCOMPARE(Fmt::relative(created), QString());
    }

    void dayHeaders()
    {
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(0, 30)));
        service.on("notifications_list",
                   TestReply::json(notificationsListAnswer({entry(1, false, "2024-05-10 00:10:00"), entry(2, true, "2024-05-09 23:50:00"),
                                               entry(3, true, "2024-05-09 08:00:00"), entry(4, true, "2024-05-08 12:00:00")},
                                              1)));
        service.on("notifications_read", TestReply::ok({{"unread", 0}}));
        NotificationsController c;
        awaitTask(c.loadTask());
        const int header = c.roleNames().key("header");
        const auto headers = [&c, header] {
            QStringList out;
            for (int i = 0; i < c.count(); ++i)
                out.append(c.data(c.index(i), header).toString());
            return out;
        };
        QCOMPARE(headers(), (QStringList{"Today", "Yesterday", "", "May 8, 2024"}));
        // Removing the first of a day hands its header to the next row, and says so.
        QSignalSpy changed(&c, &QAbstractItemModel::dataChanged);
        awaitTask(c.removeTask(Notification::fromJson(c.items().at(1))));
        QCOMPARE(headers(), (QStringList{"Today", "Yesterday", "May 8, 2024"}));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
    }

    // The row's display values: a picture only from an http address, the level's tone, the
    // target chevron only with a non-empty target.
    void rowView()
    {
        QVariantMap withPicture = entry(1, true, "2024-05-10 09:00:00", kTarget);
        withPicture.insert("image", "https://cdn.demo.test/p.png");
        withPicture.insert("level", "danger");
        QVariantMap servicePath = entry(2, false);
        servicePath.insert("image", "/uploads/p.png");
        servicePath.insert("level", "odd");
        service.on("notifications_list", TestReply::json(notificationsListAnswer({withPicture, servicePath}, 1)));
        NotificationsController c;
        awaitTask(c.loadTask());
        const auto value = [&c](int row, const char *role) { return c.data(c.index(row), c.roleNames().key(role)); };
        QCOMPARE(value(0, "picture").toString(), QString("https://cdn.demo.test/p.png"));
        QCOMPARE(value(1, "picture").toString(), QString());
        QCOMPARE(value(0, "tone").toString(), QString("danger"));
        QCOMPARE(value(1, "tone").toString(), QString("info"));
        QCOMPARE(value(0, "hasTarget").toBool(), true);
        QCOMPARE(value(1, "hasTarget").toBool(), false);
        QCOMPARE(value(0, "unread").toBool(), false);
        QCOMPARE(value(1, "unread").toBool(), true);
        QCOMPARE(value(0, "nid").toLongLong(), qint64(1));
    }

    void icons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("icon");
        const auto section = [](const char *path) { return navItem(QString::fromLatin1(path))->icon; };
        const QString info = NotificationRules::notifIcon("no_such_kind");
        QTest::newRow("repair_new") << "repair_new" << section("/repairs");
        QTest::newRow("repair_assigned") << "repair_assigned" << section("/employees");
        QTest::newRow("repair_ready") << "repair_ready" << AppIcons::status("ready");
        QTest::newRow("repair_overdue") << "repair_overdue" << AppIcons::status("overdue");
        QTest::newRow("expense_added") << "expense_added" << section("/expenses");
        QTest::newRow("daily_summary") << "daily_summary" << section("/reports");
        QTest::newRow("test") << "test" << QString(QChar(0xE0CE));
        QTest::newRow("unknown") << "birthday" << info;
        QTest::newRow("empty") << "" << info;
        QTest::newRow("case differs") << "REPAIR_NEW" << info;
    }
    void icons()
    {
        QFETCH(QString, kind);
        QFETCH(QString, icon);
        QCOMPARE(NotificationRules::notifIcon(kind), icon);
    }

    // Every kind of the table has an icon of its own or a shared one, never the fallback.
    void everyKindHasItsIcon()
    {
        const QString info = NotificationRules::notifIcon("no_such_kind");
        for (const char *kind : {"repair_new", "repair_assigned", "repair_status", "repair_ready", "repair_overdue",
                                 "booking_new", "low_stock", "trading_sold", "expense_added", "daily_summary",
                                 "security_login", "update", "offer", "maintenance", "test"})
            QVERIFY2(NotificationRules::notifIcon(kind) != info, kind);
    }
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
