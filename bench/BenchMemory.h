#pragma once
// Memory figures of the benchmarks: the heap in use now (glibc) and the
// process's peak resident size.
#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>

inline size_t heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

inline double peakRssMiB()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}
