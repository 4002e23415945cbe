/*
 * Edits the tree of buildings, floors and rooms: rename and delete on one tab, add on the other. A
 * click in the tree sets three selected ids and copies the names into the edits; the buttons then
 * work on those ids, not on the tree's current item. After each confirmed action the tree is read
 * again and the selection is looked up by id, because the refill replaces what the tree shows.
 * Deletes also drop ids that are no longer in the tree, so that order, refill first and drop
 * second, has to stay.
 */
#include "shell/frMainBuilding.h"

#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"
#include "shell/uBuildingSett.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>


// Builds the page and connects it; no data is read here. The textChanged connections are made
// while the edit rows are still being built, and edSelChange uses all six buttons, so no text may
// be set on the selection edits before the loop has finished.
TframeMainBuilding::TframeMainBuilding(QWidget *owner) : QWidget(owner)
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnBack = trv::ui::button(this, QStringLiteral("btnBack"), QStringLiteral("<"), QStringLiteral("Keer terug naar het hoofdscherm"));
    auto *title = structure::Caption(this, QStringLiteral("Gebouwinstellingen"), 4);
    top->addWidget(btnBack);
    top->addWidget(title, 1);
    root->addLayout(top);

    auto *body = new QHBoxLayout;
    tvBuilding = trv::ui::named<QTreeWidget>(this, QStringLiteral("tvBuilding"));
    tvBuilding->setHeaderHidden(true);
    tvBuilding->setMinimumWidth(280);
    body->addWidget(tvBuilding, 1);

    tcBuilding = trv::ui::named<QTabWidget>(this, QStringLiteral("tcBuilding"));
    tiEditItems = trv::ui::named<QWidget>(tcBuilding, QStringLiteral("tiEditItems"));
    tiAddItems = trv::ui::named<QWidget>(tcBuilding, QStringLiteral("tiAddItems"));
    tcBuilding->addTab(tiEditItems, QStringLiteral("Items bewerken"));
    tcBuilding->addTab(tiAddItems, QStringLiteral("Items toevoegen"));
    // Both tabs read whole in every language: the bar asks for their width
    // instead of showing scroll arrows.
    tcBuilding->tabBar()->setUsesScrollButtons(false);
    tcBuilding->tabBar()->setElideMode(Qt::ElideNone);
    body->addWidget(tcBuilding, 1);
    root->addLayout(body, 1);

    // Items bewerken: the selected names, each with rename and delete.
    auto *edit = new QGridLayout(tiEditItems);
    edit->addWidget(structure::Caption(tiEditItems, QStringLiteral("GESELECTEERD:")), 0, 0, 1, 4);
    // One line of the edit grid. The pointers to pointers are addresses of the frame's own fields,
    // so the loop can both create a control and store it in its field.
    struct Row {
        const char *label;
        QLineEdit **ed;
        const char *edName;
        QPushButton **change;
        const char *changeName;
        const char *changeHint;
        QPushButton **del;
        const char *delName;
    };
    const Row rows[] = {
        {"Gebouw", &edSelBuilding, "edSelBuilding", &btnChangeBuilding, "btnChangeBuilding", "Geslecteerd gebouw wijzigen",
         &btnDeleteBuilding, "btnDeleteBuilding"},
        {"Verdiep", &edSelFloor, "edSelFloor", &btnChangeFloor, "btnChangeFloor", "Geslecteerd verdiep wijzigen",
         &btnDeleteFloor, "btnDeleteFloor"},
        {"Kamer", &edSelRoom, "edSelRoom", &btnChangRoom, "btnChangRoom", "Geselecteerde kamer wijzigen", &btnDeleteRoom,
         "btnDeleteRoom"},
    };
    // Row 0 holds the caption, so the three levels take rows 1 to 3 and r ends at 4. The stretch
    // then goes to the empty row 4, which keeps the lines together at the top.
    int r = 1;
    for (const Row &row : rows) {
        edit->addWidget(new QLabel(QString::fromUtf8(row.label), tiEditItems), r, 0);
        *row.ed = trv::ui::lineEdit(tiEditItems, QString::fromLatin1(row.edName));
        *row.change = trv::ui::button(tiEditItems, QString::fromLatin1(row.changeName), QStringLiteral("Wijzigen"),
                             QString::fromUtf8(row.changeHint));
        *row.del = trv::ui::button(tiEditItems, QString::fromLatin1(row.delName), QStringLiteral("Verwijderen"));
        edit->addWidget(*row.ed, r, 1);
        edit->addWidget(*row.change, r, 2);
        edit->addWidget(*row.del, r, 3);
        connect(*row.ed, &QLineEdit::textChanged, this, [this] { edSelChange(); });
        ++r;
    }
    edit->setRowStretch(r, 1);

    // Items toevoegen: a field and an add button per level; Enter adds too.
    auto *add = new QGridLayout(tiAddItems);
    add->addWidget(structure::Caption(tiAddItems, QStringLiteral("GEBOUW ITEMS TOEVOEGEN:")), 0, 0, 1, 3);
    // One line of the add grid, with the handler as a member pointer so that the button and the
    // Enter key of a level run the same method.
    struct AddRow {
        const char *label;
        QLineEdit **ed;
        const char *edName;
        QPushButton **btn;
        const char *btnName;
        const char *btnText;
        void (TframeMainBuilding::*click)();
    };
    const AddRow addRows[] = {
        {"Gebouw", &edBuilding, "edBuilding", &btnAddBuilding, "btnAddBuilding", "Voeg gebouw toe",
         &TframeMainBuilding::btnAddBuildingClick},
        {"Verdiep", &edFloor, "edFloor", &btnAddFloor, "btnAddFloor", "Voeg verdieping toe",
         &TframeMainBuilding::btnAddFloorClick},
        {"Kamer", &edRoom, "edRoom", &btnAddRoom, "btnAddRoom", "Voeg kamer toe", &TframeMainBuilding::btnAddRoomClick},
    };
    r = 1;
    for (const AddRow &row : addRows) {
        add->addWidget(new QLabel(QString::fromUtf8(row.label), tiAddItems), r, 0);
        *row.ed = trv::ui::lineEdit(tiAddItems, QString::fromLatin1(row.edName));
        *row.btn = trv::ui::button(tiAddItems, QString::fromLatin1(row.btnName), QString::fromUtf8(row.btnText));
        add->addWidget(*row.ed, r, 1);
        add->addWidget(*row.btn, r, 2);
        // Copied out of the row because the connections outlive addRows, which is gone when the
        // constructor returns. Capturing row by reference would leave the lambdas with a dangling
        // reference.
        const auto click = row.click;
        connect(*row.btn, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        connect(*row.ed, &QLineEdit::returnPressed, this, [this, click] { (this->*click)(); });
        ++r;
    }
    add->setRowStretch(r, 1);

    connect(tvBuilding, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tvBuildingClick(item); });
    connect(btnChangeBuilding, &QPushButton::clicked, this, [this] { btnChangeBuildingClick(); });
    connect(btnChangeFloor, &QPushButton::clicked, this, [this] { btnChangeFloorClick(); });
    connect(btnChangRoom, &QPushButton::clicked, this, [this] { btnChangRoomClick(); });
    connect(btnDeleteBuilding, &QPushButton::clicked, this, [this] { btnDeleteBuildingClick(); });
    connect(btnDeleteFloor, &QPushButton::clicked, this, [this] { btnDeleteFloorClick(); });
    connect(btnDeleteRoom, &QPushButton::clicked, this, [this] { btnDeleteRoomClick(); });
    // Without a main navigation instance the click does nothing.
    connect(btnBack, &QPushButton::clicked, this, [] {
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->btnHomeClick();
    });
}

