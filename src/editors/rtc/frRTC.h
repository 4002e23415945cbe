#pragma once
// The real-time clock editor (key "RTC"): a clock module (member type 12,
// VERSION "RTC_81" .. "RTC_84") that sends bus actions at programmed
// moments. It lists the module's time switches, edits one switch at a time
// (moment, on/off, two action lines, on "RTC_83"/"RTC_84" a condition line,
// on "RTC_81"/"RTC_82" the pulse option), writes every change of a switch
// into the module at once, sets the module's clock from the computer's
// clock or typed values, reads the module's clock back and reads the state
// of the switch conditions. The memory layout is in RTCSwitches.h.
//
// Rows (table RTC, detail of the member): per switch s a register-1 row
// (the first action, the moment, on/off, pulse, custom text) and a
// register-2 row (the second action), both with ACTIONNR 6 + 5 (s - 1);
// on "RTC_83"/"RTC_84" a condition row (SWITCH and REGISTER 255, ACTIONNR
// 105 + s).
//
// Window thread only. Made once by the main window's dispatcher, lives as
// long as the window.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/rtc/RTCSwitches.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace trv {
class Timer;
}

class TframeRTC : public QWidget, public TEditorState {
public:
    // The switch list's item data: the caption ("3 - Lamp hal"), the detail
    // ("ma,wo @ 7:5 (0/0) - On"; empty for an unused switch) and the tag
    // the condition read-back sets (0 or 1).
    static constexpr int CaptionRole = Qt::UserRole + 1, DetailRole = Qt::UserRole + 2, TagRole = Qt::UserRole + 3;

    explicit TframeRTC(QWidget *owner);
    ~TframeRTC() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();

    // ---- the switches ----
    void FillSwitchList();
    void SelectSwitch();
    void ShowSwitch();
    void StoreSwitch();
    void ProgramSwitch();
    void ProgAction();
    void ProgAction81();
    void FocusTheLine();
    void InsertALine(int line);
    void DeleteALine(int line);
    // 1 when the first action line has no target, else 2 when the second
    // has none, else 255.
    int FirstFreeLine();
    // The day list of the month chosen, in the current year; the day
    // chosen stays when the month has it, else the month's last day.
    void RebuildDayList();

    // ---- the module's clock (page tiSettings) ----
    void ShowComputerTime();
    void SendModuleTime();
    // "?": the next six Readout answers go into the six labels.
    void AskModuleTime();
    // ---- the conditions' state ----
    void AskCondition();
    void ProcessRTCAskVW();
    // ---- the test menu ----
    void AddTestItems(bool singleRegister);

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The row filter of switch n of a version.
    static QString SwitchFilter(const QString &version, int n);

    // ---- state ----
    QString FilterVar;
    int ActionCount = 20;
    bool CheckEmAll = false;
    TAskFlag RTCAskVW18, RTCAskVW916, RTCAskVW1720;
    int RTCAskVW18Val = 0, RTCAskVW916Val = 0, RTCAskVW1720Val = 0;
    // The module's time being read: six Readout answers, taken one by one
    // (a late answer to an earlier question is passed over whole), and
    // those counted so far.
    TAskFlag RTCAskTime{TAskFlag::AnyReadoutGroup, 6};
    int ReadData = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QStackedWidget *tcRTC = nullptr;
    QWidget *tiActions = nullptr, *tiSettings = nullptr;
    QListWidget *lvSelAction = nullptr;
    QCheckBox *swOnOff = nullptr;
    QComboBox *cmbHrs = nullptr, *cmbMin = nullptr, *cmbDay = nullptr, *cmbMon = nullptr, *cmbDOW = nullptr;
    QStackedWidget *tcDays = nullptr;
    QWidget *tiDOWCombo = nullptr, *tiDOWBoxes = nullptr;
    // Ma .. Zo, bit 0 .. bit 6.
    std::array<QCheckBox *, 7> cbDays{};
    QCheckBox *cbAlle = nullptr;
    QCheckBox *cbPulse = nullptr;
    QLabel *lblPulse1 = nullptr, *lblPulse2 = nullptr;
    QWidget *rectPulseTime = nullptr;
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    QPushButton *btnTimerMin = nullptr, *btnTimerPlus = nullptr;
    QLabel *lblAName = nullptr;
    QPushButton *imgAddAction = nullptr;
    QLabel *lblAddAction = nullptr;
    QWidget *gbCondition = nullptr;
    QPushButton *imgCondition = nullptr;
    QLabel *lblVW = nullptr;
    QWidget *pnlCustomText = nullptr;
    QLineEdit *edCustomText = nullptr;
    QPushButton *imgCustomOK = nullptr, *imgCustomCancel = nullptr, *imgShowCustom = nullptr, *imgHideCustom = nullptr;
    QPushButton *btnGoSettings = nullptr, *btnGoActions = nullptr;
    QAction *mAddTestItems1 = nullptr, *mAddTestItems2 = nullptr;
    // The module's clock: seconds, minutes, hours, day of week, day, month.
    QSpinBox *edSec = nullptr, *edMin = nullptr, *edHrs = nullptr, *edDOW = nullptr, *edDay = nullptr, *edMon = nullptr;
    QPushButton *btnSendTime = nullptr, *btnAskTime = nullptr;
    QCheckBox *cbAutoTime = nullptr;
    trv::Timer *Timer1 = nullptr;
    // lblRTCSEC, lblRTCMIN, lblRTCHRS, lblRTCDOW, lblRTCDAY, lblRTCMON.
    std::array<QLabel *, 6> lblRTC{};
    // Lines 1 and 2 (the actions) and 3 (the condition).
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildActionsPage();
    QWidget *buildSwitchPanel(QWidget *parent);
    QWidget *buildSettingsPage();
    void registerAnswers();
    void ImgProgramClick();
    void onOffChange();
    void pulseChange();
    void showPulse(bool on);
    void storePulseTime(int value);
    void storeCustomText(const QString &text);
    void timeChange();
    void monthChange();
    void dayBoxChange();
    void allDaysChange();
    void readoutAnswer(int lsb);
    void AskNextCondition(TAskFlag &next, int request);
    void clearLine();
    QString version() const;
    rtc::TVariant variant() const;
    bool onFirstRow(const QString &method);
    // HRS or MIN of the current switch's first row as stored.
    int storedTime(const char *field);
    void sendAction(int line);
    void sendWord(int lsb, int msb, int line);
    void sendMoment(int baseLine, int flags);

    TEditorPage page{this, QStringLiteral("TframeRTC")};
    TEditorLines lines{page, *this, QStringLiteral("RTC"), QStringLiteral("RTC")};
    TSettingTrackBar *pulseBar = nullptr;
    trv::Timer *readoutTimeout = nullptr;
    bool m_fillingList = false;
};
