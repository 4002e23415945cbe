// The light programs and the DMX channel map of the RGBW editor word for
// word at the fake bus: each control stores its column in the row it shows
// and the row's record goes into the module; filling and switching flash
// tabs write nothing.
#include "integrations/rgbw/RGBWHarness.h"
#include "integrations/rgbw/RGBWPrograms.h"

#include "members/RGBWSett.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Tests compare two results of one change: the column in the database, through Stored, and the
// words on the bus. Either can be right while the other is wrong.
class RGBWPrograms : public RGBWHarness {
protected:
    // A column of R's row in an RGBW table (the flash rows by FLASHNR).
    int Stored(const char *table, const char *column, int flash = 0)
    {
        // Table and column names can't be bound as SQL parameters, so they are put into the text.
        // Without a flash number there is no filter on FLASHNR, so a query on RGBWF needs one to
        // reach a definite row.
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE MEMBERID = 'R'").arg(QLatin1String(column), QLatin1String(table));
        if (flash)
            sql += QStringLiteral(" AND FLASHNR = %1").arg(flash);
        return Db().scalar(sql).toInt();
    }
    // The cast comes after the tab is shown, as the sub-frame is made with its tab. Callers check
    // for null.
    TframeRGBW_Flash *ShowFlashes(TframeRGBW *f)
    {
        ShowTab(f, f->tiFlashes);
        return dynamic_cast<TframeRGBW_Flash *>(f->frRGBW_Flash);
    }
};

} // namespace

TEST_F(RGBWPrograms, AFlashControlStoresInTheFlashShownAndWritesThatFlash)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    TframeRGBW_Flash *flash = ShowFlashes(f);
    ASSERT_NE(flash, nullptr);
    // FindFlash counts from 1, the tiFlash array from 0: tiFlash[1] is flash 2.
    EXPECT_EQ(flash->FindFlash(), 1);
    EXPECT_EQ(flash->cbSelColor1->currentIndex(), 28);

    flash->tcMain->setCurrentWidget(flash->tiFlash[1]);
    EXPECT_TRUE(Written().empty()) << "switching flash tabs writes nothing";
    EXPECT_EQ(flash->FindFlash(), 2);
    // A new member's flash n has the colours 26 + 2 * n and 27 + 2 * n: 28 and 29 for flash 1, 30
    // and 31 for flash 2.
    EXPECT_EQ(flash->cbSelColor1->currentIndex(), 30);
    EXPECT_EQ(flash->cbSelColor2->currentIndex(), 31);
    EXPECT_TRUE(flash->cbOnTimer->isVisible()) << "the controls move onto the tab shown";

    // The list index is what gets stored, in tenths of a second: 15 is shown as 1,5.
    flash->cbOnTimer->setCurrentIndex(15);
    EXPECT_EQ(flash->cbOnTimer->currentText(), QStringLiteral("1,5"));
    EXPECT_EQ(Stored("RGBWF", "ONTIME", 2), 15);
    EXPECT_EQ(Stored("RGBWF", "ONTIME", 1), 1);
    // One changed column sends the whole record of the flash: times, colours, numbers of flashes
    // and intensities. It starts at 200 + 8 * (n - 1), so at 208 for flash 2.
    EXPECT_EQ(Written(), R(15, 1, 208) + R(30, 31, 210) + R(1, 1, 212) + R(100, 100, 214));

    // Every other control of flash 2, with the column it stores.
    struct TCase {
        const char *column;
        std::function<void()> change;
        int value;
    };
    // The changes add up in the same row. The minus button starts from the 100 of a new member and
    // gives 99.
    const std::vector<TCase> cases = {
        {"OFFTIME", [&] { flash->cbOffTimer->setCurrentIndex(255); }, 255},
        {"FLASHES1", [&] { flash->cbFlashes1->setCurrentIndex(7); }, 7},
        {"FLASHES2", [&] { flash->cbFlashes2->setCurrentIndex(0); }, 0},
        {"COLOR1", [&] { flash->cbSelColor1->setCurrentIndex(3); }, 3},
        {"COLOR2", [&] { flash->cbSelColor2->setCurrentIndex(35); }, 35},
        {"INTENSITY1", [&] { flash->tbIntensity1.minus->click(); }, 99},
        {"INTENSITY2", [&] { flash->tbIntensity2.bar->setValue(40); }, 40},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.column);
        c.change();
        EXPECT_EQ(Stored("RGBWF", c.column, 2), c.value);
        // Four steps of three words each. More would mean that a control writes the record twice,
        // or that filling another control writes too.
        EXPECT_EQ(Written().size(), 12u);
    }
    // COLOR2 was set to 35 in the table above, and the example must have followed that change.
    EXPECT_EQ(flash->rectColor2->Fill(), DisplayedColour(TRGBWSett::LoadExampleColor(QStringLiteral("R"), 35)));
    // Flash 1 was not touched.
    EXPECT_EQ(Stored("RGBWF", "COLOR2", 1), 29);
}

