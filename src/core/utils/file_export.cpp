#include "core/utils/file_export.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVariantMap>

namespace {
constexpr int kMaxName = 120;

QString shareChannel() { return QString::fromLatin1(Channels::Share); }
QString shareMethod() { return QStringLiteral("shareFile"); }
QVariantMap shareArgs(const QString &path, const QString &mimeType)
{
    return {{QStringLiteral("path"), path}, {QStringLiteral("mimeType"), mimeType}};
}
} // namespace

QString FileExport::safeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            out.append(c);
        else
            out.append(u'_');
    }
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    if (out.size() > kMaxName) {
        // Keep the extension when the name is cut.
        const qsizetype dot = out.lastIndexOf(u'.');
        const QString ext = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(kMaxName - ext.size()) + ext;
    }
    if (out.isEmpty())
        return QStringLiteral("file");
    return out;
}

QString FileExport::writePrivate(const QByteArray &bytes, const QString &fileName)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/morvelta-XXXXXX"));
    if (!dir.isValid()) {
        qCWarning(lcExport).noquote() << "no temporary folder:" << dir.errorString();
        return {};
    }
    dir.setAutoRemove(false);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir.filePath(safeFileName(fileName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcExport).noquote() << "cannot write the file:" << file.errorString();
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QCoro::Task<bool> FileExport::deliver(QByteArray bytes, QString fileName, QString mimeType)
{
    const QString path = writePrivate(bytes, fileName);
    if (path.isEmpty())
        co_return false;
    const QString channel = shareChannel();
    const QString method = shareMethod();
    const QVariantMap args = shareArgs(path, mimeType);
    try {
        const QVariant shared = co_await ChannelRegistry::I().invoke(channel, method, args);
        co_return shared.toBool();
    } catch (const PlatformException &e) {
        qCWarning(lcExport).noquote() << "share failed:" << e.code();
    }
    co_return false;
}
