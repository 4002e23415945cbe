// One member of every type, created as the add-member screen creates them,
// read back by a fresh data-module instance: the members' fields, the
// default lines and side rows per type, the data-word lines, the air
// conditioner's presets, the RGBW factory values and the group controls of
// the dimmer groups. A bus link to the fake bus stays connected all along
// and must hear nothing.
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "fakes/bus/FakeBus.h"
#include "members/CreationHarness.h"
#include "members/uAddMember.h"
#include "members/uAddNewMember.h"
#include "members/uCreateModules.h"
#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QMap>
#include <gtest/gtest.h>

using membertest::Pos;
using trv::DataSet;

namespace {

// One box of the add-member screen and what must come out of it. The label is handed to prepare,
// read back as BOXDESC and used as the look-up key in BoxDependentFields, so it has to stay unique
// in the list.
struct BoxCase {
    const char *label;
    int group;
    const char *tile;
    QList<Pos> members;
    // Matched to members by index; a position without an entry here would be expected to have an
    // empty PICTURE.
    QStringList pictures; // PICTURE per position
    // Passed on to prepare. PQN2, PQN4 and PQN6 share type and member text, so this number is what
    // tells their PINS of 2, 4 and 6 apart. PB6X6L and OPT4 pass 0 and must still read back PINS 6
    // and 4.
    int inputCount = 0;
    bool consecutive = false;
    // With -1 the rows stay as prepare filled them. Any other value moves the fifth row, so the
    // box needs five members.
    int fifthGroup = -1; // S4P6: the input module sits in another group
};

// The list order matters: boxes are created in this order and first() returns the earliest member
// of a type. Type 1 is therefore examined on the SWC box and type 3 on PQN2, not on S4P6, which
// holds both types but comes last.
const QList<BoxCase> &boxes()
{
    static const QList<BoxCase> b = {
        {"SWC", 2, "imgSWC1R", {{1, "SWC_4"}}, {"SWC1R.png"}},
        {"Rolluik", 2, "imgSWC4R", {{20, "SWC_4"}, {20, "SWC_4"}, {20, "SWC_4"}, {20, "SWC_4"}},
         {"SWC4R1.png", "SWC4R2.png", "SWC4R3.png", "SWC4R4.png"}},
        {"GLW1K", 5, "imgGLW1K010V", {{2, "GLW1K_16"}}, {"GLW1K010V.png"}},
        {"PQN2", 1, "imgPQN2", {{3, "PQN_24"}}, {"PQN2.png"}, 2},
        {"PQN4", 1, "imgPQN4", {{3, "PQN_24"}}, {"PQN4.png"}, 4},
        {"PQN6", 1, "imgPQN6", {{3, "PQN_24"}}, {"PQN6.png"}, 6},
        {"PB6X6L", 1, "imgPB6X6L", {{21, "PB6X6L_24"}, {21, "PB6X6L_24"}}, {"PB6X6L.png", "PB6X6L.png"}, 0, true},
        {"OPT4", 1, "imgOPT4", {{24, "OPT4_24"}}, {"OPT4.png"}},
        {"MVD", 1, "imgMVDPL", {{5, "MVD_32"}}, {"MVDPL.png"}},
        {"AKQ", 1, "imgAKQ", {{6, "AKQ_42"}}, {"AKQ.png"}},
        {"XKP", 1, "imgXKP", {{10, "XKP_42"}}, {"XKP.png"}},
        {"AKJ", 1, "imgAKJ", {{61, "AKQ_42"}}, {"AKJ.png"}},
        {"QTH", 1, "imgQTH", {{7, "QTH_52"}}, {"QTH.png"}},
        {"QPT", 1, "imgQPT", {{8, "QPT_61"}}, {"QPT.png"}},
        {"QPM", 1, "imgQPM", {{9, "QPM_71"}}, {"QPM.png"}},
        {"PHQ", 1, "imgPHQ", {{11, "PHQ_93"}}, {"PHQ.png"}},
        {"RTC", 1, "imgRTC", {{12, "RTC_83"}}, {"RTC.png"}},
        {"ANQ", 1, "imgANQ", {{13, "ANQ_112"}}, {"ANQ.png"}},
        {"QNV", 1, "imgQNV", {{15, "QNV_151"}}, {"QNV.png"}},
        {"VSN", 1, "imgVSN230", {{17, "VSN_191"}}, {"VSN230.png"}},
        {"DMX", 5, "imgDMX", {{18, "DMX_200"}}, {"DMX.png"}},
        {"QSX", 1, "imgQSX", {{27, "QSX_121"}}, {"QSX.png"}},
        {"CJ8", 1, "imgCJ8", {{28, "CJ8_101"}}, {"CJ8.png"}},
        {"HQI", 1, "imgHQI", {{29, "HQI_131"}}, {"HQI.png"}},
        {"HCQ", 1, "imgHCQ", {{31, "HCQ_55"}}, {"HCQ.png"}},
        {"SWQ", 2, "imgSWQ", {{32, "SWQ_126"}, {32, "SWQ_126"}, {32, "SWQ_126"}, {32, "SWQ_126"}},
         {"SWQ1.png", "SWQ2.png", "SWQ3.png", "SWQ4.png"}, 0, true},
        {"PW2", 2, "imgPW2", {{321, "PW2_127"}, {321, "PW2_127"}, {321, "PW2_127"}, {321, "PW2_127"}},
         {"PW21.png", "PW22.png", "PW23.png", "PW24.png"}},
        {"PW4", 2, "imgPW4", {{322, "PW4_128"}, {322, "PW4_128"}, {322, "PW4_128"}, {322, "PW4_128"}},
         {"PW41.png", "PW42.png", "PW43.png", "PW44.png"}},
        {"RFJ", 2, "imgRFJ", {{323, "RFJ_129"}, {323, "RFJ_129"}, {323, "RFJ_129"}, {323, "RFJ_129"}},
         {"RFJ1.png", "RFJ2.png", "RFJ3.png", "RFJ4.png"}},
        {"AN10V", 1, "imgAN10V", {{33, "AN10V_165"}}, {"AN10V.png"}},
        {"HVQ", 1, "imgHVQ", {{34, "HVQ_183"}}, {"HVQ.png"}},
        {"AQP", 1, "imgAQP", {{62, "AQP_44"}}, {"AQP.png"}},
        {"RGBW", 6, "imgRGBW", {{121, "RGBW_205"}}, {"RGBW.png"}},
        {"RGBW_DMX", 7, "imgRGBW_DMX", {{123, "RGBW_205"}}, {"RGBW_DMX.png"}},
        {"EID", 1, "imgEID", {{122, "EID"}}, {"EID.png"}},
        {"ana", 8, "imgAna", {{219, "ana_163"}}, {"Ana.png"}},
        {"in", 1, "imgIn_", {{222, "in_27"}}, {"In_.png"}},
        {"ir", 1, "imgIr_", {{223, "ir_224"}}, {"Ir_.png"}},
        {"P_1", 2, "imgP_1", {{228, "P_133"}}, {"P_1.png"}},
        {"P_2", 2, "imgP_2", {{229, "P_20/6T"}}, {"P_2.png"}},
        {"VirtM", 10, "imgVirtM", {{4, "VirtM"}}, {"VirtM.png"}},
        {"QAX", 1, "imgQAX", {{16, "QAX_171"}}, {"QAX.png"}},
        {"QAD", 1, "imgQAD", {{22, "QAD_161"}}, {"QAD.png"}},
        {"QAJ24", 1, "imgQAJ24", {{23, "QAJ24_181"}}, {"QAJ24.png"}},
        {"NuVoP", 4, "imgNuvoP", {{26, "NuVoP"}}, {"NuvoP.png"}},
        {"SonosP", 4, "imgSonosPlayer", {{266, "SonosP"}}, {"SonosPlayer.png"}},
        {"S4P6", 2, "imgS4P6", {{1, "SWC_4"}, {1, "SWC_4"}, {1, "SWC_4"}, {1, "SWC_4"}, {3, "PQN_24"}},
         {"S4P61.png", "S4P62.png", "S4P63.png", "S4P64.png", "S4P65.png"}, 6, false, 1},
    };
    return b;
}

// What a new member of each type holds, written from the creation rules:
// its module information (MODINFO1 on) and other fields, and the rows each
// table gets for it.
struct TypeExpect {
    // Entry i - 1 is the expected MODINFOi, and numbers past the end must read back as null. Type
    // 1 with {60, 1, 1} thus needs MODINFO1 = 60, MODINFO2 = 1, MODINFO3 = 1 and nulls in MODINFO4
    // to MODINFO20.
    QList<int> modInfo;
    // Takes precedence over modInfo, which cannot express gaps: type 11 fills MODINFO17 and leaves
    // the sixteen before it null. It also carries the PARAM exceptions; a PARAM field not named
    // here is expected to be 0, not null.
    QMap<QString, int> fields;
    // A table left out means zero rows, so an entry also states that the member leaves nothing in
    // the other member tables.
    QMap<QString, int> rows;
};

// Shared by types 121 and 123, which must get identical side rows. The 36 RGBWC rows match colours
// 0 to 35 of the factory palette, and the 9 RGBWS rows include scene 0, which stays without
// values.
QMap<QString, int> rgbwRows()
{
    return {{"RGBW", 126},       {"RGBWC", 36},        {"RGBWS", 9},       {"RGBWF", 4},
            {"RGBWCAMELEON", 1}, {"RGBWSURPRISE", 1}, {"RGBWCONFIG", 1}, {"RGBWDMX", 1}};
}

// Keyed by member type. Looking up an unknown type with [] on this const hash gives an empty
// TypeExpect instead of an error, so a new type in boxes() needs an entry here as well.
const QHash<int, TypeExpect> &expected()
{
    // Types 3, 21 and 24 share these fields. MODINFO3 and MODINFO4 are left out on purpose of the
    // check: they must be null for 3 and 24, while for 21 they depend on the position and are
    // tested in BoxDependentFields.
    const QMap<QString, int> inputModule = {{"MODINFO1", 3}, {"MODINFO2", 3}, {"MODINFO5", 5}};
    static const QHash<int, TypeExpect> e = {
        {1, {{60, 1, 1}, {}, {{"SWC", 126}}}},
        {20, {{60, 1, 1}, {{"PARAM4", -1}}, {{"SWC", 126}}}},
        {2, {{30, 7, 5}, {}, {{"GLW1K", 39}}}},
        {3, {{}, inputModule, {{"PQN", 85}}}},
        {21, {{}, inputModule, {{"PQN", 85}}}},
        {24, {{}, inputModule, {{"PQN", 85}}}},
        {5, {{3}, {}, {{"MVD", 38}}}},
        {6, {{180}, {}, {{"AKQ", 250}}}},
        {10, {{180}, {}, {{"AKQ", 250}}}},
        {61, {{180}, {}, {{"AKQ", 250}}}},
        {7, {{34, 44, 20, 10, 20, 240, 0, 200, 0, 0}, {}, {{"QTH", 33}}}},
        {8, {{10}, {}, {{"QPT", 38}}}},
        {9, {{8, 10, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {{"QPM", 126}}}},
        {11, {{}, {{"MODINFO17", 60}}, {{"PHQ", 126}}}},
        {12, {{3}, {}, {{"RTC", 68}}}},
        {13, {{48, 3, 2, 10}, {}, {{"ANQ", 126}}}},
        {15, {{}, {}, {}}},
        {17, {{3}, {}, {{"VSN", 39}}}},
        {18, {{8, 255, 255, 255, 255, 8}, {}, {{"DMX", 126}}}},
        {27, {{}, {}, {{"QSX", 125}}}},
        {28, {{}, {}, {{"CJ8", 125}}}},
        {29, {{120, 1, 1, 2, 3, 4, 100, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}, {}, {{"HQI", 690}}}},
        {31, {{34, 44, 30, 20, 38, 36, 38, 20, 1, 20, 0, 0, 10, 3}, {}, {{"HCQ", 126}}}},
        {32, {{60, 60, 60, 60}, {}, {{"SWQ", 39}}}},
        {321, {{60, 60, 60, 60}, {}, {{"SWQ", 39}}}},
        {322, {{60, 60, 60, 60}, {}, {{"SWQ", 39}}}},
        {323, {{60, 60, 60, 60}, {}, {{"SWQ", 39}}}},
        {33, {{3}, {}, {{"AN10V", 126}}}},
        {34, {{}, {}, {{"HVQ", 126}, {"HVQSETT", 1}, {"HVQPRESET", 8}}}},
        {62, {{1, 2, 3, 4, 220, 30, 3, 6}, {}, {{"AQP", 126}, {"AQPC", 125}}}},
        {121, {{}, {}, rgbwRows()}},
        {123, {{}, {{"PARAM1", -1}}, rgbwRows()}},
        {122, {{}, {}, {{"EID", 4}}}},
        {219, {{}, {}, {{"OLDDIM", 8}}}},
        {222, {{2, 2}, {}, {{"INOLD", 40}}}},
        {223, {{}, {{"PARAM1", -1}}, {{"OLDRC5", 126}}}},
        {228, {{}, {{"PARAM1", -1}, {"PARAM4", -1}, {"PARAM15", -1}}, {{"OLDLOGIC", 46}}}},
        {229, {{}, {}, {}}},
        {4, {{}, {}, {}}},
        {16, {{}, {}, {}}},
        {22, {{}, {}, {}}},
        {23, {{}, {}, {}}},
        {26, {{}, {}, {}}},
        {266, {{}, {}, {}}},
    };
    return e;
}

// Every table that holds rows of a member.
const QStringList kMemberTables = {
    "SWC",   "GLW1K",  "PQN",      "MVD",         "VSN",          "RTC",        "PHQ",     "QTH",     "HCQ",
    "HVQ",   "QPT",    "QPM",      "DMX",         "ANQ",          "AKQ",        "AQP",     "AQPC",    "RGBW",
    "EID",   "SWQ",    "AN10V",    "QSX",         "CJ8",          "HQI",        "INOLD",   "OLDLOGIC", "OLDRC5",
    "OLDDIM", "RGBWC", "RGBWS",    "RGBWF",       "RGBWCAMELEON", "RGBWSURPRISE", "RGBWCONFIG", "RGBWDMX",
    "HVQSETT", "HVQPRESET",
};

// What the form held for one member just before creation. The tests compare the stored rows with
// this copy, so the expected name, group and address do not come from the database under test.
struct Created {
    QString box;
    int position;
    int type;
    QString id;
    // The id of the box's first position, which all positions of the box must carry as BOXID; for
    // position 1 it equals id.
    QString boxId;
    QString name;
    int group;
    int address;
    QString picture;
};

// The whole run, made once for the suite: creating is slow, reading is not.
struct TheRun {
    membertest::Creation c;
    TBusDataKVS busData;
    trv::fake::FakeBus bus;
    // Declared after busData and bus because members are destroyed in reverse order: the link
    // holds a pointer to busData and has a connection to bus, so it has to go first.
    std::unique_ptr<ZavBusConnection> link;
    QList<Created> made;
    QList<bool> holdSeen;  // HoldBusProgramming at each step callback and module writer
    // This flag and the next start at true, the failing value, so their checks pass only after the
    // set-up has read the real flags at the end of the run.
    bool holdAfter = true;
    bool creatingModuleAfter = true;
    QStringList refused;
    // A second data module on the same project, opened after creation. It is destroyed before c,
    // whose project made it.
    std::unique_ptr<TDataModuleKVS> fresh;
    QHash<QString, QList<QVariantMap>> rows; // table -> rows of the created members, as read back

    // Filters on MEMBERID and keeps the order in which the rows were read. A table name that was
    // not loaded gives an empty list, the same answer as a member without rows.
    QList<QVariantMap> rowsOf(const QString &table, const QString &id) const
    {
        QList<QVariantMap> out;
        for (const QVariantMap &r : rows.value(table))
            if (r.value("MEMBERID").toString() == id)
                out << r;
        return out;
    }
    // Returns null when no box with this type was created, for instance because the form refused
    // it; callers assert on that. The pointer stays valid because made no longer changes once the
    // set-up is done.
    const Created *first(int type) const
    {
        for (const Created &m : made)
            if (m.type == type)
                return &m;
        return nullptr;
    }
};

// At namespace scope because the static suite functions, the hooks and the tests all need it. It
// is valid from SetUpTestSuite to TearDownTestSuite and null outside that span.
TheRun *run = nullptr;

// Copies an open dataset into plain maps, which stay usable whatever happens to its cursor; the
// cursor ends at eof. Nulls are kept as null variants.
QList<QVariantMap> readAll(DataSet &ds)
{
    QList<QVariantMap> out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantMap r;
        // Names are stored in upper case because the tests look fields up that way and map keys
        // are case-sensitive.
        for (const QString &f : ds.fieldNames())
            r.insert(f.toUpper(), ds.fieldByName(f).value());
        out << r;
    }
    return out;
}

// The suite set-up does all the creating and reading back; the tests only look at the stored
// result, so they can run in any order or alone.
class EveryType : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        run = new TheRun;
        membertest::Creation &c = run->c;
        // A return here skips only the set-up. SetUp then asserts on the same condition, so each
        // test fails with the project's error instead of reading an empty run.
        if (!c.project.ok())
            return;
        // The project's own names of presets 1 and 2 go to a new thermostat.
        c.project.check().exec("UPDATE PROJS SET PRESET1 = 'Slaap', PRESET2 = 'Thuis'");
        // Opened after the UPDATE, since a dataset opened before it could still hold the old
        // names. BoxDependentFields expects both names in STRVAL1 and STRVAL2 of the HCQ member.
        TOpenDataSets::ProjSOpen();

