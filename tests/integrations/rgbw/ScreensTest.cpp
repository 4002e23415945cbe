// Pictures of the RGBW editor for a person to look at (run by hand under
// Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "integrations/rgbw/RGBWHarness.h"

#include "data/uOpenDataSets.h"
#include "integrations/rgbw/DMXWSliders.h"
#include "integrations/rgbw/RGBWConfig.h"
#include "integrations/rgbw/RGBWPrograms.h"
#include "support/Screenshots.h"

#include <QTabWidget>

using namespace trv::test;

namespace {

class RGBWScreens : public RGBWHarness {};

} // namespace

// GoogleTest leaves out tests whose name starts with DISABLED_ unless it is told to run them too,
// so this one does not slow down or fail a normal run.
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
    ShowTab(f, f->tiSurprise);
    SaveScreenshot(main.get(), dir, "rgbw-surprise");
    ShowTab(f, f->tiFlashes);
    // The flash frame is held under a more general type, hence the cast; the picture is taken
    // either way, but the second tab is chosen only if the cast succeeds.
    if (auto *flash = dynamic_cast<TframeRGBW_Flash *>(f->frRGBW_Flash))
        flash->tcMain->setCurrentIndex(1);
    SaveScreenshot(main.get(), dir, "rgbw-flashes");
    ShowTab(f, f->tiDMX);
    SaveScreenshot(main.get(), dir, "rgbw-dmx");
    Db().exec(QStringLiteral("UPDATE RGBW SET ACTIONID = 'T', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R' AND ACTIONNR IN (10, 16)"));
    TOpenDataSets::RGBWOpen();
    ShowTab(f, f->tiCameleon);
    ShowTab(f, f->tiParams);
    SaveScreenshot(main.get(), dir, "rgbw-parameters");
    f->mShowTest->trigger();
    ShowTab(f, f->tiTest);
    SaveScreenshot(main.get(), dir, "rgbw-test");
    TDMXWSliders *form = TDMXWSliders::Instance();
    // ShowModal has to come back while the form is still open, since the slider is moved and the
    // picture taken after it.
    form->ShowModal();
    form->slDMXG->setValue(77);
    SaveScreenshot(form, dir, "dmx-sliders");
    delete form;
}
