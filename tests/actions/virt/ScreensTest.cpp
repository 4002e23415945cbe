// Not a test: the screenshot driver of the virtual-control editor. Run by
// hand under Xvfb to look at it:
//   TRAMVELO_SCREENSHOTS=<folder> xvfb-run -s "-screen 0 1280x800x24"
//       test_actions_virt --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "VirtFixture.h"
#include "support/Screenshots.h"

using namespace trv::test;

namespace {
class VirtScreens : public VirtFixture {
protected:
    QString dir;
    bool ready()
    {
        dir = ScreenshotFolder();
        if (dir.isEmpty())
            return false;
        main->resize(1280, 800);
        main->show();
        return true;
    }
    void save(const char *name) { SaveScreenshot(main.get(), dir, name); }
};
} // namespace

TEST_F(VirtScreens, DISABLED_SavePictures)
{
    if (!ready())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeVirtSturing *f = OpenOn(QStringLiteral("P24"), 7);
    ASSERT_NE(f, nullptr);
    f->mShowFlank->trigger();
    save("virt-block");
    f = OpenOn(QStringLiteral("TMR"), 8);
    ASSERT_NE(f, nullptr);
    save("virt-timer");
    f = OpenOn(QStringLiteral("P23"), 5);
    ASSERT_NE(f, nullptr);
    save("virt-flank-error");
    f->btnNewFunction->click();
    f->cbManual->setChecked(true);
    save("virt-new");
}
