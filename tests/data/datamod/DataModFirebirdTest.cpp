// The data module on a real version-15 project database: write-through of
// each family reaches the file, private instances see what the shared one
// applied, the dictionaries follow MEMBERS, and switching projects closes
// everything.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/ProjectDataModule.h"
#include "support/HeapInUse.h"
#include "support/QtPrinters.h"
#include "support/ScaleProject.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QSqlRecord>
#include <gtest/gtest.h>

using trv::DataSet;

namespace {

class DataModFirebird : public trv::test::ProjectDataModuleTest {
protected:
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
};

void addMember(DataSet &m, const QString &id, int group, int address, const QString &name)
{
    trv::test::appendMember(m, id, group, address, name, QStringLiteral("SWC_7"));
}

} // namespace

TEST_F(DataModFirebird, EachFamilyWritesThroughAndCounts)
{
    TOpenDataSets::MembersOpen();
    const int cloud0 = dm->CloudProjectUpdateNr;
    addMember(*dm->cdsMembers, QStringLiteral("1001"), 3, 12, QStringLiteral("Keuken"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE \"GROUP\" = 3 AND ADDRESS = 12")), 1);
    EXPECT_EQ(dm->CloudProjectUpdateNr, cloud0 + 1);
    EXPECT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("1001")), QStringLiteral("3;12;Keuken"));
    EXPECT_GT(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERKEY")).asInteger(), 0);

    // Action line (detail of the member), edited and deleted right after insert.
    TOpenDataSets::SWCOpen();
    DataSet &swc = *dm->cdsSWC;
    swc.append();
    EXPECT_EQ(swc.fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("1001"));
    swc.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("1001"));
    swc.fieldByName(QStringLiteral("FUNCTION")).setValue(32);
    swc.fieldByName(QStringLiteral("ACTIONNR")).setValue(43);
    swc.post();
    EXPECT_EQ(swc.fieldByName(QStringLiteral("AName")).asString(), QStringLiteral("Keuken"));
    EXPECT_EQ(swc.fieldByName(QStringLiteral("AActionNr")).asInteger(), 1);
    swc.edit();
    swc.fieldByName(QStringLiteral("FUNCTION")).setValue(48);
    swc.post();
    EXPECT_EQ(count(QStringLiteral("SELECT \"FUNCTION\" FROM SWC WHERE MEMBERID = '1001'")), 48);
    const int modules = dm->UpdateNrModules;
    swc.remove();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SWC")), 0);
    EXPECT_EQ(dm->UpdateNrModules, modules + 1);

    // Building, project, designer and player families.
    const struct { const char *table; const char *field; int TUpdateCounters::*counter; bool backup; } cases[] = {
        {"BUILDING", "BUILDING", &TUpdateCounters::UpdateNrBuilding, true},
        {"PASSWD", "USERNAME", &TUpdateCounters::UpdateNrProject, true},
        {"MTEXPORT", "NAAM", &TUpdateCounters::UpdateNrMT, true},
        {"SONOSPLAYERS", "SONOSNAME", &TUpdateCounters::UpdateNrUpNP, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        dm->BackupReadyForVLT = false;
        DataSet *ds = dm->DataSetByName(QString::fromLatin1(c.table));
        TOpenDataSets::OpenADataSet(ds);
        const int before = count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(c.table));
        const int counter = (*dm->Counters).*c.counter;
        ds->append();
        ds->fieldByName(QString::fromLatin1(c.field)).setValue(QStringLiteral("nieuw"));
        ds->post();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(c.table)), before + 1);
        EXPECT_EQ((*dm->Counters).*c.counter, counter + 1);
        EXPECT_EQ(dm->BackupReadyForVLT, c.backup);
        ds->remove();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(c.table)), before);
    }
}

