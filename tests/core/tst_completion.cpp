#include "core/utils/completion.h"

#include "support/await.h"

#include <QTest>

#include <optional>
#include <stdexcept>

namespace {
QCoro::Task<QVariantMap> awaitIt(Completion<QVariantMap>::Awaiter waiting)
{
    co_return co_await waiting;
}

// Awaits and notes the value, so a test sees when the awaiter was resumed.
QCoro::Task<void> note(Completion<QVariantMap>::Awaiter waiting, std::optional<QVariantMap> *out)
{
    const QVariantMap v = co_await waiting;
    *out = v;
}
} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT
private slots:
    void everyAwaiterGetsTheWholeValueOnTheNextTurn()
    {
        Completion<QVariantMap> done;
        std::optional<QVariantMap> a, b, c;
        auto ta = note(done.wait(), &a);
        auto tb = note(done.wait(), &b);
        auto tc = note(done.wait(), &c);
        QCOMPARE(done.waiting(), 3);
        QVERIFY(!done.isDone());

        const QVariantMap value{{"technicians", QVariantList{1, 2, 3}}, {"name", "full"}};
        QVERIFY(done.resolve(value));
        // Not resumed inside resolve(): the resolving code finishes its turn first.
        QVERIFY(!a && !b && !c);
        QTRY_VERIFY(a && b && c);
        for (const auto *v : {&a, &b, &c})
            QCOMPARE(**v, value);

        // Settled: later awaiters get the same value at once, the first result stays.
        QVERIFY(!done.resolve({{"name", "second"}}));
        QVERIFY(!done.fail(std::make_exception_ptr(std::runtime_error("late"))));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(awaitTask(awaitIt(done.wait())), value);
        QCOMPARE(done.waiting(), 0);
    }

    void failureReachesEveryAwaiter()
    {
        Completion<QVariantMap> done;
        auto a = awaitIt(done.wait());
        auto b = awaitIt(done.wait());
        QVERIFY(done.fail(std::make_exception_ptr(std::runtime_error("refused"))));
        QCOMPARE(QString(awaitThrows<std::runtime_error>(std::move(a)).what()), QString("refused"));
        QCOMPARE(QString(awaitThrows<std::runtime_error>(std::move(b)).what()), QString("refused"));
        QVERIFY(!done.resolve({{"late", true}}));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(awaitIt(done.wait())));
    }

    void ownerGoingAwayResolvesWithNothing()
    {
        std::optional<QVariantMap> seen;
        QCoro::Task<void> task;
        {
            std::optional<Completion<QVariantMap>> owner;
            owner.emplace();
            const Completion<QVariantMap> copy = *owner;
            QVERIFY(copy == *owner);
            QVERIFY(!(copy == Completion<QVariantMap>()));
            task = note(owner->wait(), &seen);
            owner.reset();
            // A copy still owns it: the awaiter keeps waiting.
            QCoreApplication::processEvents();
            QVERIFY(!seen);
            QCOMPARE(copy.waiting(), 1);
        }
        // The last copy went unsettled; the awaiter holds no claim and hears nothing.
        QTRY_VERIFY(seen);
        QVERIFY(seen->isEmpty());
    }

    void awaiterOutlivesTheOwnerWhenSettled()
    {
        std::optional<QVariantMap> seen;
        QCoro::Task<void> task;
        {
            Completion<QVariantMap> owner;
            task = note(owner.wait(), &seen);
            owner.resolve({{"id", qint64(4294967297)}});
        }
        QTRY_VERIFY(seen);
        QCOMPARE(seen->value("id").toLongLong(), qint64(4294967297));
    }
};

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
