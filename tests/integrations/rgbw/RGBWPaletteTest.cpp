// The palette and the toggle colour of the RGBW editor: swatches painted as
// the module shows them, a click that puts a colour on the selector, saves
// that write what they store, the series of colours and scenes with their
// question, the toggle colour written twice, and the palette strip.
#include "data/DataMod.h"
#include "integrations/rgbw/RGBWHarness.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"

#include "members/RGBWSett.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <functional>
#include <memory>
#include <optional>

using namespace trv::test;

namespace {

// Tests on the palette start with OpenPalette, which also keeps the editor: the selector and the
// state of a running series belong to that, not to the palette frame.
class RGBWPalette : public RGBWHarness {
protected:
    TframeRGBW_Colors *OpenPalette()
    {
        TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
        ShowTab(f, f->tiColors, f->tiBaseColors);
        editor = f;
        return f->fRGBW_Colors;
    }
    void TearDown() override
    {
        // The hook is static and would outlive the test, so a later one would get the fixed number
        // in place of random parts.
        TRGBWSett::RandomPart = nullptr;
        RGBWHarness::TearDown();
    }
    // Null until OpenPalette has run. Tests that open the editor themselves use their own pointer.
    TframeRGBW *editor = nullptr;
};

} // namespace

TEST_F(RGBWPalette, SwatchesShowWhiteAsTransparency)
{
    // The rows change before the editor opens, so the first load paints them. A swatch's alpha is
    // 255 minus white: white 255 gives 0, fully transparent, and white 0 gives 255.
    Change(QStringLiteral("UPDATE RGBWC SET RED = 0, GREEN = 0, BLUE = 0, WHITE = 255 WHERE MEMBERID = 'R' AND COLORNR = 0"));
    Change(QStringLiteral("UPDATE RGBWC SET RED = 10, GREEN = 20, BLUE = 30, WHITE = 0 WHERE MEMBERID = 'R' AND COLORNR = 1"));
    TframeRGBW_Colors *p = OpenPalette();
    EXPECT_EQ(p->rectCol[0]->Fill().alpha(), 0);
    EXPECT_EQ(p->rectCol[1]->Fill(), QColor(10, 20, 30, 255));
    // The first load selects colour 0 and puts it on the selector.
    EXPECT_EQ(p->SelectedColor, 0);
    EXPECT_EQ(editor->fRGBWColorSelector->White(), 255);
}

TEST_F(RGBWPalette, AClickPutsTheColourOnTheSelector)
{
    TframeRGBW_Colors *p = OpenPalette();
    // One handler serves the swatches and takes the colour number. Colour 19 of a new member is 4,
    // 4, 250 with white 48, hence the alpha of 255 - 48 = 207 below.
    p->rectCol0Click(19);
    TframeRGBWColorSelector *s = editor->fRGBWColorSelector;
    EXPECT_EQ((std::array<int, 4>{s->Red(), s->Green(), s->Blue(), s->White()}), (std::array<int, 4>{4, 4, 250, 48}));
    EXPECT_EQ(p->lblRectExample->text(), QStringLiteral("19"));
    EXPECT_EQ(p->edColorName->text(), QStringLiteral("Color 19"));
    EXPECT_EQ(s->lblColorBlueVal->text(), QStringLiteral("250"));
    EXPECT_EQ(s->rectColors->Fill(), QColor(4, 4, 250, 255 - 48));
    EXPECT_EQ(p->rectExample->Fill(), p->rectCol[19]->Fill());
    // The bold number marks the selection, so it has to leave colour 0, which the first load had
    // selected.
    EXPECT_TRUE(p->rectCol[19]->Label()->font().bold());
    EXPECT_FALSE(p->rectCol[0]->Label()->font().bold());
    EXPECT_TRUE(Written().empty());
}

