// The rules of member creation: address proposals, the checks that refuse
// a box (and then write nothing and keep the list), the name advice, the
// pictures, group controls made once, and a run that fails part-way.
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/CreationHarness.h"
#include "data/TRV_CStuff.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using membertest::Pos;

namespace {

class CreateRules : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(c.project.ok()) << c.project.error().toStdString(); }

    // Members at the given addresses of a group, written by SQL and read again.
    void seedAddresses(int group, QList<int> addresses, int type = 1)
    {
        for (int a : addresses)
            c.project.check().exec(
                "INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION) VALUES (?, ?, ?, ?, ?, ?)",
                {QStringLiteral("s%1_%2").arg(group).arg(a), QStringLiteral("seed"), group, a, type,
                 type == 19 ? QStringLiteral("SDim") : QStringLiteral("SWC_4")});
        TOpenDataSets::MembersOpen();
    }
    void seedRange(int group, int from, int to)
    {
        c.project.check().exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE A INTEGER = %2; BEGIN WHILE (A <= %3) DO BEGIN "
            "INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION) "
            "VALUES ('r%1_' || :A, 'seed', %1, :A, 1, 'SWC_4'); A = A + 1; END END").arg(group).arg(from).arg(to));
        TOpenDataSets::MembersOpen();
    }
    static QList<int> range(int from, int to)
    {
        QList<int> out;
        for (int a = from; a <= to; ++a)
            out << a;
        return out;
    }
    QList<int> proposed(int rows) const
    {
        QList<int> out;
        for (int i = 0; i < rows; ++i)
            out << c.form.Rows[size_t(i)].Address;
        return out;
    }
    QStringList listIds()
    {
        QStringList ids;
        trv::DataSet &l = *c.form.cdsToCreate;
        for (l.first(); !l.eof(); l.next())
            ids << l.fieldByName(QStringLiteral("MemberID")).asString();
        return ids;
    }

    membertest::Creation c;
};

TEST_F(CreateRules, AddressProposals)
{
    struct Case {
        const char *label;
        QList<int> taken; // addresses of members in group 3
        int members;
        bool consecutive;
        QList<int> rows; // the eight proposed addresses
        int firstFree;
    };
    const Case cases[] = {
        {"empty group", {}, 1, false, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
        {"1, 2, 5 taken", {1, 2, 5}, 1, false, {3, 4, 6, 7, 8, 9, 10, 11}, 3},
        {"1, 2, 5 taken, four relays", {1, 2, 5}, 4, false, {3, 4, 6, 7, 8, 9, 10, 11}, 3},
        {"1, 2, 5 taken, four in a row", {1, 2, 5}, 4, true, {6, 7, 8, 9, 10, 11, 12, 13}, 3},
        {"1, 2, 5 taken, two in a row", {1, 2, 5}, 2, true, {3, 4, 5, 6, 7, 8, 9, 10}, 3},
        {"gaps", {2, 4, 6, 8, 9}, 1, false, {1, 3, 5, 7, 10, 11, 12, 13}, 1},
        {"gaps, three in a row", {2, 4, 6, 8, 9}, 3, true, {10, 11, 12, 13, 14, 15, 16, 17}, 1},
        // A group of a large project: every address up to 229 in use, the
        // group controls' 219-229 among them. What is proposed is free.
        {"1-229 taken", range(1, 229), 1, false, {230, 231, 232, 233, 234, 235, 236, 237}, 230},
        {"1-229 taken, four in a row", range(1, 229), 4, true, {230, 231, 232, 233, 234, 235, 236, 237}, 230},
        {"1-218 taken, controls at 219-229 and 254", range(1, 218) + range(219, 229) + QList<int>{254}, 1, false,
         {230, 231, 232, 233, 234, 235, 236, 237}, 230},
    };
    int group = 3;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        seedAddresses(group, k.taken);
        c.form.CreatingStGr = group;
        c.form.CreatingNrOf = k.members;
        c.form.FindNewAddresses(k.consecutive);
        EXPECT_EQ(proposed(8), k.rows);
        for (const auto &r : c.form.Rows)
            EXPECT_EQ(r.Group, group);
        EXPECT_EQ(c.form.FirstFreeAddress(group), k.firstFree);
        ++group; // each case in a group of its own
    }
}

