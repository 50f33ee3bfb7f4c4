// File panels, notifications, location, camera scanner, printing and sharing.
#include "core/platform/channels.h"
#include "runner/services.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWindow>

namespace {
// Being noreturn lets a coroutine end with this call and no co_return after it. Thrown inside a
// coroutine, the exception is kept in its task and reaches whoever awaits that task.
[[noreturn]] void unknown(const QString &channel, const QString &method)
{
    throw PlatformException(ChannelCodes::NotImplemented, channel + u'.' + method);
}

// The text is built from both names, so channel "a" and method "b" give "a.b is not available
// here".
[[noreturn]] void unavailable(const QString &channel, const QString &method)
{
    throw PlatformException(ChannelCodes::Unavailable, channel + u'.' + method + QStringLiteral(" is not available here"));
}
} // namespace

namespace Services {

// Both methods return the chosen path, or "" on cancel, so a caller tests for an empty text and
// needs no error handling for it.
void registerFilePanels(ChannelRegistry &r, QWindow *)
{
    r.registerMethodChannel(Channels::FilePanels, [](QString method, QVariant args) -> QCoro::Task<QVariant> {
        const QVariantMap a = args.toMap();
        if (method == QLatin1String("openFile")) {
            // This call runs its own event loop until the panel closes, so the handler does not
            // suspend and its task is already complete when it is returned.
            const QString path = QFileDialog::getOpenFileName(nullptr, a.value("title").toString(),
                                                              QString(), a.value("filter").toString());
            co_return path; // "" when cancelled
        }
        if (method == QLatin1String("saveFile")) {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // The suggested name is appended to the documents folder: "a.pdf" opens the panel
            // there with that name filled in.
            const QString path = QFileDialog::getSaveFileName(nullptr, a.value("title").toString(),
                                                              dir + u'/' + a.value("name").toString());
            co_return path;
        }
        unknown(Channels::FilePanels, method);
    });
}

// The tap channel is registered although each method call fails, so a listener still finds a
// channel to subscribe to.
void registerNotifications(ChannelRegistry &r)
{
    r.registerEventChannel(Channels::NotificationTaps);
    r.registerMethodChannel(Channels::Notifications, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        unavailable(Channels::Notifications, method);
        // Not reached, but its presence makes the lambda a coroutine. Without it the exception
        // would leave the call itself instead of travelling in the returned task.
        co_return QVariant();
    });
}

void registerLocation(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::Location, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        unavailable(Channels::Location, method);
        co_return QVariant();
    });
}

// Follows the same pattern as notifications: an event channel to subscribe to, and a method
// channel that refuses each call with "unavailable".
void registerScanner(ChannelRegistry &r)
{
    r.registerEventChannel(Channels::ScannerCodes);
    r.registerMethodChannel(Channels::Scanner, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        unavailable(Channels::Scanner, method);
        co_return QVariant();
    });
}

void registerPrint(ChannelRegistry &r, QWindow *)
{
    r.registerMethodChannel(Channels::Print, [](QString method, QVariant) -> QCoro::Task<QVariant> {
        unavailable(Channels::Print, method);
        co_return QVariant();
    });
}

void registerShare(ChannelRegistry &r, QWindow *)
{
    // Sharing on the desktop saves the file (or text) where the user chooses.
    r.registerMethodChannel(Channels::Share, [](QString method, QVariant args) -> QCoro::Task<QVariant> {
        const QVariantMap a = args.toMap();
        if (method == QLatin1String("shareFile")) {
            const QString src = a.value("path").toString();
            // Checked before the panel opens, so the user is not asked for a target when there is
            // nothing to save. An empty or missing "path" argument fails here too, as does a
            // folder.
            if (!QFileInfo(src).isFile())
                throw PlatformException(ChannelCodes::BadArguments, QStringLiteral("no such file"));
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString dest = QFileDialog::getSaveFileName(nullptr, a.value("title").toString(),
                                                              dir + u'/' + QFileInfo(src).fileName());
            // Cancelling is a normal outcome and answers false, while a bad source is thrown as an
            // error.
            if (dest.isEmpty())
                co_return false;
            QFile::remove(dest);
            co_return QFile::copy(src, dest);
        }
        if (method == QLatin1String("shareText")) {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            const QString dest = QFileDialog::getSaveFileName(nullptr, a.value("title").toString(),
                                                              dir + QStringLiteral("/morvelta.txt"));
            if (dest.isEmpty())
                co_return false;
            // Truncate empties an existing file first, so a shorter text leaves no tail of the old
            // one. A file that cannot be opened is thrown with the system's reason, which keeps it
            // apart from a cancel.
            QFile f(dest);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw PlatformException(ChannelCodes::Unavailable, f.errorString());
            f.write(a.value("text").toString().toUtf8());
            co_return true;
        }
        unknown(Channels::Share, method);
    });
}

} // namespace Services
