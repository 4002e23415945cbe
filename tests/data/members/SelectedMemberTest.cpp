// Facts about the selected member and the change of one parameter bit.
#include "MembersFixture.h"

#include "data/uFrameHelper.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <array>
#include <gtest/gtest.h>

using memtest::memberRow;

namespace {

// Seeds members at the edges the tests probe: version texts with and without a number, and type 19
// at addresses 220, 221 and 229. Several of the services tested read the row on which cdsMembers
// stands, so tests move there first.
class SelectedMember : public memtest::MemoryModule {
protected:
    void seed(dmtest::FakeStore &s) override
    {
        auto &m = s.rows[QStringLiteral("MEMBERS")];
        m << memberRow(s, QStringLiteral("R1"), 2, 17, 1, QStringLiteral("SWC_4"));
        m << memberRow(s, QStringLiteral("IN"), 2, 18, 222, QStringLiteral("in_1.27"));
        m << memberRow(s, QStringLiteral("V"), 10, 1, 4, QStringLiteral("VirtM"));
        m << memberRow(s, QStringLiteral("S220"), 3, 220, 19, QStringLiteral("SDim"));
        m << memberRow(s, QStringLiteral("S221"), 3, 221, 19, QStringLiteral("SDim"));
        m << memberRow(s, QStringLiteral("S229"), 3, 229, 19, QStringLiteral("SDim"));
        m << memberRow(s, QStringLiteral("U"), 4, 5, 1, QStringLiteral("_5"));
        m << memberRow(s, QStringLiteral("Q"), 4, 6, 7, QStringLiteral("QTH_20/6"));
    }
    void TearDown() override
    {
        // SendParameters and SelectedVersionNr outlive a test. The lambdas installed below refer
        // to local variables of their test, so they must be gone before the next one runs.
        // GoogleTest calls TearDown after a failed ASSERT too.
        TFrameHelper::SendParameters = nullptr;
        SelectedVersionNr = 0;
        MemoryModule::TearDown();
    }
};

TEST_F(SelectedMember, VersionOfTheCurrentMember)
{
    struct Case {
        const char *id;
        int version;
        bool hasVersion;
    };
    // Version 0 does not mean that there is none: _5 and QTH_20/6 give 0 and still count as having
    // a version, while VirtM and SDim do not. in_1.27 gives 27, the number after the dot.
    const Case cases[] = {{"R1", 4, true},  {"IN", 27, true}, {"V", 0, false},
                          {"S221", 0, false}, {"U", 0, true}, {"Q", 0, true}};
    for (const Case &c : cases) {
        ASSERT_TRUE(gotoMember(QLatin1String(c.id)));
        EXPECT_EQ(TSelectedMemberData::GetVersion(), c.version) << c.id;
        EXPECT_EQ(TSelectedMemberData::HasVersion(), c.hasVersion) << c.id;
    }
}

TEST_F(SelectedMember, StateAndStatusByTypeAndAddress)
{
    struct Case {
        int type, address, version;
        bool fits, status;
    };
    // Several rows stand in pairs around a limit. Type 5 has no status at version 32 but has one
    // at 33, type 17 likewise at 192 and 193; type 19 fits at 221 and 228 but not at 220 or 229. A
    // type can fit without having a status, as 7 does.
    const Case cases[] = {
        {1, 5, 0, true, true},      {3, 5, 0, false, false},    {5, 5, 32, true, false}, {5, 5, 33, true, true},
        {17, 5, 192, true, false},  {17, 5, 193, true, true},   {7, 5, 0, true, false},  {11, 5, 0, true, false},
        {19, 220, 0, false, false}, {19, 221, 0, true, true},   {19, 228, 0, true, true}, {19, 229, 0, false, false},
        {20, 5, 0, true, true},     {21, 5, 0, false, false},   {29, 5, 0, false, false}, {30, 5, 0, true, true},
        {31, 5, 0, true, false},    {62, 5, 0, false, false},   {228, 5, 0, true, true},  {266, 5, 0, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TSelectedMemberData::FitsInMStateType(c.type, c.address), c.fits) << c.type << "/" << c.address;
        EXPECT_EQ(TSelectedMemberData::StatusPossibleType(c.type, c.address, c.version), c.status)
            << c.type << "/" << c.address << "/" << c.version;
    }
    // On a dataset positioned on a member, with the selected member's version.
    ASSERT_TRUE(gotoMember(QStringLiteral("S221")));
    EXPECT_TRUE(TSelectedMemberData::StatusPossible(*dm->cdsMembers));
    ASSERT_TRUE(gotoMember(QStringLiteral("S229")));
    EXPECT_FALSE(TSelectedMemberData::StatusPossible(*dm->cdsMembers));
}

TEST_F(SelectedMember, FitsInMStateReadsTheStoredMember)
{
    EXPECT_FALSE(TSelectedMemberData::FitsInMState(QStringLiteral("S220")));
    EXPECT_TRUE(TSelectedMemberData::FitsInMState(QStringLiteral("S221")));
    EXPECT_FALSE(TSelectedMemberData::FitsInMState(QStringLiteral("S229")));
    EXPECT_TRUE(TSelectedMemberData::FitsInMState(QStringLiteral("R1")));
    EXPECT_FALSE(TSelectedMemberData::FitsInMState(QStringLiteral("nobody")));
}

TEST_F(SelectedMember, MemberAtGroupAndAddressLeavesTheCursor)
{
    // V matches none of the lookups below, so a cursor they moved would show in the last check.
    ASSERT_TRUE(gotoMember(QStringLiteral("V")));
    EXPECT_EQ(TSelectedMemberData::GetMemberIDFromGroupAddress(3, 221), QStringLiteral("S221"));
    EXPECT_EQ(TSelectedMemberData::GetMemberIDFromGroupAddress(2, 17), QStringLiteral("R1"));
    // Group 3 and address 17 both occur, but not in one member: the two must match together.
    EXPECT_TRUE(TSelectedMemberData::GetMemberIDFromGroupAddress(3, 17).isEmpty());
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("V"));
}

