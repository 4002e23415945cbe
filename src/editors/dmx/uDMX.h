#pragma once
// The DMX controller editor (key "DMX"; member type 18, VERSION "DMX_200" to
// "DMX_204"): the RGB(W) light controller with DMX512 output. A form: its
// controls are moved onto the main window's page tiModDMX. It sets the
// module's parameters, its Set colour and its fade and rainbow speeds, the
// relay line that names the relay switching the LED supply, and four colour
// loops of eight steps; it programs them, tests the module and its loops,
// and drives the module's colour live (sliders, quick colours, a copied
// colour and ten presets kept in "DMXPresets.txt").
//
// Module memory as this editor writes it:
//
//   line 2      (MODINFO2, MODINFO3)   Set colour red, green
//   line 3      (MODINFO4, MODINFO5)   Set colour blue, white
//   line 4      (MODINFO1, MODINFO6)   fade speed, rainbow speed (1..255)
//   line 5      relay line             "Relais sturing" (picker class 104), PARAM6 while set
//   32..127     the loops              DMXLoops.h
//   params      PARAM1 status (not on firmware 200), 2 no scenes, 4 no group
//               reset, 5 fourth channel (white), 7/8 loops continuous,
//               9..12 loop times in minutes, 14/15 synchronisation master,
//               slave (firmware 204 on)
//
// Live colour: each channel word is (level, 0xE0 + code) then (address,
// 0x60 + group), code 11 red, 12 green, 13 blue, 14 white, with 200 ms after
// each; the words of one click go out as one series on this form, and a
// series started meanwhile waits behind it, so the order is kept and the
// window never waits. The module's level report (Value words of groups 1..4,
// then the module's own System word) sets the sliders and sends nothing;
// another module's report is not this member's.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"
#include "editors/dmx/DMXLoops.h"
#include "editors/dmx/DMXPresets.h"

#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;

class TDMX : public QWidget, public TEditorState {
public:
    explicit TDMX(QWidget *owner);
    ~TDMX() override;

    void FormCreate();
    void FormActivate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void ShowParameters();
    void SetLoopFilter();
    void ShowLoop();
    bool StoreLoop();
    void FilterRelayLine();
    void ShowRelayLine();
    void ProgramRelayLine();
    void SendTimers();
    void SendLoopCommand(int code);
    void AskStatus();
    void imgProgSectionClick();
    void mCreateDataSetClick();

    // ---- live colour --------------------------------------------------------
    void LoadPresets();
    // Writes the copied colour into preset slot n (1..10); a file that cannot
    // be written leaves the presets as they were and says so.
    void SavePreset(int slot);
    void ApplyPreset(const dmx::TDMXColour &colour);
    // Sends one channel (11..14) at a level, then waits 200 ms, as the next
    // step of the form's channel series.
    void SendChannel(int code, int level);
    void SendRed();
    void SendGreen();
    void SendBlue();
    void SendWhite();
    void ShowExample();
    void ShowCopy();
    void ShowSetExample();
    // The level report: the sliders take AskRed..AskWhite; nothing is sent.
    void ProcessAskVal();
    void CopyExample();

    // The loop shown (1..4, the sub-tab).
    int ShownLoop() const;
    // The firmware number of a VERSION text (none: 0).
    static int VersionNr(const QString &version);
    // The members this editor's selection list shows.
    static QString MemberFilter();

    // The levels the member shown last reported (Value words of groups 1..4).
    int AskRed = 0, AskGreen = 0, AskBlue = 0, AskWhite = 0;
    // The copied colour, one decimal text per channel; "300": nothing copied.
    QString CopyR, CopyG, CopyB, CopyW;
    dmx::TPresetList Presets{};
    bool Processing = false;
    // Set when the picker is opened for the relay line (DoRefill's name here).
    bool &PTRefill = DoRefill;
    // Where random loops come from.
    dmx::TRandomSource Random = dmx::SystemRandom();
    // The presets file; tests point it elsewhere.
    dmx::TDMXPresets PresetFiles = dmx::TDMXPresets::ProgramFiles();