// A full group sends the box on to the next group with room: the proposal
// is one the check takes, and the members are made there.
TEST_F(CreateRules, AFullGroupSendsTheBoxToTheNextGroup)
{
    seedRange(4, 1, 252);
    EXPECT_EQ(c.form.FirstFreeAddress(4), 1);
    c.form.CreatingStGr = 4;
    c.form.CreatingNrOf = 8;
    for (bool consecutive : {false, true}) {
        c.form.FindNewAddresses(consecutive);
        EXPECT_EQ(proposed(8), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << consecutive;
        for (const auto &r : c.form.Rows)
            EXPECT_EQ(r.Group, 5) << consecutive;
    }
    const QStringList ids = c.prepare(4, "imgSWC1R", {{1, "SWC_4"}}, "SWC");
    EXPECT_TRUE(c.form.CreateTheMembers());
    EXPECT_TRUE(c.prompts->shown.isEmpty());
    EXPECT_EQ(c.project.check().scalar("SELECT \"GROUP\" || '.' || ADDRESS FROM MEMBERS WHERE MEMBERID = ?", {ids[0]}).toString(),
              QStringLiteral("5.1"));
}

TEST_F(CreateRules, DimmerGroupRunsIntoItsControls)
{
    seedRange(5, 1, 216);
    seedAddresses(5, {218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 254}, 19);
    // The group controls' addresses are taken: the proposal passes them.
    c.form.CreatingStGr = 5;
    c.form.CreatingNrOf = 2;
    c.form.FindNewAddresses(true);
    EXPECT_EQ(proposed(8), (QList<int>{230, 231, 232, 233, 234, 235, 236, 237}));
    c.prepare(5, "imgGLW1K010V", {{2, "GLW1K_16"}}, "GLW1K");
    ASSERT_EQ(proposed(2), (QList<int>{217, 230}));
    c.form.Rows[0].Address = 219;
    int marked = 0;
    c.form.Screen.MarkAddressConflict = [&](int row) { marked = row; };
    const int before = c.membersInFile();
    EXPECT_FALSE(c.form.CreateTheMembers());
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(c.prompts->shown, QStringList{"Een van de gekozen groepen en/of adressen bestaat al: 5.219 is het adres van seed"});
    EXPECT_EQ(c.membersInFile(), before);
}

// A refused box writes nothing, keeps its list and rows, and gives the
// members their filter back; the message says what is wrong with the place
// given and, for a taken one, whose it is.
TEST_F(CreateRules, RefusedBoxes)
{
    struct Case {
        const char *label;
        std::function<void(TAddNewMember &)> change;
        int nameRow, addressRow;
        QStringList messages;
    };
    const QString nameMsg = "De omschrijving van de member ontbreekt";
    const QString takenMsg = "Een van de gekozen groepen en/of adressen bestaat al: 2.7 is het adres van seed";
    const Case cases[] = {
        {"empty name", [](TAddNewMember &f) { f.Rows[1].Name.clear(); }, 2, 0, {nameMsg}},
        {"address taken", [](TAddNewMember &f) { f.Rows[2].Address = 7; }, 0, 3, {takenMsg}},
        {"address 0", [](TAddNewMember &f) { f.Rows[0].Address = 0; }, 0, 1,
         {"Het adres 0 kan niet: een member krijgt een adres van 1 tot 252."}},
        {"address 253", [](TAddNewMember &f) { f.Rows[3].Address = 253; }, 0, 4,
         {"Het adres 253 kan niet: een member krijgt een adres van 1 tot 252."}},
        {"group 16", [](TAddNewMember &f) { f.Rows[1].Group = 16; }, 0, 2,
         {"De groep 16 kan niet: een member krijgt een groep van 0 tot 15."}},
        {"twice in the box", [](TAddNewMember &f) { f.Rows[3].Address = f.Rows[1].Address; }, 0, 4,
         {"Het adres 2.2 is twee keer gekozen: elke member krijgt een eigen adres."}},
        {"name and address", [](TAddNewMember &f) { f.Rows[3].Name.clear(); f.Rows[0].Address = 7; }, 4, 1,
         {nameMsg, takenMsg}},
    };
    seedAddresses(2, {7});
    c.dm().cdsMembers->setFilter(QStringLiteral("Group = '2'"));
    c.dm().cdsMembers->setFiltered(true);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        const QStringList ids = c.prepare(2, "imgSWC4R", {{1, "SWC_4"}, {1, "SWC_4"}, {1, "SWC_4"}, {1, "SWC_4"}}, "SWC-4");
        k.change(c.form);
        const auto rows = c.form.Rows;
        int nameRow = 0, addressRow = 0;
        c.form.Screen.MarkNameConflict = [&](int r) { nameRow = r; };
        c.form.Screen.MarkAddressConflict = [&](int r) { addressRow = r; };
        c.prompts->shown.clear();
        const int before = c.membersInFile();

        EXPECT_FALSE(c.form.CreateTheMembers());
        EXPECT_EQ(nameRow, k.nameRow);
        EXPECT_EQ(addressRow, k.addressRow);
        EXPECT_EQ(c.prompts->shown, k.messages);
        EXPECT_EQ(c.membersInFile(), before);
        EXPECT_EQ(c.count("SELECT COUNT(*) FROM SWC"), 0);
        EXPECT_EQ(listIds(), ids);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(c.form.Rows[i].Name, rows[i].Name);
            EXPECT_EQ(c.form.Rows[i].Address, rows[i].Address);
        }
        EXPECT_TRUE(c.dm().cdsMembers->filtered());
        EXPECT_EQ(c.dm().cdsMembers->filter(), QStringLiteral("Group = '2'"));
        EXPECT_FALSE(c.dm().HoldBusProgramming);
    }
}