// The parameter bytes of the current member, as the bus link builds them.
std::array<int, 2> currentParamBytes(trv::DataSet &m)
{
    // PARAM1 to PARAM8 fill the first byte and PARAM9 to PARAM16 the second, lowest bit first; -1
    // means set. In the second byte PARAM9 gives 1 and PARAM16 gives 128.
    std::array<int, 2> b{0, 0};
    for (int i = 0; i < 16; ++i)
        if (m.fieldByName(QStringLiteral("PARAM") + QString::number(i + 1)).asInteger() == -1)
            b[i / 8] |= 1 << (i % 8);
    return b;
}

TEST_F(SelectedMember, ChangeParameterStoresAndSends)
{
    std::vector<std::array<int, 2>> sent;
    // Copies the bytes at the moment of the call, which proves that the row already holds the
    // change when it is sent.
    TFrameHelper::SendParameters = [&] {
        sent.push_back(currentParamBytes(*dm->cdsMembers));
        return true;
    };
    ASSERT_TRUE(gotoMember(QStringLiteral("R1")));
    struct Case {
        int nr;
        bool value;
        int lsb, msb;
    };
    // The cases build on one another, so their order matters: 9 gives msb 1, 16 makes it 1 + 128 =
    // 129, and clearing 9 leaves 128. Numbers 0 and 17 lie outside 1 to 16; they change no bit,
    // yet the parameters are still sent and the result is true.
    const Case cases[] = {{9, true, 0, 1}, {1, true, 1, 1}, {16, true, 1, 129}, {9, false, 1, 128},
                          {0, true, 1, 128}, {17, true, 1, 128}};
    for (const Case &c : cases) {
        sent.clear();
        EXPECT_TRUE(TFrameHelper::ChangeParameter(c.nr, c.value));
        ASSERT_EQ(sent.size(), 1u) << c.nr;
        EXPECT_EQ(sent[0][0], c.lsb) << c.nr;
        EXPECT_EQ(sent[0][1], c.msb) << c.nr;
    }
    // Written through to the store.
    EXPECT_EQ(stored(QStringLiteral("R1")).value(QStringLiteral("PARAM16")).toInt(), -1);
    EXPECT_EQ(stored(QStringLiteral("R1")).value(QStringLiteral("PARAM9")).toInt(), 0);
}

TEST_F(SelectedMember, ChangeParameterWithoutBusLinkOrMemberIsLogged)
{
    trv::test::LogCapture log;
    ASSERT_TRUE(gotoMember(QStringLiteral("R1")));
    // No SendParameters is set here, so the call fails, but after the row has been stored.
    EXPECT_FALSE(TFrameHelper::ChangeParameter(2, true));
    EXPECT_TRUE(log.contains(QStringLiteral("TFrameHelper.ChangeParameter/SendParameters")));
    // The row was stored all the same.
    EXPECT_EQ(stored(QStringLiteral("R1")).value(QStringLiteral("PARAM2")).toInt(), -1);

    int sends = 0;
    TFrameHelper::SendParameters = [&] {
        ++sends;
        return true;
    };
    dm->cdsMembers->close();
    // With the dataset closed the call gives up before sending, even though a link is set now.
    EXPECT_FALSE(TFrameHelper::ChangeParameter(2, true));
    EXPECT_EQ(sends, 0);
}

} // namespace
