// Schema versions: older databases reach version 15 with the same schema as
// a new one, a step stopped half-way completes on the next connection, the
// fuse boxes survive, an up-to-date database runs no DDL and writes nothing,
// and databases that are newer or no project at all are left alone.
#include "ProjectDbSupport.h"
#include "data/Firebird.h"
#include "data/TRV_TheLocations.h"
#include "data/uFuseSett.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"
#include "support/TempDatabase.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>

using namespace dbtest;

namespace {
// Two things outlive a test here: the static BeforeStatement hook and the ZavDSConnection
// singleton. TearDown resets both, and GoogleTest runs it even when an ASSERT has left the test
// body early.
class Upgrade : public ::testing::Test {
protected:
    void SetUp() override { useShippedResources(); }
    void TearDown() override
    {
        // The hooks set by these tests capture local variables by reference. One left in place
        // would write to a dead stack frame during the next test's version check.
        TDataBaseVersions::BeforeStatement = nullptr;
        // The singleton keeps its connection between tests, so it is closed here and the next test
        // starts with nothing open.
        ZavDSConnection::instance().fdcLocal.close();
    }
};

// Runs the check and collects the steps it ran from the log.
QList<int> stepsRun(trv::db::Database &db, int *version)
{
    // The capture has to exist before the check runs, because the steps are read back from the
    // lines it gathers.
    trv::test::LogCapture log;
    *version = TDataBaseVersions::CheckDataBaseVersions(db, 15);
    QList<int> steps;
    // The $ anchor accepts just the lines that end in the number: "Updating database to version
    // 12" yields 12, and a line with text after the number yields nothing.
    static const QRegularExpression re(QStringLiteral("Updating database to version (\\d+)$"));
    for (const QString &l : log.lines) {
        const auto m = re.match(l);
        if (m.hasMatch())
            steps << m.captured(1).toInt();
    }
    // The numbers stay in log order, so comparing the list with the wanted one also catches a
    // skipped, repeated or misplaced step.
    return steps;
}
} // namespace

TEST_F(Upgrade, OlderDatabasesReachTheSameSchema)
{
    // The reference schema is built once and serves all starting versions.
    const Schema expected = expectedSchema();
    // The range goes from 0, which needs all fifteen steps, to 14, which needs just the last one.
    for (int from : {0, 2, 9, 11, 14}) {
        BaseProject p;
        ASSERT_TRUE(p.created) << p.error.toStdString();
        ASSERT_TRUE(p.upgradeTo(from)) << from;
        int version = -1;
        const QList<int> steps = stepsRun(p.db(), &version);
        // From 11 the wanted list is 12, 13, 14, 15.
        QList<int> want;
        for (int s = from + 1; s <= 15; ++s)
            want << s;
        EXPECT_EQ(steps, want) << "from " << from;
        EXPECT_EQ(version, 15) << "from " << from;
        // compare gives one text per difference and an empty list when the schemas match, so a
        // failure prints exactly what differs.
        const QStringList diff = compare(expected, actualSchema(p.db()));
        EXPECT_TRUE(diff.isEmpty()) << "from " << from << ":\n" << diff.join(QLatin1Char('\n')).toStdString();
        // The version is kept twice, in the DBVERSION table and in this column of the project row.
        // The upgrade has to bring both to 15.
        EXPECT_EQ(p.db().scalar("SELECT DBVERSION FROM PROJS").toInt(), 15);
    }
}

TEST_F(Upgrade, VersionTwoWithoutDbversionTableRunsStepsThreeToFifteen)
{
    BaseProject p;
    ASSERT_TRUE(p.created);
    ASSERT_TRUE(p.upgradeTo(2));
    // A version 2 database has no DBVERSION table, so the check has to learn the version without
    // it.
    EXPECT_FALSE(trv::db::tableExists(p.db(), "DBVERSION"));
    int version = 0;
    EXPECT_EQ(stepsRun(p.db(), &version).first(), 3);
    // The old DBVERSIE table stops at 3 while DBVERSION goes on to 15. The numbering moves to the
    // new table at step 4, so a reader that trusts DBVERSIE gets a stale number for an upgraded
    // database.
    EXPECT_EQ(p.db().scalar("SELECT VERSIE FROM DBVERSIE").toInt(), 3);
    EXPECT_EQ(p.db().scalar("SELECT DBVERSIONNR FROM DBVERSION WHERE DBVERSIONID = 1").toInt(), 15);
}

