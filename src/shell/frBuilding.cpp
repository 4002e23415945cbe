/*
 * Shows where the current member is placed and lets clicks in two trees change it. The Selected…
 * strings hold the chosen ids and the labels in the bar show the matching names, so the two are
 * set together throughout. ShowMembersTexts fills them from the member's row, a tree click
 * overwrites the levels it concerns, and SaveMemberPlacement writes the ids back and then runs
 * ShowMembersTexts, so the display ends on what the row holds. Fill_tvBuilding must come before
 * ShowMembersTexts, because it ends by clearing the selection.
 */
#include "shell/frBuilding.h"

#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"
#include "shell/uBuildingSett.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

const QString kNoBuilding = QStringLiteral("Geen gebouw geselecteerd");
const QString kNoLevel = QStringLiteral("--");

// Guards both the reading and the writing of the member's row: without a dataset that is open and
// has rows there is no current row to take fields from.
bool hasCurrentMember()
{
    trv::DataSet *m = SharedMembers();
    return m && m->active() && !m->isEmpty();
}

// Whether the item of `id` at `level` hangs under the item tagged parentId.
bool childOf(QTreeWidget *tree, int level, const QString &id, const QString &parentId)
{
    // An empty id finds nothing, so a level that was never chosen counts as not being a child. The
    // callers ask for levels 2 and 3 only, whose items have a parent to compare with.
    const QTreeWidgetItem *item = id.isEmpty() ? nullptr : structure::FindItem(tree, level, id);
    return item && structure::TagText(item->parent()) == parentId;
}

// Takes two grid columns, the title in col and the bold value label in col + 1, so the callers
// step col by two.
QLabel *titled(QWidget *parent, QGridLayout *grid, int row, int col, const QString &title, const QString &name)
{
    grid->addWidget(new QLabel(title, parent), row, col);
    auto *l = trv::ui::label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    grid->addWidget(l, row, col + 1);
    return l;
}

} // namespace

