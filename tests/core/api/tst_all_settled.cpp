// Several service calls awaited together: every answer or failure in the order given, whatever
// order they finish in, and the first failure by position.
#include "core/api/all_settled.h"
#include "core/api/api_client.h"
#include "core/api/api_exception.h"
#include "core/storage/app_storage.h"
#include "core/utils/app_config.h"
#include "support/await.h"
#include "support/test_env.h"
#include "support/test_service.h"

#include <QTest>

namespace {
// The code of the ApiException held in `failure`, which must not be null: std::rethrow_exception
// has no defined result for a null pointer.
QString codeOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        return e.code;
    } catch (...) {
    }
    // Matches no refused_N code, so a failure of another type fails the comparison with readable
    // text instead of escaping the test.
    return QStringLiteral("not an ApiException");
}
} // namespace

class TestAllSettled : public QObject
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

    // Qt Test runs this before each data row too. The rows reuse the endpoints call_0 to call_2,
    // so replies scripted for one row must not carry over to the next.
    void init()
    {
        service.clearScripts();
        service.requests.clear();
    }

    // Each row: the delays (ms) of three calls and which of them are refused. The results come
    // back by position, whichever call finished first.
    void inOrderWhateverFinishesFirst_data()
    {
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<QList<bool>>("refused");
        // The position of the failure firstFailure() must give, or -1 for none.
        QTest::addColumn<int>("firstFailed");
        QTest::newRow("all answer, first slowest") << QList<int>{300, 0, 100} << QList<bool>{false, false, false} << -1;
        QTest::newRow("middle refused, first slowest") << QList<int>{300, 0, 0} << QList<bool>{false, true, false} << 1;
        // Call 2 is refused at once and call 1 only after 300 ms, yet 1 is expected: position
        // decides, not time.
        QTest::newRow("slow refusal before a quick one") << QList<int>{0, 300, 0} << QList<bool>{false, true, true} << 1;
        QTest::newRow("all refused") << QList<int>{100, 0, 50} << QList<bool>{true, true, true} << 0;
    }

    void inOrderWhateverFinishesFirst()
    {
        QFETCH(QList<int>, delays);
        QFETCH(QList<bool>, refused);
        QFETCH(int, firstFailed);

        std::vector<QCoro::Task<QVariantMap>> calls;
        for (int i = 0; i < 3; ++i) {
            const QString endpoint = QStringLiteral("call_%1").arg(i);
            TestReply reply = refused[i] ? TestReply::refusal(QStringLiteral("refused_%1").arg(i), 422)
                                         : TestReply::ok({{"name", endpoint}});
            // Scripted before the get() below, because a QCoro task starts running as soon as it
            // is made, not when it is awaited.
            service.on(endpoint, reply.after(delays[i]));
            calls.push_back(ApiClient::I().get(endpoint));
        }
        // Moved, since a QCoro task cannot be copied; `calls` is not used again.
        const QList<Settled> out = awaitTask(allSettled(std::move(calls)));
        QCOMPARE(out.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(out[i].ok(), !refused[i]);
            if (refused[i]) {
                QCOMPARE(codeOf(out[i].failure), QStringLiteral("refused_%1").arg(i));
                // A refused call leaves no partial answer beside its failure.
                QVERIFY(out[i].value.isEmpty());
            } else {
                QCOMPARE(out[i].value.value("name").toString(), QStringLiteral("call_%1").arg(i));
            }
        }
        const std::exception_ptr first = firstFailure(out);
        // With no failure the pointer is null, so it must not reach codeOf().
        if (firstFailed < 0)
            QVERIFY(!first);
        else
            QCOMPARE(codeOf(first), QStringLiteral("refused_%1").arg(firstFailed));
    }

    // An empty list must still finish, with no results and a null first failure.
    void nothingToWaitFor()
    {
        const QList<Settled> out = awaitTask(allSettled({}));
        QVERIFY(out.isEmpty());
        QVERIFY(!firstFailure(out));
    }
};

QTEST_MAIN(TestAllSettled)
#include "tst_all_settled.moc"
