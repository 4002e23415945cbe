#pragma once
// The shared central data module (DataModuleKVS) connected to a fresh
// version-15 project database (TempProjectDatabase) the way the program
// connects an opened project, with the project folder set, and a connection
// of the test's own to look at the file. Header-only: it needs the data
// library, which the tests under tests/data/ and above link.
//
// As a fixture:
//   class MyTest : public trv::test::ProjectDataModuleTest {};
//   TEST_F(MyTest, X) { TOpenDataSets::MembersOpen(); ...; db().scalar("SELECT ..."); }
// As an object (suite-wide state, benchmarks, harnesses):
//   trv::test::ProjectDataModule p;
//   ASSERT_TRUE(p.ok()) << p.error().toStdString();
//   p.dm().cdsMembers ...; p.count("SELECT COUNT(*) FROM SWC");
//   auto fresh = p.freshModule();   // a new instance reading the file
//   trv::test::ProjectDataModule q(folder);  // the file copied into folder
//                                            // (a small file system, say)
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/MemberRows.h"
#include "support/TempProjectDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace trv::test {

class ProjectDataModule {
public:
    explicit ProjectDataModule(const QString &folder = {})
    {
        if (!m_tdb.ok()) {
            m_error = m_tdb.error();
            return;
        }
        m_tdb.closeDb();
        QString path = m_tdb.path();
        if (!folder.isEmpty()) {
            path = folder + QStringLiteral("project.fdb");
            if (!QFile::copy(m_tdb.path(), path)) {
                m_error = QStringLiteral("the project could not be copied to ") + folder;
                return;
            }
        }
        m_dm.reset(TDataModuleKVS::CreateShared());
        if (!ZavDSConnection::instance().Connect2LocalDataBase(QString(), path, true)) {
            m_error = ZavDSConnection::instance().LastErrorMessage;
            return;
        }
        ZavTheLocations::instance().ProjDir = folder.isEmpty() ? m_tdb.folder() : folder;
        m_ok = true;
    }
    ~ProjectDataModule()
    {
        if (m_dm)
            m_dm->SaveAndCloseAll();
        DataModuleKVS = nullptr;
        m_dm.reset();
        m_check.reset();
        ZavDSConnection::instance().fdcLocal.close();
        ZavTheLocations::instance().ProjDir.clear();
    }
    ProjectDataModule(const ProjectDataModule &) = delete;
    ProjectDataModule &operator=(const ProjectDataModule &) = delete;

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }
    TDataModuleKVS &dm() { return *m_dm; }
    const TempProjectDatabase &database() const { return m_tdb; }

    // A connection of the test's own, to look at the file.
    trv::db::Database &check()
    {
        if (!m_check) {
            m_check = std::make_unique<trv::db::Database>(ZavDSConnection::instance().fdcLocal.params());
            m_check->open();
        }
        return *m_check;
    }
    int count(const QString &sql) { return check().scalar(sql).toInt(); }
    // Closes the test's own connection (with the program's, the last
    // attachment: the engine then reads the file anew, as after a restart).
    void closeCheck() { m_check.reset(); }

    // A new data-module instance with its own connection to the same file:
    // it sees only what reached the database.
    std::unique_ptr<TDataModuleKVS> freshModule() { return TDataModuleKVS::CreatePrivate(m_dm.get()); }

private:
    TempProjectDatabase m_tdb;
    std::unique_ptr<TDataModuleKVS> m_dm;
    std::unique_ptr<trv::db::Database> m_check;
    bool m_ok = false;
    QString m_error;
};

class ProjectDataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project = std::make_unique<ProjectDataModule>();
        ASSERT_TRUE(project->ok()) << project->error().toStdString();
        dm = &project->dm();
    }
    void TearDown() override
    {
        dm = nullptr;
        project.reset();
    }
    trv::db::Database &db() { return project->check(); }
    const TempProjectDatabase &tdb() const { return project->database(); }

    std::unique_ptr<ProjectDataModule> project;
    TDataModuleKVS *dm = nullptr;
};

} // namespace trv::test
