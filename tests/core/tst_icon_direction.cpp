// Which icons turn in right-to-left text: only those with a direction; checks, logos, clocks
// and media symbols keep their look, and the round button follows the same rule.
#include "core/i18n/app_translations.h"
#include "core/theme/app_icons.h"
#include "core/theme/theme_service.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QTest>

// Checks the mirroring rule at two levels: first the lookup in AppIcons, one code point per row,
// then two QML widgets that should reach the same answer once the language is taken into account.
// Qt Test pairs each test with its _data function and runs it once per row. The language lives in
// the shared AppTranslations instance, so widget rows set it before loading their scene and the
// cleanup puts English back.
class TestIconDirection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        ThemeService::registerFonts();
    }
    // Needed when a run ends on an Arabic row, for example when that row is picked on the command
    // line.
    void cleanupTestCase() { AppTranslations::I().setLanguage(QStringLiteral("en")); }

    void glyphTurns_data()
    {
        // The column type has to match both the int literals streamed below and the type in
        // QFETCH, or Qt Test aborts the row.
        QTest::addColumn<int>("codePoint");
        QTest::addColumn<bool>("turns");
        QTest::newRow("arrow left (back)") << 0xE058 << true;
        QTest::newRow("arrow right (forward)") << 0xE06C << true;
        QTest::newRow("caret left") << 0xE138 << true;
        QTest::newRow("caret right") << 0xE13A << true;
        QTest::newRow("undo") << 0xE038 << true;
        QTest::newRow("redo") << 0xE036 << true;
        QTest::newRow("u-turn back") << 0xE08A << true;
        QTest::newRow("bulleted list") << 0xE2F2 << true;
        QTest::newRow("sign out") << 0xE42A << true;
        QTest::newRow("send") << 0xE398 << true;
        QTest::newRow("opens elsewhere") << 0xE5DE << true;
        QTest::newRow("check") << 0xE182 << false;
        QTest::newRow("check circle") << 0xE184 << false;
        QTest::newRow("double check") << 0xE53A << false;
        QTest::newRow("caret down") << 0xE136 << false;
        QTest::newRow("clock") << 0xE19A << false;
        QTest::newRow("history clock") << 0xE1A0 << false;
        QTest::newRow("refresh") << 0xE094 << false;
        QTest::newRow("calendar") << 0xE108 << false;
        QTest::newRow("messaging logo") << 0xE5D0 << false;
        QTest::newRow("play") << 0xE3D0 << false;
        QTest::newRow("skip forward") << 0xE5A6 << false;
        QTest::newRow("both ways") << 0xE0A0 << false;
        QTest::newRow("trend up (chart)") << 0xE4AE << false;
    }
    void glyphTurns()
    {
        QFETCH(int, codePoint);
        QFETCH(bool, turns);
        QCOMPARE(AppIcons::turnsInRtl(QString(QChar(codePoint))), turns);
        // These two checks hold in every row, including those that turn: 0xE058 alone gives true,
        // but an empty string or the same glyph twice gives false.
        QVERIFY(!AppIcons::turnsInRtl(QString()));
        QVERIFY(!AppIcons::turnsInRtl(QString(QChar(codePoint)) + QChar(codePoint)));
    }

    // The icon and the round button turn their glyph only in Arabic and only when it points.
    void widgetsFollowTheRule_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("ar check") << "ar" << "\ue182" << false;
        QTest::newRow("ar clock") << "ar" << "\ue19a" << false;
        // The same code point comes back under "en" expecting false, so neither the glyph nor the
        // language alone decides.
        QTest::newRow("ar back") << "ar" << "\ue058" << true;
        QTest::newRow("ar chevron") << "ar" << "\ue13a" << true;
        QTest::newRow("en back") << "en" << "\ue058" << false;
        QTest::newRow("en check") << "en" << "\ue182" << false;
    }
    void widgetsFollowTheRule()
    {
        QFETCH(QString, language);
        QFETCH(QString, glyph);
        QFETCH(bool, mirrored);
        // Set before the scene is built, so the properties can be read right after loading without
        // waiting for a language change.
        AppTranslations::I().setLanguage(language);
        QmlHarness h({300, 200});
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\nRow {\n"
                              "  property string g\n"
                              "  IconGlyph { objectName: \"glyph\"; icon: parent.g }\n"
                              "  CircleBtn { objectName: \"button\"; icon: parent.g }\n}\n",
                              {{"g", glyph}}),
                 qPrintable(h.errors()));
        // An unknown property reads as an invalid QVariant, which converts to false, so only the
        // rows expecting true would reveal a renamed property.
        QCOMPARE(h.find("glyph")->property("mirror").toBool(), mirrored);
        QCOMPARE(h.find("button")->property("mirrorIcon").toBool(), mirrored);
    }
};

QTEST_MAIN(TestIconDirection)
#include "tst_icon_direction.moc"
