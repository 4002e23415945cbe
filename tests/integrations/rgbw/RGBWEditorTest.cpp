// The RGBW editor word for word at the fake bus: the section each tab
// writes, the 36 colours as a series that leaves the window free, the live
// commands of its buttons and swatches, and its tabs across members.
#include "integrations/rgbw/RGBWHarness.h"
#include "integrations/rgbw/RGBWPrograms.h"
#include "integrations/rgbw/RGBWSubFrame.h"

#include "actions/frSelection.h"
#include "bus/ModuleMemoryWriter.h"
#include "bus/frSynchronize.h"
#include "bus/uSoftToMod.h"
#include "data/TRV_CStuff.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <algorithm>

using namespace trv::test;

namespace {

// Adds nothing to the harness; it gives the tests that run with the full set of sub-frames a suite
// name of their own.
class RGBWEditor : public RGBWHarness {};

// The editor without a flash sub-frame.
class RGBWEditorWithoutFlash : public RGBWHarness {
protected:
    void RegisterEditors() override
    {
        // The base registers the full set first; the empty entry for the flash frame has to come
        // after it to take the place of the real one.
        RGBWHarness::RegisterEditors();
        RegisterRGBWSubFrame(QStringLiteral("TframeRGBW_Flash"), {});
    }
};

} // namespace

TEST_F(RGBWEditor, EachTabWritesItsSection)
{
    // Line 10 drives the relay T (3.20) with function 48; line 16 is off.
    Db().exec(QStringLiteral("UPDATE RGBW SET ACTIONID = 'T', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R' AND ACTIONNR = 10"));
    Db().exec(QStringLiteral("UPDATE RGBW SET ACTIONID = 'T', \"FUNCTION\" = 32, ON_OFF = 0 WHERE MEMBERID = 'R' AND ACTIONNR = 16"));
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ASSERT_NE(f, nullptr);
    // The Test tab is hidden until this action shows it, and the last case needs it.
    f->mShowTest->trigger();
    struct TCase {
        const char *name;
        QWidget *tab;
        std::vector<TWord> words;
    };
    const std::vector<TCase> cases = {
        {"Parameters: configuration, relay line, night line", f->tiParams,
         R(0, 0, 240) + R(20, 35, 242) + R(20, 51, 10, 0) + R(0, 0, 16, 0)},
        {"Cameleon and line 18", f->tiCameleon, R(10, 10, 232) + R(80, 0, 234) + R(0, 0, 18, 0)},
        {"Surprise and line 19", f->tiSurprise, R(80, 3, 236) + R(5, 10, 238) + R(0, 0, 19, 0)},
        {"DMX map only", f->tiDMX, R(0x21, 0x43, 244) + R(5, 255, 246)},
        {"Test: nothing", f->tiTest, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ShowTab(f, c.tab);
        f->imgProgSection->click();
        // The words are compared whole and in order, so a step too many, such as one from the
        // section of another tab, fails the case as well.
        EXPECT_EQ(Written(), c.words);
    }
}

TEST_F(RGBWEditorWithoutFlash, FlashesWriteNothingWithoutTheFlashFrame)
{
    // Capturing starts before the editor opens, so what it logs on the way is caught too.
    LogCapture log;
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiFlashes);
    // The tab itself stays and shows a label in place of the missing frame; the write button has
    // to cope with that.
    EXPECT_NE(f->tiFlashes->findChild<QLabel *>(QStringLiteral("lblNotAvailable")), nullptr);
    f->imgProgSection->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeRGBW.imgProgSectionClick/frRGBW_Flash not assigned")));
}

