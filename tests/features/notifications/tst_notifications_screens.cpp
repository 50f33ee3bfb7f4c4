// The inbox, the notification settings and the settings hub in the shell against the demo
// service: screenshots in English and Arabic; the inbox opened as the bell opens it,
// filtered, an entry opened (the count follows and its screen opens), swiped away, all
// marked read, cleared, and a new entry shown after a push; the settings reached from the
// inbox's menu, a kind muted, store receivers edited as the owner (no store section for the
// technician), saved, and a test sent; the hub's tiles for the owner and the technician,
// and language, appearance and animations switched there.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/theme/theme_service.h"
#include "core/widgets/key_focus.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/notifications/notification_settings_controller.h"
#include "features/notifications/notifications_controller.h"
#include "features/shell/shell_controller.h"
#include "features/shell/shell_rules.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_notifications.h"
#include "support/screen_fixture.h"
#include "support/shell_host.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using ShownItems::shown;
using ShownItems::shownIn;

namespace {
const QByteArray kShell = shellHostQml(true);

QVariantMap owner()
{
    QVariantMap p = ScreenFixture::profile("admin", {{"settings", true}, {"users", true}, {"lists", true},
                                                      {"templates", true}, {"fault_presets", true},
                                                      {"categories", true}, {"referral", true}});
    p.insert("token", "demo-token:1");
    return p;
}

QVariantMap technician()
{
    QVariantMap p = ScreenFixture::profile("technician", {{"repairs_add", true}, {"customers", true}});
    p.insert("token", "demo-tech:3");
    return p;
}
} // namespace

class TestNotificationsScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    // Popups live in the window's overlay, beside the root item.
    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }

    int countShown(const QString &prefix) const
    {
        int n = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *scope) {
            for (QQuickItem *c : scope->childItems()) {
                if (c->objectName().startsWith(prefix) && shown(c))
                    ++n;
                walk(c);
            }
        };
        walk(h->root());
        return n;
    }

    void openShell(QSize size, const QString &language, const QString &route)
    {
        AppTranslations::I().setLanguage(language);
        h = std::make_unique<QmlHarness>(size);
        QVERIFY2(h->loadInline(kShell), qPrintable(h->errors()));
        QTRY_VERIFY(AppNav::shellMounted());
        if (route == "/notifications")
            ShellQml::I().openInbox(); // as the bell does
        else
            ShellController::put()->go(route);
        QTRY_COMPARE(NavState::I().shellCurrent(), route);
    }

    NotificationsController *inbox() const { return Scoped::find<NotificationsController>(); }

    // The tile of the entry in list row `row`.
    QQuickItem *tileAt(int row) const
    {
        if (!inbox() || row >= inbox()->count())
            return nullptr;
        const qint64 id = inbox()->items().at(row).value("id").toLongLong();
        return shownIn(item("n" + QString::number(id)), "notifTile");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        DataSync::I().setDebounceMs(30);
        Motion::I().setEnabled(false);
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        DemoData::install(service, 40);
        DemoNotifications::reset();
        Scoped::clear();
        SessionService::I().resetForTests();
        PushService::I().resetForTests();
        ScreenFixture::signIn(owner());
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        h.reset();
        Scoped::clear();
        NavState::I().resetForTests();
        Motion::I().setEnabled(false);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("ready");
        for (const char *lang : {"en", "ar"}) {
            QTest::addRow("inbox %s", lang) << lang << "/notifications" << QSize(1200, 1000) << "notifTile";
            QTest::addRow("inbox narrow %s", lang) << lang << "/notifications" << QSize(430, 900) << "notifTile";
            QTest::addRow("settings %s", lang) << lang << "/settings/notifications" << QSize(1200, 1700) << "storeType:repair_new";
            QTest::addRow("hub %s", lang) << lang << "/settings" << QSize(1300, 1500) << "hubTile:/settings/store";
            QTest::addRow("hub narrow %s", lang) << lang << "/settings" << QSize(480, 2400) << "hubTile:/settings/store";
        }
    }
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(QString, route);
        QFETCH(QSize, size);
        QFETCH(QString, ready);
        openShell(size, language, route);
        QTRY_VERIFY(item(ready));
        QVERIFY(h->settle());
        // The page title reads in the language; right to left mirrors the rows.
        const QString title = item("pageTitle")->property("text").toString();
        QCOMPARE(title.contains(QRegularExpression("[a-zA-Z]")), language == "en");
        if (route == "/notifications") {
            QQuickItem *tile = item("notifTile");
            const qreal iconX = shownIn(tile, "notifIcon")->mapToScene({0, 0}).x();
            const qreal titleX = shownIn(tile, "notifTitle")->mapToScene({0, 0}).x();
            QCOMPARE(iconX < titleX, language == "en");
            QVERIFY(item("notifDay"));
            QTRY_VERIFY(item("notifPicture"));
        }
        if (route == "/settings") {
            // Three columns on a wide window, one on a narrow one.
            const qreal a = item("hubTile:/settings/store")->mapToScene({0, 0}).y();
            const qreal b = item("hubTile:/settings/print")->mapToScene({0, 0}).y();
            QCOMPARE(qFuzzyCompare(a, b), size.width() > 900);
        }
        QVERIFY(h->settle());
        const QString page = route == "/notifications" ? "inbox" : route == "/settings" ? "hub" : "notification-settings";
        h->grab(QStringLiteral("%1-%2-%3").arg(page, size.width() > 900 ? "wide" : "narrow", language));
    }

    void inboxFlow()
    {
        openShell({1200, 1000}, "en", "/notifications");
        QTRY_VERIFY(tileAt(0));
        NotificationsController *c = inbox();
        const int unread = PushService::I().unread();
        QVERIFY(unread >= 3);
        QCOMPARE(shownIn(item("notifTabs"), "pillBadge") != nullptr, true);

        // Filter: stock holds the low-stock entry only.
        QVERIFY(h->clickItem(shownIn(item("notifTabs"), "pill_3")));
        QTRY_COMPARE(c->filter(), QString("stock"));
        QTRY_COMPARE(c->count(), 1);
        QCOMPARE(service.last("notifications_list").query.value("filter").toString(), QString("stock"));
        QVERIFY(h->clickItem(shownIn(item("notifTabs"), "pill_0")));
        QTRY_COMPARE(c->filter(), QString("all"));
        QTRY_VERIFY(c->count() > 10);
        QVERIFY(h->settle());

        // Open the newest unread repair entry: the count goes down and its ticket opens.
        int row = -1;
        for (int i = 0; i < c->count() && row < 0; ++i) {
            const QVariantMap r = c->items().at(i);
            if (r.value("read").toInt() == 0 && r.value("data").toMap().value("go") == "repair")
                row = i;
        }
        QVERIFY(row >= 0);
        QVERIFY(h->clickItem(tileAt(row)));
        QCOMPARE(PushService::I().unread(), unread - 1);
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
        QTRY_COMPARE(service.count("notifications_read"), 1);
        QTRY_COMPARE(PushService::I().unread(), unread - 1);
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("pageBack")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/notifications"));
        QTRY_VERIFY(tileAt(0));
        QVERIFY(h->settle());

        // Swipe the first entry away.
        const int before = c->count();
        const qint64 first = c->items().at(0).value("id").toLongLong();
        QQuickItem *tile = tileAt(0);
        const QPoint from = tile->mapToScene(QPointF(tile->width() * 0.8, tile->height() / 2)).toPoint();
        QTest::mousePress(&h->view(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(&h->view(), from - QPoint(int(tile->width() * 0.07 * step), 0), 10);
        QTest::mouseRelease(&h->view(), Qt::LeftButton, {}, from - QPoint(int(tile->width() * 0.84), 0));
        QTRY_COMPARE(c->count(), before - 1);
        QCOMPARE(c->indexOfId(QString::number(first)), -1);
        QTRY_COMPARE(service.count("notifications_read"), 2);
        QCOMPARE(service.last("notifications_read").json().value("delete").toInt(), 1);

        // An entry takes the keys, and Delete on it removes it too.
        h->view().requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&h->view()));
        // Entries are stops of the Tab chain.
        QVERIFY(tileAt(0)->activeFocusOnTab());
        tileAt(0)->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&h->view(), Qt::Key_Delete);
        QTRY_COMPARE(c->count(), before - 2);

        // Mark all read from the header (once the removed rows have shrunk away).
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("notifMarkAll")));
        QTRY_COMPARE(PushService::I().unread(), 0);
        QTRY_COMPARE(service.last("notifications_read").json(), (QVariantMap{{"all", 1}}));
        QVERIFY(!shownIn(tileAt(0), "notifDot"));

        // A test entry arrives; the push service's change counter reloads the list.
        awaitTask(ApiClient::I().post("notifications_test"));
        PushService::I().raiseBump();
        QTRY_COMPARE(c->items().at(0).value("type").toString(), QString("test"));
        QTRY_VERIFY(shownIn(tileAt(0), "notifDot"));

        // Clear all through the menu, after the question.
        SheetHost::I().setScriptedAnswers({true});
        QVERIFY(h->clickItem(item("notifMenu")));
        QTRY_VERIFY(item("notifMenuClear"));
        QVERIFY(h->clickItem(item("notifMenuClear")));
        QTRY_COMPARE(service.last("notifications_read").json(), (QVariantMap{{"all", 1}, {"delete", 1}}));
        QTRY_VERIFY(item("notifEmpty"));
        QCOMPARE(PushService::I().unread(), 0);
        QVERIFY(h->settle());
        h->grab("inbox-empty-en");
    }

    // Owner: from the inbox's menu to the settings; mute a kind, add a receiver, save, test.
    // Technician: the same page without the store section.
    void settingsFlow_data()
    {
        QTest::addColumn<bool>("isOwner");
        QTest::newRow("owner") << true;
        QTest::newRow("technician") << false;
    }
    void settingsFlow()
    {
        QFETCH(bool, isOwner);
        if (!isOwner)
            ScreenFixture::signIn(technician());
        openShell({1200, 3000}, "en", "/notifications"); // tall enough that no card sits below the fold
        QTRY_VERIFY(item("notifMenu"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(item("notifMenu")));
        QTRY_VERIFY(item("notifMenuSettings"));
        QVERIFY(h->clickItem(item("notifMenuSettings")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/settings/notifications"));
        QTRY_VERIFY(item("mine:offer"));
        QVERIFY(h->settle());
        QCOMPARE(item("sectionStore") != nullptr, isOwner);
        QCOMPARE(item("storeType:repair_new") != nullptr, isOwner);
        QVERIFY(!item("saveButton")); // nothing changed yet

        // Each click waits for the page to settle: the save bar coming in moves what is below.
        QVERIFY(h->clickItem(shownIn(item("mine:offer"), "mineSwitch")));
        QVERIFY(h->settle());
        // A locked kind does not move.
        QVERIFY(h->clickItem(shownIn(item("mine:security_login"), "mineSwitch")));
        QVERIFY(h->settle());
        if (isOwner) {
            QVERIFY(h->clickItem(shownIn(item("storeType:low_stock"), "roleChip:technician")));
            QVERIFY(h->settle());
            // A kind switched on shows its receivers.
            QVERIFY(!shownIn(item("storeType:repair_overdue"), "receivers"));
            QVERIFY(h->clickItem(shownIn(item("storeType:repair_overdue"), "storeSwitch")));
            QTRY_VERIFY(shownIn(item("storeType:repair_overdue"), "receivers"));
        }
        QTRY_VERIFY(item("saveButton"));
        QVERIFY(h->settle());
        h->grab(QStringLiteral("notification-settings-edited-%1").arg(isOwner ? "owner" : "technician"));
        QVERIFY(h->clickItem(item("saveButton")));
        QTRY_COMPARE(Toast::I().message(), QString("Settings saved"));
        const QVariantMap body = service.last("notifications_settings").json();
        QCOMPARE(body.value("mute").toList(), QVariantList{"offer"});
        QCOMPARE(body.contains("store"), isOwner);
        if (isOwner) {
            const QVariantMap store = body.value("store").toMap();
            QCOMPARE(store.value("low_stock").toMap().value("roles").toList(), (QVariantList{"cashier", "technician"}));
            QCOMPARE(store.value("repair_overdue").toMap().value("on").toInt(), 1);
            QVERIFY(!store.value("trading_sold").toMap().contains("tech"));
        }
        QTRY_VERIFY(!item("saveButton"));

        // The test: the demo's service has no push, so the entry lands in the list.
        Toast::I().reset();
        const int bump = PushService::I().bump();
        QVERIFY(h->clickItem(item("testButton")));
        QTRY_COMPARE(Toast::I().message(), QString("Added to your notifications list"));
        QCOMPARE(PushService::I().bump(), bump + 1);
    }

    void hubTiles_data()
    {
        QTest::addColumn<bool>("isOwner");
        QTest::addColumn<int>("tiles");
        QTest::newRow("owner") << true << 14;
        QTest::newRow("technician") << false << 2;
    }
    void hubTiles()
    {
        QFETCH(bool, isOwner);
        QFETCH(int, tiles);
        if (!isOwner)
            ScreenFixture::signIn(technician());
        openShell({1300, 1500}, "en", "/settings");
        QTRY_VERIFY(item("hubTile:/settings/profile"));
        QVERIFY(h->settle());
        QCOMPARE(countShown("hubTile:"), tiles);
        QCOMPARE(countShown("hubGroup:"), isOwner ? 3 : 1);
        QCOMPARE(item("hubVersion")->property("text").toString(), QString("Morvelta v2.1.2"));
        QCOMPARE(countShown("hubLegal:"), 5);
        QVERIFY(h->clickItem(item("hubTile:/settings/notifications")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/settings/notifications"));
    }

    // Language, appearance and animations from the hub's app card, by mouse and keyboard.
    void hubPreferences()
    {
        openShell({1300, 1500}, "en", "/settings");
        QTRY_VERIFY(item("hubLanguage"));
        QVERIFY(h->settle());
        auto scripted = SheetHost::I().setScriptedAnswers({QString("ar"), QString("dark")});
        QVERIFY(h->clickItem(item("hubLanguage")));
        QTRY_COMPARE(AppTranslations::I().language(), QString("ar"));
        QTRY_COMPARE(item("pageTitle")->property("text").toString(), AppTranslations::I().tr("nav.settings"));
        QVERIFY(h->clickItem(item("hubTheme")));
        QTRY_COMPARE(ThemeService::I().mode(), QString("dark"));
        QCOMPARE(scripted->requests.size(), 2);
        QVERIFY(h->settle());
        h->grab("hub-dark-ar");
        const bool motion = Motion::I().enabled();
        QVERIFY(h->clickItem(item("hubMotion")));
        QCOMPARE(Motion::I().enabled(), !motion);
        awaitTask(ThemeService::I().setMode("light"));
    }
};

QTEST_MAIN(TestNotificationsScreens)
#include "tst_notifications_screens.moc"
