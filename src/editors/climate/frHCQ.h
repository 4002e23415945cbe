#pragma once
// The heating and cooling sensor editor (key "HCQ", member type 31): the
// settings that hold for all presets, the five heating and five cooling
// step sections, the two system lines and the four conditions of the
// hibernate preset, programming, and the firmware rules of the screen;
// the Presets tab (frHCQPresets.cpp), the module's live report
// (frHCQLive.cpp) and the master mode over an air-conditioning interface
// with its automatic release (frHCQMaster.cpp).
//
// Module memory as this editor writes it (line: lsb, msb):
//
//   line 2   MODINFO9 + 1 start-up preset 1..8   MODINFO10 measuring delay (s)
//   line 3   MODINFO12 deviation above zero      MODINFO11 deviation below zero
//   line 4   presence mask of the presets: bit n-1 preset n (1, 2 always), 255 all
//   line 5   MODINFO14 cooling - heating difference (half °C)   0
//   8 + 2(n-1)  preset n setpoint: 2 x heating °C, 2 x heating °C + MODINFO14
//   9 + 2(n-1)  preset n mode: bit 0 heating, bit 1 cooling      0
//   24..43   heating steps: setpoint reached, -0.5, -1, -1.5, -2 °C (4 lines each)
//   44..63   cooling steps: setpoint reached, +0.5, +1, +1.5, +2 °C
//   64, 65   system lines heating, cooling
//   72..75   conditions 1..4 of the hibernate preset
//   params   PARAM1 hibernate, 2 send every measurement, 3 master mode,
//            4 hybrid mode
//
// A change of the difference sends line 5 alone: the presets' setpoint
// lines keep the cooling setpoints they were written with until a preset's
// setpoint is written again.
//
// Presets 3..8 are present when their bit of line 4 is set; the editor
// mirrors that into MODINFO3..8 at every fill and keeps it on screen in
// the panel heights (0 absent, 40 present, 134 preset 8 as the hibernate
// preset with its four conditions). Names are STRVAL1..8, kept in the
// project only. A member whose line 4 or preset lines are missing shows
// the presets disabled and writes none of them.
//
// The Settings and Actions tabs are made when first shown (the editor opens
// on Presets); until then their controls are null, and what they show is
// read from the member and its lines when they are made.
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/BusSequence.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/LiveState.h"
#include "editors/climate/ClimateSteps.h"

#include <QPixmap>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QTabWidget;
class QVBoxLayout;
namespace trv {
class DataSet;
}

class TPagesOnFirstShow;
namespace climate {
class TPresetNameOverlay;
class TPresetResendOverlay;
} // namespace climate

class TframeHCQ : public QWidget, public TEditorState, public climate::TReportSeries {
public:
    explicit TframeHCQ(QWidget *owner);
    ~TframeHCQ() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    // ---- the live report ----
    // All four labels "--", both output icons off.
    void ClearLiveValues();
    // ClearLiveValues, then the Status request (bus monitor cleared).
    void RefreshLiveValues();
    // The report of the member shown, on its closing System word: the
    // measured temperature, the preset and the setpoints in force, the
    // module's difference taken over into MODINFO14 (not sent), the
    // conditions and the outputs. Settings words of different presets
    // make no report.
    void ShowTemp();
    // Invert image k (1..4): its target switched so that the condition
    // flips, then a new report asked.
    void InvertCondition(int condition);
    // The on and off pictures of the state icons.
    static QPixmap StatePicture(bool on);
    // Applies FilterNr to SelDataSet (1..8 a preset pair, 9..13 the heating
    // steps, 14..18 the cooling steps, 19 the system lines, 20 the
    // conditions; another value keeps the filter text).
    void SetSectionFilter();
    // Shows the section of FilterNr with line `line` highlighted.
    void ShowSearchedLine(int filterNr, int line);

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The ActionNr range of a FilterNr ({0, 0} for none).
    static std::pair<int, int> SectionRange(int filterNr);
    // The FilterNr and line of a searched ActionNr ({0, 0}: not shown).
    static std::pair<int, int> SearchedSection(int actionNr);
    // The texts of a step sub-tab (heating or cooling, 0..4): header caption
    // and the text above its lines.
    static QString StepCaption(bool cooling, int step);
    static QString StepText(bool cooling, int step);

