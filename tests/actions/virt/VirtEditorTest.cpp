// The virtual-control editor on a project: its function list, the blocks per
// host kind and version, the search return, the free blocks offered for a
// new function, filling rows through the picker and the words each change
// sends, copy and paste, deleting and the test words.
#include "VirtFixture.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QAction>
#include <functional>

using namespace trv::test;

namespace {
// Adds nothing to the fixture; it only gives these tests a suite name of their own. As a TEST_F
// fixture it is built anew for each test, so changes to the fixture's members in one test don't
// reach the next.
class VirtEditor : public VirtFixture {};
using TWords = std::vector<TWord>;
} // namespace

TEST_F(VirtEditor, ListsEveryVirtualFunctionOfTheProject)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    // By host (group and address), then input; the timer's host is listed,
    // the host without lines and the free one are not.
    EXPECT_EQ(Items(f->lvSelect), (QStringList{"2.5 Relais keuken", "4.17 Lamp living", "2.6 Relais hal", "2.5 Relais keuken",
                                               "2.5 Relais keuken", "2.6 Relais hal", "4.17 Lamp living", "2.6 Relais hal",
                                               "4.17 Lamp living"}));
    // Details runs parallel to Items above: the item names the trigger, the detail tells where its
    // block lives. "5.1/7 (PQN_24)" is input 7 of the host at group 5, address 1, and stands at
    // the same index as "4.17 Lamp living", its trigger.
    EXPECT_EQ(Details(f->lvSelect), (QStringList{"5.1/3 (PQN_24)", "5.1/7 (PQN_24)", "5.3/8 (PQN_24)", "5.4/8 (PQN_24)",
                                                 "5.5/5 (PQN_23)", "5.5/7 (PQN_23)", "6.1/3 (in_1.19)", "6.1/6 (in_1.19)",
                                                 "6.2/3 (in_1.21)"}));
    // Nothing selected before: the first function is shown.
    EXPECT_EQ(f->lvSelect->currentRow(), 0);
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("P24"));
    // Input 3 comes from the first detail, "5.1/3". The shown row, the selected member and the
    // input filter must agree, because opening the editor sets them together.
    EXPECT_EQ(f->FilterNr, 3);
    EXPECT_TRUE(f->rectArea->isEnabled());
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("VirtSturing"));

    // The member being edited with the shown input is selected again.
    f = OpenOn(QStringLiteral("OLD19"), 6);
    ASSERT_NE(f, nullptr);
    // No member is selected between the two openings, so Virt() has to find the row from what
    // OpenOn left behind. Host OLD19 with input 6 is "6.1/6", index 7 in the list.
    f = Virt();
    EXPECT_EQ(f->lvSelect->currentRow(), 7);
    // The data set follows the kind of host: an in_ host moves the selection to cdsInOld, so code
    // that goes on editing works on the right table.
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsInOld);
}