TframeBuilding::TframeBuilding(QWidget *owner) : QWidget(owner)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // The selection bar: where the member is.
    rectSelection = trv::ui::named<QFrame>(this, QStringLiteral("rectSelection"));
    auto *bar = new QHBoxLayout(rectSelection);
    bar->setContentsMargins(0, 0, 0, 0);
    auto *where = new QGridLayout;
    lblBuilding = titled(rectSelection, where, 0, 0, QStringLiteral("Gebouw:"), QStringLiteral("lblBuilding"));
    lblFloor = titled(rectSelection, where, 0, 2, QStringLiteral("Verdiep:"), QStringLiteral("lblFloor"));
    lblRoom = titled(rectSelection, where, 0, 4, QStringLiteral("Kamer:"), QStringLiteral("lblRoom"));
    lblFuseBox = titled(rectSelection, where, 1, 0, QStringLiteral("Bord:"), QStringLiteral("lblFuseBox"));
    lblFuse = titled(rectSelection, where, 1, 2, QStringLiteral("Automaat:"), QStringLiteral("lblFuse"));
    lblFuseType = titled(rectSelection, where, 1, 4, QStringLiteral("Type:"), QStringLiteral("lblFuseType"));
    // The value labels stand in columns 1, 3 and 5; they share the spare width while the titles
    // keep their own.
    for (int c : {1, 3, 5})
        where->setColumnStretch(c, 1);
    btnSelection = trv::ui::button(rectSelection, QStringLiteral("btnSelection"), QStringLiteral("\u25BC"));
    btnSelection->setFixedWidth(40);
    bar->addLayout(where, 1);
    bar->addWidget(btnSelection);
    root->addWidget(rectSelection);

    // The expanded part: the two trees and the power details.
    rectPlacement = trv::ui::named<QFrame>(this, QStringLiteral("rectPlacement"));
    auto *pl = new QGridLayout(rectPlacement);
    pl->setContentsMargins(0, 0, 0, 0);
    btnEditBuilding = trv::ui::button(rectPlacement, QStringLiteral("btnEditBuilding"), QStringLiteral("Gebouw instellingen aanpassen"));
    btnEditPower = trv::ui::button(rectPlacement, QStringLiteral("btnEditPower"), QStringLiteral("Gebouw instellingen aanpassen"));
    tvBuilding = trv::ui::named<QTreeWidget>(rectPlacement, QStringLiteral("tvBuilding"));
    tvPower = trv::ui::named<QTreeWidget>(rectPlacement, QStringLiteral("tvPower"));
    for (QTreeWidget *t : {tvBuilding, tvPower})
        t->setHeaderHidden(true);
    pl->addWidget(btnEditBuilding, 0, 0);
    pl->addWidget(btnEditPower, 0, 1);
    pl->addWidget(tvBuilding, 1, 0);
    pl->addWidget(tvPower, 1, 1);

    auto *details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("Rijgklem:"), rectPlacement), 0, 0);
    // Both terminal fields are display only: ShowPowerDetails fills them and SaveMemberPlacement
    // does not write them back.
    edConnTerminal = trv::ui::lineEdit(rectPlacement, QStringLiteral("edConnTerminal"));
    edConnPosition = trv::ui::lineEdit(rectPlacement, QStringLiteral("edConnPosition"));
    for (QLineEdit *e : {edConnTerminal, edConnPosition})
        e->setReadOnly(true);
    details->addWidget(edConnTerminal, 0, 1);
    details->addWidget(edConnPosition, 0, 2);
    details->addWidget(new QLabel(QStringLiteral(" Verbruik (in W):"), rectPlacement), 1, 0);
    edWattage = trv::ui::lineEdit(rectPlacement, QStringLiteral("edWattage"));
    details->addWidget(edWattage, 1, 1);
    details->addWidget(new QLabel(QStringLiteral("Busvoeding:"), rectPlacement), 2, 0);
    QStringList supplies;
    // The entries run from 1 to 10 without a gap, so the entry at index i reads i + 1.
    // SaveMemberPlacement relies on this when it stores the index plus one: "3" stands at index 2
    // and is stored as 3.
    for (int i = 1; i <= 10; ++i)
        supplies << QString::number(i);
    cbeBus_Pwr = trv::ui::comboBox(rectPlacement, QStringLiteral("cbeBus_Pwr"), supplies);
    details->addWidget(cbeBus_Pwr, 2, 1);
    pl->addLayout(details, 2, 0, 1, 2);

    auto *foot = new QHBoxLayout;
    imgHelp = trv::ui::button(rectPlacement, QStringLiteral("imgHelp"), QStringLiteral("?"));
    imgVideo = trv::ui::button(rectPlacement, QStringLiteral("imgVideo"), QStringLiteral("\u25B6"));
    for (QPushButton *b : {imgHelp, imgVideo})
        b->setFixedWidth(32);
    // With this policy a right click emits customContextMenuRequested, which opens pmBuilding; a
    // left click still gives the ordinary clicked signal.
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    cbAutoSaveBuilding = trv::ui::checkBox(rectPlacement, QStringLiteral("cbAutoSaveBuilding"), QStringLiteral("Auto Save"));
    btnSaveBuildingData = trv::ui::button(rectPlacement, QStringLiteral("btnSaveBuildingData"), QStringLiteral("Gebouw gegevens opslaan"));
    foot->addWidget(imgHelp);
    foot->addWidget(imgVideo);
    foot->addStretch();
    foot->addWidget(cbAutoSaveBuilding);
    foot->addWidget(btnSaveBuildingData);
    pl->addLayout(foot, 3, 0, 1, 2);
    pl->setRowStretch(1, 1);
    root->addWidget(rectPlacement, 1);

    pmBuilding = trv::ui::named<QMenu>(this, QStringLiteral("pmBuilding"));
    mTestBuilding = pmBuilding->addAction(QStringLiteral("Maak test gebouwen (geavanceerd!)"));
    mTestBuilding->setObjectName(QStringLiteral("mTestBuilding"));

    connect(tvBuilding, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { tvBuildingClick(i); });
    connect(tvPower, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { tvPowerClick(i); });
    connect(btnSelection, &QPushButton::clicked, this, [this] { btnSelectionClick(); });
    connect(btnSaveBuildingData, &QPushButton::clicked, this, [this] { SaveMemberPlacement(); });
    connect(btnEditBuilding, &QPushButton::clicked, this, [this] { editSettings(QStringLiteral("MainBuilding")); });
    connect(btnEditPower, &QPushButton::clicked, this, [this] { editSettings(QStringLiteral("MainPower")); });
    // The signal gives the position in the button's own coordinates, while popup wants screen
    // coordinates.
    connect(imgHelp, &QPushButton::customContextMenuRequested, this,
            [this](const QPoint &at) { pmBuilding->popup(imgHelp->mapToGlobal(at)); });
    connect(mTestBuilding, &QAction::triggered, this, [this] { mTestBuildingClick(); });
    for (QPushButton *b : {imgHelp, imgVideo})
        connect(b, &QPushButton::clicked, this, [] { trv::prompts().message(QStringLiteral("Deze knop heeft nog geen functie")); });
}

