// Start-up order, the fatal-error log and the error panel.
#include "app/app_errors.h"
#include "core/nav/app_nav.h"
#include "core/utils/error_log.h"
#include "app/startup.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_service.h"
#include "core/utils/app_config.h"
#include "core/utils/clock.h"
#include "core/utils/detached.h"
#include "support/await.h"
#include "support/qml_harness.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>

// Runs start-up steps, writes error records and loads panel QML against one log file and one
// frozen clock. Each test begins with the log removed and the clock fixed by init(), so whole
// records can be compared as text. The log path, the service base and the stored start-up failure
// are shared by the process, so a test that changes one puts it back itself. Coroutines are run to
// their end with awaitTask, except the detached one, whose outcome is polled for in the log.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // A log that cannot be opened reads as an empty string, so a missing record shows up as a
    // failed text check and not as a separate error.
    static QString readLog()
    {
        QFile f(ErrorLog::path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() { TestEnv::init(); }
    void init()
    {
        QFile::remove(ErrorLog::path());
        // The time exercises zero padding and milliseconds: a record's heading must read
        // 2024-05-01 14:03:22.517.
        Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(14, 3, 22, 517)));
    }
    void cleanup() { Clock::reset(); }

    void stepsRunInOrderAndAThrowingStepStopsTheRest()
    {
        // A name enters ran when its step starts, while done holds the steps that finished, so the
        // two lists differ by the step that threw.
        QStringList ran;
        auto step = [&ran](QString name, bool fail) {
            // Captures live in the closure and not in the coroutine frame, so the Step must stay
            // alive until its task ends, and ran must outlive the whole run.
            return Startup::Step{name, [&ran, name, fail]() -> QCoro::Task<void> {
                                     ran.append(name);
                                     if (fail)
                                         throw std::runtime_error("boom in " + name.toStdString());
                                     // Nothing here awaits, so this co_return is what makes the
                                     // lambda a coroutine and gives it a Task to return.
                                     co_return;
                                 }};
        };
        // With cache failing third, storage and theme are done, cache has only started, and net
        // must appear in neither list.
        const QStringList done = awaitTask(Startup::run({step("storage", false), step("theme", false),
                                                         step("cache", true), step("net", false)}));
        QCOMPARE(done, QStringList({"storage", "theme"}));
        QCOMPARE(ran, QStringList({"storage", "theme", "cache"}));
        const QString log = readLog();
        QVERIFY(log.contains("start-up step \"cache\" failed: boom in cache"));
    }

    // A refused service base stops start-up; the root screen shows why instead of an empty window.
    void failedStepShowsItsReasonOnTheRootScreen()
    {
        const QString base = AppConfig::serviceBase();
        AppConfig::setServiceBase("http://example.test/");
        const QList<Startup::Step> steps = Startup::defaultSteps();
        const QStringList done = awaitTask(Startup::run({steps.first()}));
        // Put back before the first check, because a failing QVERIFY returns at once and would
        // leave the refused address to later tests.
        AppConfig::setServiceBase(base);
        QVERIFY(done.isEmpty());
        QVERIFY2(AppErrors::I().startupFailure().contains("must use https"), qPrintable(AppErrors::I().startupFailure()));

        QmlHarness h({500, 400});
        // The failure is already stored when the root screen loads, so the panel has to pick it up
        // from AppErrors and not from a later event.
        QVERIFY2(h.loadModuleFile("app/qml/MorveltaApp.qml"), qPrintable(h.errors()));
        auto *text = h.find("errorPanelText");
        QVERIFY(text);
        QTRY_VERIFY(text->isVisible());
        const QString shown = text->property("text").toString();
        QVERIFY2(shown.contains("start-up step \"service base\" failed"), qPrintable(shown));
        QVERIFY2(shown.contains("http://example.test/"), qPrintable(shown));
        QVERIFY(!h.find("rootStack")->isVisible());
        QVERIFY(!NavState::I().isRootNavigator(h.find("rootStack"))); // nothing navigates
        h.grab("startup_failed_step");
        AppErrors::I().setStartupFailure({});
    }

    void defaultStepsKeepTheirOrder()
    {
        // Only two relations are pinned, so a step can be added in between without changing this
        // test, as long as root stays last.
        QStringList names;
        for (const auto &s : Startup::defaultSteps())
            names.append(s.name);
        // The store opens before the cache; the root is shown last.
        QVERIFY(names.indexOf("storage") < names.indexOf("cache"));
        QCOMPARE(names.last(), QString("root"));
    }

    void twoErrorsGiveTwoRecordsAndKeepEarlierContent()
    {
        {
            // The inner block closes the file, which flushes the seeded text, before logError()
            // appends to it.
            QFile f(ErrorLog::path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier\n\n");
        }
        ErrorLog::logError("first failure", "#0 here");
        // Without a stack the record still has its third line, the word null.
        ErrorLog::logError("second failure");
        QCOMPARE(readLog(), QString("earlier\n\n"
                                    "2024-05-01 14:03:22.517\nfirst failure\n#0 here\n\n"
                                    "2024-05-01 14:03:22.517\nsecond failure\nnull\n\n"));
    }

    void unwritableLogDoesNotRaise()
    {
        // A path whose parent is a regular file cannot be created, even as root.
        const QString blocker = TestEnv::dir() + "/not_a_folder";
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString old = ErrorLog::path();
        ErrorLog::setPath(blocker + "/morvelta_error.log");
        ErrorLog::logError("cannot be written"); // must not throw or crash
        QVERIFY(!QFile::exists(blocker + "/morvelta_error.log"));
        ErrorLog::setPath(old);
    }

    void logSkipsSymbolicLinks()
    {
        const QString target = TestEnv::dir() + "/target.txt";
        QFile::remove(target);
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep");
        }
        const QString link = TestEnv::dir() + "/linked.log";
        // remove() takes away the link itself and not its target. QFile::link() does not
        // overwrite, so a leftover link would make it fail.
        QFile::remove(link);
        QVERIFY(QFile::link(target, link));
        const QString old = ErrorLog::path();
        ErrorLog::setPath(link);
        ErrorLog::logError("must not follow the link");
        // The path is restored before the checks, since a failed check leaves the function at
        // once.
        ErrorLog::setPath(old);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    void logSkipsWhatIsNotItsOwnPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("second hard link") << "hardlink";
    }

    // A FIFO at the log's path would block opening it for writing; a hard link would let the
    // log write into another file.
    void logSkipsWhatIsNotItsOwnPlainFile()
    {
        QFETCH(QString, kind);
        const QString path = TestEnv::dir() + "/odd.log";
        const QString other = TestEnv::dir() + "/other.txt";
        // Both rows use the same two names, and mkfifo() and link() fail when the new name exists,
        // so leftovers go first.
        QFile::remove(path);
        QFile::remove(other);
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            {
                QFile f(other);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("keep");
            }
            // Both names now stand for one file, so a record written through odd.log would appear
            // in other.txt.
            QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        }
        const QString old = ErrorLog::path();
        ErrorLog::setPath(path);
        QElapsedTimer took;
        took.start();
        ErrorLog::logError("must not be written"); // returns at once, no reader needed
        ErrorLog::setPath(old);
        QVERIFY(took.elapsed() < 5000);
        // The FIFO row never creates other.txt, so only the hard link has content to compare.
        if (kind == "hardlink") {
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep"));
        }
        QFile::remove(path);
        QFile::remove(other);
    }

    void detachedFailuresAreLogged()
    {
        // The closure is destroyed at the end of this statement while the coroutine still sleeps,
        // so the lambda must not use captures.
        runDetached([]() -> QCoro::Task<void> {
            // The sleep moves the throw past the return of runDetached(), when no caller is left
            // to catch it.
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            throw std::runtime_error("late failure");
        }(), "worker");
        // Polling also runs the event loop, which the sleep's timer needs in order to fire.
        QTRY_VERIFY(readLog().contains("worker: late failure"));
    }

    // Every bundled face is registered at once, before the window; registering again adds
    // nothing, so the font database never changes while a window draws.
    void everyFaceRegisteredOnce()
    {
        const QStringList families = ThemeService::registerFonts();
        QVERIFY(families.contains(AppIcons::regularFamily()));
        // One face is named by its full resource path and the other by its bare file name; both
        // forms must be found.
        for (const QString &pdfFace : {QStringLiteral(":/fonts/MorPdf-Regular.ttf"), QStringLiteral("MorPdf-Bold.ttf")})
            QVERIFY2(!ThemeService::fontFamilies(pdfFace).isEmpty(), qPrintable(pdfFace));
        QVERIFY(ThemeService::fontFamilies(QStringLiteral("nowhere.ttf")).isEmpty());

        // The spy starts after the first registration, so it counts only what the second call
        // changes.
        QSignalSpy changes(qApp, &QGuiApplication::fontDatabaseChanged);
        QCOMPARE(ThemeService::registerFonts(), families);
        QCOMPARE(changes.count(), 0);
    }

    void failingPartShowsErrorPanel()
    {
        QmlHarness h({400, 300});
        // Installed before the scene loads, so a failure during loading can already reach the
        // hooks.
        App::installErrorHooks(h.engine());
        QVERIFY2(h.loadInline(R"(
            import QtQuick
            import Morvelta
            Item {
                Column {
                    anchors.fill: parent
                    GuardedLoader { objectName: "bad"; width: 400; height: 200
                        source: "data:text/plain,broken" }
                    Rectangle { objectName: "fine"; width: 40; height: 40; color: "green" }
                }
            })"), qPrintable(h.errors()));
        auto *text = h.find("errorPanelText");
        QVERIFY(text);
        QTRY_VERIFY(text->isVisible());
        const QString shown = text->property("text").toString();
        QVERIFY(shown.startsWith("Morvelta error:\n"));
        QVERIFY2(shown.contains("Syntax error"), qPrintable(shown));
        // The green box shares a column with the failed loader, so this shows that a broken part
        // leaves its neighbour on screen.
        QVERIFY(h.find("fine")->isVisible());
        h.grab("startup_error_panel");
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
