// The runner's device services: desktop notifications over a private D-Bus, location from
// a position source, barcode decoding of images and camera frames and the camera's preview,
// PDF printing to a file.
#include "core/platform/channels.h"
#include "runner/location_service.h"
#include "runner/notification_service.h"
#include "runner/print_service.h"
#include "runner/scanner_service.h"
#include "runner/service_support.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QGeoPositionInfoSource>
#include <QMediaDevices>
#include <QNmeaPositionInfoSource>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <csignal>
#endif

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace {

// Records the jobs handed over and answers with a job id (0 = refused).
class FakePrintSystem : public PrintSystem
{
public:
    // The job is stored before the answer is given, so a refused job still shows up in jobs;
    // printDialogOutcomes counts on that.
    Result submit(const PrintJob &job) override
    {
        jobs.append(job);
        return answer;
    }
    QList<PrintJob> jobs;
    // The job id comes first, then the text of a refusal. The 17 is just an id other than 0, so a
    // test that leaves this alone sees its job accepted.
    Result answer{17, {}};
};

// A barcode drawn by zxing-cpp's writer, black on white with a quiet zone.
QImage barcode(ZXing::BarcodeFormat format, const std::string &text, int width, int height)
{
    // The width and height asked for are a wish: the writer gives a larger matrix when the code
    // and its margin need one. The image therefore takes its size from the matrix.
    const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bits.height(); ++y) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes: a grey
        // picture 210 pixels wide has rows of 212 bytes.
        uchar *line = image.scanLine(y);
        for (int x = 0; x < bits.width(); ++x)
            line[x] = bits.get(x, y) ? 0 : 255;
    }
    return image;
}

// The same picture as a camera frame (NV12: luminance plane, then grey chroma).
QVideoFrame nv12Frame(const QImage &gray)
{
    // NV12 keeps one chroma pair for each block of 2 x 2 pixels, so both sides must be even.
    // Clearing the lowest bit turns 241 into 240 and leaves 240 as it is.
    const int w = gray.width() & ~1;
    const int h = gray.height() & ~1;
    QVideoFrame frame(QVideoFrameFormat(QSize(w, h), QVideoFrameFormat::Format_NV12));
    // The planes can be reached only while the frame is mapped. This helper has no test result to
    // return, so a failed mapping ends the whole run.
    if (!frame.map(QVideoFrame::WriteOnly))
        qFatal("cannot map frame");
    // A frame's rows may be longer than the picture is wide, so each row is placed by bytesPerLine
    // and only w bytes of it are filled.
    for (int y = 0; y < h; ++y)
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), gray.constScanLine(y), size_t(w));
    // The second plane has half as many rows, but each still holds w bytes, as the two chroma
    // values of a pair lie side by side. 128 is the neutral value, which leaves the picture grey.
    for (int y = 0; y < h / 2; ++y)
        memset(frame.bits(1) + y * frame.bytesPerLine(1), 128, size_t(w));
    frame.unmap();
    return frame;
}

// Gives the scanner the same kind of picture in a packed colour format, with one plane and four
// bytes to a pixel, so tests can check that the result does not depend on the frame's format.
QVideoFrame bgraFrame(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32); // B, G, R, A in memory
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        qFatal("cannot map frame");
    for (int y = 0; y < argb.height(); ++y)
        memcpy(frame.bits(0) + y * frame.bytesPerLine(0), argb.constScanLine(y), size_t(argb.width() * 4));
    frame.unmap();
    return frame;
}

// A position source that answers each request as scripted.
class ScriptedSource : public QGeoPositionInfoSource
{
public:
    // Silent sends neither a position nor an error, so a request to such a source can end only by
    // a time limit on the service's side.
    enum Outcome { Fix, Fail, Silent };
    explicit ScriptedSource(QObject *parent) : QGeoPositionInfoSource(parent) {}

    Outcome outcome = Fix;
    // The error the next failing request will report. It reaches error() only when that request
    // fails; until then error() says NoError.
    Error failure = NoError;
    int requests = 0;
    int lastTimeout = -1;

    // Answers from the event loop a millisecond later, never inside the call, so the service is
    // already waiting when the signal comes. The outcome is read when the timer fires, not when
    // the request is made. With this as its context, the timer is dropped if the source is deleted
    // first.
    void requestUpdate(int timeout) override
    {
        ++requests;
        lastTimeout = timeout;
        QTimer::singleShot(1, this, [this] {
            if (outcome == Fix) {
                QGeoPositionInfo info(QGeoCoordinate(36.75, 3.06), QDateTime::currentDateTimeUtc());
                info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, 12.5);
                emit positionUpdated(info);
            } else if (outcome == Fail) {
                m_error = failure;
                emit errorOccurred(failure);
            }
        });
    }
    // An invalid position, so a fix seen by a test can have come only from requestUpdate.
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    // Continuous updates do nothing here: the service has to ask for single positions to get an
    // answer.
    void startUpdates() override {}
    void stopUpdates() override {}

private:
    Error m_error = NoError;
};

// Frames a sentence as a receiver sends it: the checksum is the XOR of all bytes between the
// dollar sign and the star, as two upper-case hex digits. The body "AB" gives 0x41 ^ 0x42 = 0x03
// and so "$AB*03" with a line end. Without the padding the 3 would stand alone.
QByteArray nmea(const QByteArray &body)
{
    char sum = 0;
    for (char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// The freedesktop notification server, scripted.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call as the server received it, kept so that a test can check what the service
    // sent over the bus.
    struct Shown
    {
        uint replaces;
        QString title;
        QString body;
        QStringList actions;
    };
    QList<Shown> shown;
    QList<uint> closed;
    // Server ids start at 100, far from the ids 1 and 2 the test uses for its own notifications,
    // so mixing up the two kinds shows at once.
    uint next = 100;

public slots:
    // The slot's name and parameter types form the D-Bus method the client calls, so the unnamed
    // parameters must stay in place and in order. A replacement keeps its id and a new
    // notification takes the next one: the test's three calls return 100, 100 and 101.
    uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int)
    {
        shown.append({replaces, summary, body, actions});
        return replaces ? replaces : next++;
    }
    // Reports the close back with a signal, as a real server does; 3 is the notification
    // specification's reason for a close asked for by a call. The client therefore gets this
    // signal for what it cancelled itself.
    void CloseNotification(uint id)
    {
        closed.append(id);
        emit NotificationClosed(id, 3);
    }
    // The "actions" entry belongs with the test's check that initialize reports actions as true.
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

signals:
    // Both signals are exported with the object, so a plain emit in a test goes out over the bus
    // to the client's connection.
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);
};

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one of the same name. Most tests build a service, pass a method name
// and a map to handle() and await the value or the PlatformException. They share the folder and
// bus address set by initTestCase. The print choice and file answer are static hooks that outlive
// a test, so each test that sets one must clear it.
class TestDeviceServices : public QObject
{
    Q_OBJECT

