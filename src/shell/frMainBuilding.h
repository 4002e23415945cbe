#pragma once
// The building overview editor ("Gebouwinstellingen", editor key
// "MainBuilding"): a tree of the project's buildings, floors and rooms,
// with a page to rename or delete the selected items and a page to add
// new ones. It reads and writes through private instances of the data
// module (the settings helper TBuildingSett); only the rename of a building
// goes through the shared buildings dataset. After every change the tree
// is filled again from the database, so it shows what is really there.
//
// Made by the dispatcher on first use (owner: the main window), lives
// until the window goes. Window thread only.
#include "shell/EditorPage.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TframeMainBuilding : public QWidget {
public:
    explicit TframeMainBuilding(QWidget *owner);

    void CreateTheFrame();
    void ActivateTheFrame();
    // Fills the tree and empties the three add fields; the selection and
    // the "Items bewerken" edits stay as they were.
    void Fill_tvBuilding();

    QString SelectedBuildingID, SelectedFloorID, SelectedRoomID;

    QTreeWidget *tvBuilding = nullptr;
    QTabWidget *tcBuilding = nullptr;
    QWidget *tiEditItems = nullptr, *tiAddItems = nullptr;
    QLineEdit *edSelBuilding = nullptr, *edSelFloor = nullptr, *edSelRoom = nullptr;
    QPushButton *btnChangeBuilding = nullptr, *btnChangeFloor = nullptr, *btnChangRoom = nullptr;
    QPushButton *btnDeleteBuilding = nullptr, *btnDeleteFloor = nullptr, *btnDeleteRoom = nullptr;
    QLineEdit *edBuilding = nullptr, *edFloor = nullptr, *edRoom = nullptr;
    QPushButton *btnAddBuilding = nullptr, *btnAddFloor = nullptr, *btnAddRoom = nullptr;
    QPushButton *btnBack = nullptr;

private:
    void tvBuildingClick(QTreeWidgetItem *item);
    void edSelChange();
    void btnChangeBuildingClick();
    void btnChangeFloorClick();
    void btnChangRoomClick();
    void btnDeleteBuildingClick();
    void btnDeleteFloorClick();
    void btnDeleteRoomClick();
    void btnAddBuildingClick();
    void btnAddFloorClick();
    void btnAddRoomClick();
    // After a delete: the levels whose item is no longer in the tree are
    // no longer selected.
    void dropVanishedSelection();
    void showSelectionInTree();

    TEditorPage page{this, QStringLiteral("TframeMainBuilding")};
};
