// The voltage and motion detector editor on a project database with its
// bus on the fake bus: the blocks and their insert images, the conditions'
// PARAM1, the state chain and its icons, the picker's return with and
// without the assistant, deleting conditions, flipping a condition, the
// timer and the parameters.
#include "editors/detector/DetectorHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace trv::test;

namespace {

class DetectorEditor : public DetectorHarness {
protected:
    // Answers the state chain of the module at group.address (made silent
    // by the test) with first and second, checking that question 3 went out
    // right after the first answer, before any other word.
    void AnswerChain(int group, int address, int first, int second)
    {
        EXPECT_EQ(Written(), dataSelect(2, group, address));
        const size_t from = decoded.size();
        bus.inject(std::uint8_t(first), 0xBF);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(first), 0xBF));
        ASSERT_TRUE(WaitDecoded(3, 0xE0));
        // The answer, then the echo of the chained question: nothing between.
        size_t at = from;
        while (at < decoded.size() && decoded[at] != TWord(std::uint8_t(first), 0xBF))
            ++at;
        ASSERT_LT(at + 1, decoded.size());
        EXPECT_EQ(decoded[at + 1], TWord(3, 0xE0));
        EXPECT_EQ(Written(), dataSelect(3, group, address));
        bus.inject(std::uint8_t(second), 0xBF);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(second), 0xBF));
    }
    // Opens a voltage detector whose module is silent; the question its
    // opening asked goes unanswered (its answer would be skipped).
    TVSN *openSilent(const QString &member, int address)
    {
        AddModule(5, address).silent = true;
        TVSN *f = openVSN(member);
        Advance(TAskFlag::AnswerWindowMs + 1);
        Written();
        return f;
    }
    static std::vector<int> Tags(const TDetectorEditor *f)
    {
        std::vector<int> t;
        for (int k = 1; k <= 4; ++k)
            t.push_back(f->lamps->Tag(k));
        return t;
    }
    static bool Asks(const std::vector<TWord> &words)
    {
        return std::find(words.begin(), words.end(), TWord(2, 0xE0)) != words.end();
    }
};

} // namespace

