#pragma once
// The input-module editor (key "PQN"): push-button input modules PQN
// (member type 3, with 2, 4 or 6 connections), OPT4 (type 24, four opto
// inputs) and PB6X6L (type 21, six Niko push-buttons with LEDs, configured
// as a buttons half and an LED half). One frame serves all three.
//
// A connection is one terminal of the module: a push-button input, an
// output driving an LED, or a reaction input that follows a bus telegram.
// Each connection has up to four actions; an action is one row of table PQN
// and two lines of the module (its target line and its flank line, see
// PQNLines.h for the memory). Pages, switched in code only:
//   - connections: six tiles with the live input/output and open/closed
//     state, their press and release tests, and under them the four action
//     lines of the selected connection (flank panel, function panel for
//     experienced users, copy and paste, button information);
//   - Niko order: how the buttons are wired (orders the tiles);
//   - multi-push: the eight press-count slots of the connection in
//     multi-push mode (firmware 24 on);
//   - module details: press timer (line 2), block address (line 67),
//     number of connections (asked from the module), identification test,
//     the Niko order button.
// The popup menu of the help and print images turns the member into another
// input-module variant (rows kept, nothing sent), copies and pastes a
// connection, and prints the input-module list.
//
// Questions and their answers (the frame owns its ask flags):
//   input/output  data-select 18, System word of group 2 (PQNAskIO); its
//                 answer asks open/closed (19, PQNAskOC) through the link's
//                 pending request, right after the handler
//   pins          data-select 23, group 2 (PQNAskPins; asked first)
//   block state   data-select 2, group 15 (PQNAskBlock)
// A silent module leaves its flag stale after 2 s; the labels keep their text.
//
// Entry points used from outside (the multi-push dialog, the legacy input
// editors): LoadData, Refill, GotoConnection, ProgramSwitchLine.
//
// Window thread only. Made once by the main window's dispatcher.
#include "bus/AskFlag.h"
#include "editors/FlankPanels.h"
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class TStandardToMulti;

class TframePQN : public QWidget, public TEditorState {
public:
    explicit TframePQN(QWidget *owner);
    ~TframePQN() override;

    void CreateTheForm();
    void ActivateTheForm();
    void SetTheTiles();
    void SelectTheMember();
    void Refill();
    // The four lines of the section FilterNr (connection 1..8 or multi-push
    // slot 11..18): SelDataSet filtered on them, the lines, the insert
    // image and the button information filled, RetLine focused. A
    // connection in multi-push mode (its first row counts pulses, firmware
    // 24 on) then opens the multi-push page, unless that page is shown.
    void LoadData();
    void FocusTheLine();
    // Selects connection n on the connection page and loads it.
    void GotoConnection(int n);
    // Writes the current row of table PQN: its target line (Aad, Agr +
    // FUNCTION) and its flank line (128 + the flank's code, 0), or (0, 0)
    // twice when the row is off.
    void ProgramSwitchLine();
    // Writes the current row's own line only (multi-push slots).
    void ProgramSingleLine();
    void imgProgSectionClick();
    void mCreateDataSetClick();

    // ---- multi-push ----
    // Puts the selected connection in multi-push mode on the page; when its
    // first action has a target, asks whether its actions move into a slot.
    void btnMultiPushClick();
    // Appends the member's extended rows when the shown slot has none.
    void CheckMultiPushRows();
    // All slots emptied and written (0, 0); the pulse row of the connection
    // in the heading emptied in the database; the connection page shown.
    void btnSetToStandardClick();
    // The connection the multi-push page is for: the heading's number, 1
    // when it holds none.
    int MultiPushConnection() const;

    // ---- connections ----
    // The first of the section's four rows without a target, from row
    // first + 1 on (1 to 4); -1 when all have one.
    int FindEmptyLine(int first);
    // True when no connection is in multi-push mode; otherwise false and
    // MPPosition := that connection.
    bool MultiPushFree();
    void SelectConnection(int n);
    void ArrangeConnections();
    bool InsertALine(int line);
    void SetFlank(int value);
    void OpenFlankPanel(int line);
    void OpenFunctionPanel(int line);
    void ChooseFunction(int function);
    void TestPress(int n, bool down);
    void mCopySwitchClick();
    void mPasteSwitchClick();
    void Print();

    // ---- questions ----
    void AskIO();
    void AskPins();
    void ProcessAskIO(int v);
    void ProcessAskOC(int v);
    void ProcessAskPins(int v);
    void ProcessAskBlock(int v);

    // ---- details ----
    void ShowBlockLine();
    void ProgramBlockLine();
    void ProgramTimerLine();
    bool imgInsertBlockClick();
    void cbBlockChange();
    void btnDeleteBlockClick();
    void TestBlock(bool set);
    void btnAskBlockClick();
    void SendID(bool on);
    void comMemberPinsChange();
    void btnNikoButtonsClick();
    void NikoOrderDone();
    // The five variant conversions.
    enum class TVariant { PB6X6LButtons, PB6X6LLed, PQN2, PQN4, PQN6 };
    void ConvertTo(TVariant variant);

    // ---- pages ----
    enum class TPage { Connections, NikoOrder, MultiPush, Details };
    void ShowPage(TPage page, bool forced = true);
    TPage ShownPage() const;
    void btnConnectionsClick();

