/*
 * Builds the fuse box screen in code; the handlers that change data hand the change to TPowerSett
 * and then reload lists from the database. The three Selected IDs are the state they share: tree
 * clicks set them, the rename, size and delete handlers act on them, and a refill uses them to
 * find the highlighted item again. Loading marks the stretches where code, not the user, moves the
 * type combo or the type grid, so that their handlers do not react. After a delete the lists must
 * be reloaded before dropVanishedSelection runs, because it judges by what they still hold.
 */
#include "shell/frMainPower.h"

#include "data/DataMod.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"
#include "shell/StructureData.h"
#include "shell/uPowerSett.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>


namespace {

// Upper ends of the two size choices. The constructor fills the combos with these limits and
// tvPowerClick passes the same ones to choiceIndex; if they differed, an index could point past
// the last entry.
constexpr int kMaxRows = 24;
constexpr int kMaxModsRow = 32;

// Entry i holds the text of i + 1, so numbers(3) gives "1", "2", "3". choiceIndex and
// btnSaveFuseBoxSizeClick both rely on this offset of one.
QStringList numbers(int last)
{
    QStringList out;
    for (int i = 1; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// The index of a stored count in a 1..last choice: the first choice for an
// empty value, 0, or a value the choice does not hold.
int choiceIndex(const QVariant &stored, int last)
{
    bool ok = false;
    const int v = stored.toInt(&ok);
    // With last = 24 a stored 12 gives index 11, while 30 or a null value gives index 0, which
    // shows as 1.
    return ok && v >= 1 && v <= last ? v - 1 : 0;
}

// A fuse box drawn as rows of modules, as a help picture beside the tree.
QPixmap fuseBoxPicture()
{
    QPixmap pm(360, 260);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 3));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    p.drawRoundedRect(QRectF(10, 10, 340, 240), 12, 12);
    for (int row = 0; row < 3; ++row) {
        // The rows start at y = 40, 110 and 180. With modules 50 high the last row ends at 230,
        // inside the frame that ends at 250.
        const qreal y = 40 + row * 70;
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), 2));
        // The line runs through the middle of the modules and is drawn before them, so they cover
        // it and it shows only in the gaps and at the ends.
        p.drawLine(QPointF(30, y + 25), QPointF(330, y + 25));
        for (int m = 0; m < 12; ++m) {
            p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
            p.setBrush(m % 4 == 0 ? QColor(0x00, 0xA5, 0x7D) : QColor(0xFA, 0xFA, 0xFA));
            // The last module starts at 34 + 11 * 24.5 = 303.5 and ends at 323.5, just short of
            // the line's end at 330.
            p.drawRect(QRectF(34 + m * 24.5, y, 20, 50));
        }
    }
    return pm;
}

} // namespace

