#pragma once
// The steps every module editor shares: its state (Loading, DoRefill,
// RetLine), the member filter of its family, its header, its action lines
// section by section (fill, focus, hand-over to the picker and back, clear,
// on/off, programming), parameter boxes, setting track bars, timer texts,
// test buttons, help and QR images, and the missing-rows question. Editors
// call these and keep only what their own module differs in. Window thread
// only; everything here works on the shared data module (DataModuleKVS) and
// sends through the shared bus link (dmBusConnection).
//
// ---------------------------------------------------------------------------
// How to write a module editor (start from relay/frSWC.*, the fullest one,
// and shell/EditorPage.h for the page, the guard and answers)
//
// 1. The class: a QWidget that also is a TEditorState (so Loading, DoRefill
//    and RetLine stand on the editor under their own names), with a
//    TEditorPage and, when it has action lines, a TEditorLines:
//
//      class TframeXYZ : public QWidget, public TEditorState {
//          TEditorPage page{this, QStringLiteral("TframeXYZ")};
//          TEditorLines lines{page, *this, QStringLiteral("XYZ"), QStringLiteral("XYZ")}; // key, table
//      };
//
// 2. Controls: BuildEditorHeader (origin, module name, programming, help
//    and QR images), BuildLine per action line, WireParameterBox per
//    parameter box, TSettingTrackBar per setting, TestButtonRow. Give every
//    control its component name (the builders do).
//
// 3. Lines: one AddSection per ActionNr range, with a TLineSetup per line
//    (the picker's selection class and flags, the preset function, hooks
//    for the editor's own extra steps). TEditorLines wires the insert, edit
//    and delete images, the on/off box and the detail label's clicks.
//    lines.Refill is the editor's Refill (run after a delete and after a
//    pick that was cancelled).
//
// 4. Activation:
//
//      void TframeXYZ::ActivateTheForm()
//      {
//          if (!lines.OpenLines()) return;                 // opened, SelDataSet, RetForm
//          switch (lines.PickerReturned()) {
//          case TPickerReturn::Chosen:                     // the picker wrote the line
//              lines.CompleteSetResetPair(2);              // where the editor has a pair
//              imgProgSectionClick();                      // programs, ends in Refill
//              return;
//          case TPickerReturn::Cancelled: Refill(); return; // line put back, nothing sent
//          case TPickerReturn::None: break;
//          }
//          ShowMemberFamily(MemberTypeFilter({5, 17}));   // SetTheTiles
//          BeginSelectTheMember(page, lines.Lines());      // SelectTheMember
//          Refill();
//      }
//
//      void TframeXYZ::Refill()
//      {
//          const TLoadingScope loading(Loading);
//          header.lblModuleName->setText(trv::currentText(DataModuleKVS->cdsMembers, "NAME"));
//          lines.FillSections();
//          ... parameter boxes, settings (TSettingTrackBar::Load) ...
//          DataModuleKVS->IsDataSetComplete();
//      }
//
// 5. Programming a section: StoreParameterBoxes, SendParameters, the
//    setting words (SendDataSetDetailACT), lines.ProgramLines(section),
//    Refill.
//
// 6. Answers: the editor's own TAskFlag fields and page.Answer at their
//    TAnswerPlaces (shell/EditorPage.h step 6); a question that may stay
//    unanswered waits in a TBusSequence with AwaitAnswer(2000) so the
//    editor is usable again (relay/RelayTimerReadBack.h does this).
//
// 7. Registering: the family folder's registration function (relay/
//    RelayEditors.cpp) holds one TEditorRegistry::Register line per class;
//    RegisterModuleEditors() (ModuleEditors.cpp) calls each family's.
//
// 8. Tests: tests/support/EditorHarness.h with PickerDriver.h and
//    ProgramWords.h; tests/editors/relay shows the words compared at the
//    fake bus, the picker driven, answers scripted and time on the
//    ManualClock.
// ---------------------------------------------------------------------------
#include "actions/MemberFamily.h"
#include "actions/frInsertMember.h"
#include "platform/ui/SettingTrackBar.h"
#include "shell/EditorPage.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QWidget;