TEST_F(RGBWPalette, SavingTheColourOrItsNameWritesTheColour)
{
    TframeRGBW_Colors *p = OpenPalette();
    p->rectCol0Click(19);
    // This changes the selector only. The row, the swatch and the module follow when the save
    // button is clicked.
    editor->fRGBWColorSelector->SetColour(1, 2, 3, 4);
    p->btnbtnSaveColor->click();
    // A colour takes four positions from 4 * n, two values to a step: colour 19 has red and green
    // at 76, blue and white at 78.
    EXPECT_EQ(Written(), R(1, 2, 76) + R(3, 4, 78));
    EXPECT_EQ(Colour(19), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(p->rectCol[19]->Fill(), QColor(1, 2, 3, 251));

    p->edColorName->setText(QStringLiteral("Zacht blauw"));
    // Saving the name writes the colour to the module again, although its four values are the same
    // as before.
    p->btnSaveColorName->click();
    EXPECT_EQ(Written(), R(1, 2, 76) + R(3, 4, 78));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COLORNAME FROM RGBWC WHERE MEMBERID = 'R' AND COLORNR = 19")).toString(),
              QStringLiteral("Zacht blauw"));
    // The selection stays through the reloads.
    EXPECT_EQ(p->SelectedColor, 19);
}

TEST_F(RGBWPalette, ASeriesAnsweredNoChangesNothing)
{
    TframeRGBW_Colors *p = OpenPalette();
    std::vector<std::array<int, 4>> before;
    for (int n = 0; n < 36; ++n)
        before.push_back(Colour(n));
    prompts->buttonAnswers = {trv::PromptButton::No};
    // Setting the index counts as choosing the series. Index 1 is the random one, so an overwrite
    // in spite of the No would show in the rows compared below.
    p->cbStandardColors->setCurrentIndex(1);
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Alle kleuren worden overschreven! Ben je zeker?")});
    ASSERT_EQ(prompts->preselected.size(), 1u);
    // No is the preselected button, so confirming without reading does not overwrite the palette.
    EXPECT_EQ(prompts->preselected.front(), trv::PromptButton::No);
    // The list goes back to no choice. Qt reports no index change when the same index is set
    // again, so otherwise the same series could not be chosen twice in a row.
    EXPECT_EQ(p->cbStandardColors->currentIndex(), -1);
    EXPECT_TRUE(p->rectWaiting->isHidden());
    EXPECT_TRUE(Written().empty());
    for (int n = 0; n < 36; ++n)
        EXPECT_EQ(Colour(n), before[n]) << "colour " << n;
}

// The question comes first, on its own: the waiting panel, which says
// that the colours are being sent, only after a yes.
TEST_F(RGBWPalette, TheWaitingPanelComesOnlyAfterTheQuestionIsAnswered)
{
    // Runs a hook at the moment the question is put, before the scripted answer is given. Looking
    // at the panel after the call would be too late to see what was on screen during the question.
    struct TPeekingPrompts : ScriptedPrompts {
        std::function<void()> whileAsked;
        trv::PromptButton question(const QString &text, int buttons, trv::PromptKind kind) override
        {
            if (whileAsked)
                whileAsked();
            return ScriptedPrompts::question(text, buttons, kind);
        }
    };
    TframeRGBW_Colors *p = OpenPalette();
    auto asked = std::make_shared<TPeekingPrompts>();
    // The harness's own prompt service is kept and put back at the end, as the window goes on
    // using whichever one is set.
    const auto old = trv::setPromptService(asked);
    for (const trv::PromptButton answer : {trv::PromptButton::No, trv::PromptButton::Yes}) {
        SCOPED_TRACE(answer == trv::PromptButton::Yes ? "yes" : "no");
        // Empty means that no question came at all, which a plain bool could not tell from a panel
        // that was hidden or shown.
        std::optional<bool> hiddenWhileAsked;
        asked->whileAsked = [&] { hiddenWhileAsked = p->rectWaiting->isHidden(); };
        asked->buttonAnswers = {answer};
        p->cbStandardColors->setCurrentIndex(0);
        ASSERT_TRUE(hiddenWhileAsked.has_value());
        EXPECT_TRUE(*hiddenWhileAsked);
        // After a No the panel must be hidden. After a Yes it must be visible exactly as long as
        // the editor is still writing the series.
        EXPECT_EQ(!p->rectWaiting->isHidden(), answer == trv::PromptButton::Yes && editor->WritingColours());
        // Lets the pending zero-delay timers run, which takes the series to its end.
        Advance(0);
        EXPECT_TRUE(p->rectWaiting->isHidden());
    }
    trv::setPromptService(old);
}

