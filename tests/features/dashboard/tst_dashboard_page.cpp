// The home screen in the shell's navigator against the demo service: every card wide and
// narrow in English and Arabic (screenshots), the "Add repair" button, an announcement closed
// for good, a status card and a latest ticket opened with the keyboard and the mouse, the
// punch clock's states and punches (and the location-off text with the demo's position
// switch on), and the screen following a ticket's status change.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/storage/kv_store.h"
#include "core/widgets/motion.h"
#include "core/widgets/toast.h"
#include "features/dashboard/dashboard_controller.h"
#include "features/hr/attendance_card.h"
#include "features/shell/shell_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_home.h"
#include "support/demo_repairs.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/warning_log.h"
#include "support/shown_items.h"
#include "support/shell_host.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {
const QByteArray kShell = shellHostQml(true);
} // namespace

using ShownItems::shown;

class TestDashboardPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    static QQuickItem *in(QQuickItem *scope, const QString &name)
    {
        if (!scope)
            return nullptr;
        for (QQuickItem *child : scope->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = in(child, name))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *inVisible(QQuickItem *scope, const QString &name)
    {
        if (!scope)
            return nullptr;
        for (QQuickItem *child : scope->childItems()) {
            if (child->objectName() == name && shown(child))
                return child;
            if (QQuickItem *found = inVisible(child, name))
                return found;
        }
        return nullptr;
    }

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

    // Opens the shell on the dashboard and waits for the cards and the punch clock.
    void openDashboard(QSize size, const QString &language = "en")
    {
        AppTranslations::I().setLanguage(language);
        h = std::make_unique<QmlHarness>(size);
        QVERIFY2(h->loadInline(kShell), qPrintable(h->errors()));
        QTRY_VERIFY(AppNav::shellMounted());
        QTRY_VERIFY(inVisible(h->root(), "dashBody"));
        QTRY_VERIFY(shown(in(h->root(), "attendanceCard")));
        QVERIFY(h->settle());
    }

    AttendanceCardState *card() const
    {
        QQuickItem *c = in(h->root(), "attendanceCard");
        return c ? c->property("cardState").value<AttendanceCardState *>() : nullptr;
    }

    QString text(const QString &name) const
    {
        QQuickItem *i = inVisible(h->root(), name);
        return i ? i->property("text").toString() : QString();
    }

    // Tab until the item named `name` (or its tap target) holds the keyboard focus.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(&h->view(), Qt::Key_Tab);
            // Looked up after each step: a reload may have made the item anew.
            QQuickItem *target = inVisible(h->root(), name);
            QQuickItem *f = target ? h->view().activeFocusItem() : nullptr;
            for (QQuickItem *p = f; p; p = p->parentItem()) {
                if (p == target)
                    return true;
            }
        }
        return false;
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
        DemoHome::reset(false);
        Scoped::clear();
        SessionService::I().resetForTests();
        awaitTask(AppStorage::store().put("ann_hidden", QVariantList()));
        QVariantMap p = ScreenFixture::profile("admin", {{"repairs_add", true}});
        p.insert("user", QVariantMap{{"id", 1}, {"name", "Demo Owner"}, {"role", "admin"}});
        ScreenFixture::signIn(p);
        Toast::I().reset();
        WarningLog::clear();
    }

    void cleanup()
    {
        h.reset();
        Scoped::clear();
        NavState::I().resetForTests();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void everyCard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::newRow("en wide") << "en" << QSize(1400, 900) << true;
        QTest::newRow("en narrow") << "en" << QSize(760, 1300) << false;
        QTest::newRow("ar wide") << "ar" << QSize(1400, 900) << true;
        QTest::newRow("ar narrow") << "ar" << QSize(430, 1500) << false;
    }
    void everyCard()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        openDashboard(size, language);
        QQuickItem *root = h->root();
        // The greeting names the first word of the user's name.
        QVERIFY2(text("pageTitle").endsWith("Demo"), qPrintable(text("pageTitle")));
        QCOMPARE(countShown("dashAnnouncement"), 3);
        QCOMPARE(countShown("statCard_"), 8);
        QVERIFY(shown(in(root, "dashToday")));
        QVERIFY(shown(in(root, "dashLowStock")));
        QVERIFY(shown(in(root, "dashFinance")));
        QVERIFY(shown(in(root, "dashOnboarding")));
        QCOMPARE(text("obCount"), QString("3/6"));
        QCOMPARE(countShown("dashRepair"), 5);
        QCOMPARE(shown(in(root, "dashAddRepair")), wide);
        QCOMPARE(shown(in(root, "dashWide")), wide);
        QCOMPARE(shown(in(root, "dashNarrow")), !wide);
        QQuickItem *latest = inVisible(root, wide ? "dashLatestWide" : "dashLatestNarrow");
        QQuickItem *finance = inVisible(root, "dashFinance");
        const QPointF l = latest->mapToScene({0, 0});
        const QPointF f = finance->mapToScene({0, 0});
        if (wide) // beside the side cards, on the start side
            QVERIFY(language == "en" ? l.x() < f.x() : l.x() > f.x());
        else // under them
            QVERIFY(l.y() > f.y());
        // The first row of status cards: all eight at this width, else four or two.
        QQuickItem *ready = inVisible(root, "statCard_ready");
        QQuickItem *overdue = inVisible(root, "statCard_overdue");
        QCOMPARE(qFuzzyCompare(ready->mapToScene({0, 0}).y(), overdue->mapToScene({0, 0}).y()), size.width() >= 1400);
        h->grab(QStringLiteral("dashboard-%1-%2").arg(wide ? "wide" : "narrow", language));
    }

    void closedAnnouncementStaysClosed()
    {
        openDashboard({1400, 900});
        QCOMPARE(countShown("dashAnnouncement"), 3);
        QVERIFY(h->clickItem(inVisible(h->root(), "annClose")));
        QTRY_COMPARE(countShown("dashAnnouncement"), 2);
        QTRY_VERIFY(AppStorage::annHidden().contains(41));
        // A restart: the scoped controllers go, the screen comes again.
        h.reset();
        Scoped::clear();
        NavState::I().resetForTests();
        openDashboard({1400, 900});
        QCOMPARE(countShown("dashAnnouncement"), 2);
    }

    void keysAndMouseOpenTheirPages()
    {
        openDashboard({1400, 900});
        QVERIFY(tabTo("statCard_ready"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/repairs"));
        const QVariantMap top = NavState::I().entries("shell").last().toMap();
        QCOMPARE(top.value("props").toMap().value("args").toMap().value("status").toString(), QString("ready"));
        // Back to the dashboard, then a latest ticket with the mouse.
        ShellController::put()->go("/dashboard");
        QTRY_VERIFY(inVisible(h->root(), "dashRepair"));
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(inVisible(h->root(), "dashRepair")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
        QVERIFY(NavState::I().entries("shell").last().toMap().value("props").toMap().value("ticketId").toLongLong() > 0);
        // Its back button leads back to the dashboard.
        QVERIFY(h->settle());
        QVERIFY(h->clickItem(inVisible(h->root(), "pageBack")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/dashboard"));
    }

    void punchInAndOut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void punchInAndOut()
    {
        QFETCH(QString, language);
        openDashboard({760, 1300}, language);
        // A punch is a write: the dashboard reloads and makes its card anew, so the card's
        // state is looked up each time.
        auto action = [this] { return card() ? card()->action() : QString(); };
        auto busy = [this] { return card() && card()->busy(); };
        QCOMPARE(action(), QString("in"));
        h->grab("attendance-in-" + language);
        const int reply = DashboardController::scoped()->replyId();
        QVERIFY(h->clickItem(inVisible(h->root(), "punchPress")));
        QTRY_COMPARE(action(), QString("out"));
        QTRY_VERIFY(!busy());
        // The reload that follows the write has landed before the keys go to the new card.
        QTRY_VERIFY(DashboardController::scoped()->replyId() > reply);
        QTRY_COMPARE(action(), QString("out"));
        QTRY_COMPARE(text("punchLabel"), AppTranslations::I().tr("hr.btn_check_out"));
        QVERIFY(h->settle());
        h->grab("attendance-out-" + language);
        // Enter on the focused button checks out.
        QVERIFY(tabTo("punchButton"));
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(action(), QString("done"));
        QTRY_VERIFY(shown(in(h->root(), "attendanceNote")));
        QVERIFY(!shown(in(h->root(), "punchButton")));
        QVERIFY(h->settle());
        h->grab("attendance-done-" + language);
    }

    // Beside the lines, the punch button keeps its width and stands at the end of the card,
    // the left in Arabic, also when the language changes while the card is shown.
    void punchButtonFollowsALanguageChange_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        QTest::newRow("en to ar") << "en" << "ar";
        QTest::newRow("ar to en") << "ar" << "en";
    }
    void punchButtonFollowsALanguageChange()
    {
        QFETCH(QString, first);
        QFETCH(QString, then);
        AppTranslations::I().setLanguage(first);
        h = std::make_unique<QmlHarness>(QSize(1400, 900));
        QVERIFY2(h->loadInline("import QtQuick\nimport Morvelta\nItem {\n"
                               "  LayoutMirroring.enabled: AppTranslations.rtl\n"
                               "  LayoutMirroring.childrenInherit: true\n"
                               "  ShellPage { anchors.fill: parent } }"),
                 qPrintable(h->errors()));
        QTRY_VERIFY(shown(in(h->root(), "attendanceCard")));
        QVERIFY(h->settle());
        const auto placed = [this](const QString &language) {
            QQuickItem *c = in(h->root(), "attendanceCard");
            QQuickItem *b = inVisible(h->root(), "punchButton");
            if (!c || !b || b->width() != 210)
                return false;
            const qreal x = b->mapToScene({0, 0}).x() - c->mapToScene({0, 0}).x();
            return language == "ar" ? qAbs(x - 20) < 1 : qAbs(x + b->width() - (c->width() - 20)) < 1;
        };
        QTRY_VERIFY(placed(first));
        AppTranslations::I().setLanguage(then);
        QVERIFY(h->settle());
        QTRY_VERIFY(placed(then));
    }

    void positionSwitchWithoutASource()
    {
        // The runner's answer on a computer without any position source.
        FakeChannel loc(Channels::Location, [](const QString &method, const QVariant &) -> QVariant {
            if (method == "serviceEnabled")
                return false;
            throw PlatformException(ChannelCodes::Unavailable, "no position source on this computer");
        });
        DemoHome::reset(true);
        openDashboard({1400, 900});
        QVERIFY(!card()->geoNote().isEmpty());
        QVERIFY(h->clickItem(inVisible(h->root(), "punchPress")));
        QTRY_COMPARE(Toast::I().message(), AppTranslations::I().tr("hr.loc_off"));
        QTRY_VERIFY(card() && !card()->busy());
        QCOMPARE(card()->action(), QString("in"));
        QCOMPARE(loc.methods(), QStringList{"serviceEnabled"});
        int posts = 0;
        for (const RecordedRequest &r : service.requestsTo("hr"))
            posts += r.method == "POST" ? 1 : 0;
        QCOMPARE(posts, 0);
        QVERIFY(h->settle());
        h->grab("attendance-geo-off-en");
    }

    void followsATicketsStatusChange()
    {
        openDashboard({1400, 900});
        DashboardController *c = DashboardController::scoped();
        const qint64 pending = c->counts().of("pending");
        const int loads = service.count("dashboard");
        const QVariantMap list = awaitTask(ApiClient::I().get("repairs_list", {{"status", "pending"}, {"limit", 1}}));
        const qint64 id = list.value("data").toList().value(0).toMap().value("r_id").toLongLong();
        QVERIFY(id > 0);
        awaitTask(ApiClient::I().post("repairs_update_status", {{"repair_id", id}, {"status", "progress"}}));
        QTRY_VERIFY(service.count("dashboard") > loads);
        QTRY_COMPARE(c->counts().of("pending"), pending - 1);
    }
};

QTEST_MAIN(TestDashboardPage)
#include "tst_dashboard_page.moc"
