#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// The memory this process uses, for the benchmarks' figures.
namespace MemoryUse {
// Resident memory in KiB (VmRSS of /proc/self/status); -1 when unknown.
long rssKb();
// What the allocator has handed out and not had back, in KiB (mallinfo2); -1 when unknown.
long heapKb();
// The highest resident memory since start or since resetPeak(), in KiB (VmHWM); -1 when unknown.
long peakRssKb();
// Where resident memory sits, in KiB (-1 when unknown): anonymous (heap, mapped blocks, stacks)
// and file pages (code, fonts, caches read); of the allocator, the main heap in use, the main
// heap's free space kept, and the large blocks mapped of their own (glibc: 128 KiB and up).
struct Parts
{
    long anonKb = -1;
    long fileKb = -1;
    long heapInUseKb = -1;
    long heapFreeKb = -1;
    long mappedKb = -1;
};
Parts parts();
// One line of the parts, for the benchmarks' output.
const char *partsText(const Parts &p);
// The resident memory by mapping (file name, "[heap]", "[anon]" ...) added up, largest first:
// "name KiB" lines, the first `count`.
QList<QPair<QByteArray, long>> residentByMapping(int count);
// Starts the peak over from the resident memory now (Linux: /proc/self/clear_refs); false
// when the system does not allow it.
bool resetPeak();
} // namespace MemoryUse