class ZavBusConnection;

namespace trv {
class DataSet;
}

// The three fields of every module editor (some use only Loading).
struct TEditorState {
    bool Loading = false;  // the editor fills its controls: change handlers do nothing
    bool DoRefill = false; // a line is with the picker: the next activation programs the section
    int RetLine = 1;       // the line (from 1) of the current section being edited
};

// SelectTheMember's common start: the version light off and every row of the
// editor's table in view again (a search or a picker may have left a filter).
void BeginSelectTheMember(const TEditorPage &page, trv::DataSet *ds);
// Stores a yes/no field of the member shown as -1/0 when it differs; true
// when it was changed and posted.
bool SetMemberFlag(const TEditorPage &page, const QString &field, bool on, const QString &method);

// The bus link for a step that cannot go on without it: with none it throws
// (the page's guard logs it and the step ends).
ZavBusConnection &RequiredLink();
// The bus link, or null with its absence logged for `where`.
ZavBusConnection *LinkOrLog(const QString &where);

// The filter of an action section: "ActionNr >=3 and ActionNr <= 5", or
// "ActionNr = 10" for a single line.
QString SectionFilter(int first, int last);

// The firmware number at the end of the member's VERSION ("SWC_10" 10,
// "P_1.13" 13), read by the program's one version parser; none: 1.
int FirmwareNumber(const QString &version);

// A small flat button with a glyph, as the editors' images.
QPushButton *EditorImage(QWidget *parent, const QString &name, const QString &glyph, const QString &hint);
// An empty place as wide as an editor image, for a row that has no image
// where the rows beside it do: their next columns line up.
QWidget *EditorImageRoom(QWidget *parent);
// The same with a picture of the icon list (ilIcns) by name: for symbols
// the installed fonts may not have.
QPushButton *EditorPicture(QWidget *parent, const QString &name, const QString &picture, const QString &hint);

// ---- the header ------------------------------------------------------------
// The top row of an editor: the origin label lblOrigin (the module's
// description), the module-name label lblModuleName, the programming image
// imgProgSection (the editor connects it), the help image imgHelp (opens
// helpPage of the manual; with createRows its context menu holds
// mCreateDataSet, which asks and creates the missing rows) and, with a
// qrLink, the QR image imgQRHelp (shows the link's code in the main
// window's QR panel); with a dataSheet, the data-sheet image imgDataSheet.
struct TEditorHelp {
    QString helpPage;   // "Overzicht.html"; empty: the help image does nothing
    QString qrLink;     // data-sheet address for imgQRHelp; empty: no QR image
    QString programHint = QStringLiteral("Stuur de gegevens naar de module");
    QString createRowsText = QStringLiteral("DataSet Aanmaken");
    // The type's default-row creator (MemberID), for the missing-rows menu.
    std::function<void(const QString &memberId)> createRows;
    // The data sheet imgDataSheet opens ("DS_QTH.pdf"); empty: no image.
    QString dataSheet = QString();
};
struct TEditorHeader {
    QWidget *row = nullptr;
    QLabel *lblOrigin = nullptr, *lblModuleName = nullptr;
    QPushButton *imgProgSection = nullptr, *imgHelp = nullptr, *imgQRHelp = nullptr, *imgDataSheet = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mCreateDataSet = nullptr;
};
TEditorHeader BuildEditorHeader(QWidget *parent, const QString &origin, const TEditorHelp &help);

// ---- help ------------------------------------------------------------------
// Copies the QR code of link into the main window's QR panel (imgQRHelp,
// QRString, lblQRString) and shows it.
void ShowQRHelp(const QString &link);
// The missing-rows question: when the members have rows and the editor's
// action table (SelDataSet) has none for the member, asks "DataSet
// ontbreekt. Anvullen??" and on Yes calls create with the member's
// MemberID. True when the rows were created. Nothing is refilled.
bool CreateMissingRows(const std::function<void(const QString &memberId)> &create, const QString &where);

