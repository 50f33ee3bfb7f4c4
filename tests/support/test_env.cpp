#include "support/test_env.h"

#include "app/error_log.h"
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
    // The demo's tickets are dated back from a fixed day, so tests see the same ones every run.
    DemoRepairs::setNow(QDateTime(QDate(2025, 6, 2), QTime(10, 0)));
}

QString TestEnv::dir() { return tmp().path(); }

QString TestEnv::outputDir()
{
    const QString d = QStringLiteral(MV_TEST_OUTPUT_DIR);
    QDir().mkpath(d);
    return d;
}
