// The splash's first frame loads each face it shows once, at the size it shows. The faces are
// registered after the window is made (as the runner does, while the interface compiles): that
// must not mark the window for a font update, which at its first frame drops every face the
// texts loaded and lays them out again; and the logo's wordmark is laid out at its own size,
// never first at another. What the font database is asked for is read from its match log.
#include "core/theme/app_theme.h"
#include "core/theme/theme_service.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QResource>
#include <QSignalSpy>
#include <QTest>

namespace {
// "family weight pixelSize" of each face asked for while the log is on.
QStringList g_requests;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.text.font.match") == 0) {
        static const QRegularExpression request(QStringLiteral(R"(family: (.+?) \[.*weight: (\d+),.*pixelSize: (\d+))"),
                                                QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = request.match(message);
        if (m.hasMatch())
            g_requests.append(m.captured(1) + u' ' + m.captured(2) + u' ' + m.captured(3));
        return;
    }
    g_previous(type, context, message);
}

// Logs the requests while it lives.
class MatchLog
{
public:
    MatchLog()
    {
        g_requests.clear();
        g_previous = qInstallMessageHandler(collect);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.text.font.match.debug=true"));
    }
    ~MatchLog()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(g_previous);
    }
    // The requests for the wordmark's family, in order.
    static QStringList wordmark()
    {
        QStringList out;
        for (const QString &r : std::as_const(g_requests))
            if (r.startsWith(AppTheme::wordmarkFamily() + u' ') && r.at(AppTheme::wordmarkFamily().size() + 1).isDigit())
                out.append(r.mid(AppTheme::wordmarkFamily().size() + 1));
        return out;
    }
};

bool nextFrame(QQuickWindow &window)
{
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.update();
    return frames.wait(10000);
}
} // namespace

class TestFirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // Over the test log's own handler, which the test run installs.
        }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void splashWordmarkFacesLoadedOnce()
    {
        QmlHarness h({640, 360});
        // The first registration of this process, with the window made.
        QVERIFY(!ThemeService::registerFonts(&h.view()).isEmpty());
        MatchLog log;
        QVERIFY2(h.loadInline("import QtQuick\nimport Morvelta\n"
                              "Rectangle { color: \"#12332B\"\n"
                              "  AppLogo { objectName: \"logo\"; anchors.centerIn: parent; size: 84;\n"
                              "            showMark: false; wordmarkSize: 34 } }\n"),
                 qPrintable(h.errors()));
        QVERIFY(nextFrame(h.view()));
        QVERIFY(h.find("logo")->findChild<QQuickItem *>("logoWordmark"));
        QStringList asked = MatchLog::wordmark();
        asked.sort();
        QCOMPARE(asked, QStringList({"600 34", "700 34"}));

        // A later change of the database still reaches the window: its texts are laid out
        // again with the faces loaded again.
        g_requests.clear();
        const QResource face(QStringLiteral(":/fonts/IBMPlexSans-Bold.ttf"));
        const int again = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(face.data()), qsizetype(face.size())));
        QVERIFY(again >= 0);
        QVERIFY(nextFrame(h.view()));
        QVERIFY2(!MatchLog::wordmark().isEmpty(), qPrintable(g_requests.join(u'\n')));
        QFontDatabase::removeApplicationFont(again);
    }
};

int main(int argc, char *argv[])
{
    ThemeService::prepareFonts();
    QApplication app(argc, argv);
    TestFirstFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_first_frame.moc"
