// Member services of the central data module on a version-15 project
// database: member ids, new members, free and factory addresses, version
// numbers, parameters, member types, bus load and the group-control
// pseudo-members.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <deque>
#include <gtest/gtest.h>

using trv::DataSet;

namespace {

// Fixture on a real project database. Rows are put in and read back with plain SQL, past the data
// module, so a check on them shows what reached the database and not what a dataset still holds.
class MemberServices : public trv::test::ProjectDataModuleTest {
protected:
    // The draw function is a static that captures locals of the test. It is reset here because
    // this also runs after a failed assertion, when the rest of the test body is skipped.
    void TearDown() override
    {
        TDataModuleKVS::MemberIdDraw = nullptr;
        ProjectDataModuleTest::TearDown();
    }
    // Meant to be called before openMembers, so that the dataset loads the row. GROUP and VERSION
    // are quoted because they clash with SQL words, and an empty name falls back to the id.
    void insert(const QString &id, int group, int address, int type, const QString &version = QStringLiteral("SWC_4"),
                const QString &name = QString())
    {
        db().exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, \"GROUP\", ADDRESS, MEMBERTYPE, \"VERSION\", NAME)"
                                 " VALUES (?, ?, ?, ?, ?, ?)"),
                  {id, group, address, type, version, name.isEmpty() ? id : name});
    }
    // The condition becomes part of the statement as it stands; values that vary go in as
    // parameters.
    int count(const QString &where, const QVariantList &params = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE ") + where, params).toInt();
    }
    // A column name cannot be bound as a parameter, so it is joined into the statement, while the
    // id is bound.
    QVariant stored(const QString &id, const QString &column)
    {
        return db().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM MEMBERS WHERE MEMBERID = ?"), {id});
    }
    // The dictionaries are made after the members are open, as they are built from the member
    // data.
    void openMembers()
    {
        TOpenDataSets::MembersOpen();
        dm->CreateDictionaries();
    }
    // Moves the current record. Many services tested here take no member argument and work on that
    // record, so the result must be checked before going on.
    bool gotoMember(const QString &id) { return dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {id}); }
};

TEST_F(MemberServices, MemberIdsAndTheirClashes)
{
    // These two ids are taken, so drawing one of them forces a clash in the cases below.
    insert(QStringLiteral("123"), 1, 1, 1);
    insert(QStringLiteral("2147483646"), 1, 2, 1);
    openMembers();
    struct Case {
        std::vector<quint32> draws;
        const char *id;
    };
    // A free draw is used as it is, and 0 is allowed. On a clash the next draw is put behind the
    // first: 123 is taken, so 123 and 456 give 123456.
    const Case cases[] = {
        {{789}, "789"},
        {{123, 456}, "123456"},
        {{2147483646u, 2147483646u}, "21474836462147483646"},
        {{0}, "0"},
    };
    for (const Case &c : cases) {
        std::deque<quint32> draws(c.draws.begin(), c.draws.end());
        // Hands out the listed draws in order. A case must list as many as the service asks for,
        // since taking from an empty queue is not allowed.
        TDataModuleKVS::MemberIdDraw = [&] {
            const quint32 v = draws.front();
            draws.pop_front();
            return v;
        };
        EXPECT_EQ(dm->GenerateMemberID(), QLatin1String(c.id));
        // Checks that no draw is left over, so the clash really led to a second one.
        EXPECT_TRUE(draws.empty()) << c.id;
    }
    // The longest id fits the column.
    std::deque<quint32> draws{2147483646u, 2147483646u};
    TDataModuleKVS::MemberIdDraw = [&] {
        const quint32 v = draws.front();
        draws.pop_front();
        return v;
    };
    // Both draws are the largest number, which is also a taken id. Two times 10 digits makes 20,
    // the longest id these draws can give.
    const QString id = dm->CreateANewMember(QStringLiteral("Lang"), QStringLiteral("SWC_4"), 1, 1, 3);
    EXPECT_EQ(id.size(), 20);
    ASSERT_TRUE(TOpenDataSets::MembersSave(true));
    // Found again under its full id, so the column did not cut it short.
    EXPECT_EQ(count(QStringLiteral("MEMBERID = ?"), {id}), 1);
    // Real draws: distinct, in range.
    TDataModuleKVS::MemberIdDraw = nullptr;
    const QString a = dm->GenerateMemberID(), b = dm->GenerateMemberID();
    EXPECT_NE(a, b);
    bool ok = false;
    // The upper limit is 2147483646, or 2 to the power 31 minus 2. This line also sets ok, so it
    // must come before the check that the id is a number.
    EXPECT_LE(a.toLongLong(&ok), 2147483646);
    EXPECT_TRUE(ok);
}

