// Pictures of the DMX controller editor for a person to look at (run by
// hand under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "editors/dmx/DMXHarness.h"

#include "support/Screenshots.h"

using namespace trv::test;

namespace {

class DMXScreens : public DMXHarness {};

} // namespace

TEST_F(DMXScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TDMX *f = open(QStringLiteral("X4"));
    ASSERT_NE(f, nullptr);
    f->tcLoops->setCurrentIndex(3);
    f->btnPreset[4]->click();
    f->Steps[1].btnCopy->click();
    SaveScreenshot(main.get(), dir, "dmx-loops");
    f->tcDMX->setCurrentWidget(f->tiParameters);
    SaveScreenshot(main.get(), dir, "dmx-parameters");
    f->tcDMX->setCurrentWidget(f->tiStuuradres);
    SaveScreenshot(main.get(), dir, "dmx-relay");
}
