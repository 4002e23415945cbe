// The DMX controller editor on a project database with its bus on the fake
// bus: the boxes by firmware, the Set colour and speeds, the relay line
// through the program's picker, the loops (shown, stored, programmed,
// copied between members, filled at random) and the loop commands.
#include "editors/dmx/DMXHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>

using namespace trv::test;
using trv::PromptButton;

namespace {

// Adds nothing to the harness; it gives these tests a suite name of their own.
class DMXEditor : public DMXHarness {};

// Builds the words expected when a whole loop is programmed: one step for each of its rows, in
// rising order. The callback supplies the two bytes of a row, so a test can mix changed rows with
// fixture values. Loop 2, for example, runs from row 56 to row 79.
std::vector<TWord> loopWords(int group, int address, int loop, const std::function<std::pair<int, int>(int nr)> &word)
{
    std::vector<TWord> out;
    for (int nr = dmx::LoopFirstRow(loop); nr <= dmx::LoopLastRow(loop); ++nr) {
        const auto [ad, gr] = word(nr);
        out = out + programStep(group, address, ad, gr, nr);
    }
    return out;
}

} // namespace

// A loop has 8 steps of 3 rows, so it takes 24, and the first starts at row 32. The row is 32 + 24
// * (loop - 1) + 3 * (step - 1): loop 3, step 5 gives 32 + 48 + 12 = 92.
TEST(DMXLoopLayout, StepsTakeThreeRowsFromTheirLoopsStart)
{
    const struct {
        int loop, step, row;
    } cases[] = {{1, 1, 32}, {1, 8, 53}, {2, 1, 56}, {3, 5, 92}, {4, 1, 104}, {4, 8, 125}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " step " << c.step);
        EXPECT_EQ(dmx::LoopStepRow(c.loop, c.step), c.row);
    }
    // The last step's third row (B, W) closes the loop.
    for (int loop = 1; loop <= dmx::kLoops; ++loop)
        EXPECT_EQ(dmx::LoopStepRow(loop, dmx::kSteps) + 2, dmx::LoopLastRow(loop));
    // Loop 4 starts at 104 and ends 23 rows later. The literal numbers pin the layout, which the
    // loop above only compares with itself.
    EXPECT_EQ(dmx::LoopLastRow(4), 127);
    EXPECT_EQ(dmx::LoopFilter(4), QStringLiteral("ActionNr >=104 and ActionNr <= 127"));

    const struct {
        const char *text;
        bool ok;
        // Has a meaning only where ok is true; for a refused text the output is not checked.
        int value;
    } bytes[] = {{"0", true, 0}, {" 255 ", true, 255}, {"256", false, 0}, {"-1", false, 0},
                 {"12.5", false, 0}, {"", false, 0}, {"abc", false, 0}};
    for (const auto &b : bytes) {
        SCOPED_TRACE(b.text);
        int v = 0;
        // Blanks around a number are accepted, but an empty text is refused and does not count as
        // 0.
        EXPECT_EQ(dmx::StepByte(QLatin1String(b.text), &v), b.ok);
        if (b.ok) {
            EXPECT_EQ(v, b.value);
        }
    }
}

