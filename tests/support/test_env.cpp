#include "support/test_env.h"

#include "app/startup.h"
#include "core/widgets/action_gate.h"
#include "core/utils/error_log.h"
#include "core/platform/channels.h"
#include "core/storage/app_storage.h"
#include "core/utils/clock.h"
#include "support/demo_repairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QTemporaryDir &tmp()
{
    static QTemporaryDir d;
    return d;
}
} // namespace

void TestEnv::init()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Morvelta"));
    AppStorage::setDataDir(tmp().path() + QStringLiteral("/data"));
    ErrorLog::setPath(tmp().path() + QStringLiteral("/morvelta_error.log"));
    ChannelRegistry::I().reset();
    Clock::reset();
    // Tests press one control right after another's write; the hold after a write is tried
    // where it is set again (the pressed-twice tests).
    ActionGate::I().setInterval(0);
    App::installFeatureHooks();
    // The demo's tickets are dated back from a fixed day, so tests see the same ones every run.
    DemoRepairs::setNow(QDateTime(QDate(2025, 6, 2), QTime(10, 0)));
}

QString TestEnv::dir() { return tmp().path(); }

namespace {
// Test executables live in the build's tests folder.
QString _fromTests(const char *relative, const QString &below)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf8(relative) + u'/' + below);
}
} // namespace

QString TestEnv::outputDir()
{
    const QString d = _fromTests(MV_TESTS_TO_BUILD, QStringLiteral("test-output"));
    QDir().mkpath(d);
    return d;
}

QString TestEnv::buildDir() { return _fromTests(MV_TESTS_TO_BUILD, QString()); }

QString TestEnv::sourceDir() { return _fromTests(MV_TESTS_TO_SOURCE, QString()); }