TEST_F(DataModFirebird, LongTextsFitTheColumnsTheyAreStoredIn)
{
    // Fields are as wide as their columns: a long name is cut to fit and
    // stored, where a wider field would make the apply fail.
    TOpenDataSets::RGBWCOpen();
    dm->cdsRGBWC->clearMasterSource();
    dm->cdsRGBWC->append();
    dm->cdsRGBWC->fieldByName(QStringLiteral("COLORNAME")).setValue(QString(60, QLatin1Char('x')));
    dm->cdsRGBWC->post();
    EXPECT_EQ(dm->cdsRGBWC->changeCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT CHAR_LENGTH(COLORNAME) FROM RGBWC")), 30);
}

TEST_F(DataModFirebird, PrivateInstanceReadsWhatTheSharedOneApplied)
{
    TOpenDataSets::MembersOpen();
    addMember(*dm->cdsMembers, QStringLiteral("2002"), 4, 1, QStringLiteral("Hal"));
    auto p = TDataModuleKVS::CreatePrivate();
    ASSERT_TRUE(p->fdcLocal() && p->fdcLocal()->isOpen());
    EXPECT_NE(p->fdcLocal(), dm->fdcLocal());
    EXPECT_EQ(p->fdcLocal()->params().user, dm->fdcLocal()->params().user);
    EXPECT_EQ(p->fdcLocal()->params().password, dm->fdcLocal()->params().password);
    TOpenDataSets::OpenADataSet(p->cdsMembers);
    ASSERT_TRUE(p->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("2002")}));
    EXPECT_EQ(p->cdsMembers->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Hal"));

    // And the other way round; the private post raises the shared counters.
    const int before = dm->UpdateNr;
    addMember(*p->cdsMembers, QStringLiteral("3003"), 4, 2, QStringLiteral("Trap"));
    EXPECT_EQ(dm->UpdateNr, before + 1);
    // The shared dictionaries follow what is stored, also by a private instance.
    EXPECT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("3003")), QStringLiteral("4;2;Trap"));
    TOpenDataSets::MembersOpen();
    EXPECT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("3003")}));
}

TEST_F(DataModFirebird, SwitchingProjectsClosesEveryDataset)
{
    for (DataSet *ds : dm->TableDataSets())
        TOpenDataSets::OpenADataSet(ds);
    for (DataSet *ds : dm->TableDataSets())
        EXPECT_TRUE(ds->active()) << ds->name().toStdString();
    ASSERT_TRUE(ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb().path(), true));
    for (DataSet *ds : dm->TableDataSets())
        EXPECT_FALSE(ds->active()) << ds->name().toStdString();
    // The datasets work on the new connection.
    TOpenDataSets::FuseBoxOpen();
    EXPECT_TRUE(dm->cdsFuseBox->active());
}

TEST_F(DataModFirebird, ShutterRelayDescriptionReadsTheStoredParam4)
{
    TOpenDataSets::MembersOpen();
    addMember(*dm->cdsMembers, QStringLiteral("4004"), 1, 1, QStringLiteral("Rolluik"));
    dm->cdsMembers->edit();
    dm->cdsMembers->fieldByName(QStringLiteral("PARAM4")).setValue(-1);
    dm->cdsMembers->post();
    addMember(*dm->cdsMembers, QStringLiteral("5005"), 1, 2, QStringLiteral("Licht"));
    ZavCStuff &cs = ZavCStuff::instance();
    EXPECT_NE(cs.FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("4004")),
              cs.FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("5005")));
    EXPECT_EQ(cs.FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("5005")),
              cs.FindMemberTypeDescNLByMemberTypeType(1, QStringLiteral("none")));
}

