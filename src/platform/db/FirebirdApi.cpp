/*
 * Calls the Firebird client library directly, beside Qt's driver: signal handling, cancelling,
 * cache information, a typed row reader, and creating, configuring and probing databases.
 * Functions given an open connection borrow the driver's attachment through nativeAttachment and
 * leave it attached, while those given parameters or a server prefix make an attachment of their
 * own and detach it. The latter first run prepareEngineEnvironment, since the lock folder and the
 * signal callback have to be in place before the library starts work. Failures come back as return
 * values, with the library's status vector turned into text by statusText.
 */
#include "platform/db/FirebirdApi.h"

#include "platform/db/FirebirdStatement.h"
#include "platform/log/Log.h"

#include <QDir>
#include <QSqlDriver>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <ibase.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace trv::db {

namespace {
// Asked by the library before a shutdown; a non-zero answer to a signal's
// shutdown keeps it from happening.
int refuseSignalShutdown(const int reason, const int, void *)
{
    // Other reasons, such as the program's own exit, get 0, so an ordinary shutdown still goes
    // ahead.
    return reason == fb_shutrsn_signal ? 1 : 0;
}

// Whether the program asked to keep its attachments on a signal, whether
// the client library is in use yet, and whether the request reached it.
struct SignalRequest {
    // Guards the four flags below. It is not recursive, so callers release it before
    // registerSignalRequest takes it again.
    std::mutex mutex;
    bool asked = false;
    bool clientInUse = false;
    // Set before the library is called, so a refused registration is logged once and not repeated.
    bool tried = false;
    bool kept = false;
};

SignalRequest &signalRequest()
{
    static SignalRequest r;
    return r;
}

// Hands the request to the library once both are there: the program asked
// and the library is about to do its first work.
void registerSignalRequest()
{
    SignalRequest &r = signalRequest();
    std::lock_guard lock(r.mutex);
    // The two callers may come in either order: the first finds the other's flag still false and
    // returns, the second registers.
    if (!r.asked || !r.clientInUse || r.tried)
        return;
    r.tried = true;
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
    // An error is reported as 1 followed by a non-zero code; 1 followed by 0 is success, so both
    // elements are checked.
    r.kept = !(status[0] == 1 && status[1] != 0);
    if (!r.kept)
        trv::logError(QStringLiteral("Database.KeepAttachmentsOnSignals"),
                      QStringLiteral("the database library will close the project on SIGTERM before it is saved: ")
                          + statusText(reinterpret_cast<const long *>(status)));
}
} // namespace

void prepareEngineEnvironment()
{
    // Threads arriving together wait here until the first has set the variable, so none goes on to
    // the library without it.
    static std::once_flag once;
    std::call_once(once, [] {
        // A folder chosen in the environment wins over the one worked out below.
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        // Without a runtime folder the temporary one is used, with the user id in the name to keep
        // users apart: user 1000 gets tramvelo-firebird-1000.
        QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        QString folder = base.isEmpty() ? QDir::temp().filePath(QStringLiteral("tramvelo-firebird-%1").arg(getuid()))
                                        : QDir(base).filePath(QStringLiteral("tramvelo-firebird"));
        // mkpath also succeeds for a folder that already exists. If it fails, the variable stays
        // unset and the library uses its own default.
        if (QDir().mkpath(folder))
            qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    });
    {
        // The inner block ends the lock before registerSignalRequest locks the same mutex; holding
        // it across that call would deadlock.
        SignalRequest &r = signalRequest();
        std::lock_guard lock(r.mutex);
        r.clientInUse = true;
    }
    registerSignalRequest();
}

void keepAttachmentsOnSignals()
{
    {
        SignalRequest &r = signalRequest();
        std::lock_guard lock(r.mutex);
        r.asked = true;
    }
    registerSignalRequest();
}

bool attachmentsKeptOnSignals()
{
    SignalRequest &r = signalRequest();
    std::lock_guard lock(r.mutex);
    // Stays false until the library has accepted the callback, so also while only one of the two
    // conditions is met.
    return r.kept;
}