// X0, X3 and X4 stand for three levels of firmware: neither status nor synchronisation, status
// alone, and both. The white controls depend on the fourth channel's setting, not on the firmware;
// the next test switches them on for X3.
TEST_F(DMXEditor, TheFirmwareGatesTheStatusAndSynchronisationBoxes)
{
    const struct {
        const char *member;
        bool status, sync, white;
    } cases[] = {
        {"X0", false, false, false},
        {"X3", true, false, false},
        {"X4", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        TDMX *f = open(QLatin1String(c.member));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbParameter1->isEnabled(), c.status);
        EXPECT_EQ(f->cbParameter14->isEnabled(), c.sync);
        EXPECT_EQ(f->cbParameter15->isEnabled(), c.sync);
        // The white controls follow the fourth channel.
        EXPECT_EQ(f->tbSetWhite->isEnabled(), c.white);
        EXPECT_EQ(f->tbLiveWhite->isEnabled(), c.white);
        // Visibility is asked relative to the grid. A plain isVisible() would also be false when a
        // parent is not on screen, whatever the fourth channel says.
        EXPECT_EQ(f->Steps[0].edW->isVisibleTo(f->gridSteps), c.white);
        EXPECT_EQ(f->lblStepW->isVisibleTo(f->gridSteps), c.white);
    }
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(),
              QStringLiteral("Version='GLW1K*'or Version='DMX*'or Version='RGBW_*'or Version='ana_*'"));
    // Filling the editor sent nothing.
    EXPECT_TRUE(Written().empty());
}

TEST_F(DMXEditor, TheFourthChannelBoxSendsAndShowsTheWhiteControls)
{
    TDMX *f = open(QStringLiteral("X3"));
    ASSERT_NE(f, nullptr);
    f->cbParameter5->setChecked(true);
    // The harness's params() takes group, address and the numbers of the parameters that are on,
    // so X3 is at group 5, address 2, with just PARAM5 on.
    EXPECT_EQ(Written(), params(5, 2, {5}));
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM5")).toInt(), -1);
    EXPECT_TRUE(f->tbSetWhite->isEnabled());
    // The last step is checked too, so the change must reach the whole grid and not just its first
    // row.
    EXPECT_TRUE(f->Steps[7].edW->isVisibleTo(f->gridSteps));
}

TEST_F(DMXEditor, SetColourAndSpeedsProgramTheirLines)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    f->tcDMX->setCurrentWidget(f->tiParameters);
    EXPECT_EQ(f->lblSetRed->text(), QStringLiteral("Rood: 200"));
    EXPECT_EQ(f->lblSetWhite->text(), QStringLiteral("Wit: 25"));
    EXPECT_EQ(f->lblFade->text(), QStringLiteral("246 pps"));

    // The white bar programs line 3 with the blue level beside it.
    f->tbSetWhite->setValue(77);
    EXPECT_EQ(Written(), programStep(5, 1, 50, 77, 3));
    EXPECT_EQ(Column(QStringLiteral("X4"), QStringLiteral("MODINFO5")).toInt(), 77);
    f->tbSetGreen->setValue(90);
    EXPECT_EQ(Written(), programStep(5, 1, 200, 90, 2));
    f->btnRainbowPlus->click();
    // The button raises the rainbow value by one, to 31, and sends it with the unchanged fade of
    // 10.
    EXPECT_EQ(Written(), programStep(5, 1, 10, 31, 4));
    EXPECT_EQ(Column(QStringLiteral("X4"), QStringLiteral("MODINFO6")).toInt(), 31);

    // The speed text: 256 minus the value.
    const std::pair<int, const char *> speeds[] = {{1, "255 pps"}, {255, "1 pps"}};
    for (const auto &[value, text] : speeds) {
        f->tbFade->setValue(value);
        EXPECT_EQ(f->lblFade->text(), QLatin1String(text));
    }
    Written();

    // Programming the tab: parameters, then lines 2, 3 and 4 from the bars.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), params(5, 1, {5, 6}) + programStep(5, 1, 200, 90, 2) + programStep(5, 1, 50, 77, 3)
                             + programStep(5, 1, 255, 31, 4));
}

