#pragma once
// The action-target picker: the one frame through which every editor fills
// an action line. It lists the project's members (filtered by a family
// button, a group or a name, and by each member's selection class), and a
// click on a member either writes the line at once or shows the function
// buttons that fit the member's type; a function writes one to three
// consecutive lines of the editor's action dataset. It also pairs two
// relays into a shutter, chooses the member of the where-used search and
// writes series of members into a step machine.
//
// One instance for the program run: the main window makes it the first time
// it is asked for (Instance()) on the page tiInsertMember of its right-hand
// panel (TMainNavigation), through the factory RegisterActionEditors()
// registers. Window thread only.
//
// ---------------------------------------------------------------------------
// How an editor uses the picker
//
//   1. Point DataModuleKVS->SelDataSet at the editor's action dataset and
//      position it on the line to fill (a bounded range: filter it first;
//      the multi-line functions use the rows that follow in the view).
//      Most editors edit the row, write ON_OFF -1 (and a default FLANK
//      where the table has one) and post first.
//   2. RetForm holds the editor's key; set the editor's own refill flag.
//   3. Open it through the typed entry, which sets ZavCStuff::SelPermission,
//      clears every request flag, sets exactly the one asked for and
//      activates:
//
//        TframeInsertMember *p = TframeInsertMember::Instance();
//        p->Pick(TPickRequest::Line);                         // ordinary line
//        p->Pick(TPickRequest::SelectSetReset, 0, {.SelectOneLine = true});
//        p->Pick(TPickRequest::StepperSeries, 1, {.SerieFunctVal = 16});
//
//      (The older way still works: set the public flags and call
//      ActivateTheForm().) The call returns at once.
//   4. The picker writes the lines, closes and shows the editor again
//      through TMainNavigation::ActivateAFrame(); the editor's activation
//      sees its refill flag and programs the changed lines. Afterwards
//      TheSelectedMember / ChoosenMember name the chosen member and the
//      cursor of SelDataSet stands where the return mode leaves it.
//   5. The installer may close the picker without a choice: it shows the
//      editor again all the same, having written no line. An editor that
//      edited the line in step 1 keeps a TPickHandOver (below) to tell the
//      two apart and to put the line back, so a cancelled edit programs
//      nothing.
//
// The step-machine editor lends its step fields through IStepSeriesEditor
// (StepEditor); the data-word dialog takes over modes 2, 3 and 14 through
// ShowDataWord; the input editor tells its output line through PQNRetLine.
// Tests drive it with tests/support/PickerDriver.h.
// ---------------------------------------------------------------------------
#include "shell/EditorPage.h"

#include <QHash>
#include <QIcon>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

namespace trv {
class DataSet;
}

// What the step-machine editor lends the picker while it writes a series
// into the step machine (return modes 23 and 24, the wait steps).
class IStepSeriesEditor {
public:
    virtual ~IStepSeriesEditor() = default;
    // The selected step (advanced by the lines the picker writes).
    virtual int &LoopLine() = 0;
    // The ACTIONNR the picker recorded last.
    virtual int &EndInsert() = 0;
    // The picker was opened by the step-machine editor.
    virtual bool DoRefill() const = 0;
    // Draws the block again and puts the cursor on the line after the lines
    // written.
    virtual void Refill() = 0;
};

// The request the data-word dialog takes over: RetVal 2 (timer word), 3
// (target-specific word) or 14 (dim percentage); ModVer "Timer" or the
// first three characters of the target's VERSION; ModType the target's
// MEMBERTYPE (mode 3); and the chosen target as the list showed it.
struct TDataWordRequest {
    int RetVal = 0;
    QString ModVer;
    int ModType = 0;
    QString MemberID;
    QString Version;
    int Group = 0;
    int Address = 0;
};

// The one request flag of a pick (the typed entry Pick sets exactly one).
enum class TPickRequest {
    Line,             // an ordinary line: the function panel of the target's type
    SelectSet,        // FUNCTION 48 at once
    SelectSetReset,   // only Reset and Set
    SelectOnlyLed,    // FUNCTION 0, FLANK 9 at once
    SelectOldLogicIN, // FUNCTION 128 at once
    GotoRetVal13,     // pair the edited relay with the chosen one into a shutter
    GotoRetVal20,     // the member of the where-used search
    GotoRetVal22,     // the target only
    StepperSeries,    // a series of members into the step machine
    StepperSeriesRol, // a series of shutters into the step machine
};

