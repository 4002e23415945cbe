// Pictures of the astro clock editor for a person to look at (run by hand
// under Xvfb with TRAMVELO_SCREENSHOTS naming a folder).
#include "integrations/IntegrationEditors.h"
#include "integrations/astro/frAstro.h"
#include "integrations/uTimeZones.h"
#include "support/EditorHarness.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Walks the astro clock editor through four of its tabs and saves a picture of each in the folder
// ScreenshotFolder gives. The fixture registers the integration editors, and the test then opens
// the frame by name and sets its tab and controls by hand before each picture. No picture is
// compared with another, so how they look is left to the person.
class AstroScreens : public EditorHarness {
protected:
    void RegisterEditors() override { RegisterIntegrationEditors(); }
};

TEST_F(AstroScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    // Set before the editor opens, so the pictures do not depend on the zone of the machine.
    TTimeZones::SetSystemZone(QTimeZone(QByteArray("Europe/Brussels")));
    main->resize(1024, 768);
    main->show();
    Open(QStringLiteral("Astro"));
    auto *f = Editor<TframeAstro>(QStringLiteral("TframeAstro"));
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiSystem);
    // findText gives -1 for a text not in the list, and index -1 clears the choice, so the text
    // must match an entry exactly.
    f->fAstroConfig->cbeUTC->setCurrentIndex(
        f->fAstroConfig->cbeUTC->findText(QStringLiteral("(UTC-03:30) Newfoundland, Newfoundland Standard Time, NST")));
    SaveScreenshot(main.get(), dir, "astro-system-settings");
    f->tcMain->setCurrentWidget(f->tiSteps);
    f->fAstroTimes->cbeOffset->setCurrentIndex(1);
    SaveScreenshot(main.get(), dir, "astro-steps");
    f->tcMain->setCurrentWidget(f->tiSettings);
    SaveScreenshot(main.get(), dir, "astro-settings");
    f->tcMain->setCurrentWidget(f->tiFlags);
    f->fAstroFlags->tcFlags->setCurrentWidget(f->fAstroFlags->tiIntervalFlag);
    SaveScreenshot(main.get(), dir, "astro-flags");
    // An invalid QTimeZone takes the replacement away again.
    TTimeZones::SetSystemZone(QTimeZone());
}

} // namespace