TEST_F(DMXEditor, TheRelayLineProgramsItsTargetOnlyWhileItIsOn)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    f->tcDMX->setCurrentWidget(f->tiStuuradres);
    EXPECT_EQ(f->RelayLine().lblDetail->text(), QStringLiteral("(2.17) Relais keuken"));
    EXPECT_TRUE(f->RelayLine().cbOnOff->isChecked());
    EXPECT_TRUE(Written().empty());

    // Programmed on: the relay's address and group, without the function.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), params(5, 1, {5, 6}) + programStep(5, 1, 17, 2, 5));
    // The box programs the line at once: off empty, on with the function.
    f->RelayLine().cbOnOff->setChecked(false);
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 5));
    // The helper gives target, function and on/off. Switching off clears the line in the module
    // but keeps R1 and 48 in the table, so switching on again needs no new choice.
    EXPECT_EQ(StoredRelay(QStringLiteral("X4")), QStringLiteral("R1 48 0"));
    // Programmed off: the line goes empty, not switched back on.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), params(5, 1, {5, 6}) + programStep(5, 1, 0, 0, 5));
    f->RelayLine().cbOnOff->setChecked(true);
    EXPECT_EQ(Written(), programStep(5, 1, 17, 2 + 48, 5));
}

// PARAM6 has to follow the relay line: on after a choice, off after clearing, and untouched when
// the picker is closed without one.
TEST_F(DMXEditor, ChoosingARelaySwitchesTheRelayControlOnAndProgramsIt)
{
    TDMX *f = open(QStringLiteral("X3"));
    ASSERT_NE(f, nullptr);
    f->tcDMX->setCurrentWidget(f->tiStuuradres);
    EXPECT_TRUE(f->RelayLine().imgInsert->isVisibleTo(f->RelayLine().row));
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM6")).toInt(), 0);

    f->RelayLine().imgInsert->click();
    // Nothing before the choice: PARAM6 follows the line once it has a target.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM6")).toInt(), 0);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 104);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredRelay(QStringLiteral("X3")), QStringLiteral("R2 48 -1"));
    // The parameters go out before the line. Relay R2 at 2.18 gives 18 and the bare group 2,
    // without the function 48 that the table does hold.
    EXPECT_EQ(Written(), params(5, 2, {6}) + programStep(5, 2, 18, 2, 5));
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM6")).toInt(), -1);
    EXPECT_EQ(f->RelayLine().lblDetail->text(), QStringLiteral("(2.18) Relais living"));
    // The box on the other tab must follow the stored parameter.
    EXPECT_TRUE(f->cbParameter6->isChecked());

    // Cleared: the empty line is sent and PARAM6 follows (stored, not sent).
    f->RelayLine().imgDelete->click();
    EXPECT_EQ(Written(), programStep(5, 2, 0, 0, 5));
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM6")).toInt(), 0);

    // A pick closed without a choice puts the line back and programs nothing.
    f->RelayLine().imgInsert->click();
    EXPECT_TRUE(Written().empty());
    pick.Close();
    // An empty target, function 0 and off: the same cleared line as before the picker opened.
    EXPECT_EQ(StoredRelay(QStringLiteral("X3")), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("X3"), QStringLiteral("PARAM6")).toInt(), 0);
}

