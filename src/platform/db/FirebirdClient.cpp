/*
 * Defines each client function the program uses as a forwarder that passes its arguments on
 * through a table of function pointers. The first call of client() builds the table from the name
 * and version set by then, so setClientLibrary() has to come earlier. When the library can't be
 * used, the forwarders that return a status answer through unavailable(), the decoders zero their
 * output, and fb_interpret turns that status into a text with the reason. Callers can therefore
 * handle a missing library on the same path as a refused call.
 */
#include "platform/db/FirebirdClient.h"

#include "platform/core/LazyLibrary.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

// Every client function declared while this is in force is hidden: the
// definitions below bind the program's own calls and are never exported,
// so a library loaded later (Qt's driver) resolves the names in fbclient.
#pragma GCC visibility push(hidden)
#include <ibase.h>
#pragma GCC visibility pop

// A client function the program calls must be forwarded here; one that is
// not shows as an undefined symbol when the program links.
#define TRV_FB_FUNCTIONS(X)                                                                                  \
    X(isc_attach_database) X(isc_detach_database) X(isc_database_info) X(isc_start_multiple) X(isc_commit_transaction)            \
        X(isc_rollback_transaction) X(isc_dsql_allocate_statement) X(isc_dsql_prepare) X(isc_dsql_describe) \
            X(isc_dsql_execute) X(isc_dsql_fetch) X(isc_dsql_free_statement) X(isc_dsql_execute_immediate)    \
                X(isc_service_attach) X(isc_service_start) X(isc_service_query) X(isc_service_detach)          \
                    X(isc_open_blob2) X(isc_get_segment) X(isc_close_blob) X(isc_decode_timestamp)             \
                        X(isc_decode_sql_date) X(isc_decode_sql_time) X(fb_shutdown_callback) X(fb_interpret) X(fb_cancel_operation)

namespace trv::db {

namespace {

// decltype takes each pointer's type from the ibase.h declaration, so a wrong signature can't slip
// in. The :: picks that global function, since the member being declared has the same name.
struct ClientApi {
#define TRV_FB_POINTER(name) decltype(&::name) name = nullptr;
    TRV_FB_FUNCTIONS(TRV_FB_POINTER)
#undef TRV_FB_POINTER
};

struct LibraryName {
    QString name = QStringLiteral("fbclient");
    int version = 2;
};

// A function-local static exists from its first use, so a name can be set even during static
// initialisation. It has no lock: write it before other threads may call client().
LibraryName &libraryName()
{
    static LibraryName n;
    return n;
}

// The library's functions, or nullptr (and the reason in *why) when it can't
// be used.
const ClientApi *client(QString *why = nullptr)
{
    static ClientApi api;
    // Built once by whichever thread comes first; C++ makes the others wait. The name and version
    // are read at that moment and never again.
    static LazyLibrary library(libraryName().name, libraryName().version, [](LazyLibrary &l) {
#define TRV_FB_RESOLVE(name) l.resolve(api.name, #name);
        TRV_FB_FUNCTIONS(TRV_FB_RESOLVE)
#undef TRV_FB_RESOLVE
    });
    return library.ready(why) ? &api : nullptr;
}

// What a call answers without the library: the status the library itself
// gives for a database it cannot reach.
ISC_STATUS unavailable(ISC_STATUS *status)
{
    // The vector is a tag, its value and an end mark, which is the form fb_interpret below
    // expects. A null status is accepted, and the returned code alone then tells of the failure.
    if (status) {
        status[0] = isc_arg_gds;
        status[1] = isc_unavailable;
        status[2] = isc_arg_end;
    }
    return isc_unavailable;
}

} // namespace

} // namespace trv::db

bool trv::db::clientLibraryReady(QString *why)
{
    return client(why) != nullptr;
}

void trv::db::setClientLibrary(const QString &name, int version)
{
    libraryName() = {name, version};
}

using trv::db::client;
using trv::db::unavailable;

// Forms a forwarder's whole body, returns included, and needs the enclosing function to call its
// vector status. The call goes through c because the bare name would be the forwarder itself and
// recurse without end.
#define TRV_FORWARD(name, ...)                                                                               \
    trv::db::clearClientErrno();                                                                             \
    if (const trv::db::ClientApi *c = client())                                                              \
        return c->name(__VA_ARGS__);                                                                         \
    return unavailable(status);

