#pragma once
// Firebird database access over Qt's QIBASE driver.
//
// A database is named the way Firebird names it:
//   "/path/to/file.fdb"            embedded engine in this process (default)
//   "host:/path/to/file.fdb"       a Firebird server on its default port
//   "host/3050:/path/to/file.fdb"  a Firebird server on another port
// Every connection talks UTF8. Each Database object has its own Qt
// connection name, so several may be open at once (on the thread that
// created them: Qt SQL connections are per thread).
//
// Errors: the throwing calls raise trv::Error with the class name
// "EIBNativeException" (a failure reported by Firebird) or "EDatabaseError"
// (used while not open); the try... calls catch, log "where" with class and
// message, and return false.
#include "platform/log/Log.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace trv::db {

struct ConnectionParams {
    QString database;                    // see above
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// True when the name points at a server ("host:path" / "host/port:path"),
// false for a plain path of the embedded engine.
bool isServerName(const QString &database);

// The reads of a connection's attachment that run on other threads (a
// large table read while the window waits, OffThreadReading): the
// connection's close asks them to stop, has the engine cancel the statement
// they run, and waits for them a bounded time, so that it neither detaches
// under a reader that is about to end nor holds the window for one that
// does not. A read begins on the connection's own thread and ends on the
// reading one.
class OffThreadReads {
public:
    // How long a close waits for the reads it stopped.
    static constexpr int kEndWithinMs = 500;

    // Counted from now until end(since), with what begin returned: the
    // reads are told apart by the close they began after.
    quint64 begin();
    void end(quint64 since);
    // Polled by the reader between rows: the connection is being closed, or
    // was closed since the read began (the close left the read behind).
    bool stopAsked(quint64 since) const
    {
        return m_stop.load(std::memory_order_relaxed) || m_closes.load() != since;
    }
    // Counts the closes of the connection: a read whose rows are taken
    // after a close belongs to a project that is gone.
    quint64 closes() const { return m_closes.load(); }

    // The connection's close: asks the reads under way to stop, runs
    // cancelRunning (which has the engine end the statement they are in)
    // when there are any, and waits for them until withinMs after it was
    // called, the cancel's own time included; then counts the close. A
    // read still running by then is left behind: it reads only, holds
    // nothing that is written, and is logged as a warning and counted
    // (trv::tasksLeftBehind) until it ends; what waits for it is told
    // (whenLeftBehind). True when every read ended in time.
    bool stopAndWait(const std::function<void()> &cancelRunning = {}, int withinMs = kEndWithinMs);
    // Runs told (on the closing thread, once) should the next close leave
    // the reads begun at `since` behind: what waits for such a read may
    // stop waiting then. Forgotten once no read of `since` runs.
    void whenLeftBehind(quint64 since, std::function<void()> told);
    // Runs `then` once every read left behind by a close has ended (on the
    // thread of the last of them), at once when none is: what the close
    // could not do under them.
    void afterLeftBehind(std::function<void()> then);

private:
    QMutex m_mutex;
    QWaitCondition m_ended;
    int m_running = 0;
    int m_leftBehind = 0;
    std::vector<std::function<void()>> m_afterLeftBehind;
    std::vector<std::function<void()>> m_tellLeftBehind; // of the reads since the last close
    std::atomic<bool> m_stop{false};
    std::atomic<quint64> m_closes{0};
};

// True when a database error's text says that the disk holding the database
// (or its temporary files) is full: the engine's write error (SQLCODE -902,
// isc_io_error on "write") with the system's error no space left (ENOSPC)
// or quota exceeded (EDQUOT), in whatever language the C library of the
// engine's process words it.
bool isDiskFull(const QString &errorText);

class Database {
public:
    Database();
    explicit Database(ConnectionParams params);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setParams(const ConnectionParams &params) { m_params = params; }
    const ConnectionParams &params() const { return m_params; }
    const QString &connectionName() const { return m_name; }

    // Opens with the current parameters (closing first). Throws trv::Error.
    void open();
    // Same, but logs a failure under `where` and returns false.
    bool tryOpen(const QString &where);
    void close();
    bool isOpen() const;

    // Class and text of the last failure (open or statement).
    const QString &lastErrorClass() const { return m_lastClass; }
    const QString &lastError() const { return m_lastError; }

    // Runs one statement with positional parameters (?); returns the number
    // of rows it changed (-1 when unknown). Outside an explicit transaction
    // each statement is committed on its own. Throws trv::Error.
    int exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant without rows.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // All rows of a query.
    QList<QSqlRecord> select(const QString &sql, const QVariantList &params = {});
    // exec that logs a failure under `where` and returns false.
    bool tryExec(const QString &where, const QString &sql, const QVariantList &params = {});

    // An explicit transaction: statements run in it until commit/rollback.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // The Qt connection, for tests and benchmarks that look at the driver
    // itself; the program's own statements go through Query (below).
    QSqlDatabase handle() const { return m_db; }
    // The reads of this connection's attachment on other threads.
    const std::shared_ptr<OffThreadReads> &offThreadReads() const { return m_reads; }

    // Counts the statements of this process that may have changed a schema
    // (anything run through exec that is not INSERT/UPDATE/DELETE/MERGE):
    // what was read of a schema before is stale once it moves.
    static quint64 schemaGeneration();
    // A number that changes whenever `database` is opened while no other
    // Database of this process has it open (0 while none has): what was
    // read of its schema during one such stretch holds for it.
    static quint64 attachEpoch(const QString &database);

private:
    [[noreturn]] void fail(const QString &cls, const QString &message);
    void requireOpen(const QString &what);
    // The connection handed to the reads a close left behind: end runs on
    // this thread once they have all ended.
    void handOver(std::function<void()> end);
    // Ends the connections handed over whose reads have ended.
    static void endHandedOver();

    QString m_name;
    ConnectionParams m_params;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
    bool m_schemaTouched = false; // a schema statement ran in the open transaction
    QString m_openedAs;           // the name this object holds open
    QString m_lastClass;
    QString m_lastError;
    std::shared_ptr<OffThreadReads> m_reads = std::make_shared<OffThreadReads>();
};

// A statement on a Database's connection through Qt's driver, for code that
// needs more than exec/select (a statement prepared once and run for many
// rows, a RETURNING, rows taken one by one): QSqlQuery's calls, each of
// which that reaches the client library clearing errno first (see
// clearClientErrno in FirebirdClient.h), as the Database's own calls do.
class Query {
public:
    explicit Query(const Database &db);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setForwardOnly(bool forward) { m_q.setForwardOnly(forward); }
    bool prepare(const QString &sql);
    void addBindValue(const QVariant &value) { m_q.addBindValue(value); }
    void bindValue(int pos, const QVariant &value) { m_q.bindValue(pos, value); }
    bool exec(const QString &sql);
    bool exec();
    bool next();
    void finish();

    QVariant value(int i) const { return m_q.value(i); }
    bool isNull(int i) const { return m_q.isNull(i); }
    QSqlRecord record() const { return m_q.record(); }
    QSqlError lastError() const { return m_q.lastError(); }
    int numRowsAffected() const;

private:
    QSqlQuery m_q;
};

} // namespace trv::db
