// The thermostat display editor on a project database with its bus on the
// fake bus: the six texts and where they go in the module, the tabs named
// after the sensor's presets, the backlight, the two lines, programming,
// the test requests and a where-used hit.
#include "editors/display/DisplayHarness.h"

#include "data/DataMod.h"
#include "editors/display/frQPT.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

using namespace trv::test;

namespace {

// Fixture for the tests below, built on the harness's opening, typing and reading helpers.
// Written() hands over the words sent since it was last called, so each check covers only the step
// just before it. Quiet() is called where earlier words must not count.
class QPTEditor : public DisplayHarness {
protected:
    // T1 is the display at group 4, address 20, which is why those two numbers lead most expected
    // words; T2 is at address 21 and T3 at 22.
    TframeQPT *open(const QString &member = QStringLiteral("T1"))
    {
        return OpenEditor<TframeQPT>(member, QStringLiteral("QPT"), QStringLiteral("TframeQPT"));
    }
    // Reads the tabs from left to right, so one comparison checks their number, order and names
    // together.
    static QStringList Captions(const TframeQPT *f)
    {
        QStringList c;
        for (int i = 0; i < f->tcMain->count(); ++i)
            c << f->tcMain->tabText(i);
        return c;
    }
};

// Names for a display whose sensor supplies none. Only the first four depend on the sensor:
// "Manueel" and "Save" stay the same on a display with named presets.
const QStringList kDefaultCaptions = {"Preset 1", "Preset 2", "Preset 3", "Preset 4", "Manueel", "Save"};

} // namespace

TEST_F(QPTEditor, OpensOnTheFirstPresetWithTheSensorsNamesAndSendsNothing)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='HQI*'or Version='QPT*'or Version='QPM*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Display Thermostaat"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Display living"));
    // The sensor's third preset has no name: the tab keeps its own.
    EXPECT_EQ(Captions(f), (QStringList{"Nacht", "Dag", "Preset 3", "Weg", "Manueel", "Save"}));
    EXPECT_EQ(f->tcMain->currentIndex(), 0);
    // The box shows the text stored for the display, with its blanks and full stop, while the
    // tab's caption is the sensor's plain "Nacht". The two come from different places and may
    // differ.
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral(" Nacht. "));
    EXPECT_TRUE(f->Line(1).lblDetail->text().startsWith(QStringLiteral("(3.10) Sensor living -> Set")));
    EXPECT_TRUE(f->Line(2).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken -> Set")));
    EXPECT_EQ(f->Line(1).imgEdit, nullptr);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("20 sec."));
    EXPECT_TRUE(f->loTimerStettings->isEnabled());
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsQPT);
    EXPECT_TRUE(Written().empty());

    f->tcMain->setCurrentIndex(5);
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral(" Saved! "));
    EXPECT_TRUE(Written().empty());
}

