// Pictures of the legacy input editors for a person to look at (run by
// hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "LegacyInputHarness.h"

#include "support/Screenshots.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Fills the boards and the receiver with some extra lines, opens each editor and saves pictures of
// its pages and grid orders. It compares nothing, so a run only shows that the editors open and
// can be drawn. Both tests carry the DISABLED_ prefix, which Google Test leaves out of a normal
// run, and they skip themselves when no folder is named.
class LegacyInputScreens : public LegacyInputHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        auto l = LegacyInputHarness::MoreLines();
        l.push_back({"InOld", "B20", 22, "T2", 32, -1, "FLANK = 4"});
        l.push_back({"InOld", "B20", 26, "T2", 16, 0, "FLANK = 9"});
        l.push_back({"OldRC5", "IR", 66, "T2", 16, -1});
        l.push_back({"OldRC5", "IR", 3, "T2", 32, 0});
        return l;
    }
};

} // namespace

TEST_F(LegacyInputScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TInOld *f = OpenInOld(QStringLiteral("B20"));
    ASSERT_NE(f, nullptr);
    Select(f, 3, 2);
    SaveScreenshot(main.get(), dir, "inold-switches");
    f->btnFlank->click();
    SaveScreenshot(main.get(), dir, "inold-flank-list");
    f->ChooseFlank(-1);
    f->pcInOld->setCurrentWidget(f->tsTimers);
    SaveScreenshot(main.get(), dir, "inold-timers");
    f->pcInOld->setCurrentWidget(f->tsTest);
    SaveScreenshot(main.get(), dir, "inold-test");
}

TEST_F(LegacyInputScreens, DISABLED_SaveInfraredPictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    // Group bits 16 and 2, and a module option.
    f->cbParameter[0]->setChecked(true);
    f->cbParameter[3]->setChecked(true);
    f->cbparameter[0]->setChecked(true);
    SaveScreenshot(main.get(), dir, "oldrc5-grid");
    f->btnOldList->click();
    SaveScreenshot(main.get(), dir, "oldrc5-grid-by-line");
}