// Fields are kept on screen until the programming button is pressed. It stores them in the step's
// three rows, as fade and time, red and green, blue and white, and then sends the shown loop in
// full.
TEST_F(DMXEditor, ALoopStepIsStoredInItsThreeRowsAndProgrammedWithItsLoop)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->tcDMX->currentWidget() == f->tiLoops);
    f->tcLoops->setCurrentIndex(3);
    // There is one grid of step fields for all loops; changing the tab moves it to that loop's
    // page. The table filter has to move along, or the fields would show one loop and store into
    // another.
    EXPECT_EQ(f->gridSteps->parentWidget(), f->tiLoop[3]);
    EXPECT_EQ(DataModuleKVS->cdsDMX->filter(), dmx::LoopFilter(4));
    // Step 8 of loop 4 shows rows 125, 126 and 127.
    const TDMX::TStepControls &s8 = f->Steps[7];
    EXPECT_EQ((std::vector<int>{s8.edFade->value(), s8.edTime->value(), s8.edR->value(), s8.edG->value(), s8.edB->value(),
                                s8.edW->value()}),
              (std::vector<int>{FixtureAd(125), FixtureGr(125), FixtureAd(126), FixtureGr(126), FixtureAd(127), FixtureGr(127)}));

    s8.edFade->setValue(1);
    s8.edTime->setValue(2);
    s8.edR->setValue(3);
    s8.edG->setValue(4);
    s8.edB->setValue(5);
    s8.edW->setValue(6);
    EXPECT_TRUE(Written().empty()); // a field alone sends nothing
    f->header.imgProgSection->click();
    EXPECT_EQ(StoredRow(QStringLiteral("X4"), 125), std::make_tuple(1, 2, QStringLiteral("DATAW")));
    EXPECT_EQ(StoredRow(QStringLiteral("X4"), 126), std::make_tuple(3, 4, QStringLiteral("DATAW")));
    EXPECT_EQ(StoredRow(QStringLiteral("X4"), 127), std::make_tuple(5, 6, QStringLiteral("DATAW")));
    // Only step 8 was edited, but all 24 rows of loop 4 are expected in the words; the other 21
    // keep their fixture values.
    const std::map<int, std::pair<int, int>> changed{{125, {1, 2}}, {126, {3, 4}}, {127, {5, 6}}};
    EXPECT_EQ(Written(), params(5, 1, {5, 6}) + loopWords(5, 1, 4, [&](int nr) {
                  const auto it = changed.find(nr);
                  return it != changed.end() ? it->second : std::make_pair(FixtureAd(nr), FixtureGr(nr));
              }));
    // Fields take whole numbers 0..255 only.
    s8.edR->setValue(300);
    // The field itself limits the value to 255, so a larger number never reaches a row's byte.
    EXPECT_EQ(s8.edR->value(), 255);
}

// The colour patch follows the three fields as they change, before anything is stored. Switching
// the option back on must rebuild the colour from the fields, as none of them changes at that
// moment.
TEST_F(DMXEditor, TheStepColourShowsRedGreenBlueWhileAsked)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    const TDMX::TStepControls &s1 = f->Steps[0];
    s1.edR->setValue(10);
    s1.edG->setValue(20);
    s1.edB->setValue(30);
    EXPECT_TRUE(s1.rectColour->styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
    f->mShowStepColours->setChecked(false);
    EXPECT_TRUE(s1.rectColour->styleSheet().isEmpty());
    f->mShowStepColours->setChecked(true);
    EXPECT_TRUE(s1.rectColour->styleSheet().contains(QStringLiteral("rgb(10, 20, 30)")));
}

TEST_F(DMXEditor, LoopCommandsAndTestWords)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    // Tab index 2 is loop 3, which is where the 3 in the current-loop command comes from.
    f->tcLoops->setCurrentIndex(2);
    Written();
    const struct {
        QPushButton *button;
        // The loop commands take two words, the command and then the module: address 1, with group
        // 5 in the low digit of 0x65. The last three buttons send one word holding just the
        // address, the request and the group.
        std::vector<TWord> words;
    } cases[] = {
        {f->btnCurrentLoop, {{3, 0xE5}, {1, 0x65}}},
        {f->btnLoopsInOrder, {{5, 0xE5}, {1, 0x65}}},
        {f->btnRandom, {{6, 0xE5}, {1, 0x65}}},
        {f->btnRainbow, {{7, 0xE5}, {1, 0x65}}},
        {f->btnStop, {{0, 0xE5}, {1, 0x65}}},
        {f->btnStatus, {{3, 0xE0}, {1, 0xD5}}},
        {f->btnReset, {{1, 0x15}}},
        {f->btnSet, {{1, 0x35}}},
        {f->btnToggle, {{1, 0x25}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->click();
        EXPECT_EQ(Written(), c.words);
    }
}

// Copying keeps all four loops in the editor, and pasting stores them in whichever member is open
// by then. The module gets nothing until the user programs it.
TEST_F(DMXEditor, LoopsPastedIntoAnotherMemberMatchTheirRowsAndSendNothing)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->btnPasteLoops->isEnabled());
    f->btnCopyLoops->click();
    EXPECT_TRUE(f->btnPasteLoops->isEnabled());

    // "Nee" changes nothing.
    open(QStringLiteral("X3"));
    prompts->buttonAnswers = {PromptButton::No};
    f->btnPasteLoops->click();
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Ben je zeker om alle gegevens van de loops te overschrijven?\r"
                                                    "Deze wijziging kan niet ongedaan gemaakt worden."));
    // X3's loop rows start as zeros without a text, so any write after "Nee" would show.
    EXPECT_EQ(StoredRow(QStringLiteral("X3"), 40), std::make_tuple(0, 0, QString()));

    // The clipboard outlives the member: rows 32..127 as the first member's.
    prompts->buttonAnswers = {PromptButton::Yes};
    f->btnPasteLoops->click();
    for (int nr = dmx::kFirstLoopRow; nr <= dmx::kLastLoopRow; ++nr)
        ASSERT_EQ(StoredRow(QStringLiteral("X3"), nr), std::make_tuple(FixtureAd(nr), FixtureGr(nr), QStringLiteral("DATAW")))
            << "row " << nr;
    EXPECT_TRUE(Written().empty());
    // The fields show the pasted loop.
    EXPECT_EQ(f->Steps[0].edFade->value(), FixtureAd(32));
}

