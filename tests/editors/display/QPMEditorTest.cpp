// The music display editor on a project database with its bus on the fake
// bus: its tab table, the two texts of a tab and where they go in the
// module, the tabs named after the player's sources, the sources and
// their scroll order, the backlight, the player and action lines, the
// player row a member lacks, programming, copy and paste of the texts,
// the test requests and the where-used hits.
#include "editors/display/DisplayHarness.h"

#include "data/DataMod.h"
#include "editors/display/frQPM.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>

using namespace trv::test;

namespace {

class QPMEditor : public DisplayHarness {
protected:
    // Opens M1 unless told otherwise: the display with a player, a first action on "Bron 1" and a
    // second one on "Stop". The other members each lack something a test needs to be absent.
    TframeQPM *open(const QString &member = QStringLiteral("M1"))
    {
        return OpenEditor<TframeQPM>(member, QStringLiteral("QPM"), QStringLiteral("TframeQPM"));
    }
    // Reads the captions of tabs 1 to 8, the sources. Tab 0 is "Stop" and tabs 9 and 10 are the
    // volume tabs, which the player's names leave alone.
    static QStringList Sources(const TframeQPM *f)
    {
        QStringList c;
        for (int i = 1; i <= 8; ++i)
            c << f->tcMain->tabText(i);
        return c;
    }
};

// The captions the source tabs fall back to when there is no player to name them.
const QStringList kDefaultSources = {"Bron 1", "Bron 2", "Bron 3", "Bron 4", "Bron 5", "Bron 6", "Bron 7", "Bron 8"};

} // namespace

// The source tabs follow a fixed step: source n has its text at 16 + 12 * (n - 1), its action 8
// lines further and request 20 + n. For source 3 that gives 40, 48 and 23. Stop and the volume
// tabs break the pattern, hence the written-out table.
TEST(QPMTabs, EachTabHasItsTextBlockActionLinesAndRequest)
{
    const struct {
        QString caption;
        int text, action, request;
    } expected[] = {{"Stop", 112, 120, 20},  {"Bron 1", 16, 24, 21},  {"Bron 2", 28, 36, 22}, {"Bron 3", 40, 48, 23},
                    {"Bron 4", 52, 60, 24},  {"Bron 5", 64, 72, 25},  {"Bron 6", 76, 84, 26}, {"Bron 7", 88, 96, 27},
                    {"Bron 8", 100, 108, 28}, {"Vol+", 0, 124, 29},   {"Vol-", 0, 126, 30}};
    const auto &tabs = TframeQPM::Tabs();
    ASSERT_EQ(tabs.size(), std::size(expected));
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tabs[i].caption, expected[i].caption);
        EXPECT_EQ(tabs[i].textLine, expected[i].text);
        EXPECT_EQ(tabs[i].actionLine, expected[i].action);
        EXPECT_EQ(tabs[i].request, expected[i].request);
        EXPECT_EQ(TframeQPM::TabOfActionLine(expected[i].action), int(i));
        // A tab owns two action lines, so the line after the first must lead back to the same tab.
        EXPECT_EQ(TframeQPM::TabOfActionLine(expected[i].action + 1), int(i));
    }
    // None of these is an action line: 2 holds the player, 3 the parameters, 16 and 113 belong to
    // texts, and 26 and 122 come just after a pair of action lines.
    for (int other : {2, 3, 16, 26, 113, 122})
        EXPECT_EQ(TframeQPM::TabOfActionLine(other), -1) << other;
    EXPECT_EQ(TframeQPM::TextBlocks(), (std::vector<int>{16, 28, 40, 52, 64, 76, 88, 100, 112}));
}

