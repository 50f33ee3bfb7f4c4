// The shell on screen: the frame for the window width (991 versus 992 px) with one section
// navigator that keeps its pages across the switch, the sidebar's width and entries, the
// bottom bar's third entry and centre button, the bell badge, the acting bar, the More page,
// the offline banner and the avatar; screenshots of both frames in English and Arabic; and
// the whole road against the loopback service: signed in, the bell counts from polling, a
// new entry becomes a local notification and its tap opens the repair.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/net/net_status.h"
#include "core/platform/channels.h"
#include "core/push/push_service.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/widgets/motion.h"
#include "features/notifications/notification_router.h"
#include "features/shell/shell_controller.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QPointer>
#include "core/net/image_loader.h"

#include <QBuffer>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Names that are not listed stay out of the map instead of being set to false, so an empty list
// gives an empty map. The tests use that as the account with no permissions.
QVariantMap allowOnly(const QStringList &names)
{
    QVariantMap m;
    for (const QString &n : names)
        m.insert(n, true);
    return m;
}

// Holds the user, store and permissions but no token. Callers that start a session insert one
// themselves; the auth_me answer in wholeRoad() and the second save in screenshots() go without
// it.
QVariantMap shellScreensProfile(const QVariantMap &permissions, const QString &role = "admin")
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Lina Haddad"}, {"role", role}}},
            {"store", QVariantMap{{"name", "Fix Shop Downtown"}, {"currency", "USD"}}},
            {"permissions", permissions}};
}

// Filled during static initialisation, before main() creates the application, so build it from
// plain Qt values only and not from the services used further down.
const QVariantMap kOwnerPermissions = allowOnly({"trading", "inventory", "sales", "debts", "purchases", "customers",
                                             "users", "expenses", "reports", "invoices", "referral", "repairs_add"});

// A missing item and an item with no text both read as an empty string. A comparison with a real
// text therefore fails with a readable message instead of dereferencing null.
QString shellScreensText(QQuickItem *item) { return item ? item->property("text").toString() : QString(); }

// An item by name in the visual tree (list and repeater delegates are no QObject children).
QQuickItem *findIn(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // Depth first, with the parent tested before its children, so the first match in child order
    // wins. A name used by several delegates gives only the earliest of them; search from a closer
    // root to reach another one.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

using ShownItems::shown;
} // namespace

// The shell page filling the window, mirrored in right-to-left languages.
const QByteArray kMirroredShell = "import QtQuick\nimport Morvelta\nItem {\n"
                                  "  LayoutMirroring.enabled: AppTranslations.rtl\n"
                                  "  LayoutMirroring.childrenInherit: true\n"
                                  "  ShellPage { anchors.fill: parent } }";

// Each test signs in straight through the session, loads QML into its own harness, drives it by
// object name and reads the result from the navigator, the items or the requests the service
// recorded. The navigator, session, push and network states are process-wide singletons, so init()
// puts them back before each test and each data row.
class TestShellScreens : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Bound to a member of fx, so fx has to stay declared above it: members are initialised in
    // declaration order.
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    SessionService &session = SessionService::I();

    // Saves the profile without a request to the service and waits for the save to end, so QML
    // loaded afterwards starts with these permissions. Calling it again while the shell is on
    // screen swaps the permission map in place, which sidebarShowsOnlyPermittedSections() uses.
    void signIn(const QVariantMap &permissions, const QString &role = "admin")
    {
        QVariantMap answer = shellScreensProfile(permissions, role);
        answer.insert("token", "tok:1");
        awaitTask(session.save(answer));
    }

    // Asked for anew at each use and not stored, because the controller belongs to the loaded
    // shell. Call it after the page is loaded; wholeRoad(), where the shell comes up later, first
    // waits for a non-null result.
    ShellController *controller() { return ShellController::find(); }

    // Tries the harness lookup first, then walks the visual tree from the window's content item.
    // Starting there and not at the loaded root also covers list rows and items placed beside that
    // root, such as menu entries. Returns null when neither finds the name.
    static QQuickItem *find(QmlHarness &h, const QString &name)
    {
        if (QQuickItem *item = h.find(name))
            return item;
        return findIn(h.view().contentItem(), name);
    }
    static bool click(QmlHarness &h, const QString &name) { return h.clickItem(find(h, name)); }