// The list is static and needs no window, so this test runs without the harness. The index is the
// stored byte, hence 256 entries; 0 is the one entry without a decimal.
TEST(RGBWFlashTimes, TheTimeListsCountTenthsOfASecond)
{
    const QStringList t = TframeRGBW_Flash::TimeEntries();
    ASSERT_EQ(t.size(), 256);
    EXPECT_EQ(t[0], QStringLiteral("0"));
    EXPECT_EQ(t[1], QStringLiteral("0,1"));
    EXPECT_EQ(t[10], QStringLiteral("1,0"));
    EXPECT_EQ(t[255], QStringLiteral("25,5"));
}

TEST_F(RGBWPrograms, TheColourExamplesFollowTheFillAndTheTestButtonsDriveTheModule)
{
    // Flash 3's first colour differs from flash 4's, but the palette of R
    // gets an own colour 34 so an example painted from the wrong place shows.
    Change(QStringLiteral("UPDATE RGBWC SET RED = 1, GREEN = 2, BLUE = 3, WHITE = 0 WHERE MEMBERID = 'R' AND COLORNR = 34"));
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    TframeRGBW_Flash *flash = ShowFlashes(f);
    ASSERT_NE(flash, nullptr);
    // This is flash 4, whose first colour is 34, the row changed above. The change comes before
    // the editor opens, so the fill finds it.
    flash->tcMain->setCurrentWidget(flash->tiFlash[3]);
    EXPECT_EQ(flash->cbSelColor1->currentIndex(), 34);
    EXPECT_EQ(flash->rectColor1->Fill(), QColor(1, 2, 3));
    EXPECT_TRUE(Written().empty());

    // The value depends on the flash tab shown: 128 shifted right by n - 1, so 128, 64, 32 and 16
    // for flashes 1 to 4 on register 15.
    flash->btnTestContinu->click();
    EXPECT_EQ(Written(), Live(16, 15));
    flash->btnTestAuto->click();
    EXPECT_EQ(Written(), Live(254, 8));
    for (int n = 1; n <= 3; ++n) {
        flash->tcMain->setCurrentIndex(n - 1);
        // The loop goes through the tabs without storing anything, as the exact comparison after
        // each click would show record words too.
        flash->btnTestContinu->click();
        EXPECT_EQ(Written(), Live(128 >> (n - 1), 15)) << "flash " << n;
    }
}

TEST_F(RGBWPrograms, TheEditorWritesTheFlashTabShownAndItsLine)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    TframeRGBW_Flash *flash = ShowFlashes(f);
    ASSERT_NE(flash, nullptr);
    flash->tcMain->setCurrentWidget(flash->tiFlash[2]);
    EXPECT_TRUE(Written().empty());
    // The section button writes the record of the flash shown, here 200 + 8 * 2 = 216, and then
    // one step in bank 0 at position 22.
    f->imgProgSection->click();
    // Flash 3 of a new member: times 1, colours 32 and 33, one flash each, 100 %.
    EXPECT_EQ(Written(), R(1, 1, 216) + R(32, 33, 218) + R(1, 1, 220) + R(100, 100, 222) + R(0, 0, 22, 0));
}

