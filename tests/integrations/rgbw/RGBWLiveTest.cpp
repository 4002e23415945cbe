// The RGBW editor's live-test frame and the DMX slider form word for word
// at the fake bus: single commands on the module's live registers, copies
// between controls that send nothing, and the slider form's question, its
// answer and its channel words, with its routes gone once it closes.
#include "integrations/rgbw/RGBWHarness.h"
#include "integrations/rgbw/DMXWSliders.h"
#include "integrations/rgbw/RGBWTestCmds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

using namespace trv::test;

namespace {

// The tests get the frame from OpenTest and must check it for null first, because both a missing
// editor and a failed cast come back as null.
class RGBWLiveTest : public RGBWHarness {
protected:
    TframeRGBWTestApplCmds *OpenTest()
    {
        TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
        if (!f)
            return nullptr;
        // The frame is fetched only after the menu action and the tab switch. ShowTab also
        // discards whatever was sent on the way, so a test starts with an empty list of words.
        f->mShowTest->trigger();
        ShowTab(f, f->tiTest);
        return dynamic_cast<TframeRGBWTestApplCmds *>(f->frRGBWTestApplCmds);
    }
};

// A DMX member X at group 5, address 12 beside the others.
class DMXSliders : public RGBWHarness {
protected:
    // X has no RGBW rows, since SetUp makes those for R and D only, and no fake module is added at
    // 5.12. A test has to play the module itself with Value and System.
    std::vector<TMemberRow> Members() const override
    {
        auto rows = RGBWHarness::Members();
        rows.push_back({"X", 5, 12, 123, "RGBW_DMX_1", "Podium"});
        return rows;
    }
    void TearDown() override
    {
        delete TDMXWSliders::Instance(); // the next test's main window makes its own
        RGBWHarness::TearDown();
    }
    // An answer word of the module at 5.12: Value words carry the channels.
    void Value(int group, int value) { bus.inject(std::uint8_t(value), std::uint8_t(0x70 + group)); }
    // Closes an answer with address 12 and 0xB5, where the 5 is the group. Tests inject it after
    // the Value words, so once it is decoded those have passed as well.
    void System() { bus.inject(12, 0xB5); }
    // Red, green, blue, white: the same order as the channel numbers 1 to 4 given to Value.
    std::vector<int> Sliders(TDMXWSliders *form)
    {
        return {form->slDMXR->value(), form->slDMXG->value(), form->slDMXB->value(), form->slDMXW->value()};
    }
};

} // namespace

TEST_F(RGBWLiveTest, TheListsAreFilledAndEachControlSendsItsRegister)
{
    TframeRGBWTestApplCmds *t = OpenTest();
    ASSERT_NE(t, nullptr);
    // The palette counts from 0, so its last entry is "Color 35". The scenes are named from 1, and
    // scene 0, the toggle colour, is not in this list of eight.
    ASSERT_EQ(t->cmbColorCall->count(), 36);
    EXPECT_EQ(t->cmbColorCall->itemText(35), QStringLiteral("Color 35"));
    ASSERT_EQ(t->cmbSferen->count(), 8);
    EXPECT_EQ(t->cmbSferen->itemText(0), QStringLiteral("Sfeer 1"));
    EXPECT_TRUE(Written().empty()) << "filling the lists sends nothing";

    struct TCase {
        const char *control;
        std::function<void()> act;
        std::vector<TWord> words;
    };
    // The order matters, since each row starts from the state the one before left. The night box
    // is clicked on and then off, and Load and Save come once before a scene is chosen: index -1
    // gives 0 and 128. With index 2 they give 3 and 128 + 3 = 131.
    const std::vector<TCase> cases = {
        {"rbFlash1", [&] { t->rbMode[3]->click(); }, Live(128, 15)},
        {"rbFlash4", [&] { t->rbMode[6]->click(); }, Live(16, 15)},
        {"rbCameleon", [&] { t->rbMode[2]->click(); }, Live(8, 15)},
        {"rbSurprise", [&] { t->rbMode[1]->click(); }, Live(4, 15)},
        {"rbNormal", [&] { t->rbMode[0]->click(); }, Live(0, 15)},
        {"cbNightFunction on", [&] { t->cbNightFunction->click(); }, Live(1, 15)},
        {"cbNightFunction off", [&] { t->cbNightFunction->click(); }, Live(2, 15)},
        {"btnColorPrevious", [&] { t->btnColorPrevious->click(); }, Live(254, 9)},
        {"btnColorNext", [&] { t->btnColorNext->click(); }, Live(255, 9)},
        {"cmbColorCall 17", [&] { t->cmbColorCall->setCurrentIndex(17); }, Live(17, 9)},
        {"Load without a scene", [&] { t->btnSfeerLoad->click(); }, Live(0, 10)},
        {"Save without a scene", [&] { t->btnSfeerSave->click(); }, Live(128, 10)},
        {"third scene", [&] { t->cmbSferen->setCurrentIndex(2); }, Live(2, 10)},
        {"Load", [&] { t->btnSfeerLoad->click(); }, Live(3, 10)},
        {"Save", [&] { t->btnSfeerSave->click(); }, Live(131, 10)},
        {"tbDimIntensity", [&] { t->tbDimIntensity->setValue(40); }, Live(40, 8)},
    };
    // Written() hands over only the words since its last call, so a stray word shows up in the row
    // of the control that caused it or in the next one.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.control);
        c.act();
        EXPECT_EQ(Written(), c.words);
    }
}

