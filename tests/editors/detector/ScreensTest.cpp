// Pictures of the voltage and motion detector editors for a person to look
// at (run by hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "editors/detector/DetectorHarness.h"

#include "support/Screenshots.h"

#include <QPushButton>

using namespace trv::test;

TEST_F(DetectorHarness, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    AddModule(5, 2, {{2, {{0x01, 0xBF}}}, {3, {{0, 0xBF}}}});
    TVSN *f = openVSN(QStringLiteral("D2"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(WaitDecoded(0, 0xBF) || f->lamps->Tag(1) == 1);
    SaveScreenshot(main.get(), dir, "voltage-detector");
    ASSERT_NE(openMVD(QStringLiteral("M2")), nullptr);
    SaveScreenshot(main.get(), dir, "motion-detector");
}