    // ---- controls (component names) ----
    TEditorHeader header;
    QAction *mShowStepColours = nullptr;
    QTabWidget *tcDMX = nullptr, *tcLoops = nullptr;
    QWidget *tiParameters = nullptr, *tiStuuradres = nullptr, *tiLoops = nullptr;
    std::array<QWidget *, dmx::kLoops> tiLoop{};
    QCheckBox *cbParameter1 = nullptr, *cbParameter2 = nullptr, *cbParameter4 = nullptr, *cbParameter5 = nullptr,
              *cbParameter6 = nullptr, *cbParameter7 = nullptr, *cbParameter8 = nullptr, *cbParameter14 = nullptr,
              *cbParameter15 = nullptr;
    std::array<QCheckBox *, dmx::kLoops> cbLoopMinutes{}; // PARAM9..PARAM12
    QSlider *tbFade = nullptr, *tbRainbow = nullptr, *tbSetRed = nullptr, *tbSetGreen = nullptr, *tbSetBlue = nullptr,
            *tbSetWhite = nullptr;
    QLabel *lblFade = nullptr, *lblRainbow = nullptr, *lblSetRed = nullptr, *lblSetGreen = nullptr, *lblSetBlue = nullptr,
           *lblSetWhite = nullptr, *rectSetExample = nullptr;
    QPushButton *btnFadeMin = nullptr, *btnFadePlus = nullptr, *btnRainbowMin = nullptr, *btnRainbowPlus = nullptr;
    // The step grid: one, moved onto the loop sub-tab shown.
    QWidget *gridSteps = nullptr;
    QLabel *lblStepW = nullptr;
    struct TStepControls {
        QLabel *lblStep = nullptr, *rectColour = nullptr;
        QSpinBox *edFade = nullptr, *edTime = nullptr, *edR = nullptr, *edG = nullptr, *edB = nullptr, *edW = nullptr;
        QPushButton *btnCopy = nullptr, *btnPaste = nullptr;
    };
    std::array<TStepControls, dmx::kSteps> Steps{};
    QPushButton *btnCopyLoops = nullptr, *btnPasteLoops = nullptr, *btnRandomLoop = nullptr;
    // Tests.
    QPushButton *btnReset = nullptr, *btnSet = nullptr, *btnToggle = nullptr, *btnStatus = nullptr, *btnCurrentLoop = nullptr,
                *btnLoopsInOrder = nullptr, *btnRandom = nullptr, *btnRainbow = nullptr, *btnStop = nullptr,
                *btnRed = nullptr, *btnGreen = nullptr, *btnBlue = nullptr;
    // Live colour panel.
    QSlider *tbLiveRed = nullptr, *tbLiveGreen = nullptr, *tbLiveBlue = nullptr, *tbLiveWhite = nullptr;
    QLabel *lblLiveRed = nullptr, *lblLiveGreen = nullptr, *lblLiveBlue = nullptr, *lblLiveWhite = nullptr,
           *rectLiveExample = nullptr, *rectCopyExample = nullptr;
    QPushButton *btnCopyExample = nullptr, *btnSendCopy = nullptr, *btnSaveAsPreset = nullptr;
    std::array<QPushButton *, dmx::kPresets> btnPreset{}, btnSavePreset{};
    QWidget *pnlSavePreset = nullptr;
    QPushButton *imgCancelSave = nullptr;
    // The relay line (line 5).
    const TLineControls &RelayLine() const { return lines.Line(1); }

private:
    void build();
    QWidget *buildParameters();
    QWidget *buildRelay();
    QWidget *buildLoops();
    QWidget *buildTests();
    QWidget *buildLive();
    void wireParameter(QCheckBox *box, int paramNr);
    void whiteFollows(bool on);
    void storeSetting(const char *field, int value, const QString &method);
    void sendSetLine(int line);
    void setParam6(int value, bool send);
    void paintStep(int step);
    void tabChanged();
    void loopTabChanged();
    bool mayOverwriteLoops();
    void pasteLoops();
    void randomLoop();
    void copyLoops();
    void quickColour(int red, int green, int blue);
    void sendColour(const dmx::TDMXColour &c);
    void sendChannels(const std::vector<std::pair<int, int>> &channels);
    int member(const char *field) const;
    bool shows(const QWidget *tab) const;

    TEditorPage page{this, QStringLiteral("TDMX")};
    TEditorLines lines{page, *this, QStringLiteral("DMX"), QStringLiteral("DMX")};
    std::vector<TSettingTrackBar *> bars;
    TSettingTrackBar *fadeBar = nullptr, *rainbowBar = nullptr;
    dmx::TLoopClipboard clipboard;
};
