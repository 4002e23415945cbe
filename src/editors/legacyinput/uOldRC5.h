#pragma once
// The legacy infrared receiver editor (key "ir_"): member type 223, which
// takes the commands 0 to 63 of an RC5 remote control, two action lines a
// command (OldRC5Lines below), and its RC5 group value in its parameters.
// A form: every line in one grid, the action buttons, the module options
// and the group bits. Nothing is sent on its own: "Programmeer" writes the
// parameters and every line.
//
//   line (ACTIONNR)   SWITCH (command)   REGISTER
//   2 .. 65           ACTIONNR - 2       1 (first action)
//   66 .. 127         ACTIONNR - 66      2 (second action; commands 0..61)
//
// Window thread only. Made once by the main window's dispatcher.
#include "editors/ModuleEditorSteps.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace oldrc5 {
constexpr int Commands = 64;
constexpr int Lines = 126;
// The line of a command's first (action 1) or second (action 2) action; 0
// when the command has none (the second of 62 and 63).
constexpr int Line(int command, int action)
{
    if (command < 0 || command >= Commands)
        return 0;
    if (action == 1)
        return 2 + command;
    return action == 2 && command <= 61 ? 66 + command : 0;
}
// The RC5 group value of the five group bits (PARAM12 16 .. PARAM16 1).
constexpr int GroupValue(bool p12, bool p13, bool p14, bool p15, bool p16)
{
    return 16 * p12 + 8 * p13 + 4 * p14 + 2 * p15 + p16;
}
} // namespace oldrc5

class TOldRC5 : public QWidget, public TEditorState {
public:
    explicit TOldRC5(QWidget *owner);
    ~TOldRC5() override;

    void FormActivate();
    void SetTheRC5Tiles();
    void SelectRC5Member();
    void RefillRC5Grid();
    // Grid row (from 0) selected: RetLine, LoopLine, the dataset on it.
    void grdDataSelectCell(int row);
    void GridDblClick(int row, int column);
    // Selects the first grid row whose line has no target; false for none.
    bool selectFirstFreeRow();
    bool btnInsertClick();
    void btnProgSectionClick();
    void btnEraseLineClick();
    // Order by command ("Per Schakelaar") or by line ("Oude weergave").
    void btnPerSwitchClick();
    void btnOldListClick();
    void ShowRC5Group();
    void mCreateDataSetClick();

    int LoopLine = 0; // the ACTIONNR of the selected grid row

    // Grid columns.
    enum TColumn { colNr, colS, colR, colGr, colAd, colModule, colFunction, colOnOff, colActionNr, colCount };

    TEditorHeader header;
    QLabel *lblManual = nullptr;
    QTableWidget *grdData = nullptr;
    QPushButton *btnInsert = nullptr, *btnProgSection = nullptr, *btnEraseLine = nullptr, *btnPerSwitch = nullptr,
                *btnOldList = nullptr;
    std::array<QCheckBox *, 3> cbparameter{};  // cbparameter1 .. 3
    std::array<QCheckBox *, 5> cbParameter{};  // cbParameter12 .. 16
    QLabel *lblRC5Group = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void setOrder(bool perSwitch);
    void setColumnWidths();
    trv::DataSet *rc5() const;

    TEditorPage page{this, QStringLiteral("TOldRC5")};
    TPickHandOver m_pick;
    bool m_perSwitch = true; // the order by command; false: by line
};