// Tab t owns the four rows from 16 + 4 * t: tab 1 starts at 20, tab 4 at 32 and tab 5 at 36. A
// text has at most eight characters and goes out two to a row.
TEST_F(QPTEditor, ATextGoesToItsTabsFourLinesAndIntoItsRowOnly)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    // Rows 16 and 24 start the texts on either side of tab 1's, and row 20 of T2 is the same text
    // on another display. They are read first so that a write that strays shows up.
    const QString before16 = Stored("QPT", "T1", 16), before24 = Stored("QPT", "T1", 24), other = Stored("QPT", "T2", 20);
    const struct {
        int tab;
        QString typed;
        QByteArray sent; // what the box holds and the module gets
        int line;
    } cases[] = {
        {1, "Warm", "Warm", 20},
        {4, "Handmatig", "Handmati", 32}, // a ninth character cannot be typed
        {3, "W\u20ACg", "Wg", 28},         // nor a character outside Latin-1
        {5, "\u00C9t\u00E9", "\xC9t\xE9", 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f->tcMain->setCurrentIndex(c.tab);
        // Drops whatever was sent up to the tab change, so the check below sees the typed text
        // alone.
        Quiet();
        Type(f->edTextRegel1, c.typed);
        EXPECT_EQ(f->edTextRegel1->text(), QString::fromLatin1(c.sent));
        EXPECT_EQ(Written(), TextWords(4, 20, c.sent, c.line));
        // The whole text is kept in the first of its four rows behind the "DATAW " prefix,
        // although the module receives it spread over four lines.
        EXPECT_EQ(Stored("QPT", "T1", c.line), QStringLiteral("DATAW ") + QString::fromLatin1(c.sent));
    }
    // "Warm" on "Preset 2", word by word: ('W', 'a'), ('r', 'm'), blanks.
    EXPECT_EQ(TextWords(4, 20, "Warm", 20), programStep(4, 20, 87, 97, 20) + programStep(4, 20, 114, 109, 21)
                                                + programStep(4, 20, 32, 32, 22) + programStep(4, 20, 32, 32, 23));
    // The rows after a text's first hold nothing; the other rows and the
    // other display keep theirs.
    EXPECT_EQ(Stored("QPT", "T1", 21), QStringLiteral(" "));
    EXPECT_EQ(Stored("QPT", "T1", 16), before16);
    EXPECT_EQ(Stored("QPT", "T1", 24), before24);
    EXPECT_EQ(Stored("QPT", "T2", 20), other);
    // The editor's own cursor keeps the lines it shows.
    EXPECT_EQ(DataModuleKVS->cdsQPT->filter(), QStringLiteral("(ActionNr >= 2) and (ActionNr <=3)"));
    // The filter's text could survive while the filter itself was switched off, so both are
    // checked. The text rows from 16 on lie outside this filter, and storing one must not widen
    // it.
    EXPECT_TRUE(DataModuleKVS->cdsQPT->filtered());
}

// The pending text must be stored under the tab being left, not the one being entered. Storing it
// by the new index would put "Weg" in row 28 instead of row 24.
TEST_F(QPTEditor, TextTypedAndNotConfirmedIsStoredForItsOwnTabWhenTheTabChanges)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(2);
    Quiet();
    // The last argument leaves the text unconfirmed, so nothing may be sent until the tab changes.
    Type(f->edTextRegel1, QStringLiteral("Weg"), false);
    EXPECT_TRUE(Written().empty());
    f->tcMain->setCurrentIndex(3);
    EXPECT_EQ(Written(), TextWords(4, 20, "Weg", 24));
    EXPECT_EQ(Stored("QPT", "T1", 24), QStringLiteral("DATAW Weg"));
    // The entered tab keeps its stored text, and the box then shows that text instead of the one
    // just typed.
    EXPECT_EQ(Stored("QPT", "T1", 28), QStringLiteral("DATAW Preset4"));
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("Preset4"));
}

// On a preset tab the button copies the caption as shown, so tab 2, without a sensor name, gives
// "Preset 3". "Save" is no preset: its caption is not copied and its present text is stored and
// sent again.
TEST_F(QPTEditor, PresetTextTakesThePresetTabsCaptionAndKeepsTheOthersText)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        int tab;
        QByteArray text;
        int line;
    } cases[] = {{1, "Dag", 20}, {2, "Preset 3", 24}, {5, " Saved! ", 36}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        f->tcMain->setCurrentIndex(c.tab);
        Quiet();
        f->btnPresetText->click();
        EXPECT_EQ(f->edTextRegel1->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(Written(), TextWords(4, 20, c.text, c.line));
        EXPECT_EQ(Stored("QPT", "T1", c.line), QStringLiteral("DATAW ") + QString::fromLatin1(c.text));
    }
}

TEST_F(QPTEditor, ADisplayWithoutItsSensorShowsAndCopiesTheDefaultNames)
{
    // Shown after a display whose sensor names its presets: T2 has no
    // sensor line target, T3's sensor is no member any more.
    for (const char *member : {"T2", "T3"}) {
        SCOPED_TRACE(member);
        // T1 goes first so that the tabs hold the sensor's names. The check on "Nacht" makes sure
        // of that; otherwise captions left over from the previous display could not be told from
        // freshly set ones.
        TframeQPT *f = open(QStringLiteral("T1"));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->tcMain->tabText(0), QStringLiteral("Nacht"));
        f = open(QString::fromLatin1(member));
        EXPECT_EQ(Captions(f), kDefaultCaptions);
        f->tcMain->setCurrentIndex(0);
        Quiet();
        f->btnPresetText->click();
        EXPECT_EQ(Stored("QPT", QString::fromLatin1(member), 16), QStringLiteral("DATAW Preset 1"));
        // The second letter of the member name picks the address: T2 is 21 and T3 is 22.
        EXPECT_EQ(Written(), TextWords(4, member[1] == '2' ? 21 : 22, "Preset 1", 16));
    }
}

