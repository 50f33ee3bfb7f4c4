// The repair detail screen in the shell's navigator against the loopback service: the title
// before and after the answer, the error view with retry, one or two columns at 860 px of
// body width, the password reveal, calling and messaging the client through the link
// channel, copying, deleting from the menu, changes and deletions made elsewhere, read-only
// tickets, two screens of tickets at once, the progress and approval card, and screenshots of a full ticket in English and
// Arabic, narrow and wide.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/platform/channels.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/repairs/repair_detail_controller.h"
#include "features/repairs/repair_events.h"
#include "features/repairs/repairs_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/fake_channels.h"
#include "support/screen_fixture.h"
#include "support/warning_log.h"
#include "support/shown_items.h"
#include "support/shell_host.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {
// The window content openShell() loads for each test, built once at start-up and shared, since
// nothing here changes it.
const QByteArray kShell = shellHostQml(false);

// Builds a ticket with nearly every card filled, so a test changes only the keys it is about. The
// sums agree with each other: total 120 less paid 50 leaves 70, and less cost 40 gives a profit of
// 80. warranty_of 5 is what puts the claim pill on the hero, and the empty approval means that
// nobody has asked the client yet.
QVariantMap pageTicket(qint64 id = 7)
{
    return {{"r_id", id},
            {"track", "A-1207"},
            {"tracking_url", "https://demo.test/t/A-1207"},
            {"status", "progress"},
            {"status_label", "In progress"},
            {"is_overdue", true},
            {"created", "2024-05-01 10:15"},
            {"due_at", "2024-05-03 18:30"},
            {"device_title", "iPhone 13 Pro · Graphite"},
            {"problem", "Cracked screen, touch does not respond on the left side.\nDropped twice."},
            {"fault_type", "Screen"},
            {"serial", "356789104455667"},
            {"pass", "4711"},
            {"pattern", "0,1,2,4,6,7,8"},
            {"extras_list", QVariantList{"Case", "SIM tray", "Charger"}},
            {"notes", "Customer waits for a call before ordering parts."},
            {"client", QVariantMap{{"id", 3}, {"name", "Sara Ali"}, {"phone", "+964 770 123 4567"}, {"address", "Karrada, Baghdad"}}},
            {"technician", QVariantMap{{"id", 2}, {"name", "Omar"}}},
            {"total", 120},
            {"paid", 50},
            {"remaining", 70},
            {"cost", 40},
            {"profit", 80},
            {"currency", "USD"},
            {"warranty", QVariantMap{{"days", 30}, {"end", QVariant::fromValue(nullptr)}}},
            {"warranty_of", 5},
            {"approval", ""},
            {"approval_at", ""}};
}

// Wraps a ticket in the shape of a detail answer. The parts, the log and the message data stay the
// same whatever the ticket says, so a test that changes the status still gets a log ending in
// "progress". One qty is a number and the other the text "2", so both forms go through the parser;
// the cost is 85.5 + 2 × 1.5 = 88.5.
QVariantMap pageDetailAnswer(const QVariantMap &ticket)
{
    return {{"repair", ticket},
            {"parts", QVariantList{QVariantMap{{"rp_id", 41}, {"name", "iPhone 13 screen (OLED)"}, {"qty", 1}, {"cost", 85.5}},
                                   QVariantMap{{"rp_id", 42}, {"name", "Screen adhesive"}, {"qty", "2"}, {"cost", 1.5}}}},
            {"parts_cost", 88.5},
            {"status_log", QVariantList{QVariantMap{{"status", "pending"}, {"at", "2024-05-01 10:15"}},
                                        QVariantMap{{"status", "progress"}, {"at", "2024-05-01 12:40"}}}},
            {"whatsapp", QVariantMap{{"phone", "9647701234567"},
                                     {"current", QVariantMap{{"url", "https://wa.me/9647701234567?text=Hello"}, {"text", "Hello"}}}}}};
}

// The profile init() signs in with: an admin who may see finance, edit and delete. With these
// rights in place, a control that is missing in a test is missing because of the ticket and not
// because of the user.
QVariantMap ownerProfile(bool approval = true)
{
    return {{"user", QVariantMap{{"id", 1}, {"name", "Owner"}, {"role", "admin"}}},
            {"store", QVariantMap{{"id", 1}, {"currency", "USD"}}},
            {"permissions", QVariantMap{{"finance", true}, {"repairs_delete", true}, {"repairs_edit", true}}},
            {"warranty", QVariantMap{{"on", true}, {"days", 30}, {"approval", approval}}}};
}
} // namespace

using ShownItems::shown;

