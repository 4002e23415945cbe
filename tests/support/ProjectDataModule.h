#pragma once
// The shared central data module connected to a fresh version-15 project
// database (TempProjectDatabase), with the project folder set, and a
// connection of the test's own to look at the file. Header-only: it needs
// the data library, which the tests under tests/data/ and above link.
//
//   class MyTest : public trv::test::ProjectDataModuleTest {};
//   TEST_F(MyTest, X) { TOpenDataSets::MembersOpen(); ...; db().scalar("SELECT ..."); }
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "support/TempProjectDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace trv::test {

class ProjectDataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
        tdb.closeDb();
        dm.reset(TDataModuleKVS::CreateShared());
        ASSERT_TRUE(ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true))
            << ZavDSConnection::instance().LastErrorMessage.toStdString();
        ZavTheLocations::instance().ProjDir = tdb.folder();
    }
    void TearDown() override
    {
        if (dm)
            dm->SaveAndCloseAll();
        DataModuleKVS = nullptr;
        dm.reset();
        own.reset();
        ZavDSConnection::instance().fdcLocal.close();
        ZavTheLocations::instance().ProjDir.clear();
    }
    // A connection of the test's own, to look at the file.
    trv::db::Database &db()
    {
        if (!own) {
            own = std::make_unique<trv::db::Database>(ZavDSConnection::instance().fdcLocal.params());
            own->open();
        }
        return *own;
    }

    TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<trv::db::Database> own;
};

} // namespace trv::test
