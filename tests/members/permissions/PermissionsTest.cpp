// Selection permissions on a project database: the codes every member gets
// from the lines that refer to it, the order in which scans replace codes,
// what stays untouched, and a scan that fails.
#include "members/TRV_SelPermissions.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Member {
    const char *id;
    int type;
    int selectable; // before the run
    int expected;   // after it
};

struct Line {
    const char *table;
    const char *owner;
    int nr;
    const char *target;
};

class Permissions : public trv::test::ProjectDataModuleTest {
protected:
    void seed(const std::vector<Member> &members, const std::vector<Line> &lines)
    {
        int address = 1;
        for (const Member &m : members)
            db().exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, SELECTABLE)"
                                     " VALUES (?, ?, 1, ?, ?, ?)"),
                      {QString::fromLatin1(m.id), QString::fromLatin1(m.id), address++, m.type, m.selectable});
        for (const Line &l : lines)
            db().exec(QStringLiteral("INSERT INTO %1 (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF)"
                                     " VALUES (?, ?, ?, 48, -1)")
                          .arg(QString::fromLatin1(l.table)),
                      {QString::fromLatin1(l.owner), l.nr, QString::fromLatin1(l.target)});
    }
    // SELECTABLE of each member as the database holds it.
    std::map<QString, int> stored()
    {
        std::map<QString, int> out;
        std::unique_ptr<TDataModuleKVS> fresh = project->freshModule();
        trv::DataSet &m = *fresh->cdsMembers;
        m.open();
        for (m.first(); !m.eof(); m.next())
            out[m.fieldByName(QStringLiteral("MEMBERID")).asString()] =
                m.fieldByName(QStringLiteral("SELECTABLE")).asInteger();
        return out;
    }
};

// Owners (A, B: relays; D: dimmer; X: DMX; T: thermostats; C: climate; P:
// light sensor; M: motion detector; V: presence sensor) and the targets
// whose codes the run decides.
const std::vector<Member> kMembers = {
    {"A", 1, 0, 0},     {"B", 1, 0, 0},    {"D", 2, 0, 0},    {"X", 18, 0, 0},   {"T", 7, 0, 0},
    {"C", 31, 0, 0},    {"P", 11, 0, 0},   {"M", 5, 0, 0},    {"V", 17, 0, 0},
    {"FAN1", 1, 0, 101},  // fan contact of A (line 3) and slave of B (line 4): 101 either way
    {"FAN2", 1, 0, 101},  // slave of A (line 4) and fan contact of B (line 3)
    {"SLV", 1, 0, 51},    // slave of A (code 2), then a motion detector's output: the later scan wins
    {"RST", 1, 0, 3},     // slave on Reset
    {"OLD", 1, 150, 0},   // 150 from an earlier run, targeted by nothing now
    {"OLD2", 1, 7, 0},
    {"SCN", 1, 0, 4},     // dimmer scene lines 8 and 9
    {"CTL", 1, 0, 102},   // dimmer control relay, later also a thermostat's heating: keeps 102
    {"DMXR", 1, 0, 104},
    {"HEAT", 1, 0, 103},  // thermostat power line (5), then climate heating (103): 103 replaces 5
    {"PWR", 1, 0, 5},
    {"MIN", 1, 0, 6},
    {"MAX", 1, 0, 7},
    {"CLIM", 1, 0, 103},  // climate line 75
    {"LUX1", 1, 0, 53},   // light sensor line 4
    {"LUX9", 1, 0, 53},   // line 89
    {"LUX0", 1, 0, 0},    // line 13: no rule
    {"MOV", 1, 0, 51},
    {"PRS", 1, 0, 52},    // presence sensor line 11
    {"FREE", 1, 0, 0},    // motion detector line 12: no rule
};

const std::vector<Line> kLines = {
    {"SWC", "A", 3, "FAN1"},  {"SWC", "B", 4, "FAN1"},  {"SWC", "A", 4, "FAN2"},  {"SWC", "B", 3, "FAN2"},
    {"SWC", "A", 4, "SLV"},   {"MVD", "M", 5, "SLV"},   {"SWC", "A", 5, "RST"},   {"GLW1K", "D", 8, "SCN"},
    {"GLW1K", "D", 9, "SCN"}, {"GLW1K", "D", 10, "CTL"}, {"QTH", "T", 8, "CTL"},  {"DMX", "X", 5, "DMXR"},
    {"QTH", "T", 16, "HEAT"}, {"HCQ", "C", 8, "HEAT"},  {"QTH", "T", 23, "PWR"},  {"QTH", "T", 24, "MIN"},
    {"QTH", "T", 39, "MAX"},  {"HCQ", "C", 75, "CLIM"}, {"PHQ", "P", 4, "LUX1"},  {"PHQ", "P", 89, "LUX9"},
    {"PHQ", "P", 13, "LUX0"}, {"MVD", "M", 11, "MOV"},  {"VSN", "V", 11, "PRS"},  {"MVD", "M", 12, "FREE"},
    {"SWC", "A", 3, "GONE"},  // a member that no longer exists
    {"SWC", "B", 5, ""},      // an empty line
};

