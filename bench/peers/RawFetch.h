#pragma once
// A fetch through the Firebird client library alone, shared by the raw-fetch
// peer and the data module's benchmark.
#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace peers {

// The rows of `sql` through the client library alone: one statement, every
// column described into its own buffer, fetched row by row. Returns the
// rows (-1 when the database can't be attached); *checksum sums the
// integers and text lengths, so the values are read.
inline long long rawFetch(const char *path, const char *user, const char *password, const char *sql, long long *checksum)
{
    ISC_STATUS_ARRAY st;
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    std::vector<char> dpb{char(isc_dpb_version1)};
    for (auto [tag, text] : {std::pair{isc_dpb_user_name, user}, std::pair{isc_dpb_password, password}}) {
        dpb.push_back(char(tag));
        dpb.push_back(char(std::strlen(text)));
        dpb.insert(dpb.end(), text, text + std::strlen(text));
    }
    if (isc_attach_database(st, 0, path, &db, short(dpb.size()), dpb.data()))
        return -1;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    // isc_start_multiple, not the variadic isc_start_transaction: the
    // program defines no variadic forwarder (see FirebirdStatement.h).
    struct {
        isc_db_handle *db;
        int tpbLength;
        char *tpb;
    } teb = {&db, int(sizeof tpb), tpb};
    isc_start_multiple(st, &tr, 1, &teb);
    isc_dsql_allocate_statement(st, &db, &stmt);
    XSQLDA *out = static_cast<XSQLDA *>(std::malloc(XSQLDA_LENGTH(1)));
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    isc_dsql_prepare(st, &tr, &stmt, 0, sql, SQL_DIALECT_V6, out);
    const int n = out->sqld;
    out = static_cast<XSQLDA *>(std::realloc(out, XSQLDA_LENGTH(n)));
    out->sqln = short(n);
    isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, out);
    std::vector<std::vector<char>> bufs(static_cast<size_t>(n));
    std::vector<short> nulls(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        bufs[size_t(i)].resize(size_t(v.sqllen) + 2);
        v.sqldata = bufs[size_t(i)].data();
        v.sqlind = &nulls[size_t(i)];
    }
    isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr);
    long long rows = 0, sum = 0;
    while (isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, out) == 0) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            const XSQLVAR &v = out->sqlvar[i];
            if (nulls[size_t(i)] < 0)
                continue;
            if ((v.sqltype & ~1) == SQL_LONG)
                sum += *reinterpret_cast<const ISC_LONG *>(v.sqldata);
            else if ((v.sqltype & ~1) == SQL_VARYING)
                sum += *reinterpret_cast<const short *>(v.sqldata);
        }
    }
    isc_dsql_free_statement(st, &stmt, DSQL_drop);
    isc_commit_transaction(st, &tr);
    isc_detach_database(st, &db);
    std::free(out);
    *checksum = sum;
    return rows;
}

} // namespace peers
