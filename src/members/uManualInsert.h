#pragma once
// The expert tool "Manuele ingave": writes a raw bus word into the current
// line of the open editor (TDataModuleKVS::SelDataSet) without the picker.
// The line becomes a data line ("DATAW") with the chosen function, group
// and address, and is programmed into the module that holds it as the
// editors program their lines (without the network link its member goes on
// the to-synchronise list instead); the editor is then shown again
// (ActivateAFrame).
//
// One modal dialog for the program, made on first use with the main window
// as owner. Window thread only.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TManualInsert : public QDialog {
public:
    explicit TManualInsert(QWidget *owner);

    void FormCreate();
    // Shows the dialog modally (the menu item's action).
    void ShowModal();

    // Program words select a module for programming: one typed into a
    // line would make every press of its input reprogram that module.
    static constexpr int kProgramFunction = 15;
    // Whether an editor is shown whose current line (SelDataSet) the entry
    // can be written into.
    static bool EditorLineShown();

    QComboBox *cbeFunction = nullptr;
    QSpinBox *spbGroup = nullptr;
    QSpinBox *spbAddress = nullptr;
    QPushButton *btnInsert = nullptr;

    // Programs the current line of SelDataSet into its member's module;
    // false (logged) for a line no module holds or when nothing went out.
    static bool ProgramTheLine();

private:
    void cbeFunctionChange();
    void btnInsertClick();
    // The chosen function code; -1 when none (or a typed text that names none).
    int chosenFunction() const;
    // Closes and shows the open editor again.
    void closeAndShowEditor();
};
