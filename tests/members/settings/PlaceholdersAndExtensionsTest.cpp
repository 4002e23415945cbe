// Placeholder members for unknown bus addresses, the routines that extend a
// member's lines later, and the hooks through which the bus link's upload
// and read-out reach them.
#include "bus/MemberCreationHooks.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/CreationHarness.h"
#include "members/MemberBusHooks.h"
#include "members/frQMBR.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

namespace {

// Checks the routines that create a placeholder member and those that append missing numbered
// lines to a member's table. The tests work on one project database held by the harness: they seed
// a member, usually write its existing lines by SQL, reopen the shared dataset so that it holds
// those rows, call the routine and count the result by SQL again. Two tests also use process-wide
// state, the creation hooks and the module writers, which has to be cleared so that nothing of one
// test reaches the next. Row totals are the main evidence, so a changed line layout means working
// out the counts again.
class Placeholders : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works on a project
    // that failed to open.
    void SetUp() override { ASSERT_TRUE(c.project.ok()) << c.project.error().toStdString(); }
    // The hook is static and outlives the fixture. The test that registers all hooks clears the
    // other two itself.
    void TearDown() override { TMemberCreationHooks::CreateQMBR = nullptr; }

    // Reads the member straight from the database, past the shared dataset, and keys the values by
    // upper-case column name. An empty map means that no such row exists, which is how the tests
    // recognise a refused creation.
    QVariantMap member(const QString &id)
    {
        QVariantMap m;
        for (const QSqlRecord &r : c.project.check().select("SELECT * FROM MEMBERS WHERE MEMBERID = ?", {id}))
            for (int i = 0; i < r.count(); ++i)
                m.insert(r.fieldName(i).toUpper(), r.value(i));
        return m;
    }

    membertest::Creation c;
};

TEST_F(Placeholders, CreateQMBR)
{
    c.seedMember("here", 1, 1);
    trv::DataSet &shared = *c.dm().cdsMembers;
    // The cursor is parked on a known row, so the checks at the end can tell if creating
    // placeholders moved it or added rows to the shared set.
    ASSERT_TRUE(shared.locate("MEMBERID", {QString("here")}));
    const int sharedRows = shared.recordCount();

    struct Case {
        const char *group, *address, *id;
        bool made;
    };
    const Case cases[] = {
        {"3", "17", "q1", true},
        {"15", "254", "q2", true},
        {"0", "5", "q3", false},   // never in group 0
        {"x", "5", "q4", false},   // not a number: logged
        {"4", "", "q5", true},     // an empty address is stored as none
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        trv::test::LogCapture log;
        TQMBR::CreateQMBR(k.group, k.address, k.id);
        const QVariantMap m = member(k.id);
        EXPECT_EQ(!m.isEmpty(), k.made);
        if (QString(k.group) == "x") {
            EXPECT_TRUE(log.contains("TQMBR.CreateQMBR"));
        }
        if (m.isEmpty())
            continue;
        // The name is built from the texts as given, so the case with an empty address expects
        // "4.:UnKnownMember".
        EXPECT_EQ(m["NAME"].toString(), QString("%1.%2:UnKnownMember").arg(k.group, k.address));
        EXPECT_EQ(m["GROUP"].toString(), k.group);
        EXPECT_EQ(m["VERSION"].toString(), "QMBR_0");
        EXPECT_EQ(m["MEMBERTYPE"].toInt(), 25);
        EXPECT_TRUE(m["ADDITIONALINFO"].toString().isEmpty());
        EXPECT_TRUE(m["POWERINFO"].toString().isEmpty());
        for (int i = 1; i <= 16; ++i)
            EXPECT_EQ(m[QStringLiteral("PARAM%1").arg(i)], QVariant(0)) << i;
        EXPECT_EQ(m["ON_OFF"], QVariant(0));
    }
    EXPECT_EQ(member("q1")["ADDRESS"].toInt(), 17);
    // A null address would also read as 0 through toInt, so the null itself is tested to tell
    // "none" from address 0.
    EXPECT_TRUE(member("q5")["ADDRESS"].isNull());
    // The shared members keep their rows and their place.
    EXPECT_EQ(shared.recordCount(), sharedRows);
    EXPECT_EQ(shared.fieldByName("MEMBERID").asString(), "here");
}

