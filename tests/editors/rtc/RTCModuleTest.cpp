// The clock editor's conversations with the module on the fake bus: setting
// its clock from the computer's (injected) time, the time shown every
// second, reading its time back as six Readout answers (and a stream that
// stops), and the three chained questions of the conditions' state (and a
// module that answers only the first).
#include "RTCHarness.h"

#include <QSpinBox>
#include <QStackedWidget>

using namespace trv::test;

namespace {

class RTCModule : public RTCHarness {
protected:
    TframeRTC *open()
    {
        TframeRTC *f = OpenClock(QStringLiteral("C83"));
        if (f)
            f->btnGoSettings->click();
        return f;
    }
    QStringList Labels(TframeRTC *f) const
    {
        QStringList out;
        for (QLabel *l : f->lblRTC)
            out << l->text();
        return out;
    }
    QStringList Edits(TframeRTC *f) const
    {
        QStringList out;
        for (QSpinBox *b : {f->edSec, f->edMin, f->edHrs, f->edDOW, f->edDay, f->edMon})
            out << QString::number(b->value());
        return out;
    }
    static std::vector<TWord> question(int function)
    {
        return {{std::uint8_t(function), 0xE0}, {9, 0xD0 + 1}};
    }
    std::vector<QVariant> Tags(TframeRTC *f) const
    {
        std::vector<QVariant> out;
        for (int i = 0; i < f->lvSelAction->count(); ++i)
            out.push_back(f->lvSelAction->item(i)->data(TframeRTC::TagRole));
        return out;
    }
};

} // namespace

TEST_F(RTCModule, TheComputersTimeIsSentAfterTheEraseEventAndShownEverySecond)
{
    clock->setNow(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 30))); // a Sunday
    AddModule(1, 9);
    TframeRTC *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tcRTC->currentWidget(), f->tiSettings);
    int wordsAtErase = -1;
    link->EraseBusMonitor = [&] { wordsAtErase = written; };
    f->cbAutoTime->click();
    EXPECT_EQ(wordsAtErase, 0);
    EXPECT_EQ(Edits(f), (QStringList{"30", "59", "23", "7", "31", "12"}));
    EXPECT_EQ(Written(), programStep(1, 9, 0x30, 0x59, 3) + programStep(1, 9, 0x23, 7, 4) + programStep(1, 9, 0x31, 0x12, 5));
    EXPECT_EQ(bus.memorySnapshot(1, 9)[0][4], (TWord{0x23, 7}));

    // Every second the edits follow the computer's clock; nothing is sent.
    Advance(1000);
    EXPECT_EQ(Edits(f), (QStringList{"31", "59", "23", "7", "31", "12"}));
    Advance(30000);
    EXPECT_EQ(Edits(f), (QStringList{"1", "0", "0", "1", "1", "1"}));
    EXPECT_TRUE(Written().empty());
    f->cbAutoTime->click();
    Advance(5000);
    EXPECT_EQ(f->edSec->value(), 1);

    // Typed values go as typed, each edit within its range.
    f->edHrs->setValue(99);
    f->edMin->setValue(7);
    f->edDOW->setValue(0);
    f->btnSendTime->click();
    EXPECT_EQ(Written(), programStep(1, 9, 1, 7, 3) + programStep(1, 9, 0x23, 1, 4) + programStep(1, 9, 1, 1, 5));
}

TEST_F(RTCModule, SixReadoutAnswersFillTheSixLabels)
{
    AddModule(1, 9, {{13, {{30, 0x91}, {59, 0x91}, {23, 0x91}, {7, 0x91}, {31, 0x91}, {12, 0x91}}}});
    TframeRTC *f = open();
    ASSERT_NE(f, nullptr);
    f->btnAskTime->click();
    ASSERT_TRUE(WaitDecoded(12, 0x91));
    EXPECT_EQ(Labels(f), (QStringList{"30", "59", "23", "7", "31", "12"}));
    EXPECT_FALSE(f->RTCAskTime);
    EXPECT_EQ(Sent(), question(13));
    // Readout words after the sixth touch no label.
    bus.inject(99, 0x91);
    ASSERT_TRUE(WaitDecoded(99, 0x91));
    EXPECT_EQ(Labels(f).first(), QStringLiteral("30"));
}

