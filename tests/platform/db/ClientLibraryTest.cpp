// The Firebird client library opened on first use: every client function
// the program calls reaches the library through its forwarder, Qt's driver
// and the program share the one library, and a missing library is a clear
// error and no crash. The cases that need a process in which nothing has
// opened the library yet run this program again with only that case.
#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdClient.h"
#include "platform/db/FirebirdStatement.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <ibase.h>

#include <ctime>
#include <functional>
#include <set>

using namespace trv::db;

namespace {

// The files of the client library this process has mapped.
std::set<QString> mappedClientLibraries()
{
    // A library shows up in the maps once for each mapped segment. The set folds those lines into
    // one path, so its size counts library files and not mappings.
    std::set<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    // The placeholder keeps the set from being empty, so a check that nothing is mapped fails when
    // the maps cannot be read, instead of passing unseen.
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(maps unreadable)")};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        // Address, rights, offset, device and inode come first and hold no slash, so the first
        // slash starts the path. Anonymous mappings have none: at is -1 and the line is skipped.
        const int at = line.indexOf('/');
        // Matching up to ".so" leaves the version open: libfbclient.so.2 counts as well as a
        // longer suffix, and two different files count as two.
        if (at >= 0 && line.contains("/libfbclient.so"))
            files.insert(QString::fromUtf8(line.mid(at)));
    }
    return files;
}

// Runs this test program again with only the case `name` (one of the
// DISABLED_ cases below); its output, and whether it passed.
bool runAlone(const QString &name, QString *output)
{
    QProcess p;
    // Google Test writes to stdout and other messages may go to stderr; merged, both reach
    // *output, which the callers print when the run fails.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Without the first flag a DISABLED_ case is skipped even when the filter names it.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + name});
    // After 60 s this is false and the output so far is still read. A child still running is
    // killed when p is destroyed.
    const bool ended = p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAll());
    // The exit code alone is not enough: a filter that matches nothing also ends with 0. Asking
    // for one passed test makes a misspelt or renamed case a failure here.
    return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && output->contains(QStringLiteral("[  PASSED  ] 1 test"));
}

// A plain function and not a lambda with captures, so the pointer handed to the library stays
// valid after the case that registered it has returned.
int noShutdownAnswer(const int, const int, void *)
{
    return 0;
}

struct Call {
    const char *function;
    // Calls it so that the library gives a known answer; returns the code.
    std::function<ISC_STATUS(ISC_STATUS *)> call;
    ISC_STATUS answer; // the library's, never the unavailable one
};

} // namespace

