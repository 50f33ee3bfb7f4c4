// The demo service program run as a process of its own, as scripts start it: it needs no
// display, prints its base on a free loopback port, signs the demo owner in through the real
// client, and ends with status 0 on SIGTERM and on SIGINT.
#include "core/api/api_client.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/service_process.h"
#include "support/test_env.h"

#include <QProcessEnvironment>
#include <QUrl>
#include <QTest>

class TestDemoServiceProgram : public QObject
{
    Q_OBJECT

    // A small demo, started without a display or a chosen platform.
    static void headless(ChildProgram &program)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        program.process().setProcessEnvironment(env);
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
    }

    void signsInAndStopsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signsInAndStopsOnSignal()
    {
        QFETCH(int, signal);
        ServiceProcess service({QStringLiteral("--tickets"), QStringLiteral("20")});
        headless(service);
        QVERIFY2(service.start(), qPrintable(service.output()));
        const QUrl base(service.base());
        QVERIFY(base.port() > 0);

        AppConfig::setServiceBase(service.base());
        const QVariantMap answer = awaitTask(
            ApiClient::I().post(QStringLiteral("auth_login"),
                                {{"email", "owner@demo.test"}, {"password", "demo1234"}}),
            30000);
        QVERIFY2(!answer.value("token").toString().isEmpty(), qPrintable(service.output()));

        const ApiException refused = awaitThrows<ApiException>(
            ApiClient::I().post(QStringLiteral("auth_login"), {{"email", "owner@demo.test"}, {"password", "wrong-one"}}),
            30000);
        QCOMPARE(refused.code, QStringLiteral("invalid_credentials"));

        QVERIFY2(service.stop(30000, signal), qPrintable(service.output()));
    }

    // Two at once: each listens on a port of its own.
    void freePortsDoNotCollide()
    {
        ServiceProcess first({QStringLiteral("--tickets"), QStringLiteral("0")});
        ServiceProcess second({QStringLiteral("--tickets"), QStringLiteral("0")});
        QVERIFY2(first.start(), qPrintable(first.output()));
        QVERIFY2(second.start(), qPrintable(second.output()));
        QVERIFY(first.base() != second.base());
        QVERIFY2(first.stop(), qPrintable(first.output()));
        QVERIFY2(second.stop(), qPrintable(second.output()));
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("port not a number") << QStringList{"--port", "eighty"};
        QTest::newRow("port too large") << QStringList{"--port", "70000"};
        QTest::newRow("negative tickets") << QStringList{"--port", "0", "--tickets", "-1"};
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        ChildProgram program(BuildPrograms::testService(), arguments);
        QVERIFY(program.start());
        QVERIFY(program.process().waitForFinished(60000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 2);
        QVERIFY2(!program.output().contains(QStringLiteral("test service on")), qPrintable(program.output()));
    }
};

QTEST_MAIN(TestDemoServiceProgram)
#include "tst_demo_service_program.moc"
