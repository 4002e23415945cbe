// The keypad's questions on the fake bus and its answers, injected as the
// keypad sends them (four Readout words), applied through a recording view.
#include "KeypadFixture.h"
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"

#include "bus/BusDecoder.h"

using namespace trv::test;
using trv::PromptButton;

namespace {

class KeypadQueries : public KeypadFixture {
protected:
    void SetUp() override
    {
        KeypadFixture::SetUp();
        if (HasFatalFailure())
            return;
        Attach();
    }
    // A code with a condition on R1 (Set), outputs 1 and 2, self-erasing
    // after 30 steps, started at boot.
    void CodeWithCondition(int line)
    {
        SetLine(line, [](trv::DataSet &r) {
            r.fieldByName(QStringLiteral("CODENAME")).setAsString(QStringLiteral("Jan"));
            r.fieldByName(QStringLiteral("CODEDIGITS"))
                .setAsString(TEnDeCryptString::EncodePWDEx(QStringLiteral("1234"), TEnDeCryptString::DefaultKey, 0, 5));
            r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QStringLiteral("R1"));
            r.fieldByName(QStringLiteral("FUNCTION")).setAsInteger(48);
            r.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(-1);
            for (const char *f : {"OUTPUT1", "OUTPUT2", "SELFERASE", "C_BOOT_SET"})
                r.fieldByName(QLatin1String(f)).setAsInteger(-1);
            r.fieldByName(QStringLiteral("SELFERASEVAL")).setAsInteger(30);
        });
    }
    // The asked row's fields, as stored.
    QString Row(int line)
    {
        QStringList out;
        for (const char *f : {"CODENAME", "ACTIONID", "\"Function\"", "ON_OFF", "OUTPUT1", "OUTPUT2", "OUTPUT3", "OUTPUT4",
                              "SELFERASE", "SELFERASEVAL", "C_BOOT_SET", "C_BOOT_RESET"})
            out << Stored(QStringLiteral("K1"), line, QLatin1String(f)).toString();
        out << (Stored(QStringLiteral("K1"), line, QStringLiteral("CODEDIGITS")).toString().isEmpty() ? QStringLiteral("no digits")
                                                                                                   : QStringLiteral("digits"));
        return out.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(KeypadQueries, QuestionsGoToTheSlotOfTheirCode)
{
    // (line, block) -> (value, area): area is the bank + 3.
    const std::vector<std::tuple<int, int, int, int>> cases{
        {1, 0, 8, 4}, {1, 6, 14, 4}, {40, 4, 68, 5}, {64, 2, 2, 6}, {124, 0, 224, 7}};
    for (const auto &[line, block, value, area] : cases) {
        EXPECT_TRUE(TAQPCQueryCmds::QueryCode(line, block));
        EXPECT_EQ(Written(), Question(value, area)) << line << " " << block;
        EXPECT_EQ(TAQPCQueryCmds::QueryPending, block);
    }
    EXPECT_TRUE(TAQPCQueryCmds::QueryCommand(80, 8));
    EXPECT_EQ(Written(), Question(0, 8));
    EXPECT_TRUE(TAQPCQueryCmds::QueryBackLightVersion());
    EXPECT_EQ(Written(), Question(254, 7));
    EXPECT_EQ(TAQPCQueryCmds::QueryPending, 254);

    LogCapture log;
    EXPECT_FALSE(TAQPCQueryCmds::QueryCode(125, 0));
    EXPECT_FALSE(TAQPCQueryCmds::QueryCode(5, 3));
    EXPECT_FALSE(TAQPCQueryCmds::QueryCommand(80, 16));
    EXPECT_EQ(Written(), std::vector<TWord>{});
    EXPECT_TRUE(log.contains(QStringLiteral("TAQPCQueryCmds.QueryCode: there is no block 0 of code line 125")));
}

TEST_F(KeypadQueries, AnEmptyCodeInTheKeypadAsksWhatToErase)
{
    CodeWithCondition(7);
    CodeWithCondition(8);
    SetLine(8, [](trv::DataSet &r) { r.fieldByName(QStringLiteral("ACTIONID")).setAsString(QString()); });
    const QString withCondition = Row(7);

    // Cancel: only the name and the digits go.
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(7, 0));
    Quiet();
    prompts->buttonAnswers = {PromptButton::Cancel};
    ASSERT_TRUE(Answer(221, 221));
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown.last(),
              QStringLiteral("Volgens de gegevens van de module is deze code niet (meer) in gebruik. \r"
                             "Wil je alle instellingen, inclusief de voorwaarde wissen?\r"
                             "Ja om alles te wissen, Cancel om de voorwaarde NIET te wissen, Nee om te annuleren."));
    EXPECT_EQ(prompts->preselected, std::vector<PromptButton>{PromptButton::No});
    EXPECT_EQ(view->calls, QStringList{"LoadCodes loading"});
    EXPECT_FALSE(view->loading);
    QString expected = withCondition;
    expected.replace(QStringLiteral("Jan "), QStringLiteral(" ")).replace(QStringLiteral(" digits"), QStringLiteral(" no digits"));
    EXPECT_EQ(Row(7), expected);
    EXPECT_EQ(Written(), std::vector<TWord>{}); // nothing sent