// ---- action lines ------------------------------------------------------------
// The controls of one action line: its on/off box (may be absent), its
// detail label inside the detail layout with the edit and delete images,
// and the insert image shown instead of the layout while the line is empty.
struct TLineControls {
    QWidget *row = nullptr;
    QLabel *lblCaption = nullptr;
    QCheckBox *cbOnOff = nullptr;
    QWidget *loDetail = nullptr;
    QLabel *lblDetail = nullptr;
    QPushButton *imgInsert = nullptr, *imgEdit = nullptr, *imgDelete = nullptr;
};
// The component names of a line: the box (empty: none) and the suffix of
// the others (lblDetail<suffix>, loDetail<suffix>, imgInsert<suffix>,
// imgEdit<suffix>, imgDelete<suffix>, lblCaption<suffix>).
struct TLineNames {
    QString onOffBox;
    QString suffix;
};
// Builds a line as one row: caption (with the line's hint), box, insert
// image, detail layout. The images carry the shared hints.
TLineControls BuildLine(QWidget *parent, const TLineNames &names, const QString &caption, const QString &hint);

// How a line goes to the picker.
struct TLinePick {
    int selPermission = 0;                 // ZavCStuff::SelPermission
    TPickRequest request = TPickRequest::Line;
    TPickOptions options;
    int presetFunction = 0;                // FUNCTION preset before the pick (48 where the editor says Set; -1: kept)
    int presetFlank = -1;                  // FLANK preset before the pick (-1: kept)
    // What the member follows of the line once the picker wrote it (a
    // parameter bit that says the line is used), run when the editor is
    // shown again with a choice and before it programs the section. A pick
    // closed without a choice never runs it, so project and module keep
    // what they had: nothing of this belongs before the pick.
    std::function<void()> chosen = {};
};
// What the detail label shows besides the target.
struct TDetailText {
    bool function = true;
    bool flank = false;
};
// A line of a section: its controls, its pick and the editor's extra steps.
struct TLineSetup {
    TLineControls controls;
    TLinePick pick;
    std::function<void()> beforeInsert; // the insert image only (not the edit image)
    // Insert and edit image: once the line's rows are known complete, before
    // the line is preset and handed to the picker. It may change what the
    // screen shows, not the member or the module: a cancelled pick must
    // leave both as they were (what follows the choice goes in pick.chosen).
    std::function<void()> beforePick;
    std::function<void()> afterDelete;  // after the line was cleared and the editor refilled
    // What this line's detail label shows, where it differs from its
    // section's (a display's player line shows the target alone).
    std::optional<TDetailText> text;
};

// What the activation found on its return from the picker.
enum class TPickerReturn {
    None,      // not a return from the picker (DoRefill was not set)
    Chosen,    // the picker wrote the line: complete pairs, program the section
    Cancelled, // the picker closed without a choice: the line is as it was; refill only
};

// The action-line steps of an editor over its action table.
class TEditorLines : public QObject {
public:
    // key: the editor key written into RetForm ("SWC"); table: the action
    // table ("SWC" for cdsSWC).
    TEditorLines(TEditorPage &page, TEditorState &state, QString key, QString table);

    // The editor's Refill: run after DeleteALine and after a cancelled pick.
    std::function<void()> Refill;

    // How the editor writes its lines where they are not the plain one-line
    // kind (an input module writes a target line and a flank line per row).
    // Unset parts keep the shared ways.
    struct TLineWriting {
        // Programs the current row of SelDataSet (the on/off box,
        // ProgramLines); unset: the link's ProgramALine.
        std::function<void()> programLine;
        // DeleteALine's ClearADataLine(clearFlank, send, clearSwitchLine).
        bool clearFlank = false;
        bool clearSwitchLine = false;
        // The pick of a line by the row it stands on (SelDataSet is on it).
        std::function<void(int line, TLinePick &pick)> adjustPick;
        // DeleteALine's clearing of the line SelDataSet stands on, in the
        // table and the module; unset: ClearADataLine as above. For rows
        // that share a line number (the clock's two actions of a switch).
        std::function<void()> clearLine;
    };
    TLineWriting Writing;