// The widgets are created and given their starting state first and connected at the end, so that
// no signal from the build reaches a handler. No data is read here; ActivateTheFrame loads it.
TframeMainPower::TframeMainPower(QWidget *owner) : QWidget(owner)
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    btnBack = trv::ui::button(this, QStringLiteral("btnBack"), QStringLiteral("<"), QStringLiteral("Keer terug naar het hoofdscherm"));
    top->addWidget(btnBack);
    top->addWidget(structure::Caption(this, QStringLiteral("Instellingen voor borden"), 4), 1);
    root->addLayout(top);

    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left: the tree, the members switch and the size of the selected box.
    auto *left = new QVBoxLayout;
    tvPower = trv::ui::named<QTreeWidget>(this, QStringLiteral("tvPower"));
    tvPower->setHeaderHidden(true);
    tvPower->setMinimumWidth(200);
    cbShowMembers = trv::ui::checkBox(this, QStringLiteral("cbShowMembers"), QStringLiteral("Members tonen"));
    rectFuseBoxSize = trv::ui::named<QFrame>(this, QStringLiteral("rectFuseBoxSize"));
    auto *size = new QGridLayout(rectFuseBoxSize);
    size->setContentsMargins(0, 0, 0, 0);
    size->addWidget(new QLabel(QStringLiteral("Grootte van het bord (rijen x modules per rij)"), rectFuseBoxSize), 0, 0, 1, 4);
    cbeNOf_Rows = trv::ui::comboBox(rectFuseBoxSize, QStringLiteral("cbeNOf_Rows"), numbers(kMaxRows));
    cbeMods_Row = trv::ui::comboBox(rectFuseBoxSize, QStringLiteral("cbeMods_Row"), numbers(kMaxModsRow));
    btnSaveFuseBoxSize = trv::ui::button(rectFuseBoxSize, QStringLiteral("btnSaveFuseBoxSize"), QStringLiteral("Opslaan"));
    size->addWidget(cbeNOf_Rows, 1, 0);
    size->addWidget(new QLabel(QStringLiteral("x"), rectFuseBoxSize), 1, 1);
    size->addWidget(cbeMods_Row, 1, 2);
    size->addWidget(btnSaveFuseBoxSize, 1, 3);
    left->addWidget(tvPower, 1);
    left->addWidget(cbShowMembers);
    left->addWidget(rectFuseBoxSize);
    body->addLayout(left, 1);

    // Middle: the help picture or the fuse type settings.
    tcMainPower = trv::ui::named<QStackedWidget>(this, QStringLiteral("tcMainPower"));
    tiPicture = trv::ui::named<QWidget>(tcMainPower, QStringLiteral("tiPicture"));
    tiFuseTypes = trv::ui::named<QWidget>(tcMainPower, QStringLiteral("tiFuseTypes"));
    tcMainPower->addWidget(tiPicture);
    tcMainPower->addWidget(tiFuseTypes);
    auto *pic = new QVBoxLayout(tiPicture);
    imgHelp = trv::ui::named<QLabel>(tiPicture, QStringLiteral("imgHelp"));
    imgHelp->setPixmap(fuseBoxPicture());
    imgHelp->setAlignment(Qt::AlignCenter);
    // Without this policy Qt does not emit customContextMenuRequested, and pmHelp would not open
    // on a right click.
    imgHelp->setContextMenuPolicy(Qt::CustomContextMenu);
    pic->addWidget(imgHelp, 1);
    pmHelp = trv::ui::named<QMenu>(this, QStringLiteral("pmHelp"));
    mTestFuseBox = pmHelp->addAction(QStringLiteral("Test bord aanmaken"));
    mTestFuseBox->setObjectName(QStringLiteral("mTestFuseBox"));
    mShowFuseTypeID = pmHelp->addAction(QStringLiteral("FuseTypeID tonen"));
    mShowFuseTypeID->setObjectName(QStringLiteral("mShowFuseTypeID"));
    mShowFuseTypeID->setCheckable(true);

    auto *types = new QVBoxLayout(tiFuseTypes);
    grdFuseType = trv::ui::named<QTableWidget>(tiFuseTypes, QStringLiteral("grdFuseType"));
    grdFuseType->setColumnCount(3);
    grdFuseType->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("ID"), QStringLiteral("Omschrijving")});
    grdFuseType->verticalHeader()->hide();
    grdFuseType->horizontalHeader()->setStretchLastSection(true);
    // The cells are read-only: a type is renamed through edSelFuseType and its button, so the grid
    // shows what was read from the database.
    grdFuseType->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFuseType->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFuseType->setSelectionMode(QAbstractItemView::SingleSelection);
    // Starts hidden to match the unchecked mShowFuseTypeID, whose toggle shows or hides the
    // column. The cells are filled either way, because grdFuseTypeSelectCell reads the type ID
    // from column 1.
    grdFuseType->setColumnHidden(1, true);
    auto *typeBox = trv::ui::named<QGroupBox>(tiFuseTypes, QStringLiteral("gbFuseType"));
    typeBox->setTitle(QStringLiteral("Automaat type aanpassen"));
    auto *tl = new QGridLayout(typeBox);
    edSelFuseType = trv::ui::lineEdit(typeBox, QStringLiteral("edSelFuseType"));
    btnAddFuseType = trv::ui::button(typeBox, QStringLiteral("btnAddFuseType"), QStringLiteral("Voeg automaat type toe"));
    btnChangeFuseType = trv::ui::button(typeBox, QStringLiteral("btnChangeFuseType"), QStringLiteral("Wijzigen"),
                               QStringLiteral("Geselecteerde automaat type wijzigen"));
    btnDeleteFuseType = trv::ui::button(typeBox, QStringLiteral("btnDeleteFuseType"), QStringLiteral("Verwijderen"));
    tl->addWidget(edSelFuseType, 0, 0, 1, 3);
    tl->addWidget(btnAddFuseType, 1, 0);
    tl->addWidget(btnChangeFuseType, 1, 1);
    tl->addWidget(btnDeleteFuseType, 1, 2);
    types->addWidget(grdFuseType, 1);
    types->addWidget(typeBox);
    // Right: the picture or the types over the editing area, so the screen
    // fits beside the bus monitor at the start size.
    auto *right = new QVBoxLayout;
    right->addWidget(tcMainPower, 1);
    body->addLayout(right, 2);

    tcPower = trv::ui::named<QTabWidget>(this, QStringLiteral("tcPower"));
    tiEditItems = trv::ui::named<QWidget>(tcPower, QStringLiteral("tiEditItems"));
    tiAddItems = trv::ui::named<QWidget>(tcPower, QStringLiteral("tiAddItems"));
    tcPower->addTab(tiEditItems, QStringLiteral("Items bewerken"));
    tcPower->addTab(tiAddItems, QStringLiteral("Items toevoegen"));
    right->addWidget(tcPower);

    auto *edit = new QGridLayout(tiEditItems);
    edit->addWidget(structure::Caption(tiEditItems, QStringLiteral("GESELECTEERD:")), 0, 0, 1, 4);
    edSelFuseBox = trv::ui::lineEdit(tiEditItems, QStringLiteral("edSelFuseBox"));
    btnChangeFuseBox = trv::ui::button(tiEditItems, QStringLiteral("btnChangeFuseBox"), QStringLiteral("Wijzigen"),
                              QStringLiteral("Geslecteerd bord wijzigen"));
    btnDeleteFuseBox = trv::ui::button(tiEditItems, QStringLiteral("btnDeleteFuseBox"), QStringLiteral("Verwijderen"));
    edSelFuse = trv::ui::lineEdit(tiEditItems, QStringLiteral("edSelFuse"));
    btnChangeFuse = trv::ui::button(tiEditItems, QStringLiteral("btnChangeFuse"), QStringLiteral("Wijzigen"),
                           QStringLiteral("Geslecteerde automaat wijzigen"));
    btnDeleteFuse = trv::ui::button(tiEditItems, QStringLiteral("btnDeleteFuse"), QStringLiteral("Verwijderen"));
    // Stays empty until FillFuseTypes adds the types, each with its ID as item data behind the
    // name.
    cbeFuseType = trv::ui::named<QComboBox>(tiEditItems, QStringLiteral("cbeFuseType"));
    btnFuseTypeSettings = trv::ui::button(tiEditItems, QStringLiteral("btnFuseTypeSettings"), QStringLiteral("Type"));
    edit->addWidget(new QLabel(QStringLiteral("Bord"), tiEditItems), 1, 0);
    edit->addWidget(edSelFuseBox, 1, 1);
    edit->addWidget(btnChangeFuseBox, 1, 2);
    edit->addWidget(btnDeleteFuseBox, 1, 3);
    edit->addWidget(new QLabel(QStringLiteral("Automaat"), tiEditItems), 2, 0);
    edit->addWidget(edSelFuse, 2, 1);
    edit->addWidget(btnChangeFuse, 2, 2);
    edit->addWidget(btnDeleteFuse, 2, 3);
    edit->addWidget(new QLabel(QStringLiteral("Type"), tiEditItems), 3, 0);
    edit->addWidget(cbeFuseType, 3, 1);
    edit->addWidget(btnFuseTypeSettings, 3, 2);
    edit->setRowStretch(4, 1);

    auto *add = new QGridLayout(tiAddItems);
    add->addWidget(structure::Caption(tiAddItems, QStringLiteral("POWER ITEMS TOEVOEGEN:")), 0, 0, 1, 3);
    edFuseBox = trv::ui::lineEdit(tiAddItems, QStringLiteral("edFuseBox"));
    btnAddFuseBox = trv::ui::button(tiAddItems, QStringLiteral("btnAddFuseBox"), QStringLiteral("Voeg toe"));
    edFuse = trv::ui::lineEdit(tiAddItems, QStringLiteral("edFuse"));
    btnAddFuse = trv::ui::button(tiAddItems, QStringLiteral("btnAddFuse"), QStringLiteral("Voeg toe"));
    btnFuseType = trv::ui::button(tiAddItems, QStringLiteral("btnFuseType"), QStringLiteral("Type"));
    add->addWidget(new QLabel(QStringLiteral("Bord"), tiAddItems), 1, 0);
    add->addWidget(edFuseBox, 1, 1);
    add->addWidget(btnAddFuseBox, 1, 2);
    add->addWidget(new QLabel(QStringLiteral("Automaat"), tiAddItems), 2, 0);
    add->addWidget(edFuse, 2, 1);
    add->addWidget(btnAddFuse, 2, 2);
    add->addWidget(btnFuseType, 3, 2);
    add->setRowStretch(4, 1);

    // itemClicked comes from a click and not from setCurrentItem, so showSelectionInTree can move
    // the highlight after a refill without running tvPowerClick.
    connect(tvPower, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { tvPowerClick(item); });
    // textChanged fires for setText and clear as well as for typing, so the buttons also follow a
    // selection that code puts into the fields.
    for (QLineEdit *e : {edSelFuseBox, edSelFuse, edSelFuseType})
        connect(e, &QLineEdit::textChanged, this, [this] { edSelChange(); });
    connect(btnAddFuseBox, &QPushButton::clicked, this, [this] { btnAddFuseBoxClick(); });
    connect(edFuseBox, &QLineEdit::returnPressed, this, [this] { btnAddFuseBoxClick(); });
    connect(btnAddFuse, &QPushButton::clicked, this, [this] { btnAddFuseClick(); });
    connect(edFuse, &QLineEdit::returnPressed, this, [this] { btnAddFuseClick(); });
    connect(btnAddFuseType, &QPushButton::clicked, this, [this] { btnAddFuseTypeClick(); });
    connect(btnChangeFuseBox, &QPushButton::clicked, this, [this] { btnChangeFuseBoxClick(); });
    connect(btnChangeFuse, &QPushButton::clicked, this, [this] { btnChangeFuseClick(); });
    connect(btnChangeFuseType, &QPushButton::clicked, this, [this] { btnChangeFuseTypeClick(); });
    connect(btnSaveFuseBoxSize, &QPushButton::clicked, this, [this] { btnSaveFuseBoxSizeClick(); });
    // This signal also fires when code fills or sets the combo, which is why the handler checks
    // Loading before it stores anything.
    connect(cbeFuseType, &QComboBox::currentIndexChanged, this, [this] { cbeFuseTypeChange(); });
    connect(btnDeleteFuseBox, &QPushButton::clicked, this, [this] { btnDeleteFuseBoxClick(); });
    connect(btnDeleteFuse, &QPushButton::clicked, this, [this] { btnDeleteFuseClick(); });
    connect(btnDeleteFuseType, &QPushButton::clicked, this, [this] { btnDeleteFuseTypeClick(); });
    connect(grdFuseType, &QTableWidget::currentCellChanged, this, [this](int row) { grdFuseTypeSelectCell(row); });
    connect(btnFuseTypeSettings, &QPushButton::clicked, this, [this] { showFuseTypeSettings(); });
    connect(btnFuseType, &QPushButton::clicked, this, [this] { showFuseTypeSettings(); });
    connect(cbShowMembers, &QCheckBox::toggled, this, [this] { Fill_tvPower(); });
    // The signal gives a position inside the label, while popup() expects screen coordinates.
    connect(imgHelp, &QLabel::customContextMenuRequested, this,
            [this](const QPoint &at) { pmHelp->popup(imgHelp->mapToGlobal(at)); });
    connect(mTestFuseBox, &QAction::triggered, this, [this] { mTestFuseBoxClick(); });
    connect(mShowFuseTypeID, &QAction::toggled, this, [this](bool on) { grdFuseType->setColumnHidden(1, !on); });
    connect(btnBack, &QPushButton::clicked, this, [] {
        // Looked up at the moment of the click; when there is no navigation object the button does
        // nothing.
        if (TMainNavigation *nav = TMainNavigation::Instance())
            nav->btnHomeClick();
    });
}

