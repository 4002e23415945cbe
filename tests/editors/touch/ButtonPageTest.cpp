// The touchscreen editor's button page on a project database with its bus on
// the fake bus: texts, lines with their flank lines, glyphs, the picker's
// return with the LED linked, programming the page, the panels, the search
// jump and the selection list, word for word.
#include "TouchHarness.h"

#include "actions/frSelection.h"
#include "bus/FlankCodes.h"
#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "editors/StoredTextBox.h"
#include "platform/dataset/DataSet.h"
#include "support/ScreenCheck.h"

#include <QApplication>
#include <QTest>

using namespace trv::test;

namespace {

class TouchButtons : public TouchHarness {
protected:
    // The glyph picker's item of glyph nr; null when it is not listed.
    static QListWidgetItem *glyphItem(int nr)
    {
        QListWidget *lv = TImageSelHQI::Instance()->lvSelection;
        for (int i = 0; i < lv->count(); ++i)
            if (TImageSelHQI::IndexOf(lv->item(i)) == nr)
                return lv->item(i);
        return nullptr;
    }
};

} // namespace

TEST_F(TouchButtons, ATypedTextIsStoredAndSentAsEightWordsOnEnter)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QLineEdit *box = f->tiles[0].edButtonText;
    QApplication::setActiveWindow(main.get());
    // Manual texts only while the option is ticked.
    EXPECT_FALSE(box->isEnabled());
    f->cbEnableEdits->setChecked(true);
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("Hallo"));
    EXPECT_TRUE(Written().empty()); // typing alone stores nothing
    QTest::keyClick(box, Qt::Key_Return);
    // Bank 1 from address 33: "Ha", "ll", "o" and 0, then five words of 0.
    const std::vector<TWord> hallo = step('H', 'a', 33, 1) + step('l', 'l', 35, 1) + step('o', 0, 37, 1) + step(0, 0, 39, 1)
                                     + step(0, 0, 41, 1) + step(0, 0, 43, 1) + step(0, 0, 45, 1) + step(0, 0, 47, 1);
    EXPECT_EQ(Written(), hallo);
    EXPECT_EQ(StoredRow(1001), QStringLiteral("DATAW 0 0 0 15 Hallo"));
    // Leaving the box after Enter stores nothing more.
    f->btnZetBut->setFocus();
    EXPECT_TRUE(Written().empty());
    // Leaving it after typing stores once.
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("!"));
    f->btnZetBut->setFocus();
    EXPECT_EQ(Written(), text("Hallo!", 33));
}

TEST_F(TouchButtons, SaveTextCutsToItsFieldAndKeepsTwentyCharactersInTheRow)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    const QString longText = QStringLiteral("Slaapkamer ouders achteraan");
    ASSERT_TRUE(f->SaveTextRow(1002, longText));
    EXPECT_EQ(Written(), text("Slaapkamer ouder", 49));
    EXPECT_EQ(StoredRow(1002), QStringLiteral("DATAW 0 0 0 3 Slaapkamer ouders ac"));
    // An eight-character field of bank 3 (comfort preset 6), and a row that
    // holds no text (a user code's row): nothing stored, nothing sent.
    ASSERT_TRUE(f->SaveTextRow(1029, QStringLiteral("Nacht")));
    EXPECT_EQ(Written(), text("Nacht", 8, 4, 3));
    EXPECT_FALSE(f->SaveTextRow(127, QStringLiteral("x")));
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchButtons, TheFillShowsTheButtonsLinesTextsAndGlyphs)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ShownPage(), hqi::TPage::Buttons);
    EXPECT_EQ(f->FilterNr, 1);
    EXPECT_EQ(f->rectButtonData->title(), QStringLiteral("Knop: 1"));
    EXPECT_EQ(f->SelectedButton, f->tiles[0].rect);
    EXPECT_EQ(f->tiles[0].edButtonText->text(), QStringLiteral("Keuken"));
    EXPECT_EQ(f->tiles[3].edButtonText->text(), QStringLiteral("Berging"));
    EXPECT_EQ(f->tiles[1].gpPicker->Glyph(), 3);
    // Lines 1 and 2 filled (line 2 off), 3 and 4 empty: room to insert.
    EXPECT_TRUE(f->Line(1).row->isVisibleTo(f));
    EXPECT_TRUE(f->Line(2).row->isVisibleTo(f));
    EXPECT_FALSE(f->Line(3).row->isVisibleTo(f));
    EXPECT_TRUE(f->Line(1).cbOnOff->isChecked());
    EXPECT_FALSE(f->Line(2).cbOnOff->isChecked());
    EXPECT_TRUE(f->imgInsertStart->isVisibleTo(f));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));
    EXPECT_TRUE(f->Line(1).lblDetail->text().contains(QStringLiteral("Lamp keuken")));
    // Button 2 has no line: the large insert panel.
    QTest::mouseClick(f->tiles[1].rect, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(f->FilterNr, 2);
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    // The tiles: accent for the selected, dim grey under the pointer.
    EXPECT_FALSE(f->tiles[1].rect->property("fill").toString().isEmpty());
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(f->tiles[2].rect, &enter);
    EXPECT_EQ(f->tiles[2].rect->property("fill").toString(), QStringLiteral("#696969"));
    QCoreApplication::sendEvent(f->tiles[2].rect, &leave);
    EXPECT_TRUE(f->tiles[2].rect->property("fill").toString().isEmpty());
    EXPECT_TRUE(f->tiles[0].rect->property("fill").toString().isEmpty());
    EXPECT_TRUE(Written().empty());
}

