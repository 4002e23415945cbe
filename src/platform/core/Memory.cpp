#include "platform/core/Memory.h"

#include <cstdio>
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

} // namespace trv::memory