// Every host kind and version shows its own number of rows.
TEST_F(VirtEditor, BlocksPerHostKindAndVersion)
{
    // The rows column counts the trigger, the "In gebruik" text does not. For P24 input 7 that
    // gives 3 rows shown against "2 van 7": one trigger, two controlled rows in use and five empty
    // rows kept hidden.
    const struct {
        const char *host;
        int input;
        int rows;   // rows shown with a flank choice (the trigger and the controlled ones in use)
        const char *used;
        bool add;
        QStringList labels; // the controlled rows in use
    } cases[] = {
        {"P23", 7, 2, "In gebruik: 1 van 3", true, {"(4.17) Lamp living -> "}},
        {"P24", 7, 3, "In gebruik: 2 van 7", true, {"(2.5) Relais keuken -> ", "(2.6) Relais hal -> "}},
        {"P24", 3, 2, "In gebruik: 1 van 3", true, {"(2.6) Relais hal -> "}},
        {"OLD21", 3, 2, "In gebruik: 1 van 4", true, {"(2.5) Relais keuken -> "}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << "/" << c.input);
        TframeVirtSturing *f = OpenOn(QString::fromLatin1(c.host), c.input);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tcControl->currentWidget(), f->tiFollow);
        EXPECT_EQ(f->lblUsed->text(), QString::fromLatin1(c.used));
        // isVisibleTo(f) asks whether the widget would show if f were shown, so these checks don't
        // depend on the window really being on screen.
        EXPECT_EQ(f->imgAdd->isVisibleTo(f), c.add);
        QStringList labels;
        int shown = 0;
        // Row numbers start at 1 and the Rows array at 0, hence the r - 1. Row 1 is the trigger,
        // which is counted but gives no label.
        for (int r = 1; r <= TframeVirtSturing::RowCount; ++r)
            if (f->Rows[size_t(r - 1)].row->isVisibleTo(f)) {
                ++shown;
                // The label is cut just after the arrow: the index of "->" plus 3 keeps both its
                // characters and the space behind it. What follows the arrow is left out of the
                // comparison. A label without an arrow would give index -1 and so only its first
                // two characters.
                if (r > 1)
                    labels << f->Rows[size_t(r - 1)].lbl->text().left(int(f->Rows[size_t(r - 1)].lbl->text().indexOf(QLatin1String("->")) + 3));
            }
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(labels, c.labels);
    }
    // The extended row of a version-24 block shows in row 5.
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Rows[4].lbl->text().startsWith(QStringLiteral("(2.6) Relais hal")));
    EXPECT_EQ(f->Rows[4].edFL->currentText(), QStringLiteral("Bij Set/Reset"));
    EXPECT_EQ(f->Rows[1].edFL->currentText(), QStringLiteral("Bij Reset"));
    EXPECT_EQ(f->Rows[0].lbl->text(), QStringLiteral("(4.17) Lamp living"));
    EXPECT_EQ(f->Rows[0].edFL->currentText(), QStringLiteral("Volgen"));
    // The trigger flank is hidden until the menu shows it.
    EXPECT_FALSE(f->Rows[0].edFL->isVisibleTo(f));
    f->mShowFlank->trigger();
    EXPECT_TRUE(f->Rows[0].edFL->isVisibleTo(f));
    // A legacy host lists its flanks the other way round.
    f = OpenOn(QStringLiteral("OLD21"), 3);
    ASSERT_NE(f, nullptr);
    // The stored flank is the index in this list, so the order of the texts decides what a number
    // means. Index 0 reads "Bij Reset" on P24 and "Bij Set" on OLD21.
    EXPECT_EQ(f->Rows[1].edFL->itemText(0), QStringLiteral("Bij Set"));
    EXPECT_EQ(f->Rows[1].edFL->currentText(), QStringLiteral("Bij Set"));
}

// A version-24 module made with the short layout gets the rows of its
// extended block when it is opened, once.
TEST_F(VirtEditor, ShortExtendedBlockGetsItsRows)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P24S' AND ACTIONNR BETWEEN 77 AND 84");
    EXPECT_EQ(Db().scalar(count).toInt(), 0);
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24S"), 8);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 1 van 7"));
    EXPECT_EQ(Db().scalar(count).toInt(), 4);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P24S'")).toInt(), 32 + 51);
    // Opening a second time must find the block complete. If the rows were added again, the total
    // would rise above 83 and the capacity in the label could change with it.
    f = OpenOn(QStringLiteral("P24S"), 8);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P24S'")).toInt(), 32 + 51);
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 1 van 7"));
}

// A where-used result opens the block that holds the found line.
TEST_F(VirtEditor, SearchReturnOpensTheBlockOfTheFoundLine)
{
    const struct {
        const char *host;
        int line, input;
    } cases[] = {{"P24", 71, 7}, {"P24", 25, 3}, {"OLD19", 54, 6}, {"OLD19", 24, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.host << " line " << c.line);
        SelectMember(QString::fromLatin1(c.host));
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.line;
        TframeVirtSturing *f = Virt();
        // The flag is cleared before the assertion, because ASSERT_NE leaves the test at once.
        // Left set, this shared flag would make a later opening act as a search return again.
        frameSearchReturn.RFSearch = false;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->FilterNr, c.input);
        ASSERT_NE(f->lvSelect->currentItem(), nullptr);
        EXPECT_EQ(f->lvSelect->currentItem()->data(Qt::UserRole).toString(), QString::fromLatin1(c.host));
        EXPECT_EQ(f->lvSelect->currentItem()->data(Qt::UserRole + 1).toInt(), c.input);
    }
}