// T3 has no row 20, the first row of tab 1's text. The editor must not create it, and must not
// send a text that the project does not hold, or module and project would differ.
TEST_F(QPTEditor, ATextForARowTheMemberLacksIsNeitherStoredNorSent)
{
    LogCapture log;
    TframeQPT *f = open(QStringLiteral("T3"));
    ASSERT_NE(f, nullptr);
    // Counted beforehand, because a row inserted under some other number would escape the check on
    // row 20.
    const int rows = Rows("QPT", "T3");
    f->tcMain->setCurrentIndex(1);
    EXPECT_EQ(f->edTextRegel1->text(), QString());
    Quiet();
    Type(f->edTextRegel1, QStringLiteral("Warm"));
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeQPT.WriteText")));
    EXPECT_EQ(Rows("QPT", "T3"), rows);
    // "missing" is what the helper returns for an absent row, as distinct from a row with an empty
    // text.
    EXPECT_EQ(Stored("QPT", "T3", 20), QStringLiteral("missing"));
    // The other tabs still store theirs.
    f->tcMain->setCurrentIndex(2);
    Quiet();
    Type(f->edTextRegel1, QStringLiteral("Warm"));
    EXPECT_EQ(Written(), TextWords(4, 22, "Warm", 24));
}

TEST_F(QPTEditor, BacklightTimeGoesToLineFourAndContinuousSwitchesTheTimerOff)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        int value;
        QString text;
    } cases[] = {{30, "30 sec."}, {255, "255 sec."}, {61, "61 sec."}};
    for (const auto &c : cases) {
        f->tbTimerVal->setValue(c.value);
        EXPECT_EQ(f->lblTimerVal->text(), c.text);
        EXPECT_EQ(Written(), programStep(4, 20, c.value, 0, 4));
        EXPECT_EQ(Column("T1", "MODINFO1").toInt(), c.value);
    }
    // One step down from the 61 set last, so the button works from the present value.
    f->btntbSetpMin->click();
    EXPECT_EQ(Written(), programStep(4, 20, 60, 0, 4));

    f->cbparameter1->click();
    EXPECT_FALSE(f->loTimerStettings->isEnabled());
    EXPECT_EQ(Written(), programStep(4, 20, 1, 0, 0));
    // A ticked box is stored as -1, while the module gets 1. The time stays at 60 beside it, so
    // switching continuous light on does not lose the setting.
    EXPECT_EQ(Column("T1", "PARAM1").toInt(), -1);
    EXPECT_EQ(Column("T1", "MODINFO1").toInt(), 60);

    // A display whose backlight stays on opens with its timer switched off,
    // and sends nothing for it.
    f = open(QStringLiteral("T2"));
    EXPECT_TRUE(f->cbparameter1->isChecked());
    EXPECT_FALSE(f->loTimerStettings->isEnabled());
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("60 sec."));
    f->cbparameter1->click();
    EXPECT_TRUE(f->loTimerStettings->isEnabled());
    EXPECT_EQ(Written(), programStep(4, 21, 0, 0, 0));
}

TEST_F(QPTEditor, ProgrammingSendsParametersBacklightTheShownTextAndBothLines)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(1);
    Quiet();
    f->header.imgProgSection->click();
    // A line's second byte is the target's group plus 48 for the Set function. The sensor at 3.10
    // gives 10 and 51, the relay at 2.17 gives 17 and 50.
    EXPECT_EQ(Written(), programStep(4, 20, 0, 0, 0) + programStep(4, 20, 20, 0, 4) + TextWords(4, 20, "  Dag.  ", 20)
                             + programStep(4, 20, 10, 3 + 48, 2) + programStep(4, 20, 17, 2 + 48, 3));
    EXPECT_EQ(Stored("QPT", "T1", 20), QStringLiteral("DATAW   Dag.  "));
}

