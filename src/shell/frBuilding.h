#pragma once
// Where the current member is placed: its building, floor and room, its
// fuse box and fuse, its consumption and its bus power supply. A bar of
// labels shows the placement (the frame collapsed, 80 high); expanded it
// shows a building tree and a power tree in which clicks place the member,
// saved at once with "Auto Save" or with the save button.
//
// Hosted by the member list, which creates it, calls CreateTheFrame once,
// Fill_tvBuilding and ShowMembersTexts when its building page is shown,
// and ShowMembersTexts again when another member becomes current. The
// member is the current row of the shared members dataset; the trees and
// the names are read through private instances of the data module.
// A level left unchosen is stored as NULL (not placed). Window thread only.
#include "shell/EditorPage.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TframeBuilding : public QWidget {
public:
    static constexpr int CollapsedHeight = 80;
    static constexpr int ExpandedHeight = 458;

    explicit TframeBuilding(QWidget *owner);

    void CreateTheFrame();
    void Fill_tvBuilding();
    void ShowMembersTexts();
    void ClearSelection();
    void ShowPowerDetails();
    void SaveMemberPlacement();
    bool Expanded() const { return m_expanded; }

    QString SelectedBuildingID, SelectedFloorID, SelectedRoomID;
    QString SelectedFuseBoxID, SelectedFuseID, SelectedFuseTypeID;

    // The selection bar.
    QWidget *rectSelection = nullptr;
    QLabel *lblBuilding = nullptr, *lblFloor = nullptr, *lblRoom = nullptr;
    QLabel *lblFuseBox = nullptr, *lblFuse = nullptr, *lblFuseType = nullptr;
    QPushButton *btnSelection = nullptr;
    // The expanded part.
    QWidget *rectPlacement = nullptr;
    QTreeWidget *tvBuilding = nullptr, *tvPower = nullptr;
    QPushButton *btnEditBuilding = nullptr, *btnEditPower = nullptr;
    QLineEdit *edConnTerminal = nullptr, *edConnPosition = nullptr, *edWattage = nullptr;
    QComboBox *cbeBus_Pwr = nullptr;
    QCheckBox *cbAutoSaveBuilding = nullptr;
    QPushButton *btnSaveBuildingData = nullptr;
    QPushButton *imgHelp = nullptr, *imgVideo = nullptr;
    QMenu *pmBuilding = nullptr;
    QAction *mTestBuilding = nullptr;

private:
    void tvBuildingClick(QTreeWidgetItem *item);
    void tvPowerClick(QTreeWidgetItem *item);
    void afterClick();
    void btnSelectionClick();
    void setExpanded(bool on);
    void editSettings(const QString &key);
    void mTestBuildingClick();
    void showFuseType(const QString &typeId, const QString &name);

    bool m_expanded = false;
    TEditorPage page{this, QStringLiteral("TframeBuilding")};
};