extern "C" {

// The parameter list, here and in the forwarders below, must match ibase.h: with C linkage a
// differing one conflicts with the declaration. Hidden visibility comes from that declaration too,
// so no definition repeats it.
ISC_STATUS isc_attach_database(ISC_STATUS *status, short nameLength, const ISC_SCHAR *name, isc_db_handle *db,
                               short dpbLength, const ISC_SCHAR *dpb)
{
    TRV_FORWARD(isc_attach_database, status, nameLength, name, db, dpbLength, dpb)
}

ISC_STATUS isc_detach_database(ISC_STATUS *status, isc_db_handle *db)
{
    TRV_FORWARD(isc_detach_database, status, db)
}

// Without the library, buffer stays as the caller left it, so check the returned status before
// parsing it.
ISC_STATUS isc_database_info(ISC_STATUS *status, isc_db_handle *db, short itemLength, const ISC_SCHAR *items,
                             short bufferLength, ISC_SCHAR *buffer)
{
    TRV_FORWARD(isc_database_info, status, db, itemLength, items, bufferLength, buffer)
}

ISC_STATUS isc_start_multiple(ISC_STATUS *status, isc_tr_handle *tr, short count, void *teb)
{
    TRV_FORWARD(isc_start_multiple, status, tr, count, teb)
}

ISC_STATUS isc_commit_transaction(ISC_STATUS *status, isc_tr_handle *tr)
{
    TRV_FORWARD(isc_commit_transaction, status, tr)
}

ISC_STATUS isc_rollback_transaction(ISC_STATUS *status, isc_tr_handle *tr)
{
    TRV_FORWARD(isc_rollback_transaction, status, tr)
}

ISC_STATUS isc_dsql_allocate_statement(ISC_STATUS *status, isc_db_handle *db, isc_stmt_handle *stmt)
{
    TRV_FORWARD(isc_dsql_allocate_statement, status, db, stmt)
}

ISC_STATUS isc_dsql_prepare(ISC_STATUS *status, isc_tr_handle *tr, isc_stmt_handle *stmt, unsigned short length,
                            const ISC_SCHAR *sql, unsigned short dialect, XSQLDA *da)
{
    TRV_FORWARD(isc_dsql_prepare, status, tr, stmt, length, sql, dialect, da)
}

ISC_STATUS isc_dsql_describe(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short dialect, XSQLDA *da)
{
    TRV_FORWARD(isc_dsql_describe, status, stmt, dialect, da)
}

ISC_STATUS isc_dsql_execute(ISC_STATUS *status, isc_tr_handle *tr, isc_stmt_handle *stmt, unsigned short dialect,
                            const XSQLDA *da)
{
    TRV_FORWARD(isc_dsql_execute, status, tr, stmt, dialect, da)
}

// Zero means a row and 100 the end of the rows, so the value is passed on unchanged.
// isc_unavailable is neither, and a fetch loop that goes on only for zero stops.
ISC_STATUS isc_dsql_fetch(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short dialect, const XSQLDA *da)
{
    TRV_FORWARD(isc_dsql_fetch, status, stmt, dialect, da)
}

ISC_STATUS isc_dsql_free_statement(ISC_STATUS *status, isc_stmt_handle *stmt, unsigned short option)
{
    TRV_FORWARD(isc_dsql_free_statement, status, stmt, option)
}

ISC_STATUS isc_dsql_execute_immediate(ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr,
                                      unsigned short length, const ISC_SCHAR *sql, unsigned short dialect,
                                      const XSQLDA *da)
{
    TRV_FORWARD(isc_dsql_execute_immediate, status, db, tr, length, sql, dialect, da)
}

ISC_STATUS isc_service_attach(ISC_STATUS *status, unsigned short nameLength, const ISC_SCHAR *name,
                              isc_svc_handle *svc, unsigned short spbLength, const ISC_SCHAR *spb)
{
    TRV_FORWARD(isc_service_attach, status, nameLength, name, svc, spbLength, spb)
}

ISC_STATUS isc_service_start(ISC_STATUS *status, isc_svc_handle *svc, isc_resv_handle *reserved,
                             unsigned short length, const ISC_SCHAR *request)
{
    TRV_FORWARD(isc_service_start, status, svc, reserved, length, request)
}

ISC_STATUS isc_service_query(ISC_STATUS *status, isc_svc_handle *svc, isc_resv_handle *reserved,
                             unsigned short sendLength, const ISC_SCHAR *send, unsigned short requestLength,
                             const ISC_SCHAR *request, unsigned short bufferLength, ISC_SCHAR *buffer)
{
    TRV_FORWARD(isc_service_query, status, svc, reserved, sendLength, send, requestLength, request, bufferLength,
                buffer)
}

ISC_STATUS isc_service_detach(ISC_STATUS *status, isc_svc_handle *svc)
{
    TRV_FORWARD(isc_service_detach, status, svc)
}

ISC_STATUS isc_open_blob2(ISC_STATUS *status, isc_db_handle *db, isc_tr_handle *tr, isc_blob_handle *blob,
                          ISC_QUAD *id, ISC_USHORT bpbLength, const ISC_UCHAR *bpb)
{
    TRV_FORWARD(isc_open_blob2, status, db, tr, blob, id, bpbLength, bpb)
}

// A nonzero answer isn't always a failure: isc_segment says the segment was longer than the
// buffer, isc_segstr_eof that the blob is at its end. Neither got nor buffer is written when the
// library can't be used.
ISC_STATUS isc_get_segment(ISC_STATUS *status, isc_blob_handle *blob, unsigned short *got, unsigned short size,
                           ISC_SCHAR *buffer)
{
    TRV_FORWARD(isc_get_segment, status, blob, got, size, buffer)
}

ISC_STATUS isc_close_blob(ISC_STATUS *status, isc_blob_handle *blob)
{
    TRV_FORWARD(isc_close_blob, status, blob)
}

ISC_STATUS fb_cancel_operation(ISC_STATUS *status, isc_db_handle *db, ISC_USHORT option)
{
    TRV_FORWARD(fb_cancel_operation, status, db, option)
}

ISC_STATUS fb_shutdown_callback(ISC_STATUS *status, FB_SHUTDOWN_CALLBACK callback, const int mask, void *arg)
{
    TRV_FORWARD(fb_shutdown_callback, status, callback, mask, arg)
}

#undef TRV_FORWARD
#undef TRV_FB_FUNCTIONS

// Dates and times come only from rows the library fetched, so it is there;
// without it the result is all zero.
void isc_decode_timestamp(const ISC_TIMESTAMP *value, void *tm)
{
    if (const trv::db::ClientApi *c = client())
        return c->isc_decode_timestamp(value, tm);
    // The void pointer carries no size, so the caller must pass a whole struct tm. The keyword
    // struct matters: plain tm here is the parameter, and its size that of a pointer.
    std::memset(tm, 0, sizeof(struct tm));
}

void isc_decode_sql_date(const ISC_DATE *value, void *tm)
{
    if (const trv::db::ClientApi *c = client())
        return c->isc_decode_sql_date(value, tm);
    std::memset(tm, 0, sizeof(struct tm));
}

void isc_decode_sql_time(const ISC_TIME *value, void *tm)
{
    if (const trv::db::ClientApi *c = client())
        return c->isc_decode_sql_time(value, tm);
    std::memset(tm, 0, sizeof(struct tm));
}

// Without the library the only status vectors there are the ones
// unavailable() wrote; their text is why the library is missing.
ISC_LONG fb_interpret(ISC_SCHAR *buffer, unsigned int size, const ISC_STATUS **vector)
{
    QString why;
    if (const trv::db::ClientApi *c = client(&why))
        return c->fb_interpret(buffer, size, vector);
    // The size test also keeps size - 1 below from wrapping round. After the step of two, the
    // vector stands on isc_arg_end, so a second call returns 0 here and a loop over the lines ends
    // after one.
    if (!buffer || size == 0 || !vector || !*vector || (*vector)[0] != isc_arg_gds)
        return 0;
    *vector += 2;
    const QByteArray text = QStringLiteral("the Firebird client library cannot be loaded: %1").arg(why).toUtf8();
    // One byte is kept for the closing zero, which the result doesn't count: with size 16 at most
    // 15 bytes are copied, the zero then goes to buffer[15] and 15 is returned.
    const size_t n = std::min(size_t(size) - 1, size_t(text.size()));
    std::memcpy(buffer, text.constData(), n);
    buffer[n] = 0;
    return ISC_LONG(n);
}

} // extern "C"
