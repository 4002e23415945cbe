#pragma once
// The logic a relay module evaluates by itself lives in fixed blocks of the
// host's own action lines: the AND function, the OR function and the step
// machine. A host is a relay of the SWC family (lines in table SWC) or a
// legacy Vintrelais relay, VERSION "P_1..." (lines in table OldLogic).
//
// This is the one mapping between a block's module lines (ACTIONNR), their
// positions (1-based place in the block's ordered line set) and, for the
// AND and OR editors, the 14 slots of their screen:
//
//   slot   role                 SWC AND  SWC OR  P_1 AND       P_1 OR
//   1-5    conditions 1-5       14-18    20-24   8-12          15-19
//   6      extra input          19       25      -             -
//   7      first TRUE action    26       34      13 (pos. 6)   20 (pos. 6)
//   8-10   further TRUE         27-29    35-37   -             -
//   11     first FALSE action   30       38      14 (pos. 7)   21 (pos. 7)
//   12-14  further FALSE        31-33    39-41   -             -
//
//   step machine                42-122 (SWC)     65-96 (P_1)
//
// TLogicLines points the shared SelDataSet at one block of the current
// member (index and filter) and puts its cursor on a position: every logic
// editor (AND, OR, step machine) works on its lines through it.
//
//   const logic::THost h = logic::HostOf(version);
//   if (trv::DataSet *ds = logic::TLogicLines::Select(logic::TFunction::Step, h))
//       logic::TLogicLines::Position(ds, RetLine);   // First, then RetLine - 1 on
//
// Window thread (TLogicLines works on the shared data module).
#include <QFont>
#include <QPixmap>
#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>

class QAction;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;
class TAskFlag;

namespace trv {
class DataSet;
}

