#pragma once

// Small helpers shared by the native services: failure codes, argument reading, awaiting
// a one-shot answer, and the file dialogs (with a scripted answer for tests).

#include "core/platform/channels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

class QDialog;
class QWindow;

namespace ServiceSupport {

[[noreturn]] void notImplemented(const QString &channel, const QString &method);
[[noreturn]] void unavailable(const QString &channel, const QString &method, const QString &why);
[[noreturn]] void badArguments(const QString &channel, const QString &method, const QString &why);

// The text value of a key of a map argument ("" when absent or not a map).
QString text(const QVariant &args, const char *key);
// The path under `key` that must name an existing regular file; bad_arguments otherwise.
QString existingFile(const QString &channel, const QString &method, const QVariant &args,
                     const char *key = "path");

// Whether the desktop looks dark. Qt 6.4 cannot read the system's dark mode; the
// palette's window colour is the best hint the desktop gives.
bool paletteIsDark();

// The window the services' dialogs sit on (may be null).
void setMainWindow(QWindow *window);
QWindow *mainWindow();
// Makes a dialog transient for the main window and opens it window-modal (not blocking).
void openOnMainWindow(QDialog *dialog);

// Asks the user for a file to save to (suggested is a full path) or to open. An empty
// text means cancelled. Tests script the answer with setFileAnswer: the function gets
// (save, title, suggested path, the panel's type filter) and returns the chosen path ("" = cancel).
using FileAnswer =
    std::function<QString(bool save, const QString &title, const QString &suggested, const QString &filter)>;
void setFileAnswer(FileAnswer answer);
// The save panel's type filter for a file name, from its extension ("PDF (*.pdf)"); "" (all
// files) for a name without one.
QString saveFilter(const QString &name);
// A suggested save path: the file name of `name` (any folders dropped) in the user's
// documents folder, or home folder when there is none.
QString inDocuments(const QString &name);
QCoro::Task<QString> askSavePath(QString title, QString suggested, QString filter);
QCoro::Task<QString> askOpenPath(QString title, QString filter);

// Copies a file to dest atomically; a failure leaves dest as it was. Copying a file onto
// itself does nothing. Throws PlatformException("unavailable") when it cannot copy.
void copyFile(const QString &channel, const QString &method, const QString &src, const QString &dest);

// A one-shot answer that a coroutine awaits: the first of resolve/reject wins, later ones
// are ignored. Await it with wait(), which returns at once when already settled.
class Pending : public QObject
{
    Q_OBJECT
public:
    explicit Pending(QObject *parent = nullptr) : QObject(parent) {}

    bool settled() const { return m_settled; }
    void resolve(const QVariant &value);
    void reject(const PlatformException &error);
    // The value, or throws the failure.
    QVariant take() const;

signals:
    void done();

private:
    bool m_settled = false;
    QVariant m_value;
    std::optional<PlatformException> m_error;
};

// Awaits a Pending (owned by the caller) and returns its value or throws its failure.
QCoro::Task<QVariant> wait(QPointer<Pending> pending);

// Forwards a call to a service object's handle(method, args); a gone service is "unavailable".
template<typename S>
QCoro::Task<QVariant> forward(QPointer<S> service, QString channel, QString method, QVariant args)
{
    if (!service)
        unavailable(channel, method, QStringLiteral("the service has stopped"));
    co_return co_await service->handle(std::move(method), std::move(args));
}

// Registers a service object's handle() on a method channel.
template<typename S>
void registerHandler(ChannelRegistry &r, const QString &channel, S *service)
{
    QPointer<S> p(service);
    r.registerMethodChannel(channel, [p, channel](QString method, QVariant args) {
        return forward<S>(p, channel, std::move(method), std::move(args));
    });
}

} // namespace ServiceSupport
