// The factory reset's word sequences, byte-exact for a relay and as a table
// for every member type, and a module of the fake bus returned to group 0
// at its factory address with its lines cleared.
#include "bus/link/LinkHarness.h"
#include "bus/uResetToFactory.h"

#include <gtest/gtest.h>

using namespace trv::test;

namespace {

Words step(int ad, int gr, int lsb, int msb, int line, int bank = 0)
{
    return {{std::uint8_t(ad), std::uint8_t(240 + gr)}, {std::uint8_t(lsb), std::uint8_t(msb)}, {std::uint8_t(line), std::uint8_t(bank)}};
}

Words &operator+=(Words &a, const Words &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ResetToFactory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.connectTcp()); }
    Words sent(size_t n) { return h.sentWords(n, 5000); }
    LinkHarness h;
};

TEST_F(ResetToFactory, RelayAt2_17IsResetWordForWord)
{
    LogCapture log;
    EXPECT_TRUE(TResetToFactory::ResetToFactoryAddress(QStringLiteral("SWC_3"), 1, 2, 17, 1));
    Words want = {{17, 242}, {126, 0}, {0, 0}};
    want += step(17, 2, 60, 0, 2);
    for (int line = 3; line <= 11; ++line)
        want += step(17, 2, 0, 0, line);
    want += step(17, 2, 1, 176, 1);
    EXPECT_EQ(sent(want.size()), want);
    EXPECT_TRUE(log.contains(QStringLiteral("Current 2.17 to 0. 1")));

    h.bus.clearReceived();
    EXPECT_TRUE(TResetToFactory::ResetToFactoryBody(1));
    Words body;
    for (int line = 12; line <= 127; ++line)
        body += step(1, 0, 0, 0, line);
    EXPECT_EQ(sent(body.size()), body);
}

// The parameter word is closed with 126 for the firmware that wants it.
TEST_F(ResetToFactory, ClosingWordOfTheParameters)
{
    const struct {
        const char *version;
        int closing;
    } cases[] = {{"SWC_3", 126}, {"SWC_31", 126}, {"GLW1K_192", 126}, {"SWC_4", 0}, {"PQN_21", 0}, {"", 0}};
    for (const auto &c : cases) {
        h.bus.clearReceived();
        TResetToFactory::ResetToFactoryAddress(QString::fromLatin1(c.version), 5, 1, 3, 3);
        const Words w = sent(3);
        ASSERT_GE(w.size(), 3u) << c.version;
        EXPECT_EQ(w[1], std::make_pair(std::uint8_t(c.closing), std::uint8_t(0))) << c.version;
        EXPECT_EQ(w[2], std::make_pair(std::uint8_t(0), std::uint8_t(0))) << c.version;
        h.bus.waitForWords(3 + 3 + 3); // let the rest arrive before the next case
    }
}