// A click on the other sub-page's tab leaves the focus in the tile's box;
// what was typed there and not confirmed still belongs to the button the
// tile showed, not to the one it shows next.
TEST_F(TouchButtons, AnUnconfirmedTileTextStaysWithItsButtonWhenTheSubPageChanges)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QApplication::setActiveWindow(main.get());
    f->cbEnableEdits->setChecked(true);
    const struct {
        int fromTab, tile, toTab, button, otherButton;
        const char *typed;
    } cases[] = {{0, 2, 1, 2, 6, "Hal"}, {1, 1, 0, 5, 1, "Zolder"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        f->tcButtons->setCurrentIndex(c.fromTab);
        Quiet();
        const QString other = StoredRow(hqi::ButtonTextRow(c.otherButton));
        QLineEdit *box = f->tiles[size_t(c.tile - 1)].edButtonText;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.typed));
        QTest::mouseClick(f->tcButtons, Qt::LeftButton, {}, f->tcButtons->tabRect(c.toTab).center());
        ASSERT_EQ(f->tcButtons->currentIndex(), c.toTab);
        EXPECT_TRUE(StoredRow(hqi::ButtonTextRow(c.button)).endsWith(QLatin1Char(' ') + QLatin1String(c.typed)))
            << StoredRow(hqi::ButtonTextRow(c.button)).toStdString();
        EXPECT_EQ(StoredRow(hqi::ButtonTextRow(c.otherButton)), other);
        EXPECT_EQ(Written(), text(c.typed, 33 + 16 * (c.button - 1)));
        // The tile now shows its button on the new sub-page, as stored.
        EXPECT_NE(f->tiles[size_t(c.tile - 1)].edButtonText->text(), QLatin1String(c.typed));
    }
}

TEST_F(TouchButtons, TheSecondSubPageShowsTilesFiveToEightAndSelectsButtonFive)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->tcButtons->setCurrentIndex(1);
    EXPECT_EQ(f->FilterNr, 5);
    EXPECT_EQ(f->SelectedButton, f->tiles[0].rect);
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(f->tiles[size_t(t - 1)].lblConnID->text(), QString::number(t + 4));
    EXPECT_EQ(f->tiles[0].edButtonText->text(), QStringLiteral("Living"));
    EXPECT_EQ(f->tiles[3].gpPicker->Glyph(), 4);
    EXPECT_EQ(f->rectButtonData->title(), QStringLiteral("Knop: 5"));
    // The screen command shows the sub-page's screen on the panel.
    f->btnZetBut->click();
    EXPECT_EQ(Written(), question(4));
    f->tcButtons->setCurrentIndex(0);
    Quiet();
    f->btnZetBut->click();
    EXPECT_EQ(Written(), question(3));
}

TEST_F(TouchButtons, ALinesFlankLineCarriesItsCodeAndAnOffLineIsEmptyWhenThePageIsProgrammed)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->header.imgProgSection->click();
    const std::vector<TWord> w = Written();
    // Button 1: line 1 toggles 2.17 on "Lang drukken" (128 + 8); line 2 is off.
    EXPECT_TRUE(holds(w, flanked(6, 17, 2 + 32, 136) + flanked(8, 0, 0, 0) + flanked(10, 0, 0, 0) + flanked(12, 0, 0, 0)
                             + step(18, 2, 14)));
    // Button 3 sets 2.18 on "Indrukken" (128 + 2).
    EXPECT_TRUE(holds(w, flanked(24, 18, 2 + 48, 130)));
}