TEST_F(VirtEditor, FreeBlocksOfferedForANewFunction)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    // The standard choice offers PQN hosts on inputs 7 and 8 only. Showing all adds eight PQN
    // blocks on inputs 3 to 6, so 17 items become 25, while the in_ entries stay the same. The
    // software timer leaves just the input 8 blocks of PQN hosts.
    const struct {
        const char *name;
        bool timer, showAll;
        QStringList items;
    } cases[] = {
        {"standard", false, false,
         {"8  (PQN_24/2P)", "7  (PQN_24/2P)", "8  (PQN_24/2P)", "7  (PQN_24/6P)", "7  (PQN_24/6P)", "8  (PQN_23/4P)",
          "7  (PQN_24/6P)", "8  (PQN_24/6P)", "4  (in_1.19/2P)", "5  (in_1.19/2P)", "7  (in_1.19/2P)", "8  (in_1.19/2P)",
          "4  (in_1.21/2P)", "5  (in_1.21/2P)", "6  (in_1.21/2P)", "7  (in_1.21/2P)", "8  (in_1.21/2P)"}},
        {"every empty block", false, true,
         {"4  (PQN_24/2P)", "5  (PQN_24/2P)", "6  (PQN_24/2P)", "8  (PQN_24/2P)", "3  (PQN_24/2P)", "4  (PQN_24/2P)",
          "5  (PQN_24/2P)", "6  (PQN_24/2P)", "7  (PQN_24/2P)", "8  (PQN_24/2P)", "7  (PQN_24/6P)", "7  (PQN_24/6P)",
          "6  (PQN_23/4P)", "8  (PQN_23/4P)", "7  (PQN_24/6P)", "8  (PQN_24/6P)", "4  (in_1.19/2P)", "5  (in_1.19/2P)",
          "7  (in_1.19/2P)", "8  (in_1.19/2P)", "4  (in_1.21/2P)", "5  (in_1.21/2P)", "6  (in_1.21/2P)", "7  (in_1.21/2P)",
          "8  (in_1.21/2P)"}},
        {"software timer", true, false, {"8  (PQN_24/2P)", "8  (PQN_24/2P)", "8  (PQN_23/4P)", "8  (PQN_24/6P)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        f->btnNewFunction->click();
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiNew);
        // The menu action is a toggle and keeps its state from one case to the next, so it is
        // triggered only when it differs from what the case wants. The second case switches it on
        // and the third switches it off again.
        if (f->mShowAll->isChecked() != c.showAll)
            f->mShowAll->trigger();
        (c.timer ? f->rbTimer : f->rbStandard)->setChecked(true);
        EXPECT_EQ(Items(f->lvFreeSel), c.items);
        EXPECT_EQ(f->lvFreeSel->currentRow(), 0);
        // Cancelling brings back the main tab, so that the next case starts a new function from
        // the same place.
        f->btnCancel->click();
        EXPECT_EQ(f->tcMain->currentWidget(), f->tiMain);
    }
    f->btnNewFunction->click();
    EXPECT_EQ(Details(f->lvFreeSel).first(), QStringLiteral("5.1 Drukknop hal"));
    // The list is already filled and has a current row while it is hidden. Ticking the manual box
    // only reveals it.
    EXPECT_FALSE(f->lvFreeSel->isVisibleTo(f));
    f->cbManual->setChecked(true);
    EXPECT_TRUE(f->lvFreeSel->isVisibleTo(f));
}