TEST_F(CreateRules, NamesCreationAccepts)
{
    // Creation refuses an empty name only: spaces and characters the typing
    // advice marks are names.
    for (const QString &name : {QStringLiteral("   "), QStringLiteral("Café"), QStringLiteral("a name longer than twenty")}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList ids = c.prepare(2, "imgSWC1R", {{1, "SWC_4"}}, "SWC");
        c.form.Rows[0].Name = name;
        ASSERT_TRUE(c.form.CreateTheMembers());
        EXPECT_EQ(c.project.check().scalar("SELECT NAME FROM MEMBERS WHERE MEMBERID = ?", {ids[0]}).toString(), name);
    }
}

TEST_F(CreateRules, NameAdvice)
{
    using F = TNameCheck::Frame;
    const QString shortTip = "Tip: hou de omschrijving kort. Te lange omschrijvingen worden onleesbaar in apps.";
    const QString lightTip = "De kans dat het in dit systeem over verlichting gaat, is groot\n"
                             "Gebruik alleen essentiele informatie. Hou de omschrijving zo kort mogelijk";
    const QString charWarning = "Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +";
    struct Case {
        QString text;
        QString tip, warning;
        F frame;
    };
    const Case cases[] = {
        {"", "", "", F::None},
        {"Keuken", "", "", F::None},
        {"Badkamer", shortTip, "", F::None},
        {"STOPKONTAKT", shortTip, "", F::None},
        {"buitenverlichting", shortTip, "", F::Yellow},
        {"badkamer boven", "", "", F::None},
        {"Licht", lightTip, "", F::None},
        {"verlicht", lightTip, "", F::None},
        {"Lichten", "", "", F::None},
        {"1234567890123456", "", "", F::None},
        {"12345678901234567", "", "", F::Yellow},
        {"12345678901234567890", "", "", F::Yellow},
        {"123456789012345678901", "", "", F::Orange},
        {"Café", "", charWarning, F::Crimson},
        {"a#b", "", charWarning, F::Crimson},
        {"Hal (1/2) & trap: +@_-.,", "", "", F::Orange},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        const TNameCheck r = TAddNewMember::CheckMemberName(k.text);
        EXPECT_EQ(r.Tip, k.tip);
        EXPECT_EQ(r.Warning, k.warning);
        EXPECT_EQ(r.LengthFrame, k.frame);
        // An orange frame says why.
        EXPECT_EQ(r.Note, k.frame == F::Orange ? QStringLiteral("De tekstlengte zou niet langer dan 20 karakters moeten zijn")
                                               : QString());
    }
    TNameCheck crimson;
    crimson.LengthFrame = F::Crimson;
    EXPECT_EQ(crimson.frameColor(), QColor(220, 20, 60));
    EXPECT_FALSE(TNameCheck{}.frameColor().isValid());
}

