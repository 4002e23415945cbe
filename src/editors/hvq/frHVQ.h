#pragma once
// The air-conditioning interface editor (key "HVQ", member type 34): the
// module that drives up to eight indoor units over their Modbus line.
//
// What it edits, all of it rows of the shared data module for the member
// shown:
//   - the settings row (HVQSETT): unit count, which units measure the
//     temperature, the units' names and the four Modbus timers;
//   - the eight preset rows (HVQPRESET): on/off, mode, air flow, set
//     temperature, name and whether the preset is in use;
//   - the action lines 6..15 (HVQ): the preset recalled on Reset (6) and on
//     Set (7), the four conditions of the hibernate preset (8..11), the
//     members addressed on a unit's error (12), filter message (13) and a
//     Modbus fault (14), and the member that releases the cooling (15,
//     written by the heating and cooling sensor's editor, only shown here);
//   - the member's flags PARAM1 (hibernate) and PARAM2 (slave mode).
//
// The editor writes no module memory itself: every post reaches the module
// through the tables' after-post hooks (editors/hvq/DB2Mod_HVQ.h), and the
// whole-module image writes everything again in the module's order.
//
// Lines: two sections of TEditorLines over the filter "ActionNr >=6 and
// ActionNr <= 15", which stays on the table while the editor is shown;
// each line stands on its ACTIONNR. RetLine (TEditorState) is a line of
// the current section; ActionLine() is the ACTIONNR highlighted.
//
// Live (frHVQLive.cpp): the module's status report, shown in the status
// area; the questions to the module (settings read back, errors and
// filters, the test list, a Modbus register) and their answers, which this
// editor's own ask flags take from the window's decoder; the test set
// temperature and the Modbus register write.
//
// The editor opens on the Presets tab, made with it; the Settings, the
// Errors/Filters and the Test tab are made when first shown (or when code
// needs their controls: an answer for them, a line of theirs). Until then
// their controls are null, and what they show is read from the rows when
// they are made. On the Presets tab, the rows of presets 3 to 8 are made
// when their preset comes into use (preset 8 also when the hibernate is on
// or code needs its conditions, lines 8..11, which lie on it); the
// conditions' section is the lines' first, so the Errors tab makes them
// before its own. The conditions' states of the last status report are
// kept and shown when they are made.
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "bus/BusSequence.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/LiveState.h"
#include "editors/climate/ClimateSteps.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QTabWidget;
class QVBoxLayout;
class TPagesOnFirstShow;

namespace climate {
class TPresetNameOverlay;
class TPresetResendOverlay;
} // namespace climate

class TframeHVQ : public QWidget, public TEditorState, public climate::TReportSeries {
public:
    explicit TframeHVQ(QWidget *owner);
    ~TframeHVQ() override;

    // ---- life cycle ----
    void CreateTheForm();
    // A return from the picker only refills; otherwise the member family is
    // filtered and the member reloaded and asked for its status. A search
    // return then highlights its line.
    void ActivateTheForm();
    // The members list: the QTH, HCQ and HVQ members.
    void FilterClimateMembers();
    void ReloadAndAskStatus();
    // Fills every control from the rows under Loading (nothing stored or
    // sent, save EnsureOneMeasurement); leaves the line filter on.
    void Refill();
    // "--" for the temperatures and the preset, no mode or air flow.
    void ClearStatus();
    // The Status word to the member (bus monitor cleared).
    void AskStatus();


    // ---- storing (each does nothing while Loading) ----
    // One field of preset p's row; the preset in force gets the resend
    // notice. A missing row is logged and nothing stored.
    void ProgramPresetItem(const QString &field, int value, int preset);
    void ProgramSettingsItem(const QString &field, int value);
    void ProgramSettingsTextItem(const QString &field, const QString &value);

    // ---- settings ----
    void cmbUnitsChange();
    void MeasurementChange(int unit);
    // At least one unit measures: with none, unit 1 is switched on, stored,
    // refilled and the note shown. Runs while Loading too.
    void EnsureOneMeasurement();
    void DescriptionChange(int unit);
    void cmbModbusCommUpdateTimeChange();
    void cmbModbusErrorTriggerTimerChange();
    void btnSetModbusCommDefaultClick();
    void cbParameter2Change();

