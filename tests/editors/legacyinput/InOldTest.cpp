// The legacy push-button board editor: the two protocols and their flank
// codes, the pick, erasing, the switch tabs, the settings and the tests.
#include "LegacyInputHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Each test opens a board by its id and selects a switch and register. It then compares both the
// bus words and the stored row. B19 speaks the old protocol, B20 and B27 the line protocol.
class InOldEditor : public LegacyInputHarness {
protected:
    // A field of the row or member the dataset stands on, as another
    // screen would write it.
    static void SetField(trv::DataSet *ds, const char *field, int value)
    {
        ds->edit();
        ds->fieldByName(QString::fromLatin1(field)).setAsInteger(value);
        ds->post();
    }
};

} // namespace

TEST_F(InOldEditor, AFlankChoiceStoresItsFlankAndWritesTheActionInTheBoardsProtocol)
{
    // Switch 3, register 2 (line 24) to 1.5 with Set (48 + group 1 = 49).
    struct Case {
        const char *board;
        // The item is the place in the list box and the flank is the number stored. They part
        // after item 4: item 5 stores 9 and item 6 stores 10.
        int item;
        int flank;
        std::vector<TWord> words;
    };
    // The two helpers take the board's own place in opposite order: oldWords(10, 2, ...) is
    // address 10 in group 2, lineWords(2, 11, ...) is group 2, address 11. The last number of
    // lineWords is the push timing, which is 7 for the short and long press and 0 for the other
    // flanks here.
    const Case cases[] = {
        {"B19", 1, 1, oldWords(10, 2, 3, 2, 5, 49, 2)}, // "Indrukken": (10, 0xF2), (5, 49), (130, 33)
        {"B19", 3, 3, oldWords(10, 2, 3, 2, 5, 49, 0)}, // short press has no old code
        {"B19", 6, 10, oldWords(10, 2, 3, 2, 5, 49, 71)},
        {"B20", 4, 4, lineWords(2, 11, 24, 5, 49, 143, 7)}, // long press: 128 + 12 + MODINFO1 3, MODINFO2 7
        {"B20", 3, 3, lineWords(2, 11, 24, 5, 49, 135, 7)},
        {"B20", 1, 1, lineWords(2, 11, 24, 5, 49, 130, 0)},
        {"B20", 5, 9, lineWords(2, 11, 24, 5, 49, 192, 0)}, // "Uitgang"
        {"B20", 6, 10, lineWords(2, 11, 24, 5, 49, 199, 0)}, // "Invers volgen"
        {"B27", 0, 0, lineWords(2, 12, 24, 5, 49, 129, 0)},
        {"B27", 2, 2, lineWords(2, 12, 24, 5, 49, 128, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.board) + " item " + std::to_string(c.item));
        TInOld *f = OpenInOld(QString::fromLatin1(c.board));
        ASSERT_NE(f, nullptr);
        // A line number is 10 * (switch - 1) + 2 * register, so switch 3, register 2 gives 20 + 4
        // = 24.
        Select(f, 3, 2);
        // Comes after opening and selecting, so that the words compared below are those of the
        // flank choice alone.
        Quiet();
        f->btnFlank->click();
        EXPECT_TRUE(f->Flankbox->isVisible());
        EXPECT_FALSE(f->loMain->isEnabled());
        // Has to hold before the cases index the list, since item() gives null for a row that is
        // not there.
        ASSERT_EQ(f->Flankbox->count(), inold::FlankChoiceCount);
        emit f->Flankbox->itemClicked(f->Flankbox->item(c.item));
        EXPECT_FALSE(f->Flankbox->isVisible());
        EXPECT_TRUE(f->loMain->isEnabled());
        EXPECT_EQ(Written(), c.words);
        // The row keeps the command without the group: 48 here, against 49 in the words sent.
        EXPECT_EQ(StoredLine(QString::fromLatin1(c.board), 24), QStringLiteral("T1 48 -1 %1").arg(c.flank));
        // The line array counts from 0, so register 2 is line[1].
        EXPECT_EQ(f->line[1].edFL->text(), f->Flankbox->item(c.item)->text());
    }
}

