// Channel "morvelta/file_panels": the system's open and save panels. An empty text means
// the user cancelled. An unknown method fails with "not_implemented".
//
//   openFile {title, filter}  -> the chosen file's path, or ""
//             filter as in Qt's file dialogs, e.g. "Images (*.png *.jpg)"
//   saveFile {title, name}    -> the chosen path, or ""; the panel starts in the documents
//                                folder with `name` (a file name; any folders are dropped)
//
// Channel "morvelta/share": sharing on the desktop saves a copy where the user chooses.
// An unknown method fails with "not_implemented".
//
//   shareFile {path, title}   -> true when saved, false when cancelled; "bad_arguments"
//                                when path is not a file, "unavailable" when the copy
//                                fails (the chosen file is then left as it was)
//   shareText {text, title, name?}
//                             -> true when saved as a UTF-8 text file, false when cancelled
//                                ("morvelta.txt" when no name is given)
#include "core/platform/channels.h"
#include "runner/service_support.h"
#include "runner/services.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace ServiceSupport;

namespace {
const QString _panels = QString::fromLatin1(Channels::FilePanels);
const QString _share = QString::fromLatin1(Channels::Share);

QCoro::Task<QVariant> _filePanels(QString method, QVariant args)
{
    const QString title = text(args, "title");
    if (method == QLatin1String("openFile")) {
        const QString filter = text(args, "filter");
        co_return co_await askOpenPath(title, filter);
    }
    if (method == QLatin1String("saveFile")) {
        const QString suggested = inDocuments(text(args, "name"));
        const QString filter = saveFilter(suggested);
        co_return co_await askSavePath(title, suggested, filter);
    }
    notImplemented(_panels, method);
}

QCoro::Task<QVariant> _shareSheet(QString method, QVariant args)
{
    const QString title = text(args, "title");
    if (method == QLatin1String("shareFile")) {
        const QString src = existingFile(_share, method, args);
        const QString suggested = inDocuments(QFileInfo(src).fileName());
        const QString filter = saveFilter(suggested);
        const QString dest = co_await askSavePath(title, suggested, filter);
        if (dest.isEmpty())
            co_return false;
        copyFile(_share, method, src, dest);
        co_return true;
    }
    if (method == QLatin1String("shareText")) {
        QString name = text(args, "name");
        if (QFileInfo(name).fileName().isEmpty())
            name = QStringLiteral("morvelta.txt");
        const QString suggested = inDocuments(name);
        const QString filter = saveFilter(suggested);
        const QString dest = co_await askSavePath(title, suggested, filter);
        if (dest.isEmpty())
            co_return false;
        QSaveFile f(dest);
        if (!f.open(QIODevice::WriteOnly) || f.write(text(args, "text").toUtf8()) < 0 || !f.commit())
            unavailable(_share, method, f.errorString());
        co_return true;
    }
    notImplemented(_share, method);
}
} // namespace

namespace Services {

void registerFilePanels(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::FilePanels, [](QString method, QVariant args) {
        return _filePanels(std::move(method), std::move(args));
    });
}

void registerShare(ChannelRegistry &r)
{
    r.registerMethodChannel(Channels::Share, [](QString method, QVariant args) {
        return _shareSheet(std::move(method), std::move(args));
    });
}

} // namespace Services