        run->link = std::make_unique<ZavBusConnection>();
        run->link->setBusData(&run->busData);
        // The same object is bus data and offline queue, so the link has a place for words it
        // cannot send. NothingReachesTheBus therefore looks at the TOSYNC table as well as at the
        // wire.
        run->link->setOfflineQueue(&run->busData);
        run->bus.setEcho(false);
        // If the fake bus cannot listen, the run goes on without a link and EveryBoxIsCreated
        // fails on tcpConnected, so a missing connection does not pass for a silent bus.
        if (run->bus.listenTcp()) {
            run->link->SetConnection("127.0.0.1", run->bus.tcpPort(), "test", false);
            // Both ends must see the connection before the first member is made; otherwise words
            // sent early might not be noticed by the fake bus.
            trv::test::waitFor([] { return run->link->tcpConnected() && run->bus.tcpClientCount() == 1; }, 3000);
        }

        // Notes the hold flag at the moment a hook is called. DataModuleKVS and run are looked up
        // at each call, and the hooks below take a copy of this lambda, so it may go out of scope.
        auto seen = [] { run->holdSeen << DataModuleKVS->HoldBusProgramming; };
        c.form.Screen.ShowLastCreated = [seen](const QString &, const QString &) { seen(); };
        // Besides recording the flag, this answers false, so creation carries on as if no member
        // list were there.
        c.form.Screen.MemberListExists = [seen] { seen(); return false; };
        // A reference to writers that live outside this run, so replacing them affects other code
        // in the process until they are put back below. The replacements report "OK" without
        // programming anything.
        TModuleWriters &w = TDataModuleKVS::ModuleWriters();
        w.ProgramDB2Mod_RGBWC = [seen](const QString &, int) { seen(); return QString("OK"); };
        w.ProgramDB2Mod_HVQPRESET = [seen](const QString &, int) { seen(); return QString("OK"); };