TEST_F(Upgrade, AStepStoppedHalfWayCompletesOnTheNextConnection)
{
    const Schema expected = expectedSchema();
    // A database is brought to version from, then the statement failAt is made to fail. stuckAt is
    // the version the stopped run must return; it equals from, since the failing step is the first
    // one to run and must not count as done.
    const struct { int from; const char *failAt; int stuckAt; } cases[] = {
        {11, "ALTER TABLE MEMBERS DROP CONN_TERMINAL", 11},
        {11, "ALTER TABLE MEMBERS ADD CONN_POSITION VARCHAR(20)", 11},
        {3, "INSERT INTO DBVERSION (DBVERSIONNR) VALUES (4)", 3},
        {12, "ALTER TABLE EXTMSG DROP MBODY", 12},
        {13, "ALTER TABLE FUSE ADD PRIMARY KEY (FUSEID)", 13},
        {0, "ALTER TABLE NUVOFAVORITES ALTER PARENT1 TYPE VARCHAR(4000)", 0},
    };
    for (const auto &c : cases) {
        BaseProject p;
        ASSERT_TRUE(p.created);
        ASSERT_TRUE(p.upgradeTo(c.from)) << c.failAt;
        QStringList ran;
        // The hook sees a statement's text before it runs, so throwing here keeps that statement
        // from reaching the engine while the earlier ones of the step have already run.
        TDataBaseVersions::BeforeStatement = [&](const QString &sql) {
            // The text is recorded before the throw, so the failed statement is the last entry in
            // ran.
            ran << sql;
            // The match is on the whole text. If a step's SQL is reworded, its entry in cases must
            // be reworded too, or nothing fails.
            if (sql == QLatin1String(c.failAt))
                throw trv::Error("EIBNativeException", "injected failure");
        };
        int version = -1;
        {
            // The check must catch the error and log it; an exception that escaped would end the
            // test here. The inner scope ends the capture before the second run.
            trv::test::LogCapture log;
            version = TDataBaseVersions::CheckDataBaseVersions(p.db(), 15);
            EXPECT_TRUE(log.contains("injected failure")) << c.failAt;
        }
        EXPECT_EQ(version, c.stuckAt) << c.failAt;
        // This proves the failure was really injected. Without it, a statement that no longer
        // occurs would leave the retry below testing an ordinary upgrade.
        ASSERT_TRUE(ran.contains(c.failAt)) << c.failAt;
        // nothing of the later steps ran on the half-made schema
        EXPECT_EQ(ran.last(), QString::fromUtf8(c.failAt));

        ran.clear();
        // The throwing hook is replaced before the retry. The same database is used, so the step
        // starts again on the half-made schema and must cope with the parts that are already
        // there.
        TDataBaseVersions::BeforeStatement = [&](const QString &sql) { ran << sql; };
        EXPECT_EQ(TDataBaseVersions::CheckDataBaseVersions(p.db(), 15), 15) << c.failAt;
        // Matching a new database's schema shows that the repeated step left no part out and
        // nothing extra behind.
        const QStringList diff = compare(expected, actualSchema(p.db()));
        EXPECT_TRUE(diff.isEmpty()) << c.failAt << ":\n" << diff.join(QLatin1Char('\n')).toStdString();
        // ran belongs to this pass of the loop and the hook refers to it, so the hook is dropped
        // before ran goes out of scope.
        TDataBaseVersions::BeforeStatement = nullptr;
    }
}

