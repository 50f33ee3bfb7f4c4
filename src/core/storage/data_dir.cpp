/*
 * Picks the data folder afresh at each path() call: the one given to set(), then a non-empty
 * MORVELTA_DATA_DIR, then the system's application data location.
 */
#include "core/storage/data_dir.h"

#include <QStandardPaths>

namespace {
QString &chosen()
{
    static QString dir;
    return dir;
}
} // namespace

namespace DataDir {

QString path()
{
    if (!chosen().isEmpty())
        return chosen();
    const QString env = qEnvironmentVariable("MORVELTA_DATA_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void set(const QString &dir) { chosen() = dir; }

} // namespace DataDir
