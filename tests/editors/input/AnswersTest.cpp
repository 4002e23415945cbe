// The input-module editor's questions and their answers at the fake bus:
// inputs and outputs, open and closed (asked right after the first answer),
// the press and release tests, the block state, the number of connections;
// answers that do not fit and a module that stays silent.
#include "InputHarness.h"

#include "platform/log/Log.h"

#include <QComboBox>

using namespace trv::test;

namespace {

class InputAnswers : public InputHarness {
protected:
    // The second byte of an injected answer. In these tests the block state comes back on Group15;
    // inputs and outputs, open and closed, and the pin count share Group2, so there the editor's
    // pending question decides how a value is read.
    static constexpr std::uint8_t Group2 = 0xB2, Group15 = 0xBF;

    QStringList ioTexts(TframePQN *f) const
    {
        // The list follows tile order, so index 0 is connection 1.
        QStringList out;
        for (const auto &t : f->tiles)
            out << t.io->text();
        return out;
    }
    QStringList ocTexts(TframePQN *f) const
    {
        QStringList out;
        for (const auto &t : f->tiles)
            out << t.lblOC->text();
        return out;
    }
    // Asks which connections are inputs and answers v (after the last
    // question's time is over).
    void answerIO(TframePQN *f, int v)
    {
        // Letting the old question lapse first matters because several answers share Group2, and a
        // question still open could claim this one. Quiet() then drops the words of AskIO itself,
        // so a later Written() shows just what the answer set off. The ASSERT leaves only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        Advance(2001);
        f->AskIO();
        Quiet();
        bus.inject(std::uint8_t(v), Group2);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(v), Group2));
    }
};

const QString I = QStringLiteral("Ingang:"), O = QStringLiteral("Uitgang:");

} // namespace

TEST_F(InputAnswers, OpeningAsksInputsAndOpenClosedRightAfterTheFirstAnswer)
{
    // The module must be on the bus before the editor opens, since opening sends the first
    // question. It answers question 18 with 5 = 1 + 4, making connections 1 and 3 inputs, and
    // question 19 with 196.
    AddModule(3, 5, {{18, {{5, Group2}}}, {19, {{192 + 4, Group2}}}});
    SelectMember(QStringLiteral("P6"));
    Open(QStringLiteral("PQN"));
    auto *f = Editor<TframePQN>(QStringLiteral("TframePQN"));
    ASSERT_NE(f, nullptr);
    // 196 answers the second question, so once it is decoded both rounds are over.
    ASSERT_TRUE(WaitDecoded(196, Group2));
    // The open/closed question left right after the input/output answer.
    EXPECT_EQ(Written(), dataSelect(18, 3, 5) + dataSelect(19, 3, 5));
    EXPECT_EQ(ioTexts(f), (QStringList{I, O, I, O, O, O}));
    // 192 + 4: the top bits are no connection; bit 2 is connection 3.
    EXPECT_EQ(ocTexts(f), (QStringList{"Open", "Led aan", "Gesloten", "Led aan", "Led aan", "Led aan"}));
    EXPECT_EQ(f->tiles[2].img->property("picture").toString(), QStringLiteral("imgPressed"));
    EXPECT_EQ(f->tiles[1].img->property("picture").toString(), QStringLiteral("imgLedOn"));
    // An output has no test button; an input keeps it.
    EXPECT_TRUE(f->tiles[1].btnTest->isHidden());
    EXPECT_FALSE(f->tiles[0].btnTest->isHidden());
}

TEST_F(InputAnswers, TheInputOutputAnswerSetsEachConnection)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    struct Case {
        int v;
        QStringList io;
    };
    // Bit n - 1 stands for connection n: 32 + 2 makes connections 2 and 6 inputs, and 64 + 5 reads
    // the same as 5.
    const Case cases[] = {
        {63, {I, I, I, I, I, I}},
        {0, {O, O, O, O, O, O}},
        {5, {I, O, I, O, O, O}},
        {32 + 2, {O, I, O, O, O, I}},
        {64 + 5, {I, O, I, O, O, O}}, // the top bits are no connection
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        ASSERT_NO_FATAL_FAILURE(answerIO(f, c.v));
        EXPECT_EQ(ioTexts(f), c.io);
        // The open/closed question follows each answer.
        EXPECT_EQ(Written(), dataSelect(19, 3, 5));
        // No module answers here, so the flag stays set until the next round's Advance lets it
        // lapse.
        EXPECT_TRUE(f->PQNAskOC);
    }
}