TEST_F(RGBWPalette, SeriesOfColoursAndScenes)
{
    TframeRGBW_Colors *p = OpenPalette();
    // A fixed part makes the random series predictable: each red, green, blue and white becomes 7.
    TRGBWSett::RandomPart = [] { return 7; };
    // These values differ from what the random series gives, so the sevens in scene 0 at the end
    // prove that it was overwritten.
    Change(QStringLiteral("UPDATE RGBWS SET RED = 1, GREEN = 2, BLUE = 3, WHITE = 4, INTENSITY = 55 WHERE MEMBERID = 'R' AND SFEERNR = 0"));

    // Random colours: every colour changes and is stored at once; the
    // module gets them as the editor's series, colour by colour in order,
    // with the window's timers running between two colours.
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    // Another colour than 0 is selected first, otherwise the return to colour 0 after the series
    // could not be seen.
    p->rectCol0Click(5);
    p->cbStandardColors->setCurrentIndex(1);
    EXPECT_EQ(Colour(35), (std::array<int, 4>{7, 7, 7, 7}));
    EXPECT_EQ(p->rectCol[35]->Fill(), QColor(7, 7, 7, 248));
    EXPECT_EQ(p->SelectedColor, 0);
    EXPECT_EQ(p->cbStandardColors->currentIndex(), -1);
    // The rows are complete when the choice returns, but the words are still going out. The
    // database and the module differ until the series ends.
    EXPECT_TRUE(editor->WritingColours());
    EXPECT_FALSE(p->rectWaiting->isHidden());
    int wordsWhenTimerFired = -1;
    // Counts the words on the bus not yet taken by Written() when a timer of the window fires. The
    // whole palette is 36 colours * 2 steps * 3 words = 216, so a count between 0 and 216 means
    // the timer ran in the middle of the series.
    trv::singleShot(0, p, [&] { wordsWhenTimerFired = written - taken; });
    Advance(0);
    EXPECT_FALSE(editor->WritingColours());
    EXPECT_TRUE(p->rectWaiting->isHidden());
    EXPECT_GT(wordsWhenTimerFired, 0);
    EXPECT_LT(wordsWhenTimerFired, 216);
    std::vector<TWord> palette;
    for (int n = 0; n < 36; ++n)
        palette = palette + ColourWords(n);
    EXPECT_EQ(Written(), palette);

    // Factory scenes leave the toggle colour (scene 0) alone: scenes 1-8
    // only, in order; random scenes start with scene 0.
    const struct {
        int index;
        int firstWritten;
    } series[] = {{2, 1}, {3, 0}};
    for (const auto &c : series) {
        prompts->buttonAnswers = {trv::PromptButton::Yes};
        p->cbStandardColors->setCurrentIndex(c.index);
        Advance(0);
        EXPECT_FALSE(editor->WritingColours()) << c.index;
        EXPECT_TRUE(p->rectWaiting->isHidden()) << c.index;
        std::vector<TWord> scenes;
        for (int n = c.firstWritten; n < 9; ++n) {
            const auto v = Scene(n);
            // A scene takes six positions from 146 + 6 * n, the last step holding the intensity
            // and a 0. Scene 1 has 152, 154 and 156, scene 8 ends with the step at 198.
            scenes = scenes + R(v[0], v[1], 146 + 6 * n) + R(v[2], v[3], 148 + 6 * n) + R(v[4], 0, 150 + 6 * n);
        }
        EXPECT_EQ(Written(), scenes) << c.index;
    }
    EXPECT_EQ(Scene(1)[4], 30); // the random ones: scene 0 at 20 %
    EXPECT_EQ((std::array<int, 4>{Scene(0)[0], Scene(0)[1], Scene(0)[2], Scene(0)[3]}), (std::array<int, 4>{7, 7, 7, 7}));
}

TEST_F(RGBWPalette, AColourPartOutOfRangeStopsTheLoadingThere)
{
    Change(QStringLiteral("UPDATE RGBWC SET RED = 300 WHERE MEMBERID = 'R' AND COLORNR = 5"));
    // The capture must exist before the palette opens, because the message comes during the first
    // load.
    LogCapture log;
    TframeRGBW_Colors *p = OpenPalette();
    EXPECT_TRUE(log.contains(QStringLiteral("outside 0-255")));
    const auto c4 = Colour(4);
    EXPECT_EQ(p->rectCol[4]->Fill(), QColor(c4[0], c4[1], c4[2], 255 - c4[3]));
    // Loading ends at the bad row instead of skipping it, so colours 6 to 35 stay white too,
    // although their rows are good.
    for (int n = 5; n < 36; ++n)
        EXPECT_EQ(p->rectCol[n]->Fill(), QColor(Qt::white)) << "swatch " << n;
}

