#pragma once
// The voltage detector (key "VSN": member type 17, VERSION "VSN_" +
// firmware number; the form TVSN) and the motion detector (key "MVD":
// member type 5, VERSION "MVD_" + firmware number; the frame TframeMVD) are
// one editor: what the module does at the start and at the stop of
// detection, up to four AND conditions that restrict the switching on, the
// timer, the parameters, the live state of the conditions and two tests.
// TDetectorTraits holds everything in which the two differ.
//
// Module memory as this editor writes it (one section, editor line n is
// ACTIONNR n + 3):
//
//   line 2       the timer (MODINFO1, 0): 1..255, seconds or minutes (PARAM3)
//   lines 4-7    "Start detectie"   picker class 52 (VSN) / 51 (MVD); 7: one line only
//   lines 8-11   "Stop detectie"    the same; 11: one line only
//   lines 12-15  "Voor-waarden (4)" Set or Reset of a member, picker class 1; 15: one line only
//   params       PARAM1 the conditions are used (kept by the editor from the
//                condition lines), 2 follow the input (VSN; set by the MVD
//                editor while PARAM1 is off), 3 timer in minutes, 4 the
//                contact inverted (VSN)
//
// The state of the conditions is a chain of two questions: data-select 2
// (its answer, bits 0-3, are the conditions), then 3, asked right after the
// first answer is handled.
//
// Window thread only; made once by the main window's dispatcher.
#include "bus/BusSequence.h"
#include "editors/ConditionStates.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// How the voltage and the motion detector editors differ.
struct TDetectorTraits {
    const char *key;          // editor key and action table: "VSN"
    const char *className;    // "TVSN"
    const char *origin;       // the origin label
    const char *timerBar;     // the timer track bar's component name
    const char *helpPage;     // "VSN.html"
    int closeSelPermission;   // the picker's class for the start and stop lines
    bool inputAndInvert;      // the boxes "Ingang volgen" and "Contact inverteren"
    bool param2WhileNoConditions; // activation sets PARAM2 while PARAM1 is off
    const char *askAndInName, *askAndName;
    TAnswerPlace askAndIn, askAnd;
    void (*createRows)(const QString &memberId);
    const char *testContinuHint, *testAutoHint;
};
extern const TDetectorTraits kVoltageDetector, kMotionDetector;

class TDetectorEditor : public QWidget, public TEditorState {
public:
    TDetectorEditor(QWidget *owner, const TDetectorTraits &traits);
    ~TDetectorEditor() override;

    const TDetectorTraits &Traits() const { return T; }

    // Set-up (once) and activation (each showing, and the picker's return).
    void Create();
    void Activate();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    void imgProgSectionClick();
    void mCreateDataSetClick();
    // The first line (1..12) of a block (start 0, 4 or 8) without a target;
    // -1 when all four have one.
    int FirstFreeLine(int blockStart) { return lines.FirstFreeLine(blockStart, blockStart + 4); }
    // The state of the conditions: asked (never while loading or while a
    // line is with the picker), and shown when the chain is answered.
    void AskCondition();
    void ProcessAnd();
    // Turns condition k (1..4, line 8 + k) over.
    void FlipCondition(int k);

    // The members this editor's selection list shows.
    static QString MemberFilter();

    // The chain's flags and answers: AskAndIn (question 2), AskAnd (3).
    TAskFlag AskAndIn, AskAnd;
    int AskAndInVal = 0, AskAndVal = 0;

    // ---- controls (component names) ----
    QWidget *rectBody = nullptr; // every control stands on it
    TEditorHeader header;
    QAction *cbAssistant = nullptr; // "Geen hulp"
    QPushButton *Image3 = nullptr;  // the help video
    QCheckBox *cbparameter1 = nullptr, *cbparameter2 = nullptr, *cbparameter3 = nullptr, *cbparameter4 = nullptr;
    QWidget *rectTimer = nullptr;
    QLabel *lblTimer = nullptr, *lblTimerVal = nullptr, *lblTimerMin = nullptr, *lblTimerMax = nullptr;
    QSlider *tbTimer = nullptr;
    QPushButton *btntbSetpMin = nullptr, *btntbSetpPlus = nullptr;
    QGroupBox *gbStart = nullptr, *gbStop = nullptr, *gbAnd = nullptr;
    QPushButton *imgInsertStart = nullptr, *Image5 = nullptr, *imgInsertAnd = nullptr, *rectInsertNew = nullptr;
    QPushButton *imgAnd = nullptr;
    TConditionLamps *lamps = nullptr;
    QPushButton *btnTestContinu = nullptr, *btnTestAuto = nullptr;
    // Line n (1..12).
    const TLineControls &Line(int n) const { return lines.Line(n); }

protected:
    TEditorPage page;
    TEditorLines lines;

private:
    void build();
    QWidget *buildTimer();
    QGroupBox *buildBlock(const QString &name, const QString &title, const QString &hint, int firstLine, QPushButton *&insert);
    TLinePick pickOf(int line) const;
    void insertInBlock(int blockStart);
    void pickerReturned();
    // False when the database did not take its lines (nothing programmed).
    bool runAssistant();
    void programSection();
    void conditionDeleted();
    void storeTimer(int value);
    void showTimerRange();
    void showBlockCaptions();
    void showTimerArea();

    const TDetectorTraits &T;
    TSettingTrackBar *timerBar = nullptr;
    std::unique_ptr<TBusSequence> m_return; // the picker return's wait and line
    bool m_param1Changed = false; // the last refill changed PARAM1
};

// The voltage detector: a form on the main window's page tiModVSN.
class TVSN : public TDetectorEditor {
public:
    explicit TVSN(QWidget *owner);
    void FormCreate() { Create(); }
    void FormActivate();
};

// The motion detector: a frame on the main window's page tiModMVD.
class TframeMVD : public TDetectorEditor {
public:
    explicit TframeMVD(QWidget *owner) : TDetectorEditor(owner, kMotionDetector) {}
    void CreateTheForm();
    void ActivateTheForm() { Activate(); }
};
