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
// The live status (its decoding), the questions to the module and the
// Test tab's actions are added on top of this frame: the status area, the
// Test tab's lists and result panels are built here and filled by Refill.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QVBoxLayout;

namespace climate {
class TPresetNameOverlay;
class TPresetResendOverlay;
} // namespace climate

class TframeHVQ : public QWidget, public TEditorState {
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
    void ShowAutoStart();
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
    bool InsertLine(int actionNr);
    // "Voeg een Member toe aan deze actie": hibernate on (stored and sent),
    // then the picker for the first free condition.
    void imgInsertStartClick();
    void DeleteLine(int actionNr);
    // RetLine by ACTIONNR (8..14) and highlighted; any other number styles
    // no label and leaves the cursor where it is.
    void HighlightRetLine(int actionNr);
    // The ACTIONNR highlighted (8..14), 0 for none.
    int ActionLine() const;
    const TLineControls &Line(int actionNr) const;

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

    // Presets tab (index preset - 1; presets 1 and 2 have no delete image).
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int kConditions = 0, kSignals = 1;
    void build();
    QWidget *buildStatus();
    QWidget *buildSettings();
    QWidget *buildPresets();
    void buildPresetRow(QWidget *parent, QVBoxLayout *into, int preset);
    QWidget *buildConditions(QWidget *parent);
    void wireLines();
    // The detail layout of a line (layoutName) in its row: box, label, edit
    // and clear images, named by suffix; returns the layout.
    QHBoxLayout *buildLineDetail(TLineSetup &setup, const QString &layoutName, const QString &suffix);
    QWidget *buildErrors();
    QWidget *buildTest();
    // The settings and preset tables opened where they are closed.
    void openTables();
    void fillSettings();
    void fillPresets();
    void fillLines();
    void showReleaseMember(const QString &memberId);
    void showUnits(int units);
    void showErrorTimer();
    // cdsHVQ on the editor's lines (6..15), SelDataSet and on line nr;
    // false when that line is not there.
    bool onLine(int actionNr);
    void restoreLineFilter();
    int memberInt(const QString &field) const;

    TEditorPage page{this, QStringLiteral("TframeHVQ")};
    TEditorLines lines{page, *this, QStringLiteral("HVQ"), QStringLiteral("HVQ")};
};