TEST_F(RGBWEditor, TheColoursGoOutAsASeriesThatLeavesTheWindowFree)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors, f->tiToggle); // on "Basis kleur" too: the colours, not the toggle colour
    std::vector<TWord> palette;
    // Six words a colour, so the 36 colours make the 216 words expected further down.
    for (int n = 0; n < 36; ++n)
        palette = palette + ColourWords(n);

    LogCapture log;
    f->imgProgSection->click();
    // The click returns while the series is still running; the panel and this flag tell that it is
    // not done.
    EXPECT_TRUE(f->WritingColours());
    EXPECT_FALSE(f->fRGBW_Colors->rectWaiting->isHidden());
    // A second press and a series of colours while they go out are refused.
    f->imgProgSection->click();
    f->fRGBW_Colors->cbStandardColors->setCurrentIndex(1);
    EXPECT_TRUE(prompts->shown.isEmpty());
    // The refused choice is taken back to no selection and no question is asked, so the box does
    // not show a set that was not loaded.
    EXPECT_EQ(f->fRGBW_Colors->cbStandardColors->currentIndex(), -1);
    // A timer of the window fires between two colours.
    int wordsWhenTimerFired = -1;
    // Queued behind the series that is already running. The count it takes must lie strictly
    // between 0 and 216: 0 would mean it ran before any colour went out, 216 that the series held
    // the window until its end, and -1 that it did not run at all.
    trv::singleShot(0, f, [&] { wordsWhenTimerFired = written - taken; });
    // Moves no time on, yet the whole series and the queued timer run within it.
    Advance(0);

    EXPECT_FALSE(f->WritingColours());
    EXPECT_TRUE(f->fRGBW_Colors->rectWaiting->isHidden());
    EXPECT_GT(wordsWhenTimerFired, 0);
    EXPECT_LT(wordsWhenTimerFired, 216);
    const std::vector<TWord> sent = Written();
    EXPECT_EQ(sent.size(), 216u);
    EXPECT_EQ(sent, palette);
    // The module holds the palette at positions 0 to 143 of bank 1.
    const auto memory = bus.memorySnapshot(2, 17);
    // An ASSERT, because at() below would throw on a bank that is not there.
    ASSERT_TRUE(memory.count(1));
    for (int n = 0; n < 36; ++n) {
        const auto c = Colour(n);
        // A colour takes four positions, written as two pairs: colour 5 sits at 20 and 22, and
        // colour 35 at 140 and 142, which makes 143 the last position.
        EXPECT_EQ(memory.at(1).at(4 * n), (TWord(c[0], c[1]))) << "colour " << n;
        EXPECT_EQ(memory.at(1).at(4 * n + 2), (TWord(c[2], c[3]))) << "colour " << n;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("the colours are being written"))) << log.lines.join('\n').toStdString();
}

TEST_F(RGBWEditor, ALinkThatDropsEndsTheColoursAndTakesThePanelAway)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    LogCapture log;
    f->imgProgSection->click();
    ASSERT_TRUE(f->WritingColours());
    bus.closeClients();
    // The link notices the closed socket through real network events, so this waits in real time;
    // the call after it lets the series find out and finish.
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    Advance(0);
    EXPECT_FALSE(f->WritingColours());
    EXPECT_TRUE(f->fRGBW_Colors->rectWaiting->isHidden());
    // The panel has to be usable again after the break, since the installer is told to program the
    // colours once more.
    EXPECT_TRUE(f->fRGBW_Colors->isEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("the colours were not all written")));
    // Fewer words than a full palette; otherwise the break came too late to test anything.
    EXPECT_LT(written - taken, 216);
    // The project keeps the new palette: the installer hears how far the
    // module got, and the member waits to be synchronised.
    const int whole = int(bus.receivedPairs().size()) / 6; // a colour: two programming steps of three words
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("weggevallen na %1 van de 36 kleuren").arg(whole)))
        << prompts->shown[0].toStdString();
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("te synchroniseren")));
    // The list is polled because the row may arrive later than the message.
    EXPECT_TRUE(waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt() == 1; }, 3000));
    // Nothing programs the member by itself once the link is back: the
    // message tells the installer to, and promises nothing else.
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("Programmeer de kleuren opnieuw"))) << prompts->shown[0].toStdString();
    EXPECT_FALSE(prompts->shown[0].contains(QStringLiteral("wordt opnieuw geprogrammeerd"))) << prompts->shown[0].toStdString();
    link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
    ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
    // Takes the words sent so far, so that the list below holds what follows the reconnection.
    Written();
    // Gives anything that runs on a timer 75 seconds to act on the restored link.
    Advance(75000);
    const std::vector<TWord> later = Written();
    // Other traffic may pass on the new link, so the check goes by the second value of a word:
    // from 240 up it counts as programming.
    EXPECT_TRUE(std::none_of(later.begin(), later.end(), [](const TWord &w) { return w.second >= 240; }))
        << "a module was programmed by itself";
}