// Every member type: how many words the address call sends, its first
// factory step and the lines the body clears at which factory address.
TEST_F(ResetToFactory, EveryMemberType)
{
    struct Case {
        int type;
        bool known;
        int steps;           // factory steps before the move (keypad banks included)
        Words firstStep;     // empty: none
        int factoryAd, firstLine, lastLine; // body; factoryAd 0: the body does not know the type
    };
    const Case cases[] = {
        {1, true, 10, step(9, 4, 60, 0, 2), 1, 12, 127},
        {2, true, 7, step(9, 4, 30, 7, 2), 1, 12, 15},
        {3, true, 1, step(9, 4, 3, 3, 2), 2, 3, 127},
        {21, true, 1, step(9, 4, 3, 3, 2), 2, 3, 127},
        {24, true, 1, step(9, 4, 3, 3, 2), 2, 3, 127},
        {5, true, 1, step(9, 4, 3, 0, 2), 3, 3, 15},
        {12, true, 1, step(9, 4, 3, 0, 2), 8, 3, 127},
        {13, true, 1, step(9, 4, 3, 0, 2), 11, 3, 127},
        {17, true, 1, step(9, 4, 3, 0, 2), 44, 3, 16},
        {6, true, 1, step(9, 4, 180, 0, 2), 4, 3, 127},
        {10, true, 1, step(9, 4, 180, 0, 2), 13, 3, 127},
        {11, true, 1, step(9, 4, 180, 0, 2), 9, 3, 127},
        {7, true, 1, step(9, 4, 1, 120, 2), 5, 3, 76},
        {31, true, 1, step(9, 4, 1, 120, 2), 5, 3, 76},
        {32, true, 4, step(9, 4, 60, 0, 2), 51, 6, 15},
        {321, true, 4, step(9, 4, 60, 0, 2), 51, 6, 15},
        {322, true, 4, step(9, 4, 60, 0, 2), 51, 6, 15},
        {323, true, 4, step(9, 4, 60, 0, 2), 51, 6, 15},
        {62, true, 4 + 4 * 128, step(9, 4, 1, 2, 2), 44, 8, 41},
        {8, true, 0, {}, 6, 2, 39},
        {9, true, 0, {}, 7, 2, 127},
        {14, true, 0, {}, 12, 3, 127},
        {15, true, 0, {}, 15, 2, 42},
        {16, true, 0, {}, 35, 2, 107},
        {18, true, 0, {}, 45, 3, 127},
        {22, true, 0, {}, 48, 2, 42},
        {23, true, 0, {}, 49, 2, 10},
        {27, true, 0, {}, 50, 3, 127},
        {28, true, 0, {}, 14, 8, 23},
        {29, true, 0, {}, 200, 2, 127},
        {33, true, 0, {}, 2, 2, 86},
        {4, false, 0, {}, 0, 0, 0},
        {25, false, 0, {}, 0, 0, 0},
        {34, false, 0, {}, 0, 0, 0},
        {4097, false, 0, {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        h.bus.clearReceived();
        const int factoryAd = 77; // as the caller gives it
        EXPECT_EQ(TResetToFactory::ResetToFactoryAddress(QStringLiteral("X_1"), c.type, 4, 9, factoryAd), c.known);
        const size_t words = size_t(3 + 3 * c.steps + 3);
        const Words w = sent(words);
        ASSERT_EQ(w.size(), words);
        if (!c.firstStep.empty()) {
            EXPECT_EQ(Words(w.begin() + 3, w.begin() + 6), c.firstStep);
        }
        EXPECT_EQ(Words(w.end() - 3, w.end()), step(9, 4, factoryAd, 176, 1)) << "the move closes the call";
        if (c.type == 62) {
            // The last of the four code banks: line 254 of bank 4.
            EXPECT_EQ(Words(w.end() - 6, w.end() - 3), step(9, 4, 0, 0, 254, 4));
            EXPECT_EQ(Words(w.begin() + 15, w.begin() + 18), step(9, 4, 0, 0, 0, 1));
        }

        h.bus.clearReceived();
        EXPECT_EQ(TResetToFactory::ResetToFactoryBody(c.type), c.factoryAd != 0);
        if (c.factoryAd == 0) {
            quiet();
            EXPECT_TRUE(h.bus.receivedPairs().empty());
            continue;
        }
        const size_t bodyWords = size_t(3 * (c.lastLine - c.firstLine + 1));
        const Words b = sent(bodyWords);
        ASSERT_EQ(b.size(), bodyWords);
        EXPECT_EQ(Words(b.begin(), b.begin() + 3), step(c.factoryAd, 0, 0, 0, c.firstLine));
        EXPECT_EQ(Words(b.end() - 3, b.end()), step(c.factoryAd, 0, 0, 0, c.lastLine));
    }
}

// A type without a factory address would land at group 0 address 0, where
// no member reaches it: only the parameters go out, and the caller hears so.
TEST_F(ResetToFactory, NoFactoryAddressKeepsTheModuleWhereItIs)
{
    LogCapture log;
    EXPECT_FALSE(TResetToFactory::ResetToFactoryAddress(QStringLiteral("VirtM_1"), 4, 6, 20, 0));
    EXPECT_FALSE(TResetToFactory::ResetToFactoryAddress(QStringLiteral("SWC_4"), 1, 6, 21, 0));
    const Words want = {{20, 246}, {0, 0}, {0, 0}, {21, 246}, {0, 0}, {0, 0}};
    h.bus.waitForWords(want.size(), 3000);
    quiet(); // and nothing more
    EXPECT_EQ(h.bus.receivedPairs(), want);
    EXPECT_TRUE(log.contains(QStringLiteral("has no factory address")));
    EXPECT_FALSE(log.contains(QStringLiteral("to 0. 0")));
}

TEST_F(ResetToFactory, FakeModuleEndsAtItsFactoryAddressWithItsLinesCleared)
{
    trv::fake::FakeBusModule relay;
    relay.group = 2;
    relay.address = 17;
    relay.type = 1;
    relay.factoryAddress = 1;
    for (int line = 2; line <= 127; ++line)
        relay.memory[0][line] = {std::uint8_t(line), 0x33};
    h.bus.addModule(relay);

    ASSERT_TRUE(TResetToFactory::ResetToFactoryAddress(QStringLiteral("SWC_3"), 1, 2, 17, 1));
    ASSERT_TRUE(h.bus.waitForWords(3 + 30 + 3, 5000));
    ASSERT_TRUE(TResetToFactory::ResetToFactoryBody(1));
    ASSERT_TRUE(h.bus.waitForWords(3 + 30 + 3 + 3 * 116, 5000));

    ASSERT_EQ(h.bus.module(2, 17), nullptr);
    trv::fake::FakeBusModule *m = h.bus.module(0, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->factoryState);
    EXPECT_EQ(m->memory[0][0], std::make_pair(std::uint8_t(126), std::uint8_t(0))); // the parameters
    EXPECT_EQ(m->memory[0][2], std::make_pair(std::uint8_t(60), std::uint8_t(0)));
    for (int line = 3; line <= 127; ++line)
        EXPECT_EQ(m->memory[0][line], std::make_pair(std::uint8_t(0), std::uint8_t(0))) << line;
}

TEST(ResetToFactoryWithoutLink, SendsNothingAndSaysSo)
{
    LinkHarness h; // not connected
    EXPECT_FALSE(TResetToFactory::ResetToFactoryAddress(QStringLiteral("SWC_3"), 1, 2, 17, 1));
    EXPECT_FALSE(TResetToFactory::ResetToFactoryBody(1));
    quiet();
    EXPECT_TRUE(h.bus.receivedPairs().empty());
}

} // namespace
