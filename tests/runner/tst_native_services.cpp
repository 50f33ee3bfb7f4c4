// The runner's native services: the registry's order, every channel's answer to an unknown
// method, the device services loaded from their module on first use, the hosted messaging
// channels, links, files and sharing, window placement.
#include "core/theme/app_colors.h"
#include "core/platform/channels.h"
#include "runner/device_loader.h"
#include "runner/native_services.h"
#include "runner/service_support.h"
#include "runner/window_state.h"
#include "support/await.h"
#include "support/test_env.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QWindow>
#include <QTest>

namespace {
// Turns an asynchronous invoke into a plain return value, so a test body reads from top to bottom.
// It is meant for calls that should succeed; a call expected to fail goes through failure().
QVariant call(const char *channel, const QString &method, const QVariantMap &args = {})
{
    return awaitTask(ChannelRegistry::I().invoke(QString::fromLatin1(channel), method, args), 5000);
}

// The counterpart of call(): it waits for the PlatformException and returns it, so the test can
// check both its code and its message.
PlatformException failure(const char *channel, const QString &method, const QVariantMap &args = {})
{
    return awaitThrows<PlatformException>(ChannelRegistry::I().invoke(QString::fromLatin1(channel), method, args),
                                          5000);
}

// Replaces whatever the file held; its folder must already exist. A file that cannot be opened
// ends the whole run through qFatal, because a QVERIFY cannot return from a function with a
// result. The QFile closes when it goes out of scope, so the bytes are on disk before the caller
// uses the path, and returning the path lets the call sit inside an argument list.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// A file that cannot be opened reads as empty, just like an empty one, so a test can only prove
// that a file exists by comparing it with content that is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// This list steers two tests: its channels are left out of unknownMethodIsNotImplemented and make
// up the rows of hostedMessagingIsNotConfigured. A channel added here moves from the first to the
// second.
const char *const hostedChannels[] = {Channels::MessagingInit, Channels::Analytics, Channels::Push};
// The channels served by the one module. Tests loop over all of them to show that a load, or a
// failed load, triggered through one channel holds for the others too.
const char *const deviceChannels[] = {Channels::Location, Channels::Scanner, Channels::Print};

// The device module as built, next to the runner.
QString devicesModule() { return TestEnv::buildDir() + QStringLiteral("/src/runner/libmorvelta_devices.so"); }
} // namespace