TEST_F(DetectorEditor, OpensWithItsBlocksAndTakesParam1FromTheConditionLines)
{
    SelectMember(QStringLiteral("D1"));
    Open(QStringLiteral("VSN"));
    auto *f = Editor<TVSN>(QStringLiteral("TVSN"));
    ASSERT_NE(f, nullptr);
    // No condition: PARAM1 goes off in the database, nothing is sent or asked.
    EXPECT_FALSE(Asks(Written()));
    EXPECT_EQ(Column(QStringLiteral("D1"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='MVD*'or Version='VSN*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Externe Spannings Detectie Module"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Detector garage"));
    EXPECT_TRUE(f->Line(1).lblDetail->text().isEmpty());
    EXPECT_TRUE(f->Line(2).lblDetail->text().startsWith(QStringLiteral("(2.18) Relais living")));
    EXPECT_TRUE(f->Line(5).lblDetail->text().startsWith(QStringLiteral("(2.19) Relais garage")));
    EXPECT_TRUE(f->Line(6).lblDetail->text().startsWith(QStringLiteral("(4.1) Donker")));
    EXPECT_TRUE(f->rectInsertNew->isHidden()); // the start block has a line
    EXPECT_FALSE(f->imgInsertStart->isHidden());
    EXPECT_TRUE(f->cbparameter1->isHidden());
    EXPECT_TRUE(f->lamps->imgOn->isHidden());
    EXPECT_FALSE(f->lamps->imgOO[0]->isVisibleTo(f->rectBody)); // collapsed with its empty line
    EXPECT_EQ(f->findChild<QSlider *>(QStringLiteral("tbTimerval")), nullptr); // moved with the body onto the page
    EXPECT_EQ(f->tbTimer->objectName(), QStringLiteral("tbTimerval"));
    EXPECT_EQ(f->tbTimer->value(), 30);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("30 sec."));
    EXPECT_EQ(f->gbStart->title(), QStringLiteral("Start detectie"));

    // With conditions PARAM1 stays on and every refill asks their state.
    SelectMember(QStringLiteral("D2"));
    Open(QStringLiteral("VSN"));
    EXPECT_EQ(Written(), dataSelect(2, 5, 2));
    EXPECT_TRUE(f->Line(9).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken")));
    EXPECT_TRUE(f->lamps->imgOO[0]->isVisibleTo(f->rectBody));
    EXPECT_TRUE(f->rectInsertNew->isHidden());
    EXPECT_FALSE(f->imgInsertAnd->isHidden());
}

TEST_F(DetectorEditor, TheStateChainLightsTheIconsFromTheFirstAnswer)
{
    TVSN *f = openSilent(QStringLiteral("D2"), 2);
    ASSERT_NE(f, nullptr);
    const struct {
        int bits;
        std::vector<int> tags;
        bool out;
    } cases[] = {
        {0x0F, {1, 1, 1, 1}, true},
        {0x07, {1, 1, 1, 0}, false},
        {0xF7, {1, 1, 1, 0}, false}, // bits 4-7 are not looked at
        {0xFF, {1, 1, 1, 1}, true},
        {0x00, {0, 0, 0, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        f->imgAnd->click();
        ASSERT_NO_FATAL_FAILURE(AnswerChain(5, 2, c.bits, 0x55));
        EXPECT_EQ(Tags(f), c.tags);
        EXPECT_EQ(f->lamps->OutputOn(), c.out);
        EXPECT_EQ(f->AskAndInVal, c.bits);
        EXPECT_EQ(f->AskAndVal, 0x55);
    }
}

TEST_F(DetectorEditor, ASilentModuleKeepsTheIconsAndItsFlagsGoStale)
{
    TVSN *f = openSilent(QStringLiteral("D2"), 2);
    ASSERT_NE(f, nullptr);
    f->imgAnd->click();
    ASSERT_NO_FATAL_FAILURE(AnswerChain(5, 2, 0x03, 0));
    ASSERT_EQ(Tags(f), (std::vector<int>{1, 1, 0, 0}));

    // No first answer: the flag goes stale, a late word is nobody's answer.
    f->imgAnd->click();
    EXPECT_EQ(Written(), dataSelect(2, 5, 2));
    EXPECT_TRUE(f->AskAndIn);
    Advance(TAskFlag::AnswerWindowMs + 1);
    EXPECT_FALSE(f->AskAndIn);
    bus.inject(0x0C, 0xBF);
    ASSERT_TRUE(WaitDecoded(0x0C, 0xBF));
    EXPECT_TRUE(Written().empty()); // no chained question
    EXPECT_EQ(Tags(f), (std::vector<int>{1, 1, 0, 0}));

    // The first answer comes, the second not: the icons wait for the chain.
    f->imgAnd->click();
    EXPECT_EQ(Written(), dataSelect(2, 5, 2));
    bus.inject(0x0C, 0xBF);
    ASSERT_TRUE(WaitDecoded(3, 0xE0));
    EXPECT_TRUE(f->AskAnd);
    Advance(TAskFlag::AnswerWindowMs + 1);
    EXPECT_FALSE(f->AskAnd);
    bus.inject(0x01, 0xBF);
    ASSERT_TRUE(WaitDecoded(0x01, 0xBF));
    EXPECT_EQ(Tags(f), (std::vector<int>{1, 1, 0, 0}));
}

TEST_F(DetectorEditor, TheFirstStartLineWithASetFillsTheStopLineAndProgramsTheSection)
{
    TVSN *f = openVSN(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    f->imgInsertStart->click(); // the first free start line: 1
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 52);
    EXPECT_EQ(f->RetLine, 1);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    std::vector<TWord> lines;
    for (int nr = 4; nr <= 15; ++nr) {
        const std::vector<TWord> w = nr == 4 ? programStep(5, 1, 17, 0x32, nr)
                                   : nr == 8 ? programStep(5, 1, 17, 0x12, nr)
                                             : programStep(5, 1, 0, 0, nr);
        lines.insert(lines.end(), w.begin(), w.end());
    }
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 0) + programStep(5, 1, 30, 0, 2) + lines + std::vector<TWord>({{1, 0x15}}));
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), 4), QStringLiteral("R1 48 -1"));
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), 8), QStringLiteral("R1 16 -1"));
    for (int nr : {5, 6, 7, 9, 10, 11})
        EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), nr), QStringLiteral(" 0 0")) << nr;
    EXPECT_TRUE(f->Line(5).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken")));
}

// The lines the first start line clears and fills are stored together:
// refused, none of them is stored and the section is not programmed; the
// picked line, stored on its own, waits on the to-synchronise list.
TEST_F(DetectorEditor, TheLinesTheFirstStartLineFillsAreStoredTogetherBeforeProgramming)
{
    NoteWrites(QStringLiteral("VSN"));
    TVSN *f = openVSN(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    const auto stopLines = [&] {
        QStringList out;
        for (int nr = 5; nr <= 11; ++nr)
            out << StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), nr);
        return out;
    };
    const QStringList before = stopLines();
    Quiet();
    Storing(true, [&] {
        f->imgInsertStart->click();
        ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    }, 2);
    EXPECT_EQ(stopLines(), before);
    ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] { f = openVSN(QStringLiteral("D1")); });
    const std::vector<TWord> sent = Written();
    EXPECT_TRUE(sent.empty()) << ::testing::PrintToString(sent);
    EXPECT_TRUE(waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'D1'")).toInt() == 1; },
                        3000));
}