TEST_F(Upgrade, FuseBoxRowsSurviveVersion12)
{
    BaseProject p;
    ASSERT_TRUE(p.created);
    // Version 11 is the last one before the step under test, so the rows below are stored in the
    // old form of the table.
    ASSERT_TRUE(p.upgradeTo(11));
    trv::db::Database &db = p.db();
    // No FUSEBOXID is given: the database assigns the key, and the upgrade must carry that key
    // over unchanged.
    db.exec("INSERT INTO FUSEBOX (ROOMID, FUSEBOX) VALUES (3, 'Bord keuken')");
    db.exec("INSERT INTO FUSEBOX (ROOMID, FUSEBOX) VALUES (7, 'Bord garage')");
    // Both snapshots are sorted by key, so the same index means the same fuse box before and
    // after.
    const auto before = db.select("SELECT FUSEBOXID, ROOMID, FUSEBOX FROM FUSEBOX ORDER BY FUSEBOXID");
    int version = 0;
    stepsRun(db, &version);
    ASSERT_EQ(version, 15);
    const auto after = db.select("SELECT FUSEBOXID, ROOMID, FUSEBOX, NOF_ROWS FROM FUSEBOX ORDER BY FUSEBOXID");
    ASSERT_EQ(after.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].value(0), before[i].value(0));
        EXPECT_EQ(after[i].value(1), before[i].value(1));
        EXPECT_EQ(after[i].value(2), before[i].value(2));
        // NOF_ROWS has no value for a box that existed before, and it must stay NULL instead of
        // turning into 0.
        EXPECT_TRUE(after[i].value(3).isNull());
    }
    // new rows still get fresh keys, in the fuse boxes and the power supplies
    db.exec("INSERT INTO FUSEBOX (FUSEBOX) VALUES ('Bord 3')");
    // Two kept rows and one new row make three distinct keys. Key numbering that started over
    // would clash with the kept ones.
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT FUSEBOXID) FROM FUSEBOX").toInt(), 3);
    EXPECT_NO_THROW(db.exec("INSERT INTO BUS_PWSOURCE (DESCRIPTION) VALUES ('VOEDING 2')"));
    // The insert adds one row, so the expected 2 includes a power supply that was there before it.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUS_PWSOURCE").toInt(), 2);
}

TEST_F(Upgrade, UpToDateDatabaseRunsNoDdlAndIsQuick)
{
    trv::test::TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    trv::db::Database &db = tdb.db();
    QStringList ran;
    // The hook records what the upgrade steps would execute, so an empty list at the end means no
    // step statement ran.
    TDataBaseVersions::BeforeStatement = [&](const QString &sql) { ran << sql; };
    {
        trv::test::LogCapture log;
        EXPECT_EQ(TDataBaseVersions::CheckDataBaseVersions(db, 15), 15);
        EXPECT_TRUE(log.contains("DB ver. under review: 15"));
        EXPECT_TRUE(log.contains("Running version is ok:15"));
        EXPECT_FALSE(log.contains("Updating database to version"));
    }
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char('\n')).toStdString();

    // Nor does it write the project row: the version stored there is only
    // written when it is missing or old.
    const auto recordVersion = [&] { return db.scalar("SELECT RDB$RECORD_VERSION FROM PROJS").toLongLong(); };
    // RDB$RECORD_VERSION is Firebird's number of the transaction that wrote the current version of
    // the row. It changes even when an update stores the same values, which comparing the columns
    // would not show.
    const qint64 unchanged = recordVersion();
    // A missing or NULL value converts to 0, and 0 compared with 0 below would prove nothing.
    ASSERT_GT(unchanged, 0);
    TDataBaseVersions::CheckDataBaseVersions(db, 15);
    EXPECT_EQ(recordVersion(), unchanged);
    // Just the copy in PROJS is spoiled here; the DBVERSION table still says 15. The check must
    // repair the copy although no step is due.
    for (const char *stored : {"NULL", "12"}) {
        db.exec(QStringLiteral("UPDATE PROJS SET DBVERSION = %1").arg(QLatin1String(stored)));
        TDataBaseVersions::CheckDataBaseVersions(db, 15);
        EXPECT_EQ(db.scalar("SELECT DBVERSION FROM PROJS").toInt(), 15) << stored;
    }

    // the time the check adds to opening a project
    std::vector<qint64> us;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        TDataBaseVersions::CheckDataBaseVersions(db, 15);
        // Nanoseconds divided by 1000 are stored as microseconds; the output divides by 1000 once
        // more to print milliseconds.
        us.push_back(t.nsecsElapsed() / 1000);
    }
    // After sorting, index 15 / 2 = 7 is the middle of the fifteen samples.
    std::sort(us.begin(), us.end());
    std::cout << "[ figure ] version check of an up-to-date project: median " << us[us.size() / 2] / 1000.0
              << " ms, max " << us.back() / 1000.0 << " ms" << std::endl;
    // The limit is 50000 microseconds, or 50 ms. It applies to the median, so a single slow pass
    // on a busy machine does not fail the test.
    EXPECT_LT(us[us.size() / 2], 50000);
}