    // No: nothing. Without a condition the question says so.
    view->calls.clear();
    const QString before = Row(8);
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(8, 0));
    Quiet();
    prompts->buttonAnswers = {PromptButton::No};
    ASSERT_TRUE(Answer(221, 221));
    EXPECT_TRUE(prompts->shown.last().contains(QStringLiteral("\rWil je alle instellingen wissen?\r")));
    EXPECT_EQ(view->calls, QStringList{});
    EXPECT_EQ(Row(8), before);

    // Yes: the editor erases the code asked about, without asking again.
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(8, 0));
    Quiet();
    prompts->buttonAnswers = {PromptButton::Yes};
    ASSERT_TRUE(Answer(221, 221));
    EXPECT_EQ(view->calls, QStringList{"EraseCodeLine(8)"});
    EXPECT_EQ(trv::currentInt(DataModuleKVS->cdsAQPC, QStringLiteral("ACTIONNR")), 8);

    // Digits the keypad does hold: nothing, not even a question.
    view->calls.clear();
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(8, 0));
    Quiet();
    ASSERT_TRUE(Answer(33, 67));
    EXPECT_EQ(prompts->shown.size(), 3);
    EXPECT_EQ(view->calls, QStringList{});
}

TEST_F(KeypadQueries, TheConditionAnswerFindsItsMember)
{
    CodeWithCondition(9);
    // Equal: R1 with Set at 2.17.
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(9, 2));
    Quiet();
    ASSERT_TRUE(Answer(17, 0x32));
    EXPECT_EQ(prompts->shown, QStringList{"OK"});
    EXPECT_EQ(view->calls, QStringList{});

    // Another member: R2 with Toggle at 2.18 becomes the condition, switched on.
    SetLine(9, [](trv::DataSet &r) { r.fieldByName(QStringLiteral("ON_OFF")).setAsInteger(0); });
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(9, 2));
    Quiet();
    ASSERT_TRUE(Answer(18, 0x22));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 9, QStringLiteral("ACTIONID")).toString(), QStringLiteral("R2"));
    EXPECT_EQ(Stored(QStringLiteral("K1"), 9, QStringLiteral("\"Function\"")).toInt(), 32);
    EXPECT_EQ(Stored(QStringLiteral("K1"), 9, QStringLiteral("ON_OFF")).toInt(), -1);
    EXPECT_EQ(view->calls, QStringList{"LoadCodeDetails"});

    // Unknown: a message names what the keypad holds; the row stays.
    const QString before = Row(9);
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(9, 2));
    Quiet();
    ASSERT_TRUE(Answer(99, 0x39));
    EXPECT_EQ(prompts->shown.last(),
              QStringLiteral("De voorwaarde uit de module wordt niet teruggevonden in de database.\rSet 9 99"));
    EXPECT_EQ(Row(9), before);
    EXPECT_EQ(Written(), std::vector<TWord>{});
}