// Sets the starting state: edit tab in front, rename and delete off. The buttons need this
// explicit step because edSelChange runs when a text changes, and edits that start empty have not
// sent that signal.
void TframeMainBuilding::CreateTheFrame()
{
    tcBuilding->setCurrentWidget(tiEditItems);
    for (QPushButton *b : {btnChangeBuilding, btnChangeFloor, btnChangRoom, btnDeleteBuilding, btnDeleteFloor, btnDeleteRoom})
        b->setEnabled(false);
}

void TframeMainBuilding::ActivateTheFrame()
{
    Fill_tvBuilding();
}

// Reads the whole tree again through a module of its own, held by p for the length of the fill.
// The selected ids are left as they are and used to find the current item again. The add fields
// are emptied on each refill, also after a rename or delete, so a handler must use their text
// before calling this.
void TframeMainBuilding::Fill_tvBuilding()
{
    page.Guard(QStringLiteral("Fill_tvBuilding"), [&] {
        auto p = structure::PrivateModule();
        structure::FillBuildingTree(tvBuilding, *p);
    });
    showSelectionInTree();
    for (QLineEdit *e : {edBuilding, edFloor, edRoom})
        e->clear();
}

// Looks from the deepest level up and stops at the first id found in the tree. With a room id that
// is gone and a floor id that still exists, level 3 gives null and level 2 gives the floor. If
// nothing is found, the null item clears the current one. Setting the item from code does not send
// itemClicked, so the ids and edits stay untouched.
void TframeMainBuilding::showSelectionInTree()
{
    QTreeWidgetItem *item = nullptr;
    if (!SelectedRoomID.isEmpty())
        item = structure::FindItem(tvBuilding, 3, SelectedRoomID);
    if (!item && !SelectedFloorID.isEmpty())
        item = structure::FindItem(tvBuilding, 2, SelectedFloorID);
    if (!item && !SelectedBuildingID.isEmpty())
        item = structure::FindItem(tvBuilding, 1, SelectedBuildingID);
    tvBuilding->setCurrentItem(item);
}