// Sets the starting view. The six buttons are switched off by hand because their fields are still
// empty and edSelChange does not run until a text changes.
void TframeMainPower::CreateTheFrame()
{
    tcPower->setCurrentWidget(tiEditItems);
    tcMainPower->setCurrentWidget(tiPicture);
    for (QPushButton *b : {btnChangeFuseBox, btnDeleteFuseBox, btnChangeFuse, btnDeleteFuse, btnChangeFuseType,
                           btnDeleteFuseType})
        b->setEnabled(false);
    rectFuseBoxSize->hide();
}

// Reloads both lists on each call but leaves the Selected IDs alone, so an earlier selection is
// highlighted again if its item still exists.
void TframeMainPower::ActivateTheFrame()
{
    Fill_tvPower();
    FillFuseTypes();
}

// Fills the tree from a private data module and then restores the highlight from the Selected IDs,
// since the item that was current may be gone. Each refill also empties the two add fields, so
// after an add they are ready for the next name.
void TframeMainPower::Fill_tvPower()
{
    page.Guard(QStringLiteral("Fill_tvPower"), [&] {
        auto p = structure::PrivateModule();
        structure::FillPowerTree(tvPower, *p, cbShowMembers->isChecked());
    });
    showSelectionInTree();
    edFuseBox->clear();
    edFuse->clear();
}

