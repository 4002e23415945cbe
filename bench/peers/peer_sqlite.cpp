// Peer of the dataset engine: the same action lines in an SQLite database in
// memory, with an index on the keys the program's action table is ordered
// by (MEMBERID, ACTIONNR). Output on standard output, one "name value" per
// line.
//   peer_sqlite memory <lines>   resident and heap bytes the lines take
//                                (100 lines per member, as in the project)
//   peer_sqlite lookups <lines>  ns per locate by key and per master-detail
//                                step (50 lines per member, as the engine's
//                                own benchmark), medians of 5 rounds
#include "PeerSupport.h"

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string memberId(int m) { return std::to_string(1000000 + m * 7919); }

double residentBytes()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) * 1024.0;
    return 0;
}

double heapBytes()
{
    const struct mallinfo2 mi = mallinfo2();
    return double(mi.uordblks + mi.hblkhd);
}

sqlite3 *makeLines(int lines, int perMember)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE SWC (SWCID INTEGER PRIMARY KEY, MEMBERID TEXT, ACTIONID TEXT, FUNCTION INTEGER,"
                 " ON_OFF INTEGER, ACTIONNR INTEGER, DATAAD INTEGER, DATAGR INTEGER, DATANAME TEXT);"
                 "CREATE INDEX SWC_KEY ON SWC (MEMBERID, ACTIONNR);",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO SWC (MEMBERID, ACTIONID, FUNCTION, ON_OFF, ACTIONNR) VALUES (?,?,48,-1,?)", -1, &ins,
                       nullptr);
    const int members = lines / perMember;
    for (int m = 0; m < members; ++m) {
        const std::string id = memberId(m);
        for (int l = 0; l < perMember; ++l) {
            const std::string target = memberId((m + l) % members);
            sqlite3_bind_text(ins, 1, id.c_str(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 2, target.c_str(), int(target.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 3, l);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int lines = std::atoi(argv[2]);
    sqlite3_initialize();
    if (std::strcmp(argv[1], "memory") == 0) {
        const double rss = residentBytes(), heap = heapBytes();
        sqlite3 *db = makeLines(lines, 100);
        std::printf("rss_bytes %.0f\nheap_bytes %.0f\n", residentBytes() - rss, heapBytes() - heap);
        sqlite3_close(db);
        return 0;
    }
    constexpr int kPerMember = 50;
    const int members = lines / kPerMember;
    sqlite3 *db = makeLines(lines, kPerMember);
    std::vector<std::string> ids;
    for (int m = 0; m < members; ++m)
        ids.push_back(memberId(m));
    sqlite3_stmt *loc = nullptr, *detail = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM SWC WHERE MEMBERID = ? AND ACTIONNR = ?", -1, &loc, nullptr);
    sqlite3_prepare_v2(db, "SELECT * FROM SWC WHERE MEMBERID = ? ORDER BY ACTIONNR", -1, &detail, nullptr);
    long long found = 0, rows = 0;
    const double locate = peers::medianNsPerOp(200000, [&](int i) {
        const std::string &id = ids[size_t((i * 37) % members)];
        sqlite3_bind_text(loc, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
        sqlite3_bind_int(loc, 2, i % kPerMember);
        found += sqlite3_step(loc) == SQLITE_ROW;
        sqlite3_reset(loc);
    });
    const double scroll = peers::medianNsPerOp(20000, [&](int i) {
        const std::string &id = ids[size_t(i % members)];
        sqlite3_bind_text(detail, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
        while (sqlite3_step(detail) == SQLITE_ROW)
            ++rows;
        sqlite3_reset(detail);
    });
    std::printf("locate_ns %.1f\nscroll_ns %.1f\nfound %lld\ndetail_rows %lld\n", locate, scroll, found, rows);
    sqlite3_finalize(loc);
    sqlite3_finalize(detail);
    sqlite3_close(db);
    return 0;
}