    // ---- presets ----
    // The Presets tab's fill: mask, panels, MODINFO3..8, hibernate, bars
    // and mode boxes (within Refill, Loading set).
    void FillPresets();
    // A preset's setpoint bar committed (half degrees): its setpoint line
    // written and programmed; a preset that neither heats nor cools is made
    // to heat; the preset in force is resent.
    void ChangeSetpoint(int preset, int halves);
    // A preset's heating or cooling box changed: its mode line.
    void ChangePresetMode(int preset);
    void Image6Click();               // adds the first absent preset of 3..8
    void RemovePreset(int preset);    // imgDelPreset3Click .. imgDelPreset8Click
    void WritePresetMask();
    void ShowPresetCount();
    void HibernateChange();
    void imgStartHibernateClick();
    // The recall image: the module activates the preset.
    void RecallPreset(int preset);
    // The data-select function that recalls preset 1..8 (0 for another).
    static int RecallCode(int preset);
    // The panel height that says whether a preset is shown.
    static constexpr int kPresetAbsent = 0, kPresetShown = 40, kPresetHibernate = 134;
    int PresetHeight(int preset) const { return presetHeight[size_t(preset - 1)]; }
    // Lines 4 and 8..23 all there.
    bool PresetRowsComplete() const;

    // ---- master mode over an air-conditioning interface (HVQ) ----
    // The box: PARAM3 (unless loading), the pages shown with it.
    void cbMasterSlaveChange();
    // The Presets tab's fill of the master-mode panel.
    void FillMasterMode();
    // cbSlaves: every HVQ among all members, "group.address name".
    void FillSlaveList();
    void imgAddSlaveConnectionClick();
    // Links the HVQ chosen: both members' link fields, the sensor's
    // parameters at once, the HVQ's 2000 ms later; ends on "Start vrijgave".
    void cbSlavesChange(int index);
    // Unlinks: the release sections 44..51 emptied in the module, the HVQ's
    // link fields and the target of its line 15 cleared, its parameters and
    // its empty line 15 sent 2000 ms later.
    void imgDelSlaveConnectionClick();
    void SetCoolingCaptions();
    // A new software member "Vrijgave HVQ" (group 10) set at the sensor's
    // line 48, reset at its line 44, followed by the HVQ's line 15.
    void btnAutoUnlockSlaveClick();
    // The series of the HVQ's words after their pause.
    const TBusSequence &MasterSeries() const { return m_master; }