TEST_F(TouchButtons, ProgrammingThePageNamesEachButtonFromItsFirstLineAndRestoresTheSelection)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->tiles[1].rect, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(f->FilterNr, 2);
    Quiet();
    f->header.imgProgSection->click();
    // Button 1's LED follows "Lamp hal"; its name comes from line 1.
    EXPECT_EQ(StoredRow(1001), QStringLiteral("DATAW 0 0 0 15 Lamp keuken"));
    EXPECT_EQ(StoredRow(1003), QStringLiteral("DATAW 0 0 0 7 Lamp hal"));
    EXPECT_EQ(f->tiles[0].edButtonText->text(), QStringLiteral("Lamp keuken"));
    EXPECT_EQ(f->FilterNr, 2);
    EXPECT_EQ(f->SelectedButton, f->tiles[1].rect);
    EXPECT_EQ(f->rectButtonData->title(), QStringLiteral("Knop: 2"));
    const std::vector<TWord> w = Written();
    // Button 1 in the programming: its lines, its LED line, its text and its
    // glyph pair; at the end the page's four texts.
    EXPECT_TRUE(holds(w, step(18, 2, 14) + text("Lamp keuken", 33) + step(15, 3, 241, 1)));
    EXPECT_TRUE(holds(w, text("Lamp keuken", 33) + text("", 49) + text("Lamp hal", 65) + text("", 81)));
}

// The "…" of each tile's picture button shows whole (a text button's
// padding left its 28 pixels 6 for a 12-pixel symbol: one dot showed).
TEST_F(TouchButtons, ThePictureButtonsShowTheirSymbolWhole)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    for (const auto &tile : f->tiles)
        EXPECT_EQ(trv::test::CaptionCut(tile.btnPickerBut), QString());
}

TEST_F(TouchButtons, AGlyphForButtonThreeSendsItsTextThenTheGlyphPair)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->tiles[2].btnPickerBut->click();
    TImageSelHQI *picker = TImageSelHQI::Instance();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_TRUE(picker->isModal() || picker->windowModality() == Qt::WindowModal);
    EXPECT_EQ(f->FilterNr, 3);
    // Opened on the tile's glyph.
    EXPECT_EQ(TImageSelHQI::IndexOf(picker->lvSelection->currentItem()), 7);
    Quiet();
    QListWidgetItem *huis = glyphItem(12);
    ASSERT_NE(huis, nullptr);
    emit picker->lvSelection->itemClicked(huis);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(f->tiles[2].gpPicker->Glyph(), 12);
    // Named from line 1 (sets "Lamp hal"), at 65; then glyphs 12 and 9 at 243.
    EXPECT_EQ(Written(), text("Lamp hal", 65) + step(12, 9, 243, 1));
    EXPECT_EQ(StoredRow(1003), QStringLiteral("DATAW 0 0 0 12 Lamp hal"));
    EXPECT_EQ(f->tiles[2].edButtonText->text(), QStringLiteral("Lamp hal"));
}

TEST_F(TouchButtons, AGlyphPickerClosedWithoutAChoiceSendsNothing)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->tiles[1].btnPickerBut->click();
    TImageSelHQI *picker = TImageSelHQI::Instance();
    ASSERT_TRUE(picker->isVisible());
    Quiet();
    picker->reject();
    EXPECT_EQ(f->tiles[1].gpPicker->Glyph(), 3);
    EXPECT_EQ(StoredRow(1002), QStringLiteral("DATAW 0 0 0 3 Hal"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchButtons, APickWithTheLedLinkedProgramsTheButtonItsTextsAndTheParameters)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cbAutoLed->isChecked());
    f->tcButtons->setCurrentIndex(1);
    ASSERT_EQ(f->FilterNr, 5);
    Quiet();
    f->imgInsertStart->click(); // line 1 is used: line 2
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 44);
    EXPECT_EQ(StoredRow(44), QStringLiteral(" 0 0 0 0 ")); // the preset goes with the choice
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_EQ(StoredRow(44), QStringLiteral("R2 32 -1 1 0 "));
    // The LED line follows the member chosen.
    EXPECT_EQ(StoredRow(50), QStringLiteral("R2 0 -1 0 0 "));
    // Rows 42 to 50, the name from line 1 with the glyph pair, the page's
    // four texts, the parameters.
    EXPECT_EQ(Written(), flanked(42, 17, 2 + 48, 130) + flanked(44, 18, 2 + 32, 130) + flanked(46, 0, 0, 0)
                             + flanked(48, 0, 0, 0) + step(18, 2, 50) + text("Lamp keuken", 97) + step(16, 21, 245, 1)
                             + text("Lamp keuken", 97) + text("Tuin", 113) + text("Zolder", 129) + text("Alles uit", 145)
                             + step(0, 0, 0));
    EXPECT_EQ(StoredRow(1005), QStringLiteral("DATAW 0 0 0 16 Lamp keuken"));
}

