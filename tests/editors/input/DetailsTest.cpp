// The input-module editor's details page, its pages and its search return:
// the press timer and pulse count (line 2), the block address (line 67) with
// its pick, tests and removal, the identification test, the Niko wiring
// order, the five variant conversions, the search jump and the multi-push
// page's firmware gate.
#include "InputHarness.h"

#include "shell/MainNavigation.h"

#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using namespace trv::test;

namespace {

// Drives the input-module editor through its own buttons and compares two results: the words put
// on the bus and the rows left in the database. The fixture lays a few filled rows over the
// harness's default ones, then opens the editor by member or through a search result. Written()
// hands over just what was sent since it was last asked, so each expectation covers the clicks
// directly before it and the order of the calls matters. Expected words follow from the address
// and FUNCTION: member 2.40 with FUNCTION 48 gives (40, 2 + 48).
class InputDetails : public InputHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        return {
            {"PQN", "P6", 67, "BLK", 48, -1, "FLANK = 1"},
            {"PQN", "P6", 3, "R1", 32, -1, "FLANK = 1"},
            {"PQN", "P6", 101, "R2", 48, -1},
            // P4: connection 3 counts presses (multi-push), connection 2 a Set.
            {"PQN", "P4", 19, "PULS", 0, -1, "FLANK = 5"},
            {"PQN", "P4", 11, "R2", 48, -1, "FLANK = 1"},
        };
    }
    // Returns null when the editor does not open, so callers assert on it first. Quiet() comes
    // after the click so that whatever opening the page sends does not count in the test's first
    // Written().
    TframePQN *details(const QString &member)
    {
        TframePQN *f = OpenPQN(member);
        if (f) {
            f->btnModuleDetails->click();
            Quiet();
        }
        return f;
    }
    // The search return is a global that has to be filled before the editor opens, because the
    // opening itself makes the jump. OpenPQN is not used here, so the caller looks the editor up
    // itself.
    void openFromSearch(const QString &member, int line)
    {
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = line;
        SelectMember(member);
        Open(QStringLiteral("PQN"));
        Quiet();
    }
};

} // namespace

TEST_F(InputDetails, ProgrammingTheDetailsWritesTheBlockAndTimerLinesAndTheParameters)
{
    TframePQN *f = details(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiDetails);
    EXPECT_FALSE(f->loInfo->isVisibleTo(f));
    EXPECT_TRUE(f->rectBlock->isEnabled());
    EXPECT_EQ(f->blockLine.lblDetail->text().left(13), QStringLiteral("(2.40) Alarm "));
    EXPECT_TRUE(f->blockLine.cbOnOff->isChecked());
    // Comes from MODINFO1 = 5 in the harness's member row; MODINFO2 = 3 there is the pulse count.
    EXPECT_EQ(f->tbTimerVal->value(), 5);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("5 sec."));
    // Block member 2.40 switched on: (40, 2 + 48); timer 5 with pulse count 3.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(3, 5, 40, 50, 67) + programStep(3, 5, 5, 3, 2) + programStep(3, 5, 0, 0, 0));
}

TEST_F(InputDetails, TheBlockLineOnOffRemovedAndItsTests)
{
    TframePQN *f = details(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->btnTestBlock->click();
    // The test switches the block member directly, one plain word instead of a program step: 50 is
    // 2 + 48. The reset below uses 16 in place of 48, which gives 18.
    EXPECT_EQ(Written(), (std::vector<TWord>{{40, 50}}));
    f->btnTestBlockReset->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{40, 18}}));
    f->blockLine.cbOnOff->click(); // off
    EXPECT_EQ(Written(), programStep(3, 5, 253, 15, 67));
    // Switching off changes ON_OFF alone. Member and function stay in the row, which is why
    // switching on again can write (40, 50) without a new pick.
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 67), QStringLiteral("BLK 48 0 1"));
    f->blockLine.cbOnOff->click(); // on again
    EXPECT_EQ(Written(), programStep(3, 5, 40, 50, 67));
    // Removed: the row is emptied in the database, the line blocks nothing.
    f->blockLine.imgDelete->click();
    EXPECT_EQ(Written(), programStep(3, 5, 253, 15, 67));
    // FLANK keeps its 1 here, whereas deleting an action line of a connection clears it to 0.
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 67), QStringLiteral(" 0 0 1"));
    EXPECT_TRUE(f->blockLine.imgInsert->isVisibleTo(f));
    EXPECT_FALSE(f->blockLine.loDetail->isVisibleTo(f));
    // Without a block member the tests have nothing to switch.
    f->btnTestBlock->click();
    f->btnTestBlockReset->click();
    EXPECT_TRUE(Written().empty());
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(3, 5, 253, 15, 67) + programStep(3, 5, 5, 3, 2) + programStep(3, 5, 0, 0, 0));
}

