/*
 * Puts a hook into Qt's message handler chain that records messages in one shared list, which
 * outlives uninstalling.
 */
#include "support/warning_log.h"

#include <QtGlobal>

namespace {
QtMessageHandler g_previous = nullptr;
bool g_installed = false;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.startsWith(QLatin1String("Cyclic dependency detected between")))
        WarningLog::warnings().append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

QStringList &WarningLog::warnings()
{
    static QStringList list;
    return list;
}

void WarningLog::install()
{
    // A second install would get collect back as the previous handler, and it would then call
    // itself without end.
    if (g_installed)
        return;
    g_previous = qInstallMessageHandler(collect);
    g_installed = true;
}

void WarningLog::uninstall()
{
    if (!g_installed)
        return;
    // Collected warnings stay readable until clear().
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
    g_installed = false;
}
