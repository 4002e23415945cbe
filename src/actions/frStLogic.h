#pragma once
// The step-machine editor (key "StLogic"). A step machine ("StappenAutomaat")
// is a sequence a relay module runs by itself: a start line names the member
// whose command starts it, the step lines after it are action lines or wait
// steps ("PAUZE" + unit digit + count). It lives in a block of its host's
// lines (actions/LogicBlocks.h): lines 42 to 122 of an SWC host (80 steps),
// 65 to 96 of a legacy Vintrelais host ("P_1", 31 steps), and in one flag
// of the host (PARAM11 on SWC, PARAM12 on Vintrelais).
//
// The editor lists the project's step machines, shows one as a grid of its
// steps (row r = line StBeginActionNr + r; row 0 stays empty, the start line
// has its own panel), fills lines through the action-target picker, writes
// wait steps, moves, erases and switches lines, programs the block, makes a
// new step machine on a free host through its three-step wizard (second
// page) and deletes one. On SWC hosts it starts and stops the running
// machine and asks it its type, position and timer.
//
// The picker writes series of lines on the editor's behalf through
// IStepSeriesEditor (the editor registers itself as the picker's
// StepEditor while it exists). When the picker shows the editor again, the
// activation programs the lines from BeginInsert to EndInsert, the last
// line of the block included.
//
// Live questions: the editor's own ask flags, routed by the window's decoder
// at their places (TAnswerPlaces::SWCAskLoop*); a flag waiting 2 s goes
// stale on the program's clock, so a silent module leaves none behind.
//
// Window thread only.
#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "bus/AskFlag.h"
#include "shell/EditorPage.h"

#include <QHash>
#include <QString>
#include <QWidget>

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
class QTableWidget;

class TframeStLogic : public QWidget, public IStepSeriesEditor {
public:
    explicit TframeStLogic(QWidget *owner);
    ~TframeStLogic() override;

    void CreateTheForm();
    void ActivateTheForm();

    // ---- what the picker uses (IStepSeriesEditor) ---------------------------
    int &LoopLine() override { return FLoopLine; }
    int &EndInsert() override { return FEndInsert; }
    bool DoRefill() const override { return FDoRefill; }
    // Draws the block of the current host again (public: the picker calls it
    // after every line it writes in a series).
    void Refill() override;

    // ---- editor state ---------------------------------------------------------
    QString SelectedMember;
    bool Loading = false;
    int StBeginActionNr = 42, StEndActionNr = 122;
    int FLoopLine = 1;      // the selected step; below 1: none
    bool FDoRefill = false; // the picker was opened by this editor
    int BeginInsert = 0;
    int FEndInsert = 0;
    int PickedAt = 0;       // the picker's line count when this editor opened it
    // The line handed to the picker, put back when it closes without a
    // choice; the member's step-machine flag is set only with a choice.
    TPickHandOver m_pick;
    QString Choise;         // the wizard's host
    // The one-line buffer of the moves.
    QString CMemberID, cActionID, CDataName;
    int CFunction = 0, CDataAd = 0, CDataGr = 0;
    bool COn_Off = false;

    // ---- live questions ---------------------------------------------------------
    TAskFlag SWCAskLoopTyp, SWCAskLoopPos, SWCAskLoopTimSec, SWCAskLoopTimMin;
    int SWCAskLoopTypVal = 0, LoopTimSec = 0, LoopTimMin = 0;