TEST_F(InputDetails, TheBlockMemberComesFromThePickerAsASetAndACancelSendsNothing)
{
    TframePQN *f = details(QStringLiteral("P4"));
    ASSERT_NE(f, nullptr);
    f->blockLine.imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    // With a Set fixed in advance, choosing the member is enough to close the picker; no function
    // button has to be pressed afterwards.
    EXPECT_TRUE(pick->SelectSet);
    // Nothing is stored before a choice: the preset goes with it.
    EXPECT_EQ(StoredLine(QStringLiteral("P4"), 67), QStringLiteral(" 0 0 0"));
    pick.Close();
    EXPECT_EQ(StoredLine(QStringLiteral("P4"), 67), QStringLiteral(" 0 0 0"));
    EXPECT_TRUE(Written().empty());
    // A cancelled pick must not leave a refill pending.
    EXPECT_FALSE(f->DoRefill);

    f->blockLine.imgInsert->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("BLK")));
    EXPECT_FALSE(pick.IsOpen());
    // Function 48, on (-1) and flank 1 arrive in the row together with the member.
    EXPECT_EQ(StoredLine(QStringLiteral("P4"), 67), QStringLiteral("BLK 48 -1 1"));
    // The details page programs itself: block line, timer line, parameters (P4 is 3.9).
    EXPECT_EQ(Written(), programStep(3, 9, 40, 50, 67) + programStep(3, 9, 1, 3, 2) + programStep(3, 9, 0, 0, 0));
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiDetails);
    EXPECT_FALSE(f->blockLine.lblDetail->text().isEmpty());
}

TEST_F(InputDetails, TheTimerAndPulseCountWriteLineTwo)
{
    TframePQN *f = details(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->tbTimerVal->setValue(7);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("7 sec."));
    EXPECT_EQ(Written(), programStep(3, 5, 7, 3, 2));
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MODINFO1")).toInt(), 7);
    // The pulse box belongs to the old pulse settings, which stay hidden until this menu item is
    // triggered.
    f->mOldPulse->trigger();
    f->sbPulse->setValue(4);
    EXPECT_EQ(Written(), programStep(3, 5, 7, 4, 2));
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MODINFO2")).toInt(), 4);
}

TEST_F(InputDetails, OldFirmwareDisablesTheBlockAreaAndTwoConnectionsTheNikoArea)
{
    TframePQN *f = details(QStringLiteral("P21"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->rectBlock->isEnabled());
    EXPECT_FALSE(f->rectNiko->isEnabled());
    // The number at the end of VERSION, here PQN_21. The block area depends on it, the Niko area
    // on PINS = 2.
    EXPECT_EQ(f->TheVersionNr, 21);
    // Line 67 is still written when the page is programmed.
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(3, 7, 253, 15, 67) + programStep(3, 7, 1, 3, 2) + programStep(3, 7, 0, 0, 0));
}

TEST_F(InputDetails, IdentificationGoesToEveryModuleOfTheGroup)
{
    TframePQN *f = details(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->btnSendIDOn->click();
    // On and off differ only in the first byte, 20 against 21. The module's own number, 5, is in
    // neither word.
    EXPECT_EQ(Written(), (std::vector<TWord>{{20, 0xE0}, {255, 0xD3}}));
    f->btnSendIDOff->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{21, 0xE0}, {255, 0xD3}}));
}