TEST_F(KeypadQueries, TheFlagsAnswerFillsTheRowUnderLoading)
{
    CodeWithCondition(10);
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(10, 4));
    Quiet();
    // Low byte: outputs 1 and 3, bit 4 set and bit 5 clear (self-erase
    // off). High byte: state on, used, erased, boot reset, boot set, used-update.
    ASSERT_TRUE(Answer(0x15, 0xE7));
    EXPECT_EQ(view->calls, (QStringList{"ShowConditionState(1) loading", "ShowIsUsed(1) loading",
                                        "ShowIsErased(1) loading", "ShowIsUsedUpdate(1) loading", "LoadCodeDetails"}));
    EXPECT_EQ(Row(10), QStringLiteral("Jan R1 48 -1 -1 0 -1 0 0 30 -1 -1 digits"));

    // The other way round; the state picture off.
    view->calls.clear();
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(10, 4));
    Quiet();
    ASSERT_TRUE(Answer(0x2A, 0x00));
    EXPECT_EQ(Row(10), QStringLiteral("Jan R1 48 -1 0 -1 0 -1 -1 30 0 0 digits"));
    EXPECT_EQ(view->calls.first(), QStringLiteral("ShowConditionState(0) loading"));

    // A failure on the way cancels the edit; the details are shown again.
    view->calls.clear();
    view->failShow = true;
    LogCapture log;
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(10, 4));
    Quiet();
    ASSERT_TRUE(Answer(0x0F, 0xFF));
    EXPECT_EQ(Row(10), QStringLiteral("Jan R1 48 -1 0 -1 0 -1 -1 30 0 0 digits"));
    EXPECT_EQ(view->calls, QStringList{"LoadCodeDetails"});
    EXPECT_FALSE(view->loading);
    EXPECT_TRUE(log.contains(QStringLiteral("TAQPCQueryCmds.ProcessParameters: EInvalidOperation: the picture is gone")));
    EXPECT_EQ(DataModuleKVS->cdsAQPC->state(), trv::DataSetState::Browse);
}

TEST_F(KeypadQueries, TheTimerAnswerIsShownNotStored)
{
    CodeWithCondition(11);
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(11, 6));
    Quiet();
    ASSERT_TRUE(Answer(30, 0));
    EXPECT_EQ(view->calls, QStringList{});
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(11, 6));
    Quiet();
    ASSERT_TRUE(Answer(12, 0));
    EXPECT_EQ(view->calls, QStringList{"ShowSelfEraseTimer(12) loading"});
    EXPECT_EQ(Stored(QStringLiteral("K1"), 11, QStringLiteral("SELFERASEVAL")).toInt(), 30);
    EXPECT_EQ(Written(), std::vector<TWord>{});
}

TEST_F(KeypadQueries, TheErasedMapIsWalkedWordByWord)
{
    ASSERT_TRUE(TAQPCQueryCmds::QueryCommand(80, 8));
    EXPECT_EQ(Written(), Question(0, 8));
    // Word 80: bit 0 (the master code) is passed over; bits 1 and 15.
    ASSERT_TRUE(Answer(0x03, 0x80));
    EXPECT_EQ(view->calls, (QStringList{"Set2Unused(0)", "Set2Unused(14)"}));
    for (int command = 82; command <= 94; command += 2) {
        // Each next word is asked as soon as the answer before is handled.
        EXPECT_EQ(Written(), Question(command - 80, 8)) << command;
        EXPECT_EQ(TAQPCQueryCmds::QueryPending, command);
        view->calls.clear();
        // Word 94: lines 112 .. 127; bit 12 is line 124, bits 13 to 15 do not exist.
        ASSERT_TRUE(command == 94 ? Answer(0x01, 0xF0) : Answer(0x00, 0x00));
    }
    EXPECT_EQ(view->calls, (QStringList{"Set2Unused(111)", "Set2Unused(123)"}));
    // The walk ends by itself.
    quiet();
    EXPECT_EQ(Written(), std::vector<TWord>{});
}

TEST_F(KeypadQueries, ASilentKeypadEndsTheWalk)
{
    ASSERT_TRUE(TAQPCQueryCmds::QueryCommand(80, 8));
    Quiet();
    ASSERT_TRUE(Answer(0x00, 0x00));
    EXPECT_EQ(Written(), Question(2, 8));
    // No answer to 82 within 2 s: the question is given up.
    Advance(TAskFlag::AnswerWindowMs + 1);
    EXPECT_FALSE(BusDecoder->AQPAskBlock);
    ASSERT_TRUE(Answer(0xFF, 0xFF));
    EXPECT_EQ(view->calls, QStringList{});
    quiet();
    EXPECT_EQ(Written(), std::vector<TWord>{});

    // A newer question to the module leaves the keypad's unanswered too.
    ASSERT_TRUE(TAQPCQueryCmds::QueryCommand(80, 8));
    ASSERT_TRUE(dmBusConnection->SendDS(15, false, 0));
    Quiet();
    ASSERT_TRUE(Answer(0xFF, 0xFF));
    EXPECT_EQ(view->calls, QStringList{});
}