// Opening must only read: the last check fails if filling the boxes and sliders from the database
// is mistaken for an edit and sent to the module.
TEST_F(QPMEditor, OpensOnTheFirstSourceWithThePlayersNamesAndSendsNothing)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='HQI*'or Version='QPT*'or Version='QPM*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Display Muziek"));
    EXPECT_EQ(f->tcMain->currentIndex(), 1);
    // The player's third source has no name: the tab keeps its own.
    EXPECT_EQ(Sources(f), (QStringList{"Radio 1", "Spotify", "Bron 3", "TV", "CD", "Bluetooth", "Podcast", "Tuin"}));
    EXPECT_EQ(f->tcMain->tabText(0), QStringLiteral("Stop"));
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("BRON1 A"));
    EXPECT_EQ(f->edTextRegel2->text(), QStringLiteral("BRON1 B"));
    EXPECT_EQ(DataModuleKVS->cdsQPM->filter(), QStringLiteral("(ActionNr = 2) or (ActionNr >='24' and ActionNr <= '25')"));
    // The player line names its target alone; the action lines their function.
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(1.50) Nuvo salon"));
    EXPECT_TRUE(f->Line(2).lblDetail->text().startsWith(QStringLiteral("(2.17) Relais keuken -> Set")));
    EXPECT_TRUE(f->Line(3).lblDetail->text().isEmpty());
    EXPECT_TRUE(f->imgInsertStart->isHidden());
    // The two insert images follow different lines: the player line is taken, so its image is
    // hidden, while row 25 is still free and keeps the other one visible.
    EXPECT_FALSE(f->imgInsertStart2->isHidden());
    EXPECT_EQ(f->cbeChannels->currentText(), QStringLiteral("4"));
    // MODINFO3 to MODINFO10 hold 1 to 8 for M1, so each box shows its own position. MODINFO1 is 4,
    // which leaves the first four boxes enabled.
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(f->cbeSrc[size_t(p)]->currentIndex(), p);
        EXPECT_EQ(f->cbeSrc[size_t(p)]->isEnabled(), p < 4) << p;
    }
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("30 sec."));
    EXPECT_FALSE(f->btnPasteLinks->isEnabled());
    EXPECT_TRUE(Written().empty());
}

TEST_F(QPMEditor, TheTwoTextsOfATabGoToTheirRowsAndToTAndTPlusFour)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    const struct {
        int tab, k;
        QString typed;
        QByteArray sent;
        int row, line;
    } cases[] = {
        {1, 1, "Radio", "Radio", 16, 16},
        {1, 2, "FM 101", "FM 101", 17, 20},
        {0, 1, "Gestopt!", "Gestopt!", 112, 112},
        {0, 2, "Tot ziens", "Tot zien", 113, 116},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        f->tcMain->setCurrentIndex(c.tab);
        // Clears away what the tab change may have caused, so the comparison below covers the
        // typed text alone.
        Quiet();
        Type(c.k == 1 ? f->edTextRegel1 : f->edTextRegel2, c.typed);
        EXPECT_EQ(Written(), TextWords(5, 40, c.sent, c.line));
        EXPECT_EQ(Stored("QPM", "M1", c.row), QStringLiteral("DATAW ") + QString::fromLatin1(c.sent));
    }
    // "Radio" word by word: ('R', 'a'), ('d', 'i'), ('o', ' '), blanks.
    EXPECT_EQ(TextWords(5, 40, "Radio", 16), programStep(5, 40, 'R', 'a', 16) + programStep(5, 40, 'd', 'i', 17)
                                                 + programStep(5, 40, 'o', ' ', 18) + programStep(5, 40, ' ', ' ', 19));
    // M2's rows sit in the same table under the same numbers; its untouched text proves that the
    // update was limited to the shown member.
    EXPECT_EQ(Stored("QPM", "M2", 16), QStringLiteral("DATAW bron1 a"));
    // The line operations still work on the tab's rows.
    EXPECT_EQ(DataModuleKVS->cdsQPM->filter(), QStringLiteral("(ActionNr = 2) or (ActionNr >='120' and ActionNr <= '121')"));
}

TEST_F(QPMEditor, TypingTheFirstTextHoldsTheInsertImagesUntilItIsStored)
{
    // M3 has no player, so both insert images are visible at the start and can be seen to switch
    // off.
    TframeQPM *f = open(QStringLiteral("M3"));
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->imgInsertStart->isHidden());
    // Without Enter the text stays unconfirmed in the box, which is the state that has to block
    // the images.
    Type(f->edTextRegel1, QStringLiteral("Jazz"), false);
    EXPECT_FALSE(f->imgInsertStart->isEnabled());
    EXPECT_FALSE(f->imgInsertStart2->isEnabled());
    // The click matters as well as the disabled look: a picker opened now would work on rows while
    // the text is still unsaved.
    f->imgInsertStart2->click();
    EXPECT_FALSE(pick.IsOpen());
    QTest::keyClick(f->edTextRegel1, Qt::Key_Return);
    EXPECT_TRUE(f->imgInsertStart->isEnabled());
    EXPECT_TRUE(f->imgInsertStart2->isEnabled());
    EXPECT_EQ(Stored("QPM", "M3", 16), QStringLiteral("DATAW Jazz"));
}

