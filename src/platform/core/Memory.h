#pragma once
// The process's memory as the system sees it, and giving back what the heap
// holds free: a large read frees its buffers into the heap, where they would
// stay counted as the process's own until something reused them.
#include <QtGlobal>

namespace trv::memory {

// The resident size of this process in bytes; 0 when unknown.
qint64 residentBytes();

// Returns the heap's free memory to the system; the bytes the resident size
// fell by (0 where the C library cannot do it).
qint64 giveBackFreed();

} // namespace trv::memory