void TframeBuilding::CreateTheFrame()
{
    setExpanded(false);
    ClearSelection();
    ShowPowerDetails();
}

void TframeBuilding::btnSelectionClick()
{
    setExpanded(!m_expanded);
}

// The height limits and the size policy have to change together with the visibility, or the host's
// layout would keep the room of the other state.
void TframeBuilding::setExpanded(bool on)
{
    m_expanded = on;
    rectPlacement->setVisible(on);
    cbAutoSaveBuilding->setVisible(on);
    btnSaveBuildingData->setVisible(on);
    btnSelection->setText(on ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"));
    if (on) {
        // Collapsing fixes the minimum and the maximum at 80, so expanding must also lift the
        // maximum; raising the minimum alone would leave the frame unable to grow with its host.
        setMinimumHeight(ExpandedHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    } else {
        setFixedHeight(CollapsedHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

// Both trees are filled from one private module, which lives only for the fill. The items
// therefore carry their ids as tags, and childOf compares those tags later.
void TframeBuilding::Fill_tvBuilding()
{
    page.Guard(QStringLiteral("Fill_tvBuilding"), [&] {
        auto p = structure::PrivateModule();
        structure::FillBuildingTree(tvBuilding, *p);
        structure::FillPowerTree(tvPower, *p, false);
    });
    // Stands after the guarded part and empties labels and ids, so nothing is selected until
    // ShowMembersTexts runs or an item is clicked.
    ClearSelection();
}

// Touches only the labels and the ids, not the member's row. A save directly after it would write
// the empty ids over the stored placement, so ShowMembersTexts or a click has to come in between.
void TframeBuilding::ClearSelection()
{
    lblBuilding->setText(kNoBuilding);
    lblFloor->setText(kNoLevel);
    lblRoom->setText(kNoLevel);
    lblFuseBox->clear();
    lblFuse->clear();
    lblFuseType->clear();
    for (QString *id : {&SelectedBuildingID, &SelectedFloorID, &SelectedRoomID, &SelectedFuseBoxID, &SelectedFuseID,
                        &SelectedFuseTypeID})
        id->clear();
}

void TframeBuilding::ShowPowerDetails()
{
    trv::DataSet *m = SharedMembers();
    edConnTerminal->setText(trv::currentText(m, QStringLiteral("CONN_TERMINAL")));
    edConnPosition->setText(trv::currentText(m, QStringLiteral("CONN_POSITION")));
    edWattage->setText(trv::currentText(m, QStringLiteral("WATTAGE")));
    // findText gives -1 for a number that is not in the list, which leaves the box without a
    // choice. A stored 12 thus shows as blank, and SaveMemberPlacement then does not overwrite it.
    cbeBus_Pwr->setCurrentIndex(cbeBus_Pwr->findText(trv::currentText(m, QStringLiteral("BUS_PWR"))));
}

// Sets the id and its label in one place so they cannot drift apart. The type follows from the
// fuse and is not stored with the member.
void TframeBuilding::showFuseType(const QString &typeId, const QString &name)
{
    SelectedFuseTypeID = typeId;
    lblFuseType->setText(name);
}

// Starts from an empty selection, so each level that is not found simply keeps its default text
// and an empty id. The power details are refreshed even when there is no current member.
void TframeBuilding::ShowMembersTexts()
{
    ClearSelection();
    ShowPowerDetails();
    if (!hasCurrentMember())
        return;
    trv::DataSet *m = SharedMembers();
    // The ids are copied out of the shared row first; the lookups below then move only the cursors
    // of the private datasets.
    const QString building = trv::currentText(m, QStringLiteral("BUILDINGID"));
    const QString floor = trv::currentText(m, QStringLiteral("FLOORID"));
    const QString room = trv::currentText(m, QStringLiteral("ROOMID"));
    const QString box = trv::currentText(m, QStringLiteral("FUSEBOXID"));
    const QString fuseId = trv::currentText(m, QStringLiteral("POWERSOURCE"));
    page.Guard(QStringLiteral("ShowMembersTexts"), [&] {
        auto p = structure::PrivateModule();
        trv::DataSet &b = *p->cdsBuilding, &f = *p->cdsFloor, &r = *p->cdsRoom;
        trv::DataSet &fb = *p->cdsFuseBox, &fu = *p->cdsFuse, &ft = *p->cdsFuseType;
        // The floor among the floors of the building, the room among the
        // rooms of the floor: the links do that.
        for (trv::DataSet *ds : {&b, &f, &r, &fb, &ft})
            structure::Open(ds);
        // The fuses are opened without their link to the box, so a member that has a fuse but no
        // box can still show its fuse. The price is that the box must be compared by hand below.
        structure::Open(&fu, structure::Links::Off);
        // Nested on purpose: a floor is looked for only once its building is the current row, and
        // a room only once its floor is. If building 2 is found but floor 5 is not among its
        // floors, the building is shown, the floor stays "--" and the room is not tried at all.
        if (!building.isEmpty() && structure::LocateId(b, QStringLiteral("BUILDINGID"), building)) {
            lblBuilding->setText(b.fieldByName(QStringLiteral("BUILDING")).asString());
            SelectedBuildingID = building;
            if (!floor.isEmpty() && structure::LocateId(f, QStringLiteral("FLOORID"), floor)) {
                lblFloor->setText(f.fieldByName(QStringLiteral("FLOOR")).asString());
                SelectedFloorID = floor;
                if (!room.isEmpty() && structure::LocateId(r, QStringLiteral("ROOMID"), room)) {
                    lblRoom->setText(r.fieldByName(QStringLiteral("ROOM")).asString());
                    SelectedRoomID = room;
                }
            }
        }
        // The power side is looked up apart from the building side, so a member without a building
        // still shows its box and fuse.
        if (!box.isEmpty() && structure::LocateId(fb, QStringLiteral("FUSEBOXID"), box)) {
            lblFuseBox->setText(fb.fieldByName(QStringLiteral("FUSEBOX")).asString());
            SelectedFuseBoxID = box;
        }
        // A fuse of another box than the member's is not where it is.
        if (!fuseId.isEmpty() && structure::LocateId(fu, QStringLiteral("FUSEID"), fuseId)
            && (box.isEmpty() || structure::IdText(fu, QStringLiteral("FUSEBOXID")) == box)) {
            lblFuse->setText(fu.fieldByName(QStringLiteral("FUSE")).asString());
            SelectedFuseID = fuseId;
            const QString type = structure::FuseTypeOf(fu);
            // The lookup gives an invalid value when no such type exists; the label is then blank
            // while the id is kept.
            const QVariant name = ft.lookup(QStringLiteral("FUSETYPEID"), {type.toInt()}, QStringLiteral("FUSETYPENL"));
            showFuseType(type, name.isValid() ? name.toString() : QString());
        }
    });
}

// Sets the clicked level and those above it, then decides for each lower level whether the earlier
// choice still fits. With room 9 on floor 4 of building 1 selected, a click on building 1 keeps
// all three. A click on building 2 clears floor 4, as its parent is 1, and then room 9, as its
// parent 4 no longer equals the emptied floor id.
void TframeBuilding::tvBuildingClick(QTreeWidgetItem *item)
{
    static const structure::TBuildingClickTexts texts{
        QStringLiteral("tvBuilding/OnClick Building locate fail: "),
        QStringLiteral("tvBuilding/OnClick Building-Floor locate fail: "),
        QStringLiteral("tvBuilding/OnClick Floor locate fail: "),
        QStringLiteral("tvBuilding/OnClick Building-Floor-Room locate fail: "),
        QStringLiteral("tvBuilding/OnClick Floor-Room locate fail: "),
        QStringLiteral("tvBuildingTreeView/OnClick Room locate fail: "),
        QStringLiteral("tvBuilding level is incorrect: ")};
    const std::optional<structure::TBuildingPick> picked = structure::PickBuilding(item, texts, page.Where(QStringLiteral("tvBuildingClick")));
    // Without a pick the selection stays as it was and Auto Save does not run.
    if (!picked)
        return;
    const structure::TBuildingPick &pick = *picked;
    SelectedBuildingID = pick.buildingId;
    lblBuilding->setText(pick.building);
    if (pick.level >= 2) {
        SelectedFloorID = pick.floorId;
        lblFloor->setText(pick.floor);
    } else if (!childOf(tvBuilding, 2, SelectedFloorID, SelectedBuildingID)) {
        // An earlier floor stays only when it is a floor of this building.
        SelectedFloorID.clear();
        lblFloor->setText(kNoLevel);
    }
    // Must come after the floor has been settled, because the room is tested against the new
    // SelectedFloorID.
    if (pick.level == 3) {
        SelectedRoomID = pick.roomId;
        lblRoom->setText(pick.room);
    } else if (!childOf(tvBuilding, 3, SelectedRoomID, SelectedFloorID)) {
        SelectedRoomID.clear();
        lblRoom->setText(kNoLevel);
    }
    // Comes last because saving reads the Selected… ids, which have to be complete by then.
    afterClick();
}

// The same scheme with two levels: a click on a box keeps the fuse only if it hangs under that
// box, and the fuse type is kept or cleared along with the fuse. The building side of the
// selection is not touched.
void TframeBuilding::tvPowerClick(QTreeWidgetItem *item)
{
    static const structure::TPowerClickTexts texts{QStringLiteral("tvPower/OnClick FuseBox locate fail: "),
                                                   QStringLiteral("tvPower/OnClick FuseBox-Fuse locate fail: "),
                                                   QStringLiteral("tvPower/OnClick Fuse locate fail: "),
                                                   QStringLiteral("tvPower level is incorrect: ")};
    const std::optional<structure::TPowerPick> picked = structure::PickPower(item, texts, page.Where(QStringLiteral("tvPowerClick")));
    if (!picked)
        return;
    const structure::TPowerPick &pick = *picked;
    SelectedFuseBoxID = pick.fuseBoxId;
    lblFuseBox->setText(pick.fuseBox);
    if (pick.level == 2) {
        SelectedFuseID = pick.fuseId;
        lblFuse->setText(pick.fuse);
        // A fuse may refer to a type that does not exist; its id is still remembered, but the
        // label stays blank.
        showFuseType(pick.fuseTypeId, pick.fuseTypeExists ? pick.fuseTypeName : QString());
    } else if (!childOf(tvPower, 2, SelectedFuseID, SelectedFuseBoxID)) {
        // An earlier fuse stays only when it is a fuse of this box.
        SelectedFuseID.clear();
        lblFuse->clear();
        showFuseType(QString(), QString());
    }
    afterClick();
}

// Saves the whole placement, not just the clicked level, so a wattage or bus supply changed
// earlier is stored by the same click.
void TframeBuilding::afterClick()
{
    if (cbAutoSaveBuilding->isChecked())
        SaveMemberPlacement();
}

// Writes all levels in one edit of the member's row, so building, floor, room, box and fuse change
// together.
void TframeBuilding::SaveMemberPlacement()
{
    if (!hasCurrentMember()) {
        trv::logInfo(QStringLiteral("TframeBuilding.SaveMemberPlacement: no current member"));
        return;
    }
    trv::DataSet *m = SharedMembers();
    bool ok = false;
    // Text that is not a whole number, an empty field included, leaves ok false and is stored as
    // 0: "60" gives 60, "12.5" gives 0.
    const int wattage = edWattage->text().trimmed().toInt(&ok);
    page.Edit(m, QStringLiteral("SaveMemberPlacement"), [&] {
        m->fieldByName(QStringLiteral("BUILDINGID")).setValue(structure::IdValue(SelectedBuildingID));
        m->fieldByName(QStringLiteral("FLOORID")).setValue(structure::IdValue(SelectedFloorID));
        m->fieldByName(QStringLiteral("ROOMID")).setValue(structure::IdValue(SelectedRoomID));
        m->fieldByName(QStringLiteral("FUSEBOXID")).setValue(structure::IdValue(SelectedFuseBoxID));
        m->fieldByName(QStringLiteral("POWERSOURCE")).setValue(structure::IdValue(SelectedFuseID));
        m->fieldByName(QStringLiteral("WATTAGE")).setAsInteger(ok ? wattage : 0);
        // No supply chosen (a stored number outside the choice): left as it is.
        if (cbeBus_Pwr->currentIndex() >= 0)
            m->fieldByName(QStringLiteral("BUS_PWR")).setAsInteger(cbeBus_Pwr->currentIndex() + 1);
    });
    // Reads the row again whatever the edit's outcome, so the labels and ids return to the stored
    // placement if the new one was not taken.
    ShowMembersTexts();
}

// ActivateAFrame takes no argument, so the key of the wanted editor is left in the shared data
// module first; the order of the two steps matters.
void TframeBuilding::editSettings(const QString &key)
{
    if (DataModuleKVS)
        DataModuleKVS->RetForm = key;
    if (TMainNavigation *nav = TMainNavigation::Instance())
        nav->ActivateAFrame();
}

// Nothing happens without a yes, since the existing items are replaced. The trees are filled again
// afterwards because their items still show the earlier buildings.
void TframeBuilding::mTestBuildingClick()
{
    if (!structure::AskYes(QStringLiteral("De huidige items worden gewist en vervangen door standaardwaardes.")))
        return;
    page.Guard(QStringLiteral("mTestBuildingClick"), [] { TBuildingSett::CreateTestBuilding(); });
    Fill_tvBuilding();
}
