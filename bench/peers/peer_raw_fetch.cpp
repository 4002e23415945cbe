// Peer of opening a project: a process that attaches to the project file
// through the Firebird client library and fetches every action line (see
// peers::rawFetch). Prints "done <realtime ns> rows <n>" on standard output
// when the last row is in.
//   peer_raw_fetch <database file> <user> <password>
#include "RawFetch.h"

#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    long long sum = 0;
    const long long rows = peers::rawFetch(argv[1], argv[2], argv[3], "SELECT * FROM SWC", &sum);
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("done %lld\nrows %lld\nsum %lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec, rows, sum);
    return rows < 0 ? 1 : 0;
}