    // ---- controls (component names) ------------------------------------------
    QStackedWidget *tcMain = nullptr;
    QWidget *tiStLogic = nullptr, *tiWizard = nullptr;
    QLabel *lblOrigin = nullptr;
    QPushButton *btnProgram = nullptr, *btnHelp = nullptr, *btnGoAnd = nullptr, *btnGoOr = nullptr,
                *btnGoVirt = nullptr;
    QMenu *mnuHelp = nullptr;
    QListWidget *lvSelect = nullptr;
    QCheckBox *cbParameter11 = nullptr;
    QLabel *lblHost = nullptr;
    QPushButton *btnAddFunction = nullptr, *btnDeleteFunction = nullptr, *btnTestFunctions = nullptr;
    QWidget *rectArea = nullptr;
    QFrame *panStart = nullptr;
    QCheckBox *cb1 = nullptr;
    QLabel *lblDetail1 = nullptr;
    QPushButton *imgAdd1 = nullptr, *imgChange1 = nullptr, *imgDelete1 = nullptr;
    QPushButton *btnStartOnce = nullptr, *btnStartLoop = nullptr, *btnStop = nullptr;
    QComboBox *combCyclusType = nullptr;
    QTableWidget *grdLoop = nullptr;
    QFrame *panActions = nullptr;
    QPushButton *btnInsert = nullptr, *btnErase = nullptr, *btnUp = nullptr, *btnDown = nullptr;
    QComboBox *cbeWait = nullptr;
    QPushButton *btnSec = nullptr, *btnMin = nullptr;
    QPushButton *btnSerieReset = nullptr, *btnSerieSet = nullptr, *btnSerieRol = nullptr;
    QFrame *panTest = nullptr;
    QPushButton *btnAskPos = nullptr, *btnAskTimer = nullptr, *btnAskType = nullptr;
    QLabel *lblLoopPos = nullptr, *lblLoopTimer = nullptr, *lblLoopType = nullptr;
    // Wizard.
    QStackedWidget *tcWizard = nullptr;
    QWidget *tiSelect = nullptr, *tiCreate = nullptr, *tiStartMember = nullptr;
    QListWidget *lvNewFunct = nullptr, *lvStartMembers = nullptr;
    QLabel *lblFunctionsAvailable = nullptr, *lblSelectNote = nullptr, *lblManualChoise = nullptr,
           *lblTextLength = nullptr, *lblLongNote = nullptr;
    QLineEdit *edNewFunct = nullptr;
    QPushButton *btnCreate = nullptr, *btnNext = nullptr, *btnManual = nullptr, *btnBack2 = nullptr,
                *btnBack3 = nullptr, *btnClose1 = nullptr, *btnClose2 = nullptr, *btnClose3 = nullptr;

    // ---- operations (public for the tests and the handlers) -----------------
    bool SelectStepDataSet();
    void FillHostList();
    void SelectHost();
    void FillFreeHosts();
    void OpenWizard();
    void CreateNewStartCommand();
    void ListStartMembers();
    void CreateStepMachine(const QString &startMemberId);
    void DeleteStepMachine();
    void AddStartCommand();
    void RemoveStartCommand();
    void StartLineChecked();
    void StartTextClicked(bool twice);
    void CycleTypeChanged();
    void SendStartWord(int function);
    void SelectGridRow(int row);
    void InsertThroughPicker(TPickRequest request = TPickRequest::Line, int serieFunctVal = 0);
    void InsertWait(bool minutes);
    void EraseLine();
    void SwitchLine(int row);
    void MoveUp();
    void MoveDown();
    void CopyLineToBuffer();
    void WriteBufferToLine();
    void ProgramBlock();
    void ActiefChanged();
    // The member's flag that it has a step machine (PARAM11 on a relay,
    // PARAM12 on a Vintrelais), set with its box, not sent.
    void markActive();
    void CreateDataSets();
    void AskType();
    void AskPosition();
    void AskTimer();
    void ProcessAskLoopTyp();
    void CalcTimer();
    void AskTimerSeconds();
    void GoTo(const QString &key);

    // The text of a host's list item (start member's name, CYCLUSTEXT, the
    // Vintrelais suffix, "StappenAutomaat - NoName!!!").
    static QString HostText(const QString &hostId);
    // What the host texts are made of, read once for many hosts: every
    // member's name, CYCLUSTEXT and kind of host, and each host's start
    // member (the ACTIONID of line 42 of a relay, 65 of a Vintrelais).
    struct THostMember {
        QString name, cyclusText;
        bool swc = false;
    };
    struct THostLines {
        QHash<QString, THostMember> members;
        QHash<QString, QString> swcStarts, oldStarts;
    };
    static THostLines HostLines();
    static QString HostText(const QString &hostId, const THostLines &look);

private:
    void build();
    QWidget *buildStepPage();
    QWidget *buildWizardPage();
    bool swc() const;
    QString flagField() const;
    int steps() const { return StEndActionNr - StBeginActionNr; }
    bool goToLine(int actionNr);
    bool goToStartLine() { return goToLine(StBeginActionNr); }
    void showStep(QWidget *step);
    void newNameEdited();
    void selectItemOf(const QString &memberId);
    void updateActionButtons();
    void clearSelection();
    void launchSearch(const QString &target);
    void copyLine(int from, int to);
    bool eventFilter(QObject *o, QEvent *e) override;

    bool m_filling = false; // the host list is being filled
    TEditorPage page{this, QStringLiteral("TframeStLogic")};
};