// The bus drops the link part of the way through the colours: the link has
// taken a few more colours by the time the break shows, and the installer
// hears how many the bus carried whole, as the module holds them.
TEST_F(RGBWEditor, ALinkTheBusDropsMidColoursCountsTheColoursThatReachedTheBus)
{
    // A colour counts when all six of its words arrived: 6 * 17 + 3 = 105 words make 17 whole
    // colours with half of the next one, 60 make exactly 10 (colours 0 to 9), and 2 make none.
    const struct {
        const char *name;
        int wordsBeforeTheDrop; // words the module gets
        int whole;
    } cases[] = {
        {"half way through colour 17", 6 * 17 + 3, 17},
        {"right after colour 9", 6 * 10, 10},
        {"in colour 0", 2, 0},
    };
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first round still has the link from the start; the later ones find it cut by the
        // round before and connect again.
        if (!link->tcpConnected()) {
            link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
            ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
        }
        Quiet();
        // The count of received words below is that of this round, so the words of earlier rounds
        // and of the reconnection have to go.
        bus.clearReceived();
        prompts->shown.clear();
        // The fake counts the words it gets and those it gives back.
        bus.setDropAfterWords(2 * c.wordsBeforeTheDrop);
        f->imgProgSection->click();
        // The series needs both the test clock and the real socket to get on, so the clock is
        // advanced inside the polling.
        ASSERT_TRUE(waitFor([&] { Advance(0); return !f->WritingColours(); }, 5000));
        // Taken off at once, or the limit would still be there when the next round connects.
        bus.setDropAfterWords(0);
        // Checks the cut itself: the number in the message is worth comparing when exactly this
        // many words arrived.
        EXPECT_EQ(int(bus.receivedPairs().size()), c.wordsBeforeTheDrop);
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
        EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("weggevallen na %1 van de 36 kleuren").arg(c.whole)))
            << prompts->shown[0].toStdString();
        // The list is not emptied between rounds, so a count of 1 also shows that a member already
        // on it is not added a second time.
        EXPECT_TRUE(waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt() == 1; }, 3000));
    }
}

// The to-synchronise walk after a broken colour series: the screen's upload
// sends the parameters but not the colours, so the member stays listed and
// the installer hears where its colours are programmed; programming them
// from the editor and removing the member from the list empties it.
TEST_F(RGBWEditor, AfterABrokenSeriesTheMemberStaysListedUntilItsColoursAreIn)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    bus.module(2, 17)->firmware = 1;
    // Asks the database at each call, so it can serve both as a condition to wait for and as a
    // plain check.
    const auto listed = [&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt(); };
    // Sixty words are ten whole colours; the number is doubled because the fake also counts the
    // words it gives back.
    bus.setDropAfterWords(2 * 60);
    f->imgProgSection->click();
    ASSERT_TRUE(waitFor([&] { Advance(0); return !f->WritingColours(); }, 5000));
    // Without this the complete series further down would be cut as well.
    bus.setDropAfterWords(0);
    ASSERT_TRUE(waitFor([&] { return listed() == 1; }, 3000));
    link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
    ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
    Quiet();

    // "Stuur gegevens uit de software naar de module" for R.
    prompts->shown.clear();
    // The upload screen works on the member selected here, so this has to be set before the dialog
    // is activated.
    ZavCStuff::instance().SelectedMember = QStringLiteral("R");
    {
        // Lives in a block of its own, so the dialog is gone before the colours are programmed
        // from the editor.
        TSoftToMod dlg;
        dlg.FormActivate();
        dlg.btnStart->click();
        ASSERT_TRUE(waitFor([&] { return dlg.Succeedded(); }, 5000));
        dlg.close();
    }
    ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
    EXPECT_TRUE(prompts->shown[0].startsWith(TSoftToMod::NoUploadText()));
    EXPECT_TRUE(prompts->shown[0].contains(TSoftToMod::ProgramInEditorText()));
    // Lets the dialog's progress time run out before looking, so a removal from the list that came
    // with a delay would be seen too.
    Advance(TSoftToMod::ProgressMs);
    EXPECT_EQ(listed(), 1);

    // The colours from the editor, whole, then the member off the list.
    Written();
    f->imgProgSection->click();
    Advance(0);
    // All 36 colours of 6 words: a new series starts at the first colour and does not resume after
    // the ten that arrived.
    EXPECT_EQ(Written().size(), 216u);
    TframeSynchronize list;
    list.CreateTheForm();
    list.show();
    list.ActivateTheForm();
    // The removal button works on the selected member, which is set again after the list is
    // activated so that R is the one removed.
    ZavCStuff::instance().SelectedMember = QStringLiteral("R");
    list.btnWisItem->click();
    EXPECT_TRUE(waitFor([&] { return listed() == 0; }, 3000));
}