TEST_F(DetectorEditor, AnyOtherLineIsProgrammedAloneThreeHundredMillisecondsAfterThePicker)
{
    // {editor, member, group.address, "Geen hulp", insert image, line, ACTIONNR, parameter byte}
    const struct {
        const char *key, *cls, *member;
        int address;
        bool noHelp;
        int block, line, nr, params;
    } cases[] = {
        {"VSN", "TVSN", "D1", 1, false, 4, 7, 10, 0x00},    // the stop block's first free line
        {"MVD", "TframeMVD", "M1", 3, true, 0, 1, 4, 0x02}, // "Geen hulp": the assistant stays out; PARAM2 set on activation
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        auto *f = OpenEditor<TDetectorEditor>(QLatin1String(c.member), QLatin1String(c.key), QLatin1String(c.cls));
        ASSERT_NE(f, nullptr);
        f->cbAssistant->setChecked(c.noHelp);
        (c.block == 0 ? f->imgInsertStart : f->Image5)->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(f->RetLine, c.line);
        ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
        EXPECT_FALSE(pick.IsOpen());
        // The editor waits, disabled, without blocking the window.
        EXPECT_FALSE(f->rectBody->isEnabled());
        EXPECT_TRUE(Written().empty());
        Advance(299);
        EXPECT_TRUE(Written().empty());
        Advance(1);
        EXPECT_TRUE(f->rectBody->isEnabled());
        EXPECT_EQ(Written(), programStep(5, c.address, 18, 0x32, c.nr) + programStep(5, c.address, c.params, 0, 0)
                                 + std::vector<TWord>({{std::uint8_t(c.address), 0x15}}));
        EXPECT_EQ(StoredLine(QLatin1String(c.key), QLatin1String(c.member), c.nr), QStringLiteral("R2 48 -1"));
        EXPECT_TRUE(f->Line(c.line).lblDetail->text().startsWith(QStringLiteral("(2.18) Relais living")));
    }
    // Nothing else was cleared or written.
    EXPECT_EQ(StoredLine(QStringLiteral("MVD"), QStringLiteral("M1"), 8), QStringLiteral(" 0 0"));
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), 8), QStringLiteral("R3 16 -1"));
}

TEST_F(DetectorEditor, APickerClosedWithoutAChoiceSendsNothing)
{
    TVSN *f = openVSN(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    f->imgInsertAnd->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    EXPECT_EQ(Column(QStringLiteral("D1"), QStringLiteral("PARAM1")).toInt(), -1); // before the picker opens
    pick.Close();
    Advance(1000);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), 12), QStringLiteral(" 0 0"));
    EXPECT_EQ(Column(QStringLiteral("D1"), QStringLiteral("PARAM1")).toInt(), 0); // the refill puts it back
    EXPECT_TRUE(f->rectBody->isEnabled());
}