TEST_F(MemberServices, FreeAddressSearch)
{
    // Addresses 1 to 252 are all in use, so the search must answer 0, its sign for no free
    // address.
    for (int a = 1; a <= 252; ++a)
        insert(QStringLiteral("F%1").arg(a), 5, a, 1); // group 5 full
    for (int a = 1; a <= 251; ++a)
        insert(QStringLiteral("G%1").arg(a), 6, a, 1); // group 6: only 252 free
    // The first gap counts, not the number after the highest: with 1, 2, 4 and 200 in use the
    // answer is 3.
    for (int a : {1, 2, 4, 200})
        insert(QStringLiteral("H%1").arg(a), 7, a, 1);
    // Group 8 holds only addresses 219 and 254, so its search still starts at 1.
    insert(QStringLiteral("D1"), 8, 219, 19, QStringLiteral("SDim"));
    insert(QStringLiteral("D2"), 8, 254, 19, QStringLiteral("SDim"));
    insert(QStringLiteral("O1"), 9, 2, 1);
    openMembers();
    // The filter hides every group but 7. A search that looked through it would see group 5 as
    // empty and answer 1 instead of 0.
    dm->cdsMembers->setFilter(QStringLiteral("GROUP = 7"));
    dm->cdsMembers->setFiltered(true); // a filtered view does not hide used addresses
    struct Case {
        int group, address;
    };
    // Groups 0 and 15 have no members at all and give 1, the lowest address.
    const Case cases[] = {{5, 0}, {6, 252}, {7, 3}, {8, 1}, {9, 1}, {0, 1}, {15, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(dm->SearchNextAddress(c.group), c.address) << c.group;
}

TEST_F(MemberServices, NewMembersWaitForTheNextApply)
{
    // Takes address 1 in group 10, so the virtual member made next must come out at address 2.
    insert(QStringLiteral("V1"), 10, 1, 4, QStringLiteral("VirtM"));
    openMembers();
    const QString virt = dm->CreateANewVirtM(QStringLiteral("Soft"), true, 10);
    ASSERT_FALSE(virt.isEmpty());
    EXPECT_EQ(dm->TheCreatedMemberID, virt);
    EXPECT_TRUE(dm->MembersOpenClose);
    // The last three numbers are type, group and address, as the final query shows: type 1, group
    // 3, address 12.
    const QString relay = dm->CreateANewMember(QStringLiteral("Relais"), QStringLiteral("SWC_7"), 1, 3, 12);
    ASSERT_FALSE(relay.isEmpty());
    // In the dataset with a temporary key, not yet in the database.
    auto c = dm->cdsMembers->clone(true);
    // Looks in a clone, so the search does not move the cursor of the members dataset itself.
    ASSERT_TRUE(c->locate(QStringLiteral("MEMBERID"), {virt}));
    // A negative key marks a record that has not had its real key from the database yet.
    EXPECT_LT(c->fieldByName(QStringLiteral("MEMBERKEY")).asInteger(), 0);
    EXPECT_EQ(c->fieldByName(QStringLiteral("ADDRESS")).asInteger(), 2);
    EXPECT_EQ(c->fieldByName(QStringLiteral("VERSION")).asString(), QStringLiteral("VirtM"));
    EXPECT_EQ(c->fieldByName(QStringLiteral("MEMBERTYPE")).asInteger(), 4);
    // The clone is let go before the save, so it does not hang on to the records being applied.
    c.reset();
    EXPECT_EQ(count(QStringLiteral("MEMBERID = ?"), {virt}), 0);
    // One save writes both waiting members, and the two queries after it find each with its own
    // group and address.
    ASSERT_TRUE(TOpenDataSets::MembersSave(true));
    EXPECT_EQ(count(QStringLiteral("MEMBERID = ? AND ADDRESS = 2 AND \"GROUP\" = 10 AND NAME = 'Soft'"), {virt}), 1);
    EXPECT_EQ(count(QStringLiteral("MEMBERID = ? AND ADDRESS = 12 AND \"GROUP\" = 3 AND MEMBERTYPE = 1"
                                   " AND \"VERSION\" = 'SWC_7'"), {relay}), 1);
}

TEST_F(MemberServices, FactoryAddressAndVersionOfTheCurrentMember)
{
    struct Case {
        const char *id;
        int type;
        const char *version;
        int factory, versionNr;
    };
    // The version number is made of the digits at the end: GLW1K_12 gives 12 and P_1.13 gives 13.
    // With no digits there, as in SDim, VirtM and RTC_x, it is 0. A factory address of 0 is
    // expected for types 19, 4, 228 and 219.
    const Case cases[] = {
        {"a", 1, "SWC_4", 1, 4},     {"b", 2, "GLW1K_12", 1, 12}, {"c", 3, "PQN_21", 2, 21}, {"d", 21, "PB6X6L_2", 2, 2},
        {"e", 5, "MVD_33", 3, 33},   {"f", 62, "AQP_1", 44, 1},   {"g", 29, "HQI_3", 200, 3}, {"h", 323, "RFJ_1", 51, 1},
        {"i", 19, "SDim", 0, 0},     {"j", 4, "VirtM", 0, 0},     {"k", 228, "P_1.13", 0, 13}, {"l", 219, "ana_160", 0, 160},
        {"m", 12, "RTC_x", 8, 0},
    };
    // All cases share group 1, so each gets its own address from 1 upwards.
    int address = 1;
    for (const Case &c : cases)
        insert(QLatin1String(c.id), 1, address++, c.type, QLatin1String(c.version));
    openMembers();
    for (const Case &c : cases) {
        ASSERT_TRUE(gotoMember(QLatin1String(c.id)));
        EXPECT_EQ(dm->GetFactoryAddress(), c.factory) << c.id;
        EXPECT_EQ(dm->GetVersionNr(), c.versionNr) << c.id;
    }
}

TEST_F(MemberServices, ParametersFromTheModuleBytes)
{
    insert(QStringLiteral("R"), 1, 1, 1);
    openMembers();
    ASSERT_TRUE(gotoMember(QStringLiteral("R")));
    // Each bit sets one parameter, the first byte giving 1 to 8 and the second 9 to 16. 5 is bits
    // 0 and 2, so PARAM1 and PARAM3; 128 is bit 7 of the second byte, so PARAM16.
    dm->CalculateParameters(5, 128);
    for (int i = 1; i <= 16; ++i) {
        const int expected = (i == 1 || i == 3 || i == 16) ? -1 : 0;
        // Read from the database without a save in between, so the call has to store its result
        // itself. Minus 1 stands for set.
        EXPECT_EQ(stored(QStringLiteral("R"), QStringLiteral("PARAM%1").arg(i)).toInt(), expected) << i;
    }
    // Zero bytes must clear the parameters set before, not just leave them alone.
    dm->CalculateParameters(0, 0);
    EXPECT_EQ(count(QStringLiteral("PARAM1 = -1 OR PARAM3 = -1 OR PARAM16 = -1")), 0);
}

TEST_F(MemberServices, MemberTypesFromVersions)
{
    insert(QStringLiteral("a"), 1, 1, 0, QStringLiteral("SWC_4"));
    insert(QStringLiteral("b"), 1, 2, 0, QStringLiteral("PQN_21"));
    insert(QStringLiteral("c"), 1, 3, 0, QStringLiteral("XYZ_1"));
    // Rows d and e already have a type and differ only in PARAM4, to show what turns a relay into
    // type 20.
    insert(QStringLiteral("d"), 1, 4, 1, QStringLiteral("SWC_4"));
    insert(QStringLiteral("e"), 1, 5, 1, QStringLiteral("SWC_4"));
    insert(QStringLiteral("f"), 1, 6, 0, QStringLiteral("VirtM"));
    db().exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'S1', PARAM4 = -1 WHERE MEMBERID = 'd'"));
    db().exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'S1', PARAM4 = 0 WHERE MEMBERID = 'e'"));
    openMembers();
    dm->SetMemberTypes();
    struct Case {
        const char *id;
        int type;
    };
    // Type 0 is worked out from the version, and the unknown XYZ_1 gets the unknown type. With a
    // SCREENID, d goes from 1 to 20 because PARAM4 is -1, while e keeps 1 because it is 0.
    const Case cases[] = {{"a", 1}, {"b", 3}, {"c", ZavCStuff::UnknownMemberType}, {"d", 20}, {"e", 1}, {"f", 4}};
    for (const Case &c : cases)
        EXPECT_EQ(stored(QLatin1String(c.id), QStringLiteral("MEMBERTYPE")).toInt(), c.type) << c.id;
    // Setting the types goes through all members, so the cursor must be back on the first one and
    // SelectedMember must name that same record.
    EXPECT_EQ(dm->cdsMembers->recNo(), 1);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString());
}

TEST_F(MemberServices, ShutterPairGivesItsRelayOutputBack)
{
    insert(QStringLiteral("swc"), 1, 1, 20, QStringLiteral("SWC_4"));
    insert(QStringLiteral("swq"), 1, 2, 20, QStringLiteral("SWQ_2"));
    insert(QStringLiteral("plain"), 1, 3, 1, QStringLiteral("SWC_4"));
    // Relay-module members paired as shutters keep their type: the bit of
    // their box position goes (PARAM1 when the position is not 1 to 4).
    insert(QStringLiteral("rfj"), 1, 4, 323, QStringLiteral("RFJ_129"));
    insert(QStringLiteral("pw2"), 1, 5, 321, QStringLiteral("PW2_127"));
    // Has no condition, so every row gets the same start. The next statement then changes pw2
    // alone and has to come second, or its BOXNR of 0 would be overwritten by 3.
    db().exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'S', PARAM3 = -1, PARAM4 = -1, BOXNR = 3"));
    db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM1 = -1, BOXNR = 0 WHERE MEMBERID = 'pw2'"));
    openMembers();
    // The call works on the current member, so each one is looked up first.
    for (const char *id : {"swc", "swq", "plain", "rfj", "pw2"}) {
        ASSERT_TRUE(gotoMember(QLatin1String(id)));
        EXPECT_TRUE(dm->RemoveRolConnectionData());
    }
    EXPECT_EQ(count(QStringLiteral("SCREENID <> ''")), 0);
    // The version decides what a type 20 member goes back to: SWC becomes type 1 and loses PARAM4,
    // SWQ becomes type 32 and loses PARAM3. The other parameter must stay as it was in both.
    EXPECT_EQ(stored(QStringLiteral("swc"), QStringLiteral("MEMBERTYPE")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("swc"), QStringLiteral("PARAM4")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("swc"), QStringLiteral("PARAM3")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("swq"), QStringLiteral("MEMBERTYPE")).toInt(), 32);
    EXPECT_EQ(stored(QStringLiteral("swq"), QStringLiteral("PARAM3")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("swq"), QStringLiteral("PARAM4")).toInt(), -1);
    // This one was not of type 20, so it loses its SCREENID but keeps PARAM4.
    EXPECT_EQ(stored(QStringLiteral("plain"), QStringLiteral("PARAM4")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("rfj"), QStringLiteral("MEMBERTYPE")).toInt(), 323);
    // Box position 3 clears PARAM3 only.
    EXPECT_EQ(stored(QStringLiteral("rfj"), QStringLiteral("PARAM3")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("rfj"), QStringLiteral("PARAM4")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("pw2"), QStringLiteral("MEMBERTYPE")).toInt(), 321);
    // Position 0 lies outside 1 to 4, so PARAM1 goes and PARAM3 stays.
    EXPECT_EQ(stored(QStringLiteral("pw2"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_EQ(stored(QStringLiteral("pw2"), QStringLiteral("PARAM3")).toInt(), -1);
}

TEST_F(MemberServices, BusLoadPerType)
{
    struct Case {
        const char *id;
        int type;
        const char *box;
        int pwr;
        double load;
        int pwrAfter;
    };
    // Type 2 depends on the box text as well: GLQ gives 0.25 and GLJ gives 1. A BUS_PWR of 0
    // becomes 1, while values already set, such as 3 and 2, are kept.
    const Case cases[] = {{"a", 1, "", 0, 1, 1},       {"b", 2, "GLQ", 0, 0.25, 1}, {"c", 2, "GLJ", 3, 1, 3},
                          {"d", 229, "", 0, 0.16, 1},  {"e", 4, "", 0, 0, 1},       {"f", 19, "", 2, 0, 2},
                          {"g", 321, "", 0, 0.25, 1},  {"h", 230, "", 0, 1, 1}};
    int address = 1;
    for (const Case &c : cases) {
        insert(QLatin1String(c.id), 2, address++, c.type);
        // Set by SQL before the members are opened, so the dataset loads these values.
        db().exec(QStringLiteral("UPDATE MEMBERS SET BOXDESC = ?, BUS_PWR = ? WHERE MEMBERID = ?"),
                  {QLatin1String(c.box), c.pwr, QLatin1String(c.id)});
    }
    openMembers();
    dm->UpdateBusLoad();
    for (const Case &c : cases) {
        // Loads such as 0.16 have no exact binary form, so they are compared with a small margin.
        EXPECT_NEAR(stored(QLatin1String(c.id), QStringLiteral("BUS_LOAD")).toDouble(), c.load, 1e-6) << c.id;
        EXPECT_EQ(stored(QLatin1String(c.id), QStringLiteral("BUS_PWR")).toInt(), c.pwrAfter) << c.id;
    }
}

// ---- group-control pseudo-members ----

TEST_F(MemberServices, DimmerGroupPseudoMembersCreatedOnce)
{
    insert(QStringLiteral("dim"), 3, 1, 2, QStringLiteral("GLW1K_12"));
    // Already sits on address 221, one of those the group controls want, and must be left alone.
    insert(QStringLiteral("tv"), 3, 221, 1, QStringLiteral("SWC_4"), QStringLiteral("Eigen lid"));
    insert(QStringLiteral("dmx"), 4, 1, 18, QStringLiteral("DMX_1"));
    insert(QStringLiteral("relay"), 5, 1, 1);
    openMembers();
    // Called twice for group 3 on purpose: the second call must not add anything.
    dm->CreateGlw1KAddMembers(3);
    dm->CreateGlw1KAddMembers(3);
    dm->CreateGlw1KAddMembers(4);
    dm->CreateGlw1KAddMembers(5); // no dimmer: nothing
    // A full set is 12, which fits addresses 219 to 229 plus 254. Address 221 is taken here, so 11
    // are made.
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 3 AND MEMBERTYPE = 19")), 11);
    EXPECT_EQ(stored(QStringLiteral("tv"), QStringLiteral("NAME")).toString(), QStringLiteral("Eigen lid"));
    // Group 4 has only a DMX controller, which is enough to get the full set of 12.
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 4 AND MEMBERTYPE = 19 AND \"VERSION\" = 'SDim'")), 12);
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 5")), 1);
    EXPECT_TRUE(dm->MembersOpenClose);
    struct Case {
        int address;
        const char *name;
    };
    // Checked in group 4, where no address was taken beforehand, so 221 has its standard name
    // here.
    const Case names[] = {{219, "GroepsReset Dim"}, {220, "Stop Dim"}, {221, "TV kijken"}, {224, "Ontbijt"},
                          {228, "Sfeer8"}, {229, "Record Sfeer Dim"}, {254, "Groepssturing Dim"}};
    for (const Case &c : names)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE \"GROUP\" = 4 AND ADDRESS = ?"), {c.address})
                      .toString(),
                  QLatin1String(c.name))
            << c.address;
    // The dictionaries know them (the action-target picker shows them).
    EXPECT_EQ(dm->Dict_GroupAddresToName.value(QStringLiteral("4;254")), QStringLiteral("Groepssturing Dim"));
}