    // A section of ActionNr first..last; its lines in ActionNr order. The
    // line controls are wired to the steps below. Returns the section's
    // number (from 0).
    int AddSection(int first, int last, std::vector<TLineSetup> lines, TDetailText text = {});
    const TLineControls &Line(int line, int section = 0) const;
    int SectionCount() const { return int(m_sections.size()); }
    // Moves a section to another ActionNr range (an editor that shows one
    // connection or slot of several in the same lines).
    void SetSectionRange(int section, int first, int last);
    // Gives a section its rows by a filter text instead of its range, in
    // the table's index order (a clock switch: its two action rows share
    // a line number and its condition row stands elsewhere); empty: the
    // range again.
    void SetSectionFilter(int section, const QString &filter);
    // Points a section at other lines, for an editor whose lines follow the
    // member or a tab: the ActionNrs given, in ActionNr order (a run of
    // numbers filters as first..last, others as one of the values). None:
    // the section has no line to show, pick, clear or program.
    void SetSectionLines(int section, const std::vector<int> &actionNrs);

    // The action table (cds + table).
    trv::DataSet *Lines() const;
    // Activation steps 1 and 2: the table opened when closed, SelDataSet
    // := the table, RetForm := the key. False (logged) when it cannot be.
    bool OpenLines();
    // Refill step 2 for every section: box (with its visibility), detail
    // label, layout or insert image, row by row.
    void FillSections();
    void FillSection(int section);
    // SelDataSet filtered to the section and on its first row.
    bool FilterSection(int section);
    // Highlights the label of RetLine (every other label plain) and puts
    // SelDataSet on that line of the current section; false (logged) when
    // that line is not there.
    bool FocusTheLine();
    // The first line n of the section with after < n <= last whose row has
    // no target yet; -1 when all are used or the rows are not there.
    int FirstFreeLine(int after, int last, int section = 0);
    static void HighlightLabel(QLabel *label, bool inFocus);
    // The section the line operations work in; an editor that shows one
    // of its sections at a time names the shown one (FocusTheLine then
    // highlights and positions there).
    int CurrentSection() const { return m_current; }
    void SetCurrentSection(int section) { m_current = section; }
    // A detail label opens its target's where-used search on a click (the
    // button released over it) instead of a press.
    bool SearchOnClick = false;
    // Each line stands on the row whose ACTIONNR is its section's first + line
    // - 1, found by that number among the section's rows instead of by
    // counting them: a member missing a row shows that line empty and edits
    // no other in its place. With SetSectionFilter the section's rows may be
    // a wider range that stays the table's filter throughout.
    bool ByActionNr = false;

    // Hands the line to the picker: "DataSet is niet compleet. Je kan op dit
    // moment niet invoegen." without rows; otherwise DoRefill, SelDataSet,
    // RetForm, RetLine, FocusTheLine and the picker opened with the pick's
    // class and flag. The row's preset (ON_OFF -1, the preset FUNCTION and
    // FLANK) goes to the picker, which posts it with the choice in the
    // line's one post: nothing is stored or sent before a choice, so a
    // pick closed without one leaves project and module as they were (and
    // a table whose posts program the module never gets the line without
    // its target).
    // A line below 1 (no free line found) hands nothing over.
    bool InsertALine(int line, const TLinePick &pick, int section = 0);
    // Clears the line in the table and in the module, then Refill.
    void DeleteALine(int line, int section = 0);
    // The on/off box of a line (unless Loading): ON_OFF written, the one
    // line programmed.
    void LineOnOff(int line, int section = 0);
    // Programs the section's lines in order (ProgramALine). After the
    // click (once, however many sections it programmed) the installer is
    // told when there was no link, or when the link broke before the bus
    // gave the words back; the member is then on the to-synchronise list.
    bool ProgramLines(int section = 0);

