#pragma once
// The editor of the RGBW LED controller (member types 121 "RGBW_" and 123,
// its DMX variant, keys "RGBW" and "RGBW_DMX"): a tab per group of light
// settings, each holding a sub-frame (RGBWSubFrame.h) that edits one or
// more RGBW tables and writes every change into the module; a header image
// that writes the visible tab's section into the module again; live test
// buttons (RGBWLive.h); and a hidden "Test" tab with the live-test frame.
// Each tab's sub-frame and controls are made when the tab is first shown
// (shell/PagesOnFirstShow.h); the sub-frames fill themselves from the
// member's rows each time their tab is shown, so nothing waits for a tab
// that is not made.
//
// The section of each tab (the writers are those of DB2Mod_RGBW.h; lines
// are the member's action lines in bank 0):
//
//   tab           writes
//   Parameters    configuration record, lines 10 (relay) and 16 (night function)
//   Kleuren       colours 0-35, a bus series with the window free between colours
//   Cameleon      Cameleon record, line 18
//   Surprise      Surprise record, line 19
//   Flashes       flash n of the flash tab shown (1-4), line 19 + n
//   DMX           DMX channel map
//   Test          nothing
//
// Window thread; the frame is made once and lives as long as the window.
#include "shell/EditorPage.h"

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTabWidget;
class TBusSequence;
class TPagesOnFirstShow;
class TRGBWSubFrame;
class TframeRGBWColorSelector;
class TframeRGBW_Colors;
class TframeRGBW_Toggle;
namespace trv {
class Timer;
}

class TframeRGBW : public QWidget {
public:
    explicit TframeRGBW(QWidget *owner);
    ~TframeRGBW() override;

    void CreateTheFrame();
    void ActivateTheFrame();
    // Drives the module to intensity 100 and says so for 3 seconds.
    void ShowTestIntensity();

    void imgProgSectionClick();
    void tcMainChange();
    void tcColorsChange();
    void Button2Click();
    void slIntensityChange();
    void btnTestCameleonClick();
    void btnTestSurpriseClick();
    void btnTestResetClick();
    void mShowTestClick();
    void tiShowTestIntensityTimer();

    // Whether the 36 colours are being written.
    bool WritingColours() const;

    // The sub-frames, null until their tab is first shown (a sub-frame that
    // is not registered stays null and its tab says it is not available);
    // the colour selector comes with "Kleuren", above the palette and the
    // toggle colour.
    TframeRGBWColorSelector *fRGBWColorSelector = nullptr;
    TframeRGBW_Colors *fRGBW_Colors = nullptr;
    TframeRGBW_Toggle *frRGBW_Toggle = nullptr;
    TRGBWSubFrame *frRGBWTestApplCmds = nullptr, *frRGBW_Flash = nullptr, *frRGBW_Cameleon = nullptr,
                  *frRGBW_Surprise = nullptr, *frRGBW_Config = nullptr, *frRGBW_DMX = nullptr;

    QLabel *lblModuleName = nullptr, *lblOrigin = nullptr;
    QPushButton *imgHelp = nullptr, *imgProgSection = nullptr;
    QAction *mShowTest = nullptr;
    QTabWidget *tcMain = nullptr, *tcColors = nullptr;
    QWidget *tiParams = nullptr, *tiColors = nullptr, *tiCameleon = nullptr, *tiSurprise = nullptr, *tiFlashes = nullptr,
            *tiDMX = nullptr, *tiTest = nullptr, *tiBaseColors = nullptr, *tiToggle = nullptr;
    QWidget *loRGBWColorSelector = nullptr, *loColors_RGBWColors = nullptr;
    QPushButton *Button2 = nullptr, *btnTestCameleon = nullptr, *btnTestReset = nullptr, *btnTestSurprise = nullptr,
                *Button3 = nullptr;
    QSlider *slIntensity = nullptr;
    QLabel *lblShowTestIntensity = nullptr;
    trv::Timer *tiShowTestIntensity = nullptr;

private:
    void ActivateSubFrame();
    // The 36 colours (or the 9 scenes) of the member from number first on,
    // one writer call per step of the colour series, all reading through
    // one private instance; false when the series could not start.
    bool writeColours(const QString &memberId, bool scenes = false, int first = 0);
    // Puts the sub-frame of class into its tab (or the not-available page).
    TRGBWSubFrame *placeSubFrame(const QString &className, QWidget *tab, bool fill);
    // The controls of "Kleuren" below its sub-tabs (the selector, the test
    // button), of its palette sub-tab and of its toggle colour sub-tab.
    void buildColours();
    void buildPalette();
    void buildToggle();
    void setTabShown(QWidget *tab, bool shown);

    TEditorPage page{this, QStringLiteral("TframeRGBW")};
    TPagesOnFirstShow *pages = nullptr;
    TBusSequence *colourSeries = nullptr;
};

// Registers the editor and its sub-frames. Called from
// RegisterIntegrationEditors().
void RegisterRGBWEditor();
