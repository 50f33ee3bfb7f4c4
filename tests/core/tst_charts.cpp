// Chart geometry (ranges, positions, picking, tooltip, curves, arcs, bars) and a look at
// what the painters draw.
#include "core/theme/theme_service.h"
#include "core/widgets/chart_geometry.h"
#include "kit_testing.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QImage>
#include <QTest>

#include <numbers>

using namespace Charts;

namespace {
// Checks chart arithmetic first and drawn charts after it. The geometry tests call plain functions
// with a fixed chart size: a range is taken from the points, and positions, curves, picking and
// tooltips follow from it. The later tests load real charts in a window, move the pointer over
// them and read pixels from a grabbed image. The expected numbers come from the size constants
// below, so a change to the chart's margins shifts many of them together.
QList<ChartPoint> values(std::initializer_list<double> v)
{
    QList<ChartPoint> out;
    int i = 0;
    for (double x : v)
        out.append({QStringLiteral("p%1").arg(i++), x, std::nullopt});
    // The points are labelled p0, p1 and so on, and none has a second value, so only the first
    // series plays a part where this helper is used.
    return out;
}
// The plot leaves 8 px on each side, so points run from x = 8 to x = 408.
constexpr double W = 416; // plot width 400
// The top of the plot is at 18, so heights run from 218 for the lowest value up to 18 for the
// highest.
constexpr double H = 240; // plot height 200, bottom at 218
} // namespace

