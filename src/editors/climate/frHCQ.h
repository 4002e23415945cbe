#pragma once
// The heating and cooling sensor editor (key "HCQ", member type 31): the
// settings that hold for all presets, the five heating and five cooling
// step sections, the two system lines and the four conditions of the
// hibernate preset, programming, and the firmware rules of the screen.
// The presets themselves, the live report and the master mode build on
// this frame (FilterNr, CurrentPreset, the shared climate steps).
//
// Module memory as this editor writes it (line: lsb, msb):
//
//   line 2   MODINFO9 + 1 start-up preset 1..8   MODINFO10 measuring delay (s)
//   line 3   MODINFO12 deviation above zero      MODINFO11 deviation below zero
//   line 5   MODINFO14 cooling - heating difference (half °C)   0
//   24..43   heating steps: setpoint reached, -0.5, -1, -1.5, -2 °C (4 lines each)
//   44..63   cooling steps: setpoint reached, +0.5, +1, +1.5, +2 °C
//   64, 65   system lines heating, cooling
//   72..75   conditions 1..4 of the hibernate preset
//   params   PARAM1 hibernate, 2 send every measurement, 3 master mode,
//            4 hybrid mode
//
// A change of the difference sends line 5 alone: the presets' setpoint
// lines keep the cooling setpoints they were written with.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QTabWidget;

class TframeHCQ : public QWidget, public TEditorState {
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
    void ClearLiveValues();
    void RefreshLiveValues();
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

    int NOfComforts = 0;
    int FilterNr = 0;
    int CurrentPreset = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *tcMain = nullptr, *tcActions = nullptr, *tcHeating = nullptr, *tcCooling = nullptr;
    QWidget *tiSettings = nullptr, *tiPresets = nullptr, *tiActions = nullptr, *tiHeating = nullptr,
            *tiCooling = nullptr, *tiSystem = nullptr;
    QLabel *lblMesTemp = nullptr, *lblHeatTemp = nullptr, *lblCoolTemp = nullptr, *lblShowComf = nullptr,
           *imgHeatOut = nullptr, *imgCoolOut = nullptr;
    QPushButton *imgbtnRefresh = nullptr;
    QCheckBox *cbParameter2 = nullptr, *cbParameter4 = nullptr, *cbMasterSlave = nullptr;
    QSlider *tbAfwijking = nullptr, *tbDelta = nullptr, *tbMeetVertr = nullptr;
    QLabel *lblAfwijking = nullptr, *lblDelta = nullptr, *lblMeetVertr = nullptr;
    QComboBox *cbStartupComf = nullptr;
    QGroupBox *rectMasterMode = nullptr;
    QWidget *rectPresets = nullptr, *rectConditions = nullptr;
    QLabel *lblHeatWarning = nullptr, *lblCoolWarning = nullptr;
    // The one panel of four action lines, moved into the shown sub-tab or
    // the condition area.
    QWidget *rectActions = nullptr, *rectInsertNew = nullptr;
    QLabel *lblActionHeader = nullptr, *imgActionHeader = nullptr, *lblActionText = nullptr;
    QPushButton *imgInsertAction = nullptr;
    std::array<QPushButton *, 4> imgInvert{};
    // The preset name labels the presets page shows (filled with the names).
    std::vector<QLabel *> lblPreset;
    const TLineControls &Line(int n) const { return lines.Line(n, kPanel); }
    const TLineControls &SystemLine(int n) const { return lines.Line(n, kSystem); }

private:
    static constexpr int kPanel = 0, kSystem = 1;
    void build();
    QWidget *buildSettings();
    QWidget *buildPresets();
    QWidget *buildActions();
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
    QWidget *loMain = nullptr;
    std::array<QWidget *, 5> heatPages{}, coolPages{};
    TSettingTrackBar *barAfwijking = nullptr, *barDelta = nullptr, *barMeetVertr = nullptr;
};