TEST_F(DataModFirebird, ProjectSaveReadsAgainOnlyWhatChangedAroundIt)
{
    TOpenDataSets::MembersOpen();
    TOpenDataSets::SWCOpen();
    TOpenDataSets::RTCOpen();
    addMember(*dm->cdsMembers, QStringLiteral("1001"), 3, 12, QStringLiteral("Keuken"));
    addMember(*dm->cdsMembers, QStringLiteral("1002"), 3, 13, QStringLiteral("Hal"));
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("1002")}));
    QMap<QString, int> opened;
    for (DataSet *ds : {dm->cdsMembers, dm->cdsSWC, dm->cdsRTC})
        ds->afterOpen = [&opened](DataSet &d) { ++opened[d.name()]; };

    // Nothing pending and nothing written around them: nothing is read again,
    // the members stay where they stood.
    TOpenDataSets::SaveAllXML(false);
    EXPECT_TRUE(opened.isEmpty()) << opened.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("1002"));

    // A private instance stores an action line: only that table is read again
    // and shows it.
    {
        auto p = TDataModuleKVS::CreatePrivate(dm);
        TOpenDataSets::OpenADataSet(p->cdsSWC);
        p->cdsSWC->append();
        p->cdsSWC->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("1001"));
        p->cdsSWC->fieldByName(QStringLiteral("ACTIONNR")).setValue(42);
        p->cdsSWC->post();
        ASSERT_EQ(p->cdsSWC->changeCount(), 0);
    }
    TOpenDataSets::SaveAllXML(false);
    EXPECT_EQ(opened.value(dm->cdsSWC->name()), 1);
    EXPECT_EQ(opened.size(), 1) << opened.keys().join(QLatin1Char(' ')).toStdString();
    dm->cdsSWC->clearMasterSource();
    EXPECT_TRUE(dm->cdsSWC->locate(QStringLiteral("ACTIONNR"), {42}));

    // Read once, it is up to date again.
    opened.clear();
    TOpenDataSets::SaveAllXML(false);
    EXPECT_TRUE(opened.isEmpty());
}

// A project of many action lines, every name its own (nothing to share),
// through the paths a large project takes: opened as a detail of the
// members, filtered, edited, added to and deleted from, saved (read again)
// and closed; the file and a second open hold exactly what was done.
TEST_F(DataModFirebird, ManyLinesOpenFilterEditSaveAndCloseWithNothingLost)
{
    constexpr int kMembers = 12, kLines = 100;
    auto id = [](int m) { return QString::number(700000 + m * 31); };
    auto lineName = [](int m, int l) { return QStringLiteral("lijn %1/%2").arg(m).arg(l); };
    // What each line is expected to hold: member id and number -> name.
    QMap<QPair<QString, int>, QString> expected;
    {
        trv::db::Database &d = db();
        d.startTransaction();
        for (int m = 0; m < kMembers; ++m) {
            d.exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE)"
                                  " VALUES (?, ?, 1, ?, 'SWC_7', 1)"),
                   {id(m), QStringLiteral("Lid %1").arg(m), m + 1});
            for (int l = 0; l < kLines; ++l) {
                d.exec(QStringLiteral("INSERT INTO SWC (MEMBERID, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR, DATANAME)"
                                      " VALUES (?, ?, 48, -1, ?, ?)"),
                       {id(m), id((m + l) % kMembers), l, lineName(m, l)});
                expected[{id(m), l}] = lineName(m, l);
            }
        }
        d.commit();
    }
    auto lines = [this] {
        QMap<QPair<QString, int>, QString> got;
        for (const QSqlRecord &r : db().select(QStringLiteral("SELECT MEMBERID, ACTIONNR, DATANAME FROM SWC")))
            got[{r.value(0).toString(), r.value(1).toInt()}] = r.value(2).toString();
        return got;
    };
    // Every member's lines as the dataset shows them, walked as a detail.
    auto shown = [this] {
        QMap<QPair<QString, int>, QString> got;
        DataSet &members = *dm->cdsMembers;
        DataSet &swc = *dm->cdsSWC;
        for (members.first(); !members.eof(); members.next())
            for (swc.first(); !swc.eof(); swc.next()) {
                EXPECT_EQ(swc.fieldByName(QStringLiteral("MEMBERID")).asString(),
                          members.fieldByName(QStringLiteral("MEMBERID")).asString());
                got[{swc.fieldByName(QStringLiteral("MEMBERID")).asString(), swc.fieldByName(QStringLiteral("ACTIONNR")).asInteger()}] =
                    swc.fieldByName(QStringLiteral("DATANAME")).asString();
            }
        return got;
    };

    TOpenDataSets::MembersOpen();
    dm->CreateDictionaries();
    TOpenDataSets::SWCOpen();
    EXPECT_EQ(shown(), expected);

    // Filtered: only the later lines, each still the right one.
    DataSet &swc = *dm->cdsSWC;
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id(5)}));
    ASSERT_TRUE(swc.setFilter(QStringLiteral("ActionNr >= 90")));
    swc.setFiltered(true);
    EXPECT_EQ(swc.recordCount(), 10);
    for (swc.first(); !swc.eof(); swc.next()) {
        const QPair<QString, int> key(id(5), swc.fieldByName(QStringLiteral("ACTIONNR")).asInteger());
        EXPECT_EQ(swc.fieldByName(QStringLiteral("DATANAME")).asString(), expected.value(key));
    }
    swc.setFiltered(false);

    // Edits, a new line and a deleted one, each written through.
    for (int m : {0, 5, kMembers - 1}) {
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id(m)}));
        ASSERT_TRUE(swc.locate(QStringLiteral("MemberID;ActionNr"), {id(m), 7}));
        swc.edit();
        swc.fieldByName(QStringLiteral("DATANAME")).setAsString(QStringLiteral("nieuw %1").arg(m));
        swc.post();
        expected[{id(m), 7}] = QStringLiteral("nieuw %1").arg(m);
    }
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id(3)}));
    ASSERT_TRUE(swc.locate(QStringLiteral("MemberID;ActionNr"), {id(3), 50}));
    swc.remove();
    expected.remove({id(3), 50});
    swc.append();
    swc.fieldByName(QStringLiteral("ACTIONNR")).setValue(kLines);
    swc.fieldByName(QStringLiteral("DATANAME")).setAsString(QStringLiteral("erbij"));
    swc.post();
    expected[{id(3), kLines}] = QStringLiteral("erbij");
    EXPECT_EQ(swc.changeCount(), 0);
    EXPECT_EQ(lines(), expected);

    // Saved with its query (read again), then closed and opened afresh.
    TOpenDataSets::SWCSave(true);
    EXPECT_EQ(shown(), expected);
    TOpenDataSets::SWCClose();
    EXPECT_EQ(lines(), expected);
    TOpenDataSets::SWCOpen();
    EXPECT_EQ(shown(), expected);
}

