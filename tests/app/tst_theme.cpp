// Colour tokens, status colours and icons, the width breakpoint, the theme mode rules and
// the bundled interface fonts.
#include "core/theme/app_colors.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_shadows.h"
#include "core/theme/app_theme.h"
#include "core/theme/breakpoints.h"
#include "core/theme/theme_service.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/qml_harness.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives the theme service from a stored mode and a faked system appearance, then checks the
// colours, icons, fonts and restart requests that result. startWith() sets the scene by storing a
// mode, installing or leaving out the fake channel, and running init() on a reset service;
// sendSystem() then plays a later change of the system. A restart runs from a timer, so tests call
// settle() before they trust m_restarts. The service and its light or dark flag are shared by the
// process, which is why cleanup() resets the service and drops the channel after each test.
class TestTheme : public QObject
{
    Q_OBJECT

    bool m_systemDark = false;
    // Null when a test plays a platform without an appearance channel. The handler captures this,
    // so the fake must not outlive the test object.
    std::unique_ptr<FakeChannel> m_appearance;
    // Counts onRestart calls since the last startWith().
    int m_restarts = 0;

    void sendSystem(bool dark)
    {
        // Set before the event goes out, so a query of the channel made while the event is handled
        // already gets the new value.
        m_systemDark = dark;
        ChannelRegistry::I().events(QString::fromLatin1(Channels::AppearanceEvents))->send(QVariantMap{{"dark", dark}});
    }
    // Stores the mode directly (as a previous run would have) and runs init.
    void startWith(const QString &mode, bool systemDark, bool withChannel = true)
    {
        awaitTask(AppStorage::setThemeMode(mode));
        m_systemDark = systemDark;
        // Dropped first for two reasons: a run without a channel must really have none, and
        // make_unique would otherwise build the new fake while the old one still exists.
        m_appearance.reset();
        if (withChannel)
            m_appearance = std::make_unique<FakeChannel>(Channels::Appearance, [this](const QString &method, const QVariant &) -> QVariant {
                // An unexpected method raises a platform exception instead of getting a made-up
                // answer.
                if (method != "current")
                    throw PlatformException(ChannelCodes::NotImplemented, method);
                return QVariantMap{{"dark", m_systemDark}};
            });
        ThemeService::I().resetForTests();
        awaitTask(ThemeService::I().init());
        m_restarts = 0;
        // Attached after init(), so m_restarts covers only what runs from here on.
        // initDecidesWithoutRestart() watches init() itself, through a signal spy set up before
        // startWith().
        ThemeService::I().onRestart = [this] { ++m_restarts; };
    }
    // Lets a pending restart (a zero timer) run.
    static void settle() { QVERIFY(Quiet::pastTimers(0)); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
    }
    void cleanup()
    {
        ThemeService::I().resetForTests();
        m_appearance.reset();
    }

    void tokenReadsTheVariantOfTheCurrentFlag()
    {
        startWith("light", false);
        QCOMPARE(QColor(AppColors::brand), QColor(0x12, 0x4E, 0x4A));
        // Translucent tokens must keep their alpha: 0xC7 is 199 of 255, and the 0x14 of glass
        // below is 20.
        QCOMPARE(AppColors::mint.alpha(), 0xC7);
        // The same token names are read again after this second start and must now give their dark
        // variants, so a token may not hold on to the colour it gave first.
        startWith("dark", false);
        QCOMPARE(QColor(AppColors::brand), QColor(0x37, 0x96, 0x83));
        QCOMPARE(AppColors::surface.red(), 0x15);
        QCOMPARE(AppColors::glass.alpha(), 0x14);
        // Fixed tokens are the same in both.
        QCOMPARE(QColor(AppColors::lime), QColor(0xD4, 0xF4, 0x79));
    }