// Turns the clicked item into ids and names for its levels. The texts are filled by position, so
// their order must match the fields of TBuildingClickTexts.
void TframeMainBuilding::tvBuildingClick(QTreeWidgetItem *item)
{
    static const structure::TBuildingClickTexts texts{
        QStringLiteral("TreeView/OnClick Building locate fail: "),
        QStringLiteral("TreeView/OnClick Building-Floor locate fail: "),
        QStringLiteral("TreeView/OnClick Floor locate fail: "),
        QStringLiteral("TreeView/OnClick Building-Floor-Room locate fail: "),
        QStringLiteral("TreeView/OnClick Floor-Room locate fail: "),
        QStringLiteral("TreeView/OnClick Room locate fail: "),
        QStringLiteral("TreeViewItem level is incorrect: ")};
    const std::optional<structure::TBuildingPick> picked = structure::PickBuilding(item, texts, page.Where(QStringLiteral("tvBuildingClick")));
    // A failed pick leaves the former selection whole, ids and names together.
    if (!picked)
        return;
    const structure::TBuildingPick &pick = *picked;
    SelectedBuildingID = pick.buildingId;
    SelectedFloorID = pick.floorId;
    SelectedRoomID = pick.roomId;
    // Each text that changes runs edSelChange, so a level with an empty name gets its two buttons
    // disabled.
    edSelBuilding->setText(pick.building);
    edSelFloor->setText(pick.floor);
    edSelRoom->setText(pick.room);
}

// Runs on typing as well as on a tree click. The test is on the untrimmed text: a single space
// enables the buttons, and the rename handler then turns it down after trimming.
void TframeMainBuilding::edSelChange()
{
    btnChangeBuilding->setEnabled(!edSelBuilding->text().isEmpty());
    btnDeleteBuilding->setEnabled(!edSelBuilding->text().isEmpty());
    btnChangeFloor->setEnabled(!edSelFloor->text().isEmpty());
    btnDeleteFloor->setEnabled(!edSelFloor->text().isEmpty());
    btnChangRoom->setEnabled(!edSelRoom->text().isEmpty());
    btnDeleteRoom->setEnabled(!edSelRoom->text().isEmpty());
}

// ------------------------------------------------------------ rename

