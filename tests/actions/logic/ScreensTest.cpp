// Not a test: the screenshot driver of the AND editor with its lamps lit
// by the module's answers. Run by hand under Xvfb to look at it:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_actions_logic --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "LogicFixture.h"
#include "support/Screenshots.h"

using namespace trv::test;

namespace {
class LogicScreens : public LogicFixture {};
} // namespace

TEST_F(LogicScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->resize(1280, 800);
    main->show();
    // Five conditions met and the output on.
    trv::fake::FakeBusModule &m = Module(2, 5);
    m.dsAnswers = {{2, {{31, 0xBF}}}, {3, {{48, 0xBF}}}};
    TframeAndLogic *a = And(QStringLiteral("AND1"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitDecoded(48, 0xBF));
    SaveScreenshot(main.get(), dir, "and-lamps");
}