TEST_F(CreateRules, PartPictures)
{
    struct Case {
        const char *tile;
        int position;
        const char *name;
    };
    const Case cases[] = {
        {"imgSWC4R", 1, "imgSWC4R1"}, {"imgSWC4R", 4, "imgSWC4R4"}, {"imgSWC4R", 5, "imgSWC4R"},
        {"imgS4P6", 5, "imgS4P65"},   {"imgS4P6R", 5, "imgS4P6R5"}, {"imgS4P6R", 6, "imgS4P6R"},
        {"imgSWQ", 3, "imgSWQ3"},     {"imgPW2", 2, "imgPW22"},     {"imgPW4", 4, "imgPW44"},
        {"imgRFJ", 1, "imgRFJ1"},     {"imgRFJ", 5, "imgRFJ"},      {"imgGLQ", 2, "imgGLQ"},
        {"imgMVDPL", 1, "imgMVDPL"},  {"imgSWC4R", 0, "imgSWC4R"},
    };
    for (const Case &k : cases) {
        c.form.SelectedImage = k.tile;
        EXPECT_EQ(c.form.PartPictureName(k.position), QString(k.name)) << k.tile << " " << k.position;
    }
}

TEST_F(CreateRules, FreshListsGetNewIds)
{
    quint32 next = 500;
    TDataModuleKVS::MemberIdDraw = [&] { return next++; };
    bool enabled = true;
    c.form.Screen.EnableCreateButton = [&](bool on) { enabled = on; };
    c.form.Rows[0].Name = "old";
    c.form.GenerateAllMemberIDs(3, 32, "SWQ_126");
    TDataModuleKVS::MemberIdDraw = nullptr;
    EXPECT_EQ(listIds(), (QStringList{"500", "501", "502"}));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(c.form.Rows[0].Name.isEmpty());
    trv::DataSet &l = *c.form.cdsToCreate;
    for (l.first(); !l.eof(); l.next()) {
        EXPECT_EQ(l.fieldByName("MemberType").asInteger(), 32);
        EXPECT_EQ(l.fieldByName("Version").asString(), "SWQ_126");
    }
}

TEST_F(CreateRules, GroupControlsOncePerGroup)
{
    struct Case {
        const char *label;
        int group;
        Pos member;
        int controlsAfter;
    };
    const Case cases[] = {
        {"first dimmer", 5, {2, "GLW1K_16"}, 12},
        {"second dimmer, same group", 5, {18, "DMX_200"}, 12},
        {"RGBW in a new group", 6, {121, "RGBW_205"}, 12},
        {"a relay gets none", 9, {1, "SWC_4"}, 0},
        {"legacy dimmer", 7, {219, "ana_163"}, 12},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        c.prepare(k.group, "imgX", {k.member}, k.label);
        ASSERT_TRUE(c.form.CreateTheMembers());
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERTYPE = 19 AND \"GROUP\" = %1").arg(k.group)),
                  k.controlsAfter);
    }
}