TEST_F(Placeholders, HooksReachMemberManagement)
{
    RegisterMemberBusHooks();
    // These assertions stop the test before an unset hook is called below.
    ASSERT_TRUE(TMemberCreationHooks::CreateQMBR);
    ASSERT_TRUE(TMemberCreationHooks::ExtendPQNDataSet);
    ASSERT_TRUE(TMemberCreationHooks::SoftToMod);
    TMemberCreationHooks::CreateQMBR("7", "33", "viaHook");
    EXPECT_EQ(member("viaHook")["NAME"].toString(), "7.33:UnKnownMember");

    // An input module with the 34 lines of the short layout.
    c.seedMember("pqn", 1, 20, 3, "PQN_21");
    c.project.check().exec(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 3; BEGIN "
        "INSERT INTO PQN (MEMBERID, ACTIONNR, SWITCH, REGISTER, ON_OFF) VALUES ('pqn', 2, 9, 9, 0); "
        "WHILE (N <= 65) DO BEGIN INSERT INTO PQN (MEMBERID, ACTIONNR, ON_OFF) VALUES ('pqn', :N, 0); N = N + 2; END "
        "INSERT INTO PQN (MEMBERID, ACTIONNR, SWITCH, REGISTER, ON_OFF) VALUES ('pqn', 67, 10, 10, 0); END");
    TOpenDataSets::PQNOpen();
    ASSERT_EQ(c.rowsOf("PQN", "pqn"), 34);
    TMemberCreationHooks::ExtendPQNDataSet("pqn");
    EXPECT_EQ(c.rowsOf("PQN", "pqn"), 85);
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'pqn' AND ACTIONNR = 83 AND SWITCH = 8 AND REGISTER = 8"), 1);
    TMemberCreationHooks::ExtendPQNDataSet = nullptr;
    TMemberCreationHooks::SoftToMod = nullptr;
}

TEST_F(Placeholders, ExtendingTheWindSensor)
{
    struct Case {
        const char *id;
        int lastLine;
        int rowsAfter;
    };
    // Lines start at 2, so a last line of 40 means 39 rows, and adding 41 to 127 gives 87 more. A
    // member ending at 39 keeps its 38 rows, one without lines gets none, and a full one stays at
    // 126.
    const Case cases[] = {
        {"short", 40, 39 + 87},
        {"full", 127, 126},
        {"odd", 39, 38},
        {"none", 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        c.seedMember(k.id, 1, 30, 13, "ANQ_111");
        if (k.lastLine)
            c.project.check().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE N INTEGER = 2; BEGIN WHILE (N <= %1) DO BEGIN "
                                                  "INSERT INTO ANQ (MEMBERID, ACTIONNR, \"FUNCTION\", ON_OFF) VALUES ('%2', :N, 0, 0); "
                                                  "N = N + 1; END END").arg(k.lastLine).arg(k.id));
        TOpenDataSets::ANQOpen();
        ExtendANQDataSet(k.id);
        EXPECT_EQ(c.rowsOf("ANQ", k.id), k.rowsAfter);
    }
    // The seeded rows have function 0, so a null function marks the appended ones. The range
    // includes both ends: 127 - 41 + 1 = 87.
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM ANQ WHERE MEMBERID = 'short' AND ACTIONNR BETWEEN 41 AND 127 "
                      "AND ON_OFF = 0 AND \"FUNCTION\" IS NULL"), 87);
}