        for (const BoxCase &b : boxes()) {
            // Fills the form's rows and returns one id per position, in the order of b.members.
            const QStringList ids = c.prepare(b.group, b.tile, b.members, b.label, b.consecutive, b.inputCount);
            // For S4P6 prepare has put all five rows in group 2. The fifth moves to group 1, and
            // its address must be looked up again because a free address in one group may be taken
            // in another. This comes before the copy below, which has to record the final group
            // and address.
            if (b.fifthGroup >= 0) {
                c.form.Rows[4].Group = b.fifthGroup;
                c.form.Rows[4].Address = c.form.FirstFreeAddress(b.fifthGroup);
            }
            QList<Created> box;
            for (int i = 0; i < ids.size(); ++i) {
                const auto &row = c.form.Rows[size_t(i)];
                box << Created{b.label, i + 1, b.members[i].type, ids[i], ids[0], row.Name, row.Group, row.Address,
                               b.pictures.value(i)};
            }
            // Only an accepted box joins made, so a refusal shows once in EveryBoxIsCreated
            // instead of failing the field checks of each member that does not exist.
            if (c.form.CreateTheMembers())
                run->made += box;
            else
                run->refused << b.label;
        }
        // Read after the last box and before the fresh module is made, so the flags are those the
        // creation run leaves behind.
        run->holdAfter = c.dm().HoldBusProgramming;
        run->creatingModuleAfter = c.dm().CreatingModule;
        // Puts back default writers. The lambdas above use run, which is null after the suite, so
        // a later call to them would crash.
        w = TModuleWriters{};
        // Words still on their way would arrive now.
        trv::test::quiet();

