// The page frame, cards and state views: where a page sits, its back button, the failed-load
// view per kind of failure, figures that fit, and the placeholder rows.
#include "core/i18n/app_translations.h"
#include "core/nav/app_nav.h"
#include "core/theme/theme_service.h"
#include "core/widgets/motion.h"
#include "kit_testing.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QTest>

// Loads small QML scenes into a test window and checks the kit's page, state, card, tile and save
// bar components by geometry, properties, pixels and clicks. Each test calls load() once, which
// wraps its QML body in a dark root Rectangle, and then looks items up by objectName. The
// navigation state is a shared singleton that decides whether a page has a back button, so it is
// put back to a single "/app" route before each test and reset after it. Language and motion are
// set once for the whole run.
class TestPageKit : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;

    // The body is pasted inside the root Rectangle, so a test can declare properties on the root
    // there, such as "retries", and read them through m_h->root(). The #101010 colour lets pixel
    // checks tell uncovered areas from painted ones.
    void load(const QByteArray &body, QSize size)
    {
        m_h = std::make_unique<QmlHarness>(size);
        QVERIFY2(m_h->loadInline("import QtQuick\nimport Morvelta\nRectangle { color: \"#101010\"\n" + body + "\n}"),
                 qPrintable(m_h->errors()));
    }
    // Gives null when no visible item has the name, so tests write !visibleItem(...) for "not
    // shown". The overload below searches from the root; this one is for names that occur under
    // several parents.
    static QQuickItem *visibleItem(QQuickItem *from, const QString &name) { return KitTesting::findVisible(from, name); }
    QQuickItem *visibleItem(const QString &name) const { return visibleItem(m_h->root(), name); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        // The language is fixed because some checks compare English text, such as "Try again".
        AppTranslations::I().setLanguage(QStringLiteral("en"));
        Motion::I().setEnabled(false);
    }
    void init()
    {
        NavState::I().resetForTests();
        // Leaves exactly one root route, so a full() call makes the depth 2 and going back returns
        // it to 1.
        NavState::I().replaceAll(QStringLiteral("/app"));
    }
    void cleanup()
    {
        // The scene goes first, so no live page reacts to the navigation reset that follows.
        m_h.reset();
        NavState::I().resetForTests();
    }

    void fullScreenPageIsCentredWithItsBackButton()
    {
        load(R"(PageScaffold { objectName: "page"; anchors.fill: parent; title: "Print ticket"
                    Rectangle { objectName: "content"; width: parent.width; height: 100 } })",
             {1400, 700});
        auto *page = m_h->find("page");
        // No SectionScope surrounds this page, unlike in pageInsideTheShell().
        QVERIFY(!page->property("inShell").toBool());
        QVERIFY(!visibleItem("pageBack")); // "/app" alone cannot go back
        NavState::I().full(QStringLiteral("/repairs/print"), 7);
        QTRY_VERIFY(visibleItem("pageBack"));
        // Centred, at most 980 px wide, on the page background.
        auto *content = visibleItem("content");
        const QPointF at = content->mapToScene(QPointF(0, 0));
        // (1400 - 980) / 2 = 210 is the left edge of the centred column, and 16 px of side padding
        // puts the content at 226. The same padding on both sides leaves 980 - 32 = 948 px of
        // width.
        QCOMPARE(at.x(), (1400.0 - 980) / 2 + 16);
        QCOMPARE(content->width(), 980.0 - 32);
        const QImage img = m_h->view().grabWindow();
        // x = 5 lies well left of the column that starts at 210, so this pixel shows that the
        // background fills the whole window and not just the column.
        QCOMPARE(img.pixelColor(5, 650), QColor(0xF5, 0xF6, 0xF1));
        m_h->grab(QStringLiteral("page_full_screen"));
        // Back closes the top root route.
        QVERIFY(m_h->clickItem(visibleItem("pageBack")));
        QTRY_COMPARE(NavState::I().rootDepth(), 1);
        QTRY_VERIFY(!visibleItem("pageBack"));
    }

    void pageInsideTheShell_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("side");
        QTest::addColumn<int>("titleSize");
        // The two widths lie on either side of the point where the layout changes; side padding
        // and title size change together with it.
        QTest::newRow("wide window") << 1200 << true << 28.0 << 24;
        QTest::newRow("narrow window") << 800 << false << 16.0 << 22;
    }
    void pageInsideTheShell()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(double, side);
        QFETCH(int, titleSize);
        // Another root route on top of the shell does not give a section page a back button.
        NavState::I().full(QStringLiteral("/repairs/print"), 7);
        load(R"(SectionScope { anchors.fill: parent
                    PageScaffold { objectName: "page"; anchors.fill: parent; title: "Repairs"; subtitle: "12 open"
                        refresh: function () { parent.parent.refreshed = true }
                        Rectangle { objectName: "content"; width: parent.width; height: 100 } } }
                property bool refreshed: false)",
             {width, 700});
        auto *page = m_h->find("page");
        QVERIFY(page->property("inShell").toBool());
        QCOMPARE(page->property("wide").toBool(), wide);
        QVERIFY(!visibleItem("pageBack"));
        QCOMPARE(visibleItem("content")->mapToScene(QPointF(0, 0)).x(), side);
        QCOMPARE(visibleItem("pageTitle")->property("font").value<QFont>().pixelSize(), titleSize);
        // On a narrow window the page ends above the floating bottom bar and its centre button.
        QCOMPARE(page->property("bodyBottom").toDouble(), 28.0);
        // On the narrow window the scrolling body ends at 700 - 106 = 594; on the wide one it
        // reaches the window's bottom edge at 700. The 28 px of bottom padding is the same in
        // both.
        const double barRoom = wide ? 0.0 : 106.0;
        QCOMPARE(page->property("barRoom").toDouble(), barRoom);
        QQuickItem *body = visibleItem("pageFlick");
        QCOMPARE(body->mapToScene(QPointF(0, body->height())).y(), 700 - barRoom);
        // No page background of its own inside the shell.
        QCOMPARE(m_h->view().grabWindow().pixelColor(5, 650), QColor(0x10, 0x10, 0x10));
        // Pull to refresh needs a scrolling body.
        auto *flick = visibleItem("pageFlick");
        // The page has a refresh function, but its 100 px of content fits the window, so the body
        // does not scroll and no pull indicator shows.
        QVERIFY(!flick->property("interactive").toBool());
        QVERIFY(!visibleItem("pullIndicator"));
    }

    void errorView_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("tone");
        const QColor grey(0x5F, 0x6E, 0x69);
        const QColor red(0xC2, 0x41, 0x3A);
        // The error column is QML source pasted into the scene. The parentheses make the braces an
        // object literal instead of a code block.
        QTest::newRow("timeout") << "({ code: 'timeout' })" << true << "err.timeout" << grey;
        QTest::newRow("no connection") << "({ code: 'no_connection' })" << true << "err.no_connection" << grey;
        QTest::newRow("tls") << "({ code: 'ssl_error' })" << true << "err.ssl_error" << grey;
        QTest::newRow("server error") << "({ code: 'server_error' })" << false << "err.server_error" << red;
        QTest::newRow("refusal") << "({ code: 'not_found' })" << false << "err.not_found" << red;
        // A code without a text of its own falls back to the generic title but keeps the red,
        // not-offline look. The plain string in the next row, which has no code at all, ends the
        // same way.
        QTest::newRow("unknown code") << "({ code: 'made_up_code' })" << false << "err.generic" << red;
        QTest::newRow("not a service failure") << "'disk full'" << false << "err.generic" << red;
    }
    void errorView()
    {
        QFETCH(QString, error);
        QFETCH(bool, offline);
        QFETCH(QString, title);
        QFETCH(QColor, tone);
        load("ErrorView { objectName: 'view'; anchors.fill: parent; error: " + error.toUtf8() + " }", {500, 400});
        auto *view = m_h->find("view");
        QCOMPARE(view->property("offline").toBool(), offline);
        auto *icon = visibleItem("stateIcon");
        QCOMPARE(icon->property("color").value<QColor>(), tone);
        // Colour and icon both follow the offline flag, while the title follows the code.
        QCOMPARE(icon->property("icon").toString(), QString(QChar(offline ? 0xE4F2 : 0xE4E0)));
        const QString shown = visibleItem("stateTitle")->property("text").toString();
        QCOMPARE(shown, AppTranslations::I().tr(title));
        // If tr() returned the key itself for a missing text, the comparison above would still
        // pass, so this makes sure a real translation is shown.
        QVERIFY(shown != title);
        // No message line, and no button without a retry action.
        QVERIFY(!visibleItem("stateMessage"));
        QVERIFY(!visibleItem("stateAction"));
    }

    void stateViewButtonNeedsLabelAndAction()
    {
        // One view has a label without an action, the other an action without a label. Only the
        // second gets a button, with the default label "Try again". retries is a property of the
        // root, which is where the click is counted.
        load(R"(
            property int retries: 0
            Row { anchors.fill: parent
                StateView { objectName: "labelOnly"; width: 250; height: 400; title: "Empty"; actionLabel: "Add" }
                ErrorView { objectName: "retry"; width: 250; height: 400; error: ({ code: "timeout" })
                    retry: function () { retries++ } } })",
             {500, 400});
        QVERIFY(!visibleItem(m_h->find("labelOnly"), "stateAction"));
        auto *retry = visibleItem(m_h->find("retry"), "stateAction");
        QVERIFY(retry);
        QCOMPARE(retry->property("label").toString(), QString("Try again"));
        QVERIFY(m_h->settle());
        QVERIFY(m_h->clickItem(retry));
        QCOMPARE(m_h->root()->property("retries").toInt(), 1);
    }

    void largeFigureScalesDown()
    {
        load(R"(Row { spacing: 10; x: 10; y: 10
                    StatTile { objectName: "small"; width: 170; icon: KitGlyphs.money; label: "Sales"; value: 42 }
                    StatTile { objectName: "huge"; width: 170; icon: KitGlyphs.money; label: "Owed"
                        value: 98765432109; currency: "iqd" }
                    StatTile { objectName: "several"; width: 170; icon: KitGlyphs.money; label: "Owed"
                        value: 12.5; currency: "USD"; valueText: "$12.50 + 1,000 IQD" } })",
             {600, 200});
        // All three tiles name their figure "statFigure", so each is looked up under its own tile.
        auto *small = m_h->find("small")->findChild<QQuickItem *>("statFigure");
        auto *huge = m_h->find("huge")->findChild<QQuickItem *>("statFigure");
        // The figure counts up to its value, so the final text is awaited before measuring; a text
        // caught halfway could be shorter and need less scaling. The currency is given as "iqd"
        // and shown in capitals.
        QTRY_COMPARE(huge->property("text").toString(), QString("98,765,432,109 IQD"));
        QCOMPARE(small->scale(), 1.0); // never scaled up
        QVERIFY(huge->scale() < 1.0);
        // The tile is 170 px wide with 28 px of padding in total, leaving 142 px for the figure;
        // 0.5 px is allowed for rounding. width() ignores scale, so the drawn width is the product
        // of the two.
        QVERIFY(huge->width() * huge->scale() <= 170 - 28 + 0.5);
        // A text given as it stands replaces the counting figure, scaled down the same way.
        auto *several = m_h->find("several")->findChild<QQuickItem *>("statFigure");
        // valueText wins over value and currency, which are set as well and would give a different
        // text.
        QCOMPARE(several->property("text").toString(), QString("$12.50 + 1,000 IQD"));
        QVERIFY(several->width() * several->scale() <= 170 - 28 + 0.5);
        m_h->grab(QStringLiteral("stat_tiles"));
    }

    void skeletonRows()
    {
        load(R"(SkeletonList { objectName: "rows"; width: 400; count: 6; rowHeight: 72 })", {420, 600});
        auto *rows = m_h->find("rows");
        // Six rows of 72 px and five gaps of 10 px make 482 px; there is no gap after the last
        // row.
        QCOMPARE(rows->height(), 6 * 72.0 + 5 * 10);
        // One sheen for all rows: a single repeating animation drives the painter.
        const double before = rows->property("phase").toDouble();
        // Any change of phase proves that the animation runs, even though initTestCase() turned
        // Motion off.
        QTRY_VERIFY(rows->property("phase").toDouble() != before);
        const QImage img = m_h->view().grabWindow();
        // The first row covers y 0 to 72 and the gap 72 to 82, so y = 77 shows the root's own
        // colour. x = 0, y = 36 below is the left edge of the first row at half its height.
        QCOMPARE(img.pixelColor(200, 72 + 5), QColor(0x10, 0x10, 0x10)); // the gap between rows
        QCOMPARE(img.pixelColor(0, 36).lightness() > 200, true);        // the row's border
    }

    void cardTapShrinksAndRuns()
    {
        load(R"(AppCard { objectName: "card"; x: 20; y: 20; width: 300
                    property int taps: 0
                    tap: function () { taps++ }
                    Text { width: parent.width; text: "Card" } })",
             {400, 200});
        auto *card = m_h->find("card");
        // The card adds 18 px of padding above and below its content. The Text is reached as the
        // first child of the card's last child, so this line depends on the card's inner item
        // order.
        QCOMPARE(card->height(), 18 * 2 + card->childItems().last()->childItems().first()->height());
        const QPoint centre = card->mapToScene(QPointF(150, card->height() / 2)).toPoint();
        // Press and release are sent separately because the shrunken scale can only be seen while
        // the button is held.
        QTest::mousePress(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_COMPARE(card->scale(), 0.985);
        QTest::mouseRelease(&m_h->view(), Qt::LeftButton, Qt::NoModifier, centre);
        // The tap has run by the time the release returns, so no wait is needed.
        QCOMPARE(card->property("taps").toInt(), 1);
    }

    // The save bar: fading, it takes no room while the form is clean and comes with the first
    // change; always shown, it stays and acts only while the page says so.
    void saveBarModes_data()
    {
        QTest::addColumn<bool>("fading");
        QTest::newRow("fading") << true;
        QTest::newRow("always shown") << false;
    }
    void saveBarModes()
    {
        QFETCH(bool, fading);
        // The flag is pasted in as a QML literal. The small Rectangle after the bar serves as a
        // ruler: its y tells how much height the bar takes in the Column.
        load(QByteArray(R"(Column { width: 400
                    SaveBar { objectName: "bar"; fading: )") + (fading ? "true" : "false") + R"(
                        property int saves: 0
                        action: function () { saves++ } }
                    Rectangle { objectName: "below"; width: 10; height: 10 } })",
             {400, 300});
        auto *bar = m_h->find("bar");
        auto *below = m_h->find("below");
        QCOMPARE(bar->isVisible(), !fading);
        // A Column skips invisible items, so "below" sits at y = 0 exactly when the bar is hidden.
        QCOMPARE(below->y() == 0, fading);
        if (!fading) {
            // Clean: shown, but a press does nothing.
            QVERIFY(m_h->clickItem(visibleItem("saveButton")));
            QCOMPARE(bar->property("saves").toInt(), 0);
        }
        bar->setProperty("active", true);
        QTRY_VERIFY(bar->isVisible());
        // Waits until the bar has pushed the ruler down by more than 40 px, so that the button has
        // room before it is clicked.
        QTRY_VERIFY(below->y() > 40);
        QVERIFY(m_h->clickItem(visibleItem("saveButton")));
        QCOMPARE(bar->property("saves").toInt(), 1);
        // Busy: still shown (also when fading), presses ignored.
        bar->setProperty("busy", true);
        bar->setProperty("active", false);
        QVERIFY(bar->isVisible());
        QVERIFY(m_h->clickItem(visibleItem("saveButton")));
        QCOMPARE(bar->property("saves").toInt(), 1);
        bar->setProperty("busy", false);
        // With busy and active both off the bar returns to its first state: hidden when fading,
        // shown otherwise. Hiding may take a moment, hence the wait.
        QTRY_COMPARE(bar->isVisible(), !fading);
    }
};

QTEST_MAIN(TestPageKit)
#include "tst_page_kit.moc"