TEST_F(Permissions, CodesFromTheLinesThatReferToEachMember)
{
    seed(kMembers, kLines);
    TOpenDataSets::MembersOpen();
    ZavSelPermissions perm;
    trv::test::LogCapture log;
    perm.SetSelectionPermissions();
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();

    const std::map<QString, int> db = stored();
    EXPECT_EQ(db.size(), kMembers.size());
    for (const Member &m : kMembers) {
        EXPECT_EQ(db.count(QString::fromLatin1(m.id)) ? db.at(QString::fromLatin1(m.id)) : -1, m.expected) << m.id;
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QString::fromLatin1(m.id)}));
        EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("SELECTABLE")).asInteger(), m.expected) << m.id;
    }
    EXPECT_EQ(perm.ADataSet, nullptr);
    EXPECT_EQ(perm.MembersClone, nullptr);
}

TEST_F(Permissions, SharedCursorsFiltersAndLinksStayAsTheyWere)
{
    seed(kMembers, kLines);
    TOpenDataSets::MembersOpen();
    TOpenDataSets::SWCOpen();
    trv::DataSet &members = *dm->cdsMembers;
    trv::DataSet &swc = *dm->cdsSWC;
    ASSERT_TRUE(members.setFilter(QStringLiteral("Name = 'A*' or Name = 'F*'")));
    members.setFiltered(true);
    members.setRecNo(2);
    ASSERT_TRUE(swc.setFilter(QStringLiteral("ActionNr >= 3 and ActionNr <= 4")));
    swc.setFiltered(true);
    swc.last();
    const QString member = members.fieldByName(QStringLiteral("MEMBERID")).asString();
    const int memberCount = members.recordCount();
    trv::DataSet *master = swc.masterSource();
    const QString masterFields = swc.masterFields();
    const int swcRec = swc.recNo();
    const int swcCount = swc.recordCount();
    dm->SelDataSet = &swc;

    ZavSelPermissions().SetSelectionPermissions();

    EXPECT_EQ(members.filter(), QStringLiteral("Name = 'A*' or Name = 'F*'"));
    EXPECT_TRUE(members.filtered());
    EXPECT_EQ(members.recordCount(), memberCount);
    EXPECT_EQ(members.recNo(), 2);
    EXPECT_EQ(members.fieldByName(QStringLiteral("MEMBERID")).asString(), member);
    EXPECT_EQ(swc.masterSource(), master);
    EXPECT_EQ(swc.masterFields(), masterFields);
    EXPECT_EQ(swc.filter(), QStringLiteral("ActionNr >= 3 and ActionNr <= 4"));
    EXPECT_TRUE(swc.filtered());
    EXPECT_EQ(swc.recordCount(), swcCount);
    EXPECT_EQ(swc.recNo(), swcRec);
    EXPECT_EQ(dm->SelDataSet, &swc);
    EXPECT_EQ(members.state(), trv::DataSetState::Browse);
}

TEST_F(Permissions, ASecondRunWithNothingChangedWritesNothing)
{
    seed(kMembers, kLines);
    TOpenDataSets::MembersOpen();
    ZavSelPermissions perm;
    perm.SetSelectionPermissions();
    const int updates = dm->UpdateNr;
    EXPECT_EQ(dm->cdsMembers->changeCount(), 0);
    perm.SetSelectionPermissions();
    EXPECT_EQ(dm->UpdateNr, updates);
}

TEST_F(Permissions, AnEmptyProjectRunsQuietly)
{
    TOpenDataSets::MembersOpen();
    const int updates = dm->UpdateNr;
    trv::test::LogCapture log;
    ZavSelPermissions().SetSelectionPermissions();
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join('\n').toStdString();
    EXPECT_EQ(dm->UpdateNr, updates);
    EXPECT_TRUE(dm->cdsMembers->isEmpty());
}

TEST_F(Permissions, MembersClosedAreOpenedFirst)
{
    seed({{"A", 1, 0, 0}, {"R", 1, 0, 101}}, {{"SWC", "A", 3, "R"}});
    ASSERT_FALSE(dm->cdsMembers->active());
    ZavSelPermissions().SetSelectionPermissions();
    EXPECT_EQ(stored().at(QStringLiteral("R")), 101);
}

TEST_F(Permissions, AFailingScanIsLoggedAndTheOthersRun)
{
    seed({{"A", 1, 0, 0}, {"X", 18, 0, 0}, {"M", 5, 0, 0}, {"R1", 1, 0, 101}, {"R2", 1, 0, 0}, {"R3", 1, 0, 51}},
         {{"SWC", "A", 3, "R1"}, {"DMX", "X", 5, "R2"}, {"MVD", "M", 4, "R3"}});
    db().exec(QStringLiteral("DROP TABLE DMX"));
    TOpenDataSets::MembersOpen();
    trv::test::LogCapture log;
    ZavSelPermissions().SetSelectionPermissions();
    EXPECT_TRUE(log.contains(QStringLiteral("SelPermossions DMX: \r"))) << log.lines.join('\n').toStdString();
    const std::map<QString, int> db = stored();
    EXPECT_EQ(db.at(QStringLiteral("R1")), 101);
    EXPECT_EQ(db.at(QStringLiteral("R2")), 0);
    EXPECT_EQ(db.at(QStringLiteral("R3")), 51);
}

} // namespace