TEST_F(RGBWEditor, WithTheLinkClosedTheColoursAndScenesAreListedAndTheInstallerIsTold)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    link->ResetConnection(false);
    // Waits until both ends see the link closed, so that nothing can still slip through to the
    // bus.
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    const struct {
        const char *name;
        // Each start is kept as a function, so that the tab is shown and the action begun inside
        // the loop, after the messages were cleared.
        std::function<void()> start;
        QString told;
    } cases[] = {
        {"the colours", [&] { ShowTab(f, f->tiColors); f->imgProgSection->click(); },
         QStringLiteral("er is geen busverbinding. Er werd niets naar de module gestuurd.")},
        {"the factory scenes", [&] {
             ShowTab(f, f->tiColors);
             // Choosing a factory set asks for confirmation, so the answer has to be ready before
             // the index changes.
             prompts->buttonAnswers = {trv::PromptButton::Yes};
             f->fRGBW_Colors->cbStandardColors->setCurrentIndex(2);
         },
         QStringLiteral("er is geen busverbinding. Er werd niets naar de module gestuurd.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompts->shown.clear();
        c.start();
        Advance(0);
        EXPECT_FALSE(f->WritingColours());
        EXPECT_TRUE(bus.receivedPairs().empty());
        ASSERT_FALSE(prompts->shown.isEmpty());
        // The last message is the one that counts, since the factory set puts its question first.
        EXPECT_TRUE(prompts->shown.last().contains(c.told)) << prompts->shown.join('\n').toStdString();
        // Listed once, however many series it missed.
        EXPECT_TRUE(waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt() == 1; }, 3000));
    }
}