TEST_F(RGBWLiveTest, CopiesBetweenColourControlsSendNothingOfTheirOwn)
{
    TframeRGBWTestApplCmds *t = OpenTest();
    ASSERT_NE(t, nullptr);
    // Moving the slider sends all four colour registers, 11 to 14, once. If the copy into the spin
    // box sent its own command as well, the list would hold the same words twice.
    t->sl[0]->setValue(200);
    EXPECT_EQ(t->spb[0]->value(), 200);
    EXPECT_EQ(Written(), Live(200, 11) + Live(255, 12) + Live(255, 13) + Live(255, 14));
    // White does not count in this example: it stands at 255, yet the fill is opaque.
    EXPECT_EQ(t->rectColors->Fill(), QColor(200, 255, 255));

    // The same in the other direction, from spin box to slider. Red still goes out as 200, so the
    // command is built from the current state of all four controls.
    t->spb[3]->setValue(9);
    EXPECT_EQ(t->sl[3]->value(), 9);
    EXPECT_EQ(Written(), Live(200, 11) + Live(255, 12) + Live(255, 13) + Live(9, 14));
}

TEST_F(RGBWLiveTest, ResetAndSetMoveTheDimmerBarWithoutASecondWord)
{
    TframeRGBWTestApplCmds *t = OpenTest();
    ASSERT_NE(t, nullptr);
    // Set sends 255 and moves the bar to 100. A bar moved by hand sends its own value to the same
    // register 8, so a Live(100, 8) here would mean that the move was not kept silent.
    t->btnDimSet->click();
    EXPECT_EQ(Written(), Live(255, 8));
    EXPECT_EQ(t->tbDimIntensity->value(), 100);
    t->btnDimReset->click();
    EXPECT_EQ(Written(), Live(254, 8));
    EXPECT_EQ(t->tbDimIntensity->value(), 0);
    EXPECT_FALSE(t->SyncColors);
}

TEST_F(RGBWLiveTest, WithoutALinkTheCommandsGoNowhereQuietly)
{
    TframeRGBWTestApplCmds *t = OpenTest();
    ASSERT_NE(t, nullptr);
    bus.closeClients();
    // The link notices the closed connection only after a while. Without this wait the commands
    // below could still be sent over a link that counts as connected.
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    t->btnDimSet->click();
    t->sl[1]->setValue(3);
    EXPECT_TRUE(prompts->shown.isEmpty());
    // The copy between slider and spin box does not depend on the link.
    EXPECT_EQ(t->spb[1]->value(), 3);
}

