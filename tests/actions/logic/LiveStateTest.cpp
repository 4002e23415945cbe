// The live state of AND and OR functions: the questions the editors send,
// the module's answers through the window's decoder into the lamps, the
// chained second question, the old logic's answers in group 0 when both
// editors exist, a silent module, and a lamp click.
#include "LogicFixture.h"
#include "bus/AskFlag.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

using namespace trv::test;

namespace {
class LiveState : public LogicFixture {
protected:
    static std::vector<int> Tags(TframeLogicFunction *f)
    {
        return {f->LampTag.begin(), f->LampTag.end()};
    }
};
constexpr std::uint8_t G15 = 0xBF, G0 = 0xB0;
} // namespace

TEST_F(LiveState, AnswersLightTheLamps)
{
    const struct {
        const char *name, *key, *host;
        int group, address;
        std::map<int, std::vector<std::pair<std::uint8_t, std::uint8_t>>> answers;
        TWord last; // the answer after which the editor has decoded
        int out;
        std::vector<int> tags;
    } cases[] = {
        {"SWC AND: only the extra input", "AndLogic", "AND1", 2, 5, {{2, {{32, G15}}}, {3, {{0, G15}}}}, {0, G15}, 1, {0, 0, 0, 0, 0, 1}},
        {"SWC AND: five conditions, not true", "AndLogic", "AND1", 2, 5, {{2, {{31, G15}}}, {3, {{47, G15}}}}, {47, G15}, 0, {1, 1, 1, 1, 1, 0}},
        {"SWC AND: true", "AndLogic", "AND1", 2, 5, {{2, {{3, G15}}}, {3, {{48, G15}}}}, {48, G15}, 1, {1, 1, 0, 0, 0, 0}},
        {"SWC OR: the blocking input", "OrLogic", "ORH", 2, 8, {{4, {{32, G15}}}, {5, {{0, G15}}}}, {0, G15}, 0, {0, 0, 0, 0, 0, 1}},
        {"SWC OR: true", "OrLogic", "ORH", 2, 8, {{4, {{33, G15}}}, {5, {{1, G15}}}}, {1, G15}, 1, {1, 0, 0, 0, 0, 1}},
        {"P_1 AND: four of five", "AndLogic", "P1A", 3, 1, {{3, {{30, G0}}}}, {30, G0}, 0, {0, 1, 1, 1, 1, 0}},
        {"P_1 AND: all five", "AndLogic", "P1A", 3, 1, {{3, {{31, G0}}}}, {31, G0}, 1, {1, 1, 1, 1, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        trv::fake::FakeBusModule &m = Module(c.group, c.address);
        m.dsAnswers = c.answers;
        TframeLogicFunction *f = QString::fromLatin1(c.key) == QLatin1String("AndLogic")
                                     ? static_cast<TframeLogicFunction *>(And(QString::fromLatin1(c.host)))
                                     : static_cast<TframeLogicFunction *>(Or(QString::fromLatin1(c.host)));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(WaitDecoded(c.last.first, c.last.second));
        EXPECT_EQ(f->OutTag, c.out);
        EXPECT_EQ(Tags(f), c.tags);
        EXPECT_EQ(f->imgAndOut->property("tag").toInt(), c.out);
        EXPECT_EQ(f->Slots[0].lamp->property("tag").toInt(), c.tags[0]);
        bus.modules().clear();
    }
}

TEST_F(LiveState, LegacyOrAnswersAndTheQuestionsOnTheBus)
{
    // The chained question leaves right after the first answer, to the host.
    trv::fake::FakeBusModule &swc = Module(2, 5);
    swc.dsAnswers = {{2, {{31, G15}}}, {3, {{48, G15}}}};
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitDecoded(48, G15));
    Quiet();
    swc.dsAnswers = {{2, {{30, G15}}}, {3, {{0, G15}}}};
    a->imgFunct->click();
    ASSERT_TRUE(WaitDecoded(0, G15));
    EXPECT_EQ(Words(), (std::vector<TWord>{{2, 224}, {5, 210}, {3, 224}, {5, 210}}));
    EXPECT_EQ(a->SWCAskAndInVAL, 30);
    EXPECT_EQ(a->SWCAskAndVal, 0);

    // P_1 OR: any condition makes it true.
    TframeOrLogic *o = Or(QStringLiteral("P1A"));
    ASSERT_EQ(o, nullptr); // P1A holds no OR function
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM10 = -1, ORTEXT = 'Zolder' WHERE MEMBERID = 'P1F'"));
    DataModuleKVS->cdsMembers->refresh();
    trv::fake::FakeBusModule &p1f = Module(3, 2);
    p1f.dsAnswers = {{4, {{0, G0}}}};
    o = Or(QStringLiteral("P1F"));
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(WaitDecoded(0, G0));
    EXPECT_EQ(o->OutTag, 0);
    p1f.dsAnswers = {{4, {{1, G0}}}};
    Quiet();
    o->imgFunctOld->click();
    EXPECT_EQ(Words(), (std::vector<TWord>{{4, 224}, {2, 211}}));
    ASSERT_TRUE(WaitDecoded(1, G0));
    EXPECT_EQ(o->OutTag, 1);
    EXPECT_EQ(Tags(o), (std::vector<int>{1, 0, 0, 0, 0, 0}));
}

// Both editors were shown; only the OR editor waits for an old-logic
// answer: it gets it, although the AND editor comes first.
TEST_F(LiveState, LegacyAnswerGoesToTheEditorThatWaits)
{
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM10 = -1, ORTEXT = 'Zolder' WHERE MEMBERID = 'P1F'"));
    DataModuleKVS->cdsMembers->refresh();
    Module(2, 5).dsAnswers = {{2, {{1, G15}}}, {3, {{0, G15}}}};
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitDecoded(0, G15));
    const std::vector<int> andTags = Tags(a);
    Module(3, 2).dsAnswers = {{4, {{24, G0}}}};
    TframeOrLogic *o = Or(QStringLiteral("P1F"));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->OldLogicAskOrIn.IsSet());
    EXPECT_FALSE(a->OldLogicAskAndIn.IsSet());
    ASSERT_TRUE(WaitDecoded(24, G0));
    EXPECT_EQ(Tags(o), (std::vector<int>{0, 0, 0, 1, 1, 0}));
    EXPECT_EQ(o->OutTag, 1);
    EXPECT_EQ(Tags(a), andTags);
}