struct TPickOptions {
    bool SelectOneLine = false;   // no room for a second line
    bool RolInAutomation = false; // "AC op/neer" writes Set instead of Toggle
    int SerieFunctVal = 0;        // series: 16, 32 or 48 (also picks the series list item)
    // Values for the caller's line (ON_OFF -1, a preset FUNCTION) that the
    // picker writes in the same post as the choice, and not at all when it
    // closes without one. For a table whose posts program the module, where
    // the caller's own post before the pick would send a line without its
    // target (and a cancel would send it back).
    QList<QPair<QString, QVariant>> preset = {};
    // A shutter pairing (GotoRetVal13) whose relay is paired already and
    // whose installer chose to remove that link first: the old pairing is
    // undone (both relays and both modules) once a partner is chosen, just
    // before the new one is made; a pick closed without a choice keeps it.
    bool unpairFirst = false;
};

// What an editor keeps of the line it hands to the picker.
//
//   m_pick.Remember({"ON_OFF", "FLANK"});   // before its own edits of the line
//   ... edit ON_OFF -1, DoRefill = true, Pick(...)
//   // shown again:
//   if (DoRefill && m_pick.Cancelled()) { m_pick.Restore(where); DoRefill = false; }
//
// Cancelled() holds when the picker wrote no line since Remember (closed
// without a choice, or not opened at all); Restore() writes the remembered
// fields back on the remembered line of that dataset. When the picker did
// write, ProgramWritten() programs every line it wrote (a function of two or
// three lines, a data word and its command), not only the one picked:
//
//   if (DoRefill) { m_pick.ProgramWritten(where); ... m_pick.Forget(); }
//
// A row made only to be filled by the pick (a new app button with its
// lines) is taken away again when the pick is cancelled: the editor hands
// the way to undo it after Remember, and Restore() then undoes it instead
// of putting fields back. A cancelled pick creates nothing.
//
//   m_pick.Remember({...});
//   m_pick.MadeForThePick([this, name] { return dropButton(name); });
class TPickHandOver {
public:
    // The current row of SelDataSet: its line (MEMBERID and ACTIONNR, or
    // the row's key in a table without line numbers) and the values of the
    // fields named. Nothing is remembered for a closed or
    // empty dataset.
    void Remember(std::initializer_list<const char *> fields);
    bool Remembered() const { return !m_ds.isNull(); }
    // What was made for this pick, and how to take it away; kept until
    // Restore or Forget. Nothing is kept when nothing was remembered.
    void MadeForThePick(std::function<bool()> undo);
    bool MadeForIt() const { return bool(m_undo); }
    // Remembered, and the picker wrote no line since.
    bool Cancelled() const;
    // Puts the remembered fields back on the line and forgets it. The
    // dataset's cursor ends on that line. False, logged under where, when
    // the line is not there or the write fails. When something was made
    // for the pick, it is undone instead (its result returned).
    bool Restore(const QString &where);
    void Forget();
    // The ACTIONNRs of the lines of the remembered dataset and member that
    // the picker (and the data-word dialog for it) wrote since Remember,
    // each once, in ascending order: the order a module takes a data word
    // and the command after it in.
    QList<int> Written() const;
    // Programs those lines (ZavBusConnection::ProgramALine) in that order
    // and puts the cursor back on the remembered line; the number of lines
    // programmed. Failures are logged under where.
    int ProgramWritten(const QString &where);

private:
    QPointer<trv::DataSet> m_ds; // null again when the data module drops it
    QString m_member;
    int m_line = 0;
    QString m_keyField; // set for a table without ACTIONNR
    QVariant m_key;
    // The row's key beside its line: two rows of a line (a clock switch's
    // two actions) are told apart by it.
    QString m_rowKeyField;
    QVariant m_rowKey;
    QList<QPair<QString, QVariant>> m_fields;
    int m_written = 0; // the picker's line count at Remember
    std::function<bool()> m_undo;
};