// Line(1) of the editor is row 2 in the table and in the module, and Line(2) is row 3. Choosing a
// target programs the whole display, while deleting one sends just the cleared line.
TEST_F(QPTEditor, ALinePickedIsASetLineAndTheDisplayIsProgrammed)
{
    TframeQPT *f = open(QStringLiteral("T2"));
    ASSERT_NE(f, nullptr);
    f->Line(1).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectSet);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    ASSERT_TRUE(pick.Choose(QStringLiteral("S1")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(pick.Line("QPT", "T2", 2).actionId, QStringLiteral("S1"));
    EXPECT_EQ(pick.Line("QPT", "T2", 2).function, 48);
    EXPECT_EQ(pick.Line("QPT", "T2", 2).onOff, -1);
    // The tabs take the sensor's names at once.
    EXPECT_EQ(f->tcMain->tabText(0), QStringLiteral("Nacht"));
    EXPECT_EQ(Written(), programStep(4, 21, 1, 0, 0) + programStep(4, 21, 60, 0, 4) + TextWords(4, 21, " Nacht. ", 16)
                             + programStep(4, 21, 10, 3 + 48, 2) + programStep(4, 21, 0, 0, 3));

    // Closed without a choice: the line is as it was, nothing is sent.
    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_EQ(pick.Line("QPT", "T2", 3).onOff, 0);
    EXPECT_TRUE(pick.Line("QPT", "T2", 3).actionId.isEmpty());
    EXPECT_TRUE(Written().empty());

    // Deleting clears the line in the table and the module.
    f->Line(1).imgDelete->click();
    EXPECT_TRUE(pick.Line("QPT", "T2", 2).actionId.isEmpty());
    EXPECT_EQ(Written(), programStep(4, 21, 0, 0, 2));
    // Without its sensor the display falls back to the default names at once, without being
    // reopened.
    EXPECT_EQ(f->tcMain->tabText(0), QStringLiteral("Preset 1"));
}

// T4 has no rows at all, so a choice would have nowhere to go. The editor has to refuse before the
// picker opens, and must not add the rows itself.
TEST_F(QPTEditor, InsertingForADisplayWithoutRowsOnlyTellsSo)
{
    TframeQPT *f = open(QStringLiteral("T4"));
    ASSERT_NE(f, nullptr);
    f->Line(1).imgInsert->click();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_EQ(Rows("QPT", "T4"), 0);
    EXPECT_TRUE(Written().empty());
}

TEST_F(QPTEditor, TheTestButtonsAskTheirRequests)
{
    TframeQPT *f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        const char *button;
        int request;
    } cases[] = {{"btnTestPreset1", 11}, {"btnTestPreset2", 12}, {"btnTestUp", 9},
                 {"btnTestDown", 10},    {"btnTestBackLOn", 4},  {"btnTestBackLOff", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *b = f->rectTestButtons->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        b->click();
        // The first word carries the request number. The second carries the display: its address
        // 20 and, in the low digit of 0xD4, its group 4.
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(c.request), 0xE0}, {20, 0xD4}}));
    }
}

TEST_F(QPTEditor, ASearchHitFocusesItsLine)
{
    const struct {
        int nr, line;
    } cases[] = {{3, 2}, {2, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nr);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.nr;
        TframeQPT *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->RetLine, c.line);
        EXPECT_TRUE(f->Line(c.line).lblDetail->styleSheet().contains(QStringLiteral("bold")));
        // 3 minus the line is the other of the two lines, which must not be marked as well.
        EXPECT_FALSE(f->Line(3 - c.line).lblDetail->styleSheet().contains(QStringLiteral("bold")));
        EXPECT_EQ(PickerDriver::CursorLine(), c.nr);
        // Cleared so that the hit does not carry over into the next opening.
        frameSearchReturn = TMainSearch();
    }
}