// Looks for the fuse at level 2 first and falls back to the box at level 1, so after a fuse is
// deleted the selected box gets the highlight. When neither is found the item is null and the tree
// has no current item.
void TframeMainPower::showSelectionInTree()
{
    QTreeWidgetItem *item = SelectedFuseID.isEmpty() ? nullptr : structure::FindItem(tvPower, 2, SelectedFuseID);
    if (!item && !SelectedFuseBoxID.isEmpty())
        item = structure::FindItem(tvPower, 1, SelectedFuseBoxID);
    tvPower->setCurrentItem(item);
}

// Fills the grid and the type combo in one pass, so both list the types in the same order, that of
// FUSETYPEID.
void TframeMainPower::FillFuseTypes()
{
    // Adding the first entry to an empty combo makes it current and emits currentIndexChanged;
    // without Loading, cbeFuseTypeChange would then store a type on the selected fuse. Refilling
    // the grid can likewise report cell changes that the user did not make.
    const TLoadingScope loading(Loading);
    grdFuseType->setRowCount(0);
    cbeFuseType->clear();
    page.Guard(QStringLiteral("FillFuseTypes"), [&] {
        auto p = structure::PrivateModule();
        trv::DataSet &types = *p->cdsFuseType;
        structure::Open(&types);
        types.setIndexFieldNames(QStringLiteral("FUSETYPEID"));
        int row = 0;
        for (types.first(); !types.eof(); types.next(), ++row) {
            const QString id = structure::IdText(types, QStringLiteral("FUSETYPEID"));
            const QString name = types.fieldByName(QStringLiteral("FUSETYPENL")).asString();
            grdFuseType->insertRow(row);
            // The shown number is the position, not the ID: types with IDs 2, 5 and 9 are numbered
            // 1, 2 and 3.
            grdFuseType->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
            grdFuseType->setItem(row, 1, new QTableWidgetItem(id));
            grdFuseType->setItem(row, 2, new QTableWidgetItem(name));
            cbeFuseType->addItem(name, id);
        }
    });
    // The selected fuse's type, when a fuse is selected.
    cbeFuseType->setCurrentIndex(SelectedFuseID.isEmpty() ? -1 : cbeFuseType->findData(SelectedFuseTypeID));
}