// A new function: the trigger through the picker (Set on the dimmer
// follows, flank 9), then the whole block is programmed.
TEST_F(VirtEditor, NewFunctionThroughThePicker)
{
    TframeVirtSturing *f = Virt();
    ASSERT_NE(f, nullptr);
    f->btnNewFunction->click();
    f->cbManual->setChecked(true);
    // Several free blocks have the same text, such as "7  (PQN_24/6P)", so the wanted one is found
    // by its host and input in the item data. When none matches, at stays -1 and the assertion
    // stops the test before a row is selected.
    int at = -1;
    for (int i = 0; i < f->lvFreeSel->count(); ++i)
        if (f->lvFreeSel->item(i)->data(Qt::UserRole).toString() == QLatin1String("P24F")
            && f->lvFreeSel->item(i)->data(Qt::UserRole + 1).toInt() == 7)
            at = i;
    ASSERT_GE(at, 0);
    f->lvFreeSel->setCurrentRow(at);
    Quiet();
    f->btnNext->click();
    PickerDriver pick;
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOnlyLed);
    EXPECT_EQ(PickerDriver::CursorLine(), 51);
    // Both flags stay set while the picker is open, because the function is not finished until a
    // choice comes back. Choosing D1 completes it and clears them.
    EXPECT_TRUE(f->DoRefill);
    EXPECT_TRUE(f->NewFunctionAdded);
    ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_FALSE(f->NewFunctionAdded);
    const TPickedLine l = PickerDriver::Line(QStringLiteral("PQN"), QStringLiteral("P24F"), 51);
    EXPECT_EQ(l.actionId, QStringLiteral("D1"));
    EXPECT_EQ(l.function, 0);
    EXPECT_EQ(l.flank, 9);
    EXPECT_EQ(Stored("PQN", "P24F", 51, "FLANK").toInt(), 9);
    // The block is sent as eight rows although only the trigger is filled. The seven controlled
    // rows go out as zeros, with the numbering jumping from 57 to 69 where the extended part
    // begins.
    TWords want = RowWords(5, 2, 0, 17, 4, 51, 192);
    for (int nr : {53, 55, 57, 69, 71, 73, 75})
        want = want + RowWords(5, 2, 0, 0, 0, nr, 0);
    EXPECT_EQ(Written(), want);
    // Listed and shown, following with "Volgen".
    ASSERT_NE(f->lvSelect->currentItem(), nullptr);
    EXPECT_EQ(f->lvSelect->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("P24F"));
    EXPECT_EQ(f->Rows[0].edFL->currentText(), QStringLiteral("Volgen"));
    // The trigger is not a controlled row, so a function that has only a trigger counts as 0 of 7.
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 0 van 7"));
}

// "Dimmer in %" on a controlled row: the data word and the command after
// it are both programmed with the block, the data word first.
TEST_F(VirtEditor, ADataWordPairIsProgrammedWhole)
{
    TframeVirtSturing *f = OpenOn(QStringLiteral("P23"), 7);
    ASSERT_NE(f, nullptr);
    PickerDriver pick;
    f->imgAdd->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 55);
    Quiet();
    ASSERT_TRUE(pick.Choose(QStringLiteral("D1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnDimPct")));
    ASSERT_TRUE(pick.DimPercent(12));
    EXPECT_FALSE(pick.IsOpen());
    // The 12 per cent is the first number of the data word's row, 12 with 224. The dimmer's own
    // row follows with switch 17 and register 4 + 96. Swapping the two rows would put the command
    // ahead of its data.
    EXPECT_EQ(Written(), RowWords(5, 5, 0, 6, 2, 51, 192) + RowWords(5, 5, 0, 17, 4 + 48, 53, 130)
                           + RowWords(5, 5, 0, 12, 224, 55, 130) + RowWords(5, 5, 0, 17, 4 + 96, 57, 129));
    EXPECT_EQ(Stored("PQN", "P23", 55, "ACTIONID").toString(), QStringLiteral("DATAW"));
    EXPECT_EQ(Stored("PQN", "P23", 57, "ACTIONID").toString(), QStringLiteral("D1"));
}