class TframeInsertMember : public QWidget {
public:
    explicit TframeInsertMember(QWidget *owner);
    ~TframeInsertMember() override;

    // The program's picker (null before the main window made it).
    // The picker; the main window builds it on this first call.
    static TframeInsertMember *Instance();

    // ---- hooks of the screens that work with the picker -------------------
    // The step-machine editor while it exists.
    static inline IStepSeriesEditor *StepEditor = nullptr;
    // Shows the data-word dialog, not modally; its closing calls
    // CloseTheForm. Without it the picker logs and closes.
    static inline std::function<void(const TDataWordRequest &)> ShowDataWord;
    // Hides the data-word dialog without a word when the picker closes
    // another way (its close image) while the dialog is open.
    static inline std::function<void()> HideDataWord;
    // The input editor's output line (RetLine) while that editor exists.
    static inline std::function<int()> PQNRetLine;

    // ---- fields (as the callers and the data-word dialog know them) -------
    bool SelectSet = false;
    bool SelectSetReset = false;
    bool SelectOneLine = false;
    bool SelectOnlyLed = false;
    bool SelectOldLogicIN = false;
    bool RolInAutomation = false;
    bool GotoRetVal13 = false;
    bool GotoRetVal20 = false;
    bool GotoRetVal22 = false;
    bool StepperSeries = false;
    bool StepperSeriesRol = false;
    int SerieFunctVal = 0;
    QStringList RolSerie;
    bool SetFollowing = false;
    int RetVal = 0;
    bool ReturnToForm = false;
    QString TheSelectedMember;
    QString ChoosenMember;
    int ChoosenMemberType = 0;
    QString ChoosenVersion;
    QString ChoosenAddress;
    QString ChoosenRolMember;
    QString FilterString;
    QPushButton *SelSpeedButton = nullptr;
    int PreviousSelPermission = 0;
    bool tempSelPerRaised = false;

    // Lines the picker has written in this program run (TPickHandOver).
    int LinesWritten() const { return m_linesWritten; }
    // A line written for a pick: the picker's own writes and the data-word
    // dialog's word.
    struct TWrittenLine {
        QPointer<trv::DataSet> ds;
        QString member; // MEMBERID, empty for a table without one
        int line = 0;   // ACTIONNR
    };
    // Counts the current row of ds as a line written for the pick.
    void NoteLineWritten(trv::DataSet &ds);
    // The data-word dialog's lines: the picker's writes of a choice that
    // leads to the dialog are held, not posted, so that a line the dialog
    // writes is saved once, whole: ApplyHeldLine puts what the picker wrote
    // on the current row of ds into the dialog's edit of it, ReleaseHeldLine
    // forgets it once that edit is posted. Whatever the dialog did not
    // write is posted when the picker closes, with or without a word.
    void ApplyHeldLine(trv::DataSet &ds) const;
    void ReleaseHeldLine(trv::DataSet &ds);
    // The lines written since LinesWritten() was `since`, in the order
    // written (the newest lines of the run are kept).
    QList<TWrittenLine> WrittenSince(int since) const;

    // ---- operations --------------------------------------------------------
    void CreateTheForm();
    void ActivateTheForm();
    void CloseTheForm();
    // The typed entry: SelPermission, exactly one request flag, activation.
    void Pick(TPickRequest request, int selPermission = 0, const TPickOptions &options = {});
    // The audio family filter (editors call it around ActivateTheForm).
    void btnSelMusicClick();
    // Fills the list from the list dataset by the selection rules.
    void FillMembersGrid();
    // A click on the member with this MEMBERID (as a click on its item).
    void lvMembersItemClick(const QString &memberId);
    // What the click does (request flags, then the panel of the type).
    void PanFunctionsShow();
    void HideAllFunctions();
    // Writes the target by the return mode RetVal.
    void ApplyTheChoice();
    bool SwitchAllowed() const;
    bool ShowLedForOldInput() const;
    static bool HasGlw1KDimUpDown();
    static bool IsStepMachineMember(const QString &memberId);