// Turns a click into the shared selection. A box and a fuse both set the box ID, so a fuse is not
// selected without its box; level 1 is a box, and anything else that PickPower accepts is handled
// as a fuse.
void TframeMainPower::tvPowerClick(QTreeWidgetItem *item)
{
    static const structure::TPowerClickTexts texts{QStringLiteral("TreeView/OnClick FuseBox locate fail: "),
                                                   QStringLiteral("TreeView/OnClick FuseBox-Fuse locate fail: "),
                                                   QStringLiteral("TreeView/OnClick Fuse locate fail: "),
                                                   QStringLiteral("TreeViewItem level is incorrect: ")};
    const std::optional<structure::TPowerPick> picked = structure::PickPower(item, texts, page.Where(QStringLiteral("tvPowerClick")));
    // Without a pick the handler leaves before touching anything, so the previous selection,
    // fields and panels stay as they were.
    if (!picked)
        return;
    const structure::TPowerPick &pick = *picked;
    // The combo is set from the stored data below. Loading keeps that from being written back as
    // if the user had chosen a type.
    const TLoadingScope loading(Loading);
    tcMainPower->setCurrentWidget(tiPicture);
    rectFuseBoxSize->hide();
    // Off by default and switched on again only for a fuse, since cbeFuseTypeChange needs a
    // SelectedFuseID to store the type on.
    cbeFuseType->setEnabled(false);
    SelectedFuseBoxID = pick.fuseBoxId;
    edSelFuseBox->setText(pick.fuseBox);
    // A box alone: the size panel appears with the stored size, and what is left of an earlier
    // fuse is cleared, so the fuse handlers cannot act on a fuse of another box.
    if (pick.level == 1) {
        rectFuseBoxSize->show();
        cbeNOf_Rows->setCurrentIndex(choiceIndex(pick.nofRows, kMaxRows));
        cbeMods_Row->setCurrentIndex(choiceIndex(pick.modsRow, kMaxModsRow));
        edSelFuse->clear();
        edSelFuseType->clear();
        cbeFuseType->setCurrentIndex(-1);
        SelectedFuseID.clear();
        SelectedFuseTypeID.clear();
        return;
    }
    cbeFuseType->setEnabled(true);
    SelectedFuseID = pick.fuseId;
    edSelFuse->setText(pick.fuse);
    // Emptying the field switches the type rename and delete buttons off through edSelChange.
    edSelFuseType->clear();
    SelectedFuseTypeID = pick.fuseTypeId;
    // A fuse whose type no longer exists shows an empty choice.
    cbeFuseType->setCurrentIndex(pick.fuseTypeExists ? cbeFuseType->findData(pick.fuseTypeId) : -1);
}