TEST_F(QPMEditor, VolumeTabsHaveNoTextsAndProgramNone)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    for (int tab : {9, 10}) {
        SCOPED_TRACE(tab);
        f->tcMain->setCurrentIndex(tab);
        EXPECT_FALSE(f->rectTexts->isEnabled());
        EXPECT_TRUE(f->edTextRegel1->text().isEmpty());
        EXPECT_TRUE(f->edTextRegel2->text().isEmpty());
        Quiet();
        f->header.imgProgSection->click();
        const int a = TframeQPM::Tabs()[size_t(tab)].actionLine;
        EXPECT_EQ(Written(), programStep(5, 40, 0, 0, 0) + programStep(5, 40, 4, 30, 3) + programStep(5, 40, 50, 1 + 48, 2)
                                 + programStep(5, 40, 0, 0, a) + programStep(5, 40, 0, 0, a + 1));
    }
    // Going back to a source tab must enable the texts again, or they would stay locked after one
    // visit to a volume tab.
    f->tcMain->setCurrentIndex(2);
    EXPECT_TRUE(f->rectTexts->isEnabled());
}

TEST_F(QPMEditor, ProgrammingSendsParametersLineThreeTheTabsTextsAndItsLines)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(5, 40, 0, 0, 0) + programStep(5, 40, 4, 30, 3) + TextWords(5, 40, "BRON1 A", 16)
                             + TextWords(5, 40, "BRON1 B", 20) + programStep(5, 40, 50, 1 + 48, 2)
                             + programStep(5, 40, 17, 2 + 48, 24) + programStep(5, 40, 0, 0, 25));
}

TEST_F(QPMEditor, SourceCountAndScrollOrderGoToTheirLines)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    f->cbeChannels->setCurrentIndex(2);
    EXPECT_EQ(Written(), programStep(5, 40, 3, 30, 3));
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(f->cbeSrc[size_t(p)]->isEnabled(), p < 3) << p;
    // The positions not offered keep their sources.
    for (int n = 3; n <= 10; ++n)
        EXPECT_EQ(Column("M1", QStringLiteral("MODINFO%1").arg(n)).toInt(), n - 2) << n;

    const struct {
        int position, source;
        std::vector<TWord> words;
    } cases[] = {
        {4, 6, programStep(5, 40, 3, 6, 9)},
        {1, 8, programStep(5, 40, 8, 2, 8)},
        {7, 2, programStep(5, 40, 2, 8, 11)},
        {6, 1, programStep(5, 40, 5, 1, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // Positions 4, 6 and 7 lie beyond the count of three and their boxes are disabled, yet a
        // change made from code is still stored and sent.
        f->cbeSrc[size_t(c.position - 1)]->setCurrentIndex(c.source - 1);
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(Column("M1", QStringLiteral("MODINFO%1").arg(c.position + 2)).toInt(), c.source);
    }
}

TEST_F(QPMEditor, BacklightTimerGoesToLineThreeAndContinuousSwitchesItOff)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    f->tbTimerVal->setValue(90);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("1:30 min."));
    EXPECT_EQ(Written(), programStep(5, 40, 4, 90, 3));
    EXPECT_EQ(Column("M1", "MODINFO2").toInt(), 90);

    f->cbparameter1->click();
    EXPECT_FALSE(f->loTimerStettings->isEnabled());
    EXPECT_FALSE(f->loTimerStettingsLabels->isEnabled());
    EXPECT_EQ(Written(), programStep(5, 40, 1, 0, 0));
    // Switching to continuous must not wipe the stored time, so 90 is still there.
    EXPECT_EQ(Column("M1", "MODINFO2").toInt(), 90);
    // Shown again later: still switched off.
    f = open(QStringLiteral("M2"));
    // M2 is shown in between so that M1 has to be loaded anew and the disabled state comes from
    // its stored setting.
    f = open(QStringLiteral("M1"));
    EXPECT_FALSE(f->loTimerStettings->isEnabled());
}

