#pragma once
// A query prepared through the client library with a buffer for each of its
// result columns, for the readers that bypass Qt's driver (the provider's
// table fetch, the direct selects of FirebirdApi.h). Kept apart from
// FirebirdApi.h so that only they see the library's own header.
#include <QString>
#include <ibase.h>
#include <vector>

namespace trv::db {

// Starts a transaction on one attachment with the given parameter block.
// The library's isc_start_transaction takes its count as a short before a
// variable argument list, which no definition of ours can read without
// undefined behaviour; this builds the array isc_start_multiple takes for
// the same request instead.
inline ISC_STATUS startTransaction(ISC_STATUS *st, isc_tr_handle *tr, isc_db_handle *db, short tpbLength, char *tpb)
{
    // The layout the library reads for each database: handle, an int
    // length, the block.
    struct {
        isc_db_handle *db;
        int tpbLength;
        char *tpb;
    } teb = {db, tpbLength, tpb};
    return isc_start_multiple(st, tr, 1, &teb);
}

class FetchBuffers {
public:
    // Allocates *stmt on db, prepares sql in tr and describes its result
    // columns, each with a value buffer and a NULL flag. False with the
    // library's status in st; *stmt is then left for the caller to free.
    bool prepare(ISC_STATUS *st, isc_db_handle *db, isc_tr_handle *tr, isc_stmt_handle *stmt, const QString &sql);

    XSQLDA *sqlda() { return reinterpret_cast<XSQLDA *>(m_da.data()); }
    int columns() const { return reinterpret_cast<const XSQLDA *>(m_da.data())->sqld; }
    XSQLVAR &column(int i) { return sqlda()->sqlvar[i]; }
    bool isNull(int i) const { return m_nulls[size_t(i)] < 0; }

private:
    std::vector<char> m_da;
    std::vector<std::vector<char>> m_values;
    std::vector<short> m_nulls;
};

} // namespace trv::db
