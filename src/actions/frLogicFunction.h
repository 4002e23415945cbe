#pragma once
// The AND and OR logic editors are twins: one implementation, TframeLogicFunction,
// driven by a table of what differs (TLogicTraits: fields, line blocks,
// texts, bus questions, wizard texts). TframeAndLogic (frANDLogic.h) and
// TframeOrLogic (frORLogic.h) are that frame with their row of the table.
//
// A function lives in a host relay (SWC family, or a legacy "P_1" relay): a
// flag, a name and a priority in the host's MEMBERS row, plus a block of the
// host's action lines (actions/LogicBlocks.h). The editor lists the
// project's functions of its kind, shows one with its conditions (slots 1
// to 6) and actions (7 to 14), fills lines through the action-target
// picker, programs and deletes the function, shows its live state from the
// module (condition lamps, output lamp), and creates a function on a free
// host through its two-step wizard (second page).
//
// Live state: AskCondition sends a data-select question to the host and
// sets the editor's own ask flag; the decoder offers the module's System
// answer to the editor's routes (registered once in the constructor, at the
// decoder's places for them). On an SWC host the first answer (condition
// bits) chains the second question (the output) at once. Each question
// first cancels the editor's earlier flags; a flag that waits 2 s goes
// stale (bus/AskFlag.h), so a silent module leaves no flag behind.
//
// Window thread only.
#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "bus/AskFlag.h"
#include "shell/EditorPage.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QStackedWidget;

// One row of the table of differences between the two editors.
struct TLogicTraits {
    logic::TFunction kind;
    const char *className;     // "TframeAndLogic"
    const char *key;           // "AndLogic"
    const char *twinKey;       // "OrLogic"
    const char *activeField;   // PARAM9 / PARAM10
    const char *activeBox;     // cbParameter9 / cbParameter10
    const char *nameField;     // ANDTEXT / ORTEXT
    const char *priorityField; // MODINFO2 / MODINFO3
    QString slot6Caption;
    QString listFilter;        // the function list's filter on the members
    QString p1Suffix;          // list text suffix of a P_1 host
    QString noName;            // list text of a nameless function
    QString deleteOpening;
    QString header;
    QString twinHint;
    QString rebootHint;
    bool highlightAfterFill;   // the AND editor highlights again after a fill
    bool keepListIndex;        // the OR editor selects its last index again
    // Bus: data-select functions of the questions.
    int swcAsk, swcChain, p1Ask;
    TAnswerPlace placeOut, placeIn, placeOld;
    const char *flagOut, *flagIn, *flagOld; // the flags' names
    // Wizard.
    QString stageFilter1, stageFilter2, stageFilter3;
    QString countSuffix, noFreeHost, step1Title, step2Title, functionTitle, namePrompt, helpPage;
    bool firstUseStepTwo;
};

namespace logicnames {
// The name box's character message (the rename box and the wizard).
inline const QString &CharWarning = logic::CharWarning;
} // namespace logicnames

class TframeLogicFunction : public QWidget {
public:
    TframeLogicFunction(QWidget *owner, const TLogicTraits &traits);
    ~TframeLogicFunction() override;

    void CreateTheForm();
    void ActivateTheForm();
    // Sends the state question for the shown function.
    void AskCondition();

    const TLogicTraits &Traits() const { return T; }

    // ---- editor state ------------------------------------------------------
    QString SelectedMember;
    bool Loading = false;
    bool DoRefill = false;
    int RetLine = 1;   // position of the current line in the block
    QString Choise;    // the wizard's host
    int ReturnTo = 0;  // the list index selected last (OR editor)

    // ---- ask flags and answers (their names in the twins) ------------------
    TAskFlag AskOut;          // SWCAskAnd / SWCAskOr: the chained second answer
    TAskFlag AskIn;           // SWCAskAndIn / SWCAskOrIn: the first answer
    TAskFlag OldAskIn;        // OldLogicAskAndIn / OldLogicAskOrIn (group 0)
    int AskOutVal = 0, AskInVal = 0, OldAskInVal = 0;
    // Tags of the condition lamps 1 to 6 and the output lamp (1 lit, 0 not).
    std::array<int, 6> LampTag{};
    int OutTag = 0;

