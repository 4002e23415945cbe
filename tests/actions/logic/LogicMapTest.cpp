// The one mapping of logic hosts: module line to position in the block, to
// the editors' slot and back, the block filters, and the line set it puts
// under the editors on a real project.
#include "LogicFixture.h"

#include "actions/LogicBlocks.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

using namespace trv::test;
using logic::TFunction;
using logic::THost;

// Each row runs a module line forward to its position in the block and, where it has one, back
// again. Position 0 means the line is not part of that block, so it has no way back.
TEST(LogicMap, LinesPositionsAndSlots)
{
    const struct {
        TFunction f;
        THost h;
        int line, position, slot;
    } cases[] = {
        {TFunction::And, THost::SWC, 14, 1, 1},  {TFunction::And, THost::SWC, 18, 5, 5},
        {TFunction::And, THost::SWC, 19, 6, 6},  {TFunction::And, THost::SWC, 26, 7, 7},
        {TFunction::And, THost::SWC, 30, 11, 11}, {TFunction::And, THost::SWC, 33, 14, 14},
        {TFunction::And, THost::SWC, 20, 0, 0},  {TFunction::And, THost::SWC, 25, 0, 0},
        {TFunction::Or, THost::SWC, 20, 1, 1},   {TFunction::Or, THost::SWC, 25, 6, 6},
        {TFunction::Or, THost::SWC, 34, 7, 7},   {TFunction::Or, THost::SWC, 41, 14, 14},
        {TFunction::Or, THost::SWC, 19, 0, 0},
        {TFunction::And, THost::P1, 8, 1, 1},    {TFunction::And, THost::P1, 12, 5, 5},
        {TFunction::And, THost::P1, 13, 6, 7},   {TFunction::And, THost::P1, 14, 7, 11},
        {TFunction::And, THost::P1, 15, 0, 0},
        {TFunction::Or, THost::P1, 15, 1, 1},    {TFunction::Or, THost::P1, 20, 6, 7},
        {TFunction::Or, THost::P1, 21, 7, 11},   {TFunction::Or, THost::P1, 14, 0, 0},
        {TFunction::Step, THost::SWC, 42, 1, 0}, {TFunction::Step, THost::SWC, 122, 81, 0},
        {TFunction::Step, THost::P1, 65, 1, 0},  {TFunction::Step, THost::P1, 96, 32, 0},
        {TFunction::Step, THost::P1, 97, 0, 0},  {TFunction::And, THost::None, 14, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.f) << "/" << int(c.h) << " line " << c.line);
        EXPECT_EQ(logic::PositionOfLine(c.f, c.h, c.line), c.position);
        if (c.position) {
            EXPECT_EQ(logic::LineOfPosition(c.f, c.h, c.position), c.line);
            // Step rows carry slot 0 because steps are checked by position only.
            if (c.f != TFunction::Step) {
                EXPECT_EQ(logic::SlotOfPosition(c.h, c.position), c.slot);
                EXPECT_EQ(logic::PositionOfSlot(c.h, c.slot), c.position);
            }
        }
    }
    // Slots a legacy host does not use edit nothing.
    for (int slot : {6, 8, 9, 10, 12, 13, 14})
        EXPECT_EQ(logic::PositionOfSlot(THost::P1, slot), 0) << slot;
    EXPECT_EQ(logic::HostOf(QStringLiteral("SWC_10")), THost::SWC);
    EXPECT_EQ(logic::HostOf(QStringLiteral("P_1.13")), THost::P1);
    // The prefix "P_" alone does not make a P1 host.
    EXPECT_EQ(logic::HostOf(QStringLiteral("P_20/6")), THost::None);
}

TEST(LogicMap, BlockFilters)
{
    // The two runs are joined by "or" without outer brackets, so code that adds a condition with
    // "and" has to bracket the whole filter first.
    EXPECT_EQ(logic::BlockFilter(TFunction::And, THost::SWC),
              QStringLiteral("(ActionNr>=14 and ActionNr<=19) or (ActionNr>=26 and ActionNr<=33)"));
    EXPECT_EQ(logic::BlockFilter(TFunction::Or, THost::SWC),
              QStringLiteral("(ActionNr>=20 and ActionNr<=25) or (ActionNr>=34 and ActionNr<=41)"));
    EXPECT_EQ(logic::BlockFilter(TFunction::And, THost::P1), QStringLiteral("(ActionNr>=8 and ActionNr<=14)"));
    EXPECT_EQ(logic::BlockFilter(TFunction::Or, THost::P1), QStringLiteral("(ActionNr>=15 and ActionNr<=21)"));
    EXPECT_EQ(logic::BlockFilter(TFunction::Step, THost::P1), QStringLiteral("(ActionNr>=65 and ActionNr<=96)"));
    EXPECT_EQ(logic::BlockFilter(TFunction::And, THost::None), QString());
}

class LogicLines : public LogicFixture {};

// On the project: the block's rows in line order, the cursor on a position.
TEST_F(LogicLines, SelectPutsTheBlockUnderTheEditor)
{
    // The row count is the size of the block, and the line is what the position maps to: position
    // 6 of the P1 Or block is 15 + 5 = 20.
    const struct {
        const char *host;
        TFunction f;
        THost h;
        int rows, position, line;
    } cases[] = {
        {"AND1", TFunction::And, THost::SWC, 14, 7, 26},
        {"AND1", TFunction::Or, THost::SWC, 14, 14, 41},
        {"P1A", TFunction::And, THost::P1, 7, 7, 14},
        {"P1A", TFunction::Or, THost::P1, 7, 6, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        // Select takes a function and a host kind but no member, so the member has to be selected
        // first.
        SelectMember(QString::fromLatin1(c.host));
        trv::DataSet *ds = logic::TLogicLines::Select(c.f, c.h);
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(DataModuleKVS->SelDataSet, ds);
        EXPECT_EQ(ds->recordCount(), c.rows);
        ASSERT_TRUE(logic::TLogicLines::Position(ds, c.position));
        EXPECT_EQ(ds->fieldByName(QStringLiteral("ACTIONNR")).asInteger(), c.line);
        // One past the last row is refused with false, not moved to the nearest row.
        EXPECT_FALSE(logic::TLogicLines::Position(ds, c.rows + 1));
    }
    // A host without logic gives a null data set, so callers have to test the result before using
    // it.
    EXPECT_EQ(logic::TLogicLines::Select(TFunction::And, THost::None), nullptr);
}
