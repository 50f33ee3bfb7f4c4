// Every character of the texts that carry a symbol (the website card's globe) is drawn from a
// face that has it, in the interface face and its bold: the emoji come from the system's
// emoji font (scripts/deps.sh), never a box.
#include "core/i18n/app_translations.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_service.h"
#include "support/test_env.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

class TestTextSymbols : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    void everyCharacterHasAFace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        for (const QString &lang : AppTranslations::kLanguages)
            QTest::newRow(qPrintable(lang + " site.title")) << lang << "site.title";
    }

    void everyCharacterHasAFace()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        const QString text = AppTranslations::I().table(language).value(key);
        QVERIFY(text.startsWith(QStringLiteral("🌐")));
        for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
            QFont font(AppTheme::fontFamily());
            font.setWeight(weight);
            const QFontMetrics metrics(font);
            for (const char32_t ch : text.toUcs4())
                QVERIFY2(metrics.inFontUcs4(ch), qPrintable(QStringLiteral("U+%1 in weight %2")
                                                                .arg(uint(ch), 4, 16, QLatin1Char('0'))
                                                                .arg(int(weight))));
        }
    }
};

int main(int argc, char *argv[])
{
    ThemeService::prepareFonts();
    QGuiApplication app(argc, argv);
    ThemeService::registerFonts();
    TestTextSymbols test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text_symbols.moc"
