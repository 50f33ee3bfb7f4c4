// The channel registry: order of registration, unknown channels and methods, events.
#include "core/platform/channels.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QTest>

// Checks the registry that leads named channels to their handlers: calls go through invoke() to a
// handler, and events go out through a channel object to its listeners. The registry is one shared
// object, so init() prepares the environment before each test. Failures arrive as a
// PlatformException with a code.
class TestChannels : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestEnv::init(); }

    // The exact list is compared, so the registry must hold nothing but these three entries.
    void orderIsFirstRegistration()
    {
        auto &r = ChannelRegistry::I();
        auto answer = [](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(1); };
        r.registerMethodChannel("b", answer);
        r.registerEventChannel("b/events");
        r.registerMethodChannel("a", answer);
        r.registerMethodChannel("b", answer); // replacing keeps the place
        QCOMPARE(r.order(), QStringList({"b", "b/events", "a"}));
    }

    void unregisteredChannelFailsWithACode()
    {
        const auto e = awaitThrows<PlatformException>(ChannelRegistry::I().invoke("nope", "x"));
        QCOMPARE(e.code(), QString(ChannelCodes::NotRegistered));
    }

    void handlerAnswersAndFails()
    {
        FakeChannel ch("fake", [](const QString &method, const QVariant &args) -> QVariant {
            if (method == "echo")
                return args;
            // An exception thrown in the handler must reach the caller with its code unchanged,
            // and the failed call is still recorded by the fake.
            throw PlatformException(ChannelCodes::NotImplemented, method);
        });
        const QVariantMap args{{"a", 1}};
        QCOMPARE(awaitTask(ChannelRegistry::I().invoke("fake", "echo", args)).toMap(), args);
        const auto e = awaitThrows<PlatformException>(ChannelRegistry::I().invoke("fake", "other"));
        QCOMPARE(e.code(), QString(ChannelCodes::NotImplemented));
        QCOMPARE(ch.methods(), QStringList({"echo", "other"}));
    }

    void listenersMayConnectBeforeTheServiceRegisters()
    {
        auto *early = ChannelRegistry::I().events("late/events");
        QSignalSpy spy(early, &EventChannel::event);
        auto *served = ChannelRegistry::I().registerEventChannel("late/events");
        // Both calls must give the same object; otherwise a listener connected early would never
        // hear the service.
        QCOMPARE(served, early);
        served->send(QVariantMap{{"online", false}});
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().first().toMap().value("online").toBool(), false);
    }
};

QTEST_MAIN(TestChannels)
#include "tst_channels.moc"