QString statusText(const long *status)
{
    QStringList parts;
    // fb_interpret moves this local pointer past each message it writes and returns 0 at the end.
    // Messages "a" and "b" give "a - b".
    const ISC_STATUS *p = reinterpret_cast<const ISC_STATUS *>(status);
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        parts << QString::fromUtf8(buffer).trimmed();
    return parts.join(QStringLiteral(" - "));
}

unsigned nativeAttachment(const Database &db)
{
    return nativeAttachment(db.handle());
}

unsigned nativeAttachment(const QSqlDatabase &connection)
{
    static_assert(sizeof(isc_db_handle) == sizeof(unsigned));
    if (!connection.isValid() || !connection.isOpen())
        return 0;
    // Qt's Firebird driver hands out its attachment handle.
    const QVariant h = connection.driver()->handle();
    // The size check comes before the raw read below, so a handle of another kind yields 0, which
    // callers take as no attachment.
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    // A copy of the driver's handle: the connection still owns the attachment, so users of this
    // value must not detach it.
    return *static_cast<const isc_db_handle *>(h.constData());
}

bool cancelStatements(const Database &db)
{
    isc_db_handle handle = nativeAttachment(db);
    if (!handle)
        return false;
    ISC_STATUS_ARRAY status = {};
    // The raise makes the statement running on the attachment fail in its own thread. It does not
    // wait for that, so true means only that the request was accepted.
    if (fb_cancel_operation(status, &handle, fb_cancel_raise)) {
        trv::logWarning(QStringLiteral("Database.cancelStatements"), statusText(reinterpret_cast<const long *>(status)));
        return false;
    }
    return true;
}

void forgetCancel(const Database &db)
{
    forgetCancel(db.handle());
}

void forgetCancel(const QSqlDatabase &connection)
{
    isc_db_handle handle = nativeAttachment(connection);
    if (!handle)
        return;
    // Switching cancels off drops the one pending; on again for the next.
    ISC_STATUS_ARRAY status = {};
    fb_cancel_operation(status, &handle, fb_cancel_disable);
    // Must follow the disable: left off, later calls of cancelStatements would have no effect on
    // this attachment.
    fb_cancel_operation(status, &handle, fb_cancel_enable);
}

int cachePages(const Database &db)
{
    isc_db_handle handle = nativeAttachment(db);
    if (!handle)
        return -1;
    const char items[] = {char(isc_info_num_buffers), char(isc_info_end)};
    char buffer[32] = {};
    ISC_STATUS_ARRAY status;
    if (isc_database_info(status, &handle, short(sizeof items), items, short(sizeof buffer), buffer)
        || buffer[0] != char(isc_info_num_buffers))
        return -1;
    // The reply is the item byte, a two-byte length with the low byte first, then the value in the
    // same order. Length bytes 4, 0 and value bytes 0, 8, 0, 0 give 2048 pages. The uchar casts
    // prevent sign extension.
    const int length = int(uchar(buffer[1])) | (int(uchar(buffer[2])) << 8);
    int value = 0;
    for (int i = 0; i < length && i < 4; ++i)
        value |= int(uchar(buffer[3 + i])) << (8 * i);
    return value;
}

bool FetchBuffers::prepare(ISC_STATUS *st, isc_db_handle *db, isc_tr_handle *tr, isc_stmt_handle *stmt, const QString &sql)
{
    // Described once with room for one column to learn how many there are.
    m_da.assign(XSQLDA_LENGTH(1), 0);
    sqlda()->version = SQLDA_VERSION1;
    sqlda()->sqln = 1;
    const QByteArray text = sql.toUtf8();
    // When only the prepare fails, the statement is already allocated and remains with the caller
    // to drop.
    if (isc_dsql_allocate_statement(st, db, stmt) || isc_dsql_prepare(st, tr, stmt, 0, text.constData(), SQL_DIALECT_V6, sqlda()))
        return false;
    // sqld is the real column count even when it exceeds the room given. A statement without
    // columns gives 0, and max still keeps one slot allocated.
    const int cols = sqlda()->sqld;
    m_da.assign(XSQLDA_LENGTH(std::max(cols, 1)), 0);
    sqlda()->version = SQLDA_VERSION1;
    sqlda()->sqln = short(cols);
    if (isc_dsql_describe(st, stmt, SQL_DIALECT_V6, sqlda()))
        return false;
    // Both vectors get their final size before addresses are taken from them; resizing later would
    // leave sqldata and sqlind dangling.
    m_values.assign(static_cast<size_t>(cols), {});
    m_nulls.assign(static_cast<size_t>(cols), 0);
    for (int i = 0; i < cols; ++i) {
        XSQLVAR &v = column(i);
        // A varying column puts a two-byte length before its text, hence the extra room: an sqllen
        // of 40 needs 42 bytes.
        m_values[size_t(i)].resize(size_t(v.sqllen) + 2);
        v.sqldata = m_values[size_t(i)].data();
        v.sqlind = &m_nulls[size_t(i)];
    }
    return true;
}