    // ---- roles of the list items --------------------------------------------
    static constexpr int MemberIDRole = Qt::UserRole;      // "MemberID"
    static constexpr int NameRole = Qt::UserRole + 1;      // NAME
    static constexpr int DetailRole = Qt::UserRole + 2;    // GROUP.ADDRESS (VERSION)

    // ---- controls (object names as the form names them) ---------------------
    QStackedWidget *tcMain = nullptr;
    QWidget *tiMembers = nullptr, *tiFunctions = nullptr, *tiNewVirtM = nullptr;
    QFrame *rectFamilies = nullptr;
    QLabel *lblFamilies = nullptr;
    QPushButton *btnShowFilters = nullptr;
    QPushButton *btnSelSWC = nullptr, *btnSelDim = nullptr, *btnSelMood = nullptr, *btnSelVirtM = nullptr,
                *btnSelRol = nullptr, *btnSelHeat = nullptr, *btnSelMusic = nullptr, *btnSelMVD = nullptr,
                *btnSelDMX = nullptr, *btnSelLoops = nullptr, *btnSelHQI = nullptr, *btnSelAllOff = nullptr;
    QPushButton *btnNewVirtM = nullptr, *btnNewLoop = nullptr;
    QComboBox *cmbSelGroup = nullptr;
    QLineEdit *edFilterName = nullptr;
    QPushButton *btnClearFilterName = nullptr;
    QListWidget *lvMembers = nullptr;
    QFrame *rectSelPermission = nullptr;
    QSlider *tbSelPermission = nullptr;
    QLabel *lblSelPermission = nullptr;
    QPushButton *imgShowSelLevel = nullptr, *imgHideSelLevel = nullptr;
    QPushButton *btnTempSelPermission = nullptr, *btnNoFunction = nullptr, *btnSelPermissionInfo = nullptr,
                *imgHelp = nullptr;
    QFrame *rectSeries = nullptr;
    QLabel *lblSeries = nullptr;
    QComboBox *cbeSTFunction = nullptr, *cbeWTTime = nullptr;
    QPushButton *btnWTSec = nullptr, *btnWTMin = nullptr;
    QLabel *lblTarget = nullptr;
    QPushButton *btnBack = nullptr, *imgShowAllFunctions = nullptr;
    QPushButton *btnToggle = nullptr, *btnReset = nullptr, *btnSet = nullptr, *btnTimer = nullptr,
                *btnGarageDoor = nullptr, *btnDataTimer = nullptr, *btnMisc = nullptr, *btnRol = nullptr,
                *btnRolUp = nullptr, *btnRolDown = nullptr, *btnDim = nullptr, *btnDimPct = nullptr,
                *btnDimUp = nullptr, *btnDimDn = nullptr, *btnMood = nullptr, *btnDimfct = nullptr,
                *btnDMX = nullptr, *btnZAV = nullptr, *btnLed = nullptr, *btnSwitch = nullptr,
                *btnMasterSlave = nullptr, *btnFollow = nullptr, *btnTSM = nullptr, *btnTempDisp = nullptr,
                *btnMusic = nullptr, *btnMusDisp = nullptr, *btnRGBW = nullptr;
    QLineEdit *edNewVirtM = nullptr;
    QPushButton *btnNewVirtMOK = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The families' pictures, decoded when the picker is first shown (the
    // picker is made with the main window, long before it is used).
    void loadFamilyPictures();
    bool m_familyPictures = false;

    // The kinds of member list: the list dataset as filtered, or one of the
    // two lists built by walking every member.
    enum class TListKind { Filtered, Shutters, Loops };
    // What the picker keeps of the clicked member.
    struct TTarget {
        QString id, version, screenId;
        int type = 0, group = 0, address = 0, boxNr = 0;
        bool param1 = false, param4 = false, shutterBit = false;
        QString strVal1, strVal2;
    };

    void buildMembersTab(QWidget *page);
    void buildFunctionsTab(QWidget *page);
    void buildNewVirtMTab(QWidget *page);
    QPushButton *functionButton(QVBoxLayout *column, const char *name, const QString &caption, int lines);
    void wireFunctionButtons();