TEST_F(MemberServices, DimmerGroupPseudoMembersDeletedWhenNoDimmerIsLeft)
{
    insert(QStringLiteral("dim"), 3, 1, 2, QStringLiteral("GLW1K_12"));
    insert(QStringLiteral("dmx"), 3, 2, 18, QStringLiteral("DMX_1"));
    insert(QStringLiteral("dim4"), 4, 1, 2, QStringLiteral("GLW1K_12"));
    // Has the same type as the group controls but a low address, so it must outlive their
    // deletion.
    insert(QStringLiteral("low19"), 3, 30, 19, QStringLiteral("SDim"));
    openMembers();
    dm->CreateGlw1KAddMembers(3);
    dm->CreateGlw1KAddMembers(4);
    // Two groups with 12 each. This must hold first, or the counts after deleting would prove
    // nothing.
    ASSERT_EQ(count(QStringLiteral("MEMBERTYPE = 19 AND ADDRESS > 218")), 24);

    // Catches the messages that would otherwise be shown to the user, so the test can read them
    // and goes on without an answer.
    trv::test::PromptScope prompts;
    ASSERT_TRUE(gotoMember(QStringLiteral("dim")));
    dm->cdsMembers->remove(); // the DMX controller is still there
    dm->DeleteGlw1KAddMembers(3);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown.first(),
              QStringLiteral("Er zijn nog dimmers in deze groep aanwezig. De toegevoegde adressen worden niet gewist."));
    // The refusal leaves the whole set in place, as the message says.
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 3 AND MEMBERTYPE = 19 AND ADDRESS > 218")), 12);

    ASSERT_TRUE(gotoMember(QStringLiteral("dmx")));
    dm->cdsMembers->remove();
    dm->DeleteGlw1KAddMembers(3);
    // Still 1 in total: with the last dimmer gone, the deletion goes through without another
    // message.
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 3 AND MEMBERTYPE = 19 AND ADDRESS > 218")), 0);
    EXPECT_EQ(count(QStringLiteral("MEMBERID = 'low19'")), 1);
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 4 AND MEMBERTYPE = 19")), 12);
    // The dataset has to lose the records too, not only the database, or the program would go on
    // showing them.
    auto c = dm->cdsMembers->clone(true);
    EXPECT_FALSE(c->locate(QStringLiteral("Group;Address"), {3, 254}));
}

