// Pictures of the switch-point editors for a person to look at (run by
// hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "SwitchPointHarness.h"

#include "support/Screenshots.h"

#include <QPushButton>

using namespace trv::test;

namespace {

class SwitchPointScreens : public SwitchPointHarness {
protected:
    std::vector<TLineRow> Lines() const override
    {
        auto l = SwitchPointHarness::Lines();
        setLineRow(l, {"PHQ", "L1", 5, "R1", 16, -1});
        setLineRow(l, {"PHQ", "L1", 9, "R1", 48, -1});
        setLineRow(l, {"PHQ", "L1", 10, "R2", 32, 0});
        return l;
    }
};

} // namespace

TEST_F(SwitchPointScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto *f = openPHQ();
    ASSERT_NE(f, nullptr);
    report(1, 10, 3, 30);
    SaveScreenshot(main.get(), dir, "phq-switch-point-1");
    EXPECT_LE(main->width(), 1024);
    f->imgChangeDesc[1]->click();
    SaveScreenshot(main.get(), dir, "phq-rename");
    f->imgCloseDescription->click();
    auto *a = openAN10V();
    ASSERT_NE(a, nullptr);
    report(0, 128, 4, 40);
    SaveScreenshot(main.get(), dir, "an10v");
}
