#pragma once
// The power overview editor ("Instellingen voor borden", editor key
// "MainPower"): a tree of the fuse boxes with their fuses (and, on demand,
// the members on each fuse), pages to rename, delete and add fuse boxes and
// fuses, the size of the selected fuse box, and the fuse types with their
// grid. It reads and writes through private instances of the data module
// (the settings helper TPowerSett, whose status texts it leaves alone);
// after every change the tree is filled again from the database.
//
// Made by the dispatcher on first use (owner: the main window), lives
// until the window goes. Window thread only.
#include "shell/EditorPage.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TframeMainPower : public QWidget {
public:
    explicit TframeMainPower(QWidget *owner);

    void CreateTheFrame();
    void ActivateTheFrame();
    void Fill_tvPower();
    void FillFuseTypes();

    bool Loading = false;
    QString SelectedFuseBoxID, SelectedFuseID, SelectedFuseTypeID;

    QTreeWidget *tvPower = nullptr;
    QCheckBox *cbShowMembers = nullptr;
    // The size of the selected fuse box.
    QFrame *rectFuseBoxSize = nullptr;
    QComboBox *cbeNOf_Rows = nullptr, *cbeMods_Row = nullptr;
    QPushButton *btnSaveFuseBoxSize = nullptr;
    // The editing area.
    QTabWidget *tcPower = nullptr;
    QWidget *tiEditItems = nullptr, *tiAddItems = nullptr;
    QLineEdit *edSelFuseBox = nullptr, *edSelFuse = nullptr;
    QPushButton *btnChangeFuseBox = nullptr, *btnDeleteFuseBox = nullptr;
    QPushButton *btnChangeFuse = nullptr, *btnDeleteFuse = nullptr;
    QComboBox *cbeFuseType = nullptr;
    QPushButton *btnFuseTypeSettings = nullptr;
    QLineEdit *edFuseBox = nullptr, *edFuse = nullptr;
    QPushButton *btnAddFuseBox = nullptr, *btnAddFuse = nullptr, *btnFuseType = nullptr;
    // The main area: the help picture or the fuse type settings.
    QStackedWidget *tcMainPower = nullptr;
    QWidget *tiPicture = nullptr, *tiFuseTypes = nullptr;
    QLabel *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mTestFuseBox = nullptr, *mShowFuseTypeID = nullptr;
    QTableWidget *grdFuseType = nullptr;
    QLineEdit *edSelFuseType = nullptr;
    QPushButton *btnAddFuseType = nullptr, *btnChangeFuseType = nullptr, *btnDeleteFuseType = nullptr;
    QPushButton *btnBack = nullptr;

private:
    void tvPowerClick(QTreeWidgetItem *item);
    void edSelChange();
    void btnAddFuseBoxClick();
    void btnAddFuseClick();
    void btnAddFuseTypeClick();
    void btnChangeFuseBoxClick();
    void btnChangeFuseClick();
    void btnChangeFuseTypeClick();
    void btnSaveFuseBoxSizeClick();
    void cbeFuseTypeChange();
    void btnDeleteFuseBoxClick();
    void btnDeleteFuseClick();
    void btnDeleteFuseTypeClick();
    void grdFuseTypeSelectCell(int row);
    void mTestFuseBoxClick();
    void showFuseTypeSettings();
    void showSelectionInTree();
    // After a delete: what is no longer there is no longer selected.
    void dropVanishedSelection();

    TEditorPage page{this, QStringLiteral("TframeMainPower")};
};