TEST_F(CreateRules, TypesWithoutDefaultRows)
{
    // A software member, a player and a type the catalogue does not know:
    // one members row each and nothing else.
    for (const Pos &p : {Pos{4, "VirtM"}, Pos{26, "NuVoP"}, Pos{777, "XYZ_1"}}) {
        SCOPED_TRACE(p.type);
        const QStringList ids = c.prepare(10, "imgVirtM", {p}, "X");
        ASSERT_TRUE(c.form.CreateTheMembers());
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE MEMBERID = '%1'").arg(ids[0])), 1);
        for (const char *t : {"SWC", "PQN", "GLW1K", "HQI", "AQP"})
            EXPECT_EQ(c.rowsOf(t, ids[0]), 0) << t;
    }
}

TEST_F(CreateRules, MemberListFollowsTheLastCreated)
{
    QStringList calls;
    c.form.Screen.MemberListExists = [&] { calls << "exists"; return true; };
    c.form.Screen.LocateTheMember = [&] { calls << "locate " + ZavCStuff::instance().SelectedMember; };
    c.form.Screen.FillMembersGrid = [&] { calls << "fill"; };
    c.form.Screen.HideShutterButtons = [&] { calls << "hide"; };
    QStringList shown;
    c.form.Screen.ShowLastCreated = [&](const QString &name, const QString &type) { shown << name + " - " + type; };
    const QStringList ids = c.prepare(2, "imgSWC4R", {{1, "SWC_4"}, {1, "SWC_4"}}, "SWC-4");
    c.form.Rows[0].Name = "Keuken";
    ASSERT_TRUE(c.form.CreateTheMembers());
    EXPECT_EQ(calls, (QStringList{"exists", "locate " + ids[1], "fill", "hide"}));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Keuken - Relaismodule 1 Wisselcontact");
}

// A step that fails ends the run: the members made so far stay, the flags
// are cleared and the members get their filter back. (The footer is told
// of each member once it is stored: failing there for the second member
// leaves the third unmade.)
TEST_F(CreateRules, StepThatThrowsEndsTheRun)
{
    QList<bool> hold;
    int made = 0;
    c.form.Screen.ShowLastCreated = [&](const QString &, const QString &) {
        hold << c.dm().HoldBusProgramming;
        if (++made == 2)
            throw trv::Error("EAccessViolation", "status line gone");
    };
    c.dm().cdsMembers->setFilter("Group = '1'");
    c.dm().cdsMembers->setFiltered(true);
    trv::test::LogCapture log;
    const QStringList ids = c.prepare(2, "imgSWC4R", {{1, "SWC_4"}, {1, "SWC_4"}, {1, "SWC_4"}}, "SWC-4");
    EXPECT_FALSE(c.form.CreateTheMembers());
    EXPECT_EQ(hold, (QList<bool>{true, true}));
    EXPECT_FALSE(c.dm().HoldBusProgramming);
    EXPECT_FALSE(c.dm().CreatingModule);
    EXPECT_TRUE(log.contains("TAddNewMember.CreateTheMembers: EAccessViolation: status line gone"));
    for (const QString &id : {ids[0], ids[1]}) {
        EXPECT_EQ(c.rowsOf("MEMBERS", id), 1);
        EXPECT_EQ(c.rowsOf("SWC", id), 126);
    }
    EXPECT_EQ(c.rowsOf("MEMBERS", ids[2]), 0);
    EXPECT_EQ(c.dm().cdsMembers->state(), trv::DataSetState::Browse);
    EXPECT_TRUE(c.dm().cdsMembers->filtered());
    EXPECT_EQ(c.dm().cdsMembers->filter(), "Group = '1'");
}

