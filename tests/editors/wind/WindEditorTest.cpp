// The wind sensor editor on a project database with its bus on the fake
// bus: the two setpoint tabs, the older rows extended, the setpoints and
// the timer, the measured value, the condition and setpoint states, the
// picker's return, deleting and flipping conditions, and the members that
// go to the legacy form.
#include "editors/wind/WindHarness.h"
#include "shell/EditorDispatch.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

using namespace trv::test;

namespace {

// Plays the module's part towards the wind sensor editor: user actions and injected bus words go
// in, and the sent words, stored values and lamps are compared. Many tests open W1 at 6.1 with
// openSilent(), so that a question stays open until the test answers it or moves the clock past
// AnswerWindowMs. Written() hands over the words since its last call, so leftovers must be read
// away before an exact comparison. Answer() asks for the states and supplies them, and Tags()
// reads the four condition lamps back.
class WindEditor : public WindHarness {
protected:
    static std::vector<int> Tags(const TframeANQ *f)
    {
        std::vector<int> t;
        for (int k = 1; k <= 4; ++k)
            t.push_back(f->lamps->Tag(k));
        return t;
    }
    // Asks the states of W1 and answers them with bits.
    void Answer(TframeANQ *f, int bits)
    {
        // Nothing unread may be pending when this is called, as the question is compared exactly.
        // A failed ASSERT leaves just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        f->imgAnd->click();
        EXPECT_EQ(Written(), dataSelect(3, 6, 1));
        bus.inject(std::uint8_t(bits), 0xBF);
        ASSERT_TRUE(WaitDecoded(std::uint8_t(bits), 0xBF));
    }
};

} // namespace

TEST_F(WindEditor, OpensOnSetpointOneWithTheOlderRowsExtendedOnce)
{
    EXPECT_EQ(Rows(QStringLiteral("W1")), 39);
    SelectMember(QStringLiteral("W1"));
    Open(QStringLiteral("ANQ"));
    auto *f = Editor<TframeANQ>(QStringLiteral("TframeANQ"));
    ASSERT_NE(f, nullptr);
    // Every showing asks the states of the conditions and setpoints.
    EXPECT_EQ(Written(), dataSelect(3, 6, 1));
    // The first opening adds the absent rows to the 39 older ones; the second opening below must
    // find them and add nothing.
    EXPECT_EQ(Rows(QStringLiteral("W1")), 126);
    EXPECT_EQ(Stored(QStringLiteral("W1"), 127), QStringLiteral(" 0 0"));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='PHQ*'or Version='ANQ*'or Version='HGQ*'or Version='AN10V*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("WindSensor"));
    // Setpoints are stored in half km/h, so the tab shows 20 km/u for a stored 40 and setpoint 2's
    // value of 80 reads 40 km/u.
    EXPECT_EQ(f->tcSetpoints->tabText(0), QStringLiteral("Setp. 1 (20 km/u)"));
    EXPECT_EQ(f->tcSetpoints->tabText(1), QStringLiteral("Setp. 2 (40 km/u)"));
    EXPECT_EQ(f->lblSection1->text(), QStringLiteral("Sluiten   (te veel wind)"));
    EXPECT_EQ(f->lblSection2->text(), QStringLiteral("Openen"));
    // Line(n) shows ACTIONNR n + 7: the closing lines start at 8, the opening lines at 12 and the
    // conditions at 16.
    EXPECT_TRUE(f->Line(1).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken")));
    EXPECT_TRUE(f->Line(9).lblDetail->text().startsWith(QStringLiteral("(4.1) Donker")));
    EXPECT_TRUE(f->Line(10).lblDetail->text().startsWith(QStringLiteral("(2.18) Relais living")));
    EXPECT_FALSE(f->rectConditions->isHidden());
    EXPECT_EQ(Column(QStringLiteral("W1"), QStringLiteral("PARAM1")).toInt(), -1); // posted, not sent
    EXPECT_EQ(f->tbTimerVal->value(), 60);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("60 min."));

    Open(QStringLiteral("ANQ"));
    EXPECT_EQ(Rows(QStringLiteral("W1")), 126);

    f->tcSetpoints->setCurrentIndex(1);
    EXPECT_EQ(DataModuleKVS->SelDataSet->filter(), QStringLiteral("ActionNr >=24 and ActionNr <= 31"));
    EXPECT_EQ(f->lblSection1->text(), QStringLiteral("Meer wind"));
    EXPECT_EQ(f->lblSection2->text(), QStringLiteral("Minder wind"));
    EXPECT_TRUE(f->rectConditions->isHidden());
    EXPECT_TRUE(f->rectTestButtons->isHidden());
    EXPECT_EQ(f->tbSetpunt->value(), 80);
}