        // Made only now, so what it reads comes from the stored project and not from datasets the
        // creating module still has in memory.
        run->fresh = c.project.freshModule();
        for (const QString &t : kMemberTables + QStringList{"MEMBERS"}) {
            DataSet *ds = run->fresh->DataSetByName(t);
            // A dataset tied to a master shows only the rows of the master's current record.
            // Without this the read would miss the rows of the other members.
            ds->clearMasterSource();
            ds->open();
            // Keeps the whole table, not just the rows of members in made.
            // TwelveGroupControlsPerDimmerGroupOnly depends on that, because the group controls
            // are members nobody asked for by box.
            run->rows.insert(t, readAll(*ds));
        }
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }
    // A fatal failure here keeps the test body from running, so the tests may use run without
    // checking the project again.
    void SetUp() override { ASSERT_TRUE(run->c.project.ok()) << run->c.project.error().toStdString(); }
};

TEST_F(EveryType, EveryBoxIsCreated)
{
    EXPECT_TRUE(run->refused.isEmpty()) << run->refused.join(", ").toStdString();
    // The link must still be up at the end; a connection lost half-way would make the silence
    // checked in NothingReachesTheBus worthless.
    EXPECT_TRUE(run->link->tcpConnected());
}

TEST_F(EveryType, MembersRowsHoldTheirTypeDefaults)
{
    for (const Created &m : run->made) {
        SCOPED_TRACE(QStringLiteral("%1 position %2").arg(m.box).arg(m.position).toStdString());
        const auto found = run->rowsOf("MEMBERS", m.id);
        ASSERT_EQ(found.size(), 1);
        const QVariantMap &r = found.first();
        // Stops before the look-up, which would otherwise return empty expectations for a type
        // that is not in the table.
        ASSERT_TRUE(expected().contains(m.type));
        // The const look-up returns a copy; binding it to a const reference keeps that copy alive
        // to the end of the loop body.
        const TypeExpect &e = expected()[m.type];
        EXPECT_EQ(r["NAME"].toString(), m.name);
        EXPECT_EQ(r["GROUP"].toInt(), m.group);
        EXPECT_EQ(r["ADDRESS"].toInt(), m.address);
        EXPECT_EQ(r["MEMBERTYPE"].toInt(), m.type);
        EXPECT_EQ(r["BOXID"].toString(), m.boxId);
        EXPECT_EQ(r["BOXNR"].toInt(), m.position);
        EXPECT_EQ(r["BOXDESC"].toString(), m.box);
        EXPECT_EQ(r["PICTURE"].toString(), m.picture);
        EXPECT_EQ(r["ON_OFF"].toInt(), 0);
        // Needed next to the line above, because toInt() also gives 0 for a null field.
        EXPECT_FALSE(r["ON_OFF"].isNull());
        for (int i = 1; i <= 20; ++i) {
            const QString f = QStringLiteral("MODINFO%1").arg(i);
            // The input pair's MODINFO3 and 4 depend on the position (below).
            if (m.type == 21 && (i == 3 || i == 4))
                continue;
            // For type 3, MODINFO1, 2 and 5 are taken from fields as 3, 3 and 5; modInfo is empty,
            // so MODINFO3, MODINFO4 and everything from MODINFO6 on fall through to the null
            // check.
            if (e.fields.contains(f))
                EXPECT_EQ(r[f], QVariant(e.fields[f])) << f.toStdString();
            else if (i <= e.modInfo.size())
                EXPECT_EQ(r[f], QVariant(e.modInfo[i - 1])) << f.toStdString();
            else
                EXPECT_TRUE(r[f].isNull()) << f.toStdString() << " = " << r[f].toString().toStdString();
        }
        // For type 228 this expects -1 in PARAM1, PARAM4 and PARAM15 and 0 in the other thirteen.
        for (int i = 1; i <= 16; ++i) {
            const QString f = QStringLiteral("PARAM%1").arg(i);
            EXPECT_EQ(r[f], QVariant(e.fields.value(f, 0))) << f.toStdString();
        }
    }
}

// The fields that depend on the box: pins, cross-links, project presets.
TEST_F(EveryType, BoxDependentFields)
{
    struct Case {
        const char *box;
        int position;
        const char *field;
        QVariant value; // a QString naming a position ("#2") stands for that member's id
    };
    // Rolluik links its positions in pairs, 1 with 2 and 3 with 4, each holding the other's id in
    // SCREENID. The PB6X6L pair does the same and mirrors MODINFO3 and MODINFO4. S4P6 also has
    // four SWC positions, but of type 1, and its first must stay unlinked.
    const Case cases[] = {
        {"PQN2", 1, "PINS", 2},          {"PQN4", 1, "PINS", 4},         {"PQN6", 1, "PINS", 6},          {"PB6X6L", 2, "PINS", 6},
        {"S4P6", 5, "PINS", 6},          {"OPT4", 1, "PINS", 4},         {"SWC", 1, "PINS", QVariant()},
        {"Rolluik", 1, "SCREENID", "#2"}, {"Rolluik", 2, "SCREENID", "#1"}, {"Rolluik", 3, "SCREENID", "#4"},
        {"Rolluik", 4, "SCREENID", "#3"}, {"PB6X6L", 1, "SCREENID", "#2"}, {"PB6X6L", 2, "SCREENID", "#1"},
        {"PB6X6L", 1, "MODINFO3", 1},    {"PB6X6L", 1, "MODINFO4", 0},   {"PB6X6L", 2, "MODINFO3", 0},
        {"PB6X6L", 2, "MODINFO4", 1},    {"S4P6", 1, "SCREENID", QVariant()},
        {"HCQ", 1, "STRVAL1", "Slaap"},  {"HCQ", 1, "STRVAL2", "Thuis"},  {"HCQ", 1, "STRVAL3", QVariant()},
        {"S4P6", 5, "GROUP", 1},         {"S4P6", 1, "GROUP", 2},
    };
    auto member = [](const QString &box, int pos) -> const Created * {
        for (const Created &m : run->made)
            if (m.box == box && m.position == pos)
                return &m;
        return nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 position %2 %3").arg(c.box).arg(c.position).arg(c.field).toStdString());
        const Created *m = member(c.box, c.position);
        ASSERT_NE(m, nullptr);
        QVariant want = c.value;
        // Ids exist only after the run, so the table names a position instead: "#2" loses its
        // first character, becomes 2 and is replaced by the id of position 2 in the same box.
        // Numbers and empty variants skip this step.
        if (want.typeId() == QMetaType::QString && want.toString().startsWith('#'))
            want = member(c.box, want.toString().mid(1).toInt())->id;
        const QVariant got = run->rowsOf("MEMBERS", m->id).value(0).value(c.field);
        if (want.isNull())
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
        else
            EXPECT_EQ(got.toString(), want.toString());
    }
}

