/*
 * Runs an editor for a strip of buttons that belongs to an export as a whole, with the differences
 * between the two kinds of strip supplied by TMTSideTraits. The constructor builds the controls
 * once, whereas SetButtons discards and redraws the tiles on each activation, addition or finished
 * move. SetButtons first selects the current export, then renumbers the rows, draws the tiles and
 * finally fills the details of the selected button. Moving a tile is split in two:
 * btnButButtonDragDrop stores the new order and starts a timer, and dragDelayDone ends move mode
 * and redraws. ClickButName and m_butMove carry the selection and the mode into the redraw, so
 * they must be set before SetButtons is called.
 */
#include "app/MTSideButtons.h"

#include "app/MTButtonLayout.h"
#include "app/frMTMain.h"
#include "app/uImageSelecter.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "shell/MainNavigation.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

using trv::DataSet;

TframeMTSideButtons::TframeMTSideButtons(QWidget *owner, const TMTSideTraits &traits)
    : QWidget(owner), m_traits(traits), page(this, traits.frameName)
{
    setObjectName(traits.frameName);
    // The tile kind alone decides the direction: a SpeedButton strip is a column at the right, the
    // other kind a row at the bottom.
    const bool column = traits.tile == TMTTile::TKind::SpeedButton;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    loMain = trv::ui::named<QWidget>(this, QStringLiteral("loMain"));
    root->addWidget(loMain);
    // The main layout runs across the strip: a column needs a horizontal layout to stand beside
    // the details, a row needs a vertical one to lie beneath them.
    QBoxLayout *main = column ? static_cast<QBoxLayout *>(new QHBoxLayout(loMain)) : new QVBoxLayout(loMain);
    main->setContentsMargins(2, 2, 2, 2);
    main->setSpacing(6);

    auto *top = trv::ui::named<QWidget>(loMain, QStringLiteral("rectTop"));
    auto *v = new QVBoxLayout(top);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    lblTitle = mtbuttons::BoldLabel(top, traits.title);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    title->addWidget(lblTitle, 1);
    imgHelpBut = mtbuttons::Icon(top, title, "imgHelpBut", QStringLiteral("?"), QStringLiteral("Help"));
    v->addLayout(title);
    m_icons = new QHBoxLayout;
    imgNewButton = mtbuttons::Icon(top, m_icons, "imgNewButton", QStringLiteral("+"), QStringLiteral("Nieuwe bedieningsknop toevoegen"));
    imgDeleteBut = mtbuttons::Icon(top, m_icons, "imgDeleteBut", QStringLiteral("\u2212"), QStringLiteral("Bedieningsknop verwijderen"));
    imgEditBut = mtbuttons::Icon(top, m_icons, "imgEditBut", QStringLiteral("\u270E"), QStringLiteral("Bedieningsknop wijzigen"));
    imgMoveBut = mtbuttons::Icon(top, m_icons, "imgMoveBut", column ? QStringLiteral("\u21C5") : QStringLiteral("\u21C6"),
                      QStringLiteral("Bedieningsknoppen verplaatsen (dat betekent dat ze niet bediend kunnen worden."));
    imgUseButton = mtbuttons::Icon(top, m_icons, "imgUseButton", QStringLiteral("\u25B6"), QStringLiteral("Bediening van de knoppen inschakelen"));
    m_icons->addStretch();
    v->addLayout(m_icons);
    buildModes(top, v, traits.startHint);
    // Creates rectSwitchData, so it has to run before that frame is added to the layout on the
    // next line.
    buildDetails(top);
    v->addWidget(rectSwitchData);
    v->addStretch();

    rectButtons = trv::ui::named<QWidget>(loMain, QStringLiteral("rectButtons"));
    auto *strip = new QVBoxLayout(rectButtons);
    strip->setContentsMargins(0, 0, 0, 0);
    // Only the thickness of the strip is fixed; its length follows the window and the scroll box
    // takes the overflow.
    if (column)
        rectButtons->setFixedWidth(260);
    else
        rectButtons->setFixedHeight(100);
    rectButtons->setAutoFillBackground(true);
    main->addWidget(top, 1);
    main->addWidget(rectButtons);

    // A direct child of the editor and in no layout, so that it can float over the contents. Its
    // position therefore comes from centre, and has to be set again after a resize.
    rectWaiting = trv::ui::named<QFrame>(this, QStringLiteral("rectWaiting"));
    rectWaiting->setFrameShape(QFrame::StyledPanel);
    rectWaiting->setAutoFillBackground(true);
    auto *wl = new QVBoxLayout(rectWaiting);
    wl->addWidget(mtbuttons::BoldLabel(rectWaiting, QStringLiteral("Even geduld...")), 0, Qt::AlignCenter);
    rectWaiting->setFixedSize(220, 70);

    // One drop gives one redraw: the timer fires once and is started again by the next accepted
    // drop.
    timerDragDrop.setSingleShot(true);
    timerDragDrop.setInterval(mtbuttons::kDragDelayMs);
    timerDragDrop.onTimeout = [this] { dragDelayDone(); };

    // Copied so that the click handler holds its own text and does not depend on the traits
    // reference passed to the constructor.
    const QString help = traits.helpTopic;
    connect(imgHelpBut, &QPushButton::clicked, this, [help] { THelpFiles::ShowHelp(help); });
    connect(imgNewButton, &QPushButton::clicked, this, [this] { imgNewButtonClick(); });
    connect(imgDeleteBut, &QPushButton::clicked, this, [this] { imgDeleteButClick(); });
    connect(imgEditBut, &QPushButton::clicked, this, [this] { imgEditButClick(); });
    connect(imgMoveBut, &QPushButton::clicked, this, [this] { imgMoveButClick(); });
    connect(imgUseButton, &QPushButton::clicked, this, [this] { imgUseButtonClick(); });
}

