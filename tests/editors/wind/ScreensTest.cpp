// Pictures of the wind sensor editor and the legacy wind sensor form for a
// person to look at (run by hand under Xvfb with TRAMVELO_SCREENSHOTS
// naming a folder).
#include "editors/wind/WindHarness.h"

#include "support/Screenshots.h"

#include <QTabBar>

using namespace trv::test;

TEST_F(WindHarness, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    AddModule(6, 1, {{3, {{0x13, 0xBF}}}});
    ASSERT_NE(openWind(QStringLiteral("W1")), nullptr);
    SaveScreenshot(main.get(), dir, "wind-sensor");
    AddModule(6, 2, {{2, {{0x0F, 0xBF}}}});
    TANQ *f = openLegacy(QStringLiteral("W2"));
    ASSERT_NE(f, nullptr);
    SaveScreenshot(main.get(), dir, "legacy-wind-settings");
    f->cbparameter1->click();
    f->tbcSettings->setCurrentIndex(3);
    f->imgCondition->click();
    ASSERT_TRUE(WaitDecoded(0x0F, 0xBF));
    SaveScreenshot(main.get(), dir, "legacy-wind-conditions");
}