TEST_F(TouchButtons, ALedPickAndACancelledPick)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    // Without the automatic link the LED section shows; its line takes the
    // LED function at once.
    f->cbAutoLed->setChecked(false);
    EXPECT_TRUE(f->rectLed->isVisibleTo(f));
    EXPECT_EQ(f->rectButtonData->minimumHeight(), 160);
    f->Line(5).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOnlyLed);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredRow(14), QStringLiteral("R1 0 -1 9 0 "));
    // Line 1 is unchanged: the LED pick does not touch it.
    EXPECT_EQ(StoredRow(6), QStringLiteral("R1 32 -1 4 0 "));
    Quiet();
    // Line 4 has room for one module line only; closing the picker puts
    // the line back and sends nothing.
    f->Line(4).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(StoredRow(12), QStringLiteral(" 0 0 0 0 "));
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredRow(12), QStringLiteral(" 0 0 0 0 "));
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
    f->cbAutoLed->setChecked(true);
    EXPECT_FALSE(f->rectLed->isVisibleTo(f));
    EXPECT_EQ(f->rectButtonData->minimumHeight(), 100);
}

TEST_F(TouchButtons, TheFlankAndFunctionPanelsRewriteBothModuleLines)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->btnFlank[0]->click();
    ASSERT_TRUE(f->panFlank->isVisible());
    EXPECT_FALSE(f->loBase->isEnabled());
    f->panFlank->Button(flank::PressAndRelease)->click();
    EXPECT_FALSE(f->panFlank->isVisible());
    EXPECT_TRUE(f->loBase->isEnabled());
    EXPECT_EQ(StoredRow(6), QStringLiteral("R1 32 -1 2 0 "));
    EXPECT_EQ(Written(), flanked(6, 17, 2 + 32, 131));

    // The function images show with the menu item.
    EXPECT_FALSE(f->btnFunct[0]->isVisibleTo(f));
    f->mChangeFunction->setChecked(true);
    EXPECT_TRUE(f->btnFunct[0]->isVisibleTo(f));
    f->btnFunct[0]->click();
    ASSERT_TRUE(f->rectFunctions->isVisible());
    // Entry 15 (Program) and no entry change nothing.
    f->rectFunctions->Choose(15);
    f->rectFunctions->Choose(-1);
    EXPECT_TRUE(f->rectFunctions->isVisible());
    EXPECT_EQ(StoredRow(6), QStringLiteral("R1 32 -1 2 0 "));
    EXPECT_TRUE(Written().empty());
    f->rectFunctions->Choose(1); // Reset
    EXPECT_FALSE(f->rectFunctions->isVisible());
    EXPECT_EQ(StoredRow(6), QStringLiteral("R1 16 -1 2 0 "));
    EXPECT_EQ(Written(), flanked(6, 17, 2 + 16, 131));
}

TEST_F(TouchButtons, OnOffAndDeleteWriteOnlyTheFirstModuleLine)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->Line(2).cbOnOff->setChecked(true);
    EXPECT_EQ(StoredRow(8), QStringLiteral("R2 48 -1 1 0 "));
    EXPECT_EQ(Written(), step(18, 2 + 48, 8));
    f->Line(1).imgDelete->click();
    // The row emptied, its flank kept; the empty line sent, no flank line.
    EXPECT_EQ(StoredRow(6), QStringLiteral(" 0 0 4 0 "));
    EXPECT_EQ(Written(), step(0, 0, 6));
    EXPECT_FALSE(f->Line(1).row->isVisibleTo(f));
}