// No database is needed: nearly every row passes a zero handle or a name that does not exist,
// which the library refuses with a code of its own. That code coming back shows that the call got
// through the forwarder.
TEST(FirebirdClient, EveryForwardedFunctionReachesTheLibrary)
{
    QTemporaryDir dir;
    // A named array and not a temporary, since the lambda below reads constData() only when the
    // loop runs it. The new directory is empty, so the file is sure to be missing.
    const QByteArray missingFile = dir.filePath(QStringLiteral("none.fdb")).toUtf8();
    // Zero is the value of a handle that refers to nothing. The rows share these by reference and
    // count on them staying zero, so calls that would fill in a handle get a local one instead.
    isc_db_handle noDb = 0;
    isc_tr_handle noTr = 0;
    isc_stmt_handle noStmt = 0;
    isc_svc_handle noSvc = 0;
    isc_blob_handle noBlob = 0;
    ISC_QUAD blobId = {};
    char tpb[] = {isc_tpb_version3, isc_tpb_read};
    char buffer[64];
    unsigned short got = 0;
    XSQLDA da = {};
    // The library reads the descriptor by its version; the rest stays zero, which means no room
    // for columns.
    da.version = SQLDA_VERSION1;
    const Call calls[] = {
        {"isc_attach_database",
         [&](ISC_STATUS *st) {
             isc_db_handle db = 0;
             return isc_attach_database(st, 0, missingFile.constData(), &db, 0, nullptr);
         },
         isc_io_error},
        {"isc_detach_database", [&](ISC_STATUS *st) { return isc_detach_database(st, &noDb); }, isc_bad_db_handle},
        {"isc_start_multiple",
         [&](ISC_STATUS *st) { return trv::db::startTransaction(st, &noTr, &noDb, short(sizeof tpb), tpb); },
         isc_bad_db_handle},
        {"isc_commit_transaction", [&](ISC_STATUS *st) { return isc_commit_transaction(st, &noTr); }, isc_bad_trans_handle},
        {"isc_rollback_transaction", [&](ISC_STATUS *st) { return isc_rollback_transaction(st, &noTr); },
         isc_bad_trans_handle},
        {"isc_dsql_allocate_statement",
         [&](ISC_STATUS *st) {
             isc_stmt_handle stmt = 0;
             return isc_dsql_allocate_statement(st, &noDb, &stmt);
         },
         isc_bad_db_handle},
        {"isc_dsql_prepare",
         [&](ISC_STATUS *st) { return isc_dsql_prepare(st, &noTr, &noStmt, 0, "SELECT 1 FROM RDB$DATABASE", SQL_DIALECT_V6, &da); },
         isc_bad_stmt_handle},
        {"isc_dsql_describe", [&](ISC_STATUS *st) { return isc_dsql_describe(st, &noStmt, SQL_DIALECT_V6, &da); },
         isc_bad_stmt_handle},
        {"isc_dsql_execute", [&](ISC_STATUS *st) { return isc_dsql_execute(st, &noTr, &noStmt, SQL_DIALECT_V6, nullptr); },
         isc_bad_stmt_handle},
        {"isc_dsql_fetch", [&](ISC_STATUS *st) { return isc_dsql_fetch(st, &noStmt, SQL_DIALECT_V6, &da); },
         isc_bad_stmt_handle},
        {"isc_dsql_free_statement", [&](ISC_STATUS *st) { return isc_dsql_free_statement(st, &noStmt, DSQL_drop); },
         isc_bad_stmt_handle},
        {"isc_dsql_execute_immediate",
         [&](ISC_STATUS *st) {
             // Both handles are zero here; the row expects the complaint about the database, not
             // the one about the transaction.
             return isc_dsql_execute_immediate(st, &noDb, &noTr, 0, "SELECT 1 FROM RDB$DATABASE", SQL_DIALECT_V6, nullptr);
         },
         isc_bad_db_handle},
        {"isc_service_attach",
         [&](ISC_STATUS *st) {
             isc_svc_handle svc = 0;
             return isc_service_attach(st, 0, "trv_no_such_service", &svc, 0, nullptr);
         },
         isc_service_att_err},
        {"isc_service_start",
         [&](ISC_STATUS *st) { return isc_service_start(st, &noSvc, nullptr, 0, nullptr); }, isc_bad_svc_handle},
        {"isc_service_query",
         [&](ISC_STATUS *st) {
             const char request[] = {isc_info_svc_line};
             return isc_service_query(st, &noSvc, nullptr, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
         },
         isc_bad_svc_handle},
        {"isc_service_detach", [&](ISC_STATUS *st) { return isc_service_detach(st, &noSvc); }, isc_bad_svc_handle},
        {"isc_open_blob2",
         [&](ISC_STATUS *st) {
             isc_blob_handle blob = 0;
             return isc_open_blob2(st, &noDb, &noTr, &blob, &blobId, 0, nullptr);
         },
         isc_bad_db_handle},
        {"isc_get_segment", [&](ISC_STATUS *st) { return isc_get_segment(st, &noBlob, &got, sizeof buffer, buffer); },
         isc_bad_segstr_handle},
        {"isc_close_blob", [&](ISC_STATUS *st) { return isc_close_blob(st, &noBlob); }, isc_bad_segstr_handle},
        {"fb_shutdown_callback",
         [&](ISC_STATUS *st) { return fb_shutdown_callback(st, noShutdownAnswer, fb_shut_finish, nullptr); }, 0},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.function);
        // Cleared for each row, so a call that writes nothing cannot pass on the code the row
        // before it left behind.
        ISC_STATUS_ARRAY status = {};
        c.call(status);
        // Element 0 is the tag and element 1 the error code, 0 on success, as for
        // fb_shutdown_callback. The returned value is dropped because the vector holds the same
        // code.
        EXPECT_EQ(status[1], c.answer) << statusText(reinterpret_cast<const long *>(status)).toStdString();
    }

    // The library's own texts and its calendar.
    const ISC_STATUS badHandle[] = {isc_arg_gds, isc_bad_db_handle, isc_arg_end};
    // The vector is made by hand, tag, code and end mark, so the text is checked without a failing
    // call.
    EXPECT_TRUE(statusText(reinterpret_cast<const long *>(badHandle)).contains(QStringLiteral("invalid database handle")))
        << statusText(reinterpret_cast<const long *>(badHandle)).toStdString();
    std::tm t = {};
    const ISC_DATE day = 1; // the day after the library's day zero, 17 November 1858
    isc_decode_sql_date(&day, &t);
    // tm counts years from 1900 and months from 0: year -42, month 10 and day 18 give 1858, 11 and
    // 18, so 18581118.
    EXPECT_EQ((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday, 18581118);
    // A time counts ten-thousandths of a second since midnight: 13:14:15 is 47655 seconds, so
    // 476550000.
    const ISC_TIME time = ISC_TIME((13 * 3600 + 14 * 60 + 15) * 10000);
    t = {};
    isc_decode_sql_time(&time, &t);
    EXPECT_EQ(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec, 131415);
    const ISC_TIMESTAMP stamp = {day, time};
    t = {};
    isc_decode_timestamp(&stamp, &t);
    // Day 18, hour 13 and minute 14 give 181314, so the date half and the time half are both seen
    // to be decoded.
    EXPECT_EQ(t.tm_mday * 10000 + t.tm_hour * 100 + t.tm_min, 181314);
}

// A database created, attached, read and detached through the Database
// API (Qt's driver and the program's own calls side by side): one library
// serves both, and the driver binds to it, not to the program's forwarders.
TEST(FirebirdClient, TheDriverAndTheProgramShareOneLibrary)
{
    QTemporaryDir dir;
    const ConnectionParams p{dir.filePath(QStringLiteral("shared.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("pw")};
    QString error;
    ASSERT_TRUE(createDatabase(p, 16384, &error)) << error.toStdString();
    Database db(p);
    ASSERT_TRUE(db.tryOpen(QStringLiteral("test")));
    db.exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME VARCHAR(10))"));
    db.exec(QStringLiteral("INSERT INTO T VALUES (7, 'zeven')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NAME FROM T")).toString(), QStringLiteral("zeven"));
    std::vector<DirectRows> rows;
    ASSERT_TRUE(selectDirect(db, {QStringLiteral("SELECT ID, NAME FROM T")}, rows, &error)) << error.toStdString();
    // One entry for the one query, holding one row: the indexes below are query, row and column,
    // and the first column is the ID, 7.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 1u);
    EXPECT_EQ(rows[0][0][0].toLongLong(), 7);

    EXPECT_EQ(mappedClientLibraries().size(), 1u);
    // RTLD_NOLOAD gives a handle only if the library is in the process already, so the check
    // cannot bring about what it looks for.
    void *library = dlopen("libfbclient.so.2", RTLD_NOLOAD | RTLD_LAZY);
    ASSERT_NE(library, nullptr) << "the library is not loaded under its soname";
    for (const char *name : {"isc_attach_database", "isc_start_multiple", "isc_dsql_fetch", "fb_interpret"}) {
        SCOPED_TRACE(name);
        // The driver binds its calls among the global names: the program's
        // forwarders must not be there, or it would call them instead.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), nullptr) << "the program exports its forwarder";
        // The counterpart of the check above: the library does have the name, so its absence among
        // the global names is not just a misspelling.
        EXPECT_NE(dlsym(library, name), nullptr);
    }
    // Gives back only the reference that dlopen added.
    dlclose(library);
    db.close();
}

TEST(FirebirdClient, OpenedWithTheFirstDatabaseAndNotBefore)
{
    QString output;
    // The name must match the case below to the letter; runAlone fails when nothing runs.
    EXPECT_TRUE(runAlone(QStringLiteral("FirebirdClientAlone.DISABLED_OpenedWithTheFirstDatabase"), &output))
        << output.toStdString();
}

TEST(FirebirdClient, AMissingLibraryIsAClearErrorAndNoCrash)
{
    QString output;
    // The child alone is given the false library name, so the other cases in this process keep the
    // real one.
    EXPECT_TRUE(runAlone(QStringLiteral("FirebirdClientAlone.DISABLED_WithoutTheLibrary"), &output))
        << output.toStdString();
}

// Run only by the cases above, each in a process of its own.
TEST(FirebirdClientAlone, DISABLED_OpenedWithTheFirstDatabase)
{
    // An assertion that ends the case, since everything after it compares with a process in which
    // nothing is mapped.
    ASSERT_TRUE(mappedClientLibraries().empty()) << "mapped before any database";
    keepAttachmentsOnSignals();
    // The request has been made but is not yet in force: it is false here and true after
    // createDatabase, the first call below that needs the library.
    EXPECT_FALSE(attachmentsKeptOnSignals());
    EXPECT_TRUE(mappedClientLibraries().empty()) << "the signal request opened the library";

    QTemporaryDir dir;
    const ConnectionParams p{dir.filePath(QStringLiteral("first.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("pw")};
    QString error;
    ASSERT_TRUE(createDatabase(p, 16384, &error)) << error.toStdString();
    EXPECT_EQ(mappedClientLibraries().size(), 1u);
    EXPECT_TRUE(attachmentsKeptOnSignals()) << "not asked of the library before its first attachment";
    Database db(p);
    ASSERT_TRUE(db.tryOpen(QStringLiteral("test")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    // Still one after a Database has been opened too, so the driver did not bring in a second
    // copy.
    EXPECT_EQ(mappedClientLibraries().size(), 1u);
}

TEST(FirebirdClientAlone, DISABLED_WithoutTheLibrary)
{
    // Comes before every other call of the case, so that nothing can have opened the real library
    // first.
    setClientLibrary(QStringLiteral("trv-no-such-fbclient"), 2);
    // Set up before the first call that may log, so the checks at the end cover the whole case.
    trv::test::LogCapture log;
    keepAttachmentsOnSignals();
    QTemporaryDir dir;
    const ConnectionParams p{dir.filePath(QStringLiteral("none.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("pw")};
    const QString reason = QStringLiteral("the Firebird client library cannot be loaded");

    QString why;
    EXPECT_FALSE(clientLibraryReady(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("trv-no-such-fbclient"))) << why.toStdString();

    QString error;
    EXPECT_FALSE(createDatabase(p, 16384, &error));
    EXPECT_TRUE(error.contains(reason) && error.contains(QStringLiteral("trv-no-such-fbclient"))) << error.toStdString();
    // The failed creation leaves no file behind that a later open could take for a database.
    EXPECT_FALSE(QFile::exists(p.database));
    // Emptied so that the text checked next is this call's own and not left over from
    // createDatabase.
    error.clear();
    EXPECT_FALSE(setForcedWrites(p, false, &error));
    EXPECT_TRUE(error.contains(reason)) << error.toStdString();
    QString detail;
    EXPECT_EQ(probeEngine({}, &detail), EngineState::Missing);
    EXPECT_TRUE(detail.contains(reason)) << detail.toStdString();

    Database db(p);
    // Returns false instead of throwing; the label passed in comes back at the start of the log
    // line checked below.
    EXPECT_FALSE(db.tryOpen(QStringLiteral("Project.Open")));
    EXPECT_FALSE(db.isOpen());
    // Written out in full because the logged text starts with a capital and `reason` does not.
    EXPECT_TRUE(log.contains(QStringLiteral("Project.Open: EDatabaseError: The Firebird client library cannot be loaded")))
        << log.lines.join(QLatin1Char('\n')).toStdString();
    // The request made at the start never took effect, and the log says so under its own name.
    EXPECT_FALSE(attachmentsKeptOnSignals());
    EXPECT_TRUE(log.contains(QStringLiteral("Database.KeepAttachmentsOnSignals")));
    EXPECT_TRUE(mappedClientLibraries().empty());
}
