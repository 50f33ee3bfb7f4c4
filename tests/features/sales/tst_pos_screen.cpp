// The point of sale on screen against the demo service, in English and Arabic, wide and
// narrow: the grid and its tiles, the cart panel or bar by width, a code typed and entered,
// F2 and F9 on the page, the checkout sheet completing a cash sale, the done sheet and the
// search field's focus after it.
#include "core/data/data_sync.h"
#include "core/i18n/app_translations.h"
#include "core/session/scoped.h"
#include "core/session/session_service.h"
#include "core/utils/bidi.h"
#include "core/utils/clock.h"
#include "core/widgets/motion.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/toast.h"
#include "features/sales/pos_controller.h"
#include "support/demo_data.h"
#include "support/demo_repairs.h"
#include "support/screen_fixture.h"
#include "support/shown_items.h"
#include "support/warning_log.h"

#include <QQuickItem>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QtQuickTest/quicktest.h>
#include <QTest>

using ShownItems::shown;
using ShownItems::within;

class TestPosScreen : public QObject
{
    Q_OBJECT

    ScreenFixture fx;
    TestService &service = fx.service;
    std::unique_ptr<QmlHarness> h;

    PosController *controller() const { return Scoped::find<PosController>(); }

    QQuickItem *focused() { return h->view().activeFocusItem(); }

    bool open(QSize size, const QString &language = QStringLiteral("en"))
    {
        h = ScreenFixture::open(ScreenFixture::host("PosPage", {}, ScreenFixture::Sheets | ScreenFixture::Toasts | ScreenFixture::Scope),
                                size, language);
        if (!h)
            return false;
        if (!QTest::qWaitFor([this] { return h->findVisible("productCard") != nullptr; }, 10000))
            return false;
        controller()->setReceiptPrinter([this](Sale, ReceiptSettings) -> QCoro::Task<void> {
            ++printed;
            co_return;
        });
        return true;
    }