    int NOfComforts = 0;
    int FilterNr = 0;
    // The preset the module reported in force (0 manual), for the resend.
    int CurrentPreset = 0;
    // The report as it arrives while the editor is shown: the Value word
    // (LSB, group), the System word's group and address (the Settings
    // words: TReportSeries).
    int HCQValLSB = 0, HCQValMSB = 0, HCQValGR = 0, HCQValAD = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *tcMain = nullptr, *tcActions = nullptr, *tcHeating = nullptr, *tcCooling = nullptr;
    QWidget *tiSettings = nullptr, *tiPresets = nullptr, *tiActions = nullptr, *tiHeating = nullptr,
            *tiCooling = nullptr, *tiSystem = nullptr;
    QLabel *lblMesTemp = nullptr, *lblHeatTemp = nullptr, *lblCoolTemp = nullptr, *lblShowComf = nullptr,
           *imgHeatOut = nullptr, *imgCoolOut = nullptr;
    QPushButton *imgbtnRefresh = nullptr;
    // Under the live values: what is wrong with them (lblLiveState).
    TLiveState *live = nullptr;
    QLabel *lblLiveState = nullptr;
    QCheckBox *cbParameter1 = nullptr, *cbParameter2 = nullptr, *cbParameter4 = nullptr, *cbMasterSlave = nullptr;
    QSlider *tbAfwijking = nullptr, *tbDelta = nullptr, *tbMeetVertr = nullptr;
    QLabel *lblAfwijking = nullptr, *lblDelta = nullptr, *lblMeetVertr = nullptr;
    QComboBox *cbStartupComf = nullptr;
    QGroupBox *rectMasterMode = nullptr;
    QTabWidget *tcMasterMode = nullptr;
    QWidget *tiConnection = nullptr, *tiSlaveChoice = nullptr;
    QLabel *lblSlaveModule = nullptr, *lblConnectionWarning = nullptr;
    QPushButton *imgAddSlaveConnection = nullptr, *imgDelSlaveConnection = nullptr, *btnAutoUnlockSlave = nullptr;
    QComboBox *cbSlaves = nullptr;
    QWidget *rectPresets = nullptr, *rectConditions = nullptr;
    QLabel *lblHeatWarning = nullptr, *lblCoolWarning = nullptr;
    // The one panel of four action lines, moved into the shown sub-tab or
    // the condition area.
    QWidget *rectActions = nullptr, *rectInsertNew = nullptr;
    QLabel *lblActionHeader = nullptr, *imgActionHeader = nullptr, *lblActionText = nullptr;
    QPushButton *imgInsertAction = nullptr;
    // The invert images of the four conditions; their Tag (property "Tag")
    // holds the condition's last reported state, 1 holds.
    std::array<QPushButton *, 4> imgOO{};
    QLabel *imgAndOut = nullptr;
    // Presets 1..8 (index n - 1); presets 1 and 2 have no delete image.
    std::vector<QLabel *> lblPreset;
    std::array<QWidget *, 8> rectPreset{};
    std::array<QCheckBox *, 8> cbHeatingActive{}, cbCoolingActive{};
    std::array<QSlider *, 8> tbPreset{};
    std::array<QLabel *, 8> lblSetpunt{};
    std::array<QPushButton *, 8> imgRename{}, imgbtnStartPreset{}, imgDelPreset{};
    QWidget *loNewPreset = nullptr;
    QPushButton *Image6 = nullptr, *imgStartHibernate = nullptr;
    QLabel *lblNOfComforts = nullptr;
    climate::TPresetNameOverlay *rectChangePresetName = nullptr;
    climate::TPresetResendOverlay *rectAutoStart = nullptr;
    const TLineControls &Line(int n) const { return lines.Line(n, kPanel); }
    const TLineControls &SystemLine(int n) const { return lines.Line(n, kSystem); }

private:
    static constexpr int kPanel = 0, kSystem = 1;
    void build();
    void wireLive();
    // The settings and the actions tab, made when first shown.
    void buildSettings();
    QWidget *buildPresets();
    void buildPresetRow(QWidget *parent, QVBoxLayout *into, int preset);
    void setPresetHeight(int preset, int height);
    void showSetpointText(int preset, int halves);
    // Writes line 8 + 2(preset - 1) + offset (the preset's setpoint or mode
    // line) and programs it; the condition lines stay the shown section.
    bool writePresetLine(int preset, int offset, const QString &method, const std::function<void(trv::DataSet *)> &fill);
    void insertIntoPanel();
    void buildMasterMode(QWidget *parent);
    QStringList SlaveIds();
    void showAutoRelease();
    void refreshShared(const QString &method);
    // Runs steps after the 2000 ms pause on the master series (the editor
    // disabled meanwhile), then done, however the series ended.
    // A slave's step: the interface's MEMBERID and what is sent to it.
    using TSlaveSteps = std::vector<std::pair<QString, std::function<bool()>>>;
    bool afterPause(const QString &method, TSlaveSteps steps, std::function<void()> done);
    void deleteCondition(int line);
    void buildActions();
    void buildPanel();
    void FillLines();
    void FillPresetNames();
    int FirstFreeLine();
    void ProgramStartAndDelay();
    void ProgramDeviation();
    void storeSetting(const QString &method, const std::function<void()> &fill, const std::function<void()> &send);
    void movePanel(QWidget *into);
    void tabChanged();
    void showVersionRules();

    TEditorPage page{this, QStringLiteral("TframeHCQ")};
    TEditorLines lines{page, *this, QStringLiteral("HCQ"), QStringLiteral("HCQ")};
    TPagesOnFirstShow *pages = nullptr;
    QWidget *loMain = nullptr;
    std::array<QWidget *, 5> heatPages{}, coolPages{};
    TSettingTrackBar *barAfwijking = nullptr, *barDelta = nullptr, *barMeetVertr = nullptr;
    std::array<TSettingTrackBar *, 8> barPreset{};
    QStringList labelsOfSlaves, idsOfSlaves;
    TBusSequence m_master{QStringLiteral("TframeHCQ.MasterMode"), this};
    std::array<int, 8> presetHeight{kPresetShown, kPresetShown, 0, 0, 0, 0, 0, 0};
};