TEST_F(InOldEditor, AFlankOutsideTheTableHasCodeZero)
{
    for (const char *board : {"B19", "B20"}) {
        SCOPED_TRACE(board);
        TInOld *f = OpenInOld(QString::fromLatin1(board));
        ASSERT_NE(f, nullptr);
        Select(f, 3, 2);
        SetField(DataModuleKVS->cdsInOld, "FLANK", 7); // a reaction flank, not one of the board's
        Quiet();
        // Off and on again: the line written with the row's own flank.
        f->line[1].cb->click();
        f->line[1].cb->click();
        const std::vector<TWord> off = QString::fromLatin1(board) == QStringLiteral("B19")
            ? oldWords(10, 2, 3, 2, 0, 0, 0)
            : lineWords(2, 11, 24, 0, 0, 0, 0);
        // The target and command come back from the row. The flank code is 0 in the old protocol
        // and the bare 128 in the line protocol, the same byte that flank 2 gives.
        const std::vector<TWord> on = QString::fromLatin1(board) == QStringLiteral("B19")
            ? oldWords(10, 2, 3, 2, 5, 49, 0)
            : lineWords(2, 11, 24, 5, 49, 128, 0);
        EXPECT_EQ(Written(), off + on);
    }
}

TEST_F(InOldEditor, APickedTargetProgramsTheWholeSwitchAndACancelledPickNothing)
{
    TInOld *f = OpenInOld(QStringLiteral("B20"));
    ASSERT_NE(f, nullptr);
    Select(f, 4, 5);
    Quiet();
    ASSERT_TRUE(f->btnInsertClick());
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine); // the switch's last register
    // An empty row reads as no member followed by three zeros. The same value after closing the
    // pick shows that cancelling stored nothing.
    EXPECT_EQ(StoredLine(QStringLiteral("B20"), 40), QStringLiteral(" 0 0 0")) << "stored before a choice";
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(QStringLiteral("B20"), 40), QStringLiteral(" 0 0 0"));

    Select(f, 3, 3);
    Quiet();
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    // Register 3 has registers 4 and 5 after it, so more than one line may be chosen.
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("T2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    // Lines 22 to 30 of switch 3, each after the parameters; line 26 the
    // new Toggle (32 + group 1) of 1.6 on a press.
    EXPECT_EQ(Written(), lineWords(2, 11, 22, 0, 0, 0, 0) + lineWords(2, 11, 24, 5, 49, 130, 0) + lineWords(2, 11, 26, 6, 33, 130, 0)
                             + lineWords(2, 11, 28, 0, 0, 0, 0) + lineWords(2, 11, 30, 0, 0, 0, 0));
    // The stored command is 32, the group again left out, and the new row gets flank 1, which goes
    // out as 130.
    EXPECT_EQ(StoredLine(QStringLiteral("B20"), 26), QStringLiteral("T2 32 -1 1"));
    EXPECT_EQ(f->line[2].edMember->text().isEmpty(), false);
}

TEST_F(InOldEditor, ErasingFollowsTheBoardsProtocol)
{
    struct Case {
        const char *board;
        std::vector<TWord> words;
    };
    std::vector<TWord> wholeSwitch;
    for (int r = 1; r <= 5; ++r)
        wholeSwitch = wholeSwitch + oldWords(10, 2, 3, r, 0, 0, 1); // emptied rows: off, flank 0 ("Loslaten")
    const Case cases[] = {
        // Opened after a line board: the old board's own version decides.
        {"B20", programStep(2, 11, 0, 0, 24)},
        {"B19", wholeSwitch},
        {"B27", programStep(2, 12, 0, 0, 24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.board);
        TInOld *f = OpenInOld(QString::fromLatin1(c.board));
        ASSERT_NE(f, nullptr);
        Select(f, 3, 2);
        Quiet();
        f->btnEraseAction->click();
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(StoredLine(QString::fromLatin1(c.board), 24), QStringLiteral(" 0 0 0"));
        EXPECT_TRUE(f->line[1].edMember->text().isEmpty());
    }
}

TEST_F(InOldEditor, ASearchHitOpensTheTabOfItsSwitch)
{
    // Ten lines belong to a switch, from 2 on, so the tab is (hit - 2) / 10 + 1, rounded down. Hit
    // 11 still gives 1, 12 gives 2, and 81 gives 7 + 1 = 8.
    const std::pair<int, int> cases[] = {{33, 4}, {2, 1}, {11, 1}, {12, 2}, {81, 8}};
    for (const auto &[hit, tab] : cases) {
        SCOPED_TRACE(hit);
        // Both fields must be set before the editor opens, because the hit decides the tab shown
        // on opening. The flag is put back afterwards so that a later opening is not taken for a
        // search.
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = hit;
        TInOld *f = OpenInOld(QStringLiteral("B27"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->tbcSettings->tabText(f->tbcSettings->currentIndex()), QString::number(tab));
        frameSearchReturn.RFSearch = false;
    }
}

TEST_F(InOldEditor, TheSwitchTabsFollowThePinsAndVirt)
{
    struct Case {
        int pins;
        bool virt;
        int enabled;   // tabs and test buttons 1..enabled on, the rest off
        int pinsAfter; // as stored
    };
    // The order counts: a pin count of 5 leaves the tabs as they were, so its 8 comes from the
    // case before. After {2, false} it would be 2.
    const Case cases[] = {
        {8, false, 8, 8}, {2, false, 2, 2}, {2, true, 8, 2}, {4, false, 4, 4},
        {0, false, 8, 8},  // no count: eight switches, stored
        {5, false, 8, 5},  // another count: the tabs as they were (the case before: 8)
    };
    TInOld *f = OpenInOld(QStringLiteral("B27"));
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.pins) + (c.virt ? " virt" : ""));
        SetField(DataModuleKVS->cdsMembers, "PINS", c.pins);
        f->cbVirtualAccess->setChecked(c.virt);
        // Opened again because the pin count was changed behind the editor's back, in the dataset.
        f = OpenInOld(QStringLiteral("B27"));
        for (int s = 1; s <= 8; ++s) {
            EXPECT_EQ(f->tbcSettings->isTabEnabled(s - 1), s <= c.enabled) << s;
            EXPECT_EQ(f->btnOC[size_t(s - 1)]->isEnabled(), s <= c.enabled) << s;
        }
        // With virt on, all eight tabs are enabled but the stored count stays 2; only the count 0
        // is replaced, by 8.
        EXPECT_EQ(Column(QStringLiteral("B27"), QStringLiteral("PINS")).toInt(), c.pinsAfter);
        EXPECT_TRUE(f->tbcSettings->isTabEnabled(f->tbcSettings->currentIndex()));
    }
    // A shown tab that goes off gives way to tab "1".
    f->cbVirtualAccess->setChecked(true);
    // Index 6 is switch 7, which is beyond the two pins set next.
    f->tbcSettings->setCurrentIndex(6);
    SetField(DataModuleKVS->cdsMembers, "PINS", 2);
    f->cbVirtualAccess->setChecked(false);
    f = OpenInOld(QStringLiteral("B27"));
    EXPECT_EQ(f->tbcSettings->currentIndex(), 0);
}