TframeMTSideButtons::~TframeMTSideButtons() = default;

void TframeMTSideButtons::buildDetails(QWidget *parent)
{
    rectSwitchData = trv::ui::named<QFrame>(parent, QStringLiteral("rectSwitchData"));
    rectSwitchData->setFrameShape(QFrame::StyledPanel);
    // A fixed width, so that a line's text wraps and its row grows with it.
    rectSwitchData->setFixedWidth(460);
    auto *v = new QVBoxLayout(rectSwitchData);
    v->addWidget(mtbuttons::BoldLabel(rectSwitchData, m_traits.detailsTitle));
    // The communication and speed editors empty the lines after a chosen
    // one, and never show the function icons.
    Actions = new TMTActionPanel(this, loMain, page,
                                 {m_traits.editorKey, m_traits.actions, QStringLiteral("On_Off <> 0 and ((Flank = 1)or(Flank = 2))"),
                                  true, false});
    // The panel moves into the details frame, which from then on owns it as its Qt parent and
    // hides it together with the rest of the details.
    Actions->setParent(rectSwitchData);
    v->addWidget(Actions);
    Actions->OnChanged = [this] { SetButtonDetails(); };
    // Without glyphs gpButImage stays null; code that uses it has to allow for that, as
    // imgNewButtonClick does.
    if (m_traits.glyphs) {
        gpButImage = mtbuttons::GlyphRow(rectSwitchData, v, "gpButImage", "btnButImage", btnButImage);
        gpButImage->Changed = [this](int glyph) { storeButtonGlyph(glyph); };
    }
}

DataSet *TframeMTSideButtons::buts() const
{
    // The test must come before the call, because speedButs and speedActs use DataModuleKVS
    // without checking it.
    return DataModuleKVS ? m_traits.buttons() : nullptr;
}

DataSet *TframeMTSideButtons::acts() const
{
    return DataModuleKVS ? m_traits.actions() : nullptr;
}

TframeMTMain *TframeMTSideButtons::mtMain() const
{
    return mtbuttons::MTMain(this);
}

void TframeMTSideButtons::makeCurrentExport()
{
    mtbuttons::MakeCurrentExport(mtMain());
}

void TframeMTSideButtons::centre(QWidget *overlay)
{
    // An overlay 220 wide in an editor 1000 wide is placed at x = 390. The overlay needs its final
    // size before this is called.
    overlay->move((width() - overlay->width()) / 2, (height() - overlay->height()) / 2);
}

void TframeMTSideButtons::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    centre(rectWaiting);
}

// ------------------------------------------------------------ life cycle