void TframeMainBuilding::btnChangeBuildingClick()
{
    // The trimmed name is what gets stored: " Hal " becomes "Hal".
    const QString name = edSelBuilding->text().trimmed();
    if (name.isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een omschrijving voor het nieuwe gebouw"));
        return;
    }
    page.Guard(QStringLiteral("btnChangeBuildingClick"), [&] {
        // The shared buildings dataset, read again: buildings added since it
        // was opened are in it too.
        trv::DataSet *b = DataModuleKVS ? DataModuleKVS->cdsBuilding : nullptr;
        // Thrown inside the guard, before the dataset is used, since there is no dataset without
        // the data module.
        if (!b)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no project is open"));
        // A dataset that is already open is refreshed; a closed one is opened, which reads it as
        // well.
        b->active() ? b->refresh() : b->open();
        // The edit below writes to the row the dataset stands on, so a failed locate must leave
        // first or another building would get the name. The return ends the lambda, not the
        // method: the tree is still refilled.
        if (!structure::LocateId(*b, QStringLiteral("BUILDINGID"), SelectedBuildingID)) {
            trv::logInfo(QStringLiteral("TframeBuilding.btnChangeBuildingClick/Fail locate ") + SelectedBuildingID);
            return;
        }
        page.Edit(b, QStringLiteral("btnChangeBuildingClick"),
                  [&] { b->fieldByName(QStringLiteral("BUILDING")).setAsString(name); });
    });
    Fill_tvBuilding();
}

// Renames the selected floor through a private module instead of the shared dataset used for
// buildings. The floor is found by FLOORID alone; the building id plays no part.
void TframeMainBuilding::btnChangeFloorClick()
{
    const QString name = edSelFloor->text().trimmed();
    if (name.isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een omschrijving voor de nieuwe verdieping"));
        return;
    }
    page.Guard(QStringLiteral("btnChangeFloorClick"), [&] {
        // p must outlive f, which refers to a dataset inside the module.
        auto p = structure::PrivateModule();
        trv::DataSet &f = *p->cdsFloor;
        structure::Open(&f, structure::Links::Off);
        if (!structure::LocateId(f, QStringLiteral("FLOORID"), SelectedFloorID)) {
            trv::logInfo(QStringLiteral("TframeBuilding.btnChangeFloorClick/Locate fail ") + SelectedFloorID);
            return;
        }
        structure::EditRow(f, [&] { f.fieldByName(QStringLiteral("FLOOR")).setAsString(name); });
    });
    Fill_tvBuilding();
}

// Works as the floor rename does, on the room dataset and with ROOMID as the key. A room that
// cannot be located is logged and nothing is written.
void TframeMainBuilding::btnChangRoomClick()
{
    const QString name = edSelRoom->text().trimmed();
    if (name.isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een omschrijving voor de nieuwe kamer"));
        return;
    }
    page.Guard(QStringLiteral("btnChangRoomClick"), [&] {
        auto p = structure::PrivateModule();
        trv::DataSet &r = *p->cdsRoom;
        structure::Open(&r, structure::Links::Off);
        if (!structure::LocateId(r, QStringLiteral("ROOMID"), SelectedRoomID)) {
            trv::logInfo(QStringLiteral("TframeBuilding.btnChangRoomClick/Locate fail ") + SelectedRoomID);
            return;
        }
        structure::EditRow(r, [&] { r.fieldByName(QStringLiteral("ROOM")).setAsString(name); });
    });
    Fill_tvBuilding();
}

// ------------------------------------------------------------ delete

void TframeMainBuilding::btnDeleteBuildingClick()
{
    // Any answer but yes leaves before the data, the tree or the selection is touched.
    if (!structure::AskYes(QStringLiteral("Wil je het geselecteerde gebouw te verwijderen?.")))
        return;
    page.Guard(QStringLiteral("btnDeleteBuildingClick"), [&] { TBuildingSett::DeleteBuilding(SelectedBuildingID); });
    Fill_tvBuilding();
    // Has to come after the refill, since it judges by what the tree now holds. If the building is
    // still there, the selection stays.
    dropVanishedSelection();
}