// The database refuses one line of every member: the run goes on, each
// member whose rows are not complete is named, the flags are cleared.
TEST_F(CreateRules, DatabaseRefusesALine)
{
    struct Case {
        const char *label;
        const char *constraint;
        const char *table;
        QList<Pos> box;
        int rowsEach;
    };
    const Case cases[] = {
        {"relay line", "ALTER TABLE SWC ADD CONSTRAINT NO_LINE_50 CHECK (ACTIONNR <> 50)", "SWC",
         {{1, "SWC_4"}, {1, "SWC_4"}}, 125},
        {"RGBW colour", "ALTER TABLE RGBWC ADD CONSTRAINT NO_COLOUR_5 CHECK (COLORNR <> 5)", "RGBWC",
         {{121, "RGBW_205"}}, 35},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        c.project.check().exec(k.constraint);
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        trv::test::LogCapture log;
        const QStringList ids = c.prepare(6, "imgX", k.box, k.label);
        EXPECT_TRUE(c.form.CreateTheMembers());
        EXPECT_FALSE(c.dm().HoldBusProgramming);
        EXPECT_FALSE(c.dm().CreatingModule);
        for (const QString &id : ids) {
            EXPECT_EQ(c.rowsOf("MEMBERS", id), 1);
            EXPECT_EQ(c.rowsOf(k.table, id), k.rowsEach);
            EXPECT_TRUE(log.contains("default rows of member " + id)) << id.toStdString();
        }
        EXPECT_FALSE(c.prompts->shown.isEmpty()) << "the refusal is shown";
    }
}

// A member's lines go into a table that is not open without the table
// being read (in a large project 100,000 lines); an open table takes them
// itself, so that it shows them. Either way they are stored and count as a
// change of the project.
TEST_F(CreateRules, LinesReachTheirTableOpenOrNot)
{
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "table open" : "table closed");
        trv::DataSet &swc = *c.dm().cdsSWC;
        if (open)
            TOpenDataSets::SWCOpen();
        ASSERT_EQ(swc.active(), open);
        c.dm().BackupReadyForVLT = false;
        const int changes = c.dm().UpdateNrModules;
        const QStringList ids = c.prepare(open ? 3 : 2, "imgSWC1R", {{1, "SWC_4"}}, "SWC");
        ASSERT_TRUE(c.form.CreateTheMembers());
        EXPECT_EQ(c.rowsOf("SWC", ids[0]), 126);
        EXPECT_EQ(swc.active(), open) << "the table is read only when it was open";
        if (open) {
            EXPECT_EQ(swc.changeCount(), 0);
            auto lines = swc.clone(true);
            lines->setFilter(trv::filters::equals("MEMBERID", ids[0]));
            lines->setFiltered(true);
            EXPECT_EQ(lines->recordCount(), 126);
        }
        EXPECT_GT(c.dm().UpdateNrModules, changes);
        EXPECT_TRUE(c.dm().BackupReadyForVLT);
    }
}

// Lines the database refuses while their table is not open wait in the
// table, opened for them, and are stored with its next save.
TEST_F(CreateRules, RefusedLinesOfAClosedTableWaitInIt)
{
    c.project.check().exec("ALTER TABLE SWC ADD CONSTRAINT NO_LINE_60 CHECK (ACTIONNR <> 60)");
    trv::test::LogCapture log;
    const QStringList ids = c.prepare(2, "imgSWC4R", {{1, "SWC_4"}, {1, "SWC_4"}}, "SWC-4");
    ASSERT_FALSE(c.dm().cdsSWC->active());
    EXPECT_TRUE(c.form.CreateTheMembers());
    for (const QString &id : ids)
        EXPECT_EQ(c.rowsOf("SWC", id), 125);
    ASSERT_TRUE(c.dm().cdsSWC->active());
    EXPECT_EQ(c.dm().cdsSWC->changeCount(), 2);
    EXPECT_TRUE(log.contains("kept pending in the table"));
    c.project.check().exec("ALTER TABLE SWC DROP CONSTRAINT NO_LINE_60");
    EXPECT_TRUE(TOpenDataSets::SaveADataSet(c.dm().cdsSWC, false));
    for (const QString &id : ids) {
        EXPECT_EQ(c.rowsOf("SWC", id), 126);
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = '%1' AND ACTIONNR = 60").arg(id)), 1);
    }
}