// Pasting has to match rows by number. Going by position, the gap at row 50 in X9 would shift each
// later value by one row, and the steps shown after it would be wrong as well.
TEST_F(DMXEditor, AMemberMissingALoopRowKeepsItsStepsAligned)
{
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    // Loop 2 of X4 gets its own values, then is copied into X9, which lacks row 50.
    f->tcLoops->setCurrentIndex(1);
    // A mark that differs from the fixture: blue of step 8 in loop 2 is the first byte of row 77 +
    // 2 = 79, well past the gap. It must arrive at that same number.
    f->Steps[7].edB->setValue(7);
    f->header.imgProgSection->click();
    f->btnCopyLoops->click();
    LogCapture log;
    open(QStringLiteral("X9"));
    f->tcLoops->setCurrentIndex(1);
    prompts->buttonAnswers = {PromptButton::Yes};
    f->btnPasteLoops->click();
    // The row that could not be filled is named in the log, and the paste goes on with the rest.
    EXPECT_TRUE(log.contains(QStringLiteral("row 50")));
    for (int nr = dmx::kFirstLoopRow; nr <= dmx::kLastLoopRow; ++nr) {
        if (nr == 50)
            continue;
        const int ad = nr == 79 ? 7 : FixtureAd(nr); // step 8 of loop 2: rows 77..79
        ASSERT_EQ(StoredRow(QStringLiteral("X9"), nr), std::make_tuple(ad, FixtureGr(nr), QStringLiteral("DATAW"))) << "row " << nr;
    }
    // The helper's answer for an absent row, so the paste did not create it.
    EXPECT_EQ(StoredRow(QStringLiteral("X9"), 50), std::make_tuple(-1, -1, QStringLiteral("missing")));
    // Loop 1, step 7 (rows 50..52) shows its first pair empty and disabled;
    // step 8 is still on rows 53..55.
    f->tcLoops->setCurrentIndex(0);
    // A field without a row is disabled, so nothing can be entered that could not be stored. The
    // step's other fields still have their rows and stay in use.
    EXPECT_FALSE(f->Steps[6].edFade->isEnabled());
    EXPECT_TRUE(f->Steps[6].edR->isEnabled());
    EXPECT_EQ(f->Steps[6].edR->value(), FixtureAd(51));
    EXPECT_EQ(f->Steps[7].edFade->value(), FixtureAd(53));
    EXPECT_TRUE(Written().empty());
}