// Every dimmer-like type gives its group the group controls and keeps them
// while it is there; other types give none.
TEST_F(MemberServices, DimmerLikeTypesOwnGroupControls)
{
    struct Case {
        int type;
        const char *version;
        int controls;
    };
    // The last number is how many group controls are expected: 12 for each dimmer-like type, 0 for
    // types 1, 3 and 29.
    const Case cases[] = {{2, "GLW1K_16", 12}, {18, "DMX_200", 12},  {121, "RGBW_205", 12}, {123, "RGBW_205", 12},
                          {219, "ana_163", 12}, {1, "SWC_4", 0},     {3, "PQN_24", 0},      {29, "HQI_131", 0}};
    // Each case gets a group of its own, so the counts of one do not mix with another's. The
    // second loop starts at 1 again to meet the same groups.
    int group = 1;
    for (const Case &c : cases) {
        insert(QStringLiteral("m%1").arg(group), group, 1, c.type, QLatin1String(c.version));
        ++group;
    }
    openMembers();
    trv::test::PromptScope prompts;
    group = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        dm->CreateGlw1KAddMembers(group);
        EXPECT_EQ(count(QStringLiteral("\"GROUP\" = ? AND MEMBERTYPE = 19"), {group}), c.controls);
        // Cleared for each case, so the count below belongs to this group's deletion alone.
        prompts->shown.clear();
        dm->DeleteGlw1KAddMembers(group);
        // The dimmer itself is still there, so deleting must change nothing. A group without
        // controls stays at 0 and gives no message.
        EXPECT_EQ(count(QStringLiteral("\"GROUP\" = ? AND MEMBERTYPE = 19"), {group}), c.controls);
        EXPECT_EQ(prompts->shown.size(), c.controls ? 1 : 0);
        ++group;
    }
}

