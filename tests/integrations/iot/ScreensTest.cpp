// Pictures of the voice-control frame and the Hue placeholder for a person
// to look at (run by hand under Xvfb with TRAMVELO_SCREENSHOTS naming a
// folder).
#include "integrations/IntegrationEditors.h"
#include "integrations/iot/frIOT_VoiceCtrl.h"
#include "support/EditorHarness.h"
#include "support/Screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace trv::test;

namespace {

// Fills the voice-control frame with made-up members, addresses and a test result, saves its
// picture, then opens the Hue placeholder and saves that too. The fixture supplies the member rows
// and registers the editors before the test opens them by name. Nothing is compared; the pictures
// are for the eye.
class IoTScreens : public EditorHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"R1", 2, 5, 1, "SWC_4", "Relais keuken"},
                {"S2", 1, 2, 19, "SDim", "Sfeer twee", "SELECTABLE = 50"},
                {"S5", 1, 5, 19, "SDim", "Sfeer vijf"},
                {"S225", 1, 225, 19, "SDim", "Ontbijt"}};
    }
    void RegisterEditors() override { RegisterIntegrationEditors(); }
};

TEST_F(IoTScreens, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    main->resize(1024, 768);
    main->show();
    Open(QStringLiteral("IOT_VoiceCtrl"));
    auto *f = Editor<TframeIOT_VoiceCtrl>(QStringLiteral("TframeIOT_VoiceCtrl"));
    ASSERT_NE(f, nullptr);
    f->edInternIP->setText(QStringLiteral("192.168.1.20"));
    f->edExternIP->setText(QStringLiteral("203.0.113.9"));
    // Set directly on the frame, like the addresses above, so the picture needs no real network
    // settings.
    f->ThePort = 10014;
    f->lvMembers->setCurrentRow(1);
    // Choosing a row from code does not send Qt's click signal, so the click handler is called by
    // hand.
    f->lvMembersItemClick();
    // Written straight into the label, in place of running a test; 1.5 fits member S5 above.
    f->lblTestResult->setText(QStringLiteral("1.5 Sfeer vijf(OK)"));
    SaveScreenshot(main.get(), dir, "voice-control");
    Open(QStringLiteral("IOT_HUE"));
    SaveScreenshot(main.get(), dir, "hue-placeholder");
}

} // namespace