    // Activation step 3: reads and clears DoRefill; a cancelled pick has its
    // line put back here, a chosen one runs its pick's `chosen` here.
    TPickerReturn PickerReturned();
    // The Set/Reset pair: when RetLine is firstLine and the current row of
    // SelDataSet has FUNCTION 48, the next row gets FUNCTION 16, the chosen
    // member and ON_OFF -1. True when it was completed.
    bool CompleteSetResetPair(int firstLine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TSection {
        int first = 0, last = 0;
        std::vector<TLineSetup> lines;
        TDetailText text;
        QString filter; // SectionFilter(first, last) unless SetSectionLines said otherwise
        bool none = false; // SetSectionLines gave no line
    };
    bool positionOn(int line, int section);
    void wire(int section, int line);
    void detailClicked(int section, int line, bool twice);

    TEditorPage &m_page;
    TEditorState &m_state;
    QString m_key, m_table;
    std::vector<TSection> m_sections;
    int m_current = 0;
    bool m_releaseEndsDoubleClick = false;
    TPickHandOver m_pick;
    std::function<void()> m_chosen; // the handed-over pick's, until the picker returns
};

// An action row of an input-type module written as its two module lines:
// the target line at ACTIONNR (Aad, Agr + FUNCTION) and the flank line at
// ACTIONNR + 1 (128 + the flank's code, 0; bus/FlankCodes.h); a row that is
// off writes (0, 0) at both. The row is the current one of ds. Throws when
// there is no row or no bus link (the caller's guard logs it).
void ProgramFlankedLine(trv::DataSet *ds);

// The shared bus link for a step inside a guard: throws when there is none
// (the guard logs it).
class ZavBusConnection;
ZavBusConnection &BusLink();

// ---- parameters and settings -------------------------------------------------
// WireParameterBox (shell/EditorPage.h) binds a box to PARAM<n>.
// Writes the boxes into PARAM<n> of the current member and posts (the
// programming step of editors that keep parameters on boxes). False, logged
// under where, when it fails.
bool StoreParameterBoxes(const std::vector<std::pair<int, QCheckBox *>> &boxes, const QString &where);

// The text of a timer value v (1 to 255): seconds "60 sec.", "1:01 min.";
// minutes "60 min." (or v + minutesUnit where the editor says " minuten"),
// "1:01 uur".
QString ShowTimerText(int value, bool minutes, const QString &minutesUnit = QStringLiteral(" min."));

// ---- test buttons -----------------------------------------------------------
enum class TTestWord { Reset, Set, Toggle, Status, Timer, Dimmer };
// Sends the one test word to the member shown (address, F + group), after
// the bus monitor's clear request when erase.
bool SendTestWord(TTestWord word, bool erase);
// A test button btnSend<Word> with its caption ("Reset", "Set", ...).
QPushButton *TestButton(QWidget *parent, TTestWord word, const QString &hint, bool erase);
struct TTestButton {
    TTestWord word;
    QString hint;
};
// A row of test buttons, in the order given.
QWidget *TestButtonRow(QWidget *parent, std::initializer_list<TTestButton> buttons, bool erase);

// A test button that asks the member shown for one data-select request
// (SendDS with group 0; the bus monitor is cleared first when erase). The
// request is read at each click (a button whose request follows a tab).
struct TDataSelectTest {
    QString name;    // component name
    QString caption;
    QString hint;
    std::function<int()> request;
};
// The buttons in a row named rowName, in the order given; a failure to
// send is logged under where.
QWidget *DataSelectTestRow(QWidget *parent, const QString &rowName, const std::vector<TDataSelectTest> &buttons, bool erase,
                           const QString &where);