private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // With motion off, positions and badge scale can be read right after a change. bell()
        // turns it on for a single check and has to turn it off again for the tests that follow.
        Motion::I().setEnabled(false);
        NetStatus::setRegistered(true);
        nav.setShellWait(10, 50);
        NotificationRouter::setWait(20, 100);
    }

    // Runs before every test function and every data row. A failed check returns from its test at
    // once and skips the lines after it, so the clean start is made here and does not depend on
    // the previous test finishing.
    void init()
    {
        fx.reset();
        ApiClient::I().timeouts.connect = 2000;
        ApiClient::I().timeouts.receive = 2000;
        // The default answer for the site card on the More page: morePage() expects the address
        // without its scheme, and the three new bookings are what make the bookings line show.
        service.on("site_info", TestReply::ok({{"available", true}, {"url", "https://fix-shop.morvelta.test/s/1001"},
                                               {"published", true}, {"new_bookings", 3}}));
        nav.setShellWait(10, 50);
        Scoped::clear();
        session.resetForTests();
        ScreenFixture::signOut();
        PushService::I().resetForTests();
        PushService::I().setUnread(0);
        NetStatus::I().resetForTests();
    }

    void frameFollowsTheWidth()
    {
        signIn(kOwnerPermissions);
        QmlHarness h({991, 760});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        QVERIFY(shown(find(h, "phoneFrame")));
        QVERIFY(!shown(find(h, "wideFrame")));
        // One pixel wider crosses the limit: 991 is the last width of the phone frame and 992 the
        // first of the wide one. The shell must stay mounted through the switch.
        h.resize({992, 760});
        QTRY_VERIFY(shown(find(h, "wideFrame")));
        QVERIFY(!shown(find(h, "phoneFrame")));
        QVERIFY(nav.shellMounted());
    }

    void resizingKeepsTheOpenInnerPage()
    {
        signIn(kOwnerPermissions);
        QmlHarness h({1200, 800});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        controller()->go("/repairs");
        // The task belongs to the open page and is kept until the end. It is awaited only after
        // nav.back() has closed the page; awaiting it here would hold up the test while the page
        // is still open.
        auto page = AppNav::to("/repairs/detail", 77);
        QTRY_VERIFY(find(h, "route:/repairs/detail"));
        // A QPointer turns null when its item is destroyed, so the checks after each resize prove
        // that this very page survived. A name lookup would also accept a rebuilt page, and a raw
        // pointer would dangle.
        QPointer<QQuickItem> detail = find(h, "route:/repairs/detail");
        QTRY_VERIFY(shown(detail));
        h.resize({800, 800});
        QTRY_VERIFY(shown(find(h, "phoneFrame")));
        QVERIFY(detail); // the same page, not rebuilt
        QTRY_VERIFY(shown(detail));
        // Two entries: the /repairs section page and the detail on top of it. A frame that started
        // its own navigator would lose the second.
        QCOMPARE(nav.shellDepth(), 2);
        QCOMPARE(controller()->section(), QString("/repairs"));
        h.resize({1300, 800});
        QTRY_VERIFY(shown(find(h, "wideFrame")));
        QVERIFY(detail);
        QTRY_VERIFY(shown(detail));
        nav.back();
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs"));
        awaitTask(std::move(page));
    }

    void sidebar_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("width");
        // The middle value is 1500 × 0.1667 = 250.05. The same factor would give 200.04 at 1200
        // and 333.4 at 2000, so the outer rows check the lower limit of 236 and the upper limit of
        // 290.
        QTest::newRow("1200") << 1200 << 236.0;
        QTest::newRow("1500") << 1500 << 250.05;
        QTest::newRow("2000") << 2000 << 290.0;
    }

    void sidebar()
    {
        QFETCH(int, window);
        QFETCH(double, width);
        signIn(kOwnerPermissions);
        QmlHarness h({window, 800});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        // Half a pixel of tolerance accepts a layout that rounds 250.05 to 250.
        QTRY_VERIFY(qAbs(find(h, "sidebar")->width() - width) < 0.5);
    }

    void sidebarShowsOnlyPermittedSections()
    {
        // With an empty permission map, five sections must still be there: dashboard, repairs,
        // guide, links and settings.
        signIn({});
        QmlHarness h({1200, 800});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        // Wait for the first row before checking that others are absent; on a list not yet filled,
        // those checks would pass without proving anything.
        QTRY_VERIFY(find(h, "sideItem:/dashboard"));
        for (const QString p : {"/dashboard", "/repairs", "/guide", "/links", "/settings"})
            QVERIFY2(find(h, "sideItem:" + p), qPrintable(p));
        for (const QString p : {"/sales", "/products", "/customers", "/employees", "/reports"})
            QVERIFY2(!find(h, "sideItem:" + p), qPrintable(p));
        QVERIFY(find(h, "sideItem:/dashboard")->property("active").toBool());

        // A new permission map rebuilds the list.
        signIn(allowOnly({"sales"}));
        QTRY_VERIFY(find(h, "sideItem:/sales"));

        QVERIFY(click(h, "sideItem:/repairs"));
        // One click has to reach three places: the shell navigator's current route, the
        // controller's section and the lit row. The old row must go dark as well.
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs"));
        QCOMPARE(controller()->section(), QString("/repairs"));
        QTRY_VERIFY(find(h, "sideItem:/repairs")->property("active").toBool());
        QVERIFY(!find(h, "sideItem:/dashboard")->property("active").toBool());
        // No scan and no centre button in the wide frame.
        QVERIFY(!shown(find(h, "scanButton")));
        QVERIFY(!shown(find(h, "centreButton")));
    }

    void bottomBar_data()
    {
        QTest::addColumn<QVariantMap>("permissions");
        QTest::addColumn<QString>("third");
        QTest::addColumn<bool>("adds");
        // The rows cover the choice of the third bar entry: products with inventory, customers
        // with that permission but no inventory, and settings with neither. The last column
        // follows repairs_add alone and decides the centre button's icon and target.
        QTest::newRow("products") << allowOnly({"inventory", "repairs_add"}) << "/products" << true;
        QTest::newRow("customers") << allowOnly({"customers"}) << "/customers" << false;
        QTest::newRow("settings") << allowOnly({"sales", "debts", "reports"}) << "/settings" << false;
    }

    void bottomBar()
    {
        QFETCH(QVariantMap, permissions);
        QFETCH(QString, third);
        QFETCH(bool, adds);
        signIn(permissions);
        QmlHarness h({800, 760});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        QTRY_VERIFY(find(h, "barItem:" + third));
        for (const QString p : {"/products", "/customers", "/settings"}) {
            if (p != third)
                QVERIFY2(!find(h, "barItem:" + p), qPrintable(p));
        }
        // The icon is a single code point held as text. The same flag picks the expected page at
        // the end of the test, so icon and action are checked as a pair.
        QCOMPARE(shellScreensText(find(h, "centreIcon")), QString(QChar(adds ? 0xE3D4 : 0xEBB6)));

        QVERIFY(click(h, "barItem:" + third));
        // The route doubles as the suffix of the entry's object name, so one value serves for
        // finding the entry, clicking it and checking where it led.
        QTRY_COMPARE(nav.shellCurrent(), third);
        QVERIFY(find(h, "barItem:" + third)->property("active").toBool());
        QVERIFY(!find(h, "barItem:/more")->property("active").toBool());

        // On a section that is not on the bar, More is lit and no bar entry is.
        controller()->go("/guide");
        QTRY_VERIFY(find(h, "barItem:/more")->property("active").toBool());
        QVERIFY(!find(h, "barItem:" + third)->property("active").toBool());
        QVERIFY(click(h, "barItem:/more"));
        QTRY_COMPARE(nav.shellCurrent(), QString("/more"));
        QVERIFY(find(h, "barItem:/more")->property("active").toBool());

        // The centre button opens the intake or the scan page on the root navigator.
        QVERIFY(click(h, "centreButton"));
        QTRY_COMPARE(nav.current(), QString(adds ? "/repairs/add" : "/scan"));
    }

    void moreWithoutSidebarEntry()
    {
        signIn(kOwnerPermissions);
        QmlHarness h({800, 760});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        // Open More in the phone frame first, then widen. The sidebar has no row for /more, so
        // after the switch no row may be lit, not even the one that was active before.
        controller()->go("/more");
        QTRY_VERIFY(find(h, "morePage"));
        h.resize({1200, 800});
        QTRY_VERIFY(shown(find(h, "wideFrame")));
        QTRY_VERIFY(find(h, "sideItem:/dashboard"));
        // The list makes rows as they come into view: bring each one in before reading it.
        QQuickItem *list = find(h, "sidebarList");
        const QVariantList entries = list->property("model").toList();
        for (int i = 0; i < entries.size(); ++i) {
            const QString path = entries.at(i).toMap().value("path").toString();
            // Called by name because the list is a QML item known here only as a QQuickItem. Each
            // row is looked up again after the scroll, since a row scrolled out of view may be
            // destroyed; do not keep pointers across passes.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 2 /* Contain */));
            QTRY_VERIFY2(find(h, "sideItem:" + path), qPrintable(path));
            QVERIFY(!find(h, "sideItem:" + path)->property("active").toBool());
        }
    }

    void bell_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("badge");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        // The rows stand on both sides of each limit: 0 hides the badge and changes the icon, 1
        // shows it, 99 is the last count written out, and 100 becomes 99+.
        QTest::newRow("0") << 0 << false << "" << QString(QChar(0xE0CE));
        QTest::newRow("1") << 1 << true << "1" << QString(QChar(0xE5E8));
        QTest::newRow("99") << 99 << true << "99" << QString(QChar(0xE5E8));
        QTest::newRow("100") << 100 << true << "99+" << QString(QChar(0xE5E8));
    }

    void bell()
    {
        QFETCH(int, count);
        QFETCH(bool, badge);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QmlHarness h({200, 120});
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\nRectangle { color: AppColors.deep\n"
                              "  NotificationBell { anchors.centerIn: parent } }"),
                 qPrintable(h.errors()));
        PushService::I().setUnread(count);
        // Read straight after setUnread() without waiting, so the badge, its text and the icon
        // have to follow the count within that call.
        QCOMPARE(shown(find(h, "bellBadge")), badge);
        QCOMPARE(shellScreensText(find(h, "bellBadgeText")), label);
        QCOMPARE(find(h, "bellButton")->property("icon").toString(), icon);
        // The badge sits on the top end corner, reaching 3 px beyond it.
        if (badge) {
            QQuickItem *pill = find(h, "bellBadge");
            QCOMPARE(pill->y(), -3.0);
            // The badge's right edge lies 3 px past the bell's own width, and its top 3 px above.
            // For a bell 40 px wide, x plus width would be 43.
            QCOMPARE(pill->x() + pill->width(), find(h, "notificationBell")->width() + 3);
            QVERIFY(pill->height() >= 19 && pill->width() >= 19);
        }
        // A new count pops the badge in again.
        if (count > 0 && count < 99) {
            Motion::I().setEnabled(true);
            PushService::I().setUnread(count + 1);
            QVERIFY(find(h, "bellBadge")->scale() < 1.0);
            QTRY_COMPARE(find(h, "bellBadge")->scale(), 1.0);
            Motion::I().setEnabled(false);
        }
        // The bell leads to the inbox.
        QObject shellNav;
        // No shell page is loaded in this test, so a plain object is mounted in its place to let
        // the inbox open in the shell navigator. It is unmounted while it still exists, before it
        // goes out of scope.
        nav.mountShell(&shellNav);
        QVERIFY(click(h, "bellButton"));
        QTRY_COMPARE(nav.shellCurrent(), QString("/notifications"));
        nav.unmountShell(&shellNav);
    }

    void actingBar()
    {
        QVariantMap owner = shellScreensProfile(kOwnerPermissions);
        // The owner and the staff member get different tokens, owner:1 and staff:7, so the check
        // at the end can tell which session is in force after going back.
        owner.insert("token", "owner:1");
        awaitTask(session.save(owner));
        service.on("staff_login_as", TestReply::ok({{"token", "staff:7"},
                                                    {"user", QVariantMap{{"id", 7}, {"name", "Sami"}, {"role", "cashier"}}},
                                                    {"store", QVariantMap{{"name", "Fix Shop Downtown"}}},
                                                    {"permissions", allowOnly({"sales"})},
                                                    {"acting_owner", QVariantMap{{"id", 1}, {"name", "Lina Haddad"}}}}));
        // The 150 ms delay keeps the request open long enough to see the busy state on the button;
        // an immediate answer could end it before the first look.
        service.on("staff_login_back", TestReply::ok().after(150));
        awaitTask(session.enterStaff(7));
        // Start the screen from a clean navigator, so that the /splash awaited below must come
        // from the tap on the back button.
        nav.resetForTests();

        QmlHarness h({1200, 800});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        QTRY_VERIFY(shown(find(h, "actingBar")));
        QCOMPARE(shellScreensText(find(h, "actingText")), QString("You are inside Sami's account"));
        QCOMPARE(find(h, "actingAvatar")->property("name").toString(), QString("Sami"));
        // The frame stands below the bar.
        QVERIFY(find(h, "wideFrame")->mapToScene({0, 0}).y() >= find(h, "actingBar")->height() - 0.5);
        QVERIFY(h.settle());
        h.grab("shell_acting_en");

        QVERIFY(click(h, "actingBack"));
        // The order matters: busy while the request is pending, then the splash once it is
        // answered. Only after that are the single request, the ended acting state and the owner's
        // restored token checked.
        QTRY_VERIFY(find(h, "actingBack")->property("busy").toBool());
        QTRY_COMPARE(nav.current(), QString("/splash"));
        QCOMPARE(service.count("staff_login_back"), 1);
        QVERIFY(!session.isActing());
        QCOMPARE(AppStorage::token(), QString("owner:1"));
    }

    void morePage_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("siteCard");
        QTest::newRow("owner") << "admin" << true;
        QTest::newRow("cashier") << "cashier" << false;
    }

    void morePage()
    {
        QFETCH(QString, role);
        QFETCH(bool, siteCard);
        // Both rows get the same permissions, so the role alone accounts for the site card. This
        // is also the map of the settings row in bottomBar_data(): settings is then on the bar
        // and, like dashboard and repairs, gets no tile below.
        signIn(allowOnly({"sales", "debts", "reports"}), role);
        QmlHarness h({800, 1100});
        QVERIFY2(h.loadModuleFile("features/shell/ShellPage.qml"), qPrintable(h.errors()));
        controller()->go("/more");
        QTRY_VERIFY(find(h, "morePage"));
        QCOMPARE(shellScreensText(find(h, "profileName")), QString("Lina Haddad"));
        QVERIFY(!shown(find(h, "branchButton"))); // no branches in this profile
        for (const QString p : {"/guide", "/sales", "/debts", "/reports", "/links"})
            QVERIFY2(find(h, "moreTile:" + p), qPrintable(p));
        for (const QString p : {"/dashboard", "/repairs", "/settings"})
            QVERIFY2(!find(h, "moreTile:" + p), qPrintable(p));
        // The expected count comes from the grid's real width and not the window's: 520 px still
        // gives three columns, 521 gives four.
        QCOMPARE(find(h, "moreGrid")->property("columns").toInt(), find(h, "moreGrid")->width() > 520 ? 4 : 3);
        if (siteCard) {
            QTRY_VERIFY(shown(find(h, "siteCard")));
            QCOMPARE(shellScreensText(find(h, "siteAddress")), QString("fix-shop.morvelta.test/s/1001"));
            QVERIFY(shown(find(h, "siteBookings")));
        } else {
            // An absence cannot be waited for. The round trip gives a request that should not be
            // sent the chance to arrive, so the count of zero below means something.
            fx.roundTrip();
            QVERIFY(!shown(find(h, "siteCard")));
        }
        QCOMPARE(service.count("site_info"), siteCard ? 1 : 0);
        QCOMPARE(shellScreensText(find(h, "moreVersion")), QString("Morvelta v2.1.2"));
        QVERIFY(h.settle());
        h.grab("shell_more_" + role);

        // A section opened from a tile must also become the controller's section, just as one
        // opened from the bar or the sidebar does.
        QVERIFY(click(h, "moreTile:/reports"));
        QTRY_COMPARE(nav.shellCurrent(), QString("/reports"));
        QCOMPARE(controller()->section(), QString("/reports"));
    }

    void offlineBanner()
    {
        // Sets how long the restored state lasts to 150 ms, so the test can see the back-online
        // text and then the pill leaving without a long wait.
        NetStatus::I().setRestoredMs(150);
        QmlHarness h({600, 300});
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\nItem {\n"
                              "  property int taps: 0\n"
                              "  Rectangle { objectName: 'under'; x: 200; y: 0; width: 200; height: 60; color: 'grey'\n"
                              "    MouseArea { anchors.fill: parent; onClicked: parent.parent.taps++ } }\n"
                              "  OfflineBanner {} }"),
                 qPrintable(h.errors()));
        // Online: no pill is built until it is first needed.
        QVERIFY(!h.root()->findChild<QQuickItem *>("offlineBannerPill"));
        NetStatus::I().apiUnreachable();
        QQuickItem *pill = nullptr;
        // The assignment sits inside the retried condition, so the lookup runs again on each try
        // and pill holds the item once it has been built.
        QTRY_VERIFY((pill = h.root()->findChild<QQuickItem *>("offlineBannerPill")));
        QTRY_COMPARE(pill->y(), 8.0);
        // A pill, centred: not stretched over the window.
        QCOMPARE(pill->height(), 38.0);
        QVERIFY2(pill->width() > 100 && pill->width() < 400, qPrintable(QString::number(pill->width())));
        // The middle of the pill's width maps to half of the 600 px window, which proves the
        // centring whatever width the text gives it.
        QCOMPARE(pill->mapToScene({pill->width() / 2, 0}).x(), 300.0);
        QCOMPARE(shellScreensText(find(h, "offlineBannerText")), QString("Offline — showing saved data"));
        h.grab("offline_banner");
        // The grey box covers x 200 to 400 and y 0 to 60, and the pill spans y 8 to 46 around x
        // 300, so the middle of the box lies beneath the pill. The counter rises only if the click
        // gets through.
        QVERIFY(click(h, "under")); // taps pass through the banner
        QCOMPARE(h.root()->property("taps").toInt(), 1);
        NetStatus::I().apiReached();
        QTRY_COMPARE(shellScreensText(find(h, "offlineBannerText")), QString("Back online"));
        // The pill leaves by sliding above the window's top edge, so its position is checked and
        // not its existence.
        QTRY_VERIFY(pill->y() < 0);
    }

    void avatar()
    {
        QmlHarness h({300, 120});
        const QString missing = service.base() + "missing.png";
        // Created before the avatars are loaded, so that a quick failure of the photo is recorded
        // too and the wait below cannot miss it.
        QSignalSpy settled(&ImageLoader::I(), &ImageLoader::settled);
        QVERIFY2(h.loadInline(QStringLiteral("import QtQuick\nimport Morvelta\nRow {\n"
                                             "  UserAvatar { objectName: 'a'; name: '  omar'; size: 50 }\n"
                                             "  UserAvatar { objectName: 'b'; name: ''; size: 50 }\n"
                                             "  UserAvatar { objectName: 'c'; name: 'Ziad'; size: 50; photoUrl: '%1' } }")
                                  .arg(missing)
                                  .toUtf8()),
                 qPrintable(h.errors()));
        // Each avatar contains items with the same object names, so the search starts inside the
        // avatar that was asked for and not at the window.
        const auto initial = [&](const char *name) {
            return find(h, name)->findChild<QQuickItem *>("avatarInitial")->property("text").toString();
        };
        // Leading spaces are skipped and the letter is raised to upper case, so "  omar" gives O;
        // an empty name gives a question mark.
        QCOMPARE(initial("a"), QString("O"));
        QCOMPARE(initial("b"), QString("?"));
        QTRY_VERIFY(settled.contains(QVariantList{missing})); // the load failed
        QVERIFY(!find(h, "c")->findChild<QQuickItem *>("avatarPhoto")->property("loaded").toBool());
        QVERIFY(find(h, "c")->findChild<QQuickItem *>("avatarInitialCircle")->isVisible());
        QCOMPARE(initial("c"), QString("Z"));
    }

    // The store badge takes the logo through the picture loader: a served logo shows; a
    // missing one, a file address and none show the app mark, and a file address is not read.
    void storeBadgeLogo_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("shows");
        QTest::addColumn<int>("requests");
        // SERVICE/ and FILE are replaced in storeBadgeLogo(), because the service's address and
        // the file's place are known only at run time. The last column is the number of requests
        // under /media/ that the row must cause.
        QTest::newRow("served") << "SERVICE/media/logo.png" << true << 1;
        QTest::newRow("missing") << "SERVICE/media/none.png" << false << 1;
        QTest::newRow("file address") << "FILE" << false << 0;
        QTest::newRow("none") << "" << false << 0;
    }
    void storeBadgeLogo()
    {
        QFETCH(QString, logo);
        QFETCH(bool, shows);
        QFETCH(int, requests);
        // The same red square is served over HTTP and written to disk. If the file address were
        // read after all, red would appear in the badge and the pixel check would catch it.
        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        const QString file = TestEnv::dir() + QStringLiteral("/badge-logo.png");
        red.save(file);
        logo.replace("SERVICE/", service.base()).replace("FILE", QUrl::fromLocalFile(file).toString());
        // The handler holds its own copy of the PNG and chooses by path: the logo for its one
        // address, a 404 for anything else.
        service.on("", [png](const RecordedRequest &r) {
            if (r.path == QLatin1String("/media/logo.png"))
                return TestReply::raw(png, "image/png");
            return TestReply::raw("missing", "text/plain", 404);
        });
        // Drop pictures loaded earlier, so that a remembered result cannot stand in for the
        // request counted at the end.
        ImageLoader::I().forget();
        QVariantMap answer = shellScreensProfile(kOwnerPermissions);
        QVariantMap store = answer.value("store").toMap();
        store.insert("logo_url", logo);
        answer.insert("store", store);
        answer.insert("token", "tok:1");
        awaitTask(session.save(answer));
        QCOMPARE(session.logoUrl(), logo);

        QSignalSpy settled(&ImageLoader::I(), &ImageLoader::settled);
        // Only the missing row has one request and no picture. The message is announced for that
        // row alone, because an expected message that never comes fails the test.
        if (requests > 0 && !shows)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("load failed"));
        QmlHarness h({300, 60});
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\nRectangle { color: 'black'; ShellStoreBadge {} }"),
                 qPrintable(h.errors()));
        QQuickItem *picture = find(h, "storeLogo");
        QQuickItem *mark = find(h, "storeLogoMark");
        QVERIFY(picture && mark);
        // A file address must be reported as settled as well, though nothing is fetched for it. An
        // empty address has no load to wait for.
        if (!logo.isEmpty())
            QTRY_VERIFY(settled.contains(QVariantList{logo}));
        QTRY_COMPARE(picture->property("loaded").toBool(), shows);
        QCOMPARE(picture->isVisible(), shows);
        QCOMPARE(mark->isVisible(), !shows);
        const QPointF centre = picture->mapToScene({picture->width() / 2, picture->height() / 2});
        // The pixel at the logo's centre is compared with the expectation in both directions: red
        // when the logo shows, any other colour when the app mark does. This tests what is drawn
        // and not just the visible flags.
        QTRY_COMPARE(QColor(h.view().grabWindow().pixel(centre.toPoint())) == QColor(Qt::red), shows);
        int fetched = 0;
        for (const RecordedRequest &r : service.requests)
            fetched += r.path.startsWith(QLatin1String("/media/"));
        QCOMPARE(fetched, requests);
        QFile::remove(file);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }

    void screenshots()
    {
        QFETCH(QString, language);
        // Set before the page is loaded, so that its texts and the mirrored root start out in the
        // language under test.
        AppTranslations::I().setLanguage(language);
        signIn(kOwnerPermissions);
        // A second save adds one branch to the profile signIn() has just stored. It carries no
        // token, so it has to come after the call that does.
        awaitTask(session.save([] {
            QVariantMap p = shellScreensProfile(kOwnerPermissions);
            p.insert("branches", QVariantList{QVariantMap{{"s_code", 1}, {"name", "Main"}}});
            return p;
        }()));
        PushService::I().setUnread(7);
        QmlHarness h({1360, 860});
        QVERIFY2(h.loadInline(kMirroredShell),
                 qPrintable(h.errors()));
        QTRY_VERIFY(find(h, "sideItem:/dashboard"));
        QVERIFY(h.settle());
        h.grab("shell_wide_" + language);
        controller()->go("/repairs");
        QVERIFY(h.settle());
        h.grab("shell_wide_repairs_" + language);

        h.resize({430, 900});
        QTRY_VERIFY(shown(find(h, "phoneFrame")));
        controller()->go("/dashboard");
        QVERIFY(h.settle());
        h.grab("shell_phone_" + language);
        controller()->go("/more");
        QTRY_VERIFY(find(h, "morePage"));
        QTRY_VERIFY(shown(find(h, "siteCard")));
        QVERIFY(h.settle());
        h.grab("shell_phone_more_" + language);
        if (language == "ar") {
            // Mirrored: the sidebar stands on the right, the site address still reads left to right.
            QVERIFY(find(h, "siteAddress")->property("effectiveHorizontalAlignment").toInt() == Qt::AlignLeft);
        }
        // The language is shared by the whole process, so English is put back for the tests that
        // follow.
        AppTranslations::I().setLanguage("en");
    }

    void wideSidebarStandsOnTheStartSide()
    {
        AppTranslations::I().setLanguage("ar");
        signIn(kOwnerPermissions);
        QmlHarness h({1200, 800});
        QVERIFY2(h.loadInline(kMirroredShell),
                 qPrintable(h.errors()));
        QQuickItem *sidebar = find(h, "sidebar");
        QTRY_VERIFY(sidebar && sidebar->width() > 0);
        // Scene coordinates still run from the left when the layout is mirrored, so the left edge
        // plus the width must equal the window's 1200 px for the sidebar to touch the right side.
        QCOMPARE(sidebar->mapToScene({0, 0}).x() + sidebar->width(), 1200.0);
        AppTranslations::I().setLanguage("en");
    }

    // Menus open in the window's overlay, outside the mirrored root; their entries still read
    // from the start side: the icon before the label, on the right in Arabic.
    void userMenuReadsFromTheStartSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void userMenuReadsFromTheStartSide()
    {
        QFETCH(QString, language);
        AppTranslations::I().setLanguage(language);
        signIn(kOwnerPermissions);
        QmlHarness h({1200, 800});
        QVERIFY2(h.loadInline(kMirroredShell),
                 qPrintable(h.errors()));
        QQuickItem *button = nullptr;
        // The button can exist before it has been laid out. Waiting for a width above zero keeps
        // the click point from being worked out for an empty item.
        QTRY_VERIFY((button = find(h, "userMenuButton")) && button->width() > 0);
        QVERIFY(h.settle());
        QTest::mouseClick(&h.view(), Qt::LeftButton, {},
                          button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
        // A popup is a QObject and not a visual item, so it is looked up among the object
        // children; find() serves for the entries inside it.
        QObject *popup = h.root()->findChild<QObject *>("userMenuPopup");
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem *entry = find(h, "userMenuSettings");
        QVERIFY(entry && !entry->childItems().isEmpty());
        // Child order is the order of creation and stays the same under mirroring, so index 0
        // remains the icon in both languages and only the measured positions differ.
        const QList<QQuickItem *> parts = entry->childItems().first()->childItems(); // icon, label
        QCOMPARE(parts.size(), 2);
        QVERIFY(h.settle());
        const auto centre = [](QQuickItem *part) { return part->mapToScene({part->width() / 2, 0}).x(); };
        const qreal icon = centre(parts[0]);
        const qreal label = centre(parts[1]);
        const QString where = QString("icon %1, label %2").arg(icon).arg(label);
        // Larger x means further right, so the icon's centre must exceed the label's in Arabic and
        // fall short of it in English.
        QVERIFY2(language == "ar" ? icon > label : icon < label, qPrintable(where));
        AppTranslations::I().setLanguage("en");
    }

    // Signed in against the loopback service: splash, shell, bell count from polling, a local
    // notification for a new entry and its tap opening the repair.
    void wholeRoad()
    {
        // Stands in place before push.init(), so the set-up calls already reach it. The two
        // methods whose results are maps get one, any other call gets true, and the recorded calls
        // are read further down.
        FakeChannel notifications(Channels::Notifications, [](const QString &method, const QVariant &) -> QVariant {
            if (method == "initialize")
                return QVariantMap{{"ready", true}};
            if (method == "launchDetails")
                return QVariantMap{{"launched", false}};
            return true;
        });
        PushService &push = PushService::I();
        push.setDelays(50, 0);
        awaitTask(push.init());
        SplashController::setTimings(30, 400);

        signIn(allowOnly({"sales", "repairs_add"}));
        service.on("ping", TestReply::ok({{"maintenance", QVariantMap{{"on", false}}}}));
        service.on("auth_me", TestReply::ok(shellScreensProfile(allowOnly({"sales", "repairs_add"}))));
        service.on("devices_register", TestReply::ok({{"push_server", false}, {"unread", 2}}));
        // The starting point: two unread, the newest id 40 and no entries to announce. The later
        // answer with id 41 counts as new only against this.
        service.on("notifications_unread", TestReply::ok({{"unread", 2}, {"last_id", 40}, {"latest", QVariantList{}}}));

        QmlHarness h({1200, 800});
        QVERIFY2(h.loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(h.errors()));
        QTRY_COMPARE_WITH_TIMEOUT(nav.current(), QString("/app"), 5000);
        QTRY_VERIFY(find(h, "shellPage"));
        QTRY_VERIFY(controller() && controller()->isReady());
        // Wait until id 40 has been taken over before the answer is changed, or the first poll
        // could already meet 41.
        QTRY_COMPARE(push.lastId(), 40);
        QVERIFY(push.polling());
        QCOMPARE(push.pollInterval(), 60'000);
        QTRY_COMPARE(shellScreensText(find(h, "bellBadgeText")), QString("2"));
        QVERIFY(shown(find(h, "sideItem:/sales")));
        QVERIFY(!find(h, "sideItem:/customers"));

        // The next poll brings a new entry: a local notification, a new count.
        const QVariantMap data{{"go", "repair"}, {"id", 57}};
        // Takes the place of the earlier answer under the same name, so the next poll sees one
        // more unread entry, with its title, text and target.
        service.on("notifications_unread",
                   TestReply::ok({{"unread", 3},
                                  {"last_id", 41},
                                  {"latest", QVariantList{QVariantMap{{"id", 41}, {"title", "Repair ready"},
                                                                      {"body", "#57 is ready"}, {"data", data}}}}}));
        // The interval is 60,000 ms, a full minute, so the poll is started by hand and awaited.
        awaitTask(push.check());
        QTRY_COMPARE(shellScreensText(find(h, "bellBadgeText")), QString("3"));
        QVariantMap shownArgs;
        // Goes through all recorded calls and keeps the arguments of the last show. Its payload is
        // then sent back unchanged as the tap, so what the app wrote into the notification is also
        // what it has to read.
        for (const auto &c : notifications.calls) {
            if (c.method == "show")
                shownArgs = c.args.toMap();
        }
        QCOMPARE(shownArgs.value("id").toInt(), 41);
        QCOMPARE(shownArgs.value("title").toString(), QString("Repair ready"));

        // Opening it lands on the repair, in the repairs section.
        ChannelRegistry::I().events(Channels::NotificationTaps)->send(QVariantMap{{"payload", shownArgs.value("payload")}});
        QTRY_COMPARE(nav.shellCurrent(), QString("/repairs/detail"));
        const QVariantMap props = nav.entries("shell").last().toMap().value("props").toMap();
        // The ticket id may sit directly in the page's properties or one level down under args,
        // and either is accepted. The value must be the 57 from the entry's data, not the
        // notification's own id 41.
        QCOMPARE((props.contains("ticketId") ? props : props.value("args").toMap()).value("ticketId").toInt(), 57);
        QTRY_COMPARE(controller()->section(), QString("/repairs"));
        QTRY_VERIFY(find(h, "sideItem:/repairs")->property("active").toBool());
        QVERIFY(h.settle());
        h.grab("shell_road_repair");

        // Stop the push service while the fake channel and the service's answers still exist. The
        // singleton outlives this test and would otherwise carry its polling into whatever runs
        // next.
        awaitTask(push.onSignedOut());
        push.close();
    }
};

// The test class with Q_OBJECT is declared in this .cpp and not in a header, so its generated
// meta-object code is included below, where the class is complete.
QTEST_MAIN(TestShellScreens)
#include "tst_shell_screens.moc"