// The program's own action table, a dataset that lives as long as the
// data module, read from the file, changed, saved and closed a thousand
// times (texts all different, so nothing is shared): after a warm-up the
// heap in use stays where it was, and the file holds the last change of
// each line and nothing else changed.
TEST_F(DataModFirebird, TheActionTableOpenedChangedAndClosedAThousandTimesHoldsNoMoreMemory)
{
    const trv::test::ScaleShape shape{4, 25, true};
    trv::test::ScaleExpected expected(shape);
    ASSERT_NO_THROW(trv::test::fillScaleProject(db(), shape));
    TOpenDataSets::MembersOpen();
    DataSet &members = *dm->cdsMembers;
    DataSet &swc = *dm->cdsSWC;
    auto round = [&](int n) {
        const int m = n % shape.members, nr = (n / shape.members) % shape.linesPerMember;
        TOpenDataSets::SWCOpen();
        ASSERT_TRUE(members.locate(QStringLiteral("MEMBERID"), {trv::test::ScaleShape::memberId(m)}));
        ASSERT_TRUE(swc.locate(QStringLiteral("MemberID;ActionNr"), {trv::test::ScaleShape::memberId(m), nr}));
        trv::test::ScaleLine line = *expected.line(m, nr);
        line.name = QStringLiteral("ronde %1").arg(n, 4, 10, QLatin1Char('0'));
        swc.edit();
        swc.fieldByName(QStringLiteral("DATANAME")).setAsString(line.name);
        swc.post();
        expected.set(m, nr, line);
        ASSERT_TRUE(TOpenDataSets::SWCSave(true));
        ASSERT_TRUE(TOpenDataSets::SWCClose());
    };
    for (int n = 0; n < 100; ++n)
        ASSERT_NO_FATAL_FAILURE(round(n));
    const size_t before = trv::test::heapInUse();
    for (int n = 100; n < 1000; ++n)
        ASSERT_NO_FATAL_FAILURE(round(n));
    const size_t after = trv::test::heapInUse();
    // Every round's texts are as long as the last's; a leak of even a few
    // bytes a round (a row, a text, a statement) shows well above this.
    EXPECT_LT(after, before + 32 * 1024) << "heap grew from " << before << " to " << after;
    EXPECT_EQ(expected.differences(db()), QStringList());
    TOpenDataSets::SWCOpen();
    EXPECT_EQ(expected.differences(members, swc), QStringList());
}

