/*
 * Turns an exception or an error text into two outputs: a line on stderr and a timestamped record
 * appended to a file. logCurrentException() gets its text from describe() and passes it to
 * logError(), which writes the result of record() to the file named by path(). An exception in one
 * output is swallowed there, so it neither stops the other nor reaches the caller.
 */
#include "core/utils/error_log.h"

#include "core/platform/channels.h"
#include "core/utils/clock.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString &overridePath()
{
    static QString p;
    return p;
}

QString stamp(const QDateTime &t)
{
    // 2024-05-01 14:03:22.517; microseconds are not kept by QDateTime, so three digits.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Appends in one write without following links, owner-only; skips anything that is not
// a regular file owned by us.
void appendSafely(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    // The checks look at the open descriptor, not the path, so they hold for the very file written
    // to, even if the name changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    qint64 off = 0;
    // write() may take only part of the bytes, so the loop goes on from `off`; on an error the
    // rest of the record is dropped.
    while (off < bytes.size()) {
        const auto n = ::write(fd, bytes.constData() + off, size_t(bytes.size() - off));
        if (n <= 0)
            break;
        off += n;
    }
    ::close(fd);
}
} // namespace

QString ErrorLog::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QDir::tempPath() + QStringLiteral("/morvelta_error.log");
}

void ErrorLog::setPath(const QString &path) { overridePath() = path; }

QByteArray ErrorLog::record(const QString &error, const QString &stack)
{
    const QString st = stack.isEmpty() ? QStringLiteral("null") : stack;
    return (stamp(Clock::now()) + u'\n' + error + u'\n' + st + QStringLiteral("\n\n")).toUtf8();
}

void ErrorLog::logError(const QString &error, const QString &stack)
{
    try {
        const QByteArray line = (QStringLiteral("[FATAL] ") + error + u'\n' + stack + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    } catch (...) {
    }
    try {
        appendSafely(path(), record(error, stack));
    } catch (...) {
    }
}

QString ErrorLog::describe(const std::exception_ptr &e)
{
    if (!e)
        return QStringLiteral("unknown error");
    try {
        std::rethrow_exception(e);
    } catch (const PlatformException &pe) {
        // One arg() call fills both places, so a "%2" inside the code is not taken for a
        // placeholder.
        return QStringLiteral("PlatformException(%1, %2)").arg(pe.code(), pe.message());
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void ErrorLog::logCurrentException(const QString &context)
{
    const QString text = describe(std::current_exception());
    logError(context.isEmpty() ? text : context + QStringLiteral(": ") + text);
}