TEST_F(WindEditor, SetpointsAndTimerAreStoredAndSentWithTheirTexts)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    f->tbSetpunt->setValue(48);
    EXPECT_EQ(f->tcSetpoints->tabText(0), QStringLiteral("Setp. 1 (24 km/u)"));
    EXPECT_EQ(f->lblSetpVal->text(), QStringLiteral("Windsnelheid 24 km/u."));
    EXPECT_EQ(Written(), programStep(6, 1, 48, 80, 4));
    EXPECT_EQ(Column(QStringLiteral("W1"), QStringLiteral("MODINFO1")).toInt(), 48);
    f->btntbSetpPlus->click();
    // 49 is 24.5 km/h and the text drops the half, so it stays the same although a new value is
    // sent.
    EXPECT_EQ(f->tcSetpoints->tabText(0), QStringLiteral("Setp. 1 (24 km/u)"));
    EXPECT_EQ(Written(), programStep(6, 1, 49, 80, 4));

    const struct {
        int value;
        const char *text;
    } timer[] = {{61, "1:01 uur"}, {60, "60 min."}, {255, "4:15 uur"}, {1, "1 min."}};
    // Up to 60 the text counts minutes; above that it shows hours with two-digit minutes: 61 is
    // 1:01 and 255 is 4 * 60 + 15, so 4:15.
    for (const auto &c : timer) {
        SCOPED_TRACE(c.value);
        f->tbTimerVal->setValue(c.value);
        EXPECT_EQ(f->lblTimerVal->text(), QLatin1String(c.text));
        EXPECT_EQ(Written(), programStep(6, 1, c.value, 0, 2));
        EXPECT_EQ(Column(QStringLiteral("W1"), QStringLiteral("MODINFO5")).toInt(), c.value);
    }
    // "-" at 1 sends nothing.
    f->Button2->click();
    EXPECT_TRUE(Written().empty());

    // Setpoint 2 on its own tab.
    f->tcSetpoints->setCurrentIndex(1);
    Written();
    f->tbSetpunt->setValue(30);
    EXPECT_EQ(f->tcSetpoints->tabText(1), QStringLiteral("Setp. 2 (15 km/u)"));
    // The first byte is the 49 left by the plus button on the other tab.
    EXPECT_EQ(Written(), programStep(6, 1, 49, 30, 4));
}

TEST_F(WindEditor, TheMeasuredValueAsksTheStatesAndCanBecomeTheSetpoint)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    f->btnAskValue->click();
    EXPECT_EQ(Written(), dataSelect(2, 6, 1));
    ASSERT_TRUE(Report(60)); // a Value word of group 14 and W1's System word
    EXPECT_EQ(f->tbAsked->value(), 60);
    EXPECT_EQ(f->lblAskedVal->text(), QStringLiteral("Gemeten windsnelheid 30 km/u."));
    // A received measurement is followed by a question for the states, since the wind speed can
    // change them.
    EXPECT_EQ(Written(), dataSelect(3, 6, 1));
    ASSERT_TRUE(Report(150)); // above the bar's maximum
    // The bar stops at 100 and the text follows the bar, so a reading of 150 shows as 50 km/u.
    EXPECT_EQ(f->tbAsked->value(), 100);
    EXPECT_EQ(f->lblAskedVal->text(), QStringLiteral("Gemeten windsnelheid 50 km/u."));
    // Lets the question that followed the reading run out, and the next line drops its words, so
    // the last comparison holds the setpoint word alone.
    Advance(TAskFlag::AnswerWindowMs + 1);
    Written();
    ASSERT_TRUE(Report(20, 1, 13)); // group 13: not a wind speed
    EXPECT_EQ(f->tbAsked->value(), 100);
    f->btnUseValue->click();
    EXPECT_EQ(Written(), programStep(6, 1, 100, 80, 4));
}