// A group of writes that the database refuses undoes the tables it wrote and
// nothing else: a row refused earlier on its own, kept pending to go with its
// table's next save, and a row being edited in another table stay as they
// were, and the user reads the group's refusal only.
TEST_F(DataModFirebird, ARefusedGroupUndoesOnlyTheTablesItWrote)
{
    db().exec(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'row refused'"));
    for (const char *table : {"BUILDING", "PASSWD"})
        db().exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE_%1 FOR %1 BEFORE INSERT OR UPDATE AS BEGIN "
                                 "IF (NEW.%2 = 'weigeren') THEN EXCEPTION TEST_REFUSED; END")
                      .arg(QLatin1String(table), QLatin1String(table[0] == 'B' ? "BUILDING" : "USERNAME")));
    dm->fdcLocal()->open(); // takes the triggers

    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    DataSet &building = *dm->cdsBuilding, &passwd = *dm->cdsPasswd, &floor = *dm->cdsFloor;
    for (DataSet *ds : {&building, &passwd, &floor})
        TOpenDataSets::OpenADataSet(ds);
    floor.clearMasterSource();

    // Refused on its own: told, and kept pending.
    building.append();
    building.fieldByName(QStringLiteral("BUILDING")).setValue(QStringLiteral("weigeren"));
    building.post();
    ASSERT_EQ(building.changeCount(), 1);
    ASSERT_EQ(prompts->shown.size(), 1);
    // Being edited, not posted.
    ASSERT_FALSE(floor.isEmpty());
    floor.edit();
    const QString floorName = floor.fieldByName(QStringLiteral("FLOOR")).asString() + QStringLiteral(" (bewerkt)");
    floor.fieldByName(QStringLiteral("FLOOR")).setValue(floorName);

    const int users = count(QStringLiteral("SELECT COUNT(*) FROM PASSWD"));
    bool stored = true;
    {
        TStoreTogether group(*dm);
        passwd.append();
        passwd.fieldByName(QStringLiteral("USERNAME")).setValue(QStringLiteral("nieuw"));
        passwd.post();
        passwd.append();
        passwd.fieldByName(QStringLiteral("USERNAME")).setValue(QStringLiteral("weigeren"));
        passwd.post();
        stored = group.Commit();
    }
    EXPECT_FALSE(stored);
    // The group's table shows what the database holds.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PASSWD")), users);
    EXPECT_EQ(passwd.recordCount(), users);
    EXPECT_EQ(passwd.changeCount(), 0);
    // The others keep what they held.
    EXPECT_EQ(building.changeCount(), 1);
    EXPECT_TRUE(building.locate(QStringLiteral("BUILDING"), {QStringLiteral("weigeren")}));
    EXPECT_EQ(floor.state(), trv::DataSetState::Edit);
    EXPECT_EQ(floor.fieldByName(QStringLiteral("FLOOR")).asString(), floorName);
    // In words to act on; the database's own text is in the error log.
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_TRUE(prompts->shown.last().startsWith(QStringLiteral("De wijziging (Passwd) werd niet bewaard")))
        << prompts->shown.last().toStdString();
    EXPECT_FALSE(prompts->shown.last().contains(QStringLiteral("row refused")));
    EXPECT_TRUE(log.contains(QStringLiteral("row refused")));
    floor.cancel();
    building.cancelUpdates();
}