TEST_F(DetectorEditor, ANewFirstConditionSendsParam1WithTheLine)
{
    TVSN *f = openVSN(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    f->imgInsertAnd->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("V")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet"}));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    Advance(300);
    EXPECT_EQ(Written(), programStep(5, 1, 1, 0x14, 12) + programStep(5, 1, 0x01, 0, 0) + dataSelect(2, 5, 1) + std::vector<TWord>({{1, 0x15}}));
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D1"), 12), QStringLiteral("V 16 -1"));
}

TEST_F(DetectorEditor, DeletingAConditionKeepsParam1TrueToTheLinesLeft)
{
    TVSN *f = openSilent(QStringLiteral("D2"), 2);
    ASSERT_NE(f, nullptr);
    // Line 9 goes while line 10 holds a condition: PARAM1 stays, the state is asked.
    QPushButton *del9 = f->Line(9).imgDelete;
    ASSERT_EQ(del9->objectName(), QStringLiteral("btnDelete9"));
    del9->click();
    EXPECT_EQ(Written(), programStep(5, 2, 0, 0, 12) + dataSelect(2, 5, 2));
    EXPECT_EQ(Column(QStringLiteral("D2"), QStringLiteral("PARAM1")).toInt(), -1);
    EXPECT_EQ(StoredLine(QStringLiteral("VSN"), QStringLiteral("D2"), 12), QStringLiteral(" 0 0"));
    // The last condition goes: PARAM1 off, posted and sent.
    f->Line(10).imgDelete->click();
    EXPECT_EQ(Written(), programStep(5, 2, 0, 0, 13) + programStep(5, 2, 0, 0, 0));
    EXPECT_EQ(Column(QStringLiteral("D2"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_FALSE(f->cbparameter1->isChecked());
}

TEST_F(DetectorEditor, FlippingAConditionSwitchesItsTargetTheOtherWay)
{
    TVSN *f = openSilent(QStringLiteral("D2"), 2);
    ASSERT_NE(f, nullptr);
    // Line 9: R1 (2.17) Set; line 10: R2 (2.18) Reset.
    const struct {
        int bits, k;
        TWord word;
        const char *target;
    } cases[] = {
        {0x01, 1, {17, 0x12}, "R1"}, // Set condition that holds: Reset
        {0x00, 1, {17, 0x32}, "R1"}, // Set condition that fails: Set
        {0x00, 2, {18, 0x12}, "R2"}, // Reset condition that fails: Reset
        {0x02, 2, {18, 0x32}, "R2"}, // Reset condition that holds: Set
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.k);
        f->imgAnd->click();
        ASSERT_NO_FATAL_FAILURE(AnswerChain(5, 2, c.bits, 0));
        frameSearchReturn.FindMemberID.clear();
        f->lamps->imgOO[size_t(c.k - 1)]->click();
        EXPECT_EQ(frameSearchReturn.FindMemberID, QLatin1String(c.target));
        EXPECT_EQ(f->RetLine, 8 + c.k);
        EXPECT_EQ(Written(), std::vector<TWord>(1, c.word) + dataSelect(2, 5, 2));
        Advance(TAskFlag::AnswerWindowMs + 1); // that question stays unanswered
    }
}

TEST_F(DetectorEditor, TheTimerAndTheParameterBoxes)
{
    TVSN *f = openVSN(QStringLiteral("D1"));
    ASSERT_NE(f, nullptr);
    f->btntbSetpPlus->click();
    EXPECT_EQ(Written(), programStep(5, 1, 31, 0, 2));
    EXPECT_EQ(Column(QStringLiteral("D1"), QStringLiteral("MODINFO1")).toInt(), 31);
    f->tbTimer->setValue(255);
    Written();
    f->btntbSetpPlus->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("4:15 min."));

    f->cbparameter3->click();
    EXPECT_EQ(Written(), programStep(5, 1, 0x04, 0, 0));
    EXPECT_EQ(f->lblTimerMin->text(), QStringLiteral("1 min."));
    EXPECT_EQ(f->lblTimerMax->text(), QStringLiteral("4:15 uur"));
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("4:15 uur"));
    f->cbparameter2->click();
    EXPECT_EQ(Written(), programStep(5, 1, 0x06, 0, 0));
    EXPECT_FALSE(f->rectTimer->isEnabled());
    EXPECT_EQ(f->lblTimer->text(), QStringLiteral("Geen timer mogelijk"));
    f->cbparameter4->click();
    EXPECT_EQ(Written(), programStep(5, 1, 0x0E, 0, 0));
    EXPECT_EQ(f->gbStart->title(), QStringLiteral("Stop detectie"));
    EXPECT_EQ(f->gbStop->title(), QStringLiteral("Start detectie"));

    // A refill shows the stored boxes and sends nothing.
    Open(QStringLiteral("VSN"));
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->cbparameter4->isChecked());
    EXPECT_EQ(f->gbStart->title(), QStringLiteral("Stop detectie"));

    // The motion detector has no such boxes; "-" at 1 stays at 1.
    TframeMVD *m = openMVD(QStringLiteral("M1"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cbparameter2, nullptr);
    EXPECT_EQ(m->cbparameter4, nullptr);
    EXPECT_EQ(m->tbTimer->objectName(), QStringLiteral("tbTimerVal"));
    EXPECT_EQ(m->header.lblOrigin->text(), QStringLiteral("Bewegings Detector"));
    m->tbTimer->setValue(1);
    Written();
    m->btntbSetpMin->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(m->tbTimer->value(), 1);
}

TEST_F(DetectorEditor, TheMotionDetectorFollowsItsInputWhileItHasNoConditions)
{
    const struct {
        const char *member;
        int param2;
    } cases[] = {{"M1", -1}, {"M2", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        openMVD(QLatin1String(c.member));
        EXPECT_EQ(Column(QLatin1String(c.member), QStringLiteral("PARAM2")).toInt(), c.param2);
    }
}

TEST_F(DetectorEditor, WithoutRowsTheInsertIsRefusedAndASearchHitFocusesItsLine)
{
    TVSN *f = openVSN(QStringLiteral("D3"));
    ASSERT_NE(f, nullptr);
    f->imgInsertStart->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());

    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 13;
    openVSN(QStringLiteral("D2"));
    EXPECT_EQ(f->RetLine, 10);
    EXPECT_EQ(trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("ACTIONNR")), 13);
}

TEST_F(DetectorEditor, TheTestsSendTheModulesSetAndReset)
{
    TframeMVD *f = openMVD(QStringLiteral("M1"));
    ASSERT_NE(f, nullptr);
    f->btnTestContinu->click();
    f->btnTestAuto->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{3, 0x35}, {3, 0x15}}));
}