TEST_F(RGBWPalette, TheToggleColourIsSceneZero)
{
    Change(QStringLiteral("UPDATE RGBWS SET RED = 9, GREEN = 8, BLUE = 7, WHITE = 6, INTENSITY = 50 WHERE MEMBERID = 'R' AND SFEERNR = 0"));
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiColors, f->tiToggle);
    TframeRGBW_Toggle *t = f->frRGBW_Toggle;
    TframeRGBWColorSelector *s = f->fRGBWColorSelector;
    // Showing the toggle tab puts scene 0 on the selector that the palette uses as well, so its
    // content depends on the tab shown.
    EXPECT_EQ((std::array<int, 4>{s->Red(), s->Green(), s->Blue(), s->White()}), (std::array<int, 4>{9, 8, 7, 6}));
    EXPECT_EQ(t->rectExampleColor->Fill(), QColor(9, 8, 7, 249));
    EXPECT_EQ(t->tbIntensity.bar->value(), 50);
    EXPECT_EQ(t->tbIntensity.value->text(), QStringLiteral("50%"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsRGBW);
    EXPECT_TRUE(Written().empty()); // filling stores nothing

    // Saving the colour writes scene 0 twice: from the hook, then directly.
    s->SetColour(100, 110, 120, 130);
    t->btnSaveToggle->click();
    const std::vector<TWord> scene0 = R(100, 110, 146) + R(120, 130, 148) + R(50, 0, 150);
    EXPECT_EQ(Written(), scene0 + scene0);
    EXPECT_EQ(Scene(0), (std::array<int, 5>{100, 110, 120, 130, 50}));
    EXPECT_EQ(t->rectExampleColor->Fill(), QColor(100, 110, 120, 125));

    // "+" and "-" step the intensity by 1 and store it.
    t->tbIntensity.plus->click();
    EXPECT_EQ(Written(), R(100, 110, 146) + R(120, 130, 148) + R(51, 0, 150));
    t->tbIntensity.minus->click();
    t->tbIntensity.minus->click();
    // From 50 one plus gives 51 and two minuses give 49.
    EXPECT_EQ(Scene(0)[4], 49);
    // Two clicks, each writing the three steps of scene 0 at three words a step: 2 * 3 * 3 = 18.
    EXPECT_EQ(Written().size(), 18u);
}

TEST_F(RGBWPalette, TheStripShowsAMembersPaletteWithoutMovingTheSharedRows)
{
    Change(QStringLiteral("UPDATE RGBWC SET RED = 0, GREEN = 0, BLUE = 0, WHITE = 255, COLORNAME = 'Wit' WHERE MEMBERID = 'D' AND COLORNR = 20"));
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ASSERT_NE(f, nullptr);
    // Puts the shared rows on a known colour. The strip reads another member's palette, and the
    // check for COLORNR 3 below fails if it moves this cursor to do so.
    DataModuleKVS->cdsRGBWC->locate(QStringLiteral("COLORNR"), {3});
    TframeRGBW_ColorPicker strip(nullptr);
    strip.LoadTheColors(QStringLiteral("D"));
    EXPECT_EQ(strip.rectCol[20]->Fill().alpha(), 0);
    EXPECT_EQ(strip.rectCol[20]->toolTip(), QStringLiteral("Wit"));
    EXPECT_EQ(strip.rectCol[19]->Fill(), QColor(4, 4, 250, 255 - 48));
    // The strip has 18 swatches to a row, 28 pixels apart: number 35 = 18 + 17 stands at column 17
    // of the second row.
    EXPECT_EQ(strip.rectCol[35]->pos(), QPoint(17 * 28, 28));
    EXPECT_EQ(trv::currentInt(DataModuleKVS->cdsRGBWC, QStringLiteral("COLORNR")), 3);
    EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QStringLiteral("R"));

    LogCapture log;
    TframeRGBW_ColorPicker none(nullptr);
    // E has no palette rows. The strip then logs the failure under its method's name and keeps its
    // white swatches.
    none.LoadTheColors(QStringLiteral("E"));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeRGBW_ColorPicker.LoadTheColors")));
    EXPECT_EQ(none.rectCol[0]->Fill(), QColor(Qt::white));
}