// Rows waiting in a table (refused earlier, kept to go with the table's
// next save) go with a group that writes that table; when the group is not
// stored they wait again as they did, whether the group's transaction
// refused them once more or took them before it was undone.
TEST_F(DataModFirebird, RowsWaitingBeforeAFailedGroupWaitAgain)
{
    db().exec(QStringLiteral("INSERT INTO BUILDING (BUILDING) VALUES ('weigeren')"));
    db().exec(QStringLiteral("INSERT INTO BUILDING (BUILDING) VALUES ('Garage')"));
    db().exec(QStringLiteral("CREATE EXCEPTION TEST_REFUSED 'row refused'"));
    // A row named 'weigeren' is refused always (stored, changed to or
    // deleted), one named 'eenmaal' the first time of a connection only.
    db().exec(QStringLiteral("CREATE TRIGGER TEST_REFUSE_BUILDING FOR BUILDING BEFORE INSERT OR UPDATE OR DELETE AS "
                             "BEGIN IF (COALESCE(NEW.BUILDING, OLD.BUILDING) = 'weigeren' OR "
                             "(NEW.BUILDING = 'eenmaal' AND RDB$GET_CONTEXT('USER_SESSION', 'TEST_ONCE') IS NULL)) "
                             "THEN BEGIN RDB$SET_CONTEXT('USER_SESSION', 'TEST_ONCE', 1); EXCEPTION TEST_REFUSED; END END"));

    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    DataSet &building = *dm->cdsBuilding;
    const auto rows = [&] {
        QStringList out;
        auto c = building.clone(true);
        for (c->first(); !c->eof(); c->next())
            out << c->fieldByName(QStringLiteral("BUILDING")).asString();
        out.sort();
        return out;
    };
    const auto stored = [&] {
        QStringList out;
        for (const QSqlRecord &r : db().select(QStringLiteral("SELECT BUILDING FROM BUILDING")))
            out << r.value(0).toString();
        out.sort();
        return out;
    };
    const auto named = [&](const char *name) {
        return building.locate(QStringLiteral("BUILDING"), {QString::fromLatin1(name)});
    };
    const auto append = [&](const char *name) {
        building.append();
        building.fieldByName(QStringLiteral("BUILDING")).setValue(QString::fromLatin1(name));
        building.post();
    };
    struct Case {
        const char *name;
        std::function<void()> wait; // leaves one change waiting
    };
    const Case cases[] = {
        {"a new row, refused again", [&] { append("weigeren"); }},
        {"a new row, taken by the group's transaction", [&] { append("eenmaal"); }},
        {"a changed row, refused again",
         [&] {
             ASSERT_TRUE(named("Garage"));
             building.edit();
             building.fieldByName(QStringLiteral("BUILDING")).setValue(QStringLiteral("weigeren"));
             building.post();
         }},
        {"a deleted row, refused again",
         [&] {
             ASSERT_TRUE(named("weigeren"));
             building.remove();
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        dm->fdcLocal()->open(); // a new connection: takes the trigger, refuses 'eenmaal' once
        TOpenDataSets::OpenADataSet(&building);
        const QStringList before = stored();
        ASSERT_NO_FATAL_FAILURE(k.wait());
        ASSERT_EQ(building.changeCount(), 1);
        const QStringList waiting = rows();
        bool taken = true;
        {
            TStoreTogether group(*dm);
            append("Atelier");
            group.Fail(); // a later step of the group gave up
            taken = group.Commit();
        }
        EXPECT_FALSE(taken);
        EXPECT_EQ(stored().join(", ").toStdString(), before.join(", ").toStdString());
        // What waited waits again; the group's row is gone.
        EXPECT_EQ(building.changeCount(), 1);
        EXPECT_EQ(rows().join(", ").toStdString(), waiting.join(", ").toStdString());
        building.cancelUpdates();
    }
}
