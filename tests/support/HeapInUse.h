#pragma once
// The heap the program has in use (glibc's count, after what is free was
// given back to the system), for checks that repeated work does not make
// it grow.
#include <cstddef>
#include <malloc.h>

namespace trv::test {

inline size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

} // namespace trv::test