bool selectDirect(const Database &db, const QStringList &queries, std::vector<DirectRows> &results, QString *error)
{
    // Results follow the order of the queries, one entry each, and are emptied again on failure,
    // so a caller gets all of them or none.
    results.clear();
    isc_db_handle att = nativeAttachment(db);
    ISC_STATUS_ARRAY st = {};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    // The text is taken from st before the cleanup, which writes to a status of its own. An empty
    // reason means that st holds the error.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why.isEmpty() ? statusText(reinterpret_cast<const long *>(st)) : why;
        ISC_STATUS_ARRAY ignore;
        if (stmt)
            isc_dsql_free_statement(ignore, &stmt, DSQL_drop);
        if (tr)
            isc_rollback_transaction(ignore, &tr);
        results.clear();
        return false;
    };
    if (!att)
        return fail(QStringLiteral("no attachment of the client library"));
    // Read only and read committed: a later query may see what others committed after an earlier
    // one, so the results are not one snapshot. With rec_version, a row being changed elsewhere is
    // read in its last committed form.
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    if (startTransaction(st, &tr, &att, short(sizeof tpb), tpb))
        return fail({});
    for (const QString &sql : queries) {
        FetchBuffers q;
        if (!q.prepare(st, &att, &tr, &stmt, sql))
            return fail({});
        const int cols = q.columns();
        for (int i = 0; i < cols; ++i) {
            // The low bit of sqltype only marks a nullable column, so it is masked off: 448 and
            // 449 are both SQL_VARYING. Checking before the execute refuses an unsupported column
            // before any row is read.
            switch (q.column(i).sqltype & ~1) {
            case SQL_SHORT: case SQL_LONG: case SQL_INT64: case SQL_TEXT: case SQL_VARYING: break;
            default: return fail(QStringLiteral("column %1 has a type this reader does not take").arg(i + 1));
            }
        }
        if (isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr))
            return fail({});
        DirectRows rows;
        for (;;) {
            const ISC_STATUS fetched = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, q.sqlda());
            // 100 is the end of the rows, not an error, so it has to be tested before the general
            // non-zero check.
            if (fetched == 100)
                break;
            if (fetched)
                return fail({});
            std::vector<QVariant> row(static_cast<size_t>(cols));
            for (int i = 0; i < cols; ++i) {
                const XSQLVAR &v = q.column(i);
                // A null leaves the default QVariant, which is invalid.
                if ((v.sqltype & 1) && q.isNull(i))
                    continue;
                const char *d = v.sqldata;
                switch (v.sqltype & ~1) {
                // Integers are widened to qint64 as stored, without applying sqlscale: 12.34 in a
                // NUMERIC(9,2) column arrives as 1234.
                case SQL_SHORT: row[size_t(i)] = qint64(*reinterpret_cast<const qint16 *>(d)); break;
                case SQL_LONG: row[size_t(i)] = qint64(*reinterpret_cast<const qint32 *>(d)); break;
                case SQL_INT64: row[size_t(i)] = *reinterpret_cast<const qint64 *>(d); break;
                // Fixed-length text is taken at its full length, padding blanks included.
                case SQL_TEXT: row[size_t(i)] = QString::fromUtf8(d, v.sqllen); break;
                case SQL_VARYING:
                    row[size_t(i)] = QString::fromUtf8(d + 2, *reinterpret_cast<const quint16 *>(d));
                    break;
                }
            }
            rows.push_back(std::move(row));
        }
        if (isc_dsql_free_statement(st, &stmt, DSQL_drop))
            return fail({});
        // The next allocation needs a zero handle, and fail would otherwise drop this statement a
        // second time.
        stmt = 0;
        results.push_back(std::move(rows));
    }
    if (isc_commit_transaction(st, &tr))
        return fail({});
    return true;
}

