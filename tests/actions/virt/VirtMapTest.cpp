// The blocks of virtual control per host kind and version, the way back
// from a found line to its input, the flank words and the timer's texts.
#include "actions/VirtBlocks.h"

#include <gtest/gtest.h>


// Checks the pure functions that place virtual control on a host's lines, going both ways: from
// host, version and input to the rows of a block, and from a line back to its input. The later
// tests cover the flank numbers with their words on the bus and the texts of the timer. They are
// table-driven, need no fixture, database or bus, and name the failing case in the output, so a
// new version or flank is added as one more table row.
TEST(VirtMap, BlocksPerHostAndVersion)
{
    // PQN rows start at 3 + (input - 1) * 8 and take every second line, so input 3 gives 19 to 25.
    // From version 24 inputs 7 and 8 gain four rows from 69 and 77; version 0 counts as not
    // extended. Legacy rows start at 2 + (input - 1) * 10, five per input. The timer flag matters
    // on input 8 alone, and inputs outside 3 to 8 give an empty list.
    const struct {
        const char *name;
        virt::THost host;
        int version, input;
        bool timer;
        QList<int> rows;
    } cases[] = {
        {"PQN input 3", virt::THost::PQN, 24, 3, false, {19, 21, 23, 25}},
        {"PQN input 6", virt::THost::PQN, 24, 6, false, {43, 45, 47, 49}},
        {"PQN 23 input 7", virt::THost::PQN, 23, 7, false, {51, 53, 55, 57}},
        {"PQN 23 input 8", virt::THost::PQN, 23, 8, false, {59, 61, 63, 65}},
        {"PQN 24 input 7", virt::THost::PQN, 24, 7, false, {51, 53, 55, 57, 69, 71, 73, 75}},
        {"PQN 24 input 8", virt::THost::PQN, 24, 8, false, {59, 61, 63, 65, 77, 79, 81, 83}},
        {"PQN unknown version input 8", virt::THost::PQN, 0, 8, false, {59, 61, 63, 65}},
        {"software timer", virt::THost::PQN, 24, 8, true, {59}},
        {"timer flag on input 7", virt::THost::PQN, 24, 7, true, {51, 53, 55, 57, 69, 71, 73, 75}},
        {"legacy input 3", virt::THost::Legacy, 19, 3, false, {22, 24, 26, 28, 30}},
        {"legacy input 8", virt::THost::Legacy, 21, 8, false, {72, 74, 76, 78, 80}},
        {"input 2", virt::THost::PQN, 24, 2, false, {}},
        {"input 9", virt::THost::Legacy, 19, 9, false, {}},
        {"no host", virt::THost::None, 24, 7, false, {}},
    };
    // The first row of a block is the trigger, so the controlled rows number one less; an empty
    // block must give 0 and not -1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(virt::BlockRows(c.host, c.version, c.input, c.timer), c.rows);
        EXPECT_EQ(virt::ControlledRows(c.host, c.version, c.input, c.timer), c.rows.isEmpty() ? 0 : c.rows.size() - 1);
    }
    // A range also takes in the even line after each row: rows 51 to 57 end at 58, legacy rows 32
    // to 40 at 41.
    EXPECT_EQ(virt::BlockRanges(virt::THost::PQN, 24, 7), (QList<QPair<int, int>>{{51, 58}, {69, 76}}));
    EXPECT_EQ(virt::BlockRanges(virt::THost::Legacy, 19, 4), (QList<QPair<int, int>>{{32, 41}}));
    EXPECT_EQ(virt::HostOf(3), virt::THost::PQN);
    EXPECT_EQ(virt::HostOf(21), virt::THost::PQN);
    EXPECT_EQ(virt::HostOf(24), virt::THost::PQN);
    EXPECT_EQ(virt::HostOf(222), virt::THost::Legacy);
    EXPECT_EQ(virt::HostOf(1), virt::THost::None);
}

TEST(VirtMap, FoundLineLeadsToItsInput)
{
    const struct {
        virt::THost host;
        int line, input;
    } cases[] = {
        {virt::THost::PQN, 19, 3},    {virt::THost::PQN, 26, 3},    {virt::THost::PQN, 27, 4},   {virt::THost::PQN, 42, 5},
        {virt::THost::PQN, 50, 6},    {virt::THost::PQN, 51, 7},    {virt::THost::PQN, 58, 7},   {virt::THost::PQN, 76, 7},
        {virt::THost::PQN, 59, 8},    {virt::THost::PQN, 84, 8},    {virt::THost::PQN, 18, 0},   {virt::THost::PQN, 67, 0},
        {virt::THost::PQN, 85, 0},    {virt::THost::Legacy, 22, 3}, {virt::THost::Legacy, 31, 3}, {virt::THost::Legacy, 52, 6},
        {virt::THost::Legacy, 54, 6}, {virt::THost::Legacy, 81, 8}, {virt::THost::Legacy, 20, 0}, {virt::THost::None, 51, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(virt::InputOfLine(c.host, c.line), c.input) << int(c.host) << " line " << c.line;
}

TEST(VirtMap, FlankChoicesAndWords)
{
    // Flanks 0 to 8 become 129 + flank, 9 and 10 become 192 and 196, and 11 gives 0. The legacy
    // word differs: 10 becomes 199 and a flank without its own word 128. An item of -1 means that
    // list has no choice for the flank; 5 is in neither list.
    const struct {
        int flank, item, trigger, word, wordOff, legacy;
    } cases[] = {
        {0, 0, -1, 129, 0, 129}, {1, 1, -1, 130, 0, 130}, {2, 2, -1, 131, 0, 128}, {7, 1, -1, 136, 0, 128},
        {8, 0, -1, 137, 0, 128}, {9, -1, 0, 192, 0, 192}, {10, -1, 1, 196, 0, 199}, {5, -1, -1, 134, 0, 128},
        {11, -1, -1, 0, 0, 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flank);
        EXPECT_EQ(virt::FlankItem(c.flank), c.item);
        EXPECT_EQ(virt::TriggerItem(c.flank), c.trigger);
        EXPECT_EQ(virt::FlankByte(c.flank, true), c.word);
        EXPECT_EQ(virt::FlankByte(c.flank, false), c.wordOff);
        EXPECT_EQ(virt::LegacyFlankByte(c.flank), c.legacy);
    }
    EXPECT_TRUE(virt::LegacyThreeWords(19));
    EXPECT_FALSE(virt::LegacyThreeWords(20));
    EXPECT_FALSE(virt::Extended(23));
    EXPECT_TRUE(virt::Extended(24));
}

TEST(VirtMap, TimerTexts)
{
    // Up to 60 the value stays in its own unit; above that it is split by 60, so 200 minutes is 3
    // hours and 20 minutes.
    const struct {
        int value;
        bool minutes;
        const char *text;
    } cases[] = {
        {1, true, "1 min."},     {60, true, "60 min."},     {61, true, "1:01 uur"},   {200, true, "3:20 uur"},
        {255, true, "4:15 uur"}, {60, false, "60 sec."},    {75, false, "1:15 min."}, {255, false, "4:15 min."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(virt::TimerText(c.value, c.minutes), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(virt::TimerLow(true), QStringLiteral("1 min."));
    EXPECT_EQ(virt::TimerHigh(true), QStringLiteral("4:15 uur"));
    EXPECT_EQ(virt::TimerLow(false), QStringLiteral("1 sec."));
    EXPECT_EQ(virt::TimerHigh(false), QStringLiteral("4:15 min."));
}