class TestCharts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
    }

    void range_data()
    {
        QTest::addColumn<QVariantList>("points");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        // Without a second argument `value2` is an invalid QVariant, which stands for a point that
        // has no second value.
        auto p = [](double v, QVariant v2 = {}) {
            return QVariantMap{{"label", "x"}, {"value", v}, {"value2", v2}};
        };
        // A series of zeros gets the range 0 to 1 and not 0 to 0, which would leave nothing to
        // scale by.
        QTest::newRow("all zero") << QVariantList{p(0), p(0), p(0)} << 0.0 << 1.0;
        QTest::newRow("positive keeps zero") << QVariantList{p(5), p(9)} << 0.0 << 9.0;
        QTest::newRow("negative") << QVariantList{p(-4), p(6)} << -4.0 << 6.0;
        QTest::newRow("all negative") << QVariantList{p(-4), p(-2)} << -4.0 << 0.0;
        // Zero is part of every range, so even equal values give a range with some height, here 3.
        QTest::newRow("flat negative") << QVariantList{p(-3), p(-3)} << -3.0 << 0.0;
        // The range covers both series: the 12 comes from a second value while the first series
        // stops at 3.
        QTest::newRow("second series widens") << QVariantList{p(2, 12), p(3)} << 0.0 << 12.0;
        QTest::newRow("missing second is zero") << QVariantList{p(-2, QVariant()), p(-1, -5)} << -5.0 << 0.0;
    }
    void range()
    {
        QFETCH(QVariantList, points);
        QFETCH(double, lo);
        QFETCH(double, hi);
        const Range r = trendRange(pointsFrom(points));
        QCOMPARE(r.lo, lo);
        QCOMPARE(r.hi, hi);
    }

    void allZeroLiesOnTheBottomLine()
    {
        const auto pts = values({0, 0, 0, 0});
        const Range r = trendRange(pts);
        // With zero as the low end every point sits at 218, the bottom line, even with the reveal
        // finished.
        for (const QPointF &p : seriesPoints(pts, false, r, W, H, 1.0))
            QCOMPARE(p.y(), plotBottom(H));
        // Zero is already the bottom of the plot here, so no separate zero line is wanted.
        QVERIFY(!hasZeroLine(r));
        // Four lines split the 200 px into three equal parts, from the top at 18 to the bottom at
        // 218.
        QCOMPARE(gridYs(H), (QList<double>{18, 18 + 200.0 / 3, 18 + 400.0 / 3, 218}));
    }

    void negativeValuesShowTheZeroLineAndCloseTheAreaAtTheBottom()
    {
        const auto pts = values({-50, 100, 50});
        const Range r = trendRange(pts);
        QVERIFY(hasZeroLine(r));
        // Zero sits a third of the way up: (0 - -50) / 150 of 200 px.
        QCOMPARE(trendY(0, r, H, 1.0), 218 - 200.0 / 3);
        // During the reveal everything rises from the bottom.
        QCOMPARE(trendY(100, r, H, 0.0), 218.0);
        // At full reveal 100 lies at 18, which is 200 px above the bottom; at half it has risen
        // 100 px, to 118.
        QCOMPARE(trendY(100, r, H, 0.5), 118.0);
        const QList<QPointF> line = seriesPoints(pts, false, r, W, H, 1.0);
        // The area closes at the bottom of the plot and not at the zero line, so the filling
        // reaches down past zero when values are negative.
        const QPainterPath area = areaPath(line, plotBottom(H));
        QCOMPARE(area.boundingRect().bottom(), plotBottom(H));
        QCOMPARE(area.currentPosition(), line.first()); // closed back to the first point
        QCOMPARE(line.first().y(), 218.0);              // -50 is the bottom
        QCOMPARE(line.at(1).y(), 18.0);                 // 100 is the top
    }

    void curveIsFlatAtEveryPoint()
    {
        const QList<QPointF> pts{{8, 100}, {208, 20}, {408, 60}};
        const auto segs = smoothSegments(pts);
        QCOMPARE(segs.size(), 2);
        // Both control points lie halfway between the neighbours, (8 + 208) / 2 = 108, each at the
        // height of its own end. That makes the curve level at each point and keeps it from
        // swinging above or below the values.
        QCOMPARE(segs[0].c1, QPointF(108, 100));
        QCOMPARE(segs[0].c2, QPointF(108, 20));
        QCOMPARE(segs[1].c1, QPointF(308, 20));
        QCOMPARE(segs[1].c2, QPointF(308, 60));
        // One element starts the path and each curve adds three, so two segments give 7.
        QCOMPARE(linePath(pts).elementCount(), 1 + 2 * 3);
        QCOMPARE(linePath({}).elementCount(), 0);
    }

    void singlePoint()
    {
        // A single point goes in the middle, since spacing by n - 1 would divide by zero.
        QCOMPARE(trendX(0, 1, W), W / 2);
        QCOMPARE(pickIndex(0, 1, W), 0);
        QCOMPARE(pickIndex(W, 1, W), 0);
        QCOMPARE(tooltipLeft(0, 1, W), W / 2 - 75);
        // With no points there is nothing to pick, and -1 says so; callers must check for it
        // before using the index.
        QCOMPARE(pickIndex(100, 0, W), -1);
        QVERIFY(showDots(1));
    }

    void picking_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("index");
        QTest::newRow("left of the plot") << -30.0 << 5 << 0;
        QTest::newRow("first") << 8.0 << 5 << 0;
        // Five points lie 100 px apart starting at 8. 57 is 49 px in and rounds back to point 0,
        // while 59 in the next row is 51 px in and goes on to point 1.
        QTest::newRow("just before half a step") << 57.0 << 5 << 0; // step 100
        QTest::newRow("past half a step") << 59.0 << 5 << 1;
        QTest::newRow("last") << 408.0 << 5 << 4;
        QTest::newRow("right of the chart") << 900.0 << 5 << 4;
        // Two points lie 400 px apart, so their midpoint is 208 and 209 already belongs to the
        // second.
        QTest::newRow("two points middle") << 209.0 << 2 << 1;
    }
    void picking()
    {
        QFETCH(double, x);
        QFETCH(int, n);
        QFETCH(int, index);
        QCOMPARE(pickIndex(x, n, W), index);
    }

    void tooltipStaysInside()
    {
        QCOMPARE(tooltipLeft(0, 5, W), 0.0);            // 8 - 75 clamps to 0
        QCOMPARE(tooltipLeft(4, 5, W), W - 150);        // 408 - 75 clamps to 266
        QCOMPARE(tooltipLeft(2, 5, W), 208.0 - 75);     // middle point centred
        // The point is at 60, so a centred tooltip would start at -15. The right-hand limit is 120
        // - 150 = -30, and the left edge must win over it.
        QCOMPARE(tooltipLeft(1, 3, 120), 0.0);          // chart narrower than the tooltip
    }

    void longSeries()
    {
        QVERIFY(showDots(31));
        QVERIFY(!showDots(32));
        // The x given is exactly where point 10 lies, with steps of 400 / 31, about 12.9 px.
        QCOMPARE(pickIndex(8 + 400.0 * 10 / 31, 32, W), 10);
        QCOMPARE(trendX(31, 32, W), 408.0);
    }

    void donutArcs_data()
    {
        QTest::addColumn<QList<double>>("slices");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QList<double>>("sweeps");
        const double tau = 2 * std::numbers::pi;
        QTest::newRow("sum zero") << QList<double>{0, 0} << 1.0 << QList<double>{} << QList<double>{};
        // Each slice gives up 0.03 radians as a gap, even one that fills the whole ring.
        QTest::newRow("single slice") << QList<double>{5} << 1.0 << QList<double>{0} << QList<double>{tau - 0.03};
        QTest::newRow("halves") << QList<double>{3, 3} << 1.0 << QList<double>{0, tau / 2}
                                << QList<double>{tau / 2 - 0.03, tau / 2 - 0.03};
        // Sizes are taken without their sign, so -1 and 3 share a total of 4: a quarter and three
        // quarters. The zero yields no arc at all, so the arcs may be fewer than the slices.
        QTest::newRow("negative counts by size, zero skipped") << QList<double>{-1, 0, 3} << 1.0
                                                              << QList<double>{0, tau / 4}
                                                              << QList<double>{tau / 4 - 0.03, tau * 3 / 4 - 0.03};
        // The reveal scales starts and sweeps alike, but the gap keeps its full 0.03.
        QTest::newRow("during the reveal") << QList<double>{1, 1} << 0.5 << QList<double>{0, tau / 4}
                                           << QList<double>{tau / 4 - 0.03, tau / 4 - 0.03};
        // The second slice would be about 0.000006 radians wide, less than the gap, so its sweep
        // stops at 0.
        QTest::newRow("tiny slice not below zero") << QList<double>{1000, 0.001} << 1.0
                                                   << QList<double>{0, tau * 1000 / 1000.001}
                                                   << QList<double>{tau * 1000 / 1000.001 - 0.03, 0};
    }
    void donutArcs()
    {
        QFETCH(QList<double>, slices);
        QFETCH(double, progress);
        QFETCH(QList<double>, starts);
        QFETCH(QList<double>, sweeps);
        // The namespace must be written out, because inside this method the plain name means the
        // test itself.
        const auto arcs = Charts::donutArcs(slices, progress);
        // The sizes are compared first, so the loop never reads past the expected lists.
        QCOMPARE(arcs.size(), starts.size());
        for (qsizetype i = 0; i < arcs.size(); ++i) {
            QVERIFY(qAbs(arcs[i].start - starts[i]) < 1e-9);
            QVERIFY(qAbs(arcs[i].sweep - sweeps[i]) < 1e-9);
        }
        QCOMPARE(donutRingWidth(170), 0.14 * 170);
    }

    void bars()
    {
        QCOMPARE(barMax({0, 0, 0}), 0.0);
        // A list of zeros has a largest value of 0, and the fraction must come out as 0 and not as
        // a division by zero.
        QCOMPARE(barFraction(0, 0), 0.0);
        QCOMPARE(barMax({-5, 10, 4}), 10.0);
        QCOMPARE(barFraction(4, 10), 0.4);
        // A negative value gets no bar, not a bar to the other side.
        QCOMPARE(barFraction(-5, 10), 0.0);
        QCOMPARE(barDurationMs(0), 700);
        // Each later row takes 90 ms longer: 700 + 3 * 90 = 970.
        QCOMPARE(barDurationMs(3), 970);
        const QColor brand(0x12, 0x4E, 0x4A);
        const QColor lime(0xD4, 0xF4, 0x79);
        QCOMPARE(barColor(brand, lime, 0, 4), brand);
        // Row 2 of 4 is halfway between the two colours; for red that is (18 + 212) / 2 = 115.
        const QColor half = barColor(brand, lime, 2, 4);
        QCOMPARE(half.red(), (0x12 + 0xD4) / 2);
        QCOMPARE(barColor(brand, lime, 0, 0), brand);
    }

    void trendChartPointingAndTooltip()
    {
        QmlHarness h({456, 300});
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "white"
                TrendChart { objectName: "five"; x: 20; y: 20; width: 416; height: 220
                    labelA: "Income"; labelB: "Costs"; currency: "usd"
                    points: [{ label: "Mon", value: 10 }, { label: "Tue", value: -20 }, { label: "Wed", value: 30 },
                             { label: "Thu", value: 40 }, { label: "Fri", value: 50, value2: 12 }] }
            })"),
                 qPrintable(h.errors()));
        auto *chart = h.find("five");
        auto *tip = chart->findChild<QQuickItem *>("trendTooltip");
        QVERIFY(!tip->isVisible());
        // A plain move without buttons, as the pointer hovering.
        auto hoverAt = [&](QPointF scene) {
            // The event is built by hand so that it surely carries no pressed button, and
            // sendEvent delivers it before returning.
            QMouseEvent e(QEvent::MouseMove, scene, h.view().mapToGlobal(scene), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&h.view(), &e);
        };
        // The x is given in the chart's own coordinates; the height stays at 120, inside the plot.
        auto move = [&](double x) { hoverAt(chart->mapToScene(QPointF(x, 120))); };
        // 400 is 392 px into the plot, or 3.92 steps of 100, so the nearest is point 4.
        move(400); // the last point: the tooltip keeps inside on the right
        QTRY_COMPARE(chart->property("selected").toInt(), 4);
        QVERIFY(tip->isVisible());
        // Centred on 408 the tooltip would run past the right edge, so it is held at 266.
        QCOMPARE(tip->x(), 416.0 - 150);
        QVERIFY(h.settle());
        h.grab(QStringLiteral("trend_tooltip"));
        move(12); // the first point: on the left
        QTRY_COMPARE(chart->property("selected").toInt(), 0);
        QCOMPARE(tip->x(), 0.0);
        move(208);
        QTRY_COMPARE(chart->property("selected").toInt(), 2);
        QCOMPARE(tip->x(), 208.0 - 75);

        // A new list clears the selection and plays the reveal again.
        chart->setProperty("points", QVariantList{QVariantMap{{"label", "Only"}, {"value", 5}}});
        // The selection is read without waiting: an index from the old five points must not
        // outlive them, even briefly.
        QCOMPARE(chart->property("selected").toInt(), -1);
        QVERIFY(chart->property("reveal").toDouble() < 0.5);
        // One point: touching anywhere selects it and the tooltip is centred.
        QTest::mousePress(&h.view(), Qt::LeftButton, Qt::NoModifier, chart->mapToScene(QPointF(30, 100)).toPoint());
        // The press is at x = 30, far from the point in the middle, and still selects it.
        QTRY_COMPARE(chart->property("selected").toInt(), 0);
        QCOMPARE(tip->x(), 416.0 / 2 - 75);
        QTest::mouseRelease(&h.view(), Qt::LeftButton, Qt::NoModifier, chart->mapToScene(QPointF(30, 100)).toPoint());
        // The mouse leaving the chart clears the selection.
        hoverAt(QPointF(5, 290));
        QTRY_COMPARE(chart->property("selected").toInt(), -1);
    }

    void donutLayoutAndBars()
    {
        QmlHarness h({800, 700});
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "white"
                Column {
                    width: parent.width
                    DonutChart { objectName: "wide"; width: 400; size: 170
                        slices: [{ label: "A", value: 2, color: "red" }, { label: "B", value: 1, color: "blue" }] }
                    DonutChart { objectName: "narrow"; width: 379; size: 170
                        slices: [{ label: "A", value: 2, color: "red" }] }
                    BarList { objectName: "zero"; width: 300; rows: [{ label: "x", value: 0 }, { label: "y", value: 0 }] }
                    BarList { objectName: "none"; width: 300; rows: [] }
                }
            })"),
                 qPrintable(h.errors()));
        auto *wide = h.find("wide");
        auto *narrow = h.find("narrow");
        auto *wideRing = wide->findChild<QQuickItem *>("donutPainter");
        auto *narrowRing = narrow->findChild<QQuickItem *>("donutPainter");
        // 400 is wide enough for the ring and its labels side by side and 379 is not; the exact
        // width where the layout changes is not pinned here.
        QVERIFY(wide->property("sideBySide").toBool());
        QVERIFY(!narrow->property("sideBySide").toBool());
        QCOMPARE(wideRing->x(), 0.0);
        // In the narrow layout the ring is centred: (379 - 170) / 2 = 104.5.
        QCOMPARE(narrowRing->x(), (379.0 - 170) / 2);
        // The labels move below the ring, so the chart has to be taller than the ring alone.
        QVERIFY(narrow->height() > 170 + 12);
        // A bar list of zeros shows empty tracks; no rows take no space.
        auto *zero = h.find("zero");
        QVERIFY(zero->isVisible());
        QVERIFY(h.settle());
        QVERIFY(!KitTesting::findVisible(zero, "barFill_0")); // no fill drawn at 0
        QVERIFY(KitTesting::findVisible(zero, "barTrack_1")->width() > 0);
        QVERIFY(!h.find("none")->isVisible());
    }

    void paintersDrawWhatTheGeometrySays()
    {
        QmlHarness h({480, 560});
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "white"
                TrendPainter { objectName: "single"; x: 0; y: 0; width: 416; height: 240
                    points: [{ label: "Mon", value: 40 }]; colorA: "#ff0000"; gridColor: "#e0e0e0" }
                DonutPainter { objectName: "donut"; x: 0; y: 260; width: 200; height: 200
                    trackColor: "#00ff00"
                    slices: [{ value: 0, color: "#0000ff" }, { value: 0, color: "#0000ff" }] }
                DonutPainter { objectName: "whole"; x: 240; y: 260; width: 200; height: 200
                    trackColor: "#00ff00"; slices: [{ value: 3, color: "#0000ff" }] }
            })"),
                 qPrintable(h.errors()));
        // The scene must have come to rest before it is grabbed, or the pixels would show the
        // charts partly revealed.
        QVERIFY(h.settle());
        const QImage img = h.view().grabWindow();
        h.grab(QStringLiteral("chart_painters"));
        // The single point is a dot in the middle of the width, at the top of the plot.
        const QColor dot = img.pixelColor(208, 18);
        QVERIFY2(dot.red() > 200 && dot.green() < 80, qPrintable(dot.name()));
        // No area under a single point.
        const QColor below = img.pixelColor(208, 150);
        // The spot is straight below the dot, where a filled area would have left a red tint on
        // the white.
        QVERIFY2(below.red() > 240 && below.green() > 240, qPrintable(below.name()));
        // A donut summing to 0 shows only the grey track; a single slice almost all of it.
        const QColor track = img.pixelColor(100, 260 + 7);
        // The track is green in this scene so that it cannot be mistaken for the blue slices; the
        // spot is 7 px below the donut's top edge.
        QVERIFY2(track.green() > 200 && track.blue() < 60, qPrintable(track.name()));
        // 60 px right and 60 px down is about 85 px from the centre of a donut with a radius of
        // 100, which lands on the ring, away from the gap where the slice starts and ends.
        const QColor slice = img.pixelColor(240 + 100 + 60, 260 + 100 + 60); // lower right of the ring
        QVERIFY2(slice.blue() > 200 && slice.green() < 60, qPrintable(slice.name()));
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
