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

// Puts the next `bytes` of the heap in place ahead of need, in one call: the
// heap's top grows by that much and its pages are made resident at once,
// where each would otherwise cost a page fault when first written (on a
// virtual machine a fault costs several microseconds, and a start writes
// some thousand fresh pages). Blocks below 2 MB (a window's first picture
// buffer among them) come from the heap from then on, and the heap keeps
// `bytes` free at its top whenever it grows or gives memory back. Returns
// the bytes made resident: 0 where the system cannot (a kernel before 5.14,
// another C library). Before any thread of the process allocates much:
// other threads have heaps of their own.
qint64 residentHeapAhead(qint64 bytes);

} // namespace trv::memory