// Works out all six buttons from the three texts, whichever field changed. The texts are not
// trimmed here, so a single space enables a button; the rename handlers for box and fuse trim
// before they check.
void TframeMainPower::edSelChange()
{
    const bool box = !edSelFuseBox->text().isEmpty(), fuse = !edSelFuse->text().isEmpty(),
               type = !edSelFuseType->text().isEmpty();
    btnChangeFuseBox->setEnabled(box);
    btnDeleteFuseBox->setEnabled(box);
    btnChangeFuse->setEnabled(fuse);
    btnDeleteFuse->setEnabled(fuse);
    btnChangeFuseType->setEnabled(type);
    btnDeleteFuseType->setEnabled(type);
}

// Reached from the Type button on both the edit and the add page. The next accepted click in the
// tree brings the help picture back.
void TframeMainPower::showFuseTypeSettings()
{
    tcMainPower->setCurrentWidget(tiFuseTypes);
}

// ------------------------------------------------------------ add

void TframeMainPower::btnAddFuseBoxClick()
{
    // The text is trimmed for the check alone; the name is passed on as typed. Leaving here skips
    // the refill.
    if (edFuseBox->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor het nieuwe bord"));
        return;
    }
    TPowerSett::AddFuseBox(edFuseBox->text());
    Fill_tvPower();
}

