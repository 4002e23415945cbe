#pragma once
// The virtual-control editor (key "VirtSturing"). An input module has switch
// lines for eight inputs, but a PQN module has only 2, 4 or 6 physical
// inputs; the block of a missing input can follow another member instead:
// its first row names the member whose output the module watches (the
// trigger), the following rows the actions the module runs when that output
// goes on, off or both. Input 8 can instead hold the software timer: its
// first line names the member the module switches with a timer whose length
// is a module setting (MODINFO5, in minutes with PARAM2, active with PARAM1).
//
// The editor lists every virtual function of the project (hosts: PQN,
// PB6X6L, OPT4 with their lines in cdsPQN, legacy "in_" input modules in
// cdsInOld), shows one function's block (actions/VirtBlocks.h), fills rows
// through the action-target picker, switches, tests, programs, copies,
// pastes and deletes functions, and creates one on a free block (tab tiNew).
//
// The shared cursors: the shown host is the members dataset's current row
// and SelDataSet is its line table, filtered to the shown block. The lists
// are built on second cursors, so filling them moves neither.
//
// Window thread only; it sends words through the bus link and waits for no
// answer.
#include "actions/VirtBlocks.h"
#include "actions/frInsertMember.h"
#include "shell/EditorPage.h"

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;

namespace trv {
class DataSet;
}

class TframeVirtSturing : public QWidget {
public:
    explicit TframeVirtSturing(QWidget *owner);
    ~TframeVirtSturing() override;

    void CreateTheForm();
    void ActivateTheForm();

    // ---- editor state ------------------------------------------------------
    bool DoRefill = false;         // the picker was opened here; the next activation programs the block
    int FilterNr = 7;              // the input (3 to 8) of the shown block
    bool Loading = false;          // the block is being shown: change handlers do nothing
    bool ShowAllFunctions = false; // "Alle lege functies tonen"
    bool NewFunctionAdded = false; // a function was just created: the next activation refills the list
    int RetLine = 1;               // the row being edited, 1 = trigger
    int Used = 0;                  // controlled rows in use

    // ---- controls (component names) ------------------------------------------
    static constexpr int RowCount = 8; // the trigger and up to seven controlled rows
    struct TRow {
        QWidget *row = nullptr;
        QCheckBox *cb = nullptr;     // cb0 .. cb7
        QLabel *lbl = nullptr;       // lbl0 .. lbl7
        QComboBox *edFL = nullptr;   // edFL0 .. edFL7
        QLabel *imgFlankError = nullptr; // the trigger's fault image
        QPushButton *btnEdit = nullptr, *btnDelete = nullptr;
    };
    std::array<TRow, RowCount> Rows; // row r is Rows[r - 1]

    QStackedWidget *tcMain = nullptr, *tcControl = nullptr;
    QWidget *tiMain = nullptr, *tiNew = nullptr, *tiFollow = nullptr, *tiTO8 = nullptr;
    QLabel *lblOrigin = nullptr, *lblHost = nullptr, *lblUsed = nullptr;
    QPushButton *btnProgram = nullptr, *btnHelp = nullptr, *btnGoAnd = nullptr, *btnGoOr = nullptr,
                *btnGoStLogic = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mShowAll = nullptr, *mShowFlank = nullptr, *mCopy = nullptr, *mPaste = nullptr;
    QListWidget *lvSelect = nullptr;
    QWidget *rectArea = nullptr;
    QPushButton *btnNewFunction = nullptr, *btnDeleteFunction = nullptr;
    QPushButton *imgAdd = nullptr, *btnTestSet = nullptr, *btnTestReset = nullptr;
    // Software timer.
    QCheckBox *cbTimerOn = nullptr, *cbTimerActive = nullptr, *cbMinutes = nullptr;
    QLabel *lblTimer = nullptr, *lblTimerValue = nullptr, *lblTimerLow = nullptr, *lblTimerHigh = nullptr;
    QPushButton *btnEditTimer = nullptr, *btnTimerPlus = nullptr, *btnTimerMinus = nullptr, *btnTestTimer = nullptr,
                *btnTest = nullptr;
    QSlider *tbTimer = nullptr;
    // New function.
    QRadioButton *rbStandard = nullptr, *rbTimer = nullptr;
    QCheckBox *cbManual = nullptr;
    QListWidget *lvFreeSel = nullptr;
    QPushButton *btnNext = nullptr, *btnCancel = nullptr;

    // ---- operations (public for the tests and the handlers) -----------------
    void FillFunctionList();
    void OpenFunction(QListWidgetItem *item);
    void LoadBlock();
    void ShowBlock();
    void EditTrigger();
    void EditRow(int r);
    void AddRow();
    void SetRowActive(int r);
    void SetRowFlank(int r);
    void SetTriggerFlank();
    void ClearRow(int r);
    void ProgramBlock();
    void ProgramTheLine();
    void ProgramTimer();
    void ShowTimerValue();
    void StoreTimerValue();
    void SetMinutes();
    void SetTimerActive();
    void TestTimer();
    void TestTrigger(bool set);
    void FillFreeSlots();
    void OpenNewFunction();
    void CreateNewFunction();
    void DeleteFunction();
    void CopyRows();
    void PasteRows();

    // The shown host's kind, version number and whether the timer tab shows.
    virt::THost Host() const;
    int VersionNr() const;
    bool OnTimer() const;

private:
    void build();
    QWidget *buildMainPage();
    QWidget *buildNewPage();
    QWidget *buildFollowPage();
    QWidget *buildTimerPage();
    void buildRow(int r, QWidget *parent);
    trv::DataSet *table() const;
    bool applyBlockFilter();
    void extendWhenShort(trv::DataSet *ds);
    bool rowOn(int r);
    int blockRowCount() const;
    void highlight();
    void labelClicked(int r, bool twice);
    void openPicker(bool oneLine, bool led);
    void programRowAt(int r);
    void showTimerRange();
    bool eventFilter(QObject *o, QEvent *e) override;

    // The row a pick started on: a picker closed without a choice gives it
    // back what it had (and a new timer its parameter) and programs nothing.
    void rememberPick();
    void restorePick();

    bool m_onTimer = false; // the timer tab shows the block
    TPickHandOver m_pick;
    bool m_pickNewTimer = false; // PARAM1 was set for a new software timer
    TEditorPage page;
};
