#pragma once
// The schema version of a project database and the upgrade steps that bring
// it to the version this program works with (15).
//
// The version is DBVERSION.DBVERSIONNR of the row with DBVERSIONID 1, or,
// before version 4, DBVERSIE.VERSIE (0 without a row). Each step N runs its
// statements and records version N. Every statement is guarded by a look at
// the RDB$ metadata (a table that exists is not created again, a column that
// is gone is not dropped again, ...), so a step that stopped half-way is
// completed on the next connection. The chain stops at a step that fails:
// later steps would build on a schema that isn't there.
//
// A database that is up to date runs no DDL: one read of the version and the
// UPDATE of PROJS.DBVERSION.
#include <QString>
#include <functional>

namespace trv::db { class Database; }

class TDataBaseVersions {
public:
    static constexpr int CurrentVersion = 15;

    // Reads the version, runs the missing steps, logs the outcome and writes
    // the version into PROJS.DBVERSION. Returns the version the database has
    // afterwards. Throws trv::Error when the version can't be read at all
    // (no DBVERSION and no DBVERSIE: not a project database); no statement
    // is run then.
    static int CheckDataBaseVersions(int CurrentDBVersion);               // the open project
    static int CheckDataBaseVersions(trv::db::Database &db, int CurrentDBVersion);

    // Logs "DB ver. under review: <Ver>" and runs the step from Ver to Ver+1
    // (0 runs step 1 ... 14 runs step 15); other values only log. Returns
    // false when the step failed (logged, not thrown).
    static bool UpgradeDB(int Ver);
    static bool UpgradeDB(trv::db::Database &db, int Ver);

    // One step each; false when it failed (logged).
    static bool UpdateToVersion(trv::db::Database &db, int N);
    static bool UpdateToVersion1(trv::db::Database &db) { return UpdateToVersion(db, 1); }
    static bool UpdateToVersion2(trv::db::Database &db) { return UpdateToVersion(db, 2); }
    static bool UpdateToVersion3(trv::db::Database &db) { return UpdateToVersion(db, 3); }
    static bool UpdateToVersion4(trv::db::Database &db) { return UpdateToVersion(db, 4); }
    static bool UpdateToVersion5(trv::db::Database &db) { return UpdateToVersion(db, 5); }
    static bool UpdateToVersion6(trv::db::Database &db) { return UpdateToVersion(db, 6); }
    static bool UpdateToVersion7(trv::db::Database &db) { return UpdateToVersion(db, 7); }
    static bool UpdateToVersion8(trv::db::Database &db) { return UpdateToVersion(db, 8); }
    static bool UpdateToVersion9(trv::db::Database &db) { return UpdateToVersion(db, 9); }
    static bool UpdateToVersion10(trv::db::Database &db) { return UpdateToVersion(db, 10); }
    static bool UpdateToVersion11(trv::db::Database &db) { return UpdateToVersion(db, 11); }
    static bool UpdateToVersion12(trv::db::Database &db) { return UpdateToVersion(db, 12); }
    static bool UpdateToVersion13(trv::db::Database &db) { return UpdateToVersion(db, 13); }
    static bool UpdateToVersion14(trv::db::Database &db) { return UpdateToVersion(db, 14); }
    static bool UpdateToVersion15(trv::db::Database &db) { return UpdateToVersion(db, 15); }

    // The version as stored (see above); throws trv::Error when neither
    // version table exists.
    static int ReadVersion(trv::db::Database &db);

    // Called before the fuse-box table is rebuilt (the data module closes its
    // fuse-box dataset here).
    static inline std::function<void()> FuseBoxClose;
    // Sees every upgrade statement before it runs; a test throws from it to
    // stop a step half-way.
    static inline std::function<void(const QString &sql)> BeforeStatement;
};
