// Pictures of the clock editor for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "RTCHarness.h"

#include "support/Screenshots.h"

#include <QStackedWidget>

using namespace trv::test;

namespace {

class RTCScreens : public RTCHarness {
protected:
    QStringList MoreRows() const override
    {
        return Switch1InUse() + QStringList{
            set("C83", 2, 1, "ACTIONID = 'L2', \"FUNCTION\" = 16, ON_OFF = -1, HRS = 23, \"MIN\" = 15, DOW = 127"),
            set("C83", 3, 1, "ACTIONID = 'L1', \"FUNCTION\" = 48, ON_OFF = 0, HRS = 7, \"MIN\" = 5, DOW = 96, \"DAY\" = 1,"
                             " MON = 5, ACTIONINFO = 'Tuin 1 mei'"),
            set("C82", 2, 1, "ACTIONID = 'L1', \"FUNCTION\" = 48, ON_OFF = -1, HRS = 6, \"MIN\" = 30, DOW = 8, FLANK = 1"),
            set("C82", 2, 2, "ACTIONID = 'L1', \"FUNCTION\" = 16, ON_OFF = -1"),
        };
    }
};

} // namespace

// GoogleTest passes over a test with the DISABLED_ prefix unless it is told to run disabled tests
// too.
TEST_F(RTCScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // The entry for 13 holds six words ending in 12, the word awaited before the module time
    // picture.
    AddModule(1, 9, {{4, {{0x05, 0xBF}}}, {5, {{0x00, 0xBF}}}, {6, {{0x00, 0xBF}}},
                     {13, {{30, 0x91}, {59, 0x91}, {23, 0x91}, {7, 0x91}, {31, 0x91}, {12, 0x91}}}});
    // A fixed moment, so that what is drawn from this clock does not change from run to run.
    clock->setNow(QDateTime(QDate(2026, 12, 13), QTime(15, 42, 10)));
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    f->imgCondition->click();
    // Two entries of the module answer with this same word, hence one wait for each.
    ASSERT_TRUE(WaitDecoded(0x00, 0xBF));
    ASSERT_TRUE(WaitDecoded(0x00, 0xBF));
    SaveScreenshot(main.get(), dir, "clock-switch-list");
    Choose(f, 3);
    SaveScreenshot(main.get(), dir, "clock-switch-custom-text");
    f->btnGoSettings->click();
    f->cbAutoTime->click();
    f->btnAskTime->click();
    ASSERT_TRUE(WaitDecoded(12, 0x91));
    SaveScreenshot(main.get(), dir, "clock-module-time");
    // The second click undoes the first, made for the picture just saved.
    f->cbAutoTime->click();
    f->btnGoActions->click();
    OpenClock(QStringLiteral("C82"));
    Choose(f, 2);
    SaveScreenshot(main.get(), dir, "clock-pulse-switch");
}