// A controlled row through the picker: the add image takes the first
// empty row (also one emptied before a filled one), the picker writes it
// with flank "Bij Set", and the block is programmed.
TEST_F(VirtEditor, ControlledRowThroughThePicker)
{
    TframeVirtSturing *f = OpenOn(QStringLiteral("P23"), 7);
    ASSERT_NE(f, nullptr);
    PickerDriver pick;
    f->imgAdd->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(f->RetLine, 3);
    EXPECT_EQ(PickerDriver::CursorLine(), 55);
    EXPECT_FALSE(pick->SelectOneLine);
    Quiet();
    ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Stored("PQN", "P23", 55, "ACTIONID").toString(), QStringLiteral("R1"));
    EXPECT_EQ(Stored("PQN", "P23", 55, "FLANK").toInt(), 1);
    EXPECT_EQ(Written(), RowWords(5, 5, 0, 6, 2, 51, 192) + RowWords(5, 5, 0, 17, 4 + 48, 53, 130)
                           + RowWords(5, 5, 0, 5, 2 + 48, 55, 130) + RowWords(5, 5, 0, 0, 0, 57, 0));
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 2 van 3"));

    // The last row takes one line only.
    f->EditRow(4);
    ASSERT_TRUE(pick.IsOpen());
    // A data word needs a second row behind it, and row 4 has none left in this block. Row 3 above
    // did not have this limit.
    EXPECT_TRUE(pick->SelectOneLine);
    pick.Close();
    // Closing the picker without a choice finishes nothing, so the test clears the refill flag
    // itself before it opens the next block.
    f->DoRefill = false;

    // Row 2 of P24's input 3 was emptied, row 3 is in use: the add image
    // edits row 2 and leaves row 3 as it is.
    f = OpenOn(QStringLiteral("P24"), 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 1 van 3"));
    f->imgAdd->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(f->RetLine, 2);
    EXPECT_EQ(PickerDriver::CursorLine(), 21);
    pick.Close();
    f->DoRefill = false;
    EXPECT_EQ(Stored("PQN", "P24", 23, "ACTIONID").toString(), QStringLiteral("R2"));
}

// Each change of a row programs it; both protocols, word for word.
TEST_F(VirtEditor, RowChangesProgramTheirRow)
{
    // The cases build on each other, so their order matters. "Row off" expects flank 1 only
    // because the case before it changed that row from "Bij Reset" to "Bij Set". The check after
    // the loop also needs the triggers inverted here.
    const struct {
        const char *name, *host;
        int input, row, group, address;
        std::function<void(TframeVirtSturing *)> change;
        const char *table;
        int line, flank, onOff;
        TWords words;
    } cases[] = {
        {"PQN: Invers volgen", "P24", 7, 1, 5, 1, [](TframeVirtSturing *f) { f->Rows[0].edFL->setCurrentIndex(1); },
         "PQN", 51, 10, -1, RowWords(5, 1, 0, 17, 4, 51, 196)},
        {"in_1.19: Invers volgen", "OLD19", 3, 1, 6, 1, [](TframeVirtSturing *f) { f->Rows[0].edFL->setCurrentIndex(1); },
         "INOLD", 22, 10, -1, TWords{{1, 0xF2}, {17, 4}, {199, 0 + 16 * 6}}},
        {"in_1.21: Invers volgen", "OLD21", 3, 1, 6, 2, [](TframeVirtSturing *f) { f->Rows[0].edFL->setCurrentIndex(1); },
         "INOLD", 22, 10, -1, RowWords(6, 2, 0, 17, 4, 22, 196)},
        {"PQN: flank Bij Set", "P24", 7, 2, 5, 1, [](TframeVirtSturing *f) { f->Rows[1].edFL->setCurrentIndex(1); },
         "PQN", 53, 1, -1, RowWords(5, 1, 0, 5, 2 + 48, 53, 130)},
        {"PQN: row off", "P24", 7, 2, 5, 1, [](TframeVirtSturing *f) { f->Rows[1].cb->setChecked(false); },
         "PQN", 53, 1, 0, RowWords(5, 1, 0, 0, 0, 53, 0)},
        {"in_1.19: switch 3 register 2 flank 1", "OLD19", 3, 2, 6, 1, [](TframeVirtSturing *f) { f->Rows[1].edFL->setCurrentIndex(1); },
         "INOLD", 24, 1, -1, TWords{{1, 0xF2}, {5, 2 + 48}, {130, 1 + 16 * 6}}},
        {"in_1.21: switch 3 register 2 flank 1", "OLD21", 3, 2, 6, 2, [](TframeVirtSturing *f) { f->Rows[1].edFL->setCurrentIndex(1); },
         "INOLD", 24, 1, -1, RowWords(6, 2, 0, 5, 2 + 48, 24, 130)},
    };
    // Choosing index 0 or 1 on a trigger is stored as flank 9 or 10, on a controlled row as 0 or
    // 1. For P24's trigger, 10 goes out as 196 where following sends 192; in_1.19 sends 199 for
    // the same choice.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TframeVirtSturing *f = OpenOn(QString::fromLatin1(c.host), c.input);
        ASSERT_NE(f, nullptr);
        Quiet();
        c.change(f);
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(Stored(c.table, c.host, c.line, "FLANK").toInt(), c.flank);
        // Switching a row off sets ON_OFF from -1 to 0 but keeps its flank, so the choice is still
        // there afterwards. The module itself gets zeros for that row.
        EXPECT_EQ(Stored(c.table, c.host, c.line, "ON_OFF").toInt(), c.onOff);
        EXPECT_EQ(f->RetLine, c.row);
    }
    // Shown again, the inverted trigger reads "Invers volgen" on both kinds.
    for (const char *host : {"P24", "OLD21"}) {
        // strcmp gives 0 for equal texts, so P24 takes input 7 and OLD21 takes input 3, the two
        // blocks whose triggers were inverted above.
        TframeVirtSturing *f = OpenOn(QString::fromLatin1(host), std::strcmp(host, "P24") ? 3 : 7);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Rows[0].edFL->currentText(), QStringLiteral("Invers volgen")) << host;
        EXPECT_FALSE(f->Rows[0].imgFlankError->isVisibleTo(f));
    }
}