TEST_F(QPMEditor, PlayerAndActionLinesGoThroughThePickerAndAreProgrammed)
{
    // M4 has an empty player row and no row 25, so one display covers the insertion of a player
    // and a tab with a single action line.
    TframeQPM *f = open(QStringLiteral("M4"));
    ASSERT_NE(f, nullptr);
    f->imgInsertStart->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectSet);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
    ASSERT_TRUE(pick.Choose(QStringLiteral("P1")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(pick.Line("QPM", "M4", 2).actionId, QStringLiteral("P1"));
    EXPECT_EQ(pick.Line("QPM", "M4", 2).function, 48);
    // The tabs must take the player's names as soon as it is picked, without the display being
    // opened again.
    EXPECT_EQ(Sources(f).first(), QStringLiteral("Radio 1"));
    const std::vector<TWord> head = programStep(5, 43, 0, 0, 0) + programStep(5, 43, 2, 10, 3) + TextWords(5, 43, "BRON1 A", 16)
                                    + TextWords(5, 43, "BRON1 B", 20) + programStep(5, 43, 50, 1 + 48, 2);
    // M4 lacks row 25: "Bron 1" has one action line.
    EXPECT_EQ(Written(), head + programStep(5, 43, 0, 0, 24));

    // The first free action line of "Bron 2" is line 2; with it filled,
    // line 3, offered functions of one line only.
    f->tcMain->setCurrentIndex(2);
    Quiet();
    f->imgInsertStart2->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 36);
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_EQ(pick.Line("QPM", "M4", 36).actionId, QStringLiteral("R1"));
    Quiet();
    f->imgInsertStart2->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 37);
    EXPECT_TRUE(pick->SelectOneLine);
    // Closing without a choice must leave row 37 as it was, with no target, no on/off value and
    // nothing sent.
    pick.Close();
    EXPECT_TRUE(pick.Line("QPM", "M4", 37).actionId.isEmpty());
    EXPECT_EQ(pick.Line("QPM", "M4", 37).onOff, 0);
    EXPECT_TRUE(Written().empty());
}

TEST_F(QPMEditor, AMemberLackingItsPlayerRowGetsItOnce)
{
    // The second round opens M3 when its row 2 already exists, so a row added blindly on each
    // opening or tab change would make the count 2.
    for (int round = 0; round < 2; ++round) {
        TframeQPM *f = open(QStringLiteral("M3"));
        ASSERT_NE(f, nullptr);
        f->tcMain->setCurrentIndex(round ? 9 : 3);
        EXPECT_EQ(Rows("QPM", "M3", 2), 1);
    }
    // A tab whose second action row is missing shows two rows too; no
    // second player row comes of it.
    TframeQPM *f = open(QStringLiteral("M4"));
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(2);
    f->tcMain->setCurrentIndex(1);
    f->header.imgProgSection->click();
    EXPECT_EQ(Rows("QPM", "M4", 2), 1);
    // The missing action row is not created, unlike the player row: programming has to cope with
    // its absence.
    EXPECT_EQ(Rows("QPM", "M4", 25), 0);
}

// M1 and M2 hold the same texts in different case, so a paste that leaves one out shows up in the
// comparison.
TEST_F(QPMEditor, PastingTheCopiedTextsWritesAllEighteenIntoAnotherDisplay)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->btnPasteLinks->isEnabled());
    f->btnCopyLinks->click();
    EXPECT_TRUE(f->btnPasteLinks->isEnabled());
    EXPECT_TRUE(Written().empty());

    // The copy stays with the editor when another display is shown.
    f = open(QStringLiteral("M2"));
    ASSERT_TRUE(f->btnPasteLinks->isEnabled());
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("bron1 a"));
    f->btnPasteLinks->click();
    std::vector<TWord> expected;
    for (int t : TframeQPM::TextBlocks()) {
        // The block number follows from the line: 40 gives (40 - 16) / 12 + 1 = 3, so "BRON3".
        const QByteArray name = t == 112 ? "STOP" : "BRON" + QByteArray::number((t - 16) / 12 + 1);
        expected = expected + TextWords(5, 41, name + " A", t) + TextWords(5, 41, name + " B", t + 4);
    }
    const std::vector<TWord> written = Written();
    // Eighteen texts of four steps make 72 steps, and each step is three words on the bus.
    EXPECT_EQ(written.size(), size_t(72 * 3));
    EXPECT_EQ(written, expected);
    for (int t : TframeQPM::TextBlocks())
        for (int r : {t, t + 1})
            EXPECT_EQ(Stored("QPM", "M2", r), Stored("QPM", "M1", r)) << r;
    // The box on screen has to follow the paste too, otherwise it would still show the old
    // lower-case text.
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("BRON1 A"));
}

