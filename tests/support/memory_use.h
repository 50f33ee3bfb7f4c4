#pragma once

// The memory this process uses, for the benchmarks' figures.
namespace MemoryUse {
// Resident memory in KiB (VmRSS of /proc/self/status); -1 when unknown.
long rssKb();
// What the allocator has handed out and not had back, in KiB (mallinfo2); -1 when unknown.
long heapKb();
// The highest resident memory since start or since resetPeak(), in KiB (VmHWM); -1 when unknown.
long peakRssKb();
// Starts the peak over from the resident memory now (Linux: /proc/self/clear_refs); false
// when the system does not allow it.
bool resetPeak();
} // namespace MemoryUse