// Random numbers come through a replaceable function, so the test knows each value in advance. Two
// are drawn for each row, first byte before second, going up through the loop.
TEST_F(DMXEditor, ARandomLoopIsStoredAndProgrammedFromTheInjectedSource)
{
    TDMX *f = open(QStringLiteral("X3"));
    ASSERT_NE(f, nullptr);
    f->tcLoops->setCurrentIndex(1);
    int next = 250;
    // Counts 250 to 255 and then starts again at 0, which covers both the limit and a real zero.
    f->Random = [&next](int bound) {
        EXPECT_EQ(bound, 255);
        return next++ % 256; // 255 comes up too: it never reaches the module
    };
    prompts->buttonAnswers = {PromptButton::No};
    f->btnRandomLoop->click();
    EXPECT_EQ(StoredRow(QStringLiteral("X3"), 56), std::make_tuple(0, 0, QString()));
    EXPECT_TRUE(Written().empty());

    prompts->buttonAnswers = {PromptButton::Yes};
    f->btnRandomLoop->click();
    std::map<int, std::pair<int, int>> expected;
    // Starts at 250 again, which also shows that the refused attempt above drew no numbers.
    int n = 250;
    for (int nr = dmx::LoopFirstRow(2); nr <= dmx::LoopLastRow(2); ++nr) {
        // Repeats the editor's limit: row 56 gets 250 and 251, row 57 gets 252 and 253, row 58
        // gets 254 and 255 cut to 254, and row 59 gets 0 and 1.
        const int ad = std::min(n++ % 256, 254), gr = std::min(n++ % 256, 254);
        expected[nr] = {ad, gr};
        ASSERT_EQ(StoredRow(QStringLiteral("X3"), nr), std::make_tuple(ad, gr, QStringLiteral("DATAW"))) << "row " << nr;
    }
    EXPECT_EQ(Written(), params(5, 2, {}) + loopWords(5, 2, 2, [&](int nr) { return expected[nr]; }));
    // Loop 1 is untouched.
    EXPECT_EQ(StoredRow(QStringLiteral("X3"), 55), std::make_tuple(0, 0, QString()));
}