// A silent module: nothing hangs, the lamps keep their state, and after 2 s
// the editor's flags no longer wait, so a late word is not taken.
TEST_F(LiveState, SilenceLeavesTheLampsAndClearsTheFlags)
{
    trv::fake::FakeBusModule &m = Module(2, 5);
    m.dsAnswers = {{2, {{5, G15}}}, {3, {{48, G15}}}};
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitDecoded(48, G15));
    const std::vector<int> lit = Tags(a);
    EXPECT_EQ(lit, (std::vector<int>{1, 0, 1, 0, 0, 0}));
    bus.modules().clear();
    a->imgFunct->click();
    EXPECT_TRUE(a->SWCAskAndIn.IsSet());
    Advance(1999);
    EXPECT_TRUE(a->SWCAskAndIn.IsSet());
    Advance(2);
    EXPECT_FALSE(a->SWCAskAndIn.IsSet());
    EXPECT_FALSE(a->SWCAskAnd.IsSet());
    // Two words that come much too late: a waiting flag would take the first
    // as the condition bits and the second as the output.
    bus.inject(0, G15);
    bus.inject(0, G15);
    ASSERT_TRUE(WaitDecoded(0, G15));
    ASSERT_TRUE(WaitDecoded(0, G15));
    EXPECT_EQ(Tags(a), lit);
    EXPECT_EQ(a->OutTag, 1);
}

// Asking again drops the earlier question's flag: its answer is not taken
// for the new one.
TEST_F(LiveState, AskingAgainCancelsTheEarlierFlag)
{
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->SWCAskAndIn.IsSet());
    // The host becomes a legacy relay meanwhile: the next question is P_1's.
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    members->edit();
    members->fieldByName(QStringLiteral("VERSION")).setAsString(QStringLiteral("P_1.13"));
    members->post();
    a->AskCondition();
    EXPECT_FALSE(a->SWCAskAndIn.IsSet());
    EXPECT_TRUE(a->OldLogicAskAndIn.IsSet());

    // Also when the new question cannot go out (the link is down, so the
    // bus sees no new question that would clear the flags): the editor's
    // own earlier flags go with the asking.
    members->edit();
    members->fieldByName(QStringLiteral("VERSION")).setAsString(QStringLiteral("SWC_4"));
    members->post();
    a->AskCondition();
    EXPECT_TRUE(a->SWCAskAndIn.IsSet());
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->linkOpen(); }, 3000));
    members->edit();
    members->fieldByName(QStringLiteral("VERSION")).setAsString(QStringLiteral("P_1.13"));
    members->post();
    a->AskCondition();
    EXPECT_FALSE(a->SWCAskAndIn.IsSet());
    EXPECT_FALSE(a->SWCAskAnd.IsSet());
}

TEST_F(LiveState, LampClickTurnsTheConditionOverAndAsksAgain)
{
    trv::fake::FakeBusModule &m = Module(2, 5);
    m.dsAnswers = {{2, {{1, G15}}}, {3, {{0, G15}}}};
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitDecoded(0, G15));
    ASSERT_EQ(a->LampTag[0], 1);
    Quiet();
    // Lamp 1: a met Set condition on the dimmer 4.17 gets a Reset.
    a->Slots[0].lamp->click();
    ASSERT_TRUE(WaitDecoded(0, G15));
    EXPECT_EQ(Words(), (std::vector<TWord>{{17, 16 + 4}, {2, 224}, {5, 210}, {3, 224}, {5, 210}}));
    EXPECT_EQ(a->RetLine, 1);
    // Lamp 2: an unmet Reset condition (tag 0, FUNCTION 16) gets a Reset.
    ASSERT_EQ(a->LampTag[1], 0);
    Quiet();
    a->Slots[1].lamp->click();
    ASSERT_TRUE(WaitDecoded(0, G15));
    EXPECT_EQ(Words(), (std::vector<TWord>{{1, 16 + 5}, {2, 224}, {5, 210}, {3, 224}, {5, 210}}));
}
