#pragma once
// The status module editor (key "QSX", member type 27). A form whose
// controls the dispatcher places in the module tab.
//
// The module keeps a status list of 32 members, four toggles (a member to
// follow, six actions sent on its Set and six on its Reset) and six actions
// it sends when it starts up, while PARAM1 ("Verzenden bij opstart") says
// so. Its lines (ACTIONNR = module line), tab by tab (qsx::TabLines):
//
//   tab            lines                 rows shown
//   "Statuslijst"  16..47                the grid, one row a line
//   "Toggle1"      48, 64..69, 70..75    row 0 followed, 1..6 Set, 7..12 Reset
//   "Toggle2"      49, 76..81, 82..87
//   "Toggle3"      50, 88..93, 94..99
//   "Toggle4"      51, 100..105, 106..111
//   "Opstart"      112..117              rows 7..12 (the Reset box retitled)
//
// Lines 16 to 51 hold a target only: their FUNCTION is 0 when programmed.
// Lines 3..15, 52..63 and 118..127 are not shown. Changes are stored at
// once; an on/off change is programmed at once; "Program-meer" programs
// the parameters and every line of the tab shown, and so does the return
// from the picker with a choice.
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace qsx {
enum class TTab { StatusList, Toggle1, Toggle2, Toggle3, Toggle4, Startup };
constexpr int TabCount = 6;
// The lines a tab shows, in ACTIONNR order (the order of its rows).
std::vector<int> TabLines(TTab tab);
// The dataset filter of a tab's lines.
QString TabFilter(TTab tab);
// The tab that shows a line; none for a line no tab shows.
std::optional<TTab> TabOfLine(int line);
// Lines that hold a target only (FUNCTION 0): the status list and the
// followed members.
constexpr bool TargetOnly(int line) { return line >= 16 && line <= 51; }
// The rows of the shared edit area whose choice in the picker must stay on
// its own line: the last of the Set and of the Reset (and start-up) block,
// and rows 4 and 8.
constexpr bool OneLineRow(int row) { return row == 4 || row == 6 || row == 8 || row == 12; }
// The first edit row of the start-up tab (its six lines on rows 7..12).
constexpr int StartupFirstRow = 7;
} // namespace qsx

class TQSX : public QWidget, public TEditorState {
public:
    explicit TQSX(QWidget *owner);
    ~TQSX() override;

    void FormCreate();
    void FormActivate();

    // Fills the tab shown (and the start-up box) from the rows, under Loading.
    void RefillTab();
    // RetLine from the ticked radio button; the dataset on that row.
    void SelectRow();
    // A grid row (from 0) selected: RetLine, LoopLine, the dataset on its
    // line and the line's target in the where-used search.
    void grdDataSelectCell(int row);
    void GridDblClick(int row, int column);
    // An edit row's box pressed (search) or its member double-clicked.
    void RowPressed(int row, bool twice);
    void RowOnOff(int row);
    // "Data invoegen": the row selected to the picker; false when nothing
    // was handed over.
    bool btnInsertClick();
    void btnProgSectionClick();
    void btnEraseLineClick();
    void btnSendStatusClick();
    void cbparameter1Change();
    void mCreateDataSetClick();

    qsx::TTab CurrentTab() const;
    // The ticked radio button's row (0..12).
    int CheckedRow() const;

    int LoopLine = 0; // the ACTIONNR of the selected grid row

    enum TColumn { colNr, colGr, colAd, colMember, colOnOff, colActionNr, colCount };

    // ---- controls (component names) ----
    TEditorHeader header;
    QTabWidget *tcMain = nullptr;
    std::array<QWidget *, qsx::TabCount> tabs{}; // tbStatusList, tbTog1..tbTog4, tbOpstart
    QTableWidget *grdData = nullptr;
    QWidget *loEdit = nullptr;
    QGroupBox *gbFollow = nullptr, *gbSet = nullptr, *gbReset = nullptr;
    QCheckBox *cbparameter1 = nullptr;
    std::array<QCheckBox *, 13> cb{};
    std::array<QRadioButton *, 13> rbS{};
    std::array<QLineEdit *, 13> edAd{}, edGr{}, edMember{}, edFct{}; // edFct0 is absent
    QPushButton *btnInsert = nullptr, *btnProgSection = nullptr, *btnEraseLine = nullptr, *btnSendStatus = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildRow(QWidget *parent, int row);
    void fillGrid();
    void fillRows(qsx::TTab tab);
    void clearRows();
    // The Reset box back in the edit area, or on the start-up tab retitled.
    void placeResetBox(bool startup);
    void setColumnWidths();
    // The dataset on the selected line of the tab shown; false when it is
    // not there.
    bool onSelectedLine();
    void programTab();

    TEditorPage page{this, QStringLiteral("TQSX")};
    TPickHandOver m_pick;
    QVBoxLayout *m_editLayout = nullptr;
};