    // ---- controls (component names) ------------------------------------------
    QStackedWidget *tcMain = nullptr;
    QWidget *tiFunction = nullptr, *tiWizard = nullptr;
    QLabel *lblOrigin = nullptr;
    QPushButton *btnProgram = nullptr, *btnHelp = nullptr, *btnGoTwin = nullptr, *btnGoStLogic = nullptr,
                *btnGoVirt = nullptr;
    QMenu *mnuHelp = nullptr;
    QListWidget *lvSelect = nullptr;
    QLineEdit *edSearch = nullptr;
    QWidget *rectArea = nullptr;
    QPushButton *imgFunct = nullptr, *imgFunctOld = nullptr;
    QLabel *imgAndOut = nullptr, *imgOn = nullptr, *imgOff = nullptr;
    QLabel *lblHost = nullptr;
    QLabel *lblConditions = nullptr, *lblExtra = nullptr, *lblTrue = nullptr, *lblFalse = nullptr;
    QCheckBox *cbActive = nullptr; // cbParameter9 / cbParameter10
    QComboBox *spAOPriority = nullptr;
    QPushButton *btnAddTrue = nullptr, *btnAddFalse = nullptr;
    QFrame *panOld = nullptr;
    QPushButton *btnReboot = nullptr;
    QPushButton *btnAddFunction = nullptr, *btnDeleteFunction = nullptr, *btnRename = nullptr, *btnSaveName = nullptr;
    QLineEdit *edFunctionName = nullptr;
    QLabel *lblNameWarning = nullptr;
    struct TSlot {
        QFrame *row = nullptr;
        QLabel *lbl = nullptr;
        QCheckBox *cb = nullptr;
        QPushButton *btnAdd = nullptr, *btnChange = nullptr, *btnDelete = nullptr;
        QPushButton *lamp = nullptr; // imgOO1 .. imgOO6
    };
    std::array<TSlot, logic::SlotCount> Slots; // slot n is Slots[n - 1]
    // Wizard.
    QStackedWidget *tcWizard = nullptr;
    QWidget *tiSelect = nullptr, *tiConfirm = nullptr;
    QListWidget *lvNewFunct = nullptr;
    QLabel *lblFunctionsAvailable = nullptr, *lblManualChoise = nullptr, *lblTextLength = nullptr,
           *lblLongNote = nullptr, *lblStep1 = nullptr, *lblStep2 = nullptr;
    QLineEdit *edNewFunct = nullptr;
    QPushButton *btnCreate = nullptr, *btnManual = nullptr, *btnBack = nullptr, *btnClose1 = nullptr,
                *btnClose2 = nullptr;

    // ---- operations (public for the tests and the slot handlers) ------------
    void FillFunctionList();
    void SelectTheFunction();
    void FillTheRows();
    void HighlightRetLine();
    void EditARow(int slot);
    void FindFreeActionRow(bool onTrue);
    void ClearARow(int slot);
    void SetRowActive(int slot);
    void SavePriority();
    void SaveFunctionName();
    void RebootOldHost();
    void DeleteFunction();
    void ProgramFunction();
    void CreateDataSets();
    void FlipCondition(int lamp);
    void FillFreeHosts();
    void OpenWizard();
    void CreateFunction();

protected:
    // Decodes the answers into the lamps (ProcessAnd / ProcessOr).
    void Process();
    void changeEvent(QEvent *e) override;

private:
    void build();
    void drawGates();
    QWidget *buildFunctionPage();
    QWidget *buildWizardPage();
    void buildSlot(int n, QWidget *parent);
    logic::THost host() const;
    trv::DataSet *SelectTheRows();
    bool positionOn(int position);
    void fillSlot(int slot);
    void showLamp(QWidget *lamp, bool on);
    void ShowConditionStates(int bits, bool withExtra);
    void cbActiveChange();
    void setActive(bool on);
    void sendPriorityWord();
    void refill();
    void cancelledPick();
    void nameEdited();
    void newNameEdited();
    void showStep(QWidget *step);
    void labelClicked(int slot, bool twice);
    bool eventFilter(QObject *o, QEvent *e) override;
    void selectItemOf(const QString &memberId, int fallbackIndex);

    const TLogicTraits &T;
    QWidget *m_lastStep = nullptr;
    TPickHandOver m_pick; // the line the picker was opened on
    TEditorPage page;
};