// "Gebruik gemeten waarde" uses a reading of the member shown or nothing:
// a module that never answered, or a reading of the member shown before,
// leaves the setpoint as it is and says so.
TEST_F(WindEditor, WithoutAReadingOfTheMemberShownNoValueBecomesTheSetpoint)
{
    const struct {
        const char *name;
        QString shown;
        bool readingBefore; // W1 answered before W3 was chosen
    } cases[] = {{"never answered", QStringLiteral("W1"), false}, {"another member's reading", QStringLiteral("W3"), true}};
    // In the second case W1's reading of 60 has already reached the bar before W3 is chosen. A
    // value on the bar is therefore no proof that the shown member was measured.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
        ASSERT_NE(f, nullptr);
        if (c.readingBefore) {
            ASSERT_TRUE(Report(60)); // W1's wind speed
            ASSERT_EQ(f->tbAsked->value(), 60);
        }
        if (c.shown != QLatin1String("W1")) {
            ASSERT_TRUE(ChooseInList(c.shown));
        }
        Advance(TAskFlag::AnswerWindowMs + 1);
        Written();
        // Read before the click, so the check at the end compares with whatever this member had
        // stored.
        const int setpoint = Column(c.shown, QStringLiteral("MODINFO1")).toInt();
        prompts->shown.clear();
        f->btnUseValue->click();
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De module antwoordt niet")});
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(Column(c.shown, QStringLiteral("MODINFO1")).toInt(), setpoint);
    }
}

TEST_F(WindEditor, TheStatesOfTheConditionsAndSetpoints)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    const struct {
        int bits;
        std::vector<int> tags;
        bool out, above1, above2;
    } cases[] = {
        {0x1F, {1, 1, 1, 1}, true, true, false},
        {0x20, {0, 0, 0, 0}, false, false, true},
        {0x37, {1, 1, 1, 0}, false, true, true},
        {0xC0, {0, 0, 0, 0}, false, false, false},
    };
    // Bits 0 to 3 are the conditions, bit 4 is setpoint 1 and bit 5 setpoint 2. 0x37 thus gives
    // conditions 1 1 1 0 with both setpoints exceeded. The output follows the four condition bits,
    // so 0x1F turns it on, and the top two bits of 0xC0 change nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_NO_FATAL_FAILURE(Answer(f, c.bits));
        EXPECT_EQ(Tags(f), c.tags);
        EXPECT_EQ(f->lamps->OutputOn(), c.out);
        EXPECT_EQ(!f->imgSetp1HI->isHidden(), c.above1);
        EXPECT_EQ(!f->imgSetp2HI->isHidden(), c.above2);
    }
    // A silent module keeps them.
    f->imgAnd->click();
    // Once the window is over ANQAskAndIn drops, and the late 0x1F is ignored: the lamps keep the
    // zeros from the last case.
    Advance(TAskFlag::AnswerWindowMs + 1);
    EXPECT_FALSE(f->ANQAskAndIn);
    bus.inject(0x1F, 0xBF);
    ASSERT_TRUE(WaitDecoded(0x1F, 0xBF));
    EXPECT_EQ(Tags(f), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(WindEditor, ALineFromThePickerIsProgrammedAloneAfterThreeHundredMilliseconds)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    f->imgInsert1->click(); // first free close line: 2 (ACTIONNR 9)
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 54);
    EXPECT_EQ(f->RetLine, 2);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    // The body stays disabled between the choice and the programming, so the line cannot be edited
    // while it waits to be sent.
    EXPECT_FALSE(f->rectBody->isEnabled());
    Advance(299);
    EXPECT_TRUE(Written().empty());
    Advance(1);
    // The line and the parameters; the refill after them asks nothing.
    EXPECT_EQ(Written(), programStep(6, 1, 18, 0x32, 9) + programStep(6, 1, 0x01, 0, 0));
    EXPECT_TRUE(f->rectBody->isEnabled());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_EQ(Stored(QStringLiteral("W1"), 9), QStringLiteral("R2 48 -1"));

    // An opening line offers only Set and Reset, to any class.
    f->Image5->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 1);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R3")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet"}));
    pick.Close();
    // Well past the 300 milliseconds, so a send still waiting after the cancelled choice would
    // show up here.
    Advance(1000);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Stored(QStringLiteral("W1"), 12), QStringLiteral(" 0 0"));
}