TEST_F(RGBWPrograms, RandomIsStoredAsOneAndZero)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiCameleon);
    auto *cameleon = dynamic_cast<TframeRGBW_Cameleon *>(f->frRGBW_Cameleon);
    ASSERT_NE(cameleon, nullptr);
    EXPECT_EQ(cameleon->cbOverflowTime->currentIndex(), 10);
    EXPECT_EQ(cameleon->cbLevelTime->currentIndex(), 10);
    EXPECT_FALSE(cameleon->cbRandom->isChecked());
    EXPECT_EQ(cameleon->tbIntensity.bar->value(), 80);

    cameleon->cbRandom->click();
    EXPECT_EQ(Stored("RGBWCAMELEON", "RANDOM"), 1);
    // The record is two steps: the overflow and level times at 232, the intensity and the random
    // flag at 234. Both go out whichever control changed.
    EXPECT_EQ(Written(), R(10, 10, 232) + R(80, 1, 234));
    cameleon->cbRandom->click();
    EXPECT_EQ(Stored("RGBWCAMELEON", "RANDOM"), 0);
    EXPECT_EQ(Written(), R(10, 10, 232) + R(80, 0, 234));
    // The level time is the second value of its step; the 10 in front of it is the unchanged
    // overflow time.
    cameleon->cbLevelTime->setCurrentIndex(200);
    EXPECT_EQ(Written(), R(10, 200, 232) + R(80, 0, 234));
}

TEST_F(RGBWPrograms, WhiteFlowingIsMadeFromBothBoxes)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiSurprise);
    auto *surprise = dynamic_cast<TframeRGBW_Surprise *>(f->frRGBW_Surprise);
    ASSERT_NE(surprise, nullptr);
    // A new member: 80 %, both bits, 5 and 10.
    EXPECT_TRUE(surprise->cbFluent->isChecked());
    EXPECT_TRUE(surprise->cbWhite->isChecked());
    EXPECT_EQ(surprise->cbMinTime->currentIndex(), 5);
    EXPECT_EQ(surprise->cbMaxTime->currentIndex(), 10);
    EXPECT_TRUE(Written().empty());

    struct TCase {
        QCheckBox *box;
        int stored;
    };
    // Each click starts from the result of the one before. Flowing is bit 1 and white is bit 2, so
    // from 3 the clicks give 1, 3, 2 and 0.
    const TCase cases[] = {{surprise->cbWhite, 1}, {surprise->cbWhite, 3}, {surprise->cbFluent, 2}, {surprise->cbWhite, 0}};
    for (const TCase &c : cases) {
        c.box->click();
        EXPECT_EQ(Stored("RGBWSURPRISE", "WHITEFLOWING"), c.stored);
        EXPECT_EQ(Written(), R(80, c.stored, 236) + R(5, 10, 238));
    }
    surprise->cbMaxTime->setCurrentIndex(30);
    EXPECT_EQ(Written(), R(80, 0, 236) + R(5, 30, 238));
}