    // ---- presets ----
    // The data-select code that recalls preset 1..8 (0 for another).
    static int RecallCode(int preset);
    void RecallPreset(int preset);
    void ShowAutoStart(int preset);
    void HideAutoStart();
    void imgAddPresetClick();
    void RemovePreset(int preset);
    void imgStartHibernateClick();
    void cbHibernateChange();
    void ShowHibernate();
    void ShowRenamePreset(int preset);
    void SavePresetName(int preset, const QString &name);

    // ---- whole module ----
    void imgProgSectionClick();
    void mCreateDataSetClick();
    void mAdvancedTestsClick();

    // ---- action lines ----
    // The preset of line 6 (Reset) or 7 (Set), as a DATAW row.
    void StorePresetLine(int actionNr, int preset);
    // The first of lines 8..11 without a target, or -1.
    int FirstFreeConditionLine();
    // The picker for a line (8..14): SelectSet for 12..14, Set and Reset
    // otherwise. False when nothing was handed over.
    // chosen: what the member follows once a target comes back (TLinePick).
    bool InsertLine(int actionNr, std::function<void()> chosen = {});
    // "Voeg een Member toe aan deze actie": hibernate on (stored and sent),
    // then the picker for the first free condition.
    void imgInsertStartClick();
    void DeleteLine(int actionNr);
    // RetLine by ACTIONNR (8..14) and highlighted; any other number styles
    // no label and leaves the cursor where it is.
    void HighlightRetLine(int actionNr);
    // The ACTIONNR highlighted (8..14), 0 for none.
    int ActionLine() const;
    // The controls of a line; a line of the Errors tab makes that tab.
    const TLineControls &Line(int actionNr);
    // The tab's controls made (and filled from the rows) unless they are.
    void MakePage(QWidget *tab);
    bool PageMade(const QWidget *tab) const;
    // The row of preset 1..8 made (and filled from the rows once a member
    // was shown) unless it is; preset 8 with its conditions. A row made here
    // is hidden until the fill shows it.
    void MakePresetRow(int preset);
    bool PresetRowMade(int preset) const;

    // ---- live status and questions (frHVQLive.cpp) ----
    // The answer to the one-byte question of Question: 3 the Modbus
    // register read, 1244 the test list (errors and filters shown).
    void PRocessQuestion();
    // The two-byte answer of a settings read-back (Question 19 to 22).
    void PRocessDoubleQuestion();
    // The status report, once the member's own System word closed it.
    void ShowTemp();
    void ArmQuestion();
    void ArmDoubleQuestion();
    // A settings read-back (19 the processor version, 20 units and
    // measurement, 21 broadcast and response delay, 22 update time).
    void AskReadBack(int question);
    // btnAskErrors (19) and btnAskFilters (20): the test list's item of that
    // tag asked.
    void AskErrorsOrFilters(int tag);
    void btnAskDataVal1Click();
    void btnSendModbusAskClick();
    void btnSendModbusSendClick();
    void btnSendTestSettTempClick();
    // The result panels go to the tab that asks (tiErrors or tiTest).
    void tcMainChange();

    // The editor's own ask flags (their answers: System words of group 15)
    // and the answers they took; -1 while none came.
    TAskFlag HVQAskQuestion, HVQAskDoubleQuestion1, HVQAskDoubleQuestion2;
    int HVQQuestion = -1, HVQDoubleQuestion1 = -1, HVQDoubleQuestion2 = -1;
    // The status report: the Value word (data byte, group) and the closing
    // System word's group and address (the Settings words: TReportSeries).
    int HVQValLSB = 0, HVQValMSB = 0, HVQValGR = 0, HVQValAD = 0;

    // ---- fields ----
    int NOfPresets = 0;
    int CurrentPreset = 0; // the preset the module reported in force; 0 none
    int ChangePName = 0;
    int Question = 0;

    // The site's two guides.
    static const QString InstallationGuide;
    static const QString ModbusGuide;