void TframeMainPower::btnAddFuseClick()
{
    if (edFuse->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor de nieuwe automaat"));
        return;
    }
    // The box ID is also set when a fuse was clicked, so the new fuse then joins the same box as
    // that one. Without a box the handler returns before the refill, and the typed name stays in
    // the field.
    if (SelectedFuseBoxID.isEmpty()) {
        trv::prompts().message(QStringLiteral("Selecteer een bord om deze automaat aan toe te kennen"));
        return;
    }
    TPowerSett::AddFuse(edFuse->text(), SelectedFuseBoxID);
    Fill_tvPower();
}

void TframeMainPower::btnAddFuseTypeClick()
{
    if (edSelFuseType->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een naam voor het  nieuwe type"));
        return;
    }
    TPowerSett::AddFuseType(edSelFuseType->text());
    // The tree is not refilled, because a new type is not yet on a fuse.
    FillFuseTypes();
    // FillFuseTypes leaves this field alone, so it is cleared here, which also switches the type
    // rename and delete buttons off.
    edSelFuseType->clear();
}

// ------------------------------------------------------------ rename

void TframeMainPower::btnChangeFuseBoxClick()
{
    if (edSelFuseBox->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een omschrijving voor het bord"));
        return;
    }
    // The rename goes by ID, so the refill finds the same box under its new name and highlights it
    // again.
    TPowerSett::ChangeFuseBox(SelectedFuseBoxID, edSelFuseBox->text());
    Fill_tvPower();
}

void TframeMainPower::btnChangeFuseClick()
{
    if (edSelFuse->text().trimmed().isEmpty()) {
        trv::prompts().message(QStringLiteral("Geef een omschrijving voor de automaat"));
        return;
    }
    TPowerSett::ChangeFuse(SelectedFuseID, edSelFuse->text());
    Fill_tvPower();
}

void TframeMainPower::btnChangeFuseTypeClick()
{
    page.Guard(QStringLiteral("btnChangeFuseTypeClick"),
               [&] { TPowerSett::ChangeFuseType(SelectedFuseTypeID, edSelFuseType->text()); });
    // Both fills keep SelectedFuseTypeID and the typed name: the grid's own cell changes are
    // ignored while Loading is set.
    FillFuseTypes();
    Fill_tvPower();
}

void TframeMainPower::btnSaveFuseBoxSizeClick()
{
    // The reverse of choiceIndex: index 11 is stored as 12. The panel is visible only while a box
    // itself is selected, so SelectedFuseBoxID names the box whose size is shown.
    TPowerSett::ChangeFuseBoxRowColum(SelectedFuseBoxID, cbeNOf_Rows->currentIndex() + 1, cbeMods_Row->currentIndex() + 1);
    Fill_tvPower();
}