TEST_F(InputAnswers, OpenClosedOf192ReadsAllOpen)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(answerIO(f, 1 + 2 + 4)); // connections 1 to 3 inputs
    // Time must not be advanced here: the open/closed question that followed the first answer has
    // to be still pending for 192 to be read as its answer. Without low bits the three inputs read
    // open, while the outputs keep their own text.
    Quiet();
    bus.inject(192, Group2);
    ASSERT_TRUE(WaitDecoded(192, Group2));
    EXPECT_EQ(ocTexts(f), (QStringList{"Open", "Open", "Open", "Led aan", "Led aan", "Led aan"}));
    EXPECT_EQ(f->tiles[0].img->property("picture").toString(), QStringLiteral("imgNotPressed"));
    EXPECT_EQ(f->tiles[5].img->property("picture").toString(), QStringLiteral("imgLedOn"));
}

TEST_F(InputAnswers, ATestButtonPressesAndReleasesAnInputAndSendsNothingForAnOutput)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(answerIO(f, 1)); // connection 1 an input, the others outputs
    Quiet();
    // Pressing and releasing are separate questions, 3 and 4, so the test raises each signal by
    // itself.
    emit f->tiles[0].btnTest->pressed();
    emit f->tiles[0].btnTest->released();
    EXPECT_EQ(Written(), dataSelect(3, 3, 5) + dataSelect(4, 3, 5));
    // Connections 2 and 6 are outputs after the answer 1, so their signals must add no words.
    for (int n : {2, 6}) {
        emit f->tiles[size_t(n - 1)].btnTest->pressed();
        emit f->tiles[size_t(n - 1)].btnTest->released();
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(InputAnswers, TheBlockStateAnswer)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->btnModuleDetails->click();
    EXPECT_EQ(f->lblBlockActive->text(), QStringLiteral("..."));
    // The two answers differ in bit 0 alone: 16 means the block address is not active, 17 that it
    // is.
    for (auto [v, text] : {std::pair{16, "De knoppen werken, het blokkeeradres is niet actief"},
                           std::pair{17, "De knoppen werken niet, het blokkeeradres is actief"}}) {
        SCOPED_TRACE(v);
        Quiet();
        f->btnAskBlock->click();
        EXPECT_EQ(Written(), dataSelect(2, 3, 5));
        bus.inject(std::uint8_t(v), Group15);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(v), Group15));
        EXPECT_EQ(f->lblBlockActive->text(), QLatin1String(text));
        // The answer closes the question, so the second round starts with a fresh one.
        EXPECT_FALSE(f->PQNAskBlock);
    }
}

TEST_F(InputAnswers, APinAnswerCorrectsTheMemberOrSaysItIsRight)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    // isVisibleTo(f) asks whether the tile would show within the frame, so the result does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(f->tiles[5].rect->isVisibleTo(f));
    f->btnModuleDetails->click();
    Quiet();
    f->btnPinsCheck->click();
    EXPECT_EQ(Written(), dataSelect(23, 3, 5));
    prompts->shown.clear();
    bus.inject(4, Group2);
    ASSERT_TRUE(WaitDecoded(4, Group2));
    EXPECT_EQ(prompts->shown, QStringList{"Niet correct. Het aantal aansluitingen wordt aangepast."});
    // The correction reaches the stored member as well as the box and the tiles.
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("PINS")).toInt(), 4);
    EXPECT_EQ(f->comMemberPins->currentText(), QStringLiteral("4"));
    // Four tiles now.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(f->tiles[size_t(n - 1)].rect->isVisibleTo(f), n <= 4) << n;
    // The same answer again: correct.
    f->btnModuleDetails->click();
    Quiet();
    prompts->shown.clear();
    // PINS is 4 by now, so the same answer takes the other branch and confirms the number.
    f->btnPinsCheck->click();
    bus.inject(4, Group2);
    ASSERT_TRUE(WaitDecoded(4, Group2));
    EXPECT_EQ(prompts->shown, QStringList{"Het aantal aansluitingen is correct."});
}