// The extension appends only the lines a member lacks: a member that
// already holds some of them (an earlier extension, or lines written by a
// newer editor) must not get them twice.
TEST_F(Placeholders, ExtendingTheInputModuleAddsOnlyMissingLines)
{
    struct Case {
        const char *id;
        int heldUpTo;  // the member holds the short layout and every extension line up to here
        int calls;
    };
    const Case cases[] = {
        {"short", 67, 1},
        {"twice", 67, 2},
        {"noslots", 95, 1},  // rows 69-95 but none of 96-127
        {"full", 127, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        c.seedMember(k.id, 1, 20, 3, "PQN_24");
        // The extension lines are seeded in two loops because the step changes at 85, from odd
        // numbers only to every number. With 67 as the upper limit neither loop inserts a row.
        c.project.check().exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE N INTEGER = 3; BEGIN "
            "INSERT INTO PQN (MEMBERID, ACTIONNR, SWITCH, REGISTER, ON_OFF) VALUES ('%1', 2, 9, 9, 0); "
            "WHILE (N <= 65) DO BEGIN INSERT INTO PQN (MEMBERID, ACTIONNR, ON_OFF) VALUES ('%1', :N, 0); N = N + 2; END "
            "INSERT INTO PQN (MEMBERID, ACTIONNR, SWITCH, REGISTER, ON_OFF) VALUES ('%1', 67, 10, 10, 0); "
            "N = 69; WHILE (N <= %2 AND N < 85) DO BEGIN INSERT INTO PQN (MEMBERID, ACTIONNR, ON_OFF) VALUES ('%1', :N, 0); N = N + 2; END "
            "N = 85; WHILE (N <= %2) DO BEGIN INSERT INTO PQN (MEMBERID, ACTIONNR, ON_OFF) VALUES ('%1', :N, 0); N = N + 1; END "
            "END").arg(k.id).arg(k.heldUpTo));
        TOpenDataSets::PQNOpen();
        // The dataset is not reopened between calls, so the second call has to recognise the lines
        // that the first one added.
        for (int i = 0; i < k.calls; ++i)
            ExtendPQNDataSet(k.id);
        EXPECT_EQ(c.rowsOf("PQN", k.id), 85);
        // Together with the row total, 85 distinct numbers prove that no line was added twice.
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(DISTINCT ACTIONNR) FROM PQN WHERE MEMBERID = '%1'").arg(k.id)), 85);
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = '%1' AND ACTIONNR BETWEEN 96 AND 127").arg(k.id)), 32);
    }
}

TEST_F(Placeholders, OldDimmerRows)
{
    c.seedMember("dim", 8, 1, 219, "ana_163");
    c.dm().cdsMembers->locate("MEMBERID", {QString("dim")});
    CreateOldDimDataSet("dim");
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM OLDDIM WHERE MEMBERID = 'dim' AND \"FUNCTION\" = 0 AND ON_OFF = 0"), 8);
    EXPECT_EQ(c.count("SELECT MIN(ACTIONNR) FROM OLDDIM WHERE MEMBERID = 'dim'"), 3);
    EXPECT_EQ(c.count("SELECT MAX(ACTIONNR) FROM OLDDIM WHERE MEMBERID = 'dim'"), 10);
}

// The air conditioner's and the RGBW controller's routines keep their
// tables' after-post hooks from programming the module, whoever calls them.
TEST_F(Placeholders, ModuleRoutinesHoldCreatingModule)
{
    int written = 0;
    TModuleWriters &w = TDataModuleKVS::ModuleWriters();
    w.ProgramDB2Mod_HVQ = [&](const QString &, int) { ++written; return QString("OK"); };
    w.ProgramDB2Mod_HVQPRESET = [&](const QString &, int) { ++written; return QString("OK"); };
    w.ProgramDB2Mod_HVQSETT = [&](const QString &) { ++written; return QString("OK"); };
    w.ProgramDB2Mod_RGBW = [&](const QString &, int) { ++written; return QString("OK"); };
    w.ProgramDB2Mod_RGBWC = [&](const QString &, int) { ++written; return QString("OK"); };
    w.ProgramDB2Mod_RGBWDMX = [&](const QString &) { ++written; return QString("OK"); };
    c.seedMember("hvq", 1, 40, 34, "HVQ_183");
    c.seedMember("rgbw", 6, 1, 121, "RGBW_205");
    c.dm().cdsMembers->locate("MEMBERID", {QString("hvq")});
    CreateHVQDataSet("hvq");
    // The flag has to be down again once the routine returns, not just raised while it runs.
    EXPECT_FALSE(c.dm().CreatingModule);
    c.dm().cdsMembers->locate("MEMBERID", {QString("rgbw")});
    CreateRGBWDataSet("rgbw");
    EXPECT_FALSE(c.dm().CreatingModule);
    // The writers capture the local counter by reference, so they are removed before it goes out
    // of scope.
    w = TModuleWriters{};
    EXPECT_EQ(written, 0);
    EXPECT_EQ(c.rowsOf("HVQ", "hvq"), 126);
    EXPECT_EQ(c.rowsOf("HVQPRESET", "hvq"), 8);
    EXPECT_EQ(c.rowsOf("RGBWC", "rgbw"), 36);
    // No change may be left pending in either dataset; the row counts above come from the database
    // itself.
    EXPECT_EQ(c.dm().cdsHVQ->changeCount() + c.dm().cdsRGBWC->changeCount(), 0);
}

} // namespace