    // A call from the client's connection to the notification server, answered: the server's
    // signals sent before it have been handled by then (one connection keeps their order).
    static QDBusMessage waitForServer()
    {
        // This looks up the connection already opened under the name "mv-client", so it works only
        // after the test has opened it. The call is asynchronous so that this thread keeps
        // handling events meanwhile; the fake server lives in the same thread.
        QDBusPendingCallWatcher watcher(QDBusConnection(QStringLiteral("mv-client"))
                                            .asyncCall(QDBusMessage::createMethodCall(
                                                QStringLiteral("org.freedesktop.Notifications"),
                                                QStringLiteral("/org/freedesktop/Notifications"),
                                                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"))));
        bool answered = false;
        // If no answer comes within five seconds, the reply returned below is an invalid message
        // and the caller's check for ReplyMessage fails.
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&answered] { answered = true; });
        (void)QTest::qWaitFor([&answered] { return answered; }, 5000);
        // Delivers what is still queued for objects of this thread, so that signals which arrived
        // before the answer have reached their receivers when the caller looks.
        QCoreApplication::sendPostedEvents();
        return watcher.reply();
    }

private slots:
    // Runs before all tests. The environment is set up first because the folder's path comes from
    // it. A bus that cannot be started is no failure here: m_address stays empty and the tests
    // that need it skip themselves.
    void initTestCase()
    {
        TestEnv::init();
        m_dir = TestEnv::dir() + QStringLiteral("/device");
        QDir().mkpath(m_dir);
        startBus();
    }
    // The daemon does not end by itself, so it is killed and waited for before the QProcess member
    // is destroyed.
    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(2000);
        }
    }

    // ---- notifications

    void notificationsWithoutABusAreUnavailable()
    {
        // Connecting to a socket that does not exist gives an unconnected connection instead of an
        // error, and the service has to cope with it. Each test uses its own connection name
        // because Qt hands back the existing connection when a name is used again.
        EventChannel taps(QStringLiteral("taps"));
        NotificationService service(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                  QStringLiteral("mv-none")),
                                    &taps);
        // Each method gets the same arguments, so a missing id cannot be the reason for a failure.
        for (const char *m : {"initialize", "requestPermission", "show", "cancelAll", "launchDetails"}) {
            const auto e = awaitThrows<PlatformException>(service.handle(m, QVariantMap{{"id", 1}}), 5000);
            QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
        }
        // An unknown method is told apart from a missing bus: it stays "not implemented" even when
        // nothing can be reached.
        const auto e = awaitThrows<PlatformException>(service.handle("vibrate", {}), 5000);
        QCOMPARE(e.code(), QString(ChannelCodes::NotImplemented));
    }

    // Here the bus works but this test registers no notification server on it. The next test does
    // register one, and gives the name back at its end.
    void notificationsWithoutAServerAreUnavailable()
    {
        if (m_address.isEmpty())
            QSKIP("no dbus-daemon here");
        EventChannel taps(QStringLiteral("taps"));
        NotificationService service(QDBusConnection::connectToBus(m_address, QStringLiteral("mv-lonely")), &taps);
        const auto e = awaitThrows<PlatformException>(
            service.handle("show", QVariantMap{{"id", 1}, {"title", "t"}, {"body", "b"}}), 8000);
        QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
    }

    void notificationsShowReplaceTapAndCancel()
    {
        if (m_address.isEmpty())
            QSKIP("no dbus-daemon here");
        FakeNotificationServer server;
        // Server and client use separate connections, so their messages really pass through the
        // daemon although both ends are in this process.
        QDBusConnection serverBus = QDBusConnection::connectToBus(m_address, QStringLiteral("mv-server"));
        // The object is registered before the service name: a client that finds the name can then
        // count on the object behind it.
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        EventChannel taps(QStringLiteral("taps"));
        QSignalSpy tapped(&taps, &EventChannel::event);
        NotificationService service(QDBusConnection::connectToBus(m_address, QStringLiteral("mv-client")), &taps);

        const QVariantMap ready = awaitTask(service.handle("initialize", {}), 5000).toMap();
        QCOMPARE(ready.value("ready").toBool(), true);
        QCOMPARE(ready.value("actions").toBool(), true);
        QCOMPARE(awaitTask(service.handle("requestPermission", {}), 5000).toBool(), true);

        // The number in n_id is 2^32 + 1, more than 32 bits hold. The payload travels as text and
        // is compared as text below, so parsing and writing it anew on the way could show up as a
        // difference.
        const QString payload = R"({"type":"repair","id":"7","n_id":"4294967297"})";
        QCOMPARE(awaitTask(service.handle("show", QVariantMap{{"id", 1}, {"title", "Repair ready"},
                                                                {"body", "iPhone 12"}, {"payload", payload}}),
                           5000)
                     .toBool(),
                 true);
        QCOMPARE(server.shown.size(), 1);
        QCOMPARE(server.shown[0].title, QString("Repair ready"));
        QCOMPARE(server.shown[0].body, QString("iPhone 12"));
        // A first notification replaces nothing, which D-Bus says with id 0. The server answers
        // this call with 100, and the service has to remember that number for its own id 1.
        QCOMPARE(server.shown[0].replaces, 0u);
        QVERIFY(server.shown[0].actions.contains("default"));

        // The same id replaces what is shown under it.
        awaitTask(service.handle("show", QVariantMap{{"id", 1}, {"title", "Repair delivered"}, {"payload", payload}}),
                  5000);
        QCOMPARE(server.shown.size(), 2);
        // The caller named id 1 again, yet the server must be given 100, the id it handed out
        // itself.
        QCOMPARE(server.shown[1].replaces, 100u);
        awaitTask(service.handle("show", QVariantMap{{"id", 2}, {"title", "Low stock"}, {"payload", "{}"}}), 5000);
        // Id 2 is new, so nothing is replaced and the server hands out 101.
        QCOMPARE(server.shown[2].replaces, 0u);

        // Another program's notification and other actions are not ours.
        emit server.ActionInvoked(55, QStringLiteral("default"));
        // The three signals differ in one point each: a foreign id, a known id with another
        // action, and a known id with "default". Only the last may reach the taps channel.
        emit server.ActionInvoked(100, QStringLiteral("snooze"));
        emit server.ActionInvoked(100, QStringLiteral("default"));
        // The wait returns at the first event, which alone would not show that the other two
        // signals were ignored. The round trip to the server that follows makes sure they have
        // been handled before the events are counted.
        QVERIFY(tapped.wait(3000));
        QCOMPARE(waitForServer().type(), QDBusMessage::ReplyMessage); // the signals before it were handled too
        QCOMPARE(tapped.size(), 1);
        QCOMPARE(tapped[0][0].toMap().value("payload").toString(), payload);

        QCOMPARE(awaitTask(service.handle("cancelAll", {}), 5000).toBool(), true);
        // The order in which notifications are cancelled is left open, so the ids are sorted
        // first. 100 appears once although it was shown twice, because the second call only
        // replaced it.
        std::sort(server.closed.begin(), server.closed.end());
        QCOMPARE(server.closed, QList<uint>({100u, 101u}));
        // Closed ones are forgotten: a later tap on them sends nothing.
        emit server.ActionInvoked(100, QStringLiteral("default"));
        // There is no event to wait for when nothing should happen; the answered call marks the
        // point by which a wrongly sent tap would have arrived.
        QCOMPARE(waitForServer().type(), QDBusMessage::ReplyMessage);
        QCOMPARE(tapped.size(), 1);

        const QVariantMap launch = awaitTask(service.handle("launchDetails", {}), 5000).toMap();
        QCOMPARE(launch.value("launched").toBool(), false);

        // Without an id there is nothing to file the notification under, so the call is refused as
        // a bad argument even though the server is there.
        const auto e = awaitThrows<PlatformException>(service.handle("show", QVariantMap{{"title", "no id"}}), 5000);
        QCOMPARE(e.code(), QString(ChannelCodes::BadArguments));
        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    }

    // ---- location

    void locationWithoutASourceIsOff()
    {
        // The factory stands for a computer with no position source. The return type is spelled
        // out because a bare nullptr would give the lambda the wrong one.
        LocationService service([](QObject *) -> QGeoPositionInfoSource * { return nullptr; });
        // Location services count as off, so the library shows its "off" text.
        QCOMPARE(awaitTask(service.handle("serviceEnabled", {}), 5000), QVariant(false));
        // Asking whether location is on gets a plain false, while these three fail with an error,
        // so a caller has to handle both kinds of answer.
        for (const char *m : {"checkPermission", "requestPermission", "currentPosition"}) {
            const auto e = awaitThrows<PlatformException>(service.handle(m, {}), 5000);
            QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
        }
        QCOMPARE(awaitThrows<PlatformException>(service.handle("track", {}), 5000).code(),
                 QString(ChannelCodes::NotImplemented));
    }

    void locationGivesAFix()
    {
        // The factory leaves the source it made in this variable, so the test can later read which
        // time limit reached it. The service passes the parent, which then owns the source.
        ScriptedSource *source = nullptr;
        LocationService service([&](QObject *p) { return source = new ScriptedSource(p); });
        QCOMPARE(awaitTask(service.handle("serviceEnabled", {}), 5000).toBool(), true);
        QCOMPARE(awaitTask(service.handle("checkPermission", {}), 5000).toString(), QString("granted"));
        const QVariantMap fix = awaitTask(service.handle("currentPosition", QVariantMap{{"timeoutMs", 2000}}), 5000).toMap();
        QCOMPARE(fix.value("lat").toDouble(), 36.75);
        QCOMPARE(fix.value("lng").toDouble(), 3.06);
        QCOMPARE(fix.value("accuracy").toDouble(), 12.5);
        QCOMPARE(fix.value("mocked").toBool(), false);
        // The caller's limit must arrive at the source unchanged, in milliseconds.
        QCOMPARE(source->lastTimeout, 2000);
        // No time limit named: the default one.
        awaitTask(service.handle("currentPosition", {}), 5000);
        QCOMPARE(source->lastTimeout, LocationService::DefaultTimeoutMs);
    }

    void locationFailures_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("word"); // what the library reads in the failure's text
        QTest::newRow("source time-out") << int(ScriptedSource::Fail) << int(QGeoPositionInfoSource::UpdateTimeoutError)
                                         << "timeout" << "timeout";
        // The error column is not used in this row. No signal ever comes, so the service has to
        // end the wait itself and must give the same code as for a time-out reported by the
        // source.
        QTest::newRow("never answers") << int(ScriptedSource::Silent) << 0 << "timeout" << "timeout";
        QTest::newRow("access refused") << int(ScriptedSource::Fail) << int(QGeoPositionInfoSource::AccessError)
                                        << "denied" << "permission";
        QTest::newRow("source closed") << int(ScriptedSource::Fail) << int(QGeoPositionInfoSource::ClosedError)
                                       << "unavailable" << "location";
    }
    void locationFailures()
    {
        QFETCH(int, outcome);
        QFETCH(int, error);
        QFETCH(QString, code);
        QFETCH(QString, word);
        // The source is scripted before it is returned, so it already has the row's behaviour when
        // the service makes its first request.
        LocationService service([&](QObject *p) {
            auto *s = new ScriptedSource(p);
            s->outcome = ScriptedSource::Outcome(outcome);
            s->failure = QGeoPositionInfoSource::Error(error);
            return s;
        });
        // 30 ms leaves room for the source's answer after about 1 ms and keeps the row without an
        // answer short. The 5000 is only the test's own upper limit.
        const auto e = awaitThrows<PlatformException>(service.handle("currentPosition", QVariantMap{{"timeoutMs", 30}}), 5000);
        QCOMPARE(e.code(), code);
        // The text is part of the contract, not just the code: the caller looks for these words in
        // it. Lower case makes the comparison independent of capitals.
        QVERIFY2(QString::fromUtf8(e.what()).toLower().contains(word), e.what());
    }

    // Follows one refusal through the service: the failed request makes checkPermission say
    // "denied", requestPermission then answers "granted", and a later fix leaves it at "granted".
    void refusedAccessIsAskedAgain()
    {
        ScriptedSource *source = nullptr;
        LocationService service([&](QObject *p) {
            source = new ScriptedSource(p);
            source->outcome = ScriptedSource::Fail;
            source->failure = QGeoPositionInfoSource::AccessError;
            return source;
        });
        awaitThrows<PlatformException>(service.handle("currentPosition", QVariantMap{{"timeoutMs", 100}}), 5000);
        QCOMPARE(awaitTask(service.handle("checkPermission", {}), 5000).toString(), QString("denied"));
        // The source is still set to fail at this point, so "granted" cannot come from a new
        // position; it means the caller may try again after a refusal.
        QCOMPARE(awaitTask(service.handle("requestPermission", {}), 5000).toString(), QString("granted"));
        source->outcome = ScriptedSource::Fix;
        QCOMPARE(awaitTask(service.handle("currentPosition", QVariantMap{{"timeoutMs", 100}}), 5000).toMap().value("lat").toDouble(),
                 36.75);
        QCOMPARE(awaitTask(service.handle("checkPermission", {}), 5000).toString(), QString("granted"));
    }

    // NMEA writes degrees and minutes in one number: 3645.0000 is 36 degrees 45 minutes, 36 +
    // 45/60 = 36.75, and 00303.6000 is 3 degrees 3.6 minutes, 3 + 3.6/60 = 3.06. GGA carries no
    // date, so the RMC sentence with the same time supplies it.
    void locationFromNmeaSentences()
    {
        // Qt's own NMEA source, fed from memory: the same path as a GPS receiver.
        QByteArray data = nmea("GPGGA,120000.000,3645.0000,N,00303.6000,E,1,08,1.0,35.0,M,,,,")
                          + nmea("GPRMC,120000.000,A,3645.0000,N,00303.6000,E,0.0,0.0,010124,,,A");
        // The position source does not own its device. The buffer belongs to the test object and
        // so outlives the service and the source that read from it.
        auto *buffer = new QBuffer(this);
        buffer->setData(data);
        LocationService service([buffer](QObject *p) {
            auto *s = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, p);
            // Qt estimates the accuracy from this value and the dilution in the GGA sentence.
            // Without it the fix would carry no horizontal accuracy and the last check would fail.
            s->setUserEquivalentRangeError(5.0);
            s->setDevice(buffer);
            return s;
        });
        const QVariantMap fix = awaitTask(service.handle("currentPosition", QVariantMap{{"timeoutMs", 3000}}), 5000).toMap();
        QVERIFY(qAbs(fix.value("lat").toDouble() - 36.75) < 1e-6);
        QVERIFY(qAbs(fix.value("lng").toDouble() - 3.06) < 1e-6);
        QVERIFY(fix.value("accuracy").toDouble() > 0);
    }

    // ---- scanner

    void decodeImage_data()
    {
        // The last column is the name the service gives to the app, which is not always the
        // enumerator's spelling: EAN13 is reported as "EAN-13".
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatName");
        QTest::newRow("QR code") << int(ZXing::BarcodeFormat::QRCode) << "https://morvelta.app/t/MV-2024-0042"
                                 << "QRCode";
        QTest::newRow("Code 128") << int(ZXing::BarcodeFormat::Code128) << "PART-00917" << "Code128";
        // The last digit is the check digit and has to fit. The digits in odd places add up to 35,
        // those in even places to 26; 35 + 3 * 26 = 113, and 7 more reach the next multiple of
        // ten.
        QTest::newRow("EAN-13") << int(ZXing::BarcodeFormat::EAN13) << "6191234567897" << "EAN-13";
    }
    void decodeImage()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(QString, formatName);
        const auto f = ZXing::BarcodeFormat(format);
        // A QR code is square, while the linear codes need width for their bars and only some
        // height, hence 240 x 240 against 360 x 120.
        const bool square = f == ZXing::BarcodeFormat::QRCode;
        const QString path = m_dir + "/code.png";
        QVERIFY(barcode(f, text.toStdString(), square ? 240 : 360, square ? 240 : 120).save(path));

        EventChannel codes(QStringLiteral("codes"));
        ScannerService service(&codes);
        const QVariantList found = awaitTask(service.handle("decodeImage", QVariantMap{{"path", path}}), 5000).toList();
        // Exactly one result: a code reported twice for the same picture would fail here.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].toMap().value("code").toString(), text);
        QCOMPARE(found[0].toMap().value("format").toString(), formatName);
    }

    void decodeImageWithoutCodesOrImage()
    {
        EventChannel codes(QStringLiteral("codes"));
        ScannerService service(&codes);
        // A readable picture without a code is a success with an empty list. The cases further
        // down, where there is no picture to read, are errors instead.
        QImage blank(200, 200, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(m_dir + "/blank.png"));
        QCOMPARE(awaitTask(service.handle("decodeImage", QVariantMap{{"path", m_dir + "/blank.png"}}), 5000).toList(),
                 QVariantList());
        QFile notImage(m_dir + "/not-an-image.png");
        QVERIFY(notImage.open(QIODevice::WriteOnly));
        notImage.write("plain text");
        // Closing writes the buffered text to disk; the service opens the file by its name and
        // must find the content there.
        notImage.close();
        // A file that is no image, a file that does not exist and no path at all must give the
        // same code.
        for (const QVariantMap &args : {QVariantMap{{"path", notImage.fileName()}}, QVariantMap{{"path", m_dir + "/missing.png"}},
                                        QVariantMap{}}) {
            const auto e = awaitThrows<PlatformException>(service.handle("decodeImage", args), 5000);
            QCOMPARE(e.code(), QString(ChannelCodes::BadArguments));
        }
    }

    void cameraFramesSendACodeWhenItChanges()
    {
        EventChannel codes(QStringLiteral("codes"));
        QSignalSpy sent(&codes, &EventChannel::event);
        ScannerService service(&codes);
        // The frames below follow each other at once. With an interval above 0 the later ones
        // could be skipped and the counts would say nothing about repeated codes.
        service.setFrameIntervalMs(0);
        const QImage qr = barcode(ZXing::BarcodeFormat::QRCode, "SALE-7781", 240, 240);

        // handleFrame decodes and sends before it returns, as the count is checked right after it
        // without running the event loop.
        service.handleFrame(nv12Frame(qr));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toMap().value("code").toString(), QString("SALE-7781"));
        QCOMPARE(sent[0][0].toMap().value("format").toString(), QString("QRCode"));
        // The same code in the next frames is not sent again, however long it stays...
        service.handleFrame(nv12Frame(qr));
        // The same code in another pixel format still counts as the same code: text is what
        // matters, not the frame.
        service.handleFrame(bgraFrame(qr));
        QCOMPARE(sent.size(), 1);
        // ...a new code goes at once, and the first one again after it.
        service.handleFrame(bgraFrame(barcode(ZXing::BarcodeFormat::Code128, "PART-1", 300, 100)));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1][0].toMap().value("code").toString(), QString("PART-1"));
        // Only the latest code holds back a repeat. SALE-7781 was sent before, but PART-1 came in
        // between, so it is sent again as the third event.
        service.handleFrame(nv12Frame(qr));
        QCOMPARE(sent.size(), 3);
        // Only the symbologies of the scan page: a Data Matrix in view is not reported.
        service.handleFrame(nv12Frame(barcode(ZXing::BarcodeFormat::DataMatrix, "DM-1", 200, 200)));
        QCOMPARE(sent.size(), 3);
        // An image file is read whatever its symbology.
        QCOMPARE(ScannerService::decode(barcode(ZXing::BarcodeFormat::DataMatrix, "DM-1", 200, 200)).size(), 1);
    }

    void framesCloserThanTheIntervalAreSkipped()
    {
        EventChannel codes(QStringLiteral("codes"));
        QSignalSpy sent(&codes, &EventChannel::event);
        ScannerService service(&codes);
        // A minute is far longer than the test takes, so the second frame falls within the
        // interval. The first one must be decoded in spite of it.
        service.setFrameIntervalMs(60000);
        service.handleFrame(nv12Frame(barcode(ZXing::BarcodeFormat::QRCode, "A-1", 200, 200)));
        // The second frame shows a different code, so only the interval can keep it from being
        // sent, not the rule against repeats.
        service.handleFrame(nv12Frame(barcode(ZXing::BarcodeFormat::QRCode, "B-2", 200, 200)));
        QCOMPARE(sent.size(), 1);
    }

    // The preview: each picture as the camera sees it, RGB32, its long side at most 960; a
    // frame within the preview interval is not shown but still decoded, once.
    void cameraFramesSendAPreview_data()
    {
        // Each size is scaled by 960 over its long side, the shape kept: 1920 x 1080 is halved to
        // 960 x 540, and 2560 x 1920 times 0.375 gives 960 x 720. A frame already below 960 is not
        // enlarged.
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("full HD") << QSize(1920, 1080) << QSize(960, 540);
        QTest::newRow("portrait") << QSize(1080, 1920) << QSize(540, 960);
        QTest::newRow("4:3") << QSize(2560, 1920) << QSize(960, 720);
        QTest::newRow("small stays") << QSize(640, 480) << QSize(640, 480);
    }
    void cameraFramesSendAPreview()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        EventChannel codes(QStringLiteral("codes"));
        EventChannel preview(QStringLiteral("preview"));
        QSignalSpy sent(&codes, &EventChannel::event);
        QSignalSpy pictures(&preview, &EventChannel::event);
        ScannerService service(&codes, &preview);
        // The two intervals are independent. Each frame is decoded here, while after the first
        // picture a minute would have to pass before the next.
        service.setFrameIntervalMs(0);
        service.setPreviewIntervalMs(60000);
        // Red on the left, blue on the right, a code in the middle.
        const auto scene = [&](const std::string &code) {
            QImage picture(frame, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QPainter p(&picture);
            // The width is what remains after the left half, so an odd frame width leaves no red
            // column at the right edge.
            p.fillRect(QRect(frame.width() / 2, 0, frame.width() - frame.width() / 2, frame.height()), Qt::blue);
            // The code takes half the short side and stays clear of the corners checked below. In
            // a 1920 x 1080 frame it is 540 wide and starts at x = 690, y = 270.
            const int side = std::min(frame.width(), frame.height()) / 2;
            p.drawImage(QRect((frame.width() - side) / 2, (frame.height() - side) / 2, side, side),
                        barcode(ZXing::BarcodeFormat::QRCode, code, side, side));
            return picture;
        };

        service.handleFrame(bgraFrame(scene("FRAME-1")));
        QCOMPARE(pictures.size(), 1);
        const QImage picture = pictures[0][0].value<QImage>();
        QCOMPARE(picture.size(), shown);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        // Scaling and colour conversion may move a channel by a step or two, so an exact
        // comparison would be too strict.
        const auto near = [](QRgb a, QRgb b) {
            return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
        };
        // Red near the top left and blue near the bottom right show that the picture is not
        // mirrored. Swapped colour channels would fail as well, since red would turn into blue.
        QVERIFY(near(picture.pixel(4, 4), qRgb(255, 0, 0)));
        QVERIFY(near(picture.pixel(shown.width() - 5, shown.height() - 5), qRgb(0, 0, 255)));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0][0].toMap().value("code").toString(), QString("FRAME-1"));

        // Comes within the preview interval, so the number of pictures stays at one. The code is a
        // new one, so that its decoding can be seen.
        service.handleFrame(bgraFrame(scene("FRAME-2")));
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1][0].toMap().value("code").toString(), QString("FRAME-2"));
    }

    // Pictures keep their own pace beside decoding; a stop sends one null picture (the page
    // goes black), not more; without a preview channel frames are only decoded.
    void previewPaceAndStop()
    {
        EventChannel codes(QStringLiteral("codes"));
        EventChannel preview(QStringLiteral("preview"));
        QSignalSpy sent(&codes, &EventChannel::event);
        QSignalSpy pictures(&preview, &EventChannel::event);
        ScannerService service(&codes, &preview);
        // The reverse of the test above: each frame is shown, but after the first one decoding has
        // to wait a minute. Two frames therefore give two pictures and one code.
        service.setFrameIntervalMs(60000);
        service.setPreviewIntervalMs(0);
        const QImage qr = barcode(ZXing::BarcodeFormat::QRCode, "A-1", 200, 200);
        service.handleFrame(nv12Frame(qr));
        service.handleFrame(nv12Frame(barcode(ZXing::BarcodeFormat::QRCode, "B-2", 200, 200)));
        QCOMPARE(pictures.size(), 2);
        QCOMPARE(sent.size(), 1);
        const QImage picture = pictures[1][0].value<QImage>();
        // 200 is below the limit for the long side, so the picture keeps its size.
        QCOMPARE(picture.size(), QSize(200, 200));
        QCOMPARE(qGray(picture.pixel(2, 2)), 255); // the quiet zone, white

        QCOMPARE(awaitTask(service.handle("stop", {}), 5000).toBool(), true);
        // The two frames made two pictures, and the stop adds the null one as the third. The
        // second stop below finds nothing to end, still answers true and sends nothing.
        QCOMPARE(pictures.size(), 3);
        QVERIFY(pictures[2][0].value<QImage>().isNull());
        QCOMPARE(awaitTask(service.handle("stop", {}), 5000).toBool(), true);
        QCOMPARE(pictures.size(), 3);

        // A second scanner on the same codes channel. It has not sent anything yet, so A-1 counts
        // as new for it and sent grows to two, while the pictures stay at three because it has no
        // preview channel.
        ScannerService blind(&codes);
        blind.setFrameIntervalMs(0);
        blind.handleFrame(nv12Frame(qr));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(pictures.size(), 3);
    }

    void scannerWithoutACamera()
    {
        // With a camera attached these calls could succeed, so the test makes sense only on a
        // computer without one.
        if (!QMediaDevices::videoInputs().isEmpty())
            QSKIP("this computer has a camera");
        EventChannel codes(QStringLiteral("codes"));
        ScannerService service(&codes);
        for (const char *m : {"start", "torch", "switchCamera"}) {
            const auto e = awaitThrows<PlatformException>(service.handle(m, QVariantMap{{"on", true}}), 5000);
            QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
        }
        // Stopping is allowed when nothing runs, so a page can always call it when it closes.
        QCOMPARE(awaitTask(service.handle("stop", {}), 5000).toBool(), true);
        QCOMPARE(awaitThrows<PlatformException>(service.handle("zoom", {}), 5000).code(),
                 QString(ChannelCodes::NotImplemented));
    }

    // ---- printing

    void printToFileKeepsEveryPage()
    {
        const QString src = m_dir + "/ticket.pdf";
        const QList<QSizeF> sizes = writePdf(src);
        const QString out = m_dir + "/printed.pdf";
        // Removes what an earlier run may have left, so the file loaded below can only be the one
        // printed now.
        QFile::remove(out);

        PrintService service;
        QCOMPARE(awaitTask(service.handle("printPdf", QVariantMap{{"path", src}, {"name", "Ticket 42"},
                                                                  {"printer", "file"}, {"output", out}}),
                           20000)
                     .toBool(),
                 true);
        QPdfDocument printed;
        QCOMPARE(printed.load(out), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i) {
            const QSizeF got = printed.pagePointSize(i);
            // Page sizes get rounded on their way through the printer, so up to two points of
            // difference pass. The three pages differ by much more, so a wrong order or one size
            // for all would still be noticed.
            QVERIFY2(qAbs(got.width() - sizes[i].width()) < 2 && qAbs(got.height() - sizes[i].height()) < 2,
                     qPrintable(QStringLiteral("page %1: %2x%3").arg(i).arg(got.width()).arg(got.height())));
        }
        // The pages carry the drawing: the first page's top left is dark.
        QImage first(120, 170, QImage::Format_RGB32); // on white paper
        first.fill(Qt::white);
        // The unnamed painter is gone at the end of this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&first).drawImage(0, 0, printed.render(0, first.size()));
        // The block is 80 points wide on a page of about 595. Scaled to 120 pixels it covers about
        // 16, so (10, 10) lies in it and (110, 160) on blank paper.
        QVERIFY(qGray(first.pixel(10, 10)) < 100);
        QVERIFY(qGray(first.pixel(110, 160)) > 200);
    }

    // The PDF itself goes to the print system, with the printer and copies chosen in the
    // dialog, its own page size as the media and its name as the job's title.
    void printHandsThePdfToThePrintSystem_data()
    {
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("media");
        QTest::addColumn<QString>("collation"); // "" = none asked
        // Custom sizes in points, as the PDF states them (QPdfWriter writes whole points).
        QTest::newRow("80 mm ticket, 2 copies") << QSizeF(80, 200) << 2 << "Custom.227x567"
                                                << "separate-documents-collated-copies";
        // A point is 1/72 inch: 58 / 25.4 * 72 = 164.4 and 150.5 / 25.4 * 72 = 426.6, rounded to
        // 164 x 427. With a single copy no collation is expected.
        QTest::newRow("58 mm receipt") << QSizeF(58, 150.5) << 1 << "Custom.164x427" << "";
        QTest::newRow("label 50x30") << QSizeF(50, 30) << 1 << "Custom.142x85" << "";
        // A standard size goes by its name instead of its measures.
        QTest::newRow("A4 page") << QSizeF(210, 297) << 3 << "A4" << "separate-documents-collated-copies";
    }
    void printHandsThePdfToThePrintSystem()
    {
        QFETCH(QSizeF, pageMm);
        QFETCH(int, copies);
        QFETCH(QString, media);
        QFETCH(QString, collation);
        const QString src = m_dir + "/job.pdf";
        {
            // The block ends the painter first and the writer after it, so the PDF is complete on
            // disk before the service opens it.
            QPdfWriter writer(src);
            // ExactMatch keeps Qt from taking a standard size that lies close to the one asked
            // for, which would change the expected media name.
            writer.setPageLayout(QPageLayout(QPageSize(pageMm, QPageSize::Millimeter, {}, QPageSize::ExactMatch),
                                             QPageLayout::Portrait, QMarginsF()));
            QPainter p(&writer);
            p.drawText(QPointF(200, 200), QStringLiteral("Ticket 42"));
        }
        // The test keeps its share of the print system so that it can look at the jobs after the
        // service has handed them over.
        auto system = std::make_shared<FakePrintSystem>();
        PrintService service(system);
        QString offered;
        // Takes the place of the print dialog: it receives the prepared printer, may change its
        // settings as a user would, and returns the name of the chosen printer.
        PrintService::setPrintChoice([&](QPrinter &printer) -> std::optional<QString> {
            offered = printer.docName();
            printer.setCopyCount(copies);
            printer.setCollateCopies(true);
            return QStringLiteral("Counter");
        });
        const bool printed =
            awaitTask(service.handle("printPdf", QVariantMap{{"path", src}, {"name", "Ticket 42"}}), 5000).toBool();
        // The choice refers to local variables of this test and the hook is static. It is cleared
        // before the first check, because a failing check leaves the function at once.
        PrintService::setPrintChoice({});
        QVERIFY(printed);
        QCOMPARE(offered, QString("Ticket 42"));
        QCOMPARE(system->jobs.size(), 1);
        const PrintJob job = system->jobs.first();
        QCOMPARE(job.printer, QString("Counter"));
        // The path is that of the source file itself, so no copy or newly drawn version is sent.
        QCOMPARE(job.file, src);
        QCOMPARE(job.title, QString("Ticket 42"));
        QCOMPARE(job.options.value("media"), media);
        QCOMPARE(job.options.value("copies"), QString::number(copies));
        // Collation was switched on in the choice for each row, yet the rows with one copy expect
        // an empty value.
        QCOMPARE(job.options.value("multiple-document-handling"), collation);
        // The choice set no page range, so the option must be absent and the whole document is
        // printed.
        QVERIFY(!job.options.contains("page-ranges"));
    }

    // Whatever name the caller passes, the dialog and the print system get one clean line:
    // no NUL, line break or direction override, at most 120 bytes.
    void printJobNameIsOneCleanLine()
    {
        const QString src = m_dir + "/named.pdf";
        writePdf(src);
        auto system = std::make_shared<FakePrintSystem>();
        PrintService service(system);
        QString offered;
        PrintService::setPrintChoice([&](QPrinter &printer) -> std::optional<QString> {
            offered = printer.docName();
            // An empty name still means yes, just with no particular printer; only a missing value
            // means the dialog was cancelled.
            return QString();
        });
        // The control characters are added as QChar because a NUL inside a literal would end the
        // string there. Each run of noise is expected to become one space, with the direction
        // override dropped.
        const QString name = QString("morvelta_S-1") + QChar(0) + "\r\nPAID\n" + QChar(0x202E) + "fdp.exe "
                             + QString(300, 'x');
        const bool printed = awaitTask(service.handle("printPdf", QVariantMap{{"path", src}, {"name", name}}), 5000).toBool();
        PrintService::setPrintChoice({});
        QVERIFY(printed);
        QCOMPARE(system->jobs.size(), 1);
        const QString title = system->jobs.first().title;
        QCOMPARE(title, offered);
        QVERIFY2(title.startsWith("morvelta_S-1 PAID fdp.exe xxx"), qPrintable(title));
        // The cleaned start up to the x's is 26 characters long, so 94 of the 300 x's remain. All
        // of it is ASCII, where a character is one byte.
        QCOMPARE(title.toUtf8().size(), 120);

        // A name of nothing but noise: the file's own name.
        system->jobs.clear();
        PrintService::setPrintChoice([](QPrinter &) -> std::optional<QString> { return QString(); });
        // A line break and a right-to-left mark leave nothing once cleaned, so the title is taken
        // from named.pdf, without its ending.
        QVERIFY(awaitTask(service.handle("printPdf", QVariantMap{{"path", src}, {"name", QString("\n") + QChar(0x200F)}}), 5000)
                    .toBool());
        PrintService::setPrintChoice({});
        QCOMPARE(system->jobs.size(), 1);
        QCOMPARE(system->jobs.first().title, QString("named"));
    }

    // A cancelled dialog hands nothing over; a refused job is "unavailable" with the reason;
    // a page range chosen in the dialog goes with the job.
    void printDialogOutcomes()
    {
        const QString src = m_dir + "/outcomes.pdf";
        writePdf(src);
        auto system = std::make_shared<FakePrintSystem>();
        PrintService service(system);
        const QVariantMap args{{"path", src}, {"name", "Receipt"}};

        // No value stands for a cancelled dialog. That is an ordinary false, not an error, because
        // the user decided it.
        PrintService::setPrintChoice([](QPrinter &) -> std::optional<QString> { return std::nullopt; });
        QCOMPARE(awaitTask(service.handle("printPdf", args), 5000).toBool(), false);
        QVERIFY(system->jobs.isEmpty());

        PrintService::setPrintChoice([](QPrinter &printer) -> std::optional<QString> {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(2, 3);
            return QString();
        });
        // Id 0 marks the job as refused, and the text has to reach the caller inside the error's
        // message.
        system->answer = {0, QStringLiteral("printer is stopped")};
        const auto e = awaitThrows<PlatformException>(service.handle("printPdf", args), 5000);
        PrintService::setPrintChoice({});
        QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
        QVERIFY2(e.message().contains("printer is stopped"), qPrintable(e.message()));
        // One job, although it was refused: the fake records it before answering. It is also the
        // only one, as the cancelled call before it left the list empty.
        QCOMPARE(system->jobs.size(), 1);
        // The range 2 to 3 leaves out the first page, yet the media checked next still comes from
        // that page.
        QCOMPARE(system->jobs.first().options.value("page-ranges"), QString("2-3"));
        QCOMPARE(system->jobs.first().options.value("media"), QString("A4")); // the first page's size
    }

    // By hand against a real queue (a CUPS PDF printer, say): MORVELTA_TEST_PRINTER names it.
    void printThroughARealQueue()
    {
        const QString queue = qEnvironmentVariable("MORVELTA_TEST_PRINTER");
        if (queue.isEmpty())
            QSKIP("set MORVELTA_TEST_PRINTER to a print queue to hand it a ticket");
        // Another PDF can be named for the trial. Otherwise the ticket from the earlier test is
        // used, or written now if this test runs alone.
        const QString src = qEnvironmentVariable("MORVELTA_TEST_PDF", m_dir + "/ticket.pdf");
        if (!QFile::exists(src))
            writePdf(src);
        // Made without a print system of the test's own, so unlike in the tests above the job is
        // not caught by the fake.
        PrintService service;
        PrintService::setPrintChoice([&](QPrinter &) -> std::optional<QString> { return queue; });
        const bool printed =
            awaitTask(service.handle("printPdf", QVariantMap{{"path", src}, {"name", "Ticket by hand"}}), 30000).toBool();
        PrintService::setPrintChoice({});
        QVERIFY(printed);
    }

    void printArgumentErrors_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantMap>("args");
        // A valid PDF for the rows about printer and output, so that nothing but the argument in
        // question can be at fault there. The folder exists already because initTestCase runs
        // before the rows are made.
        const QString pdf = m_dir + "/args.pdf";
        writePdf(pdf);
        QFile text(m_dir + "/notes.txt");
        if (text.open(QIODevice::WriteOnly))
            text.write("not a pdf");
        text.close();
        // Three methods with three bad paths each make nine rows, as all of them have to check the
        // file in the same way.
        for (const char *m : {"printPdf", "previewPdf", "sharePdf"}) {
            QTest::addRow("%s: no path", m) << m << QVariantMap{};
            QTest::addRow("%s: missing file", m) << m << QVariantMap{{"path", m_dir + "/missing.pdf"}};
            QTest::addRow("%s: not a PDF", m) << m << QVariantMap{{"path", text.fileName()}};
        }
        QTest::newRow("to file without output") << "printPdf" << QVariantMap{{"path", pdf}, {"printer", "file"}};
        QTest::newRow("to file, relative output")
            << "printPdf" << QVariantMap{{"path", pdf}, {"printer", "file"}, {"output", "out.pdf"}};
        QTest::newRow("to file, no such folder")
            << "printPdf" << QVariantMap{{"path", pdf}, {"printer", "file"}, {"output", m_dir + "/none/out.pdf"}};
        QTest::newRow("unknown printer") << "printPdf" << QVariantMap{{"path", pdf}, {"printer", "laser-3"}};
    }
    void printArgumentErrors()
    {
        QFETCH(QString, method);
        QFETCH(QVariantMap, args);
        PrintService service;
        // No print choice or file answer is set here: the failure has to come from the arguments
        // alone.
        const auto e = awaitThrows<PlatformException>(service.handle(method, args), 5000);
        QCOMPARE(e.code(), QString(ChannelCodes::BadArguments));
    }

    void sharePdfSavesACopyWhereChosen()
    {
        const QString src = m_dir + "/invoice.pdf";
        writePdf(src);
        const QString dest = m_dir + "/saved-invoice.pdf";
        QString suggested;
        QString filter;
        // Takes the place of the file dialog. The suggestion is kept only when a save dialog was
        // asked for, so an open dialog would leave it empty and fail the check below.
        ServiceSupport::setFileAnswer([&](bool save, const QString &, const QString &s, const QString &f) {
            suggested = save ? s : QString();
            filter = f;
            return dest;
        });
        PrintService service;
        QCOMPARE(awaitTask(service.handle("sharePdf", QVariantMap{{"path", src}, {"name", "../Invoice 7"}}), 5000).toBool(),
                 true);
        // The name given tries to climb out of the folder. Only its last part may be used, with
        // the ending added: "../Invoice 7" becomes "Invoice 7.pdf".
        QVERIFY2(suggested.endsWith("/Invoice 7.pdf") && !suggested.contains(".."), qPrintable(suggested));
        QCOMPARE(filter, QString("PDF (*.pdf)"));
        QFile a(src), b(dest);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The copy must match byte for byte, so the PDF is not written anew.
        QCOMPARE(b.readAll(), a.readAll());

        // An empty path stands for a cancelled dialog and gives false, just as in printing.
        ServiceSupport::setFileAnswer([](bool, const QString &, const QString &, const QString &) { return QString(); });
        QCOMPARE(awaitTask(service.handle("sharePdf", QVariantMap{{"path", src}}), 5000).toBool(), false);
        ServiceSupport::setFileAnswer({});
    }

