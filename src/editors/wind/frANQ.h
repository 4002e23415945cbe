#pragma once
// The wind sensor editor (key "ANQ": member type 13, VERSION "ANQ_" +
// firmware number 112 to 120; firmware 111 keeps its older layout and goes
// to the legacy form TANQ). Setpoint 1 closes the sun shading when the
// wind rises above it and opens it again, on its conditions, once the wind
// stayed below it for the timer's minutes; setpoint 2 has its own actions
// for more and for less wind. The editor shows the measured wind speed (a
// Value word of group 14 closed by the member's own System word) and the
// state of the conditions and the setpoints.
//
// Module memory as this editor writes it:
//
//   line 2        the timer (MODINFO5, 0): 1..255 minutes
//   line 4        the setpoints (MODINFO1, MODINFO2): 0..100, km/h times 2
//   lines 8-11    tab 1 "Sluiten   (te veel wind)"  picker class 54
//   lines 12-15   tab 1 "Openen"                    Set or Reset, class 1
//   lines 16-19   tab 1 "Autom. openen bij:"        the conditions, Set or Reset, class 1
//   lines 24-27   tab 2 "Meer wind"                 Set or Reset, class 1
//   lines 28-31   tab 2 "Minder wind"               Set or Reset, class 1
//   params        PARAM1 the conditions are used (kept from the condition lines)
//
// The rows run from ACTIONNR 2 to 127; a member of the older data that
// ends at 40 gets rows 41 to 127 when it is shown.
//
// Window thread only; made once by the main window's dispatcher.
#include "bus/BusSequence.h"
#include "editors/ConditionStates.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabBar;
class TLiveState;

class TframeANQ : public QWidget, public TEditorState {
public:
    explicit TframeANQ(QWidget *owner);
    ~TframeANQ() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    // The first line (1..12) of a section (start 0, 4 or 8) of the tab
    // shown without a target; -1 when all four have one.
    int FirstFreeLine(int blockStart) { return lines.FirstFreeLine(blockStart, blockStart + 4); }
    void AskCondition();
    void InvertCondition(int k);
    void ProcessAndIn();
    void ProcessValue();
    void SendTimer();
    void SendSetpoints();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // "Setp. 1 (24 km/u)".
    static QString SetpointCaption(int setpoint, int value);
    // Whether a VERSION belongs to the legacy form (firmware 111).
    static bool IsLegacy(const QString &version);

    TAskFlag ANQAskAndIn;
    int ANQAskAndInVal = 0;
    int ANQValAd = 0; // the last measured value
    // A wind speed came in since the member was shown: only then is there
    // a measured value to use.
    bool Measured = false;
    // Under the measured value: an answer that did not come, a question the
    // link could not take, a value the link went from (lblLiveState).
    TLiveState *live = nullptr;
    QLabel *lblLiveState = nullptr;

    // ---- controls (component names) ----
    QWidget *rectBody = nullptr;
    TEditorHeader header;
    QPushButton *imgVideo = nullptr;
    QTabBar *tcSetpoints = nullptr; // tiSetp1, tiSetp2
    QCheckBox *cbparameter1 = nullptr;
    QSlider *tbSetpunt = nullptr, *tbAsked = nullptr, *tbTimerVal = nullptr;
    QPushButton *btntbSetpMin = nullptr, *btntbSetpPlus = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QLabel *lblSetpVal = nullptr, *lblAskedVal = nullptr, *lblTimerVal = nullptr;
    QLabel *imgSetp1HI = nullptr, *imgSetp2HI = nullptr;
    QPushButton *btnAskValue = nullptr, *btnUseValue = nullptr;
    QLabel *lblSection1 = nullptr, *lblSection2 = nullptr;
    QPushButton *imgInsert1 = nullptr, *Image5 = nullptr, *imgInsertAnd = nullptr, *rectInsertNew = nullptr;
    QWidget *rectConditions = nullptr, *rectTestButtons = nullptr;
    QPushButton *imgAnd = nullptr;
    TConditionLamps *lamps = nullptr;
    const TLineControls &Line(int n) const { return lines.Line(n); }

private:
    void build();
    QWidget *buildSetpoint();
    QWidget *buildConditions();
    QWidget *buildSection(int firstLine, QLabel *&caption, QPushButton *&insert, const QString &insertName);
    void insertInBlock(int blockStart);
    void pickerReturned();
    void conditionDeleted();
    void storeSetpoint(int value);
    void storeTimer(int value);
    void showCaptions();
    int tab() const;

    TEditorPage page{this, QStringLiteral("TframeANQ")};
    TEditorLines lines{page, *this, QStringLiteral("ANQ"), QStringLiteral("ANQ")};
    TSettingTrackBar *setpointBar = nullptr, *timerBar = nullptr;
    std::unique_ptr<TBusSequence> m_return;
    bool m_speedCame = false; // a wind speed since the last System word
    // The line returned from the picker is being written: no state questions.
    bool m_writingPick = false;
    bool m_param1Changed = false;
};