namespace {
QByteArray quoted(const QString &s)
{
    QString t = s;
    // Doubling keeps a quote inside the SQL literal: O'Neil becomes O''Neil.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return t.toUtf8();
}

// The file part of a database name (after "host[/port]:" for a server).
QString filePart(const QString &database)
{
    if (!isServerName(database))
        return database;
    // The first colon ends the host part: "host/3050:/data/a.fdb" gives "/data/a.fdb".
    return database.mid(database.indexOf(QLatin1Char(':')) + 1);
}
} // namespace

bool createDatabase(const ConnectionParams &params, int pageSize, QString *error)
{
    prepareEngineEnvironment();
    auto setError = [&](const QString &e) { if (error) *error = e; };
    if (params.database.trimmed().isEmpty()) {
        setError(QStringLiteral("No database name given"));
        return false;
    }
    // Only a local path can be looked up here; for a server the path belongs to the other machine.
    if (!isServerName(params.database) && QFileInfo::exists(filePart(params.database))) {
        setError(QStringLiteral("The database file already exists: %1").arg(params.database));
        return false;
    }
    const QByteArray sql = QByteArray("CREATE DATABASE '") + quoted(params.database) + "' USER '" + quoted(params.user)
        + "' PASSWORD '" + quoted(params.password) + "' PAGE_SIZE " + QByteArray::number(pageSize)
        + " DEFAULT CHARACTER SET UTF8";
    ISC_STATUS_ARRAY status;
    // CREATE DATABASE runs without an attachment or transaction; on success it fills db with an
    // attachment to the new database, which is detached below.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        setError(statusText(reinterpret_cast<const long *>(status)));
        if (db)
            isc_detach_database(status, &db);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool setForcedWrites(const ConnectionParams &params, bool on, QString *error)
{
    prepareEngineEnvironment();
    const QByteArray file = params.database.toUtf8();
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    QByteArray dpb;
    // After the version byte each item is a tag, a one-byte length and the value: SYSDBA is stored
    // as its tag, 6 and six letters.
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);
    dpb.append(char(isc_dpb_password));
    dpb.append(char(password.size()));
    dpb.append(password);
    dpb.append(char(isc_dpb_force_write));
    dpb.append(char(1));
    dpb.append(char(on ? 1 : 0));
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    // Attaching with the force write item is what changes the setting; it is kept in the database,
    // so it outlasts the detach. The 0 says that the name is null-terminated.
    if (isc_attach_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData())) {
        if (error)
            *error = statusText(reinterpret_cast<const long *>(status));
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

EngineState probeEngine(const QString &serverPrefix, QString *detail)
{
    prepareEngineEnvironment();
    // Removed with its contents when the function returns.
    QTemporaryDir tmp;
    QString name;
    // A random name is used so that the attach is expected to fail; which error comes back tells
    // whether an engine answered.
    if (serverPrefix.isEmpty())
        name = QDir(tmp.isValid() ? tmp.path() : QDir::tempPath()).filePath(QStringLiteral("probe-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128)));
    else
        name = serverPrefix + QStringLiteral(":/nonexistent-") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
    const QByteArray file = name.toUtf8();

    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    // No password is sent: a refused login still proves that an engine is there.
    const QByteArray user("SYSDBA");
    dpb.append(char(isc_dpb_user_name));
    dpb.append(char(user.size()));
    dpb.append(user);

    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    if (!isc_attach_database(status, 0, file.constData(), &db, short(dpb.size()), dpb.constData())) {
        isc_detach_database(status, &db);
        if (detail)
            *detail = QStringLiteral("attached");
        return EngineState::Available;
    }
    const QString text = statusText(reinterpret_cast<const long *>(status));
    if (detail)
        *detail = text;
    // The second element holds the primary error code, which decides the state; the text is only
    // for the caller's detail.
    switch (status[1]) {
    case isc_unavailable:
        return EngineState::Missing;
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_read_err:
    case isc_net_write_err:
        return EngineState::Unreachable;
    default:
        // Any other answer (no such file, login refused...) came from an engine.
        return EngineState::Available;
    }
}

} // namespace trv::db
