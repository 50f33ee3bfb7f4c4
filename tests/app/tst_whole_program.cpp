// The whole program as a shop starts it: the real morvelta executable, offscreen, against the
// demo service program, each a process of its own. With a session it reaches the home screen;
// without one it stops at sign-in and sends nothing that needs a token. A stop signal ends it
// in order, with status 0 and no QML warning on the way.
#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/service_process.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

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
} // namespace

class TestWholeProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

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
};

QTEST_MAIN(TestWholeProgram)
#include "tst_whole_program.moc"