TEST_F(MemberServices, LegacyDimmerGroupPseudoMembers)
{
    insert(QStringLiteral("ana"), 6, 1, 219, QStringLiteral("ana_160"));
    // Holds address 5, which falls inside the range the legacy dimmer uses, so that one must be
    // skipped.
    insert(QStringLiteral("used"), 6, 5, 1, QStringLiteral("SWC_4"), QStringLiteral("Bezet"));
    insert(QStringLiteral("relay"), 7, 1, 1); // another module at address 1 is no dimmer
    openMembers();
    dm->CreateOrtelDimAddMembers(6);
    dm->CreateOrtelDimAddMembers(6);
    dm->CreateOrtelDimAddMembers(7);
    // The range fits addresses 2 to 31, which is 30; with 5 in use, 29 are left. The repeated call
    // adds none.
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 6 AND MEMBERTYPE = 19")), 29);
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 7")), 1);
    EXPECT_EQ(stored(QStringLiteral("used"), QStringLiteral("NAME")).toString(), QStringLiteral("Bezet"));
    struct Case {
        int address;
        const char *name;
    };
    // The names run on by address: 4 to 11 are Sfeer1 to Sfeer8, and 14 to 18 are Kanaal 1 to
    // Kanaal 5.
    const Case names[] = {{2, "Record"},   {3, "Alles uit"},   {4, "Sfeer1 Dim"}, {11, "Sfeer8 Dim"},
                          {12, "Gereserveerd"}, {14, "Kanaal 1"}, {18, "Kanaal 5"}, {22, "Stop Dim"},
                          {26, "Alles aan"}, {28, "Data niveau"}, {31, "Gereserveerd"}};
    for (const Case &c : names)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE \"GROUP\" = 6 AND ADDRESS = ?"), {c.address})
                      .toString(),
                  QLatin1String(c.name))
            << c.address;

    trv::test::PromptScope prompts;
    // The dimmer at address 1 is still there, so this gives the message and deletes nothing.
    dm->DeleteOrtelAddMembers(6);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown.first(),
              QStringLiteral("De dimmer in deze groep aanwezig. De toegevoegde adressen worden niet gewist."));
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 6 AND MEMBERTYPE = 19")), 29);
    ASSERT_TRUE(gotoMember(QStringLiteral("ana")));
    dm->cdsMembers->remove();
    dm->DeleteOrtelAddMembers(6);
    // With the dimmer removed all added members go, while the ordinary member at address 5 stays,
    // though it lies among their addresses.
    EXPECT_EQ(count(QStringLiteral("\"GROUP\" = 6 AND MEMBERTYPE = 19")), 0);
    EXPECT_EQ(count(QStringLiteral("MEMBERID = 'used'")), 1);
}

} // namespace