// Programming a loop, a random loop and pasting the loops each store their
// rows in one transaction. When the database refuses that commit nothing of
// it is stored, the fields show what the database holds, the editor's
// method is logged and nothing is sent.
TEST_F(DMXEditor, ALoopsRowsAreStoredInOneCommitOrNotAtAll)
{
    NoteWrites(QStringLiteral("DMX"));
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    // Copied before any case changes X4, so the final paste must bring the fixture's values and
    // not those stored by the first two cases.
    f->btnCopyLoops->click();
    int next = 0;
    f->Random = [&next](int) { return 7 + next++ % 200; };
    // Reads all loop rows from the table into a list where row 32 has index 0. Comparing two such
    // lists also reveals a change outside the loop in hand.
    auto stored = [&](const QString &member) {
        std::vector<std::tuple<int, int, QString>> rows;
        for (int nr = dmx::kFirstLoopRow; nr <= dmx::kLastLoopRow; ++nr)
            rows.push_back(StoredRow(member, nr));
        return rows;
    };
    const struct {
        // The name is for the trace, the member is the one opened, and the last text is the method
        // that must appear in the log after a refusal.
        const char *name, *member, *where;
        int loop;
        bool sends;
        std::function<void()> act;
    } cases[] = {
        {"Programmeer", "X4", "TDMX.StoreLoop", 4, true,
         [&] {
             // Gives step 8 the values 1 to 6, so rows 125 to 127 differ from what was stored.
             const TDMX::TStepControls &s8 = f->Steps[7];
             int v = 1;
             for (QSpinBox *box : {s8.edFade, s8.edTime, s8.edR, s8.edG, s8.edB, s8.edW})
                 box->setValue(v++);
             f->header.imgProgSection->click();
         }},
        {"random loop", "X4", "TDMX.btnRandomLoopClick", 1, true,
         [&] {
             prompts->buttonAnswers = {PromptButton::Yes};
             f->btnRandomLoop->click();
         }},
        {"paste", "X3", "TDMX.btnPasteLoopsClick", 2, false,
         [&] {
             prompts->buttonAnswers = {PromptButton::Yes};
             f->btnPasteLoops->click();
         }},
    };
    // Each action runs refused first and accepted second. The refusal must leave the rows as they
    // were, so the second run starts from the same data.
    for (const auto &c : cases)
        for (const bool refuse : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refuse ? ", refused" : ", taken"));
            const QString member = QLatin1String(c.member);
            // Reopening loads the fields from the table again. It has to be the same object,
            // because the actions above hold on to f.
            ASSERT_EQ(open(member), f);
            f->tcLoops->setCurrentIndex(c.loop - 1);
            const auto before = stored(member);
            const int transactions = WritingTransactions(QStringLiteral("DMX"));
            Written();
            if (refuse)
                RefuseWrites(true);
            LogCapture log;
            c.act();
            // Read straight after the action, as the rows now stored are compared both with the
            // earlier ones and with the fields on screen.
            const auto after = stored(member);
            if (refuse) {
                RefuseWrites(false);
                EXPECT_EQ(after, before);
                EXPECT_TRUE(log.contains(QLatin1String(c.where)));
                EXPECT_TRUE(log.contains(QStringLiteral("TStoreTogether.Commit")));
                EXPECT_TRUE(Written().empty());
            } else {
                EXPECT_NE(after, before);
                // All rows of the action share one writing transaction, whether the 24 of a loop
                // or the 96 of a paste.
                EXPECT_EQ(WritingTransactions(QStringLiteral("DMX")) - transactions, 1);
                // Programming and the random loop send words once the rows are stored; a paste
                // stores without sending.
                EXPECT_EQ(!Written().empty(), c.sends);
            }
            // The shown loop's fields are its stored rows.
            for (int step = 1; step <= dmx::kSteps; ++step) {
                // Turns a row number into an index in the list: loop 4, step 8 starts at row 125,
                // which is index 93. Blue is two rows further on.
                const int row = dmx::LoopStepRow(c.loop, step) - dmx::kFirstLoopRow;
                EXPECT_EQ(f->Steps[size_t(step - 1)].edFade->value(), std::get<0>(after[size_t(row)])) << "step " << step;
                EXPECT_EQ(f->Steps[size_t(step - 1)].edB->value(), std::get<0>(after[size_t(row + 2)])) << "step " << step;
            }
        }
    // The paste brought the first member's loops as they were copied.
    for (int nr = dmx::kFirstLoopRow; nr <= dmx::kLastLoopRow; ++nr)
        ASSERT_EQ(StoredRow(QStringLiteral("X3"), nr), std::make_tuple(FixtureAd(nr), FixtureGr(nr), QStringLiteral("DATAW")))
            << "row " << nr;
}

// X7 lacks the rows these actions need. Each must stop at the same message, without opening the
// picker or sending anything.
TEST_F(DMXEditor, LoopStepsWithoutRowsGetTheGuardMessage)
{
    TDMX *f = open(QStringLiteral("X7"));
    ASSERT_NE(f, nullptr);
    const QString guard = QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.");
    for (QPushButton *b : {f->btnCopyLoops, f->btnRandomLoop}) {
        SCOPED_TRACE(b->objectName().toStdString());
        prompts->shown.clear();
        // An answer is ready in case the random loop asks for confirmation first.
        prompts->buttonAnswers = {PromptButton::Yes};
        b->click();
        // Comparing the whole list shows that the message came alone, with no confirmation
        // question before it.
        EXPECT_EQ(prompts->shown, QStringList{guard});
    }
    f->tcDMX->setCurrentWidget(f->tiStuuradres);
    prompts->shown.clear();
    f->RelayLine().imgInsert->click();
    EXPECT_EQ(prompts->shown, QStringList{guard});
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());
}