TEST_F(InputDetails, TheNikoOrderPageOrdersTheTiles)
{
    TframePQN *f = details(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    f->btnNikoButtons->click();
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiNikoOrder);
    EXPECT_TRUE(f->rbStandard->isChecked());
    EXPECT_TRUE(f->loN6->isVisibleTo(f));
    EXPECT_FALSE(f->loN4->isVisibleTo(f));
    QTest::mouseClick(f->Layout16, Qt::LeftButton);
    EXPECT_TRUE(f->rbNiko->isChecked());
    f->Button3->click();
    EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MODINFO6")).toInt(), 1);
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiConnections);
    // 1 2 / 5 6 / 4 3.
    auto *grid = static_cast<QGridLayout *>(f->loConnections->layout());
    // Finds the grid cell of connection n, whose tile is at index n - 1. If the tile is not in the
    // grid, getItemPosition leaves r and c at -1, so the comparison fails instead of matching a
    // cell by chance.
    auto at = [&](int n) {
        int r = -1, c = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(f->tiles[size_t(n - 1)].rect), &r, &c, &rs, &cs);
        return std::pair(r, c);
    };
    EXPECT_EQ(at(1), std::pair(0, 0));
    EXPECT_EQ(at(2), std::pair(0, 1));
    EXPECT_EQ(at(5), std::pair(1, 0));
    EXPECT_EQ(at(6), std::pair(1, 1));
    EXPECT_EQ(at(4), std::pair(2, 0));
    EXPECT_EQ(at(3), std::pair(2, 1));
    // The order lives in MODINFO6 and on the screen; choosing it programs nothing into the module.
    EXPECT_TRUE(Written().empty());

    // A four-connection member opens on the four-connection pictures.
    TframePQN *g = details(QStringLiteral("P23"));
    g->btnNikoButtons->click();
    EXPECT_TRUE(g->loN4->isVisibleTo(g));
    EXPECT_FALSE(g->loN6->isVisibleTo(g));
    QTest::mouseClick(g->loN4Standard, Qt::LeftButton);
    EXPECT_TRUE(g->rbStandard->isChecked());
}

TEST_F(InputDetails, VariantConversionsKeepTheRowsAndSendNothing)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    struct Case {
        QAction *TframePQN::*item;
        const char *version;
        int type, pins, modInfo3, modInfo4;
    };
    // The order counts, as each conversion starts from the result of the one before. The third
    // must clear the MODINFO4 that the second set, and the last brings P6 back from two
    // connections to six.
    const Case cases[] = {
        {&TframePQN::mStandardPQN4, "PQN_24", 3, 4, 0, 0},
        {&TframePQN::mPB6X6LLED, "PB6X6L_24", 21, 6, 0, 1},
        {&TframePQN::mPB6X6LBut, "PB6X6L_24", 21, 6, 1, 0},
        {&TframePQN::mStandardPQN2, "PQN_24", 3, 2, 0, 0},
        {&TframePQN::mStandardPQN6, "PQN_24", 3, 6, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        (f->*c.item)->trigger();
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("VERSION")).toString(), QLatin1String(c.version));
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MEMBERTYPE")).toInt(), c.type);
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("PINS")).toInt(), c.pins);
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MODINFO3")).toInt(), c.modInfo3);
        EXPECT_EQ(Column(QStringLiteral("P6"), QStringLiteral("MODINFO4")).toInt(), c.modInfo4);
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), 3), QStringLiteral("R1 32 -1 1"));
        // Index 2 is connection 3, so among these cases it is hidden only with two pins.
        EXPECT_EQ(f->tiles[2].rect->isVisibleTo(f), c.pins > 2);
        Written(); // the refresh asks the inputs again; nothing is programmed
    }
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PQN WHERE MEMBERID = 'P6'")).toInt(), 85);
}