// A member's row, its lines and its group's controls are stored in one
// transaction: when its commit fails none of them is stored, the members
// and their dictionaries show what the database holds, the list to create
// stays, and the same list is created once the database takes it.
TEST_F(CreateRules, RefusedCommitStoresNothingOfTheMember)
{
    c.project.check().exec("CREATE EXCEPTION NO_COMMIT_HERE 'no commit'");
    c.project.check().exec("CREATE TRIGGER NO_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                           "IF (EXISTS (SELECT 1 FROM MEMBERS WHERE NAME = 'Refused 1')) THEN "
                           "EXCEPTION NO_COMMIT_HERE; END");
    // A connection takes the database's triggers when it attaches.
    c.dm().fdcLocal()->open();
    const QStringList ids = c.prepare(5, "imgDMX", {{18, "DMX_200"}}, "Refused");
    const int group = c.form.Rows[0].Group, address = c.form.Rows[0].Address;
    {
        trv::test::LogCapture log;
        EXPECT_FALSE(c.form.CreateTheMembers());
        EXPECT_TRUE(log.contains("TStoreTogether.Commit"));
    }
    EXPECT_EQ(c.rowsOf("MEMBERS", ids[0]), 0);
    EXPECT_EQ(c.rowsOf("DMX", ids[0]), 0);
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM MEMBERS WHERE \"GROUP\" = 5"), 0) << "no group controls either";
    EXPECT_FALSE(c.dm().cdsMembers->locate("MEMBERID", {ids[0]}));
    EXPECT_FALSE(c.dm().di_ID2GrAdNm.contains(ids[0]));
    EXPECT_FALSE(c.dm().HoldBusProgramming);
    EXPECT_EQ(listIds(), ids);

    c.project.check().exec("DROP TRIGGER NO_COMMIT");
    c.dm().fdcLocal()->open();
    c.form.Rows[0].Group = group;
    c.form.Rows[0].Address = address;
    c.form.Rows[0].Name = "Refused 1";
    ASSERT_TRUE(c.form.CreateTheMembers());
    EXPECT_EQ(c.rowsOf("MEMBERS", ids[0]), 1);
    EXPECT_EQ(c.rowsOf("DMX", ids[0]), 126);
    EXPECT_EQ(c.count("SELECT COUNT(*) FROM MEMBERS WHERE \"GROUP\" = 5 AND MEMBERTYPE = 19"), 12);
    EXPECT_TRUE(c.dm().di_ID2GrAdNm.contains(ids[0]));
}

// The footer is told of a member once it is stored, and of nothing when a
// member is refused: a screen whose footer was cleared (another project
// shown meanwhile) is not told of a member the run before made.
TEST_F(CreateRules, TheFooterIsToldOnlyOfMembersStored)
{
    QStringList told;
    c.form.Screen.ShowLastCreated = [&](const QString &name, const QString &) { told << name; };
    c.prepare(5, "imgSWC1R", {{1, "SWC_4"}}, "Eerder");
    ASSERT_TRUE(c.form.CreateTheMembers());
    EXPECT_EQ(told, QStringList{"Eerder 1"});

    told.clear();
    c.project.check().exec("CREATE EXCEPTION NO_COMMIT_HERE 'no commit'");
    c.project.check().exec("CREATE TRIGGER NO_COMMIT ACTIVE ON TRANSACTION COMMIT AS BEGIN "
                           "IF (EXISTS (SELECT 1 FROM MEMBERS WHERE NAME = 'Later 1')) THEN "
                           "EXCEPTION NO_COMMIT_HERE; END");
    c.dm().fdcLocal()->open(); // a connection takes the database's triggers when it attaches
    c.prepare(6, "imgSWC1R", {{1, "SWC_4"}}, "Later");
    EXPECT_FALSE(c.form.CreateTheMembers());
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('|')).toStdString();
}

} // namespace

