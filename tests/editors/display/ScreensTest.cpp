// Pictures of the display editors for a person to look at (run by hand
// under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "editors/display/DisplayHarness.h"

#include "editors/display/frQPM.h"
#include "editors/display/frQPT.h"
#include "support/Screenshots.h"

#include <QTabBar>

using namespace trv::test;

TEST_F(DisplayHarness, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto *t = OpenEditor<TframeQPT>(QStringLiteral("T1"), QStringLiteral("QPT"), QStringLiteral("TframeQPT"));
    ASSERT_NE(t, nullptr);
    t->tcMain->setCurrentIndex(1);
    SaveScreenshot(main.get(), dir, "thermostat-display-editor");
    auto *m = OpenEditor<TframeQPM>(QStringLiteral("M1"), QStringLiteral("QPM"), QStringLiteral("TframeQPM"));
    ASSERT_NE(m, nullptr);
    SaveScreenshot(main.get(), dir, "music-display-editor");
    m->tcMain->setCurrentIndex(10);
    SaveScreenshot(main.get(), dir, "music-display-editor-volume");
}
