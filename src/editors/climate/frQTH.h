#pragma once
// The thermostat sensor editor (key "QTH", member type 7): four heating
// presets (setpoint and name), the settings that hold for all presets, the
// extra-power and the minimum and maximum alarm functions, four sections
// of eight action lines, programming, and the live report of the module
// (measured temperature, setpoint in force, active preset, heating state).
//
// Module memory as this editor writes it (line: lsb, msb), one table in
// frQTH.cpp (kQTHSettingLines):
//
//   line 2   0                  MODINFO5 measuring delay (s)
//   line 3   0                  MODINFO10 deviation above zero (half °C)
//   line 4   MODINFO9 deviation below zero   MODINFO6 extra-power timer
//   line 5   MODINFO7 minimum alarm          MODINFO8 maximum alarm (half °C)
//   line 6   MODINFO1 preset 1               MODINFO2 preset 2 (half °C)
//   line 7   MODINFO3 preset 3               MODINFO4 preset 4
//   8..15    heating        start 8..11, stop 12..15   picker class 103
//   16..23   extra power    start, stop                picker class 5
//   24..31   minimum alarm  start, stop                picker class 6
//   32..39   maximum alarm  start, stop                picker class 7
//   params   PARAM1 alarms, 2 extra power, 3 extra-power timer in minutes,
//            4 send every measurement, 9..12 the start-up preset 1..4
//
// The live report comes as a Value word (measured temperature in half
// degrees, group 12 below zero), a Settings word (setpoint in force, the
// group is the active preset) and the member's System word; the editor
// listens for them while RetForm is "QTH" and then asks for the heating
// state (data select 26, answered in group 15).
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QSlider;
class QTabWidget;
class TLiveState;

namespace climate {
class TPresetNameOverlay;
class TPresetResendOverlay;
} // namespace climate

class TframeQTH : public QWidget, public TEditorState {
public:
    explicit TframeQTH(QWidget *owner);
    ~TframeQTH() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    void ClearLiveValues();
    // The live report's handlers.
    void ShowTemp();
    void ProcessVWSign();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The picker's selection class of an action line (0 outside 8..39).
    static int SelPermissionOf(int actionNr);
    // Whether a line is the last of its half (one-line functions only).
    static bool LastOfHalf(int actionNr);

    // The preset whose name is being edited.
    int FilterNr = 0;
    // The preset the module reported in force (0: manual, none yet).
    int CurrentPreset = 0;
    // The live report as it arrived.
    int QTHValLSB = 0, QTHValMSB = 0, QTHSettLSB = 0, QTHSettMSB = 0, QTHValGR = 0, QTHValAD = 0;
    TAskFlag QTHAskVW;
    int QTHAskVWVal = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QAction *mPresetsTo75 = nullptr;
    QTabWidget *tcMain = nullptr, *tcExtras = nullptr;
    QWidget *tiSettings = nullptr, *tiPresets = nullptr, *tiExtras = nullptr;
    QLabel *lblMesTemp = nullptr, *lblHeatTemp = nullptr, *lblShowComf = nullptr, *imgHeat = nullptr,
           *imgHeatOn = nullptr, *imgHeatOff = nullptr;
    QPushButton *imgbtnRefresh = nullptr;
    // Under the live values: what is wrong with them (lblLiveState).
    TLiveState *live = nullptr;
    QLabel *lblLiveState = nullptr;
    QSlider *tbMeetVertr = nullptr, *tbAfwijking = nullptr, *tbExtraPower = nullptr, *tbMinAlarm = nullptr,
            *tbMaxAlarm = nullptr;
    QLabel *lblMeetVertr = nullptr, *lblAfwijking = nullptr, *lblExtraPower = nullptr, *lblMinAlarm = nullptr,
           *lblMaxAlarm = nullptr, *lblExtraPowerMin = nullptr, *lblExtraPowerMax = nullptr;
    QComboBox *cbStartupComf = nullptr;
    QCheckBox *cbParameter1 = nullptr, *cbParameter2 = nullptr, *cbParameter3 = nullptr, *cbParameter4 = nullptr;
    std::array<QSlider *, 4> tbPreset{};
    std::array<QLabel *, 4> lblPreset{}, lblSetpunt{};
    std::array<QPushButton *, 4> imgRename{}, imgRecall{};
    QWidget *rectLines = nullptr, *rectInsertNew = nullptr;
    QLabel *lblStartCaption = nullptr, *lblStopCaption = nullptr;
    QPushButton *imgInsertStart = nullptr, *Image8 = nullptr;
    climate::TPresetNameOverlay *rectChangePresetName = nullptr;
    climate::TPresetResendOverlay *rectAutoStart = nullptr;
    // Lines 1..8 of the shown section (1..4 start, 5..8 stop).
    const TLineControls &Line(int n) const { return lines.Line(n); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildSettings();
    QWidget *buildPresets();
    QWidget *buildExtras();
    QWidget *buildLines();
    void wireLive();
    // The section the shown tab holds (0 heating .. 3 maximum alarm; -1
    // on the settings tab).
    int shownSection() const;
    void showSection(int section);
    void FillLines();
    void LoadSettings();
    void FillPresetNames();
    int FirstFreeLine(int half);
    void insertIntoHalf(int half);
    // False when the pairing's rows were not stored (logged).
    bool HeatingPairing();
    void SendModuleLine(int line);
    void presetChanged(int preset, int halves);
    void startupChanged(int index);
    void storeSetting(const QString &method, const std::function<void()> &fill, std::initializer_list<int> moduleLines);
    void showPresetLabels(int preset, int halves);
    void extrasEnabled();
    void extraPowerUnit();
    void tabChanged();

    TEditorPage page{this, QStringLiteral("TframeQTH")};
    TEditorLines lines{page, *this, QStringLiteral("QTH"), QStringLiteral("QTH")};
    QWidget *loMain = nullptr;
    TSettingTrackBar *barMeetVertr = nullptr, *barAfwijking = nullptr, *barExtraPower = nullptr, *barMinAlarm = nullptr,
                     *barMaxAlarm = nullptr;
    std::array<TSettingTrackBar *, 4> barPreset{};
};
