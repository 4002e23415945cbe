#include "platform/core/Memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trv::memory {

qint64 residentBytes()
{
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long long size = 0, resident = 0;
    const int got = std::fscanf(f, "%lld %lld", &size, &resident);
    std::fclose(f);
    return got == 2 ? qint64(resident) * sysconf(_SC_PAGESIZE) : 0;
}

qint64 giveBackFreed()
{
#if defined(__GLIBC__)
    const qint64 before = residentBytes();
    malloc_trim(0);
    return qMax<qint64>(0, before - residentBytes());
#else
    return 0;
#endif
}

qint64 residentHeapAhead(qint64 bytes)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    if (bytes <= 0 || bytes > (qint64(1) << 30))
        return 0;
    constexpr int kFromHeapBelow = 2 << 20;
    if (!mallopt(M_MMAP_THRESHOLD, kFromHeapBelow) || !mallopt(M_TOP_PAD, int(bytes)))
        return 0;
    // A block the top is too small for grows the heap, by the block and the
    // pad; freed, all of it is the heap's free top.
    void *grow = std::malloc(std::size_t(kFromHeapBelow) / 2);
    if (!grow)
        return 0;
    // The block is used: the compiler may not drop the pair of calls.
    asm volatile("" : : "r"(grow) : "memory");
    std::free(grow);
    const struct mallinfo2 heap = mallinfo2();
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(page - 1);
    const std::uintptr_t top = (end - heap.keepcost + page - 1) & ~(page - 1);
    if (heap.keepcost == 0 || top >= end)
        return 0;
    if (madvise(reinterpret_cast<void *>(top), end - top, MADV_POPULATE_WRITE) != 0)
        return 0;
    return qint64(end - top);
#else
    Q_UNUSED(bytes);
    return 0;
#endif
}

} // namespace trv::memory
