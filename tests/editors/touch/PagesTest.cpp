// What the touchscreen editor's pages share: a page whose fill fails, the
// first free line, the screen switches.
#include "TouchHarness.h"

#include "platform/log/Log.h"

#include <QTest>

using namespace trv::test;

namespace {

class TouchPages : public TouchHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = TouchHarness::Members();
        m[0].more = "PARAM8 = -1";
        return m;
    }
    std::vector<TLineRow> MoreLines() const override
    {
        std::vector<TLineRow> l = TouchHarness::MoreLines();
        // Button 6 uses all four action lines.
        for (int nr : {51, 53, 55, 57})
            l.push_back({"HQI", "T1", nr, "R1", 48, -1, "FLANK = 1"});
        // Button 4's glyph number is one the panel has no glyph for.
        setLineRow(l, {"HQI", "T1", 1004, "DATAW", 0, 0, "DATANAME = 'Berging', DATAAD = 40"});
        return l;
    }
};

} // namespace

TEST_F(TouchPages, APageWhoseFillFailsIsLoggedAndTheEditorStaysUsable)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    int fills = 0;
    f->Steps(hqi::TPage::Thermo).fill = [&] {
        ++fills;
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the sensor's row is gone"));
    };
    LogCapture log;
    f->ShowPage(hqi::TPage::Thermo);
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHQI.Refill: EDatabaseError: the sensor's row is gone")));
    EXPECT_FALSE(f->Loading);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Touch hal"));
    // Back on the buttons: filled as before.
    f->ShowPage(hqi::TPage::Buttons);
    EXPECT_EQ(f->tiles[0].edButtonText->text(), QStringLiteral("Keuken"));
    // Programming the settings page sends nothing, its texts neither.
    f->ShowPage(hqi::TPage::Settings);
    Quiet();
    f->header.imgProgSection->click();
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchPages, TheFirstFreeLineAndAButtonWithAllFourLinesUsed)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FirstFreeLine(0), 3); // button 1: lines 1 and 2 used
    EXPECT_EQ(PickerDriver::CursorLine(), 10);
    f->tcButtons->setCurrentIndex(1);
    QTest::mouseClick(f->tiles[1].rect, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(f->FilterNr, 6);
    EXPECT_FALSE(f->imgInsertStart->isVisibleTo(f));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));
    EXPECT_EQ(f->FirstFreeLine(0), -1);
    EXPECT_EQ(PickerDriver::CursorLine(), 57);
    // No free line: nothing goes to the picker.
    EXPECT_FALSE(f->InsertALine(f->FirstFreeLine(0)));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
}

TEST_F(TouchPages, TheScreenSwitchesShowTheParametersAndSendThem)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbParameter[8]->text(), QStringLiteral("Muziek: NIET gebruiken"));
    EXPECT_EQ(f->cbParameter[4]->text(), QStringLiteral("Codeklavier: NIET gebruiken"));
    EXPECT_TRUE(f->cbParameter[8]->isChecked());
    EXPECT_FALSE(f->cbParameter[4]->isChecked());
    EXPECT_TRUE(f->cbParameter[3]->isHidden());
    f->ShowPage(hqi::TPage::Settings);
    Quiet();
    f->cbParameter[4]->setChecked(true);
    // Param4 and Param8: bits 3 and 7 of the low byte.
    EXPECT_EQ(Written(), step(0x88, 0, 0));
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("PARAM4")).toInt(), -1);
}

TEST_F(TouchPages, AStoredGlyphNumberWithoutAGlyphShowsGlyphZero)
{
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tiles[3].gpPicker->Glyph(), 0);
    // Not the glyph the tile showed for button 8.
    f->tcButtons->setCurrentIndex(1);
    ASSERT_EQ(f->tiles[3].gpPicker->Glyph(), 4);
    f->tcButtons->setCurrentIndex(0);
    EXPECT_EQ(f->tiles[3].gpPicker->Glyph(), 0);
    EXPECT_EQ(f->tiles[3].edButtonText->text(), QStringLiteral("Berging"));
    EXPECT_TRUE(Written().empty());
}