// Qt Test runs the private slots in the order they are declared, in one process. The tests
// therefore share the registry, the loader's path, the file answer and the environment, and init()
// and cleanup() around each row keep them independent.
class TestNativeServices : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per test. The fresh set-up matters for the device
    // channels: unloadableModuleIsUnavailable expects loading to fail although earlier rows have
    // already put the real handlers in the registry.
    void init()
    {
        TestEnv::init();
        DeviceLoader::setPath(devicesModule());
        registerNativeServices(ChannelRegistry::I(), nullptr);
        m_dir = TestEnv::dir() + QStringLiteral("/native");
        // Files left by an earlier row would change later results. The "nothing stored" rows of
        // firstFrameColor, for example, rely on there being no morvelta.json here.
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir);
    }
    // Also runs when a check failed and the test returned early. Most file answers capture the
    // test's local variables by reference, so they must be gone before another test could call
    // them.
    void cleanup()
    {
        ServiceSupport::setFileAnswer({});
        DeviceLoader::setPath(devicesModule());
    }

    // The lists are compared whole, so a missing, an additional or a swapped channel fails. Event
    // channels count as entries of the order as well.
    void servicesRegisterInTheirFixedOrder()
    {
        // The platform's thirteen services, each method channel followed by its events,
        // then the desktop's own services.
        const QStringList expected{
            Channels::Reachability, Channels::ReachabilityEvents, Channels::DeviceInfo, Channels::FilePanels,
            Channels::MessagingInit, Channels::Analytics, Channels::Push, Channels::PushEvents,
            Channels::Notifications, Channels::NotificationTaps, Channels::Location, Channels::Scanner,
            Channels::ScannerCodes, Channels::ScannerPreview, Channels::Print, Channels::Share, Channels::Sqlite,
            Channels::UrlLauncher,
            Channels::Clipboard, Channels::SecureStore, Channels::Appearance, Channels::AppearanceEvents,
            Channels::Lifecycle, Channels::LifecycleEvents};
        QCOMPARE(ChannelRegistry::I().order(), expected);
    }

    void unknownMethodIsNotImplemented_data()
    {
        QTest::addColumn<QString>("channel");
        // Qt Test calls a _data function before init(), so the registry has to be filled here.
        // Otherwise this test, run on its own, would find no channels and produce no rows.
        TestEnv::init();
        registerNativeServices(ChannelRegistry::I(), nullptr);
        // The rows come from the registry itself, so a newly registered method channel is covered
        // without touching this test.
        for (const QString &name : ChannelRegistry::I().order()) {
            const bool hosted = std::any_of(std::begin(hostedChannels), std::end(hostedChannels),
                                            [&](const char *h) { return name == QLatin1String(h); });
            // Event channels take no method calls, and the hosted channels answer NotConfigured
            // whatever the method is, so neither can give the answer expected here.
            if (ChannelRegistry::I().hasMethodChannel(name) && !hosted)
                QTest::newRow(qPrintable(name)) << name;
        }
    }
    void unknownMethodIsNotImplemented()
    {
        QFETCH(QString, channel);
        // Plausible arguments for the different services, so that a missing one is not what fails
        // the call. The secure store, for instance, answers its known methods with BadArguments
        // when no key is given.
        const QVariantMap args{{"path", "/nonexistent"}, {"key", "k"}, {"url", "https://example.org"}};
        const auto e = awaitThrows<PlatformException>(ChannelRegistry::I().invoke(channel, "noSuchMethod", args), 5000);
        QCOMPARE(e.code(), QString(ChannelCodes::NotImplemented));
        QVERIFY2(e.message().contains("noSuchMethod"), qPrintable(e.message()));
    }

    // The first call of a device channel loads the module, whose real service answers that
    // same call (method and arguments); from then on the registry holds the real handlers of
    // all three channels, which answer without the module's file.
    void deviceChannelsLoadTheModuleOnFirstCall_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("file"); // written and passed as "path"; "" = no arguments
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // This row passes no file, so its message is complete as it stands. The other two end in a
        // colon and a space, after which the test appends the path of the file it wrote.
        QTest::newRow("location") << QString(Channels::Location) << "noSuchMethod" << QByteArray()
                                  << QString(ChannelCodes::NotImplemented) << "morvelta/location.noSuchMethod";
        QTest::newRow("scanner") << QString(Channels::Scanner) << "decodeImage" << QByteArray("plain text")
                                 << QString(ChannelCodes::BadArguments) << "decodeImage: not an image: ";
        QTest::newRow("print") << QString(Channels::Print) << "printPdf" << QByteArray("%PDF-broken")
                               << QString(ChannelCodes::BadArguments) << "printPdf: not a readable PDF: ";
    }
    void deviceChannelsLoadTheModuleOnFirstCall()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        QFETCH(QByteArray, file);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QVariantMap args;
        if (!file.isEmpty())
            args.insert("path", writeFile(m_dir + "/input", file));
        const QStringList order = ChannelRegistry::I().order();
        const auto first = awaitThrows<PlatformException>(ChannelRegistry::I().invoke(channel, method, args), 5000);
        QCOMPARE(first.code(), code);
        // For the scanner row the text looked for is "decodeImage: not an image: " followed by the
        // folder and "/input". This shows that the arguments of the very first call reached the
        // real service, not just its method name.
        QVERIFY2(first.message().contains(message + args.value("path").toString()), qPrintable(first.message()));

        // From here on another attempt to load would fail with Unavailable. NotImplemented from
        // all three channels therefore proves that the registry already holds the real handlers,
        // including those of the two channels not called so far.
        DeviceLoader::setPath(m_dir + "/gone/libmorvelta_devices.so");
        for (const char *other : deviceChannels) {
            const auto e = failure(other, "noSuchMethod");
            // The inner parentheses are needed: without them the first + would join two char
            // pointers, which does not compile.
            QVERIFY2(e.code() == ChannelCodes::NotImplemented, qPrintable(other + (": " + e.message())));
        }
        // Replacing the stand-ins keeps the fixed order.
        QCOMPARE(ChannelRegistry::I().order(), order);
    }

    // A module that cannot be used fails every device call with "unavailable" and the loader's
    // reason; the stand-ins stay, so the module found later serves them.
    void unloadableModuleIsUnavailable_data()
    {
        // The rows hold relative paths because a _data function runs before init() has set up the
        // folder; the test itself puts m_dir in front.
        QTest::addColumn<QString>("path"); // relative: in the test's folder
        QTest::addColumn<QByteArray>("contents"); // written to path first; "" = leave as is
        QTest::newRow("no file") << "missing/libmorvelta_devices.so" << QByteArray();
        QTest::newRow("not a library") << "libbroken.so" << QByteArray("not a shared object\n");
        // An absolute path to another library of the same build, which the test uses unchanged. It
        // covers a file that exists and is a library but is not the device module.
        QTest::newRow("no entry") << TestEnv::buildDir() + "/src/libmorvelta_codecs.so" << QByteArray();
    }
    void unloadableModuleIsUnavailable()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, contents);
        if (QFileInfo(path).isRelative())
            path = m_dir + u'/' + path;
        if (!contents.isEmpty())
            writeFile(path, contents);
        DeviceLoader::setPath(path);
        for (const char *channel : deviceChannels) {
            const auto e = failure(channel, "checkPermission");
            QCOMPARE(e.code(), QString(ChannelCodes::Unavailable));
            // The message has to name the call, the general reason and the file. For the "not a
            // library" row it starts with the channel and ".checkPermission: " and mentions
            // libbroken.so further on.
            QVERIFY2(e.message().startsWith(QString::fromLatin1(channel) + ".checkPermission: ")
                         && e.message().contains("device module could not be loaded")
                         && e.message().contains(QFileInfo(path).fileName()),
                     qPrintable(e.message()));
        }
        // Nothing is registered again in between, so this shows that a failed load is not
        // remembered: the next call tries the new path and gets the real service's answer.
        DeviceLoader::setPath(devicesModule());
        QCOMPARE(failure(Channels::Print, "noSuchMethod").code(), QString(ChannelCodes::NotImplemented));
    }

    void hostedMessagingIsNotConfigured_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        // Three channels times five methods make fifteen rows. The made-up "anything" shows that
        // the answer does not depend on the method being a known one.
        for (const char *ch : hostedChannels)
            for (const char *m : {"initialize", "getToken", "requestPermission", "logEvent", "anything"})
                QTest::addRow("%s.%s", ch, m) << QString::fromLatin1(ch) << QString::fromLatin1(m);
    }
    void hostedMessagingIsNotConfigured()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        const auto e = awaitThrows<PlatformException>(ChannelRegistry::I().invoke(channel, method, {}), 5000);
        QCOMPARE(e.code(), QString(ChannelCodes::NotConfigured));
    }

    // The known methods fail with Unavailable, while an unknown one gets NotImplemented like on
    // other channels, so a caller can tell a missing database from a mistyped method.
    void sqliteOffersNoDatabase()
    {
        for (const char *m : {"open", "execute", "query", "close"})
            QCOMPARE(failure(Channels::Sqlite, m).code(), QString(ChannelCodes::Unavailable));
    }

    // The values depend on the machine and its set-up, so only the shape of the answer and one
    // rule are fixed: without a backend to ask, the service reports online rather than blocking
    // the caller.
    void reachabilityAnswersWithOrWithoutABackend()
    {
        const QVariantMap answer = call(Channels::Reachability, "check").toMap();
        QVERIFY(answer.contains("online"));
        QVERIFY(answer.contains("backend"));
        if (!answer.value("backend").toBool())
            QCOMPARE(answer.value("online").toBool(), true);
    }

    // Which of the version fields is filled differs between systems, so either the system version
    // or the kernel is enough, but a model has to be there.
    void deviceInfoNamesTheSystem()
    {
        const QVariantMap info = call(Channels::DeviceInfo, "info").toMap();
        QVERIFY(!info.value("model").toString().isEmpty());
        QVERIFY(!info.value("systemVersion").toString().isEmpty() || !info.value("kernel").toString().isEmpty());
    }

    void onlyWebMailPhoneAndMessagingLinksLaunch_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://morvelta.app/terms" << true;
        QTest::newRow("http") << "http://example.org/a?b=1" << true;
        QTest::newRow("mail") << "mailto:help@example.org?body=hi" << true;
        QTest::newRow("phone") << "tel:+213555000111" << true;
        QTest::newRow("whatsapp") << "whatsapp://send?phone=213555&text=hi" << true;
        QTest::newRow("telegram") << "tg://resolve?domain=shop" << true;
        QTest::newRow("web without host") << "https:///path" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("other program") << "ssh://host" << false;
        QTest::newRow("no scheme") << "morvelta.app" << false;
        QTest::newRow("empty") << "" << false;
    }
    // canLaunch judges the link by its form and opens nothing, so it can be asked for each row.
    // The messaging rows are allowed whether or not the application is installed; that question
    // belongs to canOpenScheme.
    void onlyWebMailPhoneAndMessagingLinksLaunch()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(call(Channels::UrlLauncher, "canLaunch", {{"url", url}}).toBool(), allowed);
        if (!allowed) // allowed ones would really open; refused ones must not reach the system
            QCOMPARE(failure(Channels::UrlLauncher, "launch", {{"url", url}}).code(), QString(ChannelCodes::BadArguments));
    }