TEST_F(VirtEditor, ProgrammingAndClearingRows)
{
    // The whole block from its first row.
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    Quiet();
    f->btnProgram->click();
    EXPECT_EQ(Written(), RowWords(5, 1, 0, 17, 4, 51, 192) + RowWords(5, 1, 0, 5, 2 + 48, 53, 129) + RowWords(5, 1, 0, 0, 0, 55, 0)
                           + RowWords(5, 1, 0, 0, 0, 57, 0) + RowWords(5, 1, 0, 6, 2 + 32, 69, 131)
                           + RowWords(5, 1, 0, 0, 0, 71, 0) + RowWords(5, 1, 0, 0, 0, 73, 0) + RowWords(5, 1, 0, 0, 0, 75, 0));

    // A row's delete image empties it with its flank, in the module too.
    f->Rows[4].btnDelete->click();
    // There is no Quiet() before this click, so the words expected here are just those sent since
    // the previous Written(). A row covers two lines, so both 69 and 70 are cleared.
    EXPECT_EQ(Written(), programStep(5, 1, 0, 0, 69) + programStep(5, 1, 0, 0, 70));
    EXPECT_EQ(Stored("PQN", "P24", 69, "ACTIONID").toString(), QString());
    EXPECT_EQ(Stored("PQN", "P24", 69, "FLANK").toInt(), 0);
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 1 van 7"));
    EXPECT_FALSE(f->Rows[4].row->isVisibleTo(f));

    // A legacy module below version 20 takes its own three words.
    f = OpenOn(QStringLiteral("OLD19"), 3);
    ASSERT_NE(f, nullptr);
    Quiet();
    f->btnProgram->click();
    EXPECT_EQ(Written(), (TWords{{1, 0xF2}, {17, 4}, {192, 96}, {1, 0xF2}, {5, 50}, {129, 97}, {1, 0xF2}, {0, 0}, {129, 98},
                               {1, 0xF2}, {0, 0}, {129, 99}, {1, 0xF2}, {0, 0}, {129, 100}}));
}

TEST_F(VirtEditor, CopyAndPasteBetweenBlocks)
{
    TframeVirtSturing *f = OpenOn(QStringLiteral("P23"), 7);
    ASSERT_NE(f, nullptr);
    f->mCopy->trigger();
    f = OpenOn(QStringLiteral("P24"), 3);
    ASSERT_NE(f, nullptr);
    Quiet();
    f->mPaste->trigger();
    EXPECT_EQ(Written(), RowWords(5, 1, 0, 6, 2, 19, 192) + RowWords(5, 1, 0, 17, 4 + 48, 21, 130) + RowWords(5, 1, 0, 0, 0, 23, 0)
                           + RowWords(5, 1, 0, 0, 0, 25, 0));
    EXPECT_EQ(Stored("PQN", "P24", 19, "ACTIONID").toString(), QStringLiteral("R2"));
    EXPECT_EQ(Stored("PQN", "P24", 19, "FLANK").toInt(), 9);
    EXPECT_EQ(Stored("PQN", "P24", 21, "ACTIONID").toString(), QStringLiteral("D1"));
    EXPECT_EQ(Stored("PQN", "P24", 23, "ACTIONID").toString(), QString());
    EXPECT_EQ(f->lblUsed->text(), QStringLiteral("In gebruik: 1 van 3"));
    // The source is unchanged.
    EXPECT_EQ(Stored("PQN", "P23", 51, "ACTIONID").toString(), QStringLiteral("R2"));
    EXPECT_EQ(Stored("PQN", "P23", 53, "ACTIONID").toString(), QStringLiteral("D1"));
}