namespace {

// A project whose disk is full: the database refuses the writes of a table
// with the engine's write error until space is freed.
class DiskFull : public CreateRules {
protected:
    void Fill(const char *table)
    {
        c.project.check().exec("CREATE EXCEPTION DISK_FULL 'I/O error during \"write\" operation for file \"project.fdb\" "
                               "-Error while trying to write to file -No space left on device'");
        c.project.check().exec(QStringLiteral("CREATE TRIGGER DISK_FULL FOR %1 BEFORE INSERT OR UPDATE OR DELETE AS BEGIN "
                                              "EXCEPTION DISK_FULL; END")
                                   .arg(QLatin1String(table)));
        c.dm().fdcLocal()->open();
    }
    void Free()
    {
        c.project.check().exec("DROP TRIGGER DISK_FULL");
        c.project.check().exec("DROP EXCEPTION DISK_FULL");
        c.dm().fdcLocal()->open();
    }
    QStringList DiskFullMessages()
    {
        QStringList out;
        for (const QString &m : c.prompts->shown)
            if (m.contains(QStringLiteral("De schijf van het project is vol")))
                out << m;
        return out;
    }
};

// A member created while the disk is full, whether its row or its lines
// hit the full disk: the user reads once that the disk is full and what was
// not stored; nothing of the member is shown (the footer keeps naming the
// last member stored) nor waits to be tried again (no message with every
// later write); once space is back the same list is created whole.
TEST_F(DiskFull, AMemberIsCreatedWholeOrNotAtAllAndTheUserIsToldOnce)
{
    struct Case {
        const char *name, *table;
    };
    const Case cases[] = {{"its row", "MEMBERS"}, {"its lines", "SWC"}};
    int group = 7;
    QString footer;
    c.form.Screen.ShowLastCreated = [&](const QString &name, const QString &type) {
        footer = name.isEmpty() ? QString() : name + " - " + type;
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList ids = c.prepare(group++, "imgSWC1R", {{1, "SWC_4"}}, QString::fromLatin1(k.name));
        const int members = c.count("SELECT COUNT(*) FROM MEMBERS");
        Fill(k.table);
        c.prompts->shown.clear();
        const QString footerBefore = footer;
        EXPECT_FALSE(c.form.CreateTheMembers());
        EXPECT_EQ(footer, footerBefore) << "names a member not stored";
        const QStringList told = DiskFullMessages();
        ASSERT_EQ(told.size(), 1) << c.prompts->shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(c.prompts->shown.size(), 1) << c.prompts->shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("niet bewaard"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(k.table), Qt::CaseInsensitive)) << told[0].toStdString();
        EXPECT_EQ(c.count("SELECT COUNT(*) FROM MEMBERS"), members);
        EXPECT_EQ(c.rowsOf("SWC", ids[0]), 0);
        EXPECT_FALSE(c.dm().cdsMembers->locate("MEMBERID", {ids[0]})) << "shown as created";
        EXPECT_EQ(c.dm().cdsMembers->recordCount(), members);
        EXPECT_FALSE(c.dm().di_ID2GrAdNm.contains(ids[0]));
        for (trv::DataSet *ds : {c.dm().cdsMembers, c.dm().cdsSWC})
            if (ds->active())
                EXPECT_EQ(ds->changeCount(), 0) << ds->name().toStdString() << " keeps it to try again";

        // The next writes of the tables try nothing of it again.
        QCoreApplication::processEvents();
        EXPECT_TRUE(TOpenDataSets::SaveADataSet(c.dm().cdsMembers, false));
        EXPECT_EQ(c.prompts->shown.size(), 1);

        Free();
        ASSERT_TRUE(c.form.CreateTheMembers());
        EXPECT_TRUE(footer.startsWith(QStringLiteral("%1 1 - ").arg(QLatin1String(k.name))))
            << footer.toStdString();
        EXPECT_EQ(c.rowsOf("MEMBERS", ids[0]), 1);
        EXPECT_EQ(c.rowsOf("SWC", ids[0]), 126);
        EXPECT_TRUE(c.dm().cdsMembers->locate("MEMBERID", {ids[0]}));
        EXPECT_EQ(c.dm().cdsMembers->recordCount(), members + 1);
        EXPECT_EQ(DiskFullMessages().size(), 1);
    }
}

} // namespace
