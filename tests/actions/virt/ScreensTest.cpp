// Not a test: the screenshot driver of the virtual-control editor. Run by
// hand under Xvfb to look at it:
//   TRAMVELO_SCREENSHOTS=/tmp/shots xvfb-run -s "-screen 0 1280x800x24"
//       test_actions_virt --gtest_also_run_disabled_tests --gtest_filter=*Screens*
// (one command line)
#include "VirtFixture.h"

#include <QDir>

using namespace trv::test;

namespace {
class VirtScreens : public VirtFixture {
protected:
    QString dir;
    bool ready()
    {
        dir = qEnvironmentVariable("TRAMVELO_SCREENSHOTS");
        if (dir.isEmpty())
            return false;
        QDir().mkpath(dir);
        main->resize(1280, 800);
        main->show();
        return true;
    }
    void save(const char *name)
    {
        waitFor([] { return false; }, 300);
        main->grab().save(dir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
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