TEST_F(InOldEditor, SettingsAreStoredNotSent)
{
    TInOld *f = OpenInOld(QStringLiteral("B20"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sbPush->value(), 7);
    f->sbPush->setValue(4);
    f->comMemberPins->setCurrentText(QStringLiteral("6"));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("B20"), QStringLiteral("MODINFO2")).toInt(), 4);
    EXPECT_EQ(Column(QStringLiteral("B20"), QStringLiteral("PINS")).toInt(), 6);
    // The next long press carries the new timing.
    Select(f, 3, 2);
    Quiet();
    f->btnFlank->click();
    emit f->Flankbox->itemClicked(f->Flankbox->item(4));
    // The last number is now 4 instead of 7, while the flank byte stays 143. The new pin count
    // does not show in the words.
    EXPECT_EQ(Written(), lineWords(2, 11, 24, 5, 49, 143, 4));
}

TEST_F(InOldEditor, TestButtonsAndSendID)
{
    TInOld *f = OpenInOld(QStringLiteral("B19"));
    ASSERT_NE(f, nullptr);
    f->pcInOld->setCurrentWidget(f->tsTest);
    // The first and last buttons, for switches 1 and 8. Pressing sends request 7 + n and releasing
    // 17 + n, so n = 7 gives 14 and 24, each followed by the board's select word.
    for (int n : {0, 7}) {
        emit f->btnOC[size_t(n)]->pressed();
        emit f->btnOC[size_t(n)]->released();
    }
    EXPECT_EQ(Written(), (std::vector<TWord>{{7, 0xE0}, {10, 0xD2}, {17, 0xE0}, {10, 0xD2}, {14, 0xE0}, {10, 0xD2}, {24, 0xE0}, {10, 0xD2}}));
    f->btnSendIDOn->click();
    f->btnSendIDOff->click();
    // Send ID uses requests 4 for on and 5 for off, and selects address 255 in the board's group
    // instead of its own address 10.
    EXPECT_EQ(Written(), (std::vector<TWord>{{4, 0xE0}, {255, 0xD2}, {5, 0xE0}, {255, 0xD2}}));
}

TEST_F(InOldEditor, ABoardWithoutRowsTakesNoInsert)
{
    TInOld *f = OpenInOld(QStringLiteral("BX"));
    ASSERT_NE(f, nullptr);
    // Drops the messages shown so far, so that the one found below belongs to this insert.
    prompts->shown.clear();
    EXPECT_FALSE(f->btnInsertClick());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
    // Programming and erasing must also cope with a board that has no rows, and send nothing.
    f->btnProgSwitch->click();
    f->btnEraseAction->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->line[0].edMember->text().isEmpty());
}