// Passes the id of the building along with that of the floor. After the refill the parent building
// becomes the current item if the floor is gone and the building is still in the tree.
void TframeMainBuilding::btnDeleteFloorClick()
{
    if (!structure::AskYes(QStringLiteral("Wil je de geselecteerde verdieping te verwijderen?.")))
        return;
    page.Guard(QStringLiteral("btnDeleteFloorClick"),
               [&] { TBuildingSett::DeleteFloor(SelectedFloorID, SelectedBuildingID); });
    Fill_tvBuilding();
    dropVanishedSelection();
}

// Follows the same steps one level down, with the floor as the parent. Once the room is gone,
// floor and building stay selected, so another room can be added at once.
void TframeMainBuilding::btnDeleteRoomClick()
{
    if (!structure::AskYes(QStringLiteral("Wil je de geselecteerde kamer te verwijderen?.")))
        return;
    page.Guard(QStringLiteral("btnDeleteRoomClick"), [&] { TBuildingSett::DeleteRoom(SelectedRoomID, SelectedFloorID); });
    Fill_tvBuilding();
    dropVanishedSelection();
}

// Clears the ids and names of levels that are no longer in the tree, from the top down. The order
// matters: each level also tests the id above it, which may just have been cleared. If a building
// is gone, its empty id makes the floor go, and the empty floor id makes the room go. Clearing an
// edit that held text runs edSelChange, which disables its buttons.
void TframeMainBuilding::dropVanishedSelection()
{
    // An empty id means nothing was selected at that level, which does not count as gone.
    auto gone = [this](int level, const QString &id) {
        return !id.isEmpty() && !structure::FindItem(tvBuilding, level, id);
    };
    if (gone(1, SelectedBuildingID)) {
        SelectedBuildingID.clear();
        edSelBuilding->clear();
    }
    if (gone(2, SelectedFloorID) || SelectedBuildingID.isEmpty()) {
        SelectedFloorID.clear();
        edSelFloor->clear();
    }
    if (gone(3, SelectedRoomID) || SelectedFloorID.isEmpty()) {
        SelectedRoomID.clear();
        edSelRoom->clear();
    }
}

// ------------------------------------------------------------ add

void TframeMainBuilding::btnAddBuildingClick()
{
    // Trimming is for this test; the text itself is handed on as it stands in the field.
    if (edBuilding->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor het nieuwe gebouw"));
        return;
    }
    page.Guard(QStringLiteral("btnAddBuildingClick"), [&] { TBuildingSett::AddBuilding(edBuilding->text()); });
    Fill_tvBuilding();
}

// The name is checked first, then the building, so with both lacking the user is asked for the
// name. The parent is the building of the last tree selection, which stays in force when the user
// changes tabs.
void TframeMainBuilding::btnAddFloorClick()
{
    if (edFloor->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor het nieuwe verdiep"));
        return;
    }
    if (SelectedBuildingID.isEmpty()) {
        trv::prompts().message(QStringLiteral("Selecteer een gebouw om dit verdiep aan toe te kennen"));
        return;
    }
    // The field is read here, before the refill below empties it.
    page.Guard(QStringLiteral("btnAddFloorClick"), [&] { TBuildingSett::AddFloor(edFloor->text(), SelectedBuildingID); });
    Fill_tvBuilding();
}

// Needs a selected floor, since the room is stored under that id; a building alone is not enough.
// The building id is neither tested nor passed.
void TframeMainBuilding::btnAddRoomClick()
{
    if (edRoom->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor de nieuwe kamer"));
        return;
    }
    if (SelectedFloorID.isEmpty()) {
        trv::prompts().message(QStringLiteral("Selecteer een verdiep om deze kamer aan toe te kennen"));
        return;
    }
    page.Guard(QStringLiteral("btnAddRoomClick"), [&] { TBuildingSett::AddRoom(edRoom->text(), SelectedFloorID); });
    Fill_tvBuilding();
}
