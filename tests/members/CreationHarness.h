#pragma once
// Member creation on a real project database: the shared data module, the
// creation core with scripted prompts, and the steps a tile handler takes to
// prepare a box (list, addresses, names).
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/uAddNewMember.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace membertest {

struct Pos {
    int type;
    QString version;
};

struct Creation {
    // Prompts outlive the project: closing it may still report a refusal.
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule project;
    TAddNewMember form;

    Creation()
    {
        if (project.ok())
            TOpenDataSets::MembersOpen();
    }

    TDataModuleKVS &dm() { return project.dm(); }

    // The list of one box as a tile handler makes it: the first position's
    // type for all, then each entry's own type and version, the box
    // description in the first entry, the proposal, the names. Returns the
    // entries' ids.
    QStringList prepare(int group, const QString &tile, const QList<Pos> &members, const QString &boxDesc,
                        bool consecutive = false, int inputCount = 0)
    {
        form.CreatingStGr = group;
        form.CreatingNrOf = int(members.size());
        form.InputCount = inputCount;
        form.SelectedImage = tile;
        form.GenerateAllMemberIDs(int(members.size()), members.first().type, members.first().version);
        QStringList ids;
        trv::DataSet &l = *form.cdsToCreate;
        l.first();
        for (const Pos &p : members) {
            l.edit();
            l.fieldByName(QStringLiteral("MemberType")).setValue(p.type);
            l.fieldByName(QStringLiteral("Version")).setValue(p.version);
            if (l.recNo() == 1)
                l.fieldByName(QStringLiteral("BoxDesc")).setValue(boxDesc);
            l.post();
            ids << l.fieldByName(QStringLiteral("MemberID")).asString();
            l.next();
        }
        form.FindNewAddresses(consecutive);
        for (int i = 0; i < int(members.size()); ++i)
            form.Rows[size_t(i)].Name = QStringLiteral("%1 %2").arg(boxDesc).arg(i + 1);
        return ids;
    }

    // A member written straight into the database's members table.
    void seedMember(const QString &id, int group, int address, int type = 1, const QString &version = QStringLiteral("SWC_4"))
    {
        trv::test::appendMember(*dm().cdsMembers, id, group, address, id, version, type);
    }

    int count(const QString &sql) { return project.count(sql); }
    int membersInFile() { return count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS")); }
    int rowsOf(const QString &table, const QString &memberId)
    {
        return project.check()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MEMBERID = ?").arg(table), {memberId})
            .toInt();
    }
};

} // namespace membertest
