#pragma once
// The code keyboard's editor (key "AKQ"; member types 6 AKQ, 61 AKJ and 10
// XKP). Two tabs: "Codes" (the user codes with their names and settings,
// the master code, the self-erase timer and three questions to the module)
// and "Uitgangen" (the actions of each output and the bell button, and for
// XKP the door contact's two blocks, with the two 8-character texts of each
// screen). Every change is stored in the member's rows and programmed at
// once; the write image programs the visible section again. The rows and
// module lines are drawn in AKQLayout.h.
//
// The module's three answers (last used code, last used output, the
// self-erase timer) come through the editor's own ask flags at their places
// in the decoder's order. Window thread only; made once by the main
// window's dispatcher.
#include "bus/AskFlag.h"
#include "editors/ModuleEditorSteps.h"
#include "editors/keypad/AKQLayout.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TStoredTextBox;

class TframeAKQ : public QWidget, public TEditorState {
public:
    explicit TframeAKQ(QWidget *owner);

    void CreateTheForm();
    void ActivateTheForm();

    // The whole frame again: filter off, RetLine 1, the answers "...", the
    // code list and the tab.
    void RefillAll();
    // The active tab, the timer, the variant of the member type, the title.
    void RefillTab();
    void FillCodeList();
    void ShowCode();
    void ShowMasterCode();
    // Stores and programs the selected code (its code line, then its
    // settings line); refused while the name warning shows. True when
    // stored.
    bool SaveCode();
    void SaveMasterCode();
    // Asks, then empties the code so that the module's line gets (221, 221).
    void DeleteCode();
    void SaveEraseTimer();
    void ShowOutputSection();
    void ShowTexts();
    void WriteTexts();
    // The write image: the timer, then the codes tab's code and master code
    // or the outputs tab's lines and texts, then RefillAll.
    void ProgramSection();
    void mCreateDataSetClick();

    void ProcessUsedCode();
    void ProcessUsedMember();
    void ProcessETimer();

    // The screen the outputs tab shows.
    akq::TScreen Chosen() const;
    void Choose(akq::TScreen screen);
    // The firmware number of the member shown.
    int Firmware() const;
    // Blocks of the outputs tab: 0 the chosen output's four rows, 1 the door
    // contact (113-116), 2 the door-lock timer (117-120).
    int FirstFreeRow(int block);
    void InsertTarget(int block, int line);

    // The answers the editor waits for, and the bytes they brought.
    TAskFlag AKQAskUsedCode, AKQAskUsedMember, AKQAskETimer;
    int AKQAskUsedCodeVal = 0, AKQAskUsedMemberVal = 0, AKQAskETimerVal = 0;

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *tcAKQ = nullptr;
    QWidget *tiCodes = nullptr, *tiOutputs = nullptr;
    // codes tab
    QListWidget *lbCodes = nullptr;
    QLineEdit *edCode = nullptr, *edCodeName = nullptr, *edMasterCode = nullptr;
    QWidget *rectNameWarning = nullptr;
    QLabel *lblStringWarning = nullptr, *imgCodeFalse = nullptr, *imgMasterCodeFalse = nullptr, *imgKey = nullptr;
    QCheckBox *cbCSett[akq::CodeSettingCount] = {};
    QPushButton *imgDeleteCode = nullptr;
    QSlider *tbSelfEraseTimer = nullptr;
    QPushButton *btnTimerMin = nullptr, *btnTimerPlus = nullptr;
    QLabel *lblValid = nullptr;
    QPushButton *btnLastUsedCode = nullptr, *btnTestContinu = nullptr, *btnAskEraseTimer = nullptr, *btnEraseTimer = nullptr;
    QLabel *lblLastUsedCode = nullptr, *lblLastUsedMember = nullptr, *lblAskEraseTimer = nullptr;
    // outputs tab
    QRadioButton *rbScreen[akq::ScreenCount] = {};
    QWidget *rectTexts = nullptr, *rectUitgangen = nullptr;
    QLineEdit *edText1 = nullptr, *edText2 = nullptr;
    QGroupBox *gbBlock[3] = {};
    QPushButton *imgInsertStart[3] = {};
    QLabel *lblPlusHint = nullptr;
    // Row n (1..12) of the outputs tab: blocks of four.
    const TLineControls &Row(int n) const { return lines.Line((n - 1) % 4 + 1, (n - 1) / 4); }
    TSettingTrackBar *timerBar = nullptr;

private:
    QWidget *buildCodesTab();
    QWidget *buildOutputsTab();
    void ask(QLabel *label, TAskFlag &flag, int question);
    void applyVariant();
    int codeIndex() const;
    // The shared dataset filtered on the code's two rows, on its code row.
    bool filterCode(int index);
    bool isXKP() const;
    void tabChanged();

    TEditorPage page{this, QStringLiteral("TframeAKQ")};
    TEditorLines lines{page, *this, QStringLiteral("AKQ"), QStringLiteral("AKQ")};
    TStoredTextBox *codeNameText = nullptr, *text1 = nullptr, *text2 = nullptr;
};