TEST_F(InputAnswers, APinAnswerThatIsNoPinCountOrABoxWithoutANumberChangesNothing)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->btnModuleDetails->click();
    LogCapture log;
    // None of these is accepted as a pin count: each is dropped without a prompt and PINS stays 6.
    for (int v : {3, 0, 255}) {
        SCOPED_TRACE(v);
        Advance(2001);
        Quiet();
        prompts->shown.clear();
        f->btnPinsCheck->click();
        bus.inject(std::uint8_t(v), Group2);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(v), Group2));
        EXPECT_TRUE(prompts->shown.isEmpty());
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("PINS")).toInt(), 6);
        EXPECT_EQ(Written(), dataSelect(23, 3, 5)); // its own question only: no round of messages
    }
    EXPECT_TRUE(log.contains(QStringLiteral("TframePQN.ProcessAskPins: ERangeError")));

    // A box that holds no number: the answer is dropped.
    f->comMemberPins->setCurrentText(QStringLiteral("zes"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframePQN.comMemberPinsChangeTracking: EConvertError")));
    f->btnPinsCheck->click();
    bus.inject(4, Group2);
    ASSERT_TRUE(WaitDecoded(4, Group2));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("TframePQN.ProcessAskPins: EConvertError")));
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("PINS")).toInt(), 6);
}

TEST_F(InputAnswers, AMemberWithAnOddPinCountShowsSixAndAsksTheModule)
{
    // The module answers question 23 unasked by the test: for this member the editor sends it on
    // opening. The hint to check the count therefore comes first and the correction to 4 second.
    AddModule(3, 10, {{23, {{4, Group2}}}});
    SelectMember(QStringLiteral("O0"));
    Open(QStringLiteral("PQN"));
    auto *f = Editor<TframePQN>(QStringLiteral("TframePQN"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(4, Group2));
    // value() gives an empty string when a prompt is missing, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(prompts->shown.value(0), QStringLiteral("Kijk het aantal aansluitingen voor je module na"));
    EXPECT_EQ(prompts->shown.value(1), QStringLiteral("Niet correct. Het aantal aansluitingen wordt aangepast."));
    EXPECT_EQ(Column(QStringLiteral("O0"), QStringLiteral("PINS")).toInt(), 4);
    EXPECT_FALSE(f->tiles[4].rect->isVisibleTo(f));
    EXPECT_TRUE(f->tiles[3].rect->isVisibleTo(f));
}

TEST_F(InputAnswers, ASilentModulesFlagsGoStaleAndTheLabelsKeepTheirText)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    // Kept for comparison: a late 63 would otherwise turn every connection into an input.
    const QStringList before = ioTexts(f);
    f->btnModuleDetails->click();
    f->btnPinsCheck->click();
    f->btnAskBlock->click();
    f->AskIO();
    EXPECT_TRUE(f->PQNAskIO);
    // With 2001 passed, all three questions have lapsed, each flag cleared without an answer.
    Advance(2001);
    EXPECT_FALSE(f->PQNAskIO);
    EXPECT_FALSE(f->PQNAskPins);
    EXPECT_FALSE(f->PQNAskBlock);
    Quiet();
    prompts->shown.clear();
    // Both late answers are decoded but find no open question, so labels, prompts and PINS stay as
    // they were.
    bus.inject(63, Group2);
    bus.inject(16, Group15);
    ASSERT_TRUE(WaitDecoded(16, Group15));
    EXPECT_EQ(ioTexts(f), before);
    EXPECT_EQ(f->lblBlockActive->text(), QStringLiteral("..."));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("PINS")).toInt(), 6);
    // An accepted input/output answer would have sent question 19; the silence shows that 63 was
    // not taken as one.
    EXPECT_TRUE(Written().empty());
}
