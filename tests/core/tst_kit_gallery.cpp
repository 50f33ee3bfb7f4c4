// The kit gallery rendered in light, dark and Arabic: it must build without a single QML
// warning, and its screenshots (kit_gallery_*.png in the test output) are how a person
// checks the look of the kit.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/storage/app_storage.h"
#include "core/widgets/motion.h"
#include "core/widgets/toast.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QTest>

// Each row of the gallery test stores a theme mode, restarts the theme service so that it comes up
// in that mode, sets the language, then loads the page with its sheet and toast layers and saves a
// picture named after the row. Storage has to be initialised first, because the mode reaches the
// theme service through it. Theme, language and toasts are shared by the whole process, so what
// one row sets would otherwise carry over.
class TestKitGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        ThemeService::registerFonts();
        // One minute on screen keeps the toast up while the second settle() waits, so that it is
        // still there when the picture is taken.
        Toast::I().setShowMs(60000);
    }
    void cleanupTestCase()
    {
        AppTranslations::I().setLanguage(QStringLiteral("en"));
        ThemeService::I().resetForTests();
    }

    void gallery_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << "light" << "en" << QSize(1280, 3500);
        QTest::newRow("dark") << "dark" << "en" << QSize(1280, 3500);
        QTest::newRow("arabic") << "light" << "ar" << QSize(1280, 3500);
        QTest::newRow("arabic_dark_narrow") << "dark" << "ar" << QSize(560, 6000);
    }
    void gallery()
    {
        QFETCH(QString, mode);
        QFETCH(QString, language);
        QFETCH(QSize, size);
        awaitTask(AppStorage::setThemeMode(mode));
        ThemeService::I().resetForTests();
        awaitTask(ThemeService::I().init());
        QCOMPARE(ThemeService::isDark(), mode == QLatin1String("dark"));
        AppTranslations::I().setLanguage(language);

        // Set before the page loads, so that warnings raised while it is being built fail the test
        // too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*qml.*|.*QML.*")));
        QmlHarness h(size);
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Item {
                KitGalleryPage { anchors.fill: parent }
                SheetLayer {}
                ToastOverlay {}
            })"),
                 qPrintable(h.errors()));
        auto *page = h.find(QStringLiteral("kitGalleryPage"));
        QVERIFY(page);
        QCOMPARE(page->property("LayoutMirroring.enabled").isValid(), false);
        // Let the counts, charts and entrances finish.
        QVERIFY(h.settle());
        Toast::I().info(QStringLiteral("Repair #1042 saved"));
        QVERIFY(h.settle());
        const QString file = h.grab(QStringLiteral("kit_gallery_") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QFile::exists(file));
        // The page takes the theme's background.
        const QImage img(file);
        // A point three pixels from the left edge at half height, (3, 1750) for the 1280 by 3500
        // rows. Lightness runs from 0 to 255: a dark row must be below 60 and a light row at 60 or
        // above.
        const QColor bg = img.pixelColor(3, size.height() / 2);
        QCOMPARE(bg.lightness() < 60, mode == QLatin1String("dark"));
        Toast::I().reset();
    }
};

QTEST_MAIN(TestKitGallery)
#include "tst_kit_gallery.moc"
