/*
 * Writes bytes to a file in a fresh temporary folder and passes its path over a channel to the
 * share or print service. The share path cleans the name with safeFileName(), the print path with
 * keepSafe() and fitName(), before _write() creates the file. The TempFile that comes back owns
 * the folder, so share() and print() hold it in a local across their co_await. _write() reports
 * failure by throwing; writePrivate() turns that into an empty path, which share() checks.
 */
#include "core/utils/file_export.h"
#include "core/utils/log.h"

#include "core/platform/channels.h"
#include "core/storage/private_temp.h"
#include "core/i18n/app_translations.h"
#include "core/widgets/toast.h"

#include <QDebug>
#include <QFile>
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

FileExport::TempFile _write(const QByteArray &bytes, const QString &base)
{
    std::shared_ptr<QTemporaryDir> dir = PrivateTemp::newDir();
    if (!dir)
        throw std::runtime_error("Cannot create a private temporary folder");
    const QString path = dir->filePath(base);
    QFile file(path);
    // NewOnly makes the open fail when the name already exists, so nothing is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Buffered bytes may fail only when they reach the disk, so flush() is checked here while the
    // error can still be reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is read before close(), which clears the file's error.
        const std::string why = file.errorString().toStdString();
        file.close();
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + why);
    }
    file.close();
    return {path, dir};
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
    // Separators have become "_" by now, so "../../etc/passwd" is ".._.._etc_passwd" here and
    // leaves as "_.._etc_passwd".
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
            // Tabs and line breaks are control characters too, so this branch must come before the
            // _hidden() test: "A\t\n B" gives "A B", not "AB".
            if (!out.isEmpty() && !out.endsWith(u' '))
                out.append(u' ');
        } else if (c.isSurrogate() || _hidden(c)) {
            // A half pair, a control character or a direction mark: dropped.
        } else {
            out.append(c);
        }
    }
    // Trimmed a second time because the cut in fitName() can leave a blank at the end.
    return fitName(out.trimmed()).trimmed();
}

QString FileExport::fitName(const QString &name, int maxBytes)
{
    if (_utf8Bytes(name) <= maxBytes)
        return name;
    // Keep a short extension; cut the rest at a whole character (never inside a pair).
    const qsizetype dot = name.lastIndexOf(u'.');
    // The limit of 10 counts the dot, so at most nine units may follow it. A dot at position 0
    // starts no extension, and a longer tail is cut like the rest of the name.
    const QString ext = dot > 0 && name.size() - dot <= 10 ? name.mid(dot) : QString();
    const QStringView stem = QStringView(name).left(name.size() - ext.size());
    // With 120 bytes and ".pdf", 116 remain for the stem: 116 ASCII letters, or 58 Arabic letters
    // of two bytes each.
    const qsizetype room = maxBytes - _utf8Bytes(ext);
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < stem.size()) {
        // A surrogate pair is measured and kept as one character of four bytes; splitting it would
        // leave invalid text.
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

FileExport::TempFile FileExport::writePrivate(const QByteArray &bytes, const QString &fileName)
{
    try {
        return _write(bytes, safeFileName(fileName));
    } catch (const std::exception &e) {
        qCWarning(lcExport).noquote() << e.what();
        return {};
    }
}

QString FileExport::keepSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_')
            out.append(c);
    }
    // Dots can become leading only after other characters are dropped, so this runs last: "../a
    // b.pdf" gives "..ab.pdf", then "ab.pdf".
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

FileExport::TempFile FileExport::writeTemp(const QByteArray &bytes, const QString &name)
{
    const QString base = fitName(keepSafe(name));
    return _write(bytes, base.isEmpty() ? QStringLiteral("document.pdf") : base);
}

QCoro::Task<bool> FileExport::share(QByteArray bytes, QString fileName, QString mimeType)
{
    // The copy lives until the share service answers: it has taken the file by then.
    const TempFile file = writePrivate(bytes, fileName);
    // writePrivate() has already logged the cause; the empty path is its only sign of failure.
    if (file.path.isEmpty())
        throw std::runtime_error("The file could not be written");
    const QString channel = shareChannel();
    const QString method = shareMethod();
    const QVariantMap args = shareArgs(file.path, mimeType);
    try {
        const QVariant shared = co_await ChannelRegistry::I().invoke(channel, method, args);
        co_return shared.toBool();
    } catch (const PlatformException &e) {
        qCWarning(lcExport).noquote() << "share failed:" << e.code();
        throw std::runtime_error("The file could not be handed over: " + e.code().toStdString());
    }
}

QCoro::Task<bool> FileExport::print(QByteArray bytes, QString fileName, QString jobName)
{
    // The copy lives until the print service answers: the print system has the job by then.
    const TempFile file = writeTemp(bytes, fileName);
    const QString channel = QString::fromLatin1(Channels::Print);
    const QString method = QStringLiteral("printPdf");
    const QVariantMap args{{QStringLiteral("path"), file.path}, {QStringLiteral("name"), jobName}};
    const QVariant answer = co_await ChannelRegistry::I().invoke(channel, method, args);
    const bool printed = answer.toBool();
    if (printed)
        Toast::I().success(AppTranslations::I().tr(QStringLiteral("print.sent")));
    co_return printed;
}

QCoro::Task<bool> FileExport::deliver(QByteArray bytes, QString fileName, QString mimeType)
{
    try {
        // A cancelled share and a failed one both end as false; callers that must tell them apart
        // use share().
        co_return co_await share(std::move(bytes), std::move(fileName), std::move(mimeType));
    } catch (const std::exception &) {
    }
    co_return false;
}