TEST_F(KeypadQueries, BacklightAndVersion)
{
    ASSERT_TRUE(TAQPCQueryCmds::QueryBackLightVersion());
    Quiet();
    ASSERT_TRUE(Answer(200, 47));
    EXPECT_EQ(view->calls, (QStringList{"ShowBackLightTest(200)", "ShowVersion(47)"}));
    quiet();
    EXPECT_EQ(Written(), std::vector<TWord>{}); // nothing goes back to the keypad
}

TEST_F(KeypadQueries, AnswersNobodyWaitsFor)
{
    CodeWithCondition(12);
    const QString before = Row(12);
    LogCapture log;

    // No question: four Readout words are no answer.
    ASSERT_TRUE(Answer(221, 221));
    EXPECT_EQ(view->calls, QStringList{});
    EXPECT_TRUE(prompts->shown.isEmpty());

    // The editor closed while the keypad answered: the route went with it.
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(12, 4));
    Quiet();
    view->close();
    EXPECT_EQ(TAQPCQueryCmds::AttachedView(), nullptr);
    ASSERT_TRUE(Answer(0x0F, 0xFF));
    EXPECT_TRUE(log.contains(QStringLiteral("no handler for AQP_ProcessQuery, answer passed over")));
    EXPECT_EQ(view->calls, QStringList{});

    // Another keypad opened meanwhile: the answer is K1's, not taken for K2.
    Attach();
    ASSERT_TRUE(TAQPCQueryCmds::QueryCode(12, 4));
    OpenKeypad(QStringLiteral("K2"));
    Quiet();
    ASSERT_TRUE(Answer(0x0F, 0xFF));
    EXPECT_EQ(view->calls, QStringList{});
    EXPECT_TRUE(log.contains(QStringLiteral("An answer for member K1 came after another member was chosen; it is not taken")));
    EXPECT_EQ(Row(12), before);
    EXPECT_EQ(Stored(QStringLiteral("K2"), 12, QStringLiteral("OUTPUT4")).toInt(), 0);
}

// A keypad answer carries no sign of its question: a question asked while
// another one is still to be answered (the erased-code walk's next word, or
// the same "?" pressed twice) must not take the earlier one's late answer
// as its own, and store it as the code's outputs and flags.
TEST_F(KeypadQueries, ASecondQuestionInFlightTakesOnlyItsOwnAnswer)
{
    const struct {
        const char *name;
        std::function<bool()> first;
    } firsts[] = {
        {"the erased-code walk", [] { return TAQPCQueryCmds::QueryCommand(80, 8); }},
        {"the same flags question", [] { return TAQPCQueryCmds::QueryCode(12, 4); }},
        {"the condition of another code", [] { return TAQPCQueryCmds::QueryCode(11, 2); }},
    };
    for (const auto &c : firsts) {
        SCOPED_TRACE(c.name);
        CodeWithCondition(12);
        const QString before = Row(12);
        view->calls.clear();
        ASSERT_TRUE(c.first());
        ASSERT_TRUE(TAQPCQueryCmds::QueryCode(12, 4)); // the flags of code 12
        Quiet();

        // The first question's answer, late: every bit set. Not taken.
        ASSERT_TRUE(Answer(0xFF, 0xFF));
        EXPECT_EQ(view->calls, QStringList{});
        EXPECT_EQ(Row(12), before);
        EXPECT_TRUE(BusDecoder->AQPAskBlock);

        // Its own: output 1 only, nothing at boot.
        ASSERT_TRUE(Answer(0x01, 0x00));
        EXPECT_FALSE(BusDecoder->AQPAskBlock);
        EXPECT_FALSE(view->calls.isEmpty());
        for (const auto &[field, value] : std::vector<std::pair<const char *, int>>{
                 {"OUTPUT1", -1}, {"OUTPUT2", 0}, {"OUTPUT3", 0}, {"OUTPUT4", 0}, {"SELFERASE", 0}, {"C_BOOT_SET", 0}})
            EXPECT_EQ(Stored(QStringLiteral("K1"), 12, QLatin1String(field)).toInt(), value) << field;
        quiet();
        EXPECT_EQ(Written(), std::vector<TWord>{}); // the walk asks nothing more
    }
}
