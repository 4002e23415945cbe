// Pictures of the RGBW editor for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "integrations/rgbw/RGBWHarness.h"

#include "support/Screenshots.h"

using namespace trv::test;

namespace {

class RGBWScreens : public RGBWHarness {};

} // namespace

TEST_F(RGBWScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    TframeRGBW *f = OpenRGBW(QStringLiteral("R"));
    ASSERT_NE(f, nullptr);
    ShowTab(f, f->tiColors, f->tiBaseColors);
    f->fRGBW_Colors->rectCol0Click(19);
    SaveScreenshot(main.get(), dir, "rgbw-colours");
    f->fRGBW_Colors->rectCol0DblClick(8);
    SaveScreenshot(main.get(), dir, "rgbw-colours-test-intensity");
    Advance(3000);
    f->fRGBW_Colors->ShowWaiting();
    SaveScreenshot(main.get(), dir, "rgbw-colours-waiting");
    f->fRGBW_Colors->HideWaiting();
    ShowTab(f, f->tiColors, f->tiToggle);
    SaveScreenshot(main.get(), dir, "rgbw-toggle");
    ShowTab(f, f->tiCameleon);
    SaveScreenshot(main.get(), dir, "rgbw-cameleon");
}