TEST_F(VirtEditor, DeletingAFunction)
{
    // An empty words list means that the expected words are worked out from the lines further
    // down. That calculation uses group 5, address 1, so a PQN host at another address needs its
    // own words here.
    const struct {
        const char *host;
        int input;
        const char *table;
        std::vector<int> lines;
        TWords words;
    } cases[] = {
        {"P24", 7, "PQN", {51, 53, 55, 57, 69, 71, 73, 75}, {}},
        {"OLD19", 3, "INOLD", {22, 24, 26, 28, 30},
         TWords{{1, 0xF2}, {0, 0}, {129, 96}, {1, 0xF2}, {0, 0}, {129, 97}, {1, 0xF2}, {0, 0}, {129, 98},
                {1, 0xF2}, {0, 0}, {129, 99}, {1, 0xF2}, {0, 0}, {129, 100}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host);
        TframeVirtSturing *f = OpenOn(QString::fromLatin1(c.host), c.input);
        ASSERT_NE(f, nullptr);
        const int before = f->lvSelect->count();
        prompts->buttonAnswers = {trv::PromptButton::No};
        prompts->shown.clear();
        Quiet();
        f->btnDeleteFunction->click();
        EXPECT_EQ(prompts->shown, QStringList{"Ben je zeker om deze virtuele functie te wissen?"});
        // Answering No must leave both the module and the list alone. The same block is then
        // deleted with Yes, which also shows that the refusal left it selected.
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(f->lvSelect->count(), before);

        prompts->buttonAnswers = {trv::PromptButton::Yes};
        f->btnDeleteFunction->click();
        TWords want = c.words;
        if (want.empty())
            for (int nr : c.lines)
                want = want + programStep(5, 1, 0, 0, nr) + programStep(5, 1, 0, 0, nr + 1);
        // For P24 the eight rows give sixteen steps, two lines per row: 51 and 52, then 53 and 54,
        // up to 75 and 76. OLD19 sends three words for each of its five rows instead.
        EXPECT_EQ(Written(), want);
        EXPECT_EQ(f->lvSelect->count(), before - 1);
        for (int nr : c.lines) {
            EXPECT_EQ(Stored(c.table, c.host, nr, "ACTIONID").toString(), QString()) << nr;
            EXPECT_EQ(Stored(c.table, c.host, nr, "ON_OFF").toInt(), 0) << nr;
        }
        // What was deleted can be pasted back.
        EXPECT_EQ(DataModuleKVS->varActionID[0], QStringLiteral("D1"));
    }
}

TEST_F(VirtEditor, TestWordsOfTheTrigger)
{
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    Quiet();
    f->btnTestSet->click();
    f->btnTestReset->click();
    // The trigger is D1, switch 17 with register 4. Set adds 48 to the register and Reset adds 16.
    // The words hold no line number, since testing sends a command and programs nothing.
    EXPECT_EQ(Written(), (TWords{{17, 4 + 48}, {17, 4 + 16}}));
}

TEST_F(VirtEditor, NavigationImagesShowTheOtherLogicEditors)
{
    const struct {
        const char *button, *key;
    } cases[] = {{"btnGoAnd", "AndLogic"}, {"btnGoOr", "OrLogic"}, {"btnGoStLogic", "StLogic"}};
    for (const auto &c : cases) {
        // The click in the previous round left another editor in front, so the virtual-control
        // editor is opened again before the next button is tried.
        TframeVirtSturing *f = Virt();
        ASSERT_NE(f, nullptr);
        // The button is looked up by its object name, so the names in the table must match those
        // set in the editor.
        f->findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(DataModuleKVS->RetForm, QString::fromLatin1(c.key)) << c.button;
        EXPECT_FALSE(f->isVisibleTo(main.get())) << c.button;
    }
}