private:
    // Three pages of different sizes, each with a dark block in its top-left corner.
    static QList<QSizeF> writePdf(const QString &path)
    {
        QPdfWriter writer(path);
        // At 72 dots per inch one drawing unit is one point, so the block drawn by mark is 80
        // points wide on each page whatever its size.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        auto mark = [&] {
            p.fillRect(QRect(0, 0, 80, 80), Qt::black);
            p.drawText(QPointF(100, 40), QStringLiteral("Morvelta"));
        };
        mark();
        // A layout applies to pages begun after it is set, so it has to come before newPage. The
        // first page's layout is likewise set before the painter starts.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF()));
        writer.newPage();
        mark();
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(80, 200), QPageSize::Millimeter, {}, QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF()));
        writer.newPage();
        mark();
        // Ends the painting while the writer still exists, which completes the file; callers read
        // it as soon as this function returns.
        p.end();
        // The sizes in points, in page order. A5 is turned because its page is landscape, and the
        // ticket's 80 x 200 mm come to about 226.8 x 566.9 points.
        return {QPageSize(QPageSize::A4).size(QPageSize::Point),
                QPageSize(QPageSize::A5).size(QPageSize::Point).transposed(),
                QSizeF(80 / 25.4 * 72, 200 / 25.4 * 72)};
    }

    // Gives up quietly at each step that fails and leaves m_address empty, which the tests needing
    // a bus take as the sign to skip.
    void startBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        // With --nofork the daemon stays this process's child and can be killed through m_bus. It
        // chooses the socket's name in the temporary folder itself, so the address is known only
        // from what it prints.
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                            QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath()});
        // Keeps the daemon's error messages out of standard output, where the first line has to be
        // the address.
        m_bus.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
        // The private bus ends with this test, even when the test crashes.
        m_bus.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
        m_bus.start();
        if (!m_bus.waitForStarted(3000))
            return;
        QElapsedTimer t;
        t.start();
        // Started does not mean ready: the address comes a little later. The loop waits in steps
        // of 100 ms for a whole line, for about three seconds at most.
        while (!m_bus.canReadLine() && t.elapsed() < 3000)
            m_bus.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    }

    QString m_dir;
    QProcess m_bus;
    // Empty as long as there is no private bus; startBus sets it once, and the tests only read it.
    QString m_address;
};

// Supplies main, which creates the application object and runs the test slots. The include after
// it is needed because the classes with Q_OBJECT are defined in a source file, not a header.
QTEST_MAIN(TestDeviceServices)
#include "tst_device_services.moc"
