/*
 * Builds the exceptions that services fail with, reads channel arguments, copies files, and lets
 * coroutines wait for a file dialog or a Pending. Two function-local statics hold the shared
 * state: the main window, which openOnMainWindow() ties dialogs to, and the scripted answer, which
 * _askPath() consults before it builds a dialog. The window must be set before a dialog opens, or
 * that dialog stands alone. A Pending is settled by resolve() or reject(), and wait() passes its
 * outcome to the awaiting coroutine.
 */
#include "runner/service_support.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWindow>

#include <QCoro/QCoroSignal>

namespace ServiceSupport {

namespace {
// Returned by reference so the setter can assign it. The QPointer turns null when the window is
// destroyed, so readers get null and not a dangling pointer.
QPointer<QWindow> &_window()
{
    static QPointer<QWindow> w;
    return w;
}

// An empty function means no script is set and the real dialog is shown.
FileAnswer &_fileAnswer()
{
    static FileAnswer a;
    return a;
}

QCoro::Task<QString> _askPath(bool save, QString title, QString suggested, QString filter)
{
    if (_fileAnswer())
        co_return _fileAnswer()(save, title, suggested, filter);
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, suggested, filter);
    // The dialog must survive its own closing, because selectedFiles() is read after the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    openOnMainWindow(dialog);
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog can be destroyed while the coroutine is suspended; that counts as a cancel.
    if (!dialog)
        co_return QString();
    QString path;
    if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().constFirst();
    // Deferred, since the coroutine may have been resumed from inside the dialog's own finished
    // signal.
    dialog->deleteLater();
    co_return path;
}
} // namespace

void notImplemented(const QString &channel, const QString &method)
{
    throw PlatformException(ChannelCodes::NotImplemented, channel + u'.' + method);
}

void unavailable(const QString &channel, const QString &method, const QString &why)
{
    throw PlatformException(ChannelCodes::Unavailable, channel + u'.' + method + QStringLiteral(": ") + why);
}

void badArguments(const QString &channel, const QString &method, const QString &why)
{
    throw PlatformException(ChannelCodes::BadArguments, channel + u'.' + method + QStringLiteral(": ") + why);
}

// A number reads as its digits (42 gives "42"). A value with no text form reads as "", so callers
// cannot tell it from a missing key.
QString text(const QVariant &args, const char *key)
{
    return args.toMap().value(QString::fromLatin1(key)).toString();
}

// Neither check needs an else, as badArguments() does not return. A folder fails the second check
// just as a missing path does.
QString existingFile(const QString &channel, const QString &method, const QVariant &args, const char *key)
{
    const QString path = text(args, key);
    if (path.isEmpty())
        badArguments(channel, method, QStringLiteral("no %1").arg(QString::fromLatin1(key)));
    if (!QFileInfo(path).isFile())
        badArguments(channel, method, QStringLiteral("no such file: %1").arg(path));
    return path;
}

// Lightness runs from 0 to 255, so 127 counts as dark and 128 as light.
bool paletteIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

void setMainWindow(QWindow *window) { _window() = window; }
QWindow *mainWindow() { return _window(); }

void openOnMainWindow(QDialog *dialog)
{
    // The window is also the context of the connection below, which ends with it, so the captured
    // raw pointer is not used after the window is gone.
    if (QWindow *w = _window()) {
        dialog->winId(); // creates the native window so it can take a transient parent
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(w);
        // Without a window manager to pick the next window, the keys would go nowhere.
        QObject::connect(dialog, &QDialog::finished, w, [w] { w->requestActivate(); });
    }
    dialog->open(); // modal to its window, without blocking the caller
}

void setFileAnswer(FileAnswer answer) { _fileAnswer() = std::move(answer); }

QString inDocuments(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be empty or name a folder that was not created.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::homePath();
    return QDir(dir).filePath(QFileInfo(name).fileName());
}

QString saveFilter(const QString &name)
{
    // Just the part after the last dot counts: "a.tar.gz" gives "GZ (*.gz)" through the upper-case
    // fallback, and "Report.XLSX" gives "Excel (*.xlsx)".
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext.isEmpty())
        return {};
    static const QHash<QString, QString> kinds{{QStringLiteral("pdf"), QStringLiteral("PDF")},
                                               {QStringLiteral("xlsx"), QStringLiteral("Excel")},
                                               {QStringLiteral("csv"), QStringLiteral("CSV")},
                                               {QStringLiteral("txt"), QStringLiteral("Text")},
                                               {QStringLiteral("png"), QStringLiteral("PNG")},
                                               {QStringLiteral("jpg"), QStringLiteral("JPEG")},
                                               {QStringLiteral("jpeg"), QStringLiteral("JPEG")}};
    const QString kind = kinds.value(ext, ext.toUpper());
    return kind + QStringLiteral(" (*.") + ext + u')';
}

QCoro::Task<QString> askSavePath(QString title, QString suggested, QString filter)
{
    return _askPath(true, std::move(title), std::move(suggested), std::move(filter));
}

QCoro::Task<QString> askOpenPath(QString title, QString filter)
{
    return _askPath(false, std::move(title), QString(), std::move(filter));
}

void copyFile(const QString &channel, const QString &method, const QString &src, const QString &dest)
{
    const QFileInfo from(src);
    const QFileInfo to(dest);
    // Canonical paths resolve symbolic links, so a link to the source counts as the same file.
    // They are empty for missing files: without the exists() test, a missing source and a missing
    // target would compare equal and pass as copied.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return; // the file is already there
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        unavailable(channel, method, in.errorString());
    // Data goes to a temporary file that replaces dest in commit(). A throw before that destroys
    // the object uncommitted and drops the temporary file.
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly))
        unavailable(channel, method, out.errorString());
    char buffer[64 * 1024];
    for (;;) {
        // A 150000-byte file typically reads as 65536, 65536 and 18928 bytes, then 0 for the end;
        // a negative count is a read error.
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            unavailable(channel, method, in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            unavailable(channel, method, out.errorString());
    }
    if (!out.commit())
        unavailable(channel, method, out.errorString());
}

void Pending::resolve(const QVariant &value)
{
    if (m_settled)
        return;
    // The flag and the value are stored before done() is emitted, because a waiter resumed by the
    // signal goes straight to take().
    m_settled = true;
    m_value = value;
    emit done();
}

void Pending::reject(const PlatformException &error)
{
    if (m_settled)
        return;
    m_settled = true;
    m_error = error;
    emit done();
}

// Before settling this returns an invalid QVariant, so callers check settled() or go through
// wait().
QVariant Pending::take() const
{
    if (m_error)
        throw *m_error;
    return m_value;
}

QCoro::Task<QVariant> wait(QPointer<Pending> pending)
{
    // A settled Pending has already emitted done() and will not do so again, so awaiting it would
    // hang.
    if (pending && !pending->settled())
        co_await qCoro(pending.data(), &Pending::done);
    if (!pending)
        throw PlatformException(ChannelCodes::Unavailable, QStringLiteral("the request was dropped"));
    co_return pending->take();
}

} // namespace ServiceSupport