    // ---- controls (component names) ----
    TEditorHeader header;
    QPushButton *imgInstallationGuide = nullptr;
    QAction *mAdvancedTests = nullptr;
    QWidget *loMain = nullptr;
    // Status area.
    QLabel *lblStatusPreset = nullptr, *lblStatusRmTemp = nullptr, *lblStatusSetTemp = nullptr;
    QComboBox *cbStatusOnOff = nullptr, *cbStatusMode = nullptr, *cbStatusAirFlow = nullptr;
    QLabel *imgLocked = nullptr, *imgUnlocked = nullptr, *imgSlaveMode = nullptr, *imgOn = nullptr, *imgOff = nullptr;
    QPushButton *imgbtnGetStatus = nullptr;
    // Under the status: what is wrong with the values shown (hidden while
    // they are current); its label is lblLiveState.
    TLiveState *live = nullptr;
    QLabel *lblLiveState = nullptr;
    // Settings read-backs.
    QPushButton *btnGetUnits_Measurement = nullptr, *btnGetBroadCast_Response = nullptr, *btnGetUpdateTime = nullptr,
                *btnAskTPVersion = nullptr;
    QLabel *lblAskTPVersionInfo = nullptr;

    QTabWidget *tcMain = nullptr;
    QWidget *tiSettings = nullptr, *tiPresets = nullptr, *tiErrors = nullptr, *tiTest = nullptr;

    // Settings tab.
    QComboBox *cmbUnits = nullptr;
    std::array<QWidget *, 8> loDescription{};
    std::array<QCheckBox *, 8> cbMeasurement{};
    std::array<QLineEdit *, 8> edDescription{};
    std::array<QPushButton *, 8> btnChangeDescription{};
    std::array<QLabel *, 8> lblLengthPreset{};
    QLabel *lblShowrectModbusComm = nullptr;
    QGroupBox *rectModbusComm = nullptr;
    QComboBox *cmbModbusCommBroadCast = nullptr, *cmbModbusCommResponse = nullptr, *cmbModbusCommUpdateTime = nullptr,
              *cmbModbusErrorTriggerTimer = nullptr;
    QLabel *lblModbusErrorTriggerTimerVal = nullptr;
    QPushButton *btnSetModbusCommDefault = nullptr;
    QCheckBox *cbParameter2 = nullptr;
    QLabel *lblMasterModule = nullptr, *lblConnectionWarning = nullptr, *lblUnlockMember = nullptr;
    QLabel *lblSelectSetReset = nullptr;
    QGroupBox *rectResetComf = nullptr, *rectSetComf = nullptr;
    QComboBox *cmbResetComf = nullptr, *cmbSetComf = nullptr;
    QPushButton *btnSendTestReset = nullptr, *btnSendTestSet = nullptr;

    // Presets tab (index preset - 1; presets 1 and 2 have no delete image;
    // null for a row not made yet).
    QPushButton *imgAddPreset = nullptr, *imgStartHibernate = nullptr;
    QLabel *lblNOfPresets = nullptr;
    std::array<QWidget *, 8> rectPreset{};
    std::array<QLabel *, 8> lblPreset{};
    std::array<QComboBox *, 8> cmbOnOffPreset{}, cmModePreset{}, cmAirFlowPreset{}, cmbSetTmpPreset{};
    std::array<QPushButton *, 8> imgbtnStartPreset{}, imgChangePreset{}, imgDelPreset{};
    QCheckBox *cbHibernate = nullptr;
    QWidget *loMainConditions = nullptr, *loimgInsertStart = nullptr;
    QPushButton *imgInsertStart = nullptr, *imgAnd = nullptr;
    std::array<QLabel *, 4> imgOO{};
    QLabel *imgAndOut = nullptr;
    climate::TPresetNameOverlay *rectChangePresetName = nullptr;
    climate::TPresetResendOverlay *rectAutoStart = nullptr;

