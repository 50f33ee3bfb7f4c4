// The online flag: the connectivity monitor and the service client overwrite each other in
// arrival order; coming back online raises `justRestored` for a while.
#include "core/net/net_status.h"
#include "core/net/trusted_roots.h"
#include "core/platform/channels.h"
#include "support/await.h"
#include "support/fake_channels.h"
#include "support/quiet.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>

// Drives the NetStatus singleton from its two sources, monitor events sent through a channel and
// the apiReached()/apiUnreachable() calls, and checks the online flag, its change signals and the
// just-restored period. init() runs before each test and resets the channel registry and the
// status, so no test inherits a channel or flag from the one before. The last two tests cover the
// registration switch and the certificate set in TrustedRoots, which do not depend on the online
// flag.
class TestNetStatus : public QObject
{
    Q_OBJECT

    static void report(bool online)
    {
        // Reaches NetStatus only between its init() and close(), as the first test shows.
        ChannelRegistry::I().events(Channels::ReachabilityEvents)->send(QVariantMap{{"online", online}});
    }

private slots:
    void initTestCase() { TestEnv::init(); }

    void init()
    {
        ChannelRegistry::I().reset();
        NetStatus::I().resetForTests();
    }

    void startsFromTheMonitorAndFollowsIt()
    {
        // Must exist before net.init(), which asks it for the starting state. Any method other
        // than "check" throws, as on a platform that does not implement it.
        FakeChannel monitor(Channels::Reachability, [](const QString &method, const QVariant &) -> QVariant {
            if (method == "check")
                return QVariantMap{{"online", false}};
            throw PlatformException(ChannelCodes::NotImplemented, method);
        });
        auto &net = NetStatus::I();
        awaitTask(net.init());
        QCOMPARE(monitor.methods(), QStringList{"check"});
        QVERIFY(!net.online());
        // Starting offline is no return, so the flag stays down.
        QVERIFY(!net.justRestored());

        // The checks follow without running the event loop, so the event has to take effect within
        // send().
        report(true);
        QVERIFY(net.online());
        QVERIFY(net.justRestored());
        report(false);
        QVERIFY(!net.online());

        // After the close hook the monitor is no longer followed.
        net.close();
        report(true);
        QVERIFY(!net.online());
    }

    void withoutMonitorStaysOnline()
    {
        auto &net = NetStatus::I();
        awaitTask(net.init()); // no channel registered: the failure is swallowed
        QVERIFY(net.online());
        net.apiUnreachable();
        QVERIFY(!net.online());
    }

    void repeatedFailuresChangeOnce()
    {
        auto &net = NetStatus::I();
        QSignalSpy changes(&net, &NetStatus::onlineChanged);
        net.apiUnreachable();
        // The second failure finds the flag already down and emits nothing: four calls in this
        // test give two changes.
        net.apiUnreachable();
        QCOMPARE(changes.count(), 1);
        net.apiReached();
        net.apiReached();
        QCOMPARE(changes.count(), 2);
    }

    void justRestoredLastsFromTheLastReturn()
    {
        auto &net = NetStatus::I();
        net.setRestoredMs(300);
        net.apiUnreachable();
        net.apiReached();
        QVERIFY(net.justRestored());
        QVERIFY(Quiet::pastTimers(200));
        QElapsedTimer sinceReturn;
        // Started before the second return, so the measured time cannot come out shorter than the
        // real period.
        sinceReturn.start();
        net.apiUnreachable();
        net.apiReached(); // back again 200 ms in: a full period from now
        QVERIFY(net.justRestored());
        QTRY_VERIFY_WITH_TIMEOUT(!net.justRestored(), 1000);
        // Had the first return's period kept running, the flag would drop about 100 ms after this
        // clock started, far short of 300.
        QVERIFY2(sinceReturn.elapsed() >= Quiet::coarseMin(300), qPrintable(QString::number(sinceReturn.elapsed())));
        QVERIFY(net.online());

        // Staying online does not restart the period.
        QSignalSpy restored(&net, &NetStatus::justRestoredChanged);
        // Without a drop to offline in between there is no return, so neither signal nor flag may
        // move.
        net.apiReached();
        QCOMPARE(restored.count(), 0);
        QVERIFY(!net.justRestored());
    }

    void registeredOnlyAfterStartUp()
    {
        // The switch is static and outlives a test, so it is set explicitly here and put back to
        // false at the end. The instance itself exists all along; registered() just withholds it
        // while the switch is off.
        NetStatus::setRegistered(false);
        QCOMPARE(NetStatus::registered(), nullptr);
        NetStatus::setRegistered(true);
        QCOMPARE(NetStatus::registered(), &NetStatus::I());
        NetStatus::setRegistered(false);
    }

    void trustedRootsCarryTheElevenPublicRoots()
    {
        // The count and the list of names below belong together: adding or removing a root means
        // changing both.
        QCOMPARE(TrustedRoots::extraCount(), 11);
        const QList<QSslCertificate> roots = TrustedRoots::context().caCertificates();
        QStringList names;
        // subjectInfo() returns a list, since a certificate may carry several common names;
        // joining gives one string for each certificate.
        for (const QSslCertificate &c : roots)
            names.append(c.subjectInfo(QSslCertificate::CommonName).join(u' '));
        const QStringList expected{"ISRG Root X1", "ISRG Root X2", "USERTrust RSA Certification Authority",
                                   "USERTrust ECC Certification Authority", "DigiCert Global Root G2",
                                   "DigiCert Global Root G3", "GTS Root R1", "GTS Root R3", "GTS Root R4",
                                   "Sectigo Public Server Authentication Root R46",
                                   "Sectigo Public Server Authentication Root E46"};
        for (const QString &cn : expected)
            QVERIFY2(names.contains(cn), qPrintable(cn));
        // Each root once, even where the platform already trusts it.
        QCOMPARE(names.count("ISRG Root X1"), 1);
        // The extra roots extend the platform's set and do not replace it, so the result cannot be
        // smaller than the default.
        QVERIFY(roots.size() >= QSslConfiguration::defaultConfiguration().caCertificates().size());
        QCOMPARE(TrustedRoots::context(), TrustedRoots::context());
    }
};

QTEST_MAIN(TestNetStatus)
#include "tst_net_status.moc"
