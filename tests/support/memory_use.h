#pragma once

// The memory this process uses, for the benchmarks' figures.
namespace MemoryUse {
// Resident memory in KiB (VmRSS of /proc/self/status); -1 when unknown.
long rssKb();
// What the allocator has handed out and not had back, in KiB (mallinfo2); -1 when unknown.
long heapKb();
} // namespace MemoryUse