namespace logic {

enum class THost { None, SWC, P1 };

// The name boxes' character message (rename boxes and wizards).
inline const QString CharWarning =
    QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +");
enum class TFunction { And, Or, Step };

// By the first three characters of VERSION: "SWC", "P_1", anything else None.
THost HostOf(const QString &version);

// The block's module lines as closed ranges, in line order.
QList<QPair<int, int>> BlockRanges(TFunction f, THost h);
// The filter that limits the host's line set to the block, as the editors
// set it ("(ActionNr>=14 and ActionNr<=19) or (ActionNr>=26 and ActionNr<=33)");
// "" for THost::None.
QString BlockFilter(TFunction f, THost h);
// Lines in the block (14 on SWC for AND and OR, 7 on P_1, 81 and 32 for the
// step machine).
int BlockSize(TFunction f, THost h);
// The position (1..BlockSize) of a module line in its block; 0 when the
// line is not in the block.
int PositionOfLine(TFunction f, THost h, int actionNr);
// The module line of a position; 0 outside the block.
int LineOfPosition(TFunction f, THost h, int position);

// ---- the AND and OR editors' 14 slots ---------------------------------------
constexpr int SlotCount = 14;
// The slot that shows a position: the same on SWC; on P_1 positions 1-5
// are slots 1-5, 6 is slot 7 and 7 is slot 11. 0 for none.
int SlotOfPosition(THost h, int position);
// The position a slot edits (0: the slot is not used on this host).
int PositionOfSlot(THost h, int slot);
// The positions of the TRUE (first) and FALSE (second) action groups.
QList<int> GroupPositions(THost h, bool onTrue);

// ---- the shared line set ----------------------------------------------------
class TLogicLines {
public:
    TLogicLines() = delete;
    // SelDataSet := the host's line table (cdsSWC with cdsSWCIndexAction,
    // or cdsOldLogic with cdsOldLogicIndexAction), opened when closed,
    // filtered to the block. Null (nothing changed) for THost::None or a
    // failure, which is logged under where.
    static trv::DataSet *Select(TFunction f, THost h, const QString &where = QString());
    // First, then position - 1 rows on; false when the set has fewer rows.
    static bool Position(trv::DataSet *ds, int position);
};

// ---- shared look and ask flags ----------------------------------------------
// The current line's label: the main window's accent colour, bold,
// underlined, size 14; every other label plain.
void Highlight(QLabel *label, bool current);
// A click on a line's label: a double click opens the target's editor, a
// single one shows the target in the where-used search. Nothing for an
// empty target or without the main window.
void ShowTarget(const QString &memberId, bool edit);
// The picture of a condition's or an output's state: a green lamp when on,
// a grey one when off (20 x 20).
QPixmap LampPixmap(bool on);
// Shows the editor of a key ("AndLogic", "VirtSturing", ...) as the
// navigation images between the logic editors do.
void ShowEditor(const QString &key);
// "DataSet aanmaken": asks whether the current member (a logic host whose
// lines are missing) is to get its default lines, and makes them (SWC
// lines for an SWC host, OldLogic lines for any other). True when they were
// made; a failure is logged under where.
bool CreateHostLines(const QString &where);
// ---- the editors' top bar ------------------------------------------------------
// The header (16 pt, bold), "Schrijf gegevens naar de module" and the help
// button whose context menu holds the action that makes a host's missing
// lines; the caller adds its navigation buttons to the row and connects.
struct TTopBar {
    QHBoxLayout *row = nullptr;
    QLabel *origin = nullptr;
    QPushButton *program = nullptr, *help = nullptr;
    QMenu *menu = nullptr;
    QAction *createLines = nullptr; // mDataSets
};
TTopBar BuildTopBar(QWidget *page, const QString &header, const QString &createLinesText);

// ---- the creation wizards ----------------------------------------------------
// The wizards' first page (tiSelect): its title row (the title in 14 pt bold
// and btnClose1) over the host list (lvNewFunct) with the note on choosing a
// host, and the count of free functions under them. The caller adds the
// page to its wizard and connects; titleFont serves its other step titles.
struct THostPage {
    QWidget *page = nullptr;
    QLabel *title = nullptr, *note = nullptr, *available = nullptr;
    QListWidget *hosts = nullptr;
    QPushButton *close = nullptr;
    QFont titleFont;
};
THostPage BuildHostPage(QWidget *parent, const QString &title);
// A later step's title row: btnBack<n> ("btnBack" for n = 0), lblStep<n>
// in the title font, btnWizardHelp when asked for, btnClose<n>; added to
// the page's layout by the caller.
struct TStepRow {
    QHBoxLayout *row = nullptr;
    QPushButton *back = nullptr, *help = nullptr, *close = nullptr;
    QLabel *title = nullptr;
};
TStepRow BuildStepRow(QWidget *page, const QString &backName, const QString &titleName, const QString &title,
                      const QFont &font, const QString &closeName, bool withHelp);
// The wizards' host list: the members of each stage filter in turn (a host
// listed once), as "group.address _ VERSION" with the name as detail, the
// MEMBERID in Qt::UserRole and the VERSION in Qt::UserRole + 1; read on a
// cursor of its own. Returns how many the first stage listed.
int FillFreeHosts(QListWidget *list, const QStringList &stageFilters);
// The name box's counter: the length in green up to 16 characters, orange
// with a note up to 20, crimson above with longNote shown; a name a member
// or the app cannot hold shows the character message in crimson. True when
// the name can be used (not empty, allowed characters).
bool ShowNameLength(const QString &name, QLabel *count, QLabel *longNote);
// Cancels an editor's flags before it asks again: an answer to its earlier,
// unanswered question must not be taken for the new one.
void CancelFlags(std::initializer_list<TAskFlag *> flags);
// A running timer read back in minutes: the module answers the minute it
// is in (counting from 1) and the seconds left of that minute. The time
// left, 60 x (minutes - 1) + seconds, as "m:s" without leading zeros.
QString MinutesLeftText(int minutes, int seconds);

} // namespace logic