TEST_F(EveryType, RowsPerTableFollowTheType)
{
    for (const Created &m : run->made) {
        SCOPED_TRACE(QStringLiteral("%1 position %2").arg(m.box).arg(m.position).toStdString());
        // A reference to a part of the returned copy, which keeps the whole copy alive for this
        // pass of the loop.
        const QMap<QString, int> &want = expected()[m.type].rows;
        // Each member is checked against all tables, including those it must leave empty. In a box
        // of four SWQ members each position needs its own 39 rows; 156 rows on the first one would
        // fail.
        for (const QString &t : kMemberTables)
            EXPECT_EQ(run->rowsOf(t, m.id).size(), want.value(t, 0)) << t.toStdString();
    }
}

// A member made from a tile gets the lines the older one-member dialog
// makes for its type, so that its editor finds them.
TEST_F(EveryType, TilesMakeTheRowsOfTheOlderDialog)
{
    // Goes through the real tile list, not boxes(), so a tile added to the screen is compared
    // without a change here. This test uses nothing from the run.
    for (const TTileDef &tile : TAddNewMember::Tiles()) {
        createmodules::TRoutine old{};
        // False means the older dialog makes no rows of its own for this type, so there is nothing
        // to compare with.
        if (!TAddMember::OwnDefaultRows(tile.MemberType, old))
            continue;
        SCOPED_TRACE(QStringLiteral("%1 (type %2)").arg(tile.Tile).arg(tile.MemberType).toStdString());
        const TTypeDefaults *d = TAddNewMember::DefaultsOf(tile.MemberType);
        // A type without defaults counts as making no rows, which fails here unless the older
        // dialog's routine is None too.
        const createmodules::TRoutine made = d ? d->rows : createmodules::TRoutine::None;
        EXPECT_EQ(int(made), int(old));
    }
}