    // The members this editor's selection list shows.
    static QString MemberFilter();
    // The firmware number the editor decides by: the number after "_",
    // 21 when there is none.
    static int VersionNumberOf(const QString &version);

    // ---- state ----
    int FilterNr = 1;      // 1..8 connection, 10 details, 11..18 multi-push slot
    int MPPosition = 0;    // connection in multi-push mode; 0 none
    int SelectedButton = 1;
    bool ForecedChange = false;
    int TheVersionNr = 21;
    TAskFlag PQNAskIO{TAskFlag::Group(2)}, PQNAskOC{TAskFlag::Group(2)}, PQNAskPins{TAskFlag::Group(2)}, PQNAskBlock;

    // ---- controls (component names) ----
    TEditorHeader header;
    QPushButton *imgPrint = nullptr, *btnConnections = nullptr, *btnModuleDetails = nullptr;
    QAction *mChangeFunction = nullptr, *mCopySwitch = nullptr, *mPasteSwitch = nullptr, *mOldPulse = nullptr;
    QAction *mPB6X6LBut = nullptr, *mPB6X6LLED = nullptr, *mStandardPQN2 = nullptr, *mStandardPQN4 = nullptr,
            *mStandardPQN6 = nullptr;
    QWidget *loBase = nullptr;
    QStackedWidget *tcPQN = nullptr;
    QWidget *tiConnections = nullptr, *tiNikoOrder = nullptr, *tiMultiPush = nullptr, *tiDetails = nullptr;
    // Tiles 1..6 (index 0..5).
    struct TTile {
        QFrame *rect = nullptr;
        QLabel *lblNr = nullptr, *img = nullptr, *lblConn = nullptr, *lblSwDetail = nullptr, *io = nullptr, *lblOC = nullptr;
        QPushButton *btnTest = nullptr;
    };
    std::array<TTile, 6> tiles;
    QWidget *loConnections = nullptr, *loHide = nullptr;
    // The five source pictures.
    QLabel *imgPressed = nullptr, *imgNotPressed = nullptr, *imgLedOn = nullptr, *imgLedOff = nullptr,
           *imgNotDefined = nullptr;
    // The information area under the pages.
    QWidget *loInfo = nullptr;
    QLabel *lblSwitchData = nullptr;
    std::array<QPushButton *, 4> btnFlank{}, btnFunct{};
    QPushButton *imgInsertStart = nullptr, *btnMultiPush = nullptr, *imgRegelInfo = nullptr, *Image24 = nullptr;
    QFrame *rectInsertNew = nullptr, *rectRegelInfo = nullptr;
    QPlainTextEdit *memRegelInfo = nullptr;
    TFlankPanel *panFlank = nullptr;
    TFunctionPanel *rectFunctions = nullptr;
    // Multi-push page.
    QLabel *lblMultiPTopSwitch = nullptr, *lblMultipush = nullptr;
    QTabBar *tcMultiPush = nullptr;
    std::array<QPushButton *, 6> btnMTSel{};
    QWidget *loMTSel = nullptr;
    QPushButton *btnSetToStandard = nullptr;
    // The move dialog, made on first use and kept.
    TStandardToMulti *StandardToMulti = nullptr;
    // Details page.
    QSlider *tbTimerVal = nullptr;
    QLabel *lblTimerVal = nullptr;
    QSpinBox *sbPulse = nullptr;
    QLabel *lblPulse = nullptr;
    QGroupBox *rectBlock = nullptr;
    TLineControls blockLine;
    QPushButton *btnTestBlock = nullptr, *btnTestBlockReset = nullptr, *btnAskBlock = nullptr;
    QLabel *lblBlockActive = nullptr;
    QComboBox *comMemberPins = nullptr;
    QPushButton *btnPinsCheck = nullptr, *btnSendIDOn = nullptr, *btnSendIDOff = nullptr, *btnNikoButtons = nullptr;
    QGroupBox *rectNiko = nullptr;
    // Niko order page.
    QRadioButton *rbNiko = nullptr, *rbStandard = nullptr;
    QWidget *loN4 = nullptr, *loN6 = nullptr;
    QLabel *Layout10 = nullptr, *Layout16 = nullptr, *loN4Standard = nullptr, *loN6Standard = nullptr;
    QPushButton *Button3 = nullptr;

    const TLineControls &Line(int n) const { return lines.Line(n); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildConnectionsPage();
    QWidget *buildDetailsPage();
    QWidget *buildNikoPage();
    QWidget *buildMultiPushPage();
    void buildInfoArea(QWidget *parent);
    void pageChanged();
    void fillTiles();
    void fillMultiPushPage();
    void programMultiPushPage();
    void moveToSlot(int index);
    void programShownLine();
    void setTilePicture(int n, QLabel *source);
    void paintTile(int n, const QString &fill);
    void storeMemo();
    int pinsShown() const;
    bool onMultiPushPage() const;
    bool blockRowOn();
    void storeTimer(int value);
    trv::DataSet *pqn() const;

    TEditorPage page{this, QStringLiteral("TframePQN")};
    TEditorLines lines{page, *this, QStringLiteral("PQN"), QStringLiteral("PQN")};
    TSettingTrackBar *timerBar = nullptr;
    TPickHandOver m_blockPick;
    bool m_searchChosePage = false;
    QString m_shownMember;
};
