// The whole program as a shop starts it: the real morvelta executable, offscreen, against the
// demo service program, each a process of its own. With a session it reaches the home screen;
// without one it stops at sign-in and sends nothing that needs a token. A stop signal ends it
// in order, with status 0 and no QML warning on the way; so does another X client destroying
// its window (on a display of the test's own, with the GL scene graph).
#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/service_process.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// A home of its own for each run: the store, settings and runtime folders, and no
// credential store (the session token lives in the owner-only store file).
void prepare(ChildProgram &program, const QString &home, const QString &base)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_LOGGING_RULES",
                             "QT_QUICK_BACKEND", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("MORVELTA_DATA_DIR"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("MORVELTA_SERVICE_BASE"), base);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.process().setProcessEnvironment(env);
}

// A QML warning or error names its file.
QString qmlProblems(const QString &output)
{
    QStringList found;
    for (const QString &line : output.split(u'\n'))
        if (line.contains(QLatin1String(".qml:")) || line.contains(QLatin1String("QQmlComponent"))
            || line.contains(QLatin1String("QML ")))
            found.append(line);
    return found.join(u'\n');
}

// What the C library, the sanitizers or a signal print when the heap breaks.
QString memoryErrors(const QString &output)
{
    static const QRegularExpression broken(QStringLiteral(
        "(free|malloc|realloc)\\(\\)|corrupted|double free|AddressSanitizer|LeakSanitizer|runtime error:|Segmentation"));
    QStringList found;
    for (const QString &line : output.split(u'\n'))
        if (broken.match(line).hasMatch())
            found.append(line);
    return found.join(u'\n');
}
} // namespace

class TestWholeProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }
    void cleanupTestCase()
    {
        if (m_xvfb)
            m_xvfb->stop(10000);
    }

    void signedInReachesHome_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signedInReachesHome()
    {
        QFETCH(int, signal);
        ServiceProcess service({QStringLiteral("--tickets"), QStringLiteral("20"), QStringLiteral("--trace")});
        QVERIFY2(service.start(), qPrintable(service.output()));

        // The session a sign-in left behind, in the store the program opens.
        AppConfig::setServiceBase(service.base());
        const QVariantMap signedIn = awaitTask(
            ApiClient::I().post(QStringLiteral("auth_login"), {{"email", "owner@demo.test"}, {"password", "demo1234"}}),
            30000);
        const QString token = signedIn.value(QStringLiteral("token")).toString();
        QVERIFY(!token.isEmpty());
        QTemporaryDir home;
        AppStorage::setDataDir(home.path() + QStringLiteral("/data"));
        awaitTask(AppStorage::init());
        QVERIFY(awaitTask(AppStorage::setToken(token)));
        QCOMPARE(AppStorage::token(), token);

        ChildProgram program(BuildPrograms::morvelta());
        prepare(program, home.path(), service.base());
        QVERIFY2(program.start(), qPrintable(program.output()));
        // The home screen's own requests, with the session.
        const QRegularExpression homeRequest(QStringLiteral("^request (latest_repairs|dashboard\\w*) signed$"));
        QVERIFY2(service.waitForLine(homeRequest, 60000).hasMatch(),
                 qPrintable(service.output() + QStringLiteral("\n--- morvelta:\n") + program.output()));

        QVERIFY2(program.stop(30000, signal), qPrintable(program.output()));
        QVERIFY2(qmlProblems(program.output()).isEmpty(), qPrintable(program.output()));
        QVERIFY2(service.stop(), qPrintable(service.output()));
    }

    // No session: the sign-in screen, and nothing sent that needs a token.
    void signedOutStopsAtSignIn()
    {
        ServiceProcess service({QStringLiteral("--tickets"), QStringLiteral("0"), QStringLiteral("--trace")});
        QVERIFY2(service.start(), qPrintable(service.output()));
        QTemporaryDir home;
        ChildProgram program(BuildPrograms::morvelta());
        prepare(program, home.path(), service.base());
        QProcessEnvironment env = program.process().processEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("morvelta.nav.info=true"));
        program.process().setProcessEnvironment(env);
        QVERIFY2(program.start(), qPrintable(program.output()));
        QVERIFY2(program.waitForLine(QRegularExpression(QStringLiteral("root now /login$")), 60000).hasMatch(),
                 qPrintable(program.output()));
        QVERIFY2(program.stop(), qPrintable(program.output()));
        QVERIFY2(qmlProblems(program.output()).isEmpty(), qPrintable(program.output()));
        QVERIFY2(service.stop(), qPrintable(service.output()));
        const QString trace = service.output();
        QVERIFY2(trace.contains(QLatin1String("request ping anonymous")), qPrintable(trace));
        QVERIFY2(!trace.contains(QLatin1String(" signed")), qPrintable(trace));
    }