TEST_F(InputDetails, ASearchHitOpensThePageThatHoldsItsLine)
{
    struct Case {
        int line;
        const char *page;
        int filterNr;
        const char *switchData; // nullptr: not looked at
        bool message;
    };
    const Case cases[] = {
        {52, "tiConnections", 1, "Aansluiting: 1", true}, // connection 7: no tile, the section kept
        {15, "tiConnections", 2, "Aansluiting: 2", false},
        {67, "tiDetails", 10, nullptr, false},
        {101, "tiMultiPush", 12, "MultiPush Acties: 2 x keer drukken", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        prompts->shown.clear();
        openFromSearch(QStringLiteral("P6"), c.line);
        auto *f = Editor<TframePQN>(QStringLiteral("TframePQN"));
        ASSERT_NE(f, nullptr);
        // The editor takes the request once, so a later normal opening does not jump again.
        EXPECT_FALSE(frameSearchReturn.RFSearch);
        EXPECT_EQ(f->tcPQN->currentWidget()->objectName(), QLatin1String(c.page));
        EXPECT_EQ(f->FilterNr, c.filterNr);
        if (c.switchData) {
            EXPECT_EQ(f->lblSwitchData->text(), QLatin1String(c.switchData));
        }
        EXPECT_EQ(prompts->shown.contains(QStringLiteral("Het resultaat zit op een locatie die dit scherm niet kan weergeven")),
                  c.message);
        if (c.line == 101) {
            EXPECT_EQ(f->tcMultiPush->currentIndex(), 1);
            // Slot lines are counted from 100, so 101 is the second line on the page.
            EXPECT_EQ(f->Line(2).lblDetail->text().left(15), QStringLiteral("(2.18) Lamp hal"));
        }
        if (c.line == 15) {
            EXPECT_EQ(f->SelectedButton, 2);
        }
    }
}

TEST_F(InputDetails, MultiPushFollowsTheFirmware)
{
    // Firmware 24 without a multi-push connection: the image is offered.
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->btnMultiPush->isVisibleTo(f));
    // Firmware 23: never; a refill leaves the multi-push page for connection 1.
    OpenPQN(QStringLiteral("P23"));
    // f still comes from the first opening: the test relies on the same editor being reused when
    // another member is opened.
    EXPECT_FALSE(f->btnMultiPush->isVisibleTo(f));
    f->ShowPage(TframePQN::TPage::MultiPush, false);
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiConnections);
    EXPECT_EQ(f->FilterNr, 1);
    // P4 (firmware 24) has connection 3 in multi-push mode: no image, its
    // tile says so, its go-to button is off, and its tile opens the page.
    OpenPQN(QStringLiteral("P4"));
    EXPECT_FALSE(f->btnMultiPush->isVisibleTo(f));
    EXPECT_EQ(f->MPPosition, 3);
    EXPECT_EQ(f->tiles[2].lblConn->text(), QStringLiteral("Multi druk functies"));
    EXPECT_FALSE(f->btnMTSel[2]->isEnabled());
    EXPECT_TRUE(f->btnMTSel[1]->isEnabled());
    EXPECT_FALSE(f->btnMTSel[4]->isEnabled()); // four connections
    QTest::mouseClick(f->tiles[2].rect, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
    EXPECT_EQ(f->lblMultiPTopSwitch->text(), QStringLiteral("3"));
    EXPECT_EQ(f->FilterNr, 11);
    EXPECT_EQ(f->lblSwitchData->text(), QStringLiteral("MultiPush Acties: 1 x keer drukken"));
    // "Aansluitingen" goes to connection 2 (never the multi-push one).
    f->btnConnections->click();
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiConnections);
    EXPECT_EQ(f->FilterNr, 2);
    // Another member is not left with P4's multi-push connection.
    OpenPQN(QStringLiteral("P6"));
    // The position has to be worked out anew for each member, otherwise tile 3 and its go-to
    // button would stay blocked on P6.
    EXPECT_EQ(f->MPPosition, 0);
    EXPECT_NE(f->tiles[2].lblConn->text(), QStringLiteral("Multi druk functies"));
    EXPECT_TRUE(f->btnMTSel[2]->isEnabled());
    EXPECT_TRUE(f->btnMultiPush->isVisibleTo(f));
}

TEST_F(InputDetails, AansluitingenNeverReturnsToTheMultiPushConnection)
{
    // Connection 2 in multi-push mode: "Aansluitingen" goes to 1 instead.
    TframePQN *f = OpenPQN(QStringLiteral("P4"));
    ASSERT_NE(f, nullptr);
    // Set by hand, since P4's rows put multi-push on connection 3. This makes the usual return
    // target, connection 2, the forbidden one.
    f->MPPosition = 2;
    f->ShowPage(TframePQN::TPage::MultiPush);
    f->btnConnections->click();
    EXPECT_EQ(f->tcPQN->currentWidget(), f->tiConnections);
    EXPECT_EQ(f->FilterNr, 1);
}

TEST_F(InputDetails, ProgrammingTheMultiPushPageWritesThePulseRowAndTheSlot)
{
    openFromSearch(QStringLiteral("P6"), 101);
    auto *f = Editor<TframePQN>(QStringLiteral("TframePQN"));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->tcPQN->currentWidget(), f->tiMultiPush);
    f->lblMultiPTopSwitch->setText(QStringLiteral("1"));
    f->header.imgProgSection->click();
    // Connection 1: the pulse counter (0, 0), (160, 0); its other rows empty;
    // then slot "2 x" line by line; then the parameters.
    EXPECT_EQ(Written(), switchLine(3, 0, 0, 160) + switchLine(5, 0, 0, 0) + switchLine(7, 0, 0, 0) + switchLine(9, 0, 0, 0)
                             + programStep(3, 5, 0, 0, 100) + programStep(3, 5, 18, 50, 101) + programStep(3, 5, 0, 0, 102)
                             + programStep(3, 5, 0, 0, 103) + programStep(3, 5, 0, 0, 0));
    // The R1 action that stood in this row is overwritten: programming the page also turns
    // connection 1 into the pulse counter in the database.
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 3), QStringLiteral("PULS 0 -1 5"));
}