    void statusColoursAndIcons_data()
    {
        // Colours are written as 0xAARRGGBB, here with a full alpha of FF, and glyph is a code
        // point in the icon font. Each row has both variants, which light() and dark() return
        // separately, so the test needs no startWith().
        QTest::addColumn<QString>("status");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("dark");
        QTest::addColumn<int>("glyph");
        QTest::newRow("pending") << "pending" << 0xFFE8590Cu << 0xFFF08A4Bu << 0xE19A;
        QTest::newRow("progress") << "progress" << 0xFF0E8FC9u << 0xFF4CB8E8u << 0xE66C;
        QTest::newRow("ready") << "ready" << 0xFF4F46E5u << 0xFF8C86F0u << 0xE184;
        QTest::newRow("delivered") << "delivered" << 0xFF10A673u << 0xFF3CC48Au << 0xE4B4;
        QTest::newRow("cancelled") << "cancelled" << 0xFFDC3B3Bu << 0xFFEE6F68u << 0xE4F8;
        QTest::newRow("overdue") << "overdue" << 0xFFE11D48u << 0xFFF0587Au << 0xE492;
        QTest::newRow("awaiting") << "awaiting" << 0xFFD97706u << 0xFFE9A13Bu << 0xE2B8;
        QTest::newRow("rejected") << "rejected" << 0xFFDB2777u << 0xFFEC6AA6u << 0xE57E;
        QTest::newRow("unrepairable") << "unrepairable" << 0xFF64748Bu << 0xFF94A3B8u << 0xE3DE;
        // Unknown: the muted colour and the "pending" icon.
        QTest::newRow("unknown") << "lost_in_mail" << 0xFF5F6E69u << 0xFFA1AFA9u << 0xE19A;
        // An empty status takes the same fallback as an unknown one.
        QTest::newRow("empty") << "" << 0xFF5F6E69u << 0xFFA1AFA9u << 0xE19A;
    }
    void statusColoursAndIcons()
    {
        QFETCH(QString, status);
        QFETCH(quint32, light);
        QFETCH(quint32, dark);
        QFETCH(int, glyph);
        const MvColor c = AppColors::status(status);
        QCOMPARE(c.light(), light);
        QCOMPARE(c.dark(), dark);
        // The cast keeps a single UTF-16 unit, which is enough because the glyphs in the table all
        // lie below 0x10000.
        QCOMPARE(AppIcons::status(status), QString(QChar(char16_t(glyph))));
    }

    void minusIsTheBoldGlyph() { QCOMPARE(AppIcons::minus(), QString(QChar(0xE32A))); }

    void wideFromExactly992()
    {
        // The limit is inclusive and the width is not rounded: 991.5 would round up to 992, yet it
        // must count as narrow.
        QVERIFY(Breakpoints::isWide(992));
        QVERIFY(!Breakpoints::isWide(991));
        QVERIFY(!Breakpoints::isWide(991.5));
        QVERIFY(Breakpoints::isWide(1400));
    }

    void glowShadow()
    {
        const auto s = AppShadows::glow(QColor(AppColors::brand));
        // 0.35 * 255 is 89.25, so the expected alpha is 89.
        QCOMPARE(s.color.alpha(), qRound(0.35 * 255));
        QCOMPARE(s.blurRadius, 24.0);
        QCOMPARE(s.dx, 0.0);
        QCOMPARE(s.dy, 8.0);
    }

    void snackBarColoursFollowTheMode()
    {
        startWith("light", false);
        QCOMPARE(AppTheme::light().snackBackground, QColor(AppColors::ink));
        QCOMPARE(AppTheme::light().snackText, QColor(0xFF, 0xFF, 0xFF));
        startWith("dark", false);
        // light() follows the current flag in spite of its name: after a dark start its dark field
        // is set and it returns the dark snack bar colours.
        QVERIFY(AppTheme::light().dark);
        QCOMPARE(AppTheme::light().snackBackground, QColor(0x20, 0x2B, 0x27));
        QCOMPARE(AppTheme::light().snackText, QColor(0xE4, 0xEB, 0xE8));
    }

