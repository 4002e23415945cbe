#pragma once
// A fresh project database at schema version 15 per test: made from the
// schema script (TCreateDB) and the upgrade steps once by the build (or once
// per test executable run without it), then copied. Header-only, because it needs the data library, which only the
// tests under tests/data/ and above link.
//
//   trv::test::TempProjectDatabase tdb;
//   ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
//   tdb.db().select("SELECT * FROM BUILDING");   // or open tdb.path() yourself
//   // or: ZavDSConnection::instance().Connect2LocalDataBase({}, tdb.path());
//
// The database holds the default rows of a new project (buildings, floors,
// rooms, the admin login, the PROJS row, the 16 fuse types, "VOEDING 1");
// tdb.guid() is the GUID in PROJS.
#include "data/uCreateDB.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "platform/db/FirebirdApi.h"
#include "support/TempDatabase.h"

#include <QFile>
#include <QFileInfo>

namespace trv::test {

class TempProjectDatabase : public TempDatabase {
public:
    TempProjectDatabase() : TempDatabase(templateKey(), &build) {}

    // The template's key; the build makes it as "<key>.fdb" (MakeTemplates.cpp).
    static QString templateKey() { return QStringLiteral("project-v15"); }

    static QString guid() { return QStringLiteral("5B0C2E1A-7D4F-4C39-9A61-0E8B3F2D7C15"); }

    // A fresh project at path, a file of the caller's.
    static bool copyTo(const QString &path, QString *error) { return copyOf(templateKey(), &build, path, error); }

    static bool build(const QString &path, QString *error)
    {
        // The template is made with the program's login, like a real project.
        const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
        const QString made = folder + guid() + QStringLiteral(".fdb");
        {
            TCreateDB form;
            form.Quiet = true;
            if (!form.CreateNewDatabase(folder, guid())) {
                *error = form.LastError;
                return false;
            }
        }
        trv::db::setForcedWrites({made, FBUser, FBPassword}, false);
        try {
            trv::db::Database db({made, FBUser, FBPassword});
            db.open();
            const int v = TDataBaseVersions::CheckDataBaseVersions(db, TDataBaseVersions::CurrentVersion);
            if (v != TDataBaseVersions::CurrentVersion) {
                *error = QStringLiteral("upgrade ended at version %1").arg(v);
                return false;
            }
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
            return false;
        }
        if (!QFile::rename(made, path)) {
            *error = QStringLiteral("cannot move %1 to %2").arg(made, path);
            return false;
        }
        return true;
    }
};

} // namespace trv::test