TEST_F(WindEditor, DeletingAConditionKeepsParam1TrueToTheLinesLeft)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    f->Line(9).imgDelete->click(); // line 10 still holds a condition
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 16) + dataSelect(3, 6, 1));
    EXPECT_EQ(Column(QStringLiteral("W1"), QStringLiteral("PARAM1")).toInt(), -1);
    // Ends the wait for the states asked after the first deletion, so the second one starts with
    // no question open.
    Advance(TAskFlag::AnswerWindowMs + 1);
    f->Line(10).imgDelete->click(); // the last one: the refill asks, then PARAM1 off goes out
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 17) + dataSelect(3, 6, 1) + programStep(6, 1, 0, 0, 0));
    EXPECT_EQ(Column(QStringLiteral("W1"), QStringLiteral("PARAM1")).toInt(), 0);
}

TEST_F(WindEditor, FlippingAConditionSwitchesItsTargetTheOtherWay)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    // Line 9: V (4.1) Set; line 10: R2 (2.18) Reset.
    const struct {
        int bits, k;
        TWord word;
    } cases[] = {{0x01, 1, {1, 0x14}}, {0x00, 1, {1, 0x34}}, {0x00, 2, {18, 0x12}}, {0x02, 2, {18, 0x32}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.k);
        ASSERT_NO_FATAL_FAILURE(Answer(f, c.bits));
        f->lamps->imgOO[size_t(c.k - 1)]->click();
        EXPECT_EQ(f->RetLine, 8 + c.k);
        // The states are asked again right after the switch, so the lamp follows the module's
        // answer and not the click.
        EXPECT_EQ(Written(), std::vector<TWord>(1, c.word) + dataSelect(3, 6, 1));
        Advance(TAskFlag::AnswerWindowMs + 1);
    }
}

TEST_F(WindEditor, FirmwareOneElevenGoesToTheLegacyFormAnUnreadableVersionStaysHere)
{
    TANQ *legacy = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(legacy, nullptr);
    QWidget *page = main->Navigation->Dispatcher().page(QStringLiteral("tiModANQOld"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->Navigation->Dispatcher().tcModules->currentWidget(), page);
    EXPECT_EQ(legacy->header.lblModuleName->text(), QStringLiteral("Windmeter oud"));

    auto *f = openWind(QStringLiteral("W3"));
    ASSERT_NE(f, nullptr);
    // Both forms live in the same dispatcher, so choosing a newer member must also move the
    // current page away from the legacy form.
    EXPECT_NE(main->Navigation->Dispatcher().tcModules->currentWidget(), page);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Windmeter proef"));
    EXPECT_FALSE(TframeANQ::IsLegacy(QStringLiteral("ANQ_x")));
    EXPECT_TRUE(TframeANQ::IsLegacy(QStringLiteral("ANQ_111")));
    // The version has to be 111 as a whole; a longer number that merely begins with it is not
    // legacy.
    EXPECT_FALSE(TframeANQ::IsLegacy(QStringLiteral("ANQ_1111")));
}

TEST_F(WindEditor, TheSensorsTests)
{
    TframeANQ *f = openSilent(QStringLiteral("W1"), 1);
    ASSERT_NE(f, nullptr);
    for (const char *name : {"btnSendReset", "btnSendSet", "btnSendStatus", "btnSendToggle"})
        f->rectTestButtons->findChild<QPushButton *>(QLatin1String(name))->click();
    // The words come in the order of the clicks and go to the sensor's own address 6.1. The second
    // byte is the function plus group 6: Reset 0x10, Set 0x30, Status 0x50 and Toggle 0x20.
    EXPECT_EQ(Written(), (std::vector<TWord>{{1, 0x16}, {1, 0x36}, {1, 0x56}, {1, 0x26}}));
}