void TframeMTSideButtons::CreateTheForm()
{
    const TLoadingScope loading(Loading);
    Actions->RetLine = 1;
    // The editor starts without messages or details; SetButtons later shows the start hint or the
    // bad button label when the data calls for it.
    for (QWidget *w : std::initializer_list<QWidget *>{lblBadButton, lblButStart, rectWaiting, rectSwitchData})
        w->hide();
    Actions->ClosePanels();
    centre(rectWaiting);
}

void TframeMTSideButtons::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        // Tells the shared data module which editor and which set of action lines are in use now,
        // so this is set anew at each activation.
        DataModuleKVS->RetForm = m_traits.editorKey;
        DataModuleKVS->SelDataSet = acts();
        // The export table comes first because the buttons and their lines are details of the
        // current export. Tables that are already open are left as they are.
        const std::pair<DataSet *, QString> tables[] = {
            {DataModuleKVS->cdsMTExport, QStringLiteral("MTExport")}, {buts(), m_traits.butTable}, {acts(), m_traits.actTable}};
        for (const auto &[ds, table] : tables)
            if (!ds->active())
                TOpenDataSets::Open(table);
    });
    // Back from the picker: a line it did not fill is put back.
    Actions->Returned();
    // A search result has to be taken in before SetButtons, since the tile to select is passed on
    // in ClickButName.
    if (frameSearchReturn.RFSearch) {
        QString screen; // these buttons are on no page
        mtbuttons::EnterFromSearch(page, mtMain(), screen, ClickButName);
    }
    SetButtons();
}

// ------------------------------------------------------------- the tiles

