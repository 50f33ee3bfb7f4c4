// The keyboard focus ring stands out from what lies behind it: at least 3:1 against every
// surface of the theme, light and dark, and on screen against the fill a control really sits
// on (a page card, the dark sidebar, a green button's own pill).
#include "core/storage/app_storage.h"
#include "core/theme/app_colors.h"
#include "core/theme/theme_service.h"
#include "core/widgets/focus_ring.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QTest>

namespace {
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

// The ring of the Pressable inside `control` (the one drawn while it holds the keys).
QQuickItem *ringOf(QQuickItem *control)
{
    const auto all = control->findChildren<QQuickItem *>(QStringLiteral("focusRing"));
    return all.isEmpty() ? nullptr : all.first();
}
} // namespace

class TestFocusRing : public QObject
{
    Q_OBJECT

    void useTheme(const QString &mode)
    {
        awaitTask(AppStorage::setThemeMode(mode));
        ThemeService::I().resetForTests();
        awaitTask(ThemeService::I().init());
        QCOMPARE(ThemeService::isDark(), mode == QLatin1String("dark"));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        ThemeService::registerFonts();
    }
    void cleanupTestCase() { useTheme(QStringLiteral("light")); }

    // The contrast ratio of two colours by their relative luminance.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black, either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor("#379683") << QColor("#379683") << 1.0;
        QTest::newRow("mid grey on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
        QTest::newRow("alpha is not light") << QColor(255, 255, 255, 10) << QColor(Qt::black) << 21.0;
    }
    void contrastRatio()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(FocusRing::contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(FocusRing::contrast(a, b))));
    }

    // Every surface of the theme against the ring the kit draws on it, for both colours the
    // controls ask for (green on pages, lime on dark backdrops).
    void ringShowsOnEverySurface_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("asked");
        const QStringList surfaces{"surface", "surfaceAlt", "canvas", "brandSoft", "night", "nightDeep", "brand", "lime"};
        for (const char *mode : {"light", "dark"}) {
            for (const QString &s : surfaces) {
                for (const char *asked : {"brand", "lime"})
                    QTest::addRow("%s, %s, %s asked", mode, qPrintable(s), asked) << mode << s << asked;
            }
        }
    }
    void ringShowsOnEverySurface()
    {
        QFETCH(QString, mode);
        QFETCH(QString, surface);
        QFETCH(QString, asked);
        useTheme(mode);
        const QHash<QString, MvColor> tokens{{"surface", AppColors::surface},     {"surfaceAlt", AppColors::surfaceAlt},
                                             {"canvas", AppColors::canvas},       {"brandSoft", AppColors::brandSoft},
                                             {"night", AppColors::night},         {"nightDeep", AppColors::nightDeep},
                                             {"brand", AppColors::brand},         {"lime", AppColors::lime}};
        const QColor background = tokens.value(surface);
        const QColor preferred = tokens.value(asked);
        const QColor ring = FocusRing::pick(preferred, background);
        const double ratio = FocusRing::contrast(ring, background);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 on %2: %3").arg(hex(ring), hex(background)).arg(ratio)));
        // The colour asked for is kept wherever it shows.
        if (FocusRing::contrast(preferred, background) >= 3.0)
            QCOMPARE(hex(ring), hex(preferred));
    }

    // A ring round a filled button shows against the page and is not the button's own colour.
    void ringStandsApartFromAFilledButton_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void ringStandsApartFromAFilledButton()
    {
        QFETCH(QString, mode);
        useTheme(mode);
        const QColor page = AppColors::surface;
        const QColor fill = AppColors::brand;
        const QColor ring = FocusRing::pick(AppColors::brand, page, fill);
        QVERIFY2(FocusRing::contrast(ring, page) >= 3.0, qPrintable(hex(ring)));
        // Where some colour shows on the page and apart from the pill, that one is drawn.
        bool some = false;
        for (const QColor &c : FocusRing::candidates())
            some = some || (FocusRing::contrast(c, page) >= 3.0 && FocusRing::contrast(c, fill) >= FocusRing::kApartFromFill);
        if (some)
            QVERIFY2(FocusRing::contrast(ring, fill) >= FocusRing::kApartFromFill, qPrintable(hex(ring)));
    }

    // On screen: controls on a card, on the dark sidebar (the backdrop a sibling under them),
    // and a green button, each focused in turn; the ring drawn has 3:1 against what is really
    // behind it.
    void ringOnScreen_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("behind"); // the token under it
        for (const char *mode : {"light", "dark"}) {
            QTest::addRow("%s, tile on a card", mode) << mode << "onCard" << "surface";
            QTest::addRow("%s, sidebar row", mode) << mode << "onNight" << "night";
            QTest::addRow("%s, round button on the sidebar", mode) << mode << "circleOnNight" << "night";
            QTest::addRow("%s, primary button on the page", mode) << mode << "primaryOnPage" << "canvas";
            QTest::addRow("%s, lime asked on a card", mode) << mode << "limeOnCard" << "surface";
            QTest::addRow("%s, dialog fading in over the sidebar", mode) << mode << "onFadingDialog" << "surface";
        }
    }
    void ringOnScreen()
    {
        QFETCH(QString, mode);
        QFETCH(QString, control);
        QFETCH(QString, behind);
        useTheme(mode);
        QmlHarness h({600, 400});
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Rectangle {
    color: AppColors.canvas
    AppButton { objectName: "primaryOnPage"; x: 20; y: 20; label: "Save"; action: function () {} }
    Rectangle {
        x: 20; y: 100; width: 260; height: 120
        color: AppColors.surface
        Rectangle {
            objectName: "onCard"
            x: 20; y: 20; width: 80; height: 40; radius: 12
            color: "transparent"
            Pressable { tap: function () {} }
        }
        Rectangle {
            objectName: "limeOnCard"
            x: 120; y: 20; width: 80; height: 40; radius: 12
            color: "transparent"
            Pressable { tap: function () {} ; focusColor: AppColors.lime }
        }
    }
    Item {
        x: 320; y: 20; width: 240; height: 300
        Rectangle { anchors.fill: parent; color: AppColors.night }
        Column {
            x: 20; y: 20; spacing: 20
            Item {
                objectName: "onNight"
                width: 180; height: 44
                Pressable { tap: function () {} }
            }
            CircleBtn { objectName: "circleOnNight"; icon: KitGlyphs.close; onDark: true; action: function () {} }
        }
        Rectangle {
            x: 20; y: 160; width: 200; height: 100
            color: AppColors.surface
            opacity: 0.1
            Rectangle {
                objectName: "onFadingDialog"
                x: 20; y: 20; width: 80; height: 40; radius: 20
                color: "transparent"
                Pressable { tap: function () {} }
            }
        }
    }
}
)"),
                 qPrintable(h.errors()));
        QVERIFY(h.settle());
        QQuickItem *item = h.findAny(control);
        QVERIFY(item);
        QQuickItem *ring = ringOf(item);
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        auto *press = ring->parentItem();
        press->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        const QHash<QString, MvColor> tokens{{"surface", AppColors::surface}, {"night", AppColors::night},
                                             {"canvas", AppColors::canvas}};
        const QColor background = tokens.value(behind);
        QCOMPARE(hex(FocusRing::behind(press->parentItem())), hex(background));
        const auto *border = ring->property("border").value<QObject *>();
        QVERIFY(border);
        const QColor drawn = border->property("color").value<QColor>();
        const double ratio = FocusRing::contrast(drawn, background);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1 on %2: %3").arg(hex(drawn), hex(background)).arg(ratio)));
        h.grab(QStringLiteral("focus_ring_%1_%2").arg(mode, control));
    }
};

QTEST_MAIN(TestFocusRing)
#include "tst_focus_ring.moc"
