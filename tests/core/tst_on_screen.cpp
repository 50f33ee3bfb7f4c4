// What nobody sees does not animate: the kit's endless animations (spinner, shimmer, skeleton
// rows) run only while their item is seen, and stop when it is scrolled out of its list,
// hidden, transparent, outside the window, under a sheet, or when the window is hidden or
// minimised.
#include "core/i18n/app_translations.h"
#include "core/theme/theme_service.h"
#include "core/widgets/on_screen.h"
#include "core/widgets/sheet_host.h"
#include "kit_testing.h"
#include "support/qml_harness.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace KitTesting;

namespace {
const char *const kNames[] = {"spinner", "shimmer", "skeleton"};

// The endless animations among the item's own objects (the `on` animations of the kit).
QList<QObject *> endless(QQuickItem *item)
{
    QList<QObject *> out;
    for (QObject *child : item->children()) {
        if (child->inherits("QQuickAbstractAnimation") && child->property("loops").toInt() < 0)
            out.append(child);
    }
    return out;
}
} // namespace

class TestOnScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<QmlHarness> m_h;
    std::vector<QCoro::Task<void>> m_running;

    void load()
    {
        m_h = std::make_unique<QmlHarness>(QSize(600, 500));
        QVERIFY2(m_h->loadInline(R"(
            import QtQuick
            import Morvelta
            Rectangle {
                color: "#F5F6F1"
                // Low in the window: what scrolls out of the list's top is still inside the window.
                Item {
                    objectName: "holder"
                    y: 250
                    width: 320; height: 200
                    Flickable {
                        objectName: "flick"
                        anchors.fill: parent
                        clip: true
                        contentHeight: 1200
                        BusySpinner { objectName: "spinner"; x: 20; y: 20 }
                        Shimmer {
                            objectName: "shimmer"; x: 20; y: 60
                            Rectangle { width: 120; height: 20; radius: 8; color: "#DDDDDD" }
                        }
                        SkeletonList { objectName: "skeleton"; x: 10; y: 100; width: 300; count: 1; rowHeight: 40 }
                    }
                }
                SheetLayer {}
            })"),
                 qPrintable(m_h->errors()));
    }
    QQuickItem *named(const char *name) const { return m_h->root()->findChild<QQuickItem *>(QLatin1String(name)); }

    // Every kit item's `running` and its endless animations agree with `expected`.
    void expectAll(bool expected)
    {
        for (const char *name : kNames) {
            QQuickItem *item = named(name);
            QVERIFY2(item, name);
            QTRY_COMPARE_WITH_TIMEOUT(item->property("running").toBool(), expected, 2000);
            const auto animations = endless(item);
            QVERIFY2(!animations.isEmpty(), name);
            for (QObject *a : animations)
                QVERIFY2(a->property("running").toBool() == expected, name);
        }
    }

    // A sheet or dialog awaited in the background (cleanup lets it finish).
    void open(const QString &source)
    {
        m_running.push_back([](QString source) -> QCoro::Task<void> {
            (void)co_await SheetHost::I().showSheet(source);
        }(source));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
        AppTranslations::I().setLanguage(QStringLiteral("en"));
    }
    void cleanup()
    {
        if (m_h) {
            m_h->view().show(); // the sheets' frames leave with their animations
            const auto ids = SheetHost::I().openCount();
            for (int i = 0; i < ids; ++i)
                QMetaObject::invokeMethod(m_h->find("sheetLayer"), "dismissTop");
        }
        ScreenFixture::finish(m_running);
        m_h.reset();
    }

    void stopsWhereNobodySeesIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("scrolled out of the list") << "scrolled";
        QTest::newRow("a hidden ancestor") << "hidden";
        QTest::newRow("a transparent ancestor") << "transparent";
        QTest::newRow("outside the window") << "outside";
        QTest::newRow("window hidden") << "window hidden";
        QTest::newRow("window minimised") << "window minimised";
        QTest::newRow("under a dialog") << "dialog";
    }
    void stopsWhereNobodySeesIt()
    {
        QFETCH(QString, how);
        load();
        expectAll(true);

        QQuickItem *holder = named("holder");
        QQuickItem *flick = named("flick");
        QQuickWindow &window = m_h->view();
        if (how == "scrolled") {
            flick->setProperty("contentY", 150);
        } else if (how == "hidden") {
            holder->setVisible(false);
        } else if (how == "transparent") {
            holder->setOpacity(0);
        } else if (how == "outside") {
            holder->setX(window.width() + 10);
        } else if (how == "window hidden") {
            window.hide();
        } else if (how == "window minimised") {
            window.showMinimized();
        } else if (how == "dialog") {
            open(QStringLiteral("ConfirmDialog"));
            QCOMPARE(SheetHost::I().openCount(), 1);
        }
        expectAll(false);

        // Undone: they run again.
        if (how == "scrolled") {
            flick->setProperty("contentY", 0);
        } else if (how == "hidden") {
            holder->setVisible(true);
        } else if (how == "transparent") {
            holder->setOpacity(0.3);
        } else if (how == "outside") {
            holder->setX(0);
        } else if (how == "window hidden" || how == "window minimised") {
            window.showNormal();
        } else if (how == "dialog") {
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_COMPARE(SheetHost::I().openCount(), 0);
        }
        expectAll(true);
    }

    void partlyInViewCountsAsSeen()
    {
        load();
        QQuickItem *spinner = named("spinner");
        QQuickItem *flick = named("flick");
        // The spinner's 20 px start at 20: 4 px of it are left in the viewport, then none.
        flick->setProperty("contentY", 36);
        QVERIFY(spinner->property("running").toBool());
        flick->setProperty("contentY", 40);
        QVERIFY(!spinner->property("running").toBool());
        QVERIFY(named("shimmer")->property("running").toBool());
    }

    // A spinner in a sheet turns while its sheet is the top one; a newer sheet stops it.
    void sheetsCoverWhatIsUnderThem()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("SpinnerSheet.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Morvelta\n"
                   "Item { implicitHeight: 120\n"
                   "    BusySpinner { objectName: \"sheetSpinner\"; anchors.centerIn: parent } }\n");
        file.close();
        load();

        open(QUrl::fromLocalFile(file.fileName()).toString());
        QQuickItem *inSheet = nullptr;
        QTRY_VERIFY((inSheet = findVisible(m_h->root(), QStringLiteral("sheetSpinner"))));
        QTRY_VERIFY(inSheet->property("running").toBool());
        QCOMPARE(named("spinner")->property("running").toBool(), false); // the page is under it

        open(QStringLiteral("ConfirmDialog"));
        QTRY_COMPARE(SheetHost::I().openCount(), 2);
        QTRY_VERIFY(!inSheet->property("running").toBool());

        QTest::keyClick(&m_h->view(), Qt::Key_Escape); // the dialog goes, the sheet stays
        QTRY_COMPARE(SheetHost::I().openCount(), 1);
        QTRY_VERIFY(inSheet->property("running").toBool());
        QVERIFY(!named("spinner")->property("running").toBool());
    }

    // `active` off: a spinner in view stands still.
    void inactiveSpinnerStandsStill()
    {
        load();
        QQuickItem *spinner = named("spinner");
        spinner->setProperty("active", false);
        QVERIFY(!spinner->property("running").toBool());
        QVERIFY(OnScreen::of(spinner)->seen());
        for (QObject *a : endless(spinner))
            QVERIFY(!a->property("running").toBool());
    }
};

QTEST_MAIN(TestOnScreen)
#include "tst_on_screen.moc"