// Each section the editor writes at once, with the link down: nothing goes
// out, the installer hears so and the member waits on the list.
TEST_F(RGBWEditor, WithTheLinkClosedEachSectionSaysNothingWasSentAndListsTheMember)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    // Shows the Test tab, which the last case opens.
    f->mShowTest->trigger();
    link->ResetConnection(false);
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected() && bus.tcpClientCount() == 0; }));
    const struct {
        const char *name;
        QWidget *tab;
        bool told;
    } cases[] = {
        {"parameters", f->tiParams, true},
        {"Cameleon", f->tiCameleon, true},
        {"Surprise", f->tiSurprise, true},
        {"DMX map", f->tiDMX, true},
        {"Test: nothing to write", f->tiTest, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied for each section, so that a row found afterwards comes from this
        // one.
        Db().exec(QStringLiteral("DELETE FROM TOSYNC"));
        // The deletion went past the dataset; reopening keeps it from holding on to the row of the
        // previous section.
        TOpenDataSets::ToSyncOpen();
        prompts->shown.clear();
        ShowTab(f, c.tab);
        f->imgProgSection->click();
        Advance(0);
        EXPECT_TRUE(bus.receivedPairs().empty());
        // A tab with nothing to write has nothing to miss: no message appears, and the loop goes
        // on without looking for a row in the list.
        if (!c.told) {
            EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('\n').toStdString();
            continue;
        }
        // Exactly one message for a section, however many steps it would have sent: the parameters
        // alone have four.
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('\n').toStdString();
        EXPECT_EQ(prompts->shown[0], TModuleMemoryWriter::TBatch::NoLinkText());
        EXPECT_TRUE(waitFor([&] { return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM TOSYNC WHERE MEMBERID = 'R'")).toInt() == 1; }, 3000));
    }
}

TEST_F(RGBWEditor, LiveCommandsFollowTheRegisterTable)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    // Four different values, so that two swapped channels would show in the words.
    f->fRGBWColorSelector->SetColour(10, 20, 30, 40);
    struct TCase {
        const char *button;
        QWidget *tab;
        std::vector<TWord> words;
    };
    // The selector's 10, 20, 30 and 40 go to registers 11 to 14, one command each. Both test
    // buttons use register 15 with a value of their own, and the two reset buttons on different
    // tabs send the same command.
    const std::vector<TCase> cases = {
        {"Button2", f->tiColors, Live(10, 11) + Live(20, 12) + Live(30, 13) + Live(40, 14)},
        {"btnTestCameleon", f->tiCameleon, Live(8, 15)},
        {"btnTestSurprise", f->tiSurprise, Live(4, 15)},
        {"btnTestReset", f->tiCameleon, Live(254, 8)},
        {"Button3", f->tiSurprise, Live(254, 8)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.button);
        ShowTab(f, c.tab);
        auto *b = f->findChild<QPushButton *>(QLatin1String(c.button));
        // The buttons are found by object name, so a renamed one stops here and not at a null
        // pointer.
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_EQ(Written(), c.words);
    }
    // The test-intensity bar sends its value when set.
    ShowTab(f, f->tiColors);
    // Sends to register 8, the same one the reset buttons use.
    f->slIntensity->setValue(42);
    EXPECT_EQ(Written(), Live(42, 8));
}

TEST_F(RGBWEditor, DoubleClickingASwatchShowsItsColourAtFullIntensityForThreeSeconds)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    f->slIntensity->setValue(100); // already at 100: the command goes out all the same
    Quiet();
    QTest::mouseDClick(f->fRGBW_Colors->rectCol[7], Qt::LeftButton);
    // The colour number goes out first, then the intensity. A QSlider set to the value it already
    // has emits no valueChanged, so the second command cannot depend on that signal.
    EXPECT_EQ(Written(), Live(7, 9) + Live(100, 8));
    EXPECT_EQ(f->fRGBW_Colors->lblRectExample->text(), QStringLiteral("7"));
    EXPECT_EQ(f->fRGBW_Colors->SelectedColor, 7);
    EXPECT_EQ(f->slIntensity->value(), 100);
    EXPECT_TRUE(f->lblShowTestIntensity->isVisible());
    // The two steps pin the time exactly: still visible at 2999 ms, gone at 3000 ms.
    Advance(2999);
    EXPECT_TRUE(f->lblShowTestIntensity->isVisible());
    Advance(1);
    EXPECT_FALSE(f->lblShowTestIntensity->isVisible());
    // The timer has to stop after its one round, or it would fire again every three seconds.
    EXPECT_FALSE(f->tiShowTestIntensity->isActive());
}

TEST_F(RGBWEditor, TheDMXVariantKeepsTheKeyAndTheTestTabStaysForEveryMember)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("D"), QStringLiteral("RGBW_DMX"));
    ASSERT_NE(f, nullptr);
    // The editor is opened under the name of the variant but keeps the plain key as its return
    // form.
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("RGBW"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsRGBW);
    EXPECT_EQ(f->lblModuleName->text(), QStringLiteral("Ledstrip tuin"));
    EXPECT_TRUE(DataModuleKVS->cdsMembers->filtered());
    // Compared letter by letter, so the missing spaces before each "or" belong to the expected
    // text.
    const QString dimming = QStringLiteral("Version='GLW1K*'or Version='DMX*'or Version='RGBW_*'or Version='ana_*'");
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), dimming);
    ASSERT_NE(TframeSelection::Instance(), nullptr);
    // The selection frame has to carry the same filter as the members dataset, or the two would
    // offer different members.
    EXPECT_EQ(TframeSelection::Instance()->BasicFilter, dimming);
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiParams);
    // Hidden at first; the action below shows it.
    EXPECT_FALSE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));

    f->mShowTest->trigger();
    EXPECT_TRUE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    // The same window is used again for the next member, which is why the tab shown for D is still
    // there for R.
    EXPECT_EQ(OpenRGBW(QStringLiteral("R")), f);
    EXPECT_TRUE(f->tcMain->isTabVisible(f->tcMain->indexOf(f->tiTest)));
    EXPECT_EQ(f->lblModuleName->text(), QStringLiteral("Ledstrip keuken"));
}