void TframeMTSideButtons::SetButtons()
{
    lblBadButton->hide();
    // The old tiles are about to be replaced, so a pointer to the first of them must not outlive
    // them.
    FirstButton = nullptr;
    const TLoadingScope loading(Loading);
    // The previous scroll box is handed in and the member takes the new one, so the tile layout
    // below always starts on a fresh content widget.
    fsbButtons = mtbuttons::NewScrollBox(rectButtons, "fsbButtons", fsbButtons);
    fsbButtons->setWidgetResizable(true);
    const bool column = m_traits.tile == TMTTile::TKind::SpeedButton;
    // Scrolling is allowed along the strip only: up and down for a column, sideways for a row.
    fsbButtons->setHorizontalScrollBarPolicy(column ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    fsbButtons->setVerticalScrollBarPolicy(column ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    QWidget *content = fsbButtons->widget();
    QBoxLayout *list = column ? static_cast<QBoxLayout *>(new QVBoxLayout(content)) : new QHBoxLayout(content);
    list->setContentsMargins(4, 4, 4, 4);
    list->setSpacing(4);

    DataSet *but = buts();
    DataSet *act = acts();
    bool any = false;
    // any is assigned last, so it stays false when an earlier part of this step fails; the editor
    // then shows the start hint and does not touch the rows.
    page.Guard(QStringLiteral("SetButtons/Filter"), [&] {
        makeCurrentExport();
        // Leftover filters would hide rows from the numbering and leave tiles out of the strip.
        but->setFiltered(false);
        act->setFiltered(false);
        any = but->active() && !but->isEmpty();
    });
    if (!any) {
        lblButStart->show();
        // The details are refreshed here as well, so that they do not go on showing a button of
        // the export selected before.
        SetButtonDetails();
        return;
    }
    // An address button keeps the name it was given.
    const bool address = m_traits.addressButtons;
    mtbuttons::Renumber(page, QStringLiteral("SetButtons"), *but, *act, m_traits.idColumn,
             [address](DataSet &b) { return address && mtbuttons::Text(&b, "ACTIONID") == kNoId; });
    // Drawing follows the renumbering because each tile is built from the name and INDEXER of its
    // row. The caption and glyph callbacks read the current row of but, so they are valid only
    // while that row is being drawn.
    const bool whole = mtbuttons::DrawTiles(
        page, QStringLiteral("SetButtons"), but, list,
        [&](const QString &name, int indexer) { return newButTile(content, m_traits.tile, name, indexer); },
        [&](TMTTile *t) {
            if (m_traits.glyphs)
                t->SetGlyph(mtbuttons::GlyphOf(but));
            t->Label()->setText(mtbuttons::TileCaption(but));
        },
        FirstButton, m_butMove);
    if (!whole) {
        // The tiles drawn so far stay; nothing else of this run.
        lblBadButton->show();
        return;
    }
    // The start hint goes away only after a complete draw; a broken one returns above with the bad
    // button label showing.
    lblButStart->hide();
    SetButtonDetails();
}

void TframeMTSideButtons::SetButtonDetails()
{
    const TLoadingScope loading(Loading);
    fillDetails(true, gpButImage);
}

// ------------------------------------------------ new, delete, glyph

void TframeMTSideButtons::imgNewButtonClick()
{
    // Read before the redraw, which refills the details and with them the glyph row. An editor
    // without glyphs passes 0.
    const int remembered = gpButImage ? gpButImage->Glyph() : 0;
    // The new row becomes a detail of the current export, so the right export must be selected
    // before NewButton appends it.
    page.Guard(QStringLiteral("imgNewButtonClick"), [&] { makeCurrentExport(); });
    const QString name = mtbuttons::NewButton(page, buts(), acts(), QString(), m_traits.butTable, m_traits.actTable);
    // An empty name means that no button was made; the selection and the tiles stay as they were.
    if (name.isEmpty())
        return;
    // Set before the redraw, so that SetButtons ends with the new button selected and its details
    // shown.
    ClickButName = name;
    SetButtons();
    newButtonShown(gpButImage, remembered);
}

// ------------------------------------------------- move mode, drag, drop

void TframeMTSideButtons::imgMoveButClick()
{
    switchButMove();
}

void TframeMTSideButtons::btnButButtonDragDrop(int s, int t)
{
    if (timerDragDrop.isActive())
        return; // the last drop is still being shown
    // The rows the move shifts in one commit.
    page.StoreTogether(QStringLiteral("btnButButtonDragDrop"), [&] {
        // Both the current export and the unfiltered list are needed before MoveRow, which works
        // with the positions s and t in the list.
        makeCurrentExport();
        DataSet *but = buts();
        but->setFiltered(false);
        mtlayout::MoveRow(*but, s, t);
    });
    // The list is drawn again when the wait is over.
    centre(rectWaiting);
    rectWaiting->show();
    rectWaiting->raise();
    // Keeps the tiles, which still show the old order, from being used until dragDelayDone
    // rebuilds them.
    rectButtons->setEnabled(false);
    timerDragDrop.start();
}

void TframeMTSideButtons::dragDelayDone()
{
    timerDragDrop.stop();
    rectWaiting->hide();
    rectButtons->setEnabled(true);
    // Cleared before SetButtons, which passes it to DrawTiles; otherwise the new tiles would still
    // be drawn for moving.
    m_butMove = false;
    cbDragDropBut->setChecked(false);
    showUseLabel();
    SetButtons();
}

// ============================================================ speed buttons

namespace {

// The traits keep this function and not the dataset, so the pointer is looked up in the data
// module at each use.
DataSet *speedButs()
{
    return DataModuleKVS->cdsMTSpeedBut;
}

DataSet *speedActs()
{
    return DataModuleKVS->cdsMTSpeedAct;
}

} // namespace

const TMTSideTraits &TframeMTSpeedButtons::SpeedTraits()
{
    // The values are matched to the members of TMTSideTraits by position. Several neighbours are
    // plain strings, so a swapped pair would still compile; a member added to the struct needs its
    // value at the same place here.
    static const TMTSideTraits t{QStringLiteral("TframeMTSpeedButtons"),
                                 QStringLiteral("MTSpeedBut"),
                                 QStringLiteral("MTSpeedBut"),
                                 QStringLiteral("MTSpeedAct"),
                                 QStringLiteral("MTSPEEDBUTID"),
                                 &speedButs,
                                 &speedActs,
                                 QStringLiteral("Sneltoetsen aan de rechterkant van het scherm, altijd bereikbaar in het hoofdscherm"),
                                 QStringLiteral("Maak een nieuwe sneltoets aan met de 'Plus'-knop"),
                                 QStringLiteral("Sneltoets gegevens"),
                                 QStringLiteral("Sneltoetsen.html"),
                                 TMTTile::TKind::SpeedButton,
                                 true,
                                 false};
    return t;
}

TframeMTSpeedButtons::TframeMTSpeedButtons(QWidget *owner) : TframeMTSideButtons(owner, SpeedTraits()) {}
