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
#include "support/TempProjectDatabase.h"

#include <QSqlQuery>
#include <iostream>
#include <memory>

namespace benchproject {

constexpr int kMembers = 1000;
constexpr int kLinesPerMember = 100;

inline QString memberId(int m) { return QString::number(1000000 + m * 7919); }

struct Project {
    trv::test::TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    bool ok = false;

    // connect: the shared data module is made and connected to it (else
    // the file is left for the program to open).
    explicit Project(bool connect = true, int members = kMembers)
    {
        if (!tdb.ok()) {
            std::cerr << "no database: " << tdb.error().toStdString() << "\n";
            return;
        }
        trv::db::Database &db = tdb.db();
        db.startTransaction();
        // Two statements prepared once: the set-up is not what is measured.
        QSqlQuery m(db.handle()), l(db.handle());
        m.prepare(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE)"
                                 " VALUES (?, ?, ?, ?, 'SWC_7', 1)"));
        l.prepare(QStringLiteral("INSERT INTO SWC (MEMBERID, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR)"
                                 " VALUES (?, ?, 48, -1, ?)"));
        for (int mi = 0; mi < members; ++mi) {
            m.bindValue(0, memberId(mi));
            m.bindValue(1, QStringLiteral("Member %1").arg(mi));
            m.bindValue(2, mi / 250);
            m.bindValue(3, 1 + mi % 250);
            m.exec();
            for (int li = 0; li < kLinesPerMember; ++li) {
                l.bindValue(0, memberId(mi));
                l.bindValue(1, memberId((mi + li) % members));
                l.bindValue(2, li);
                l.exec();
            }
        }
        m.finish();
        l.finish();
        db.commit();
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