TEST_F(Upgrade, LocalConnectionOpensUpgradesAndReports)
{
    trv::test::TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok());
    // The file is copied below. With the test's own connection closed, the copy is not taken from
    // a database in use.
    tdb.closeDb();
    ZavDSConnection &c = ZavDSConnection::instance();

    // empty path: the project folder, the GUID and ".fdb"
    const QString guid = QStringLiteral("11111111-2222-3333-4444-555555555555");
    // The folder is joined to the GUID without a separator, so folder() must end in a slash.
    ASSERT_TRUE(QFile::copy(tdb.path(), tdb.folder() + guid + ".fdb"));
    // The project folder has to be set before connecting, because the empty path is resolved
    // against ProjDir.
    ZavTheLocations::instance().SetProject(tdb.folder());
    int hooks = 0;
    // Both callbacks raise one counter, and the connection is expected to make two calls in total.
    c.SaveAndCloseDataSets = [&] { ++hooks; };
    c.UseLocalProviders = [&] { ++hooks; };
    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    ASSERT_TRUE(c.Connect2LocalDataBase(guid, {}));
    EXPECT_EQ(c.LocalDatabaseName(), ZavTheLocations::instance().ProjDir + guid + ".fdb");
    EXPECT_TRUE(log.contains("Opening local database: " + c.LocalDatabaseName()));
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(c.DBVersion, 15);
    EXPECT_TRUE(prompts->shown.isEmpty());
    // TearDown does not reset these two callbacks, and they refer to the local counter, so they
    // are removed before the test goes on.
    c.SaveAndCloseDataSets = nullptr;
    c.UseLocalProviders = nullptr;
    ZavTheLocations::instance().SetProject({});

    // a version-0 database given by path is upgraded on connection, off
    // the window thread: its loop keeps turning through the fifteen steps,
    // and the window's own connection is open on the upgraded schema after
    BaseProject p;
    ASSERT_TRUE(p.created);
    // The counter starts right before the connection call. That call returns once the upgrade is
    // done, so a count above 0 means the event loop ran while the caller was waiting.
    trv::test::LoopTurns turns;
    ASSERT_TRUE(c.Connect2LocalDataBase(p.guid, p.path()));
    EXPECT_GT(turns.count(), 0);
    EXPECT_EQ(c.DBVersion, 15);
    EXPECT_TRUE(c.LocalConnected());
    EXPECT_EQ(c.fdcLocal.scalar("SELECT DBVERSION FROM PROJS").toInt(), 15);
    c.fdcLocal.close();
}

TEST_F(Upgrade, ReconnectingKeepsTheDatabaseStartedAndClosingLeavesNothingAttached)
{
    trv::test::TempProjectDatabase one, two;
    ASSERT_TRUE(one.ok() && two.ok());
    // The test's own connections are closed first, so that the attachments counted below are those
    // made by ZavDSConnection.
    one.closeDb();
    two.closeDb();
    ZavDSConnection &c = ZavDSConnection::instance();
    ASSERT_TRUE(c.Connect2LocalDataBase({}, one.path(), true));
    // attachEpoch is 0 while nothing is attached to the file. Otherwise it is a number that stays
    // the same as long as the database has not been fully detached and attached again.
    const quint64 first = trv::db::Database::attachEpoch(one.path());
    ASSERT_NE(first, 0u);
    // The same project again (the chooser's reopen): the window's close is
    // not the database's last detachment, nor its open the first attachment.
    ASSERT_TRUE(c.Connect2LocalDataBase({}, one.path(), true));
    EXPECT_EQ(trv::db::Database::attachEpoch(one.path()), first);
    EXPECT_EQ(c.fdcLocal.scalar("SELECT DBVERSION FROM PROJS").toInt(), 15);
    // Another project: the first one is let go entirely.
    ASSERT_TRUE(c.Connect2LocalDataBase({}, two.path(), true));
    // An epoch of 0 shows that no attachment to the first file lingers, including any that was
    // held to keep it started.
    EXPECT_EQ(trv::db::Database::attachEpoch(one.path()), 0u);
    EXPECT_NE(trv::db::Database::attachEpoch(two.path()), 0u);
    c.CloseLocal();
    EXPECT_FALSE(c.LocalConnected());
    EXPECT_EQ(trv::db::Database::attachEpoch(two.path()), 0u);
    c.CloseLocal(); // nothing open: no fault
}

