#include "core/utils/file_export.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <stdexcept>

namespace {
// The length of `s` in UTF-8.
qsizetype _utf8Bytes(QStringView s) { return QStringView(s).toUtf8().size(); }

// Control characters and the marks that embed, override or isolate a run of text's direction.
bool _hidden(QChar c)
{
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)
           || u == 0x200E || u == 0x200F || u == 0x061C;
}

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
    out = fitName(out);
    if (out.isEmpty())
        return QStringLiteral("file");
    return out;
}

QString FileExport::safeJobName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(name.at(++i));
        } else if (c.isSpace()) {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out.append(u' ');
        } else if (c.isSurrogate() || _hidden(c)) {
            // A half pair, a control character or a direction mark: dropped.
        } else {
            out.append(c);
        }
    }
    return fitName(out.trimmed()).trimmed();
}

QString FileExport::fitName(const QString &name, int maxBytes)
{
    if (_utf8Bytes(name) <= maxBytes)
        return name;
    // Keep a short extension; cut the rest at a whole character (never inside a pair).
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot > 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
    const QStringView stem = QStringView(name).left(name.size() - ext.size());
    const qsizetype room = maxBytes - _utf8Bytes(ext);
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < stem.size()) {
        const bool pair = stem.at(end).isHighSurrogate() && end + 1 < stem.size() && stem.at(end + 1).isLowSurrogate();
        const qsizetype len = pair ? 2 : 1;
        const qsizetype b = _utf8Bytes(stem.mid(end, len));
        if (bytes + b > room)
            break;
        bytes += b;
        end += len;
    }
    return stem.left(end).toString() + ext;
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

QString FileExport::keepSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            out.append(c);
    }
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

FileExport::TempFile FileExport::writeTemp(const QByteArray &bytes, const QString &name)
{
    QString base = fitName(keepSafe(name));
    if (base.isEmpty())
        base = QStringLiteral("document.pdf");
    auto dir = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/morvelta-XXXXXX"));
    if (!dir->isValid())
        throw std::runtime_error("Cannot create a temporary folder: " + dir->errorString().toStdString());
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir->filePath(base);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const std::string why = file.errorString().toStdString();
        file.close();
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + why);
    }
    file.close();
    return {path, dir};
}

QCoro::Task<bool> FileExport::share(QByteArray bytes, QString fileName, QString mimeType)
{
    const QString path = writePrivate(bytes, fileName);
    if (path.isEmpty())
        throw std::runtime_error("The file could not be written");
    const QString channel = shareChannel();
    const QString method = shareMethod();
    const QVariantMap args = shareArgs(path, mimeType);
    try {
        const QVariant shared = co_await ChannelRegistry::I().invoke(channel, method, args);
        co_return shared.toBool();
    } catch (const PlatformException &e) {
        qCWarning(lcExport).noquote() << "share failed:" << e.code();
        throw std::runtime_error("The file could not be handed over: " + e.code().toStdString());
    }
}

QCoro::Task<bool> FileExport::deliver(QByteArray bytes, QString fileName, QString mimeType)
{
    try {
        co_return co_await share(std::move(bytes), std::move(fileName), std::move(mimeType));
    } catch (const std::exception &) {
    }
    co_return false;
}