TEST_F(RTCModule, AReadoutStreamThatStopsIsGivenUpAfterTwoSeconds)
{
    AddModule(1, 9, {{13, {{30, 0x91}, {59, 0x91}, {23, 0x91}}}});
    TframeRTC *f = open();
    ASSERT_NE(f, nullptr);
    f->btnAskTime->click();
    ASSERT_TRUE(WaitDecoded(23, 0x91));
    EXPECT_EQ(Labels(f), (QStringList{"30", "59", "23", "", "", ""}));
    EXPECT_TRUE(f->RTCAskTime);
    Advance(1999);
    EXPECT_TRUE(f->RTCAskTime);
    Advance(2);
    EXPECT_FALSE(f->RTCAskTime);
    // A read-out of another screen later: its bytes go to no label.
    bus.inject(1, 0x91);
    bus.inject(2, 0x91);
    ASSERT_TRUE(WaitDecoded(2, 0x91));
    EXPECT_EQ(Labels(f), (QStringList{"30", "59", "23", "", "", ""}));
}

// The read-out is the module's: Readout words that come during it from
// another module (after someone else's question to it) fill no label.
TEST_F(RTCModule, TheReadoutTakesTheWordsOfItsModuleOnly)
{
    const struct {
        const char *name;
        std::vector<TWord> others; // another question and its answer
    } cases[] = {
        {"another group", {{13, 0xE0}, {9, 0xD2}, {1, 0x92}, {2, 0x92}, {3, 0x92}}},
        {"another module of its group", {{13, 0xE0}, {10, 0xD1}, {1, 0x91}, {2, 0x91}, {3, 0x91}}},
    };
    AddModule(1, 9, {{13, {{30, 0x91}, {59, 0x91}, {23, 0x91}}}});
    TframeRTC *f = open();
    ASSERT_NE(f, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f->btnAskTime->click();
        ASSERT_TRUE(WaitDecoded(23, 0x91));
        for (const TWord &w : c.others)
            bus.inject(w.first, w.second);
        ASSERT_TRUE(WaitDecoded(c.others.back().first, c.others.back().second));
        EXPECT_EQ(Labels(f), (QStringList{"30", "59", "23", "", "", ""}));
        Advance(2001);
        EXPECT_FALSE(f->RTCAskTime);
    }
}

TEST_F(RTCModule, TheConditionsStateIsThreeChainedQuestions)
{
    // Bits 0 and 2; bit 15 (0x80 of the second byte); bits 17 and 19 (0x0A, the
    // high nibble beyond the 20 switches).
    AddModule(1, 9, {{4, {{0x05, 0xBF}}}, {5, {{0x80, 0xBF}}}, {6, {{0xFA, 0xBF}}}});
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    f->imgCondition->click();
    ASSERT_TRUE(WaitDecoded(0xFA, 0xBF));
    // Each question left after the answer before it, none before.
    EXPECT_EQ(Sent(6), question(4) + question(5) + question(6));
    EXPECT_EQ(f->RTCAskVW18Val, 0x05);
    EXPECT_EQ(f->RTCAskVW916Val, 0x80);
    EXPECT_EQ(f->RTCAskVW1720Val, 0xFA);
    std::vector<QVariant> expected(20, 0);
    for (int k : {0, 2, 15, 17, 19})
        expected[size_t(k)] = 1;
    EXPECT_EQ(Tags(f), expected);
    EXPECT_EQ(f->lblVW->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->RTCAskVW18 || f->RTCAskVW916 || f->RTCAskVW1720);
}

TEST_F(RTCModule, AModuleThatAnswersOneQuestionOfThreeLeavesNoFlagAndTheTags)
{
    auto &m = AddModule(1, 9, {{4, {{0x01, 0xBF}}}, {5, {{0x00, 0xBF}}}, {6, {{0x00, 0xBF}}}});
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    f->imgCondition->click();
    ASSERT_TRUE(WaitDecoded(0x00, 0xBF));
    ASSERT_TRUE(WaitDecoded(0x00, 0xBF));
    Quiet();
    ASSERT_EQ(f->lvSelAction->item(0)->data(TframeRTC::TagRole), QVariant(1));

    // Now only the first question is answered.
    m.dsAnswers = {{4, {{0x02, 0xBF}}}};
    f->imgCondition->click();
    ASSERT_TRUE(WaitDecoded(0x02, 0xBF));
    EXPECT_EQ(Sent(4), question(4) + question(5));
    EXPECT_TRUE(f->RTCAskVW916);
    Advance(2001);
    EXPECT_FALSE(f->RTCAskVW916);
    // The tags of the last full answer stay; a late answer sets nothing.
    bus.inject(0x0F, 0xBF);
    ASSERT_TRUE(WaitDecoded(0x0F, 0xBF));
    EXPECT_EQ(f->lvSelAction->item(0)->data(TframeRTC::TagRole), QVariant(1));
    EXPECT_EQ(f->lvSelAction->item(1)->data(TframeRTC::TagRole), QVariant(0));
    EXPECT_EQ(f->RTCAskVW916Val, 0x00);
    EXPECT_TRUE(Sent().empty());
}