TEST_F(RGBWEditor, AMemberWithoutRowsKeepsTheControlsAndWritesNothing)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors);
    // Remembered from R, to show below that a member without rows leaves the swatches as they
    // were.
    const QColor shown = f->fRGBW_Colors->rectCol[3]->Fill();
    LogCapture log;
    f = OpenRGBW(QStringLiteral("E"));
    // The missing rows are reported in the log and the loading stops there, before any swatch is
    // painted.
    EXPECT_TRUE(log.contains(QStringLiteral("TframeRGBW_Colors.LoadTheColors")));
    EXPECT_EQ(f->fRGBW_Colors->rectCol[3]->Fill(), shown);
    for (QWidget *tab : {f->tiParams, f->tiCameleon, f->tiSurprise, f->tiDMX}) {
        ShowTab(f, tab);
        f->imgProgSection->click();
        EXPECT_TRUE(Written().empty()) << tab->objectName().toStdString();
    }
    ShowTab(f, f->tiColors);
    f->imgProgSection->click();
    // The colours go out as a series, so the clock has to run before the silence means anything.
    Advance(0);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->fRGBW_Colors->rectWaiting->isHidden());
    // The toggle colour: its row is not there, its controls stay.
    f->fRGBWColorSelector->SetColour(1, 2, 3, 4);
    ShowTab(f, f->tiColors, f->tiToggle);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeRGBW_Toggle.ActivateTheFrame/Locate failed")));
    // The selector still holds the 1 set above: a row that is not found must not overwrite it with
    // zeros or with another member's colour.
    EXPECT_EQ(f->fRGBWColorSelector->Red(), 1);
    // Saving and stepping the intensity both act on the missing row, and neither may send a word
    // for it.
    f->frRGBW_Toggle->btnSaveToggle->click();
    f->frRGBW_Toggle->tbIntensity.plus->click();
    EXPECT_TRUE(Written().empty());
}

