// Pictures of the touchscreen editor for a person to look at (run by hand
// under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "TouchHarness.h"

#include "support/Screenshots.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

using namespace trv::test;

namespace {

class TouchScreens : public TouchHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        std::vector<TLineRow> l = TouchHarness::MoreLines();
        l.push_back({"HQI", "T1", 10, "R2", 16, -1, "FLANK = 2"});
        return l;
    }
};

} // namespace

// The DISABLED_ prefix keeps this out of a normal run; googletest runs it only when disabled tests
// are asked for.
TEST_F(TouchScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    SaveScreenshot(main.get(), dir, "touch-buttons");
    f->lblKnoeien->setVisible(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The press goes straight to the label and is handled before sendEvent returns, so the event
    // can live on the stack.
    QCoreApplication::sendEvent(f->lblKnoeien, &press);
    f->cbAutoLed->setChecked(false);
    f->cbEnableEdits->setChecked(true);
    f->mChangeFunction->setChecked(true);
    SaveScreenshot(main.get(), dir, "touch-buttons-options");
    f->btnFlank[0]->click();
    SaveScreenshot(main.get(), dir, "touch-flank-panel");
    // The panel is closed again so that it does not cover the pictures that follow.
    f->panFlank->imgCancelFlank->click();
    f->tcButtons->setCurrentIndex(1);
    SaveScreenshot(main.get(), dir, "touch-buttons-5-8");
    // The second tab shows buttons 5 to 8 on the same four tiles, so tile 2 is button 7 here. The
    // click returns with the picker still open, which lets the test go on to photograph it.
    f->tiles[2].btnPickerBut->click();
    TImageSelHQI *picker = TImageSelHQI::Instance();
    ASSERT_TRUE(picker->isVisible());
    SaveScreenshot(picker, dir, "touch-glyph-picker");
    picker->edSearchName->setText(QStringLiteral("ro"));
    // The new search text is applied to the list by this call, which also selects the first glyph
    // found.
    picker->ShowImages(0);
    SaveScreenshot(picker, dir, "touch-glyph-picker-search");
    // Takes the whole screen instead of one widget, so the picture shows where the picker stands
    // relative to the editor.
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/touch-glyph-picker-screen.png"));
}

namespace {

// An HCQ sensor on the thermostat page and a few user codes.
class TouchPageScreens : public TouchHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        std::vector<TMemberRow> m = TouchHarness::Members();
        m.push_back({"H1", 3, 12, 31, "HCQ_12", "Klimaat living", "STRVAL1 = 'Nacht', STRVAL2 = 'Dag', STRVAL5 = 'Koelen'"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        std::vector<TLineRow> l = TouchHarness::Lines();
        for (int nr = 1032; nr <= 1091; ++nr)
            l.push_back({"HQI", "T1", nr});
        setLineRow(l, {"HQI", "T1", 120, "H1", 48, -1});
        setLineRow(l, {"HQI", "T1", 124, "R1", 48, -1});
        setLineRow(l, {"HQI", "T1", 125, "R1", 16, -1});
        // Slot 1 has its name in 1032 and its code in 1033; slot 2 follows four rows later, in
        // 1036 and 1037.
        setLineRow(l, {"HQI", "T1", 1032, "DATAW", 0, 0, "DATANAME = 'Bewoner'"});
        setLineRow(l, {"HQI", "T1", 1033, "DATAW", 0, 0, "DATANAME = '1357', DATAAD = 3"});
        setLineRow(l, {"HQI", "T1", 1036, "DATAW", 0, 0, "DATANAME = 'Poetsvrouw'"});
        setLineRow(l, {"HQI", "T1", 1037, "DATAW", 0, 0, "DATANAME = '4444', DATAAD = 1"});
        return l;
    }
};

} // namespace

TEST_F(TouchPageScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeHQI *f = OpenHQI();
    ASSERT_NE(f, nullptr);
    f->ShowPage(hqi::TPage::Thermo);
    SaveScreenshot(main.get(), dir, "touch-thermostat");
    f->ShowPage(hqi::TPage::Music);
    SaveScreenshot(main.get(), dir, "touch-music");
    f->ShowPage(hqi::TPage::Keypad);
    // Slot 2 is the one with the name Poetsvrouw and only output 1.
    f->SelectCodeSlot(2);
    SaveScreenshot(main.get(), dir, "touch-keypad");
    f->edCodeName->setText(QStringLiteral("Poets#"));
    // The name is set by code and not typed, so the check is called directly to bring up the
    // warning for the #.
    f->CheckCodeName();
    SaveScreenshot(main.get(), dir, "touch-keypad-warning");
    f->ShowPage(hqi::TPage::Settings);
    SaveScreenshot(main.get(), dir, "touch-settings");
}