    int printed = 0;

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
        Scoped::clear();
        SessionService::I().resetForTests();
        ScreenFixture::signIn("admin", {{"sales", true}, {"inventory", true}, {"customers", true}});
        Toast::I().reset();
        WarningLog::clear();
        Clock::setFixed(DemoRepairs::now());
        DemoData::install(service, 60);
        printed = 0;
    }

    void cleanup()
    {
        h.reset();
        Scoped::clear();
        Clock::reset();
        SheetHost::I().setPresenter(nullptr);
        QVERIFY2(WarningLog::warnings().isEmpty(), qPrintable(WarningLog::warnings().join('\n')));
    }

    void sellAtTheCounter_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("en wide") << "en" << QSize(1280, 860);
        QTest::newRow("ar wide") << "ar" << QSize(1280, 860);
        QTest::newRow("en narrow") << "en" << QSize(720, 900);
        QTest::newRow("ar narrow") << "ar" << QSize(720, 900);
    }

    void sellAtTheCounter()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        const bool wide = size.width() >= 992;
        const QString tag = language + (wide ? "-wide" : "-narrow");
        QVERIFY(open(size, language));
        PosController *c = controller();
        QVERIFY(c);
        QCOMPARE(bool(h->findVisible("cartPanel")), wide);
        QVERIFY(!h->findVisible("cartBar"));
        QVERIFY(h->settle());

        // A tap on a tile's add button, then a code typed into the search field and Enter.
        QVERIFY(h->clickVisible("productAdd"));
        QTRY_COMPARE(c->count(), 1);
        QQuickItem *input = h->findVisible("posSearchInput");
        QVERIFY(input);
        QVERIFY(h->clickItem(input));
        QTRY_VERIFY(input->hasActiveFocus());
        h->typeText("869000000105"); // iPhone 11 battery
        QTest::keyClick(&h->view(), Qt::Key_Return);
        QTRY_COMPARE(c->count(), 2);
        QCOMPARE(input->property("text").toString(), QString());
        QVERIFY(input->hasActiveFocus());
        QCOMPARE(bool(h->findVisible("cartBar")), !wide);
        QTRY_VERIFY(h->findVisible("stockBadge"));
        QVERIFY(h->settle());
        h->grab("pos-" + tag);

        // F2 from elsewhere on the page; F9 opens the checkout.
        h->findVisible("posPage")->forceActiveFocus();
        QVERIFY(!input->hasActiveFocus());
        QTest::keyClick(&h->view(), Qt::Key_F2);
        QTRY_VERIFY(input->hasActiveFocus());
        QTest::keyClick(&h->view(), Qt::Key_F9);
        QTRY_VERIFY(shown(h->findVisible("checkoutComplete")));
        QVERIFY(h->settle());
        h->grab("pos-checkout-" + tag);
        // F2 and F9 belong to the page: the sheet's keys stay in the sheet.
        QTest::keyClick(&h->view(), Qt::Key_F9);
        QCOMPARE(SheetHost::I().openCount(), 1);

        QVERIFY(h->clickVisible("checkoutComplete"));
        QTRY_VERIFY(shown(h->findVisible("saleDoneSheet")));
        QTRY_VERIFY(!h->findVisible("posCheckoutSheet"));
        QCOMPARE(service.count("sales_create"), 1);
        QCOMPARE(service.last("sales_create").json().value("method").toString(), QString("cash"));
        QCOMPARE(c->count(), 0);
        QTRY_COMPARE(printed, 1);
        QVERIFY(Bidi::plain(h->findVisible("doneRef")->property("text").toString()).startsWith("S-"));
        QVERIFY(h->settle());
        h->grab("pos-done-" + tag);

        QVERIFY(h->clickVisible("doneNew"));
        QTRY_COMPARE(SheetHost::I().openCount(), 0);
        QTRY_VERIFY(input->hasActiveFocus());
        // F9 with an empty cart does nothing; the panel's button is disabled.
        QTest::keyClick(&h->view(), Qt::Key_F9);
        QCOMPARE(SheetHost::I().openCount(), 0);
        if (wide)
            QVERIFY(!h->findVisible("cartCheckout")->property("hasAction").toBool());
    }

    // A cart longer than its panel loses a line above the ones made for scrolling, then every
    // line (a new sale): no line is left half made, so nothing warns "DelegateModel::cancel:
    // index out range", and the next line shows. Making lines in the background is held, so
    // the order does not depend on the machine's speed.
    void emptyingALongCartLeavesNoLineHalfMade()
    {
        QVERIFY(open({1280, 600}));
        PosController *c = controller();
        for (int i = 0; i < 20; ++i)
            c->addFree(QStringLiteral("Item %1").arg(i), 10 + i);
        QTRY_VERIFY(h->findVisible("cartLine"));
        QVERIFY(h->settle());
        QQuickItem *lines = h->findVisible("cartLines");
        QVERIFY(lines->property("contentHeight").toReal() > 2 * lines->height());

        QQmlIncubationController held; // makes nothing until told
        h->engine()->setIncubationController(&held);
        lines->setProperty("contentY", lines->property("contentY").toReal() + 1);
        QVERIFY(QQuickTest::qWaitForPolish(lines));
        c->setQty(0, 0);
        QVERIFY(QQuickTest::qWaitForPolish(lines));
        c->reset();
        QVERIFY(QQuickTest::qWaitForPolish(h->root()));
        held.incubateFor(1000);
        QVERIFY(QQuickTest::qWaitForPolish(h->root()));
        h->engine()->setIncubationController(h->view().incubationController());

        c->addFree("Labour", 10);
        QTRY_VERIFY(h->findVisible("cartLine"));
    }

    void layoutSwitchAtTheBreakpoint()
    {
        QVERIFY(open({992, 800}));
        QVERIFY(h->findVisible("cartPanel"));
        controller()->addFree("Labour", 10);
        QTRY_VERIFY(!h->findVisible("cartBar"));
        h->resize({991, 800});
        QTRY_VERIFY(!h->findVisible("cartPanel"));
        QTRY_VERIFY(shown(h->findVisible("cartBar")));
        QQuickItem *catalog = h->findVisible("posCatalog");
        QVERIFY(catalog->width() <= 900);
    }

    void filtersAndEmptyStates()
    {
        QVERIFY(open({1280, 860}));
        PosController *c = controller();
        QVERIFY(h->clickVisible("pillDevices"));
        QTRY_COMPARE(c->tab(), QString("d"));
        // The grid lays its cards out on its next polish: the cards left without a row go then.
        QTRY_VERIFY(!h->findVisible("productCard"));
        QVERIFY(h->findVisible("deviceCard"));
        QVERIFY(h->clickVisible("pillDevices")); // the selected pill goes back to all
        QTRY_COMPARE(c->tab(), QString());
        c->setSearchText("no such thing");
        QTRY_VERIFY(shown(h->findVisible("posEmpty")));
        QVERIFY(shown(h->findVisible("posEnterHint")));
        QVERIFY(h->clickVisible("posSearchClear"));
        QTRY_COMPARE(c->query(), QString());
        QTRY_VERIFY(h->findVisible("productCard"));
    }
};

QTEST_MAIN(TestPosScreen)
#include "tst_pos_screen.moc"
