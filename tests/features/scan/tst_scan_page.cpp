// The scan page in the whole program against the demo service: where a ticket code leads,
// pick mode's single code and its close, lookup mode's refused code ignored for a while, a
// page closed during a lookup, the camera view through a fake scanner channel (its picture
// from the preview events) and its error view, the keyboard reader view. Screenshots in
// English and Arabic go to the test output.
#include "core/api/api_cache.h"
#include "core/api/api_client.h"
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/net/net_status.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/storage/app_storage.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/detached.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/scan/scan_page_state.h"
#include "features/scan/scan_preview.h"
#include "features/update/splash_controller.h"
#include "support/await.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QPainter>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>

using namespace ShownItems;

class TestScanPage : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    NavState &nav = NavState::I();
    std::unique_ptr<QmlHarness> h;

    QQuickItem *item(const QString &name) const { return shownIn(h->view().contentItem(), name); }
    ScanPageState *scan() const
    {
        QQuickItem *page = item("scanPage");
        return page ? page->findChild<ScanPageState *>("scanState") : nullptr;
    }

    void openShell(const QString &language = "en", QSize size = {1000, 760})
    {
        h = ScreenFixture::openShell("owner@demo.test", language, size, true);
        QVERIFY(h);
    }

    // Opens the scan page; in pick mode `picked` gets what scanCode completes with.
    void openScan(bool pick, std::shared_ptr<std::optional<QString>> picked = {})
    {
        if (pick) {
            runDetached([](std::shared_ptr<std::optional<QString>> out) -> QCoro::Task<void> {
                const QString code = co_await scanCode();
                if (out)
                    *out = code;
            }(picked));
        } else {
            runDetached(AppNav::full("/scan"));
        }
        QTRY_VERIFY(scan());
        QVERIFY(h->settle());
    }

    // The tracking code of a demo ticket, as the repairs list shows it.
    static QString track(qint64 id)
    {
        for (const QVariantMap &t : DemoRepairs::tickets(60))
            if (t.value("r_id").toLongLong() == id)
                return t.value("track").toString();
        return {};
    }

    // The window's colour at `p` is `expected`, give or take a little.
    bool shows(QPoint p, QColor expected) const
    {
        const QColor c = h->view().grabWindow().pixelColor(p);
        return qAbs(c.red() - expected.red()) <= 10 && qAbs(c.green() - expected.green()) <= 10
               && qAbs(c.blue() - expected.blue()) <= 10;
    }
    QPoint windowCentre() const
    {
        QQuickItem *w = item("scanWindow");
        return w ? w->mapToScene(QPointF(w->width() / 2, w->height() / 2)).toPoint() : QPoint();
    }
    static void sendPicture(const QImage &picture)
    {
        ChannelRegistry::I().events(Channels::ScannerPreview)->send(QVariant::fromValue(picture));
    }
    // Something like what a camera sees: a desk, a box with a label and its barcode.
    static QImage cameraScene()
    {
        QImage picture(960, 540, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient desk(0, 0, 960, 540);
        desk.setColorAt(0, QColor("#6B5A4A"));
        desk.setColorAt(1, QColor("#2E2620"));
        p.fillRect(picture.rect(), desk);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#C9A878"));
        p.drawRoundedRect(QRectF(250, 90, 460, 380), 12, 12);
        p.setBrush(QColor("#F4F1EA"));
        p.drawRoundedRect(QRectF(340, 190, 280, 170), 6, 6);
        int x = 362;
        for (int i = 0; x < 598; ++i) {
            const int w = 1 + (i * 7 % 5) / 2;
            if (i % 2 == 0)
                p.fillRect(QRect(x, 212, w, 110), QColor("#1A1A1A"));
            x += w + 1 + (i * 3 % 4 == 0 ? 2 : 0);
        }
        return picture;
    }

    QString shot(const QString &name)
    {
        [&] { QVERIFY(h->settle()); }();
        return h->grab("scan_" + name + "_" + AppTranslations::I().language());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fx.startDemo(60));
    }

    void init()
    {
        ScreenFixture::resetShell();
        ScanPageState::ignoreMs = 3000;
        service.requests.clear();
    }

    void cleanup()
    {
        h.reset();
        service.clearScripts();
        DemoData::install(service, 60);
        ScreenFixture::closeShell(h);
    }

    void target_data()
    {
        QTest::addColumn<QVariantMap>("answer");
        QTest::addColumn<qint64>("rId");
        QTest::addColumn<QString>("search");
        QTest::newRow("edit") << QVariantMap{{"action", "edit"}, {"r_id", 7}} << qint64(7) << "";
        QTest::newRow("no action counts as edit") << QVariantMap{{"r_id", 7}} << qint64(7) << "";
        QTest::newRow("edit without id searches") << QVariantMap{{"action", "edit"}, {"r_id", 0}, {"search", "Ali"}}
                                                  << qint64(0) << "Ali";
        QTest::newRow("list searches the reply") << QVariantMap{{"action", "list_client"}, {"r_id", 7}, {"search", "Ali"}}
                                                 << qint64(0) << "Ali";
        QTest::newRow("no search: the code") << QVariantMap{{"action", "list_track"}} << qint64(0) << "CODE-1";
        QTest::newRow("empty search stays") << QVariantMap{{"action", "list_track"}, {"search", ""}} << qint64(0) << "";
    }
    void target()
    {
        QFETCH(QVariantMap, answer);
        QFETCH(qint64, rId);
        QFETCH(QString, search);
        const ScanTarget t = ScanTarget::of(answer, "CODE-1");
        QCOMPARE(t.rId, rId);
        QCOMPARE(t.search, search);
    }

    void pickArgument_data()
    {
        QTest::addColumn<QVariant>("args");
        QTest::addColumn<bool>("pick");
        QTest::newRow("pick true") << QVariant(QVariantMap{{"pick", true}}) << true;
        QTest::newRow("pick false") << QVariant(QVariantMap{{"pick", false}}) << false;
        QTest::newRow("pick as text") << QVariant(QVariantMap{{"pick", "true"}}) << false;
        QTest::newRow("no map") << QVariant(true) << false;
        QTest::newRow("none") << QVariant() << false;
    }
    void pickArgument()
    {
        QFETCH(QVariant, args);
        QFETCH(bool, pick);
        QCOMPARE(ScanPageState::pickOf(args), pick);
    }

    // Pick mode: the keyboard reader hands back the first trimmed code once; a second code
    // before the page has gone changes nothing; no lookup is made.
    void pickReturnsOneCode()
    {
        openShell();
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        ScanPageState *s = scan();
        QVERIFY(s->pick());
        QVERIFY(item("scanKeyboardView"));
        shot("keyboard_pick");
        s->handle("   ");
        QVERIFY(!s->done());
        QQuickItem *field = item("scanKeyboardField");
        QVERIFY(field);
        QTRY_VERIFY(h->view().activeFocusItem() && within(h->view().activeFocusItem(), field));
        QPointer<ScanPageState> alive(s);
        h->typeText("  8690001112223 ");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        if (alive) {
            QVERIFY(alive->done());
            alive->handle("OTHER");
        }
        QTRY_VERIFY(picked->has_value());
        QCOMPARE(picked->value(), QString("8690001112223"));
        QTRY_VERIFY(!item("scanPage"));
        QCOMPARE(service.count("repairs_lookup_track"), 0);
    }

    void pickClosedGivesNothing()
    {
        openShell("ar");
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        QQuickItem *close = item("scanKeyboardClose");
        QVERIFY(close);
        shot("keyboard_pick");
        QTest::mouseClick(&h->view(), Qt::LeftButton, {}, close->mapToScene(QPointF(23, 23)).toPoint());
        QTRY_VERIFY(picked->has_value());
        QVERIFY(picked->value().isEmpty());
    }

    // Lookup mode: a ticket the service opens as itself, one it opens as the searched list.
    void lookupLeads_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::newRow("even id opens the ticket") << qint64(1010);
        QTest::newRow("odd id opens the list") << qint64(1011);
    }
    void lookupLeads()
    {
        QFETCH(qint64, id);
        QVERIFY(!track(id).isEmpty());
        if (id % 2 != 0) // the service may answer with the list to show instead of the ticket
            service.once("repairs_lookup_track", TestReply::ok({{"action", "list_track"}, {"r_id", id}, {"search", track(id)}}));
        openShell();
        openScan(false);
        scan()->handle(" " + track(id).toLower() + " ");
        QTRY_COMPARE(service.count("repairs_lookup_track"), 1);
        QTRY_VERIFY2(!item("scanPage"), qPrintable(Toast::I().message()));
        QCOMPARE(service.last("repairs_lookup_track").query.value("code").toString(), track(id).toLower());
        if (id % 2 == 0) {
            QTRY_COMPARE(nav.shellCurrent(), QString("/repairs/detail"));
            const QVariantList shell = nav.entries("shell");
            QCOMPARE(shell.last().toMap().value("props").toMap().value("ticketId").toLongLong(), id);
        } else {
            QTRY_COMPARE(nav.shellCurrent(), QString("/repairs"));
            QTRY_COMPARE(nav.entries("shell").last().toMap().value("props").toMap().value("args").toMap().value("search").toString(), track(id));
        }
    }

    // An unknown code: one toast, the same code ignored until the wait is over, another code
    // looked up at once; the page stays.
    void refusedCodeIgnoredForAWhile()
    {
        ScanPageState::ignoreMs = 1500;
        openShell();
        openScan(false);
        ScanPageState *s = scan();
        s->handle("NOPE-1");
        QTRY_COMPARE(s->ignored(), QString("NOPE-1"));
        QVERIFY(!s->busy());
        QCOMPARE(Toast::I().message(), AppTranslations::I().t("scan.not_found"));
        s->handle("NOPE-1");
        QCOMPARE(service.count("repairs_lookup_track"), 1);
        QVERIFY(!s->busy());
        s->handle("NOPE-2");
        QTRY_COMPARE(service.count("repairs_lookup_track"), 2);
        QTRY_COMPARE(s->ignored(), QString("NOPE-2"));
        // The first failure's wait clears whichever code is held.
        QTRY_VERIFY_WITH_TIMEOUT(s->ignored().isEmpty(), 10000);
        s->handle("NOPE-1");
        QTRY_COMPARE(service.count("repairs_lookup_track"), 3);
        QVERIFY(item("scanPage"));
        shot("keyboard_lookup");
    }

    void closedDuringLookupOpensNothing()
    {
        openShell("ar");
        const int depth = nav.rootDepth();
        openScan(false);
        shot("keyboard_lookup");
        TestReply slow = TestReply::ok({{"action", "edit"}, {"r_id", 1010}});
        slow.delayMs = 400;
        service.once("repairs_lookup_track", slow);
        const QString before = nav.shellCurrent();
        QCoro::Task<void> lookup = scan()->handleTask(track(1010));
        QVERIFY(scan()->busy());
        scan()->close();
        QTRY_VERIFY(!item("scanPage"));
        awaitTask(std::move(lookup)); // the answer came after the page went: nothing is opened
        QCOMPARE(service.count("repairs_lookup_track"), 1);
        QCOMPARE(nav.rootDepth(), depth);
        QCOMPARE(nav.shellCurrent(), before);
    }

    // The camera view through the scanner channel: started at once, codes from its events
    // (the first of a detection), torch flag flipping, stopped when the page goes; a camera
    // that fails to start shows the error view.
    void cameraView_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("starts");
        QTest::newRow("en") << "en" << true;
        QTest::newRow("ar") << "ar" << true;
        QTest::newRow("en camera fails") << "en" << false;
        QTest::newRow("ar camera fails") << "ar" << false;
    }
    void cameraView()
    {
        QFETCH(QString, language);
        QFETCH(bool, starts);
        FakeChannel scanner(Channels::Scanner, [starts](const QString &method, const QVariant &) -> QVariant {
            if (method == "start" && !starts)
                throw PlatformException("camera_failed", "the camera stopped answering");
            if (method == "torch")
                return false;
            return true;
        });
        openShell(language);
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        ScanPageState *s = scan();
        QTRY_COMPARE(scanner.methods().value(0), QString("start"));
        QTRY_COMPARE(s->cameraError(), !starts);
        QVERIFY(s->camera());
        QVERIFY(item("scanCameraView"));
        QVERIFY(!item("scanKeyboardView"));
        QCOMPARE(bool(item("scanCameraError")), !starts);
        if (!starts) {
            // The message stays inside the scan window, where the veil leaves it readable.
            QQuickItem *text = item("scanCameraErrorText");
            QVERIFY(text);
            const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            QVERIFY(item("scanPage"));
            const qreal side = item("scanPage")->property("side").toReal();
            QVERIFY(side > 0);
            QVERIFY2(box.width() <= side, qPrintable(QString("%1 wide in a window of %2").arg(box.width()).arg(side)));
        }
        auto *preview = qobject_cast<ScanPreview *>(item("scanPreview"));
        QVERIFY(preview);
        sendPicture(cameraScene());
        QCOMPARE(preview->showing(), starts); // no picture under the error view
        shot(starts ? "camera" : "camera_error");
        s->toggleTorch();
        QVERIFY(s->torch());
        s->toggleTorch();
        QVERIFY(!s->torch());
        EventChannel *codes = ChannelRegistry::I().events(Channels::ScannerCodes);
        codes->send(QVariantList{QVariantMap{{"format", "QRCode"}}, QVariantMap{{"code", "SECOND"}}});
        QVERIFY(!s->done());
        codes->send(QVariantList{QVariantMap{{"code", " 123456 "}, {"format", "EAN13"}}, QVariantMap{{"code", "X"}}});
        QTRY_VERIFY(picked->has_value());
        QCOMPARE(picked->value(), QString("123456"));
        QTRY_VERIFY(scanner.methods().contains("stop"));
        QCOMPARE(scanner.methods().contains("torch"), starts);
    }

    // A computer without a camera: the scanner channel answers that none is there, and the
    // page shows the keyboard reader view with its field focused, not the camera's views.
    void noCameraShowsKeyboardReader_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("answer");
        QTest::newRow("en unavailable") << "en" << QString(ChannelCodes::Unavailable);
        QTest::newRow("ar unavailable") << "ar" << QString(ChannelCodes::Unavailable);
        QTest::newRow("en not configured") << "en" << QString(ChannelCodes::NotConfigured);
    }
    void noCameraShowsKeyboardReader()
    {
        QFETCH(QString, language);
        QFETCH(QString, answer);
        FakeChannel scanner(Channels::Scanner, [answer](const QString &method, const QVariant &) -> QVariant {
            if (method == "start")
                throw PlatformException(answer, "no camera");
            return true;
        });
        openShell(language);
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        QTRY_VERIFY(!scan()->camera());
        QVERIFY(!scan()->cameraError());
        QTRY_VERIFY(item("scanKeyboardView"));
        QVERIFY(!item("scanCameraView"));
        QVERIFY(!item("scanCameraError"));
        QQuickItem *field = item("scanKeyboardField");
        QVERIFY(field);
        QTRY_VERIFY(h->view().activeFocusItem() && within(h->view().activeFocusItem(), field));
        shot("keyboard_no_camera");
        h->typeText("4006381333931");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(picked->has_value());
        QCOMPARE(picked->value(), QString("4006381333931"));
        QTRY_VERIFY(scanner.methods().contains("stop"));
    }

    void coverSource_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QRectF>("source");
        QTest::newRow("wide picture: its middle") << QSizeF(400, 100) << QSizeF(1000, 760)
                                                  << QRectF(200 - 500.0 / 7.6, 0, 1000 / 7.6, 100);
        QTest::newRow("tall picture: its middle") << QSizeF(100, 400) << QSizeF(1000, 760) << QRectF(0, 162, 100, 76);
        QTest::newRow("same shape: all") << QSizeF(960, 540) << QSizeF(480, 270) << QRectF(0, 0, 960, 540);
        QTest::newRow("no picture") << QSizeF() << QSizeF(1000, 760) << QRectF();
    }
    void coverSource()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, box);
        QFETCH(QRectF, source);
        const QRectF got = ScanPreview::coverSource(picture, box);
        QVERIFY2(qAbs(got.x() - source.x()) < 1e-6 && qAbs(got.y() - source.y()) < 1e-6
                     && qAbs(got.width() - source.width()) < 1e-6 && qAbs(got.height() - source.height()) < 1e-6,
                 qPrintable(QString("%1,%2 %3x%4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    // The camera's picture: black before the first one, then filling the page under the veil
    // (cropped, not letterboxed), its left side on the left in Arabic too; a null picture
    // takes it away; once the page has gone, pictures reach nothing.
    void cameraPicture_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void cameraPicture()
    {
        QFETCH(QString, language);
        FakeChannel scanner(Channels::Scanner, [](const QString &, const QVariant &) -> QVariant { return true; });
        openShell(language);
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        QPointer<ScanPreview> preview = qobject_cast<ScanPreview *>(item("scanPreview"));
        QVERIFY(preview);
        QTRY_COMPARE(scanner.methods().value(0), QString("start"));
        const QPoint c = windowCentre();
        // Inside the window's side edges, where the moving scan line (14 px in from each
        // side) never passes: one read tells what the picture shows.
        const int half = int(item("scanWindow")->width() / 2);
        const QPoint left = c - QPoint(half - 7, 0);
        const QPoint right = c + QPoint(half - 7, 0);
        // Above the window, under the veil, clear of the buttons.
        const QPoint veiled(c.x() - 80, c.y() - int(item("scanWindow")->height() / 2) - 60);
        QVERIFY(!preview->showing());
        QVERIFY(shows(left, Qt::black));

        QImage picture(400, 100, QImage::Format_RGB32);
        picture.fill(QColor(220, 40, 40));
        QPainter(&picture).fillRect(200, 0, 200, 100, QColor(40, 60, 220));
        sendPicture(picture);
        QVERIFY(preview->showing());
        QTRY_VERIFY(shows(left, QColor(220, 40, 40)) && shows(right, QColor(40, 60, 220)));
        QVERIFY(shows(veiled, QColor(99, 18, 18))); // 45 % of the picture shows through the veil

        sendPicture(QImage());
        QVERIFY(!preview->showing());
        QTRY_VERIFY(shows(left, Qt::black) && shows(right, Qt::black));

        sendPicture(picture);
        scan()->close();
        QTRY_VERIFY(!preview);
        sendPicture(picture);
        QTRY_VERIFY(scanner.methods().contains("stop"));
    }

    // A reader that types like a keyboard reaches the camera view (and its error view) too.
    void readerOverCameraView()
    {
        FakeChannel scanner(Channels::Scanner, [](const QString &method, const QVariant &) -> QVariant {
            if (method == "start")
                throw PlatformException("camera_failed", "the camera stopped answering");
            return true;
        });
        openShell();
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        QTRY_VERIFY(scan()->cameraError());
        item("scanPage")->forceActiveFocus();
        for (const QChar c : QStringLiteral("4006381333931"))
            QTest::keyClick(&h->view(), c.toLatin1());
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(picked->has_value());
        QCOMPARE(picked->value(), QString("4006381333931"));
    }

    // The type-the-code dialog: Latin digits, Enter hands the code on.
    void typedCode_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ar") << "ar";
    }
    void typedCode()
    {
        QFETCH(QString, language);
        FakeChannel scanner(Channels::Scanner, [](const QString &, const QVariant &) -> QVariant { return true; });
        openShell(language);
        auto picked = std::make_shared<std::optional<QString>>();
        openScan(true, picked);
        QQuickItem *type = item("scanType");
        QVERIFY(type);
        QTest::mouseClick(&h->view(), Qt::LeftButton, {}, type->mapToScene(QPointF(type->width() / 2, type->height() / 2)).toPoint());
        QTRY_VERIFY(item("scanCodeField"));
        QTRY_VERIFY(h->view().activeFocusItem() && within(h->view().activeFocusItem(), item("scanCodeField")));
        h->typeText(QString::fromUtf8("٨٦٩٠١٢"));
        shot("type_dialog");
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_VERIFY(picked->has_value());
        QCOMPARE(picked->value(), QString("869012"));
    }
};

QTEST_MAIN(TestScanPage)
#include "tst_scan_page.moc"