TEST_F(DMXSliders, OpeningAsksTheModuleAndItsAnswerMovesTheSlidersWithNoWordBack)
{
    SelectMember(QStringLiteral("X"));
    Quiet();
    TDMXWSliders *form = TDMXWSliders::Instance();
    ASSERT_EQ(TDMXWSliders::Instance(), form) << "one instance";
    // ShowModal returns while the form stays open, which lets the test answer as the module. The
    // question goes to the selected member, so X must be selected first.
    form->ShowModal();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Stel DMX in"));
    EXPECT_EQ(Written(), (std::vector<TWord>{{3, 0xE0}, {12, 0xD5}}));

    // Value(1, 10) becomes the word (10, 0x71). The fifth value is there to show that only 1 to 4
    // reach a slider.
    Value(1, 10);
    Value(2, 20);
    Value(3, 30);
    Value(4, 40);
    Value(5, 50); // not a channel
    System();
    // Decoding runs apart from the test, so the sliders may be read only after the closing word
    // has been handled.
    ASSERT_TRUE(WaitDecoded(12, 0xB5));
    EXPECT_EQ(Sliders(form), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(form->lblG->text(), QStringLiteral("Groen (20)"));
    EXPECT_EQ(form->rectExample->Fill(), QColor(10, 20, 30));
    EXPECT_FALSE(form->Selecting);
    // A slider set from outside does send its channel, as the next test shows. The moves made by
    // an answer must not, or the module would get its own values back.
    EXPECT_TRUE(Written().empty());
}

TEST_F(DMXSliders, AReleasedSliderSendsItsChannelToTheMemberShown)
{
    SelectMember(QStringLiteral("X"));
    TDMXWSliders *form = TDMXWSliders::Instance();
    form->ShowModal();
    Quiet();
    struct TCase {
        QSlider *slider;
        QLabel *label;
        int value;
        int reg;
        const char *text;
    };
    // The registers 0xEB to 0xEE are 0xE0 + 11 to 14, for red, green, blue and white. Green goes
    // first, so a register picked by order of use instead of by slider would fail.
    const TCase cases[] = {
        {form->slDMXG, form->lblG, 77, 0xEC, "Groen (77)"},
        {form->slDMXR, form->lblR, 5, 0xEB, "Rood (5)"},
        {form->slDMXB, form->lblB, 255, 0xED, "Blauw (255)"},
        {form->slDMXW, form->lblW, 1, 0xEE, "Wit (1)"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.text);
        c.slider->setValue(c.value);
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(c.value), std::uint8_t(c.reg)}, {12, 0x65}}));
        EXPECT_EQ(c.label->text(), QLatin1String(c.text));
    }
    // The example keeps the earlier channels as each new one arrives. White at 1 leaves it opaque.
    EXPECT_EQ(form->rectExample->Fill(), QColor(5, 77, 255));
}

TEST_F(DMXSliders, AfterClosingAnswersReachTheFormNoMore)
{
    SelectMember(QStringLiteral("X"));
    TDMXWSliders *form = TDMXWSliders::Instance();
    form->ShowModal();
    Quiet();
    form->btnOK->click();
    EXPECT_FALSE(form->isVisible());
    Value(1, 99);
    System();
    // The word is still decoded with the form closed. Waiting for it proves that the answer has
    // gone by, so the zeros below don't just mean that nothing had arrived yet.
    ASSERT_TRUE(WaitDecoded(12, 0xB5));
    EXPECT_EQ(form->AskRed, 0);
    EXPECT_EQ(Sliders(form), (std::vector<int>{0, 0, 0, 0}));

    // Shown again, it asks again and listens again.
    form->ShowModal();
    // Nothing was taken since Quiet, so this list also shows that closing the form and the unheard
    // answer sent no words.
    EXPECT_EQ(Written(), (std::vector<TWord>{{3, 0xE0}, {12, 0xD5}}));
    Value(1, 99);
    System();
    ASSERT_TRUE(WaitDecoded(12, 0xB5));
    EXPECT_EQ(form->slDMXR->value(), 99);
}