TEST_F(Upgrade, BadDatabasesAreReportedAndLeftAlone)
{
    ZavDSConnection &c = ZavDSConnection::instance();
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.fdb");
    // The content has no Firebird header, and it is uniform so that any write to it shows in the
    // comparison at the end.
    ASSERT_TRUE(trv::test::writeFile(garbage, QByteArray(40000, 'g')));
    trv::test::TempDatabase empty;   // a Firebird database, but no project
    ASSERT_TRUE(empty.ok());
    // An attachment left open here would make the epoch check in the loop fail for this file.
    empty.closeDb();

    // The first two files fail when they are opened. The third opens as a database and is refused
    // afterwards for its content, hence the other message.
    const struct { const char *name; QString path; const char *message; } cases[] = {
        {"missing file", dir.filePath("nope.fdb"), "Kan de projectdatabase niet openen"},
        {"not a Firebird database", garbage, "Kan de projectdatabase niet openen"},
        {"Firebird but not a project", empty.path(), "geen projectdatabase"},
    };
    for (const auto &cs : cases) {
        trv::test::PromptScope prompts;
        trv::test::LogCapture log;
        EXPECT_FALSE(c.Connect2LocalDataBase({}, cs.path)) << cs.name;
        EXPECT_FALSE(c.LocalConnected()) << cs.name;
        EXPECT_TRUE(log.contains("ZavDSConnection.Connect2LocalDataBase")) << cs.name;
        // This is an ASSERT because the next line takes the first prompt, which needs a list that
        // is not empty.
        ASSERT_EQ(prompts->shown.size(), 1) << cs.name;
        EXPECT_TRUE(prompts->shown.first().contains(QString::fromUtf8(cs.message))) << cs.name << ": " << prompts->shown.first().toStdString();
        EXPECT_FALSE(c.LastErrorMessage.isEmpty()) << cs.name;
        // A file the engine refuses is reported as an attachment of the
        // window's own meets it, and nothing is left attached to it.
        trv::db::Database direct({cs.path, FBUser, FBPassword});
        // The empty Firebird database does open here, so the comparison of errors applies to the
        // two files the engine refuses.
        if (!direct.tryOpen(QStringLiteral("UpgradeTest.direct"))) {
            EXPECT_EQ(c.LastErrorClass, direct.lastErrorClass()) << cs.name;
            EXPECT_EQ(c.LastErrorMessage, direct.lastError()) << cs.name;
        }
        // This connection would itself count as an attachment, so it is closed before the epoch is
        // read.
        direct.close();
        EXPECT_EQ(trv::db::Database::attachEpoch(cs.path), 0u) << cs.name;
        // quiet: the caller shows its own dialog
        trv::test::PromptScope quiet;
        EXPECT_FALSE(c.Connect2LocalDataBase({}, cs.path, true));
        EXPECT_TRUE(quiet->shown.isEmpty());
    }
    EXPECT_EQ(trv::test::readFile(garbage), QByteArray(40000, 'g'));
    // The refused connections must not have created a version table or any other table in the
    // empty database.
    EXPECT_TRUE(trv::db::tables(empty.db()).isEmpty());
}

