// The data module on a real version-15 project database: write-through of
// each family reaches the file, private instances see what the shared one
// applied, the dictionaries follow MEMBERS, and switching projects closes
// everything.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QMap>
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