    // Errors tab and the Test tab's panels.
    QWidget *loErrorFilterData = nullptr, *loTest = nullptr;
    QGroupBox *rectError = nullptr, *rectFilter = nullptr;
    std::array<QCheckBox *, 8> cbError{}, cbFilter{};
    QLabel *lblResultError = nullptr, *lblResultFilter = nullptr;
    QListWidget *lvDataVals2 = nullptr;
    QGroupBox *rectModbusAsk = nullptr, *rectModbusSend = nullptr;
    QComboBox *cmbModbusAsk = nullptr, *cmbModbusSend = nullptr;
    QLineEdit *edModbusAskRegister = nullptr, *edModbusAskData = nullptr, *edModbusSendRegister = nullptr,
              *edModbusSendData = nullptr;
    QPushButton *btnAskErrors = nullptr, *btnAskFilters = nullptr, *btnAskDataVal1 = nullptr, *btnSendModbusAsk = nullptr,
                *btnSendModbusSend = nullptr, *btnSendTestSettTemp = nullptr;
    QGroupBox *rectTestTemp = nullptr;
    QSlider *tbSendTestSettTemp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kConditions = 0, kSignals = 1;
    void build();
    QWidget *buildStatus();
    // A tab made late: built, then filled from the rows when a member is
    // shown already.
    void makeLate(QWidget *tab, const QString &contentName, void (TframeHVQ::*buildContent)(QWidget *));
    void fillLate(QWidget *tab);
    // Each tab's controls, made in its scrolled content.
    void buildSettings(QWidget *tab);
    void buildPresets(QWidget *tab);
    // Preset's row, placed among the rows made in preset order.
    void buildPresetRow(int preset);
    // The lists of a preset's on/off, mode and air flow (also the status's).
    static const std::array<QStringList, 3> &PresetLists();
    QWidget *buildConditions(QWidget *parent);
    void wireLines();
    // A section's lines first..last on the editor's lines.
    void wireSection(int section, int first, int last);
    // The decoder's routes of the status report and the questions.
    void wireLive();
    // The result panel of a test-list answer, its boxes ticked by bits.
    void showResult(QGroupBox *panel, const std::array<QCheckBox *, 8> &boxes, QLabel *text, const QString &noun, int bits);
    // The detail layout of a line (layoutName) in its row: box, label, edit
    // and clear images, named by suffix; returns the layout.
    QHBoxLayout *buildLineDetail(TLineSetup &setup, const QString &layoutName, const QString &suffix);
    void buildErrors(QWidget *tab);
    void buildTest(QWidget *tab);
    // The settings and preset tables opened where they are closed.
    void openTables();
    void fillSettings();
    // The parts of the fill that lie on the tabs made late.
    void fillSettingsTab();
    void fillResetSetLists();
    void fillResetSetLines();
    void fillUnitLists();
    void fillUnitBoxes();
    void fillReleaseMember();
    // The measurement boxes while the Settings tab is not made: a change of
    // what they would show checks the measurement, as a box's change does.
    void followMeasurement();
    void fillPresets();
    // A made row from its preset row: values, name, enabled and shown.
    void fillPresetRow(int preset);
    // The conditions (lines 8..11) from the lines, the insert image where
    // one is free; the lines' cursor stays where it was.
    void fillConditions();
    void showFreeCondition();
    // The conditions' states of the last status report, where made.
    void showConditionStates();
    void fillLines();
    void showReleaseMember(const QString &memberId);
    void showUnits(int units);
    void showErrorTimer();
    // cdsHVQ on the editor's lines (6..15), SelDataSet and on line nr;
    // false when that line is not there.
    bool onLine(int actionNr);
    void restoreLineFilter();
    int memberInt(const QString &field) const;

    TPagesOnFirstShow *pages = nullptr;
    // The presets' content and the layout its rows stand in.
    QWidget *presetsContent = nullptr;
    QVBoxLayout *presetRowsLayout = nullptr;
    // The conditions' bits of the last status report (0 none).
    int conditionBits = 0;
    // A member was filled in: a tab made later fills from the rows.
    bool filledOnce = false;
    // What the measurement boxes would show while their tab is not made.
    std::array<bool, 8> measuring{};
    // The preset names the last fill read, for the Reset and Set lists.
    QStringList presetNames;

    TEditorPage page{this, QStringLiteral("TframeHVQ")};
    TEditorLines lines{page, *this, QStringLiteral("HVQ"), QStringLiteral("HVQ")};
    // The whole module, one part (settings, a preset, a line, the
    // parameters) a step, so that a link that goes meanwhile ends it there.
    TBusSequence moduleSeries{page.Where(QStringLiteral("imgProgSectionClick")), this};

public:
    // The whole module is being written.
    bool WritingModule() const { return moduleSeries.Running(); }
};