    // The list dataset (cdsInsertData), with the picker's filter on it even
    // when the data module made it anew since.
    trv::DataSet *listData();
    void applyListFilter(const QString &filter, TListKind kind);
    void familyClick(QPushButton *button, const QString &filter, TListKind kind);
    void markFamily(QPushButton *button);
    void setFamilyColumnWide(bool wide);
    void fillWalkingAll(TListKind kind);
    bool ownMemberAllowed(trv::DataSet &row) const;
    QListWidgetItem *addItem(trv::DataSet &row, bool permissionColours);
    void selectAfterFill();
    void tbSelPermissionChange();
    void btnTempSelPermissionClick();
    void showMembersTab();
    void refuse(const QString &message);

    // ---- the function panel (frInsertMemberFunctions.cpp) -----------------
    void showPanelOfType();
    void showButton(QPushButton *b);
    bool fits(QPushButton *b) const;
    int roomFromCurrentLine() const;
    bool oneLine() const;
    void functionClick(QPushButton *b);
    void writeDimUpDown(bool up);
    QString hvqPresetCaption(int line, const QString &prefix) const;

    // ---- writing (frInsertMemberWrite.cpp) --------------------------------
    trv::DataSet *sel() const;
    // Writes into the current row of SelDataSet. The writes of one choice
    // (a function button's FUNCTION, then the return mode's target) are
    // gathered per row and posted by postLines, once per row: a table whose
    // posts program the module (the air conditioner's) gets each line once,
    // whole, never a line without its target first. A fill may hold
    // references to the caller's locals: every step that gathers writes
    // posts them before it returns.
    bool writeLine(const char *method, const std::function<void(trv::DataSet &)> &fill);
    // Posts the gathered writes, row by row in the order first written, and
    // puts each dataset's cursor back where it stood. Runs before anything
    // reads the lines: the editor shown again, the data-word dialog, the
    // step machine's refill, a line programmed. False when a row failed
    // (logged; that row keeps what it had).
    bool postLines();
    // The caller's preset of its line (TPickOptions::preset), gathered as
    // the first write of that row; posted only with a write of the choice.
    void presetLine(const QList<QPair<QString, QVariant>> &values);
    static void setFlank(trv::DataSet &ds, int flank);
    void writeSeriesLine();
    void writeShutterSeriesLine();
    void finishShutterSeries();
    void writeWaitStep(bool minutes);
    void pairShutter();
    void handOverToDataWord(int mode);
    // Holds the choice's writes for the data-word dialog, as values.
    void holdLines();
    bool hostIsVintrelais() const;

    TEditorPage page{this, QStringLiteral("TframeInsertMember")};
    bool m_unpairFirst = false; // TPickOptions::unpairFirst of the pick open
    TTarget m_target;
    TListKind m_listKind = TListKind::Filtered;
    QString m_listFilter;         // the filter the picker put on the list dataset
    bool m_listFiltered = false;  // whether it is switched on
    bool m_listRemade = false;    // the data module made the list dataset anew
    bool m_showAll = false;       // "Toon alle functies (GEAVANCEERD!)"
    int m_linesWritten = 0;
    bool m_researchQueued = false; // the where-used search runs again after this pick
    // Writes gathered for one row (writeLine), not yet posted.
    struct TPendingLine {
        QPointer<trv::DataSet> ds;
        int recNo = 0;
        QString method;
        std::vector<std::function<void(trv::DataSet &)>> fills;
        bool presetOnly = false; // the caller's preset, no write of a choice yet
    };
    std::vector<TPendingLine> m_pending;
    std::vector<TPendingLine> m_held; // the choice's writes while the data-word dialog is open
    QList<TWrittenLine> m_written; // the last lines written; the first is number m_linesWritten - size
    QHash<QPushButton *, int> m_lines; // lines a function button writes
    QList<QPushButton *> m_families;
    QList<QPushButton *> m_functions;
    QHash<int, QIcon> m_icons;
    QVBoxLayout *m_lastColumn = nullptr;
    static inline TframeInsertMember *s_instance = nullptr;
};
