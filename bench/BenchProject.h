#pragma once
// A project database of 1,000 members (or as many as asked) with 100 relay
// lines each (100,000 action lines), set up like a real project (forced
// writes on), and the shared data module connected to it. Made once per
// benchmark program.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "platform/db/FirebirdApi.h"
#include "support/ScaleProject.h"
#include "support/TempProjectDatabase.h"

#include <iostream>
#include <memory>

namespace benchproject {

constexpr int kMembers = 1000;
constexpr int kLinesPerMember = 100;

inline QString memberId(int m) { return trv::test::ScaleShape::memberId(m); }

struct Project {
    trv::test::TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    bool ok = false;

    // connect: the shared data module is made and connected to it (else
    // the file is left for the program to open). lineNames: every line a
    // name of its own (else none). linesPerMember: the relay lines of each
    // member (1,000 for a million lines on a thousand members).
    explicit Project(bool connect = true, int members = kMembers, bool lineNames = false,
                     int linesPerMember = kLinesPerMember)
    {
        if (!tdb.ok()) {
            std::cerr << "no database: " << tdb.error().toStdString() << "\n";
            return;
        }
        try {
            trv::test::fillScaleProject(tdb.db(), {members, linesPerMember, lineNames});
        } catch (const std::exception &e) {
            std::cerr << "filling the project: " << e.what() << "\n";
            return;
        }
        tdb.closeDb();
        // Like a real project: every commit reaches the disk.
        trv::db::setForcedWrites({tdb.path(), FBUser, FBPassword}, true);
        if (!connect) {
            ok = true;
            return;
        }
        dm.reset(TDataModuleKVS::CreateShared());
        ok = ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true);
        ZavTheLocations::instance().ProjDir = tdb.folder();
    }
};

} // namespace benchproject