TEST_F(Upgrade, NewerDatabaseIsOpenedUnchangedWithAWarning)
{
    trv::test::TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok());
    // 17 lies above the 15 this software knows, as if a later release had upgraded the file.
    tdb.db().exec("UPDATE DBVERSION SET DBVERSIONNR = 17 WHERE DBVERSIONID = 1");
    tdb.closeDb();
    QStringList ran;
    TDataBaseVersions::BeforeStatement = [&](const QString &sql) { ran << sql; };
    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    ZavDSConnection &c = ZavDSConnection::instance();
    ASSERT_TRUE(c.Connect2LocalDataBase({}, tdb.path()));
    // DBVersion reports what the database says, not what the software expects.
    EXPECT_EQ(c.DBVersion, 17);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(log.contains("Software says version should be:15 --> Database version is:17"));
    // The warning does not stop the connection: Connect2LocalDataBase has already returned true.
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().contains("nieuwere versie"));
    // The stored number must stay 17, since lowering it would misstate the schema the file has.
    EXPECT_EQ(c.fdcLocal.scalar("SELECT DBVERSIONNR FROM DBVERSION").toInt(), 17);
}

TEST_F(Upgrade, DefaultFuseTypesAppend)
{
    trv::test::TempProjectDatabase tdb;
    ASSERT_TRUE(tdb.ok());
    EXPECT_EQ(TFuseSett::MakeDefaultFuses(tdb.db()), "OK");
    // The count is of rows, not of distinct names: 4P/63A is expected twice among the 32.
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM FUSETYPE").toInt(), 32);
    EXPECT_EQ(tdb.db().scalar("SELECT COUNT(*) FROM FUSETYPE WHERE FUSETYPENL = '4P/63A'").toInt(), 2);

    // Without a FUSETYPE table the inserts fail. The caller gets the error as text beginning with
    // "Exception: " and no exception is thrown, so it must compare the result with "OK".
    trv::test::TempDatabase noTable;
    trv::test::LogCapture log;
    const QString status = TFuseSett::MakeDefaultFuses(noTable.db());
    EXPECT_TRUE(status.startsWith("Exception: TFuseSett.MakeDefaultFuses; ")) << status.toStdString();
    EXPECT_TRUE(log.contains("TFuseSett.MakeDefaultFuses"));
}

TEST_F(Upgrade, FirebirdEngineCheck)
{
    // No probe is set at this point, so the real engine is asked and the test needs a running
    // Firebird.
    EXPECT_TRUE(TFirebird::IsFirebirdRunning());
    {
        trv::test::PromptScope prompts;
        trv::test::LogCapture log;
        EXPECT_TRUE(TFirebird::InstallFirebird());
        EXPECT_TRUE(log.contains("FireBird is running"));
        EXPECT_TRUE(prompts->shown.isEmpty());
    }
    // log and message are fragments to look for in the log and in the prompt. A missing engine
    // names the packages to install, while one that is there but silent gets a different text.
    const struct { trv::db::EngineState state; const char *log; const char *message; } cases[] = {
        {trv::db::EngineState::Missing, "FireBird is NOT Installed", "firebird3.0-server-core libfbclient2 libqt6sql6-ibase"},
        {trv::db::EngineState::Unreachable, "does not answer", "antwoordt niet"},
    };
    for (const auto &c : cases) {
        // The probe stands in for asking the engine, and it fills in detail as well as returning
        // the state.
        TFirebird::EngineProbe = [&](const QString &, QString *detail) { *detail = "simulated"; return c.state; };
        trv::test::PromptScope prompts;
        trv::test::LogCapture log;
        EXPECT_FALSE(TFirebird::IsFirebirdRunning());
        EXPECT_FALSE(TFirebird::InstallFirebird());
        EXPECT_TRUE(log.contains(c.log)) << c.log;
        // Two calls were made under this scope, and together they may show one prompt.
        ASSERT_EQ(prompts->shown.size(), 1);
        EXPECT_TRUE(prompts->shown.first().contains(c.message)) << prompts->shown.first().toStdString();
    }
    // The probe refers to the loop's variable and TearDown does not clear it. Left in place, it
    // would also make later tests see a simulated engine.
    TFirebird::EngineProbe = nullptr;
}
