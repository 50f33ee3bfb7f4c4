/*
 * Reads the process's memory figures from two sources: the kernel's text files under /proc/self
 * and glibc's allocator statistics. Numeric figures that cannot be had stay -1, and the mapping
 * list comes back empty.
 */
#include "support/memory_use.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// The key includes its colon. From "VmRSS:   20480 kB" the rest is trimmed and cut at the first
// space, giving 20480.
long statusKb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

long MemoryUse::rssKb()
{
    return statusKb("VmRSS:");
}

long MemoryUse::peakRssKb()
{
    return statusKb("VmHWM:");
}

bool MemoryUse::resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

long MemoryUse::heapKb()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2() exists from glibc 2.33 on. Blocks mapped on their own are not part of uordblks,
    // so hblkhd is added.
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

MemoryUse::Parts MemoryUse::parts()
{
    Parts p;
    p.anonKb = statusKb("RssAnon:");
    p.fileKb = statusKb("RssFile:");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    p.heapInUseKb = long(m.uordblks / 1024);
    p.heapFreeKb = long(m.fordblks / 1024);
    p.mappedKb = long(m.hblkhd / 1024);
#endif
    return p;
}

const char *MemoryUse::partsText(const Parts &p)
{
    // One buffer per thread: the returned pointer holds until the same thread calls again, so
    // print or copy one result before asking for the next.
    static thread_local QByteArray text;
    text = QByteArray("anon ") + QByteArray::number(p.anonKb / 1024.0, 'f', 1) + " MiB, files "
        + QByteArray::number(p.fileKb / 1024.0, 'f', 1) + " MiB; heap in use " + QByteArray::number(p.heapInUseKb / 1024.0, 'f', 1)
        + " MiB, heap free " + QByteArray::number(p.heapFreeKb / 1024.0, 'f', 1) + " MiB, large blocks "
        + QByteArray::number(p.mappedKb / 1024.0, 'f', 1) + " MiB";
    return text.constData();
}

QList<QPair<QByteArray, long>> MemoryUse::residentByMapping(int count)
{
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QHash<QByteArray, long> byName;
    QByteArray name;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // Rss lines follow their mapping's first line, so they count towards the name last seen;
        // mappings of the same name add up.
        if (line.startsWith("Rss:")) {
            byName[name] += line.mid(4).trimmed().split(' ').first().toLong();
            continue;
        }
        // A mapping's first line: range, perms, offset, device, inode, then the name if any.
        const QList<QByteArray> parts = line.simplified().split(' ');
        // Five fields mean a mapping without a name; with a sixth, "/usr/lib/libc.so.6" is kept as
        // "libc.so.6". The dash and colon tests keep attribute lines from passing as a new
        // mapping.
        if (parts.size() >= 5 && parts.first().contains('-') && !parts.first().endsWith(':'))
            name = parts.size() > 5 ? parts.at(5).split('/').last() : QByteArray("[anon]");
    }
    QList<QPair<QByteArray, long>> out;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        out.append({it.key(), it.value()});
    // The hash has no useful order, so the sort must come before the cut to count.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return out.mid(0, count);
}