TEST_F(RGBWEditor, ATabFirstShownAfterAMemberSwitchShowsThatMembersRows)
{
    // D's rows differ from R's (a new member's) in one setting of each tab.
    struct TCase {
        const char *name;
        const char *table;
        const char *sql;
        // Functions and not pointers, because the same case is asked before and after its tab is
        // made. The second one names the page inside the colours tab and gives null for the other
        // tabs.
        std::function<QWidget *(TframeRGBW *)> tab, colourTab;
        // The sub-frame of the tab (null until the tab is made) and what it shows.
        std::function<QWidget *(TframeRGBW *)> frame;
        // Wide enough for the palette case: QColor(1, 2, 3).rgb() is 0xFF010203, which does not
        // fit in a signed 32-bit int.
        std::function<qint64(TframeRGBW *)> shown;
        qint64 expected;
    };
    auto none = [](TframeRGBW *) -> QWidget * { return nullptr; };
    // The expected values differ from case to case, so a frame filled from the wrong table would
    // be noticed.
    const std::vector<TCase> cases = {
        {"Cameleon", "RGBWCAMELEON", "UPDATE RGBWCAMELEON SET INTENSITY = 37 WHERE MEMBERID = 'D'",
         [](TframeRGBW *f) { return f->tiCameleon; }, none, [](TframeRGBW *f) { return f->frRGBW_Cameleon; },
         [](TframeRGBW *f) { return dynamic_cast<TframeRGBW_Cameleon *>(f->frRGBW_Cameleon)->tbIntensity.bar->value(); }, 37},
        {"Surprise", "RGBWSURPRISE", "UPDATE RGBWSURPRISE SET INTENSITY = 41 WHERE MEMBERID = 'D'",
         [](TframeRGBW *f) { return f->tiSurprise; }, none, [](TframeRGBW *f) { return f->frRGBW_Surprise; },
         [](TframeRGBW *f) { return dynamic_cast<TframeRGBW_Surprise *>(f->frRGBW_Surprise)->tbIntensity.bar->value(); }, 41},
        {"flash 1", "RGBWF", "UPDATE RGBWF SET INTENSITY1 = 43 WHERE MEMBERID = 'D' AND FLASHNR = 1",
         [](TframeRGBW *f) { return f->tiFlashes; }, none, [](TframeRGBW *f) { return f->frRGBW_Flash; },
         [](TframeRGBW *f) { return dynamic_cast<TframeRGBW_Flash *>(f->frRGBW_Flash)->tbIntensity1.bar->value(); }, 43},
        {"DMX map", "RGBWDMX", "UPDATE RGBWDMX SET BLUE = 9 WHERE MEMBERID = 'D'",
         [](TframeRGBW *f) { return f->tiDMX; }, none, [](TframeRGBW *f) { return f->frRGBW_DMX; },
         [](TframeRGBW *f) { return dynamic_cast<TframeRGBW_DMX *>(f->frRGBW_DMX)->cbDMXBlue->currentIndex(); }, 9},
        {"palette", "RGBWC", "UPDATE RGBWC SET RED = 1, GREEN = 2, BLUE = 3, WHITE = 0 WHERE MEMBERID = 'D' AND COLORNR = 5",
         [](TframeRGBW *f) { return f->tiColors; }, [](TframeRGBW *f) { return f->tiBaseColors; },
         [](TframeRGBW *f) { return f->fRGBW_Colors; }, [](TframeRGBW *f) { return qint64(f->fRGBW_Colors->rectCol[5]->Fill().rgb()); },
         qint64(QColor(1, 2, 3).rgb())},
        {"toggle colour", "RGBWS", "UPDATE RGBWS SET INTENSITY = 47 WHERE MEMBERID = 'D' AND SFEERNR = 0",
         [](TframeRGBW *f) { return f->tiColors; }, [](TframeRGBW *f) { return f->tiToggle; },
         [](TframeRGBW *f) { return f->frRGBW_Toggle; }, [](TframeRGBW *f) { return f->frRGBW_Toggle->tbIntensity.bar->value(); }, 47},
    };
    for (const TCase &c : cases) {
        Db().exec(QString::fromLatin1(c.sql));
        // Reads the changed table again before the editor opens, since the update went past the
        // dataset.
        TOpenDataSets::Open(QString::fromLatin1(c.table));
    }
    // Opened on R's parameters, then D shown before any other tab.
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ASSERT_NE(f, nullptr);
    // R's parameters are on screen, so the editor has been filled for R before D takes over.
    ASSERT_NE(f->frRGBW_Config, nullptr);
    f = OpenRGBW(QStringLiteral("D"), QStringLiteral("RGBW_DMX"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked after the cases before it have run. The toggle colour follows the palette on the
        // same tab, so it also shows that opening the base colours does not make the toggle frame.
        EXPECT_EQ(c.frame(f), nullptr) << "made before its tab was shown";
        ShowTab(f, c.tab(f), c.colourTab(f));
        ASSERT_NE(c.frame(f), nullptr);
        // The frame is made after the switch, so it has to fill itself from D's rows at that
        // moment; one that waited for the next change of member would still show other values.
        EXPECT_EQ(c.shown(f), c.expected);
    }
    // Looking at six sub-frames for the first time may not program anything: filling the controls
    // must not count as a change by the user.
    EXPECT_TRUE(Written().empty());
}