// Each test scripts the answers of the loopback service, opens the shell in a window of a chosen
// size, routes to a ticket and then checks named items in the visual tree. init() sets the default
// answer and a signed-in owner, so a test scripts only what differs, and it must do so before the
// request it is meant for. The page and its controller are looked up afresh through page() and
// controllerOf(), because navigation creates and destroys them. Sheets and dialogs are answered
// from scripted lists, in the order in which they open.
class TestRepairDetailPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    // Refers into fx, so it has to stay declared after it.
    TestService &service = fx.service;
    // A bare object given to Toast as its overlay. No toast is drawn here; the tests read the
    // message from Toast itself.
    QObject toastOverlay;
    // Records what the app asks of the link channel. It is made anew for each test, so launched()
    // starts out empty.
    std::unique_ptr<FakeChannel> launcher;
    // The window of the running test, null until openShell(). It is declared last, so it is also
    // destroyed first, while the service and the channel still exist.
    std::unique_ptr<QmlHarness> h;

    // The addresses passed to "launch", oldest first. Other calls on the channel are skipped, so a
    // mere query never counts as a launch.
    QStringList launched() const
    {
        QStringList out;
        for (const auto &c : launcher->calls)
            if (c.method == QLatin1String("launch"))
                out.append(c.args.toMap().value("url").toString());
        return out;
    }

    // Waits for the shell to be mounted, since the tests navigate right after this returns. A
    // failed check leaves only this helper, though it still marks the test as failed.
    void openShell(QSize size)
    {
        h = std::make_unique<QmlHarness>(size);
        QVERIFY2(h->loadInline(kShell), qPrintable(h->errors()));
        QTRY_VERIFY(AppNav::shellMounted());
    }

    // Lists the open detail screens in the order of the visual tree, where a screen stacked later
    // comes later. The list is built anew on each call, so it can be polled while screens come and
    // go.
    QList<QQuickItem *> pages() const
    {
        QList<QQuickItem *> out;
        collectPages(h->root(), out);
        return out;
    }

    static void collectPages(QQuickItem *scope, QList<QQuickItem *> &out)
    {
        // Does not look inside a page once it is found, so each screen is counted once.
        for (QQuickItem *child : scope->childItems()) {
            if (child->objectName() == QLatin1String("repairDetailPage"))
                out.append(child);
            else
                collectPages(child, out);
        }
    }

    // The newest detail screen.
    QQuickItem *page() const
    {
        // Null while no detail screen exists, which lets the callers poll with
        // QTRY_VERIFY(page()).
        const auto all = pages();
        return all.isEmpty() ? nullptr : all.last();
    }

    static RepairDetailController *controllerOf(QQuickItem *p)
    {
        // Gives null for a missing page and also for a property that does not hold this controller
        // type yet, so it can be polled while the page is being built.
        return p ? p->property("controller").value<RepairDetailController *>() : nullptr;
    }

    // The first item named `name` below `scope`, through the visual tree (repeated items
    // have no object parent).
    static QQuickItem *in(QQuickItem *scope, const QString &name)
    {
        // A null scope gives null, so lookups can be nested, as in in(in(p, "errorView"),
        // "stateAction").
        if (!scope)
            return nullptr;
        // Depth first: a child and everything below it are searched before its next sibling. The
        // scope itself is not tested, and hidden items are found too, so a null result means the
        // item was never created, while shown() tells whether it can be seen.
        for (QQuickItem *child : scope->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = in(child, name))
                return found;
        }
        return nullptr;
    }

    // Opens ticket `id` as the shell's only page and waits for its body.
    QQuickItem *openTicket(int id = 7)
    {
        // section() leaves this ticket as the only page, so page() below cannot settle on one
        // underneath it.
        AppNav::section("/repairs/detail", id);
        QQuickItem *p = nullptr;
        // QTRY_VERIFY returns without a value when it fails, which a function returning a pointer
        // does not allow, so it runs inside a lambda. After a failure the test is marked as
        // failed, but p is still returned and may be null.
        [&] { QTRY_VERIFY((p = page()) && controllerOf(p) && controllerOf(p)->hasAnswer()); }();
        // The answer reaches the controller before the body is built from it, so the body needs a
        // wait of its own.
        [&] { QTRY_VERIFY(in(p, "repairDetailBody")); }();
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.start());
        // Change ticks are gathered for this long before they cause a reload; a short delay keeps
        // the tests that wait for one quick.
        DataSync::I().setDebounceMs(30);
        // Without animations, items take their final place and visibility at once and a check does
        // not catch them halfway.
        Motion::I().setEnabled(false);
        Toast::I().attachOverlay(&toastOverlay);
        // From here on warnings are collected, and cleanup() fails a test that caused one.
        WarningLog::install();
    }

    void cleanupTestCase() { WarningLog::uninstall(); }

    void init()
    {
        fx.reset();
        // Destroys the old fake before the new one is made. With the assignment alone, the new one
        // would be set up on the channel first and the old one torn down after it.
        launcher.reset();
        // Launches succeed; no messaging app is installed, so chats open on the web.
        launcher = std::make_unique<FakeChannel>(Channels::UrlLauncher, [](const QString &method, const QVariant &) {
            return QVariant(method == QLatin1String("launch"));
        });
        // The answer a test gets unless it scripts its own: on() replaces it, while once() goes
        // before it for a single request.
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(pageTicket())));
        // Controllers that an earlier test put into the scope would otherwise live on and react to
        // this test's events.
        Scoped::clear();
        // The reset comes before signIn(), as the other way round it would throw away the profile.
        SessionService::I().resetForTests();
        ScreenFixture::signIn(ownerProfile());
        awaitTask(AppStorage::setWaMode("web"));
        Toast::I().reset();
        // Cleared last, so that only warnings from the test itself and its teardown count in
        // cleanup().
        WarningLog::clear();
    }

    void cleanup()
    {
        // The window goes first, so no page is left to react when the navigation state is reset,
        // and warnings raised while it closes are still caught by the check at the end.
        h.reset();
        NavState::I().resetForTests();
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void titleBeforeAndAfterTheAnswer()
    {
        // The delay leaves time to look at the page before its answer arrives. Answered at once,
        // the skeleton and the fallback title could be gone before the first check.
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(pageTicket())).after(400));
        openShell({900, 900});
        AppNav::section("/repairs/detail", 7);
        QTRY_VERIFY(page());
        // The same page is checked before and after the answer, so the title has to change in
        // place.
        QQuickItem *p = page();
        QCOMPARE(p->property("ticketId").toInt(), 7);
        // Until the tracking number is known the title is a plain word; "#A-1207" takes its place
        // below.
        QCOMPARE(in(p, "pageTitle")->property("text").toString(), QString("Repair"));
        QVERIFY(!shown(in(p, "detailEdit")));
        QVERIFY(!shown(in(p, "detailMore")));
        QVERIFY(shown(in(p, "detailSkeleton")));

        QTRY_COMPARE(in(p, "pageTitle")->property("text").toString(), QString("#A-1207"));
        QCOMPARE(p->property("subtitle").toString(), QString::fromUtf8("iPhone 13 Pro · Graphite"));
        QVERIFY(shown(in(p, "detailEdit")));
        QVERIFY(shown(in(p, "detailMore")));
        QVERIFY(!shown(in(p, "detailSkeleton")));
        QCOMPARE(service.last("repairs_detail").query.value("id").toString(), QString("7"));
    }

    void firstFailureShowsTheErrorViewAndRetries()
    {
        // Only the first request is refused. The retry gets the normal answer from init(), so the
        // button alone is enough to recover.
        service.once("repairs_detail", TestReply::refusal("not_found", 404));
        openShell({900, 900});
        AppNav::section("/repairs/detail", 7);
        QTRY_VERIFY(page() && shown(in(page(), "errorView")));
        QQuickItem *p = page();
        // The body must not exist at all here, not merely be hidden.
        QVERIFY(!in(p, "repairDetailBody"));
        QVERIFY(h->clickItem(in(in(p, "errorView"), "stateAction")));
        QTRY_VERIFY(in(p, "repairDetailBody"));
        QVERIFY(!shown(in(p, "errorView")));

        // A later failed reload keeps the body and shows nothing.
        service.on("repairs_detail", TestReply::refusal("server_error", 500));
        // Awaited directly, so the failed reload is over before the checks that nothing has
        // changed.
        awaitTask(controllerOf(p)->loadTask());
        QVERIFY(shown(in(p, "repairDetailBody")));
        QVERIFY(!shown(in(p, "errorView")));
        // init() has reset the toasts, so 0 means that none has been shown since.
        QCOMPARE(Toast::I().entry(), 0);
    }

    // 860 px of body width and more: two columns; the narrow frame keeps 16 px each side.
    void columns_data()
    {
        // The body is 32 px narrower than the window: 891 - 32 = 859 stays in one column and 892 -
        // 32 = 860 is the first width with two.
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("wide");
        QTest::newRow("859 px body") << 891 << false;
        QTest::newRow("860 px body") << 892 << true;
    }
    void columns()
    {
        QFETCH(int, window);
        QFETCH(bool, wide);
        openShell({window, 2200});
        QQuickItem *p = openTicket();
        QQuickItem *body = in(p, "repairDetailBody");
        QCOMPARE(body->width(), window - 32.0);
        QCOMPARE(body->property("wide").toBool(), wide);
        QCOMPARE(shown(in(p, "detailWide")), wide);
        QCOMPARE(shown(in(p, "detailNarrow")), !wide);

        // The order from top to bottom in one column. With two columns the list serves only to
        // check that each card is shown.
        const QStringList order{"detailHero", "detailProgress", "detailClientCard", "detailDeviceCard",
                                "detailMoneyCard", "detailPartsCard", "detailTimelineCard", "detailQrCard"};
        QHash<QString, QQuickItem *> cards;
        for (const QString &name : order) {
            cards.insert(name, in(p, name));
            QVERIFY2(shown(cards.value(name)), qPrintable(name));
        }
        // The cards have different parents, so their own y values cannot be compared; scene
        // coordinates can.
        auto top = [](QQuickItem *i) { return i->mapToScene(QPointF(0, 0)); };
        if (!wide) {
            auto ordered = [&] {
                for (int i = 1; i < order.size(); ++i) {
                    // Each card must start below the start of the one before it. Comparing
                    // neighbours is enough to prove the whole order, and equal positions fail,
                    // which catches cards that are not laid out yet.
                    if (top(cards.value(order.at(i))).y() <= top(cards.value(order.at(i - 1))).y())
                        return false;
                }
                return true;
            };
            QTRY_VERIFY(ordered());
            QCOMPARE(cards.value("detailDeviceCard")->width(), body->width());
        } else {
            QCOMPARE(cards.value("detailHero")->width(), body->width());
            QCOMPARE(cards.value("detailDeviceCard")->parentItem()->objectName(), QString("detailFirstColumn"));
            QCOMPARE(cards.value("detailPartsCard")->parentItem()->objectName(), QString("detailFirstColumn"));
            QCOMPARE(cards.value("detailTimelineCard")->parentItem()->objectName(), QString("detailFirstColumn"));
            QCOMPARE(cards.value("detailClientCard")->parentItem()->objectName(), QString("detailSecondColumn"));
            QCOMPARE(cards.value("detailMoneyCard")->parentItem()->objectName(), QString("detailSecondColumn"));
            QCOMPARE(cards.value("detailQrCard")->parentItem()->objectName(), QString("detailSecondColumn"));
            // 3 : 2 with 14 px between, both columns starting under the progress card.
            const double first = cards.value("detailDeviceCard")->width();
            const double second = cards.value("detailClientCard")->width();
            // Worked through for the 892 px window: 860 - 14 leaves 846, shared out as 507.6 and
            // 338.4, and 507.6 / 338.4 = 1.5.
            QCOMPARE(first + second + 14, body->width());
            QCOMPARE(first / second, 1.5);
            // The second column opens with the photo card, then the client.
            QQuickItem *photo = in(p, "detailPhotoCard");
            QVERIFY(shown(photo));
            QCOMPARE(photo->parentItem()->objectName(), QString("detailSecondColumn"));
            // Both columns start at the same height. This is polled because positions may settle
            // only after the cards are shown.
            QTRY_COMPARE(top(cards.value("detailDeviceCard")).y(), top(photo).y());
            QVERIFY(top(cards.value("detailClientCard")).y() > top(photo).y());
            QTRY_COMPARE(top(cards.value("detailDeviceCard")).y(),
                         top(cards.value("detailProgress")).y() + cards.value("detailProgress")->height() + 14);
        }
    }

    void revealsThePasswordForThisScreenOnly()
    {
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        QQuickItem *row = in(p, "deviceRow_pass");
        QVERIFY(row);
        // Six dots for a password of four characters, so the mask does not give away its length.
        QCOMPARE(in(row, "deviceValue")->property("text").toString(), QString::fromUtf8("••••••"));
        QVERIFY(h->clickItem(in(row, "passReveal")));
        QTRY_VERIFY(in(row, "deviceValue")->property("text").toString().contains("4711"));

        // A reload keeps the reveal; a new screen starts hidden.
        awaitTask(controllerOf(p)->loadTask());
        // The row is looked up again because the reload may have rebuilt it, and the old pointer
        // must not be used after that.
        QTRY_VERIFY((row = in(p, "deviceRow_pass")) && in(row, "deviceValue")->property("text").toString().contains("4711"));
        // The same ticket on a new screen: the reveal belongs to the screen and is not remembered
        // for the ticket.
        p = openTicket();
        QTRY_COMPARE(in(in(p, "deviceRow_pass"), "deviceValue")->property("text").toString(), QString::fromUtf8("••••••"));
        // The pattern "0,1,2,4,6,7,8" has seven points. Unlike the password, it is checked here
        // without any tap to reveal it.
        QCOMPARE(in(in(p, "deviceRow_pattern"), "devicePattern")->property("dotCount").toInt(), 7);
    }

    void callsAndMessagesTheClient()
    {
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        QVERIFY(h->clickItem(in(p, "clientCall")));
        // The spaces of "+964 770 123 4567" are dropped and the plus sign is kept.
        QTRY_COMPARE(launched(), QStringList{"tel:+9647701234567"});

        // The customer message sheet gets the phone and the cards of the status: the client
        // card's button passes the ticket's status, the hero's the shown one ("pending" for a
        // ticket without one), whose own message is left out of the cards.
        QVariantMap t = pageTicket();
        QVariantMap answer = pageDetailAnswer(t);
        QVariantMap wa = answer.value("whatsapp").toMap();
        // There is no entry for "progress", the ticket's own status, so nothing has to be left out
        // in the first round.
        wa.insert("by_status", QVariantMap{{"pending", QVariantMap{{"url", "https://wa.me/1?text=p"}, {"text", "P"}}},
                                           {"ready", QVariantMap{{"url", "https://wa.me/1?text=r"}, {"text", "R"}}}});
        // value() gave a copy of the nested map, so the changed copy has to be put back.
        answer.insert("whatsapp", wa);
        t.remove("status");
        // The same messages with a ticket that has no status; only the fallback to "pending" can
        // then explain a different list of cards.
        QVariantMap noStatus = answer;
        noStatus.insert("repair", t);
        service.on("repairs_detail", TestReply::ok(answer));
        awaitTask(controllerOf(p)->loadTask());
        // Two empty answers: both sheets close without a choice. The recorded requests then show
        // what each was opened with.
        auto scripted = SheetHost::I().setScriptedAnswers({QVariant(), QVariant()});
        QVERIFY(h->clickItem(in(p, "clientWhatsApp")));
        QTRY_COMPARE(scripted->requests.size(), 1);
        QCOMPARE(scripted->requests.at(0).name, QString("CustomerMessageSheet"));
        QCOMPARE(scripted->requests.at(0).args.value("phone").toString(), QString("9647701234567"));
        QStringList statuses;
        for (const QVariant &card : scripted->requests.at(0).args.value("cards").toList())
            statuses.append(card.value<MessageCard>().status);
        // "progress" matches no card, so "pending" and "ready" both stay, after the card without a
        // status.
        QCOMPARE(statuses, (QStringList{"", "pending", "ready"}));

        service.on("repairs_detail", TestReply::ok(noStatus));
        awaitTask(controllerOf(p)->loadTask());
        QVERIFY(h->clickItem(in(p, "heroAction_whatsapp")));
        QTRY_COMPARE(scripted->requests.size(), 2);
        statuses.clear();
        for (const QVariant &card : scripted->requests.at(1).args.value("cards").toList())
            statuses.append(card.value<MessageCard>().status);
        // The hero takes the missing status as "pending", so that card drops out and "ready"
        // remains.
        QCOMPARE(statuses, (QStringList{"", "ready"}));
        // Still just the phone call: opening the sheets has launched nothing.
        QCOMPARE(launched().size(), 1);
    }

    void copiesTrackingNumberAndLink()
    {
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        // Emptied first, so text left on the clipboard by something else cannot make the check
        // pass.
        QGuiApplication::clipboard()->clear();
        QVERIFY(h->clickItem(in(p, "heroCopyTrack")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("A-1207"));
        QCOMPARE(Toast::I().message(), QString("Copied"));
        QVERIFY(h->clickItem(in(p, "qrCopy")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("https://demo.test/t/A-1207"));
        // 21 modules a side is the smallest QR code there is, so a lower number would mean that no
        // code was made.
        QVERIFY(in(p, "trackingQr")->property("modules").toInt() >= 21);
    }

    void deletesFromTheMenuAfterConfirming_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("small id") << qint64(7);
        // 4294967297 is 2^32 + 1. Cut to 32 bits anywhere on its way it would turn into 1, and the
        // comparisons below would fail.
        QTest::newRow("id above 2^32") << qint64(4294967297);
    }

    // The id goes from the list answer through the route to the detail request, the delete
    // and the list row removed.
    void deletesFromTheMenuAfterConfirming()
    {
        QFETCH(qint64, id);
        bool deleted = false;
        // Worked out for each request, so a reload of the list after the deletion no longer brings
        // the row back.
        service.on("repairs_list", [&](const RecordedRequest &) {
            QVariantList rows{QVariantMap{{"r_id", 8}}};
            // Put in front, so that items().first() is the ticket under test and 8 is the row that
            // must survive.
            if (!deleted)
                rows.prepend(QVariantMap{{"r_id", id}});
            return TestReply::ok({{"data", rows}});
        });
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(pageTicket(id))));
        service.on("repairs_delete", [&](const RecordedRequest &) {
            deleted = true;
            return TestReply::ok();
        });
        // Put into the scope before the screen opens, as the list that is expected to lose its row
        // when the ticket is deleted.
        auto *list = Scoped::put<RepairsController>();
        awaitTask(list->loadTask());
        openShell({900, 1600});
        // Gives the deletion a page to return to; the ticket is then opened on top of it.
        AppNav::section("/dashboard");
        // The id is handed over just as the list holds it, with no conversion by the test. The
        // call is not awaited, because the test has to carry on while the page is open.
        runDetached(AppNav::to("/repairs/detail", list->items().first().value("r_id")));
        QTRY_VERIFY(page() && controllerOf(page()) && controllerOf(page())->hasAnswer());
        QTRY_VERIFY(shown(in(page(), "detailMore")));
        QCOMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
        QCOMPARE(page()->property("ticketId").toLongLong(), id);
        QCOMPARE(controllerOf(page())->ticketId(), id);
        QCOMPARE(service.last("repairs_detail").query.value("id").toString(), QString::number(id));

        // The menu takes "delete" and the confirm dialog takes true, in that order.
        SheetHost::I().setScriptedAnswers({"delete", true});
        QVERIFY(h->clickItem(in(page(), "detailMore")));
        QTRY_COMPARE(service.count("repairs_delete"), 1);
        QCOMPARE(service.last("repairs_delete").json().value("id").toLongLong(), id);
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/dashboard"));
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(list->items().first().value("r_id").toInt(), 8);
        QCOMPARE(Toast::I().message(), QString("Repair deleted"));
        // Two requests, the menu and then the dialog: nothing is deleted without the question.
        const auto requests = SheetHost::I().scriptedRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().name, QString("ConfirmDialog"));
    }

    // A change announced elsewhere reloads the screen; a deletion made elsewhere shows the
    // not-found view in place of the ticket.
    void changesMadeElsewhereReachTheScreen()
    {
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        QCOMPARE(in(p, "heroStatusChip")->property("status").toString(), QString("progress"));
        QVariantMap t = pageTicket();
        t.insert("status", "ready");
        // Scripted before the event, so the reload it causes already finds the new status.
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(t)));
        RepairEvents::I().patched(7, {{"status", "ready"}});
        QTRY_COMPARE(in(p, "heroStatusChip")->property("status").toString(), QString("ready"));

        RepairEvents::I().removed(8);
        // The service would still answer for ticket 7, so the not-found view has to come from the
        // event and not from a failed load.
        RepairEvents::I().removed(7);
        QTRY_VERIFY(shown(in(p, "errorView")));
        QVERIFY(!in(p, "repairDetailBody"));
        QCOMPARE(in(p, "errorView")->property("title").toString(), QString("Not found. It may have been deleted"));
        QCOMPARE(in(p, "pageTitle")->property("text").toString(), QString("Repair"));
        // The screen stays open with its message; it does not go back on its own.
        QCOMPARE(NavState::I().shellCurrent(), QString("/repairs/detail"));
    }

    void readOnlyTicketHidesEditing()
    {
        QVariantMap t = pageTicket();
        // The signed-in user has the right to edit, so this flag on the ticket is what takes
        // editing away.
        t.insert("can_edit", false);
        t.insert("status", "awaiting");
        t.insert("approval", "requested");
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(t)));
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        QTRY_VERIFY(!shown(in(p, "detailEdit")));
        QVERIFY(shown(in(p, "detailMore")));
        QVERIFY(!in(p, "heroAction_status"));
        QVERIFY(in(p, "heroAction_whatsapp") && in(p, "heroAction_print"));
        QVERIFY(!shown(in(p, "partsAdd")));
        QVERIFY(!shown(in(p, "partReturn")));
        // The state of the approval stays readable; only the button to act on it goes.
        QVERIFY(shown(in(p, "approvalBox")));
        QVERIFY(!shown(in(p, "approvalButton")));
    }

    void partsAddFollowsBusyAndHandsOver()
    {
        // Slow enough for the busy state to be seen while the deletion is under way.
        service.on("repairs_delete", TestReply::ok().after(400));
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        RepairDetailController *c = controllerOf(p);
        QVERIFY(shown(in(p, "partsAdd")));

        // The picker adds to this ticket through the detail, which reloads.
        service.on("repairs_parts", TestReply::ok());
        const int loads = service.count("repairs_detail");
        // The first answer is the part that was picked, the second the amount. 2 is sent, not the
        // 5 that came with the part.
        auto scripted = SheetHost::I().setScriptedAnswers(
            {QVariantMap{{"part_id", 31}, {"part_name", "Screen"}, {"quantity", 5}}, 2});
        QVERIFY(h->clickItem(in(p, "partsAdd")));
        QTRY_COMPARE(service.count("repairs_parts"), 1);
        QCOMPARE(scripted->requests.at(0).name, QString("PartSearchSheet"));
        QCOMPARE(service.last("repairs_parts").json(),
                 (QVariantMap{{"action", "add"}, {"repair_id", 7}, {"part_id", 31}, {"qty", 2}}));
        // More loads, not exactly one more: a change tick may add a reload of its own.
        QTRY_VERIFY(service.count("repairs_detail") > loads);
        // The add must be finished first, or the busy state seen below could still be its own.
        QTRY_VERIFY(!c->busy());

        // Calls the controller directly, without menu or dialog. The task is held and awaited
        // later, so that the screen can be checked while it runs.
        auto deleting = c->deleteTask();
        QTRY_VERIFY(shown(in(p, "partsBusy")));
        QVERIFY(!shown(in(p, "partsAdd")));
        awaitTask(std::move(deleting));
        // The button comes back once the task is over. The check relies on deleteTask() alone not
        // closing the screen.
        QTRY_VERIFY(shown(in(p, "partsAdd")));
    }

    // A warranty claim opens the earlier ticket on top; each screen keeps its own controller.
    void twoScreensKeepTheirOwnControllers()
    {
        // Answers by the id asked for, so "T-7" and "T-5" tell which ticket a controller has
        // loaded.
        service.on("repairs_detail", [](const RecordedRequest &r) {
            QVariantMap t = pageTicket(r.query.value("id").toInt());
            t.insert("track", "T-" + r.query.value("id").toString());
            return TestReply::ok(pageDetailAnswer(t));
        });
        openShell({900, 1600});
        QQuickItem *lower = openTicket(7);
        // The pill leads to the ticket in warranty_of, which pageTicket() sets to 5.
        QQuickItem *claim = in(lower, "heroPill_claim");
        QVERIFY(h->clickItem(claim));
        QTRY_COMPARE(pages().size(), 2);
        QQuickItem *upper = pages().last();
        QCOMPARE(upper->property("ticketId").toInt(), 5);
        QTRY_VERIFY(controllerOf(upper)->hasAnswer());
        QVERIFY(controllerOf(upper) != controllerOf(lower));
        QCOMPARE(controllerOf(upper)->repair().track, QString("T-5"));

        AppNav::back();
        QTRY_COMPARE(pages().size(), 1);
        // Counted after the upper screen has gone, so its own load is not included.
        const int before = service.count("repairs_detail");
        DataSync::I().changed("repairs_edit");
        // One more request, for ticket 7: the lower screen still follows changes, and the closed
        // one is not expected to load ticket 5 again.
        QTRY_COMPARE(service.count("repairs_detail"), before + 1);
        QCOMPARE(service.last("repairs_detail").query.value("id").toString(), QString("7"));
    }

    void progressCard_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("approval");
        // The columns give the step reached, then whether a note is shown, then whether the
        // approval box is. Only "awaiting" has both, and "delivered", the last step, has neither.
        QTest::newRow("awaiting") << "awaiting" << 1 << true << true;
        QTest::newRow("unrepairable") << "unrepairable" << 2 << true << false;
        QTest::newRow("delivered") << "delivered" << 3 << false << false;
    }
    void progressCard()
    {
        QFETCH(QString, status);
        QFETCH(int, step);
        QFETCH(bool, note);
        QFETCH(bool, approval);
        QVariantMap t = pageTicket();
        t.insert("status", status);
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(t)));
        openShell({900, 1600});
        QQuickItem *p = openTicket();
        QQuickItem *card = in(p, "detailProgress");
        QTRY_COMPARE(card->property("step").toInt(), step);
        QCOMPARE(shown(in(card, "progressNote")), note);
        QCOMPARE(shown(in(card, "approvalBox")), approval);
        // The ticket's approval is empty, so the button offers to ask for the first time.
        if (approval)
            QCOMPARE(in(in(card, "approvalButton"), "buttonLabel")->property("text").toString(), QString("Ask"));
        // The filled bar reaches the current circle.
        QQuickItem *fill = in(card, "progressFill");
        QQuickItem *track = in(card, "progressTrack");
        // With a track of 336 px each step is (336 - 36) / 3 = 100 px, so steps 1, 2 and 3 fill
        // 100, 200 and 300 px.
        QCOMPARE(fill->width(), (track->width() - 36) / 3 * step);
        QVERIFY(!shown(in(card, "cancelledBanner")));
    }

    void cancelledShowsOnlyTheBanner()
    {
        QVariantMap t = pageTicket();
        t.insert("status", "cancelled");
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(t)));
        openShell({900, 1600});
        QQuickItem *card = in(openTicket(), "detailProgress");
        QVERIFY(shown(in(card, "cancelledBanner")));
        QVERIFY(!shown(in(card, "progressTrack")));
        QVERIFY(!shown(in(card, "progressNote")));
        // The owner's profile has approval switched on, so it is the status that keeps the box
        // away.
        QVERIFY(!shown(in(card, "approvalBox")));
    }

    // The demo service: a list ticket opens with its detail and patches its row; an accepted
    // status change shows in the detail, worded in the app's language; a part added to the
    // ticket shows on it; a deleted ticket has no detail any more.
    void demoTicketOpensChangesAndDeletes()
    {
        // Removes the fixed detail answer from init(), so the requests reach the demo service.
        service.clearScripts();
        DemoData::install(service);
        auto *list = Scoped::put<RepairsController>();
        awaitTask(list->loadTask());
        const QVariantMap first = list->items().first();
        const int id = first.value("r_id").toInt();
        // The label is blanked in the list, so the comparison further down can pass only if the
        // loaded detail writes it back to the row.
        list->patch(id, {{"status_label", QVariant()}});
        openShell({900, 1600});
        AppNav::section("/dashboard");
        runDetached(AppNav::to("/repairs/detail", id));
        QTRY_VERIFY(page() && controllerOf(page()) && controllerOf(page())->hasAnswer());
        RepairDetailController *c = controllerOf(page());
        QCOMPARE(c->repair().track, first.value("track").toString());
        QVERIFY(!c->repair().statusLabel.isEmpty());
        QTRY_COMPARE(list->items().first().value("status_label").toString(), c->repair().statusLabel);

        // Picks a status the ticket does not have yet, so the change can be told from the old
        // value.
        const QString next = first.value("status") == "delivered" ? "ready" : "delivered";
        // Paying in full is what brings the remaining amount to 0, checked below.
        const QVariantMap change{{"repair_id", id}, {"status", next}, {"pay_full", 1}};
        (void)awaitTask(ApiClient::I().post("repairs_update_status", change));
        // A reload started meanwhile (a change tick) may be the one that lands.
        awaitTask(c->loadTask());
        QTRY_COMPARE(c->repair().rawStatus, next);
        QTRY_COMPARE(c->repair().remaining, 0.0);

        const QList<PartSearchItem> found = awaitTask(c->searchParts("battery"));
        QCOMPARE(found.size(), 1);
        // Taken before the add, so the checks hold whatever parts the demo ticket starts with.
        const int lines = int(c->parts().size());
        const double cost = c->partsCost();
        QVERIFY(awaitTask(c->addPart(found.first(), 2)));
        // The add reloads the detail; a reload started meanwhile (a change tick) may be the one
        // that lands.
        QTRY_COMPARE(c->parts().size(), lines + 1);
        QCOMPARE(c->parts().last().name, QString("iPhone 13 battery"));
        QCOMPARE(c->parts().last().qty, 2);
        // The new line adds its unit cost twice, as its quantity is 2.
        QCOMPARE(c->partsCost(), cost + 2 * found.first().unitCost);
        // Lines are numbered from 0, so the old count is the index of the new one: with two parts
        // before, it is partLine2.
        QTRY_VERIFY(shown(in(page(), "partLine" + QString::number(lines))));
        QCOMPARE(in(in(page(), "partLine" + QString::number(lines)), "partName")->property("text").toString(),
                 QString("iPhone 13 battery"));

        // In Arabic (a reload that left in English may still land first, so load until it
        // has gone by).
        AppTranslations::I().setLanguage("ar");
        // QTRY_COMPARE calls this again on each try, so every try is a fresh load in the current
        // language.
        auto labelNow = [c] {
            awaitTask(c->loadTask());
            return c->repair().statusLabel;
        };
        QTRY_COMPARE(labelNow(), AppTranslations::I().tr("status." + next));
        QCOMPARE(service.last("repairs_detail").header("x-lang"), QByteArray("ar"));
        // Makes sure that the Arabic and English words differ; if they were the same, the
        // comparison above would prove nothing.
        QVERIFY(c->repair().statusLabel != AppTranslations::I().table("en").value("status." + next));
        QCOMPARE(c->parts().size(), lines + 1);
        AppTranslations::I().setLanguage("en");

        SheetHost::I().setScriptedAnswers({"delete", true});
        QTRY_VERIFY(shown(in(page(), "detailMore")));
        QVERIFY(h->clickItem(in(page(), "detailMore")));
        QTRY_COMPARE(NavState::I().shellCurrent(), QString("/dashboard"));
        // A controller of its own, without a screen, asks the service anew, so the result does not
        // rest on what the closed page knew.
        RepairDetailController gone(id);
        awaitTask(gone.loadTask());
        QVERIFY(!gone.hasAnswer());
        QCOMPARE(gone.error()->code, QString("not_found"));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        // The narrow windows leave a body of 430 - 32 = 398 px and the wide ones 1240 - 32 = 1208
        // px, well to either side of 860.
        QTest::newRow("en narrow") << "en" << QSize(430, 2350);
        QTest::newRow("en wide") << "en" << QSize(1240, 1500);
        QTest::newRow("ar narrow") << "ar" << QSize(430, 2350);
        QTest::newRow("ar wide") << "ar" << QSize(1240, 1500);
    }
    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        // Set before the shell opens, so the page is built in this language from the start.
        AppTranslations::I().setLanguage(language);
        QVariantMap t = pageTicket();
        t.insert("status", "awaiting");
        t.insert("status_label", language == "ar" ? QString::fromUtf8("بانتظار موافقة الزبون") : QString("Awaiting approval"));
        t.insert("approval", "requested");
        t.insert("approval_at", "2024-05-02 09:05");
        if (language == "ar") {
            t.insert("device_title", QString::fromUtf8("آيفون 13 برو · رمادي"));
            t.insert("problem", QString::fromUtf8("الشاشة مكسورة ولا تستجيب للمس من الجهة اليسرى."));
            t.insert("client", QVariantMap{{"id", 3}, {"name", QString::fromUtf8("رنا حسن")}, {"phone", "+964 770 123 4567"},
                                           {"address", QString::fromUtf8("الكرادة، بغداد")}});
            t.insert("extras_list", QVariantList{QString::fromUtf8("غطاء"), QString::fromUtf8("شريحة")});
            t.insert("notes", QString::fromUtf8("الزبون ينتظر اتصالاً قبل طلب القطع."));
        }
        service.on("repairs_detail", TestReply::ok(pageDetailAnswer(t)));
        openShell(size);
        QQuickItem *p = openTicket();
        QTRY_VERIFY(shown(in(p, "detailQrCard")));
        QVERIFY(h->settle());
        // This goes by the window while the layout goes by the body; at these two widths both give
        // the same answer.
        const QString name = QString("repair_detail_%1_%2").arg(language, size.width() < 860 ? "narrow" : "wide");
        const QString file = h->grab(name);
        const QImage shot(file);
        QVERIFY(!shot.isNull());
        // The hero is the dark card at the top of the body, on the start side.
        QQuickItem *hero = in(p, "detailHero");
        // The middle of the hero, 6 px above its lower edge. The scene point is used as a pixel of
        // the picture, so the picture has to have one pixel for each scene unit.
        const QPointF inHero = hero->mapToScene(QPointF(hero->width() / 2, hero->height() - 6));
        const QColor c = shot.pixelColor(inHero.toPoint());
        // Lightness runs from 0 to 255, so this accepts any dark shade and does not tie the test
        // to one colour.
        QVERIFY2(c.lightness() < 90, qPrintable(c.name()));
        if (language == "ar") {
            // Mirrored: the device tile sits at the right end of the hero.
            QQuickItem *track = in(p, "heroTrack");
            // Compares the left edge of the item with the middle of the hero: mirrored, it must
            // start in the right half.
            QVERIFY(track->mapToScene(QPointF(0, 0)).x() > hero->mapToScene(QPointF(hero->width() / 2, 0)).x());
        }
        // The language belongs to the whole app and init() does not set it, so it is put back for
        // whatever runs next.
        AppTranslations::I().setLanguage("en");
    }
};

// Supplies main() with an application object. The class is declared in this source file, so its
// moc output has to be included after it.
QTEST_MAIN(TestRepairDetailPage)
#include "tst_repair_detail_page.moc"