TEST_F(QPMEditor, ADisplayWithoutItsPlayerShowsTheDefaultSources)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Sources(f).first(), QStringLiteral("Radio 1"));
    // M2's player is no member any more; M3 has none.
    for (const char *member : {"M2", "M3"}) {
        // M1 comes first each time so that the tabs carry a player's names, which the next display
        // then has to clear.
        f = open(QStringLiteral("M1"));
        f = open(QString::fromLatin1(member));
        EXPECT_EQ(Sources(f), kDefaultSources) << member;
    }
    // Deleting the player takes its names away.
    f = open(QStringLiteral("M1"));
    f->Line(1).imgDelete->click();
    EXPECT_EQ(Sources(f), kDefaultSources);
    EXPECT_EQ(Written(), programStep(5, 40, 0, 0, 2));
}

// The source button sends the request of the current tab, so on "Stop" it sends the same 20 as the
// fixed off button, and on "Vol-" the same 30 as the volume one. The other buttons do not depend
// on the tab.
TEST_F(QPMEditor, TheTestButtonsAskTheirRequestsAndTheSourceOneFollowsTheTab)
{
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->btnTestSource->text(), QStringLiteral("1"));
    const struct {
        const char *button;
        int tab, request;
    } cases[] = {{"btnTestBackLOn", 1, 2},    {"btnTestBackLOff", 1, 3},  {"btnTestSendOff", 1, 20},
                 {"btnTestSendVolUp", 1, 29}, {"btnTestSendVolDn", 1, 30}, {"btnTestSendScroll", 1, 31},
                 {"btnTestSource", 1, 21},    {"btnTestSource", 3, 23},    {"btnTestSource", 0, 20},
                 {"btnTestSource", 10, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.tab));
        // The first seven cases stay on the opening tab, where the button still reads "1". It
        // takes over the tab's caption from the first change on.
        if (f->tcMain->currentIndex() != c.tab) {
            f->tcMain->setCurrentIndex(c.tab);
            EXPECT_EQ(f->btnTestSource->text(), f->tcMain->tabText(c.tab));
            Quiet();
        }
        auto *b = f->rectTestButtons->findChild<QPushButton *>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        b->click();
        // A request is two words: its number comes in the first and the display's address, 40, in
        // the second.
        EXPECT_EQ(Written(), (std::vector<TWord>{{std::uint8_t(c.request), 0xE0}, {40, 0xD5}}));
    }
}

TEST_F(QPMEditor, ASearchHitShowsTheTabAndLineOfItsAction)
{
    const struct {
        int nr, tab, line;
    } cases[] = {{121, 0, 3}, {124, 9, 2}, {127, 10, 3}, {61, 4, 3}, {2, 4, 1}, {40, 4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nr);
        // The hit has to be set before the editor is opened, because opening is what acts on it.
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.nr;
        TframeQPM *f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tcMain->currentIndex(), c.tab);
        EXPECT_EQ(f->RetLine, c.line);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(f->Line(n).lblDetail->styleSheet().contains(QStringLiteral("bold")), n == c.line) << n;
        // Cleared so that this hit does not steer a later opening.
        frameSearchReturn = TMainSearch();
    }
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 121;
    TframeQPM *f = open();
    EXPECT_EQ(f->tcMain->tabText(f->tcMain->currentIndex()), QStringLiteral("Stop"));
    EXPECT_TRUE(f->Line(3).lblDetail->text().startsWith(QStringLiteral("(2.18) Relais living -> Toggle")));
    EXPECT_EQ(PickerDriver::CursorLine(), 121);
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("STOP A"));
}

// The tab bar has already moved when the change fails, so the editor must put it back. Otherwise
// the caption of one source would stand above the texts and lines of another.
TEST_F(QPMEditor, ATabChangeThatFailsKeepsTheScreen)
{
    LogCapture log;
    TframeQPM *f = open();
    ASSERT_NE(f, nullptr);
    // Closing the dataset under the editor is what makes the next tab change fail.
    DataModuleKVS->cdsQPM->close();
    f->tcMain->setCurrentIndex(5);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeQPM.tcMainChange")));
    EXPECT_EQ(f->tcMain->currentIndex(), 1);
    EXPECT_EQ(f->edTextRegel1->text(), QStringLiteral("BRON1 A"));
    EXPECT_TRUE(f->Line(1).lblDetail->text().startsWith(QStringLiteral("(1.50) Nuvo salon")));
    EXPECT_TRUE(Written().empty());
}