TEST_F(TouchButtons, ProgramPageTextsSendsNothingUntilTheTableWasOpenedWithItsTextCursor)
{
    ASSERT_EQ(DataModuleKVS->cdsTextDataSet, nullptr);
    TOpenDataSets::Open(QStringLiteral("HQI")); // not through HQIOpen
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ProgramPageTexts();
    EXPECT_TRUE(Written().empty());
    TOpenDataSets::HQIOpen();
    f->ProgramPageTexts();
    EXPECT_EQ(Written(), text("Keuken", 33) + text("Hal", 49) + text("Bureau", 65) + text("Berging", 81));
}

TEST_F(TouchButtons, TheSearchJumpSelectsTheButtonAndLineFound)
{
    struct Case {
        int actionNr;
        int subPage, button, retLine;
    };
    const Case cases[] = {
        {17, 0, 2, 2}, // button 2, line 2
        {69, 1, 8, 1}, // "Knoppen 5-8", button 8, line 1
        {77, 1, 8, 5}, // its LED line
        {33, 0, 4, 1}, // button 4, line 1
    };
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionNr);
        f->ShowPage(hqi::TPage::Settings);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.actionNr;
        Open(QStringLiteral("HQI"));
        EXPECT_EQ(f->ShownPage(), hqi::TPage::Buttons);
        EXPECT_EQ(f->SubPage(), c.subPage);
        EXPECT_EQ(f->FilterNr, c.button);
        EXPECT_EQ(f->SelectedButton, f->tiles[size_t((c.button - 1) % 4)].rect);
        EXPECT_EQ(f->RetLine, c.retLine);
        EXPECT_TRUE(f->Line(c.retLine).lblDetail->font().bold());
        EXPECT_EQ(PickerDriver::CursorLine(), hqi::ButtonLine(c.button, c.retLine));
    }
    // 122 (the thermostat's spare line) and 100 (unused) change nothing.
    for (int nr : {122, 100}) {
        SCOPED_TRACE(nr);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = nr;
        Open(QStringLiteral("HQI"));
        EXPECT_EQ(f->ShownPage(), hqi::TPage::Buttons);
        EXPECT_EQ(f->FilterNr, 4);
    }
    // The thermostat's and the keypad's lines show their pages.
    for (const auto &[nr, shown] : {std::pair{121, hqi::TPage::Thermo}, std::pair{123, hqi::TPage::Music},
                                    std::pair{126, hqi::TPage::Keypad}}) {
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = nr;
        Open(QStringLiteral("HQI"));
        EXPECT_EQ(f->ShownPage(), shown) << nr;
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchButtons, TheSelectionListShowsTheDisplayMembersAndTheMenuAsksTheVersion)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("Version='HQI*'or Version='QPT*'or Version='QPM*'"));
    QStringList listed;
    QListWidget *lv = TframeSelection::Instance()->lvSelection;
    for (int i = 0; i < lv->count(); ++i)
        listed << lv->item(i)->data(TframeSelection::MemberIDRole).toString();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("QM"), QStringLiteral("QT"), QStringLiteral("T1"), QStringLiteral("T2")}));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Touch hal"));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("HQI"));
    f->mVersion->trigger();
    EXPECT_EQ(Written(), question(14));
    std::vector<QUrl> opened;
    THelpFiles::Opener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    f->header.imgHelp->click();
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/HQI.html")));
}

TEST_F(TouchButtons, ADoubleClickOnATileEditsItsFirstLineAndTheOptionsHideBehindALabel)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    QTest::mouseDClick(f->tiles[2].rect, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(f->FilterNr, 3);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 24);
    pick.Close();
    EXPECT_EQ(StoredRow(24), QStringLiteral("R2 48 -1 1 0 "));
    // With manual texts on, a press in a tile's box selects the tile.
    f->cbEnableEdits->setChecked(true);
    QTest::mouseClick(f->tiles[3].edButtonText, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(f->FilterNr, 4);
    // "Knoeien..." shows and hides the two options.
    EXPECT_FALSE(f->cbAutoLed->isVisibleTo(f));
    QTest::mouseClick(f->lblKnoeien, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(f->cbAutoLed->isVisibleTo(f));
    EXPECT_TRUE(f->cbEnableEdits->isVisibleTo(f));
    QTest::mouseClick(f->lblKnoeien, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(f->cbAutoLed->isVisibleTo(f));
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchButtons, AMemberWithoutRowsCannotInsert)
{
    TframeHQI *f = OpenHQI(QStringLiteral("T2"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Touch zolder"));
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    QTest::mouseClick(f->rectInsertNew, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
}
