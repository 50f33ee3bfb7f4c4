// The one-reply page state against the loopback service: the reply kept through reloads and
// failed reloads, the error view only while there is no reply (before the first one and after
// a drop), the newest load winning over an older one, and reloads on the bus while started.
#include "core/api/api_client.h"
#include "core/data/data_sync.h"
#include "core/data/one_reply_controller.h"
#include "core/net/net_status.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/quiet.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QScopeGuard>
#include <QTest>

namespace {
// A page of one reply: "probe" {"id": n}.
class Probe : public OneReplyController
{
public:
    Probe() : OneReplyController(QStringLiteral("probe")) {}
    qint64 id = 1;
    int replies = 0;

protected:
    QVariantMap query() const override { return {{QStringLiteral("id"), id}}; }
    void onReply(const QVariantMap &) override { ++replies; }
};
} // namespace

class TestOneReply : public QObject
{
    Q_OBJECT

    TestService service;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        awaitTask(AppStorage::init());
        QVERIFY(service.start());
        AppConfig::setServiceBase(service.base());
    }

    void init()
    {
        service.clearScripts();
        service.requests.clear();
        DataSync::I().setDebounceMs(30);
    }

    void replyKeptThroughFailedReload()
    {
        Probe p;
        QVERIFY(p.showPlaceholder());
        service.once("probe", TestReply::ok({{"name", "first"}}));
        awaitTask(p.loadTask());
        QVERIFY(p.hasReply());
        QCOMPARE(p.reply().value("name").toString(), QStringLiteral("first"));
        QCOMPARE(service.last("probe").query.value("id").toString(), QStringLiteral("1"));

        // A failed reload keeps the reply on screen and shows no error view.
        service.once("probe", TestReply::refusal("server_error", 500));
        awaitTask(p.loadTask());
        QVERIFY(p.hasError());
        QVERIFY(!p.showError());
        QVERIFY(!p.showPlaceholder());
        QCOMPARE(p.reply().value("name").toString(), QStringLiteral("first"));

        // The next load clears the error before its answer comes.
        service.once("probe", TestReply::ok({{"name", "second"}}).after(200));
        p.load();
        QVERIFY(!p.hasError());
        QTRY_COMPARE(p.reply().value("name").toString(), QStringLiteral("second"));
        QCOMPARE(p.replies, 2);
    }

    void errorViewOnlyWithoutReply()
    {
        Probe p;
        service.once("probe", TestReply::refusal("not_found", 404));
        awaitTask(p.loadTask());
        QVERIFY(p.showError());
        QCOMPARE(p.error()->code, QStringLiteral("not_found"));
        QCOMPARE(p.errorValue().toMap().value("code").toString(), QStringLiteral("not_found"));

        service.once("probe", TestReply::ok({{"name", "found"}}));
        awaitTask(p.loadTask());
        QVERIFY(!p.showError());

        // A page whose query changed drops its reply: the error view may show again.
        p.id = 2;
        p.drop();
        QVERIFY(p.showPlaceholder());
        service.once("probe", TestReply::refusal("timeout", 200));
        awaitTask(p.loadTask());
        QVERIFY(p.showError());
    }

    void newestLoadWins()
    {
        Probe p;
        service.on("probe", [](const RecordedRequest &r) {
            const QString id = r.query.value("id").toString();
            TestReply reply = TestReply::ok({{"id", id}});
            return id == "1" ? reply.after(400) : reply;
        });
        p.load(); // slow
        QTRY_COMPARE(service.count("probe"), 1);
        p.id = 2;
        awaitTask(p.loadTask());
        QCOMPARE(p.reply().value("id").toString(), QStringLiteral("2"));
        // The older answer arrives later and changes nothing.
        Quiet::Answers answers(QStringLiteral("probe"));
        QTRY_COMPARE(answers.count(), 1);
        QCOMPARE(p.reply().value("id").toString(), QStringLiteral("2"));
        QCOMPARE(p.replies, 1);
    }

    void busReloadsWhileStarted_data()
    {
        QTest::addColumn<bool>("follows");
        QTest::newRow("follows the bus") << true;
        QTest::newRow("does not follow") << false;
    }

    void busReloadsWhileStarted()
    {
        QFETCH(bool, follows);
        service.on("probe", TestReply::ok({{"name", "x"}}));
        Probe p;
        p.setFollowsBus(follows);
        p.start();
        QTRY_VERIFY(p.hasReply());
        QCOMPARE(service.count("probe"), 1);
        DataSync::I().changed(QStringLiteral("customers_edit"));
        QVERIFY(Quiet::settled(service, 30));
        QTRY_COMPARE(service.count("probe"), follows ? 2 : 1);

        // Closed: the bus reloads nothing.
        p.close();
        DataSync::I().changed(QStringLiteral("customers_edit"));
        QVERIFY(Quiet::settled(service, 30));
        QCOMPARE(service.count("probe"), follows ? 2 : 1);
    }

    // A started page left on a connection failure loads again as soon as the service is
    // reached again; one left on another failure, or closed, does not.
    void backOnlineReloads_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("connection failure") << "no_connection" << true << true;
        QTest::newRow("other failure") << "server_error" << true << false;
        QTest::newRow("closed page") << "no_connection" << false << false;
    }

    void backOnlineReloads()
    {
        QFETCH(QString, code);
        QFETCH(bool, started);
        QFETCH(bool, reloads);
        auto &net = NetStatus::I();
        net.resetForTests();
        NetStatus::setRegistered(true);
        const auto restore = qScopeGuard([&net] {
            NetStatus::setRegistered(false);
            net.resetForTests();
        });
        service.on("probe", code == "no_connection" ? TestReply::dropped() : TestReply::refusal(code, 500));
        Probe p;
        if (started)
            p.start();
        else
            p.load();
        QTRY_VERIFY(p.showError());
        QCOMPARE(p.error()->code, code);
        net.apiUnreachable();

        service.on("probe", TestReply::ok({{"name", "back"}}));
        const int before = service.count("probe");
        net.apiReached();
        if (reloads) {
            QTRY_COMPARE(p.reply().value("name").toString(), QStringLiteral("back"));
        } else {
            QVERIFY(Quiet::settled(service, 30));
            QCOMPARE(service.count("probe"), before);
            QVERIFY(p.showError());
        }
        p.close();
    }
};

QTEST_MAIN(TestOneReply)
#include "tst_one_reply.moc"