// Single lines of the layouts: numbers that must exist (with what they
// hold) or must not, per table.
TEST_F(EveryType, LinesHoldTheirNumbersSwitchesAndData)
{
    // One statement about a line number in one table, checked on the first member of the type.
    // With occurs 0 the number must be absent and fields stays empty.
    struct Fact {
        int type;
        const char *table;
        int nr;
        int occurs;
        QVariantMap fields; // a null value: the field is empty
    };
    const QVariant null;
    const QVariant datw("DATAW");
    // Some numbers follow from switch and register. In INOLD the number is 2 * ((switch - 1) * 5 +
    // register): switch 8, register 5 gives 80. In OLDRC5 it is 2 + (register - 1) * 64 + switch:
    // switch 61, register 2 gives 127. In HQI the four registers of a switch start at 6 + 9 *
    // (switch - 1) and go up by 2: switch 8, register 4 gives 69 + 6 = 75.
    const Fact facts[] = {
        {1, "SWC", 2, 1, {{"FUNCTION", 0}, {"ON_OFF", 0}}},
        {1, "SWC", 127, 1, {{"FUNCTION", 0}, {"ON_OFF", 0}}},
        {1, "SWC", 1, 0, {}},
        {1, "SWC", 128, 0, {}},
        {3, "PQN", 2, 1, {{"SWITCH", 9}, {"REGISTER", 9}, {"ON_OFF", 0}, {"FUNCTION", null}}},
        {3, "PQN", 3, 1, {{"SWITCH", 1}, {"REGISTER", 1}}},
        {3, "PQN", 9, 1, {{"SWITCH", 1}, {"REGISTER", 4}}},
        {3, "PQN", 65, 1, {{"SWITCH", 8}, {"REGISTER", 4}}},
        {3, "PQN", 67, 1, {{"SWITCH", 10}, {"REGISTER", 10}}},
        {3, "PQN", 69, 1, {{"SWITCH", 7}, {"REGISTER", 5}}},
        {3, "PQN", 83, 1, {{"SWITCH", 8}, {"REGISTER", 8}}},
        {3, "PQN", 85, 1, {{"SWITCH", null}, {"REGISTER", null}, {"ON_OFF", 0}}},
        {3, "PQN", 127, 1, {{"SWITCH", null}}},
        {3, "PQN", 4, 0, {}},
        {3, "PQN", 66, 0, {}},
        {3, "PQN", 68, 0, {}},
        {3, "PQN", 84, 0, {}},
        {12, "RTC", 6, 1, {{"SWITCH", 1}, {"REGISTER", 1}, {"FUNCTION", 0}, {"MIN", 0}, {"MON", 0}}},
        {12, "RTC", 6, 1, {{"SWITCH", 1}, {"REGISTER", 2}}},
        {12, "RTC", 121, 1, {{"SWITCH", 24}, {"REGISTER", 1}}},
        {12, "RTC", 121, 1, {{"SWITCH", 24}, {"REGISTER", 2}}},
        {12, "RTC", 121, 1, {{"SWITCH", 255}, {"REGISTER", 255}, {"FUNCTION", null}, {"ON_OFF", null}, {"MIN", null}}},
        {12, "RTC", 107, 1, {{"SWITCH", 255}, {"REGISTER", 255}}},
        {12, "RTC", 7, 0, {}},
        {29, "HQI", 6, 1, {{"SWITCH", 1}, {"REGISTER", 1}, {"FUNCTION", null}, {"ON_OFF", 0}}},
        {29, "HQI", 14, 1, {{"SWITCH", null}, {"FUNCTION", 0}, {"ON_OFF", 0}}},
        {29, "HQI", 15, 1, {{"SWITCH", 2}, {"REGISTER", 1}}},
        {29, "HQI", 17, 1, {{"SWITCH", 2}, {"REGISTER", 2}}},
        {29, "HQI", 19, 1, {{"SWITCH", 2}, {"REGISTER", 3}}},
        {29, "HQI", 21, 1, {{"SWITCH", 2}, {"REGISTER", 4}}},
        {29, "HQI", 23, 1, {{"SWITCH", null}, {"FUNCTION", 0}}},
        {29, "HQI", 77, 1, {{"SWITCH", null}}},
        {29, "HQI", 75, 1, {{"SWITCH", 8}, {"REGISTER", 4}}},
        {29, "HQI", 16, 0, {}},
        {29, "HQI", 78, 1, {{"FUNCTION", 0}}},
        {29, "HQI", 1001, 1, {{"FUNCTION", 0}}},
        {29, "HQI", 1600, 1, {}},
        {29, "HQI", 128, 0, {}},
        {29, "HQI", 1601, 0, {}},
        {222, "INOLD", 2, 1, {{"SWITCH", 1}, {"REGISTER", 1}, {"ON_OFF", 0}}},
        {222, "INOLD", 12, 1, {{"SWITCH", 2}, {"REGISTER", 1}}},
        {222, "INOLD", 80, 1, {{"SWITCH", 8}, {"REGISTER", 5}}},
        {222, "INOLD", 3, 0, {}},
        {223, "OLDRC5", 2, 1, {{"SWITCH", 0}, {"REGISTER", 1}, {"FUNCTION", 0}}},
        {223, "OLDRC5", 65, 1, {{"SWITCH", 63}, {"REGISTER", 1}}},
        {223, "OLDRC5", 66, 1, {{"SWITCH", 0}, {"REGISTER", 2}}},
        {223, "OLDRC5", 127, 1, {{"SWITCH", 61}, {"REGISTER", 2}}},
        {228, "OLDLOGIC", 21, 1, {}},
        {228, "OLDLOGIC", 22, 0, {}},
        {228, "OLDLOGIC", 64, 0, {}},
        {228, "OLDLOGIC", 65, 1, {}},
        {228, "OLDLOGIC", 96, 1, {}},
        {6, "AKQ", 123, 1, {{"ACTIONID", datw}, {"DATANAME", "3871"}, {"FUNCTION", 0}}},
        {6, "AKQ", 122, 1, {{"ACTIONID", null}, {"DATANAME", null}}},
        {6, "AKQ", 128, 0, {}},
        {6, "AKQ", 203, 1, {}},
        {6, "AKQ", 327, 1, {}},
        {8, "QPT", 16, 1, {{"ACTIONID", datw}, {"DATANAME", " Nacht. "}}},
        {8, "QPT", 20, 1, {{"ACTIONID", datw}, {"DATANAME", "  Dag.  "}}},
        {8, "QPT", 24, 1, {{"ACTIONID", datw}, {"DATANAME", "Preset3"}}},
        {8, "QPT", 28, 1, {{"ACTIONID", datw}, {"DATANAME", "Preset4"}}},
        {8, "QPT", 32, 1, {{"ACTIONID", datw}, {"DATANAME", "Man.temp"}}},
        {8, "QPT", 36, 1, {{"ACTIONID", datw}, {"DATANAME", " Saved! "}}},
        {8, "QPT", 40, 0, {}},
        {9, "QPM", 16, 1, {{"ACTIONID", datw}, {"DATANAME", "KANAAL 1"}}},
        {9, "QPM", 17, 1, {{"ACTIONID", datw}, {"DATANAME", "KANAAL 1"}}},
        {9, "QPM", 53, 1, {{"ACTIONID", datw}, {"DATANAME", "KANAAL 4"}}},
        {9, "QPM", 100, 1, {{"ACTIONID", datw}, {"DATANAME", "KANAAL 8"}}},
        {9, "QPM", 101, 1, {{"ACTIONID", datw}, {"DATANAME", "KANAAL 8"}}},
        {9, "QPM", 112, 1, {{"ACTIONID", datw}, {"DATANAME", " Muziek "}}},
        {9, "QPM", 113, 1, {{"ACTIONID", datw}, {"DATANAME", "Korvanel"}}},
        {9, "QPM", 18, 1, {{"ACTIONID", null}}},
        {11, "PHQ", 4, 1, {{"ACTIONID", datw}, {"DATAAD", 79}, {"DATAGR", 0}}},
        {11, "PHQ", 15, 1, {{"ACTIONID", datw}, {"DATAAD", 220}, {"DATAGR", 0}}},
        {11, "PHQ", 26, 1, {{"ACTIONID", datw}, {"DATAAD", 5}, {"DATAGR", 1}}},
        {11, "PHQ", 37, 1, {{"ACTIONID", datw}, {"DATAAD", 203}, {"DATAGR", 1}}},
        {11, "PHQ", 48, 1, {{"ACTIONID", datw}, {"DATAAD", 56}, {"DATAGR", 2}}},
        {11, "PHQ", 59, 1, {{"ACTIONID", datw}, {"DATAAD", 200}, {"DATAGR", 2}}},
        {11, "PHQ", 70, 1, {{"ACTIONID", datw}, {"DATAAD", 55}, {"DATAGR", 3}}},
        {11, "PHQ", 81, 1, {{"ACTIONID", datw}, {"DATAAD", 240}, {"DATAGR", 2}}},
        {11, "PHQ", 5, 1, {{"ACTIONID", null}, {"DATAAD", null}}},
        {34, "HVQ", 6, 1, {{"ACTIONID", null}, {"DATANAME", datw}, {"DATAAD", 1}, {"DATAGR", 0}, {"ON_OFF", -1}}},
        {34, "HVQ", 7, 1, {{"ACTIONID", null}, {"DATANAME", datw}, {"DATAAD", 2}, {"DATAGR", 0}, {"ON_OFF", -1}}},
        {34, "HVQ", 8, 1, {{"DATANAME", null}, {"ON_OFF", 0}, {"FUNCTION", 0}}},
        {62, "AQPC", 0, 1, {{"CODEDIGITS", "7306"}}},
        {62, "AQPC", 1, 1, {{"CODEDIGITS", null}}},
        {62, "AQPC", 124, 1, {}},
        {62, "AQPC", 125, 0, {}},
        {122, "EID", 1, 1, {{"FUNCTION", 0}, {"ON_OFF", 0}}},
        {122, "EID", 5, 0, {}},
    };
    for (const Fact &f : facts) {
        SCOPED_TRACE(QStringLiteral("type %1 %2 line %3").arg(f.type).arg(f.table).arg(f.nr).toStdString());
        const Created *m = run->first(f.type);
        ASSERT_NE(m, nullptr);
        QList<QVariantMap> at;
        for (const QVariantMap &r : run->rowsOf(f.table, m->id)) {
            if (r.value("ACTIONNR").toInt() != f.nr)
                continue;
            // Lines that share a number are told apart by switch and register.
            if (f.fields.contains("SWITCH") && !f.fields["SWITCH"].isNull()
                && r.value("SWITCH") != f.fields["SWITCH"])
                continue;
            // RTC has several rows numbered 121. For switch 24, register 2 the switch test drops
            // the 255 row and this one drops register 1, leaving the single row that is expected.
            // A null expectation does not filter; it is checked as a value below.
            if (f.fields.contains("REGISTER") && !f.fields["REGISTER"].isNull()
                && r.value("REGISTER") != f.fields["REGISTER"])
                continue;
            at << r;
        }
        EXPECT_EQ(at.size(), f.occurs);
        // The isEmpty test guards at.first(): the count above is not a fatal check, so the loop
        // can be reached without a matching row.
        for (auto it = f.fields.cbegin(); it != f.fields.cend() && !at.isEmpty(); ++it) {
            const QVariant got = at.first().value(it.key());
            // A text field may come back as an empty string instead of null, and both count as
            // empty.
            if (it.value().isNull())
                EXPECT_TRUE(got.isNull() || got.toString().isEmpty()) << it.key().toStdString() << " = " << got.toString().toStdString();
            else
                EXPECT_EQ(got.toString(), it.value().toString()) << it.key().toStdString();
        }
    }
}