// Only a choice by the user may reach the database. Changes made under Loading and the empty
// choice, index -1, are dropped here.
void TframeMainPower::cbeFuseTypeChange()
{
    if (Loading || cbeFuseType->currentIndex() < 0)
        return;
    TPowerSett::ChangeFuseBoxFuseType(SelectedFuseID, cbeFuseType->currentIndex());
    // Kept in step with the combo, because FillFuseTypes later looks up this ID to restore the
    // choice.
    SelectedFuseTypeID = cbeFuseType->currentData().toString();
    Fill_tvPower();
}

// ------------------------------------------------------------ delete

void TframeMainPower::btnDeleteFuseBoxClick()
{
    if (!structure::AskYes(QStringLiteral("Wil je het geselecteerde bord te verwijderen?.")))
        return;
    TPowerSett::DeleteFuseBox(SelectedFuseBoxID);
    Fill_tvPower();
    // Must follow the refill: the box counts as gone only if the new tree lacks it. If it is still
    // there, it stays selected.
    dropVanishedSelection();
}

void TframeMainPower::btnDeleteFuseClick()
{
    if (!structure::AskYes(QStringLiteral("Wil je de geselecteerde automaat te verwijderen?.")))
        return;
    // The box ID is untouched, so the refill moves the highlight to the box.
    TPowerSett::DeleteFuse(SelectedFuseID);
    Fill_tvPower();
    dropVanishedSelection();
}

void TframeMainPower::btnDeleteFuseTypeClick()
{
    if (!structure::AskYes(QStringLiteral("Wil je het geselecteerde type te verwijderen?.")))
        return;
    TPowerSett::DeleteFuseType(SelectedFuseTypeID);
    Fill_tvPower();
    // Needed before dropVanishedSelection, which looks the type up in the combo; with the old
    // entries it would still find the deleted type.
    FillFuseTypes();
    dropVanishedSelection();
}

// Compares each Selected ID with the reloaded lists and clears those that are gone, together with
// their fields. Clearing a field runs edSelChange, so its rename and delete buttons switch off
// too.
void TframeMainPower::dropVanishedSelection()
{
    if (!SelectedFuseBoxID.isEmpty() && !structure::FindItem(tvPower, 1, SelectedFuseBoxID)) {
        SelectedFuseBoxID.clear();
        edSelFuseBox->clear();
        rectFuseBoxSize->hide();
    }
    // The box is checked first because losing it also drops the fuse. If box 3 with selected fuse
    // 12 is deleted, the box ID is empty by now and the fuse is dropped without a search.
    if (!SelectedFuseID.isEmpty() && (SelectedFuseBoxID.isEmpty() || !structure::FindItem(tvPower, 2, SelectedFuseID))) {
        const TLoadingScope loading(Loading);
        SelectedFuseID.clear();
        edSelFuse->clear();
        cbeFuseType->setCurrentIndex(-1);
        cbeFuseType->setEnabled(false);
    }
    // The ID "0" is exempt: it stays as it is even when the combo has no such entry.
    if (!SelectedFuseTypeID.isEmpty() && SelectedFuseTypeID != QLatin1String("0")
        && cbeFuseType->findData(SelectedFuseTypeID) < 0) {
        SelectedFuseTypeID.clear();
        edSelFuseType->clear();
    }
}

void TframeMainPower::grdFuseTypeSelectCell(int row)
{
    // Qt reports row -1 when the grid loses its current cell, and a freshly inserted row has no
    // items until they are set; both are skipped.
    if (Loading || row < 0 || !grdFuseType->item(row, 1))
        return;
    // Picks the type for the type buttons only; the selected fuse and the combo do not change.
    // Setting the text enables those buttons.
    SelectedFuseTypeID = grdFuseType->item(row, 1)->text();
    edSelFuseType->setText(grdFuseType->item(row, 2)->text());
}

// Reloads the types as well as the tree. Neither fill changes the Selected IDs, so the selection
// from before stays.
void TframeMainPower::mTestFuseBoxClick()
{
    TPowerSett::CreateTestFuseBox();
    FillFuseTypes();
    Fill_tvPower();
}