#ifdef Q_OS_LINUX
    // The handler table as xdg-mime answers it (a stand-in on PATH that knows one handler):
    // a messaging link without its application is not handed to the opener at all.
    void schemeHandlersFromTheDesktopTable()
    {
        const QString bin = m_dir + "/bin";
        QDir().mkpath(bin);
        // The script exits with 2 unless it is called as "query default". For a known type it
        // prints the handler's name, for an unknown one nothing, and it exits with 0 in both
        // cases, so the service has to go by the output and not by the exit status.
        writeFile(bin + "/xdg-mime", "#!/bin/sh\n"
                                     "[ \"$1 $2\" = \"query default\" ] || exit 2\n"
                                     "[ \"$3\" = x-scheme-handler/whatsapp ] && echo whatsapp-desktop.desktop\n"
                                     "exit 0\n");
        // Without the execute permission the search along PATH would pass over the script and
        // could find the system's own tool.
        QFile::setPermissions(bin + "/xdg-mime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const bool whatsapp = call(Channels::UrlLauncher, "canOpenScheme", {{"scheme", "whatsapp"}}).toBool();
        // Capitals are accepted as a scheme: the answer is a plain false for want of a handler,
        // not a BadArguments failure.
        const bool telegram = call(Channels::UrlLauncher, "canOpenScheme", {{"scheme", "TG"}}).toBool();
        const bool launched = call(Channels::UrlLauncher, "launch", {{"url", "tg://resolve?domain=shop"}}).toBool();
        // A slash cannot be part of a URL scheme, so a full handler type passed in place of the
        // bare scheme is refused instead of being looked up.
        const QString malformed = failure(Channels::UrlLauncher, "canOpenScheme", {{"scheme", "x-scheme-handler/tg"}}).code();
        // PATH is restored before the first check, because a failing QVERIFY returns at once and
        // would leave the changed PATH to the tests that follow.
        qputenv("PATH", path);
        QVERIFY(whatsapp);
        QVERIFY(!telegram);
        QVERIFY(!launched);
        QCOMPARE(malformed, QString(ChannelCodes::BadArguments));
    }

    // A mail or phone link without a registered handler goes to the opener, whose fallbacks
    // (a browser) may take it; its exit status is the answer. A messaging link without its
    // application never reaches the opener: the caller opens the web link instead.
    void plainLinksWithoutHandlerGoToTheOpener_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("openerExit");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("openerRan");
        QTest::newRow("mail, the opener takes it") << "mailto:support@demo.test" << 0 << true << true;
        QTest::newRow("mail, nothing takes it") << "mailto:support@demo.test" << 4 << false << true;
        QTest::newRow("phone, the opener takes it") << "tel:+9647701234567" << 0 << true << true;
        // The opener would exit with 0 here, which would count as launched. The expected false can
        // therefore only come from the opener not being asked.
        QTest::newRow("messaging app missing") << "tg://resolve?domain=shop" << 0 << false << false;
    }
    void plainLinksWithoutHandlerGoToTheOpener()
    {
        QFETCH(QString, url);
        QFETCH(int, openerExit);
        QFETCH(bool, launched);
        QFETCH(bool, openerRan);
        const QString bin = m_dir + "/opener-bin";
        const QString marker = m_dir + "/opener-ran";
        QDir().mkpath(bin);
        QFile::remove(marker);
        writeFile(bin + "/xdg-mime", "#!/bin/sh\nexit 0\n"); // knows no handler
        // For the row with exit status 4 the script writes its first argument to the marker and
        // ends with "exit 4". The quotes around the marker keep a path with spaces in one piece.
        writeFile(bin + "/xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                                         .arg(marker)
                                         .arg(openerExit)
                                         .toUtf8());
        for (const char *tool : {"/xdg-mime", "/xdg-open"})
            QFile::setPermissions(bin + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin) + ':' + path);
        const bool result = call(Channels::UrlLauncher, "launch", {{"url", url}}).toBool();
        qputenv("PATH", path);
        QCOMPARE(result, launched);
        QCOMPARE(QFile::exists(marker), openerRan);
        // The marker's content shows that the link arrived unchanged as the first argument;
        // trimmed() removes the line break that echo adds.
        if (openerRan) {
            QFile ran(marker);
            QVERIFY(ran.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(ran.readAll()).trimmed(), url);
        }
    }