#ifdef Q_OS_LINUX
    void windowDestroyedFromOutside_data()
    {
        QTest::addColumn<QString>("renderLoop");
        QTest::addColumn<bool>("atSignIn");
        // As it maps: the splash's first frames, the scene graph's context being made.
        QTest::newRow("as it maps, render thread") << "threaded" << false;
        QTest::newRow("as it maps, GUI thread") << "basic" << false;
        QTest::newRow("at sign-in, render thread") << "threaded" << true;
        QTest::newRow("at sign-in, GUI thread") << "basic" << true;
    }

    // Another X client destroys the window (no window manager, so no close request): the
    // program draws nothing more into it, ends in order with status 0, and the GL driver's
    // buffers stay whole on the way (a gone window once gave them sizes from stack garbage).
    void windowDestroyedFromOutside()
    {
        QFETCH(QString, renderLoop);
        QFETCH(bool, atSignIn);
        const QString display = xDisplay();
        QVERIFY2(!display.isEmpty(), qPrintable(m_xvfb ? m_xvfb->output() : QStringLiteral("Xvfb is not installed (scripts/deps.sh installs it)")));
        ServiceProcess service({QStringLiteral("--tickets"), QStringLiteral("0")});
        QVERIFY2(service.start(), qPrintable(service.output()));
        QTemporaryDir home;
        ChildProgram program(BuildPrograms::morvelta());
        prepare(program, home.path(), service.base());
        QProcessEnvironment env = program.process().processEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QSG_RENDER_LOOP"), renderLoop);
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("morvelta.app.info=true;morvelta.nav.info=true"));
        // Under the sanitizers the software GL driver keeps two small blocks to the end and is
        // unloaded before the leak check, so no suppression can name them: leaks are checked
        // by the offscreen runs above, memory errors here as there.
        if (const QString asan = env.value(QStringLiteral("ASAN_OPTIONS")); !asan.isEmpty())
            env.insert(QStringLiteral("ASAN_OPTIONS"), asan + QStringLiteral(":detect_leaks=0"));
        program.process().setProcessEnvironment(env);
        QVERIFY2(program.start(), qPrintable(program.output()));
        if (atSignIn)
            QVERIFY2(program.waitForLine(QRegularExpression(QStringLiteral("root now /login$")), 60000).hasMatch(),
                     qPrintable(program.output()));

        // The window it maps (or has mapped), the moment it is there.
        ChildProgram destroyer(TestEnv::buildDir() + QStringLiteral("/tests/morvelta-destroy-window"),
                               {QString::number(program.process().processId()), QStringLiteral("60000")});
        QProcessEnvironment destroyerEnv = QProcessEnvironment::systemEnvironment();
        destroyerEnv.insert(QStringLiteral("DISPLAY"), display);
        destroyer.process().setProcessEnvironment(destroyerEnv);
        QVERIFY2(destroyer.start(), qPrintable(destroyer.output()));
        QVERIFY2(destroyer.waitForLine(QRegularExpression(QStringLiteral("^destroyed 0x[0-9a-f]+$")), 70000).hasMatch(),
                 qPrintable(destroyer.output() + QStringLiteral("\n--- morvelta:\n") + program.output()));

        QVERIFY2(program.process().waitForFinished(60000), qPrintable(program.output()));
        const QString output = program.output();
        QVERIFY2(memoryErrors(output).isEmpty(), qPrintable(output));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(output.contains(QLatin1String("shutting down: the window was destroyed")), qPrintable(output));
        QVERIFY2(qmlProblems(output).isEmpty(), qPrintable(output));
        QVERIFY2(service.stop(), qPrintable(service.output()));
    }
#endif

private:
    // A display of this test's own (Xvfb picks a free number); empty without Xvfb.
    QString xDisplay()
    {
        if (m_display.isEmpty()) {
            const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
            if (xvfb.isEmpty())
                return {};
            m_xvfb = std::make_unique<ChildProgram>(
                xvfb, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("1366x768x24")});
            if (!m_xvfb->start())
                return {};
            const QRegularExpressionMatch number = m_xvfb->waitForLine(QRegularExpression(QStringLiteral("^(\\d+)$")), 30000);
            if (number.hasMatch())
                m_display = QLatin1Char(':') + number.captured(1);
        }
        return m_display;
    }

    std::unique_ptr<ChildProgram> m_xvfb;
    QString m_display;
};

QTEST_MAIN(TestWholeProgram)
#include "tst_whole_program.moc"
