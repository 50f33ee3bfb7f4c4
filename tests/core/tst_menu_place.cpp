// Where a menu opened from a button goes: below it or flipped above, lined up on the button's
// trailing edge in both directions, and kept inside the window.
#include "core/widgets/menu_place.h"

#include <QTest>

// Runs MenuPlacement::place over a table of buttons, menus and windows and compares the top-left
// corner it returns. The rows pin down a 6 px gap between button and menu and an 8 px margin to
// the window's edges. Qt Test fills the table through place_data() and then calls place() once for
// each row, so a new case needs just a new row.
class TestMenuPlace : public QObject
{
    Q_OBJECT

private slots:
    void place_data()
    {
        QTest::addColumn<QRectF>("button");
        QTest::addColumn<QSizeF>("menu");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QPointF>("spot");
        const QSizeF menu(230, 180);
        const QSizeF window(800, 600);
        // Below the button y is 100 + 34 + 6 = 140. The right edges line up, so x is 500 + 34 -
        // 230 = 304; with rtl the left edges do, and x stays 500.
        QTest::newRow("room below") << QRectF(500, 100, 34, 34) << menu << window << false << QPointF(304, 140);
        QTest::newRow("room below, rtl") << QRectF(500, 100, 34, 34) << menu << window << true << QPointF(500, 140);
        // The limit case: 140 + 452 = 592, exactly the window's 600 less the margin of 8.
        QTest::newRow("fits below to the margin") << QRectF(500, 100, 34, 34) << QSizeF(230, 452) << window << false
                                                  << QPointF(304, 140);
        // Below, the menu would end at 540 + 180 = 720, so it goes above: 500 - 6 - 180 = 314.
        QTest::newRow("no room below: above") << QRectF(500, 500, 34, 34) << menu << window << false
                                              << QPointF(304, 314);
        QTest::newRow("no room below: above, rtl") << QRectF(500, 500, 34, 34) << menu << window << true
                                                   << QPointF(500, 314);
        // Ends at 593, one past the limit. Above has 100 - 6 - 8 = 86 px against 452 below, so the
        // menu stays below and moves up by one.
        QTest::newRow("one pixel short below") << QRectF(500, 100, 34, 34) << QSizeF(230, 453) << window << false
                                               << QPointF(304, 139);
        QTest::newRow("near the left edge") << QRectF(10, 100, 34, 34) << menu << window << false << QPointF(8, 140);
        QTest::newRow("near the left edge, rtl") << QRectF(0, 100, 34, 34) << menu << window << true << QPointF(8, 140);
        // Lining up gives 800 - 230 = 570; the margin pulls it back to 800 - 8 - 230 = 562.
        QTest::newRow("near the right edge") << QRectF(766, 100, 34, 34) << menu << window << false
                                             << QPointF(562, 140);
        QTest::newRow("near the right edge, rtl") << QRectF(740, 100, 34, 34) << menu << window << true
                                                  << QPointF(562, 140);
        QTest::newRow("bottom right corner") << QRectF(766, 566, 34, 34) << menu << window << false
                                             << QPointF(562, 380);
        QTest::newRow("bottom left corner, rtl") << QRectF(0, 566, 34, 34) << menu << window << true
                                                 << QPointF(8, 380);
        // Room on neither side: the roomier one, pushed inside the window.
        QTest::newRow("short window, more room below") << QRectF(500, 80, 34, 34) << menu << QSizeF(800, 300) << false
                                                       << QPointF(304, 112);
        // Above has 176 px, below 62. 190 - 6 - 180 = 4 breaks the margin, so y becomes 8.
        QTest::newRow("short window, more room above") << QRectF(500, 190, 34, 34) << menu << QSizeF(800, 300) << false
                                                       << QPointF(304, 8);
        // Both margins cannot hold: the bottom one would need y = -108. The top one wins, so the
        // menu's start stays visible.
        QTest::newRow("taller than the window") << QRectF(500, 300, 34, 34) << QSizeF(230, 700) << window << false
                                                << QPointF(304, 8);
        QTest::newRow("wider than the window") << QRectF(100, 100, 34, 34) << QSizeF(900, 180) << window << false
                                               << QPointF(8, 140);
        QTest::newRow("wider than the window, rtl") << QRectF(100, 100, 34, 34) << QSizeF(900, 180) << window << true
                                                    << QPointF(8, 140);
    }

    void place()
    {
        QFETCH(QRectF, button);
        QFETCH(QSizeF, menu);
        QFETCH(QSizeF, window);
        QFETCH(bool, rtl);
        QFETCH(QPointF, spot);
        QCOMPARE(MenuPlacement::place(button, menu, window, rtl), spot);
    }
};

QTEST_GUILESS_MAIN(TestMenuPlace)
#include "tst_menu_place.moc"
