#pragma once
// A fresh Firebird database file per test, fast.
//
// The first TempDatabase made with a given template key builds that
// template once per test executable (in a private temporary folder); every
// TempDatabase, the first included, then gets its own copy of the file in
// its own temporary folder, removed when the object goes. A template the
// build made ("<key>.fdb" in builtTemplates(): the project template, made
// once for every test program) is copied instead of built.
//
//   trv::test::TempDatabase tdb;              // empty UTF8 database, no tables
//   ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
//   tdb.db().exec("CREATE TABLE T (A INTEGER)");   // opened on first use
//   tdb.path();      // the .fdb file; tdb.folder() its folder (with '/')
//   tdb.params();    // ConnectionParams for your own trv::db::Database
//   tdb.closeDb();   // close the fixture's own connection (e.g. before
//                    // code under test opens the file itself — the
//                    // embedded engine shares the file within the process,
//                    // so closing is only needed for copies or deletion)
//
// Own templates: pass a key and a builder that creates the database file
// at the given path (it must leave no connection open):
//   TempDatabase tdb("members", [](const QString &path, QString *err) { ... return true; });
//
// A version-15 project database (schema script + all upgrade steps) comes
// from TempProjectDatabase.h (it needs the data library).
#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace trv::test {

using DatabaseBuilder = std::function<bool(const QString &path, QString *error)>;

class TempDatabase {
public:
    TempDatabase();
    TempDatabase(const QString &templateKey, const DatabaseBuilder &build);
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }
    const QString &path() const { return m_path; }
    const QString &folder() const { return m_folder; }
    trv::db::ConnectionParams params() const;

    // The fixture's own connection, opened on first use (throws trv::Error
    // when the file cannot be opened).
    trv::db::Database &db();
    void closeDb();

    // Copies the key's template (built first with build, once per test
    // program) to path, a file no TempDatabase owns; false with the reason
    // in error when it cannot.
    static bool copyOf(const QString &templateKey, const DatabaseBuilder &build, const QString &path, QString *error);
    // Builds a template at path with build and makes it fast to write, as
    // the first TempDatabase of a key does.
    static bool buildTemplate(const DatabaseBuilder &build, const QString &path, QString *error);
    // The folder of the templates the build made, "<build>/test-templates/"
    // from TRAMVELO_BINARY_DIR (ctest sets it); empty when that is not set.
    static QString builtTemplates();

    // The user name and password the fixtures create databases with.
    static QString user() { return QStringLiteral("SYSDBA"); }
    static QString password() { return QStringLiteral("masterkey"); }

private:
    void init(const QString &templateKey, const DatabaseBuilder &build);

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
    bool m_ok = false;
    QString m_error;
    std::unique_ptr<trv::db::Database> m_db;
};

} // namespace trv::test