    void initDecidesWithoutRestart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("withChannel");
        QTest::addColumn<bool>("dark");
        QTest::newRow("auto follows a dark system") << "auto" << true << true << true;
        QTest::newRow("auto on a light system") << "auto" << false << true << false;
        // The system is dark, but without the channel init() cannot learn that and has to settle
        // for light.
        QTest::newRow("auto without the channel is light") << "auto" << true << false << false;
        QTest::newRow("dark") << "dark" << false << true << true;
        QTest::newRow("light on a dark system") << "light" << true << true << false;
        // The dark system tells the two possible fallbacks apart: auto would give dark here, so
        // the expected light shows that an unknown mode is not treated as auto.
        QTest::newRow("unknown mode is light") << "sepia" << true << true << false;
    }
    void initDecidesWithoutRestart()
    {
        QFETCH(QString, mode);
        QFETCH(bool, systemDark);
        QFETCH(bool, withChannel);
        QFETCH(bool, dark);
        // Sampled before startWith(), because init() is what is being tested: its first decision
        // must not count as a change of appearance.
        const int before = ThemeService::I().revision();
        QSignalSpy restart(&ThemeService::I(), &ThemeService::restartRequested);
        startWith(mode, systemDark, withChannel);
        // A restart still waiting on its zero timer would otherwise be missed, and the count of 0
        // would prove nothing.
        settle();
        QCOMPARE(ThemeService::isDark(), dark);
        QCOMPARE(ThemeService::I().revision(), before);
        QCOMPARE(restart.count(), 0);
    }

    void autoFollowsTheSystemOnceAndIgnoresRepeats()
    {
        startWith("auto", false);
        const int before = ThemeService::I().revision();
        QSignalSpy restart(&ThemeService::I(), &ThemeService::restartRequested);
        QSignalSpy colours(&AppColorsQml::I(), &AppColorsQml::changed);

        // The flag, the revision and the colour signal change before sendSystem() returns; only
        // the restart is put off.
        sendSystem(true);
        QVERIFY(ThemeService::isDark());
        QCOMPARE(ThemeService::I().revision(), before + 1);
        QCOMPARE(colours.count(), 1);
        QCOMPARE(m_restarts, 0); // the restart waits for the next turn
        settle();
        QCOMPARE(m_restarts, 1);
        QCOMPARE(restart.count(), 1);

        // The same appearance again: nothing.
        sendSystem(true);
        settle();
        QCOMPARE(ThemeService::I().revision(), before + 1);
        QCOMPARE(m_restarts, 1);

        // Back to light: one more restart.
        sendSystem(false);
        settle();
        QVERIFY(!ThemeService::isDark());
        // Two real changes, to dark and back to light, give before + 2 and two restarts; the
        // repeated dark event in between adds nothing.
        QCOMPARE(ThemeService::I().revision(), before + 2);
        QCOMPARE(m_restarts, 2);
    }

    void explicitModesIgnoreTheSystem_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << "light" << false;
        QTest::newRow("dark") << "dark" << true;
    }
    void explicitModesIgnoreTheSystem()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        startWith(mode, false);
        const int before = ThemeService::I().revision();
        // The events pass through both appearances, so each row gets at least one that contradicts
        // its mode.
        sendSystem(true);
        sendSystem(false);
        sendSystem(true);
        settle();
        QCOMPARE(ThemeService::isDark(), dark);
        QCOMPARE(ThemeService::I().revision(), before);
        QCOMPARE(m_restarts, 0);
    }

    void choosingTheAlreadyEffectiveModeStoresWithoutRestart()
    {
        startWith("auto", true);
        QVERIFY(ThemeService::isDark());
        const int before = ThemeService::I().revision();
        // Auto on a dark system already shows dark, so this changes the stored mode but not the
        // appearance, and the revision stays as it was.
        awaitTask(ThemeService::I().setMode("dark"));
        settle();
        QCOMPARE(AppStorage::themeMode(), QString("dark"));
        QCOMPARE(ThemeService::I().mode(), QString("dark"));
        QCOMPARE(ThemeService::I().revision(), before);
        QCOMPARE(m_restarts, 0);
        // Now the system going light changes nothing.
        sendSystem(false);
        settle();
        QVERIFY(ThemeService::isDark());
        QCOMPARE(m_restarts, 0);
    }

    void choosingAnotherAppearanceRestarts()
    {
        startWith("auto", false);
        const int before = ThemeService::I().revision();
        // The system is light, so choosing dark flips the appearance and costs one revision and
        // one restart, just as a system change does under auto.
        awaitTask(ThemeService::I().setMode("dark"));
        settle();
        QVERIFY(ThemeService::isDark());
        QCOMPARE(ThemeService::I().revision(), before + 1);
        QCOMPARE(m_restarts, 1);
        // Back to auto on a light system: light again, one more restart.
        awaitTask(ThemeService::I().setMode("auto"));
        // Auto is worked out again from the system's light value and does not keep the dark that
        // was chosen before.
        settle();
        QVERIFY(!ThemeService::isDark());
        QCOMPARE(m_restarts, 2);
    }

    void qmlColoursUpdateWithTheAppearance()
    {
        startWith("auto", false);
        QmlHarness h({200, 100});
        // The chip binding passes ThemeService.revision so that it depends on it: QML cannot see
        // when the result of a plain function call goes stale, but a new revision makes status()
        // run again.
        QVERIFY2(h.loadInline(R"(
import QtQuick
import Morvelta
Rectangle {
    objectName: "box"
    color: AppColors.canvas
    property color chip: AppColors.status("ready", ThemeService.revision)
    property bool wide: Breakpoints.isWide(992)
    property string icon: AppIcons.status("nope")
    property real cardRadius: AppTheme.cardRadius
}
)"),
                 qPrintable(h.errors()));
        QObject *box = h.root();
        QCOMPARE(box->property("color").value<QColor>(), QColor(0xF5, 0xF6, 0xF1));
        QCOMPARE(box->property("chip").value<QColor>(), QColor(0x4F, 0x46, 0xE5));
        QCOMPARE(box->property("wide").toBool(), true);
        QCOMPARE(box->property("icon").toString(), QString(QChar(0xE19A)));
        QCOMPARE(box->property("cardRadius").toReal(), 22.0);
        // There is no settle() here: open bindings must have the new colours as soon as the event
        // returns, without waiting for a restart.
        sendSystem(true);
        QCOMPARE(box->property("color").value<QColor>(), QColor(0x0E, 0x15, 0x13));
        QCOMPARE(box->property("chip").value<QColor>(), QColor(0x8C, 0x86, 0xF0));
    }

    void interfaceFontsLoadFromResources()
    {
        const QStringList families = ThemeService::registerFonts();
        for (const QString &f : {AppTheme::fontFamily(), AppTheme::wordmarkFamily(), AppIcons::regularFamily(),
                                 AppIcons::boldFamily()})
            QVERIFY2(families.contains(f), qPrintable(f + " missing from " + families.join(", ")));
        // The theme's weights are really there.
        for (int w : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
            QFont font(AppTheme::fontFamily());
            font.setWeight(QFont::Weight(w));
            // QFontInfo reports the family that was really matched, so a silent fallback to
            // another font fails here; QFont::family() would only repeat the request.
            QCOMPARE(QFontInfo(font).family(), AppTheme::fontFamily());
        }
        // The status glyphs exist in the icon font.
        QFont icons(AppIcons::regularFamily());
        QFontMetrics fm(icons);
        QVERIFY(fm.inFont(AppIcons::status("delivered").at(0)));
        // The minus is looked up in the bold icon family, while the status glyphs belong to the
        // regular one.
        QVERIFY(QFontMetrics(QFont(AppIcons::boldFamily())).inFont(AppIcons::minus().at(0)));
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