TEST_F(RGBWPrograms, TheDMXChannelsGoOutAsNibbles)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ShowTab(f, f->tiDMX);
    auto *dmx = dynamic_cast<TframeRGBW_DMX *>(f->frRGBW_DMX);
    ASSERT_NE(dmx, nullptr);
    // A channel that shares a byte with another has 16 choices, 0 to 15. The extra value has a
    // byte to itself and so 256.
    EXPECT_EQ(dmx->cbDMXRed->count(), 16);
    EXPECT_EQ(dmx->cbDMXExtraValue->count(), 256);
    EXPECT_EQ(dmx->cbDMXWhite->currentIndex(), 4);
    EXPECT_EQ(dmx->cbDMXExtraValue->currentIndex(), 255);

    dmx->cbDMXRed->setCurrentIndex(10);
    // Two channels share a byte: green high and red low, then white high and blue low. Green 2
    // with red 10 gives 0x2A, white 4 with blue 3 gives 0x43. The extra channel and its value
    // follow as whole bytes.
    EXPECT_EQ(Written(), R(0x2A, 0x43, 244) + R(5, 255, 246));
    dmx->cbDMXGreen->setCurrentIndex(11);
    EXPECT_EQ(Stored("RGBWDMX", "GREEN"), 11);
    // Green 11 changes the high half only, from 0x2A to 0xBA, and red keeps its 10.
    EXPECT_EQ(Written(), R(0xBA, 0x43, 244) + R(5, 255, 246));
    dmx->cbDMXExtraChannel->setCurrentIndex(200);
    EXPECT_EQ(Written(), R(0xBA, 0x43, 244) + R(200, 255, 246));
}

TEST_F(RGBWPrograms, AMemberWithoutRowsKeepsTheControlsAndStoresNothing)
{
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    struct TCase {
        QWidget *tab;
        const char *frame;
        std::function<void()> change;
    };
    // The sub-frames come with their tabs.
    TframeRGBW_Flash *flash = nullptr;
    // The lambdas below hold these pointers by reference, so they may be null while the table is
    // built but must be set before a change runs.
    TframeRGBW_Cameleon *cameleon = nullptr;
    TframeRGBW_Surprise *surprise = nullptr;
    TframeRGBW_DMX *dmx = nullptr;
    const std::vector<TCase> cases = {
        {f->tiFlashes, "TframeRGBW_Flash", [&] { flash->cbOnTimer->setCurrentIndex(9); }},
        {f->tiCameleon, "TframeRGBW_Cameleon", [&] { cameleon->cbRandom->click(); }},
        {f->tiSurprise, "TframeRGBW_Surprise", [&] { surprise->cbFluent->click(); }},
        {f->tiDMX, "TframeRGBW_DMX", [&] { dmx->cbDMXBlue->setCurrentIndex(9); }},
    };
    // Showing each tab for R first makes the sub-frames and fills them with R's values, which are
    // then still in the controls when E is opened.
    for (const TCase &c : cases)
        ShowTab(f, c.tab); // filled from R once
    flash = dynamic_cast<TframeRGBW_Flash *>(f->frRGBW_Flash);
    cameleon = dynamic_cast<TframeRGBW_Cameleon *>(f->frRGBW_Cameleon);
    surprise = dynamic_cast<TframeRGBW_Surprise *>(f->frRGBW_Surprise);
    dmx = dynamic_cast<TframeRGBW_DMX *>(f->frRGBW_DMX);
    ASSERT_TRUE(flash && cameleon && surprise && dmx);
    // The tabs and frames taken from R's editor are used again for E, so the test relies on the
    // editor staying the same object when the member changes.
    f = OpenRGBW(QStringLiteral("E"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame);
        // A new capture for each frame, so the message of an earlier one can't satisfy the check.
        LogCapture log;
        ShowTab(f, c.tab);
        EXPECT_TRUE(log.contains(QLatin1String(c.frame) + QStringLiteral(".ActivateTheFrame/Locate failed")));
        // The control still shows R's value and can be operated. With no row found the change must
        // neither be stored nor sent, or it could end up in the row of the member shown before.
        c.change();
        EXPECT_TRUE(Written().empty());
    }
    // R's values stay shown, and nothing reached R's rows either.
    EXPECT_EQ(cameleon->cbOverflowTime->currentIndex(), 10);
    EXPECT_EQ(Stored("RGBWCAMELEON", "RANDOM"), 0);
    EXPECT_EQ(Stored("RGBWDMX", "BLUE"), 3);
    EXPECT_EQ(Stored("RGBWF", "ONTIME", 1), 1);
    // The changes made no row for E either.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM RGBWF WHERE MEMBERID = 'E'")).toInt(), 0);
}