#endif

    // The check mark lies outside Latin-1, so a conversion to a narrower encoding on the way in or
    // out would show up as a difference.
    void clipboardRoundTrip()
    {
        QCOMPARE(call(Channels::Clipboard, "setText", {{"text", "MV-77 ✓"}}).toBool(), true);
        QCOMPARE(call(Channels::Clipboard, "getText").toString(), QString("MV-77 ✓"));
    }

    // Each call carries a value but no key, so write is refused for the missing key alone.
    void secureStoreNeedsAKey()
    {
        for (const char *m : {"read", "write", "delete"})
            QCOMPARE(failure(Channels::SecureStore, m, {{"value", "x"}}).code(), QString(ChannelCodes::BadArguments));
    }

    // Whether the application counts as resumed or paused depends on the platform the tests run
    // on, so both are accepted, but no third state.
    void appearanceAndLifecycleAnswer()
    {
        QVERIFY(call(Channels::Appearance, "current").toMap().contains("dark"));
        const QString state = call(Channels::Lifecycle, "state").toString();
        QVERIFY2(state == "resumed" || state == "paused", qPrintable(state));
    }

    void filePanelsAnswerThePathOrEmpty()
    {
        QStringList asked;
        QString answer = m_dir + "/photo.png";
        // The answer function stands in for the panel. It receives whether to save, the suggested
        // path as third argument and the filter as fourth, and what it returns is the user's
        // choice, with an empty string for cancel.
        ServiceSupport::setFileAnswer([&](bool save, const QString &, const QString &suggested, const QString &) {
            asked << QStringLiteral("%1 %2").arg(save ? "save" : "open", suggested);
            return answer;
        });
        QCOMPARE(call(Channels::FilePanels, "openFile", {{"filter", "Images (*.png)"}}).toString(), answer);
        // Only the file name of a suggested name is used.
        QCOMPARE(call(Channels::FilePanels, "saveFile", {{"name", "../../etc/report.pdf"}}).toString(), answer);
        // The second entry belongs to the save call. The suggested "../../etc/report.pdf" must
        // arrive as a folder followed by "/report.pdf", with the climbing part gone. value(1)
        // gives an empty string if no second panel was asked for, so the check fails instead of
        // crashing.
        QVERIFY2(asked.value(1).startsWith("save ") && asked.value(1).endsWith("/report.pdf")
                     && !asked.value(1).contains(".."),
                 qPrintable(asked.join(" | ")));
        // The lambda holds answer by reference, so clearing it changes the next reply without
        // installing a new function. Cancelling gives an empty path, not an exception.
        answer.clear(); // cancelled
        QCOMPARE(call(Channels::FilePanels, "openFile").toString(), QString());
    }

    void shareFileSavesACopyWhereChosen()
    {
        const QString src = writeFile(m_dir + "/receipt.pdf", "%PDF-receipt");
        const QString dest = m_dir + "/chosen.pdf";
        // The chosen file already exists, as when the user confirms overwriting, so the share has
        // to replace the old content.
        writeFile(dest, "older");
        QString suggested;
        ServiceSupport::setFileAnswer([&](bool, const QString &, const QString &s, const QString &) {
            suggested = s;
            return dest;
        });
        QCOMPARE(call(Channels::Share, "shareFile", {{"path", src}}).toBool(), true);
        QCOMPARE(readFile(dest), QByteArray("%PDF-receipt"));
        QVERIFY(suggested.endsWith("/receipt.pdf"));
        // The source must survive, since sharing makes a copy and does not move the file.
        QCOMPARE(readFile(src), QByteArray("%PDF-receipt"));
    }

    // Every save panel offers the type of the file it saves (the report's PDF and spreadsheet
    // as the receipt's PDF), not all files.
    void savePanelsFilterByType_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("file"); // the shared file's name, or the suggested name
        QTest::addColumn<QString>("filter");
        QTest::newRow("report pdf") << Channels::Share << "shareFile" << "report-may.pdf" << "PDF (*.pdf)";
        QTest::newRow("report spreadsheet") << Channels::Share << "shareFile" << "report.xlsx" << "Excel (*.xlsx)";
        // The extension is matched without regard to case, so "LABELS.PDF" gets the same filter as
        // "report-may.pdf".
        QTest::newRow("capitals") << Channels::Share << "shareFile" << "LABELS.PDF" << "PDF (*.pdf)";
        QTest::newRow("text") << Channels::Share << "shareText" << "" << "Text (*.txt)";
        QTest::newRow("named text") << Channels::Share << "shareText" << "link.txt" << "Text (*.txt)";
        QTest::newRow("save panel") << Channels::FilePanels << "saveFile" << "stock.csv" << "CSV (*.csv)";
        // Without an extension there is no type to offer. The filter is empty, and the recorded
        // entry is just "save " with its trailing space.
        QTest::newRow("no extension") << Channels::FilePanels << "saveFile" << "notes" << "";
    }
    void savePanelsFilterByType()
    {
        QFETCH(QString, channel);
        QFETCH(QString, method);
        QFETCH(QString, file);
        QFETCH(QString, filter);
        QStringList seen;
        // Records the kind of panel and its filter, then answers as if cancelled, so no row writes
        // an output file.
        ServiceSupport::setFileAnswer([&](bool save, const QString &, const QString &, const QString &f) {
            seen << QStringLiteral("%1 %2").arg(save ? "save" : "open", f);
            return QString();
        });
        QVariantMap args;
        // shareFile needs a file that really exists, because a missing one is refused with
        // BadArguments. The other methods only need a name, and shareText its text.
        if (method == "shareFile")
            args = {{"path", writeFile(m_dir + "/" + file, "content")}};
        else if (method == "shareText")
            args = {{"text", "hello"}, {"name", file}};
        else
            args = {{"name", file}};
        // The temporary byte array lives until the end of the whole statement, so the pointer
        // stays valid while call() waits.
        call(channel.toLatin1().constData(), method, args);
        // Comparing the whole list also proves that exactly one panel opened and that it was a
        // save panel.
        QCOMPARE(seen, QStringList{"save " + filter});
    }

    // With source and destination the same, clearing the destination before copying would destroy
    // the only copy. The call still has to report success.
    void shareFileOntoItselfKeepsIt()
    {
        const QString src = writeFile(m_dir + "/same.pdf", "%PDF-same");
        ServiceSupport::setFileAnswer([&](bool, const QString &, const QString &, const QString &) { return src; });
        QCOMPARE(call(Channels::Share, "shareFile", {{"path", src}}).toBool(), true);
        QCOMPARE(readFile(src), QByteArray("%PDF-same"));
    }

    void shareFileThatCannotBeWrittenLeavesNothing()
    {
        const QString src = writeFile(m_dir + "/a.pdf", "%PDF-a");
        const QString blocker = writeFile(m_dir + "/blocker", "file");
        // The chosen path treats a plain file as a folder, so creating it fails even for a user
        // whom file permissions would not stop.
        ServiceSupport::setFileAnswer([&](bool, const QString &, const QString &, const QString &) { return blocker + "/out.pdf"; });
        QCOMPARE(failure(Channels::Share, "shareFile", {{"path", src}}).code(), QString(ChannelCodes::Unavailable));
        QCOMPARE(readFile(blocker), QByteArray("file"));
    }

    // Cancelling is an ordinary answer, false, while a missing file or a missing path is the
    // caller's mistake and fails. The missing file is reported even though the panel would have
    // been cancelled.
    void shareCancelledOrWithoutFile()
    {
        ServiceSupport::setFileAnswer([](bool, const QString &, const QString &, const QString &) { return QString(); });
        const QString src = writeFile(m_dir + "/b.pdf", "%PDF-b");
        QCOMPARE(call(Channels::Share, "shareFile", {{"path", src}}).toBool(), false);
        QCOMPARE(call(Channels::Share, "shareText", {{"text", "hello"}}).toBool(), false);
        QCOMPARE(failure(Channels::Share, "shareFile", {{"path", m_dir + "/missing.pdf"}}).code(),
                 QString(ChannelCodes::BadArguments));
        QCOMPARE(failure(Channels::Share, "shareFile").code(), QString(ChannelCodes::BadArguments));
    }

    void shareTextWritesUtf8()
    {
        const QString dest = m_dir + "/note.txt";
        QString suggested;
        ServiceSupport::setFileAnswer([&](bool, const QString &, const QString &s, const QString &) {
            suggested = s;
            return dest;
        });
        QCOMPARE(call(Channels::Share, "shareText", {{"text", "رابط: https://morvelta.app/t/42"}}).toBool(), true);
        QCOMPARE(QString::fromUtf8(readFile(dest)), QString("رابط: https://morvelta.app/t/42"));
        // No name was passed, so the panel suggests the default one.
        QVERIFY(suggested.endsWith("/morvelta.txt"));
    }

    void windowPlacement_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        const QRect screen(0, 0, 1920, 1080);
        // A null rectangle stands for nothing saved. The default 1280 by 800 is centred: (1920 -
        // 1280) / 2 = 320 and (1080 - 800) / 2 = 140.
        QTest::newRow("first launch: default size, centred")
            << QRect() << screen << QRect(320, 140, 1280, 800);
        QTest::newRow("first launch on a small screen") << QRect() << QRect(0, 0, 1024, 700) << QRect(0, 0, 1024, 700);
        QTest::newRow("saved and visible: kept") << QRect(100, 50, 1000, 700) << screen << QRect(100, 50, 1000, 700);
        // The size is kept and only the position moves: 1920 - 1000 = 920 and 1080 - 700 = 380 are
        // the furthest places where the whole window still fits.
        QTest::newRow("off the right edge: moved in")
            << QRect(1800, 900, 1000, 700) << screen << QRect(920, 380, 1000, 700);
        QTest::newRow("above and left: moved in") << QRect(-500, -300, 800, 600) << screen << QRect(0, 0, 800, 600);
        QTest::newRow("larger than the screen: shrunk")
            << QRect(0, 0, 2500, 1400) << screen << QRect(0, 0, 1920, 1080);
        // The usable area starts at y = 25, so a saved y of 0 is moved down to 25 while x stays at
        // 10. Positions are limited to the usable area, not to zero.
        QTest::newRow("screen with an offset (menu bar)")
            << QRect(10, 0, 800, 600) << QRect(0, 25, 1440, 875) << QRect(10, 25, 800, 600);
        // A size below the minimum of 360 by 560 is not enlarged to it; the saved rectangle is
        // dropped and the first-launch placement used.
        QTest::newRow("smaller than the minimum: default") << QRect(0, 0, 100, 100) << screen << QRect(320, 140, 1280, 800);
    }
    void windowPlacement()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(WindowState::placement(saved, available, QSize(360, 560)), expected);
    }

    // The window clears to the splash's colour of the stored appearance, never white.
    void firstFrameColor_data()
    {
        QTest::addColumn<QByteArray>("file"); // the local store file; "" = none
        QTest::addColumn<bool>("systemDark");
        QTest::addColumn<bool>("dark");
        QTest::newRow("nothing stored, light desktop") << QByteArray() << false << false;
        QTest::newRow("nothing stored, dark desktop") << QByteArray() << true << true;
        QTest::newRow("dark chosen") << QByteArray(R"({"theme_mode":"dark"})") << false << true;
        QTest::newRow("light chosen, dark desktop") << QByteArray(R"({"theme_mode":"light"})") << true << false;
        QTest::newRow("auto") << QByteArray(R"({"theme_mode":"auto","locale":"ar"})") << true << true;
        // A store file cut off in the middle counts like no stored choice, so the desktop's
        // appearance decides, as it does for "auto".
        QTest::newRow("unreadable file") << QByteArray("{\"theme_mo") << true << true;
    }
    void firstFrameColor()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, systemDark);
        QFETCH(bool, dark);
        if (!file.isEmpty())
            writeFile(m_dir + "/morvelta.json", file);
        const QColor got = WindowState::firstFrameColor(m_dir, systemDark);
        QCOMPARE(got, QColor::fromRgba(dark ? AppColors::night.dark() : AppColors::night.light()));
        // Holds for both appearances: even the light variant of this colour lies in the darker
        // half of the 0 to 255 range.
        QVERIFY(got.lightness() < 128);
    }

    void windowGeometryIsSavedAndRestored()
    {
        // An ini file in the test's folder keeps the user's real settings out of the test and
        // starts out empty.
        QSettings settings(m_dir + "/window.ini", QSettings::IniFormat);
        QWindow first;
        first.setMinimumSize(QSize(360, 560));
        WindowState::restore(first, settings); // nothing saved: default, inside the screen
        const QRect avail = first.screen()->availableGeometry();
        QVERIFY(avail.contains(first.geometry()));
        // On a screen smaller than the default size the window takes the screen's available size
        // instead, so the expectation holds on whatever display runs the test.
        QCOMPARE(first.geometry().size(), WindowState::DefaultSize.boundedTo(avail.size()));

        // 400 by 580 is just above the minimum. A smaller rectangle would be replaced by the
        // default on restoring, as the windowPlacement rows show.
        const QRect chosen(avail.x() + 10, avail.y() + 20, 400, 580);
        first.setGeometry(chosen);
        WindowState::save(first, settings);
        QCOMPARE(WindowState::wasMaximized(settings), false);

        // A new window has no geometry in common with the first, so the chosen rectangle can only
        // have come through the settings.
        QWindow second;
        second.setMinimumSize(QSize(360, 560));
        WindowState::restore(second, settings);
        QCOMPARE(second.geometry(), chosen);
    }

    // A dialog opened on the main window (print, open, save) gives the keys back to it when it
    // closes, even where no window manager picks the next window.
    void aClosedDialogGivesTheKeysBackToTheWindow()
    {
        QWindow main;
        main.resize(320, 240);
        main.show();
        // The window must hold the focus before the dialog opens, or its return at the end would
        // prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        ServiceSupport::setMainWindow(&main);
        // The pointer becomes null if closing already deletes the dialog, and the delete at the
        // end is then harmless.
        QPointer<QDialog> dialog = new QDialog;
        ServiceSupport::openOnMainWindow(dialog);
        // Focus changes arrive through the event loop, so the check is repeated until it holds or
        // times out.
        QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
        QCOMPARE(dialog->windowHandle()->transientParent(), &main);
        dialog->reject();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &main);
        delete dialog;
        // The window is a local variable, so the service must let go of it before it is destroyed.
        ServiceSupport::setMainWindow(nullptr);
    }

private:
    // Set and emptied by init() for each row; _data functions must not count on it.
    QString m_dir;
};

// With Qt Widgets linked, QTEST_MAIN creates a QApplication, which the QDialog above needs.
QTEST_MAIN(TestNativeServices)
#include "tst_native_services.moc"