// Only the listed lines are data-word lines.
TEST_F(EveryType, NoOtherDataWordLines)
{
    const QMap<int, int> dataLines = {{1, 0}, {6, 1}, {8, 6}, {9, 18}, {11, 8}, {29, 0}, {3, 0}, {12, 0}, {62, 0}};
    // Needs the same keys as dataLines. A type missing here would give an empty table name, no
    // rows and a count of 0, which an expected 0 would not reveal.
    const QMap<int, QString> tables = {{1, "SWC"}, {6, "AKQ"}, {8, "QPT"}, {9, "QPM"}, {11, "PHQ"},
                                       {29, "HQI"}, {3, "PQN"}, {12, "RTC"}, {62, "AQP"}};
    for (auto it = dataLines.cbegin(); it != dataLines.cend(); ++it) {
        const Created *m = run->first(it.key());
        ASSERT_NE(m, nullptr);
        int n = 0;
        for (const QVariantMap &r : run->rowsOf(tables[it.key()], m->id))
            n += r.value("ACTIONID").toString() == "DATAW";
        EXPECT_EQ(n, it.value()) << tables[it.key()].toStdString();
    }
}

TEST_F(EveryType, AirConditionerSettingsAndPresets)
{
    const Created *m = run->first(34);
    ASSERT_NE(m, nullptr);
    const auto sett = run->rowsOf("HVQSETT", m->id);
    ASSERT_EQ(sett.size(), 1);
    const QVariantMap s = sett.first();
    EXPECT_EQ(s["UNITS"].toInt(), 1);
    EXPECT_EQ(s["MEASURE1"].toInt(), -1);
    for (int i = 2; i <= 8; ++i)
        EXPECT_EQ(s[QStringLiteral("MEASURE%1").arg(i)], QVariant(0)) << i;
    EXPECT_EQ(s["BROADCAST"].toInt(), 25);
    EXPECT_EQ(s["RESPONSE"].toInt(), 50);
    EXPECT_EQ(s["UPDATET"].toInt(), 30);
    EXPECT_EQ(s["MODBERRORT"].toInt(), 5);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(s[QStringLiteral("DEVICE%1").arg(i)].toString(), QStringLiteral("Airco %1").arg(i));

    struct Preset {
        int nr, onOff, mode, airflow, setTmp;
        const char *descr;
        int active;
    };
    const Preset want[] = {
        {1, 2, 4, 2, 36, "Nacht", -1},   {2, 2, 2, 3, 44, "Dag", -1},    {3, 1, 1, 1, 44, "Afwezig", 0},
        {4, 1, 1, 1, 50, "Vakantie", 0}, {5, 1, 1, 1, 38, "Lente", 0},   {6, 1, 1, 1, 34, "Zomer", 0},
        {7, 1, 1, 3, 32, "Herst", 0},    {8, 1, 1, 1, 10, "Hibernate", 0},
    };
    const auto presets = run->rowsOf("HVQPRESET", m->id);
    // Presets are matched by PRESETNR, so the order of the rows does not matter, and found catches
    // a number that is missing or doubled. Together with the 8 rows required by
    // RowsPerTableFollowTheType this leaves no room for an extra preset.
    for (const Preset &p : want) {
        SCOPED_TRACE(p.nr);
        int found = 0;
        for (const QVariantMap &r : presets) {
            if (r["PRESETNR"].toInt() != p.nr)
                continue;
            ++found;
            EXPECT_EQ(r["ONOFF"].toInt(), p.onOff);
            EXPECT_EQ(r["MODE"].toInt(), p.mode);
            EXPECT_EQ(r["AIRFLOW"].toInt(), p.airflow);
            EXPECT_EQ(r["SETTMP"].toInt(), p.setTmp);
            EXPECT_EQ(r["DESCR"].toString(), QString::fromLatin1(p.descr));
            EXPECT_EQ(r["ACTIVE"].toInt(), p.active);
        }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(EveryType, RgbwFactoryValues)
{
    // The factory palette, colour 0 to 35 as (R, G, B, W).
    const int palette[36][4] = {
        {255, 0, 0, 0},     {0, 255, 0, 0},     {0, 0, 255, 0},     {0, 0, 0, 255},     {115, 117, 53, 0},
        {16, 48, 45, 0},    {190, 190, 224, 0}, {58, 124, 122, 0},  {185, 239, 67, 0},  {34, 48, 11, 0},
        {84, 53, 42, 0},    {191, 242, 199, 0}, {165, 206, 209, 0}, {96, 60, 39, 0},    {153, 33, 153, 0},
        {214, 158, 152, 0}, {76, 75, 79, 0},    {82, 106, 140, 0},  {70, 81, 56, 0},    {4, 4, 250, 48},
        {196, 162, 121, 0}, {11, 56, 56, 0},    {43, 132, 48, 0},   {52, 112, 52, 0},   {130, 125, 132, 0},
        {49, 51, 49, 0},    {29, 229, 36, 0},   {201, 201, 175, 0}, {196, 188, 195, 0}, {18, 145, 168, 0},
        {10, 31, 168, 0},   {132, 35, 170, 0},  {81, 149, 181, 0},  {234, 199, 168, 0}, {90, 158, 95, 0},
        {145, 29, 71, 0},
    };
    // Both RGBW types must hold the same factory values, so one set of expectations serves them.
    for (int type : {121, 123}) {
        SCOPED_TRACE(type);
        const Created *m = run->first(type);
        ASSERT_NE(m, nullptr);
        const auto colors = run->rowsOf("RGBWC", m->id);
        ASSERT_EQ(colors.size(), 36);
        for (const QVariantMap &r : colors) {
            const int nr = r["COLORNR"].toInt();
            // Fatal because nr is used as an index into the palette right after it.
            ASSERT_TRUE(nr >= 0 && nr < 36) << nr;
            EXPECT_EQ(r["RED"].toInt(), palette[nr][0]) << nr;
            EXPECT_EQ(r["GREEN"].toInt(), palette[nr][1]) << nr;
            EXPECT_EQ(r["BLUE"].toInt(), palette[nr][2]) << nr;
            EXPECT_EQ(r["WHITE"].toInt(), palette[nr][3]) << nr;
            EXPECT_EQ(r["COLORNAME"].toString(), QStringLiteral("Color %1").arg(nr));
        }
        for (const QVariantMap &r : run->rowsOf("RGBWS", m->id)) {
            const int nr = r["SFEERNR"].toInt();
            // Scene 0 has a row but no colour, and it would index the palette at -1 below.
            if (nr == 0) {
                EXPECT_TRUE(r["RED"].isNull() && r["INTENSITY"].isNull()) << "scene 0 keeps its values";
                continue;
            }
            // Scenes count from 1 and the palette from 0. Scene 1 gets colour 0, (255, 0, 0, 0),
            // at intensity 20; scene 8 gets colour 7, (58, 124, 122, 0), at intensity 90.
            EXPECT_EQ(r["RED"].toInt(), palette[nr - 1][0]) << nr;
            EXPECT_EQ(r["GREEN"].toInt(), palette[nr - 1][1]) << nr;
            EXPECT_EQ(r["BLUE"].toInt(), palette[nr - 1][2]) << nr;
            EXPECT_EQ(r["WHITE"].toInt(), palette[nr - 1][3]) << nr;
            EXPECT_EQ(r["INTENSITY"].toInt(), 10 * nr + 10) << nr;
        }
        for (const QVariantMap &r : run->rowsOf("RGBWF", m->id)) {
            const int k = r["FLASHNR"].toInt();
            // Each flash uses two neighbouring palette colours, and successive numbers do not
            // overlap: flash 1 takes 28 and 29, flash 2 takes 30 and 31.
            EXPECT_EQ(r["COLOR1"].toInt(), 26 + 2 * k) << k;
            EXPECT_EQ(r["COLOR2"].toInt(), 27 + 2 * k) << k;
            for (const char *f : {"ONTIME", "OFFTIME", "FLASHES1", "FLASHES2"})
                EXPECT_EQ(r[f].toInt(), 1) << k << f;
            EXPECT_EQ(r["INTENSITY1"].toInt(), 100);
            EXPECT_EQ(r["INTENSITY2"].toInt(), 100);
        }
        // Tables with a single row per member. MAXCOLOR 35 is the last palette index, so it has to
        // move along if the number of colours changes.
        const struct {
            const char *table;
            QVariantMap values;
        } settings[] = {
            {"RGBWCAMELEON", {{"OVERFLOW", 10}, {"LEVELTIME", 10}, {"INTENSITY", 80}, {"RANDOM", 0}}},
            {"RGBWSURPRISE", {{"INTENSITY", 80}, {"WHITEFLOWING", 3}, {"MINTIME", 5}, {"MAXTIME", 10}}},
            {"RGBWCONFIG", {{"STARTCOLOR", 0}, {"STARTINTENSITY", 0}, {"NIGHTINTENSITY", 20}, {"MAXCOLOR", 35}}},
            {"RGBWDMX", {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"WHITE", 4}, {"EXTRACHANNEL", 5}, {"EXTRAVALUE", 255}}},
        };
        for (const auto &s : settings) {
            const auto rows = run->rowsOf(s.table, m->id);
            ASSERT_EQ(rows.size(), 1) << s.table;
            for (auto it = s.values.cbegin(); it != s.values.cend(); ++it)
                EXPECT_EQ(rows.first().value(it.key()), it.value()) << s.table << " " << it.key().toStdString();
        }
    }
}

TEST_F(EveryType, TwelveGroupControlsPerDimmerGroupOnly)
{
    // The keys are ADDRESS values. Some of them, such as 219 and 222, also occur as member types
    // in boxes(), but the two have nothing to do with each other here.
    const QMap<int, QString> names = {
        {219, "GroepsReset Dim"}, {220, "Stop Dim"}, {221, "TV kijken"}, {222, "Diner"},
        {223, "Bezoek"},          {224, "Ontbijt"},  {225, "Sfeer5"},    {226, "Sfeer6"},
        {227, "Sfeer7"},          {228, "Sfeer8"},   {229, "Record Sfeer Dim"}, {254, "Groepssturing Dim"},
    };
    // GLW1K and DMX share group 5; RGBW, RGBW_DMX and ana have a group each.
    const QSet<int> dimmerGroups = {5, 6, 7, 8};
    QMap<int, QList<QVariantMap>> byGroup;
    // Group controls are recognised by member type 19, which no box asks for, so these rows come
    // only from the creation itself.
    for (const QVariantMap &r : run->rows["MEMBERS"])
        if (r["MEMBERTYPE"].toInt() == 19)
            byGroup[r["GROUP"].toInt()] << r;
    for (int g = 0; g <= 15; ++g) {
        SCOPED_TRACE(g);
        const auto controls = byGroup.value(g);
        if (!dimmerGroups.contains(g)) {
            EXPECT_TRUE(controls.isEmpty());
            continue;
        }
        // Group 5 gets two dimmer boxes and must still have twelve controls, so the second box may
        // not add its own set.
        ASSERT_EQ(controls.size(), 12);
        QMap<int, QString> got;
        for (const QVariantMap &r : controls) {
            EXPECT_EQ(r["VERSION"].toString(), "SDim");
            got.insert(r["ADDRESS"].toInt(), r["NAME"].toString());
        }
        // The map is keyed by address. Twelve rows that fill a map equal to the twelve expected
        // entries cannot contain an address twice.
        EXPECT_EQ(got, names);
    }
}

TEST_F(EveryType, NothingReachesTheBus)
{
    EXPECT_TRUE(run->bus.received().empty()) << run->bus.received().size() << " words";
    // Covers what the wire does not show: an entry left in TOSYNC fails the test even though the
    // fake bus heard nothing.
    EXPECT_EQ(run->c.count("SELECT COUNT(*) FROM TOSYNC"), 0);
}

TEST_F(EveryType, HoldBusProgrammingDuringTheRunOnly)
{
    // Requires at least as many recorded calls as members made; with an empty list the next check
    // would pass without having seen anything.
    ASSERT_GE(run->holdSeen.size(), run->made.size());
    EXPECT_FALSE(run->holdSeen.contains(false));
    EXPECT_FALSE(run->holdAfter);
    EXPECT_FALSE(run->creatingModuleAfter);
}

} // namespace
