/*
 * Builds a frame with the pages of an export on the left, the buttons of the selected page in a
 * preview in the middle and the details of the selected button on the right. A change is stored in
 * the tables first and drawn afterwards: SetNavigation rebuilds the page column and goes on to
 * SetButtons, which lays out the preview and ends in SetButtonDetails. The selection is kept by
 * name, because the tiles themselves are replaced at each redraw. The three tables hang together:
 * the button rows follow the current page row and the action rows the current button row, so code
 * locates the page before it touches its buttons. ActivateTheForm opens the tables and has to run
 * before anything can be drawn.
 */
#include "app/frMTButtons.h"

#include "app/MTExportList.h"
#include "app/frMTMain.h"
#include "app/uImageSelecter.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/TRV_TheLocations.h"
#include "data/uFindName.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

#include <algorithm>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

using trv::DataSet;


namespace {

// The same red as the #dc143c text of lblNavTextWarning, so the frame around a refused caption and
// the warning below it match.
const QColor kCrimson(0xDC, 0x14, 0x3C);

// Looked up at each call instead of kept, so no pointer outlives the data module. Null while there
// is no data module, which SetNavigation takes as nothing to draw.
DataSet *navs()
{
    return DataModuleKVS ? DataModuleKVS->cdsMTNav : nullptr;
}
DataSet *buts()
{
    return DataModuleKVS ? DataModuleKVS->cdsMTBut : nullptr;
}
DataSet *acts()
{
    return DataModuleKVS ? DataModuleKVS->cdsMTAct : nullptr;
}

// Without a main form the style name is empty; that counts as light, and paintPreview then takes
// white as its plain colour.
bool darkStyle()
{
    const QString style = TMainform::Instance() ? TMainform::Instance()->StyleBookName() : QString();
    return !style.isEmpty() && style == TKVSXEAppIniSettings::StyleDark();
}

} // namespace

// ================================================================== frame

TframeMTButtons::TframeMTButtons(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TframeMTButtons"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    loMain = trv::ui::named<QWidget>(this, QStringLiteral("loMain"));
    root->addWidget(loMain);
    auto *h = new QHBoxLayout(loMain);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(6);
    // The order counts at the end: buildOverlays comes last because its boxes belong to the frame
    // itself and have to lie above everything in loMain.
    buildNavigationSide(loMain);
    buildButtonSide(loMain);
    buildDetails(loMain);
    // The outer columns have fixed widths of 210 and 240 pixels; the stretch of 1 hands all
    // remaining width to the preview in the middle.
    h->addWidget(rectNavigation);
    h->addWidget(rectButtons, 1);
    h->addWidget(rectSwitchData);
    buildOverlays();

    // Runs once after a drop. As long as it is active, both drop handlers ignore a further drop;
    // dragDelayDone ends the wait.
    timerDragDrop.setSingleShot(true);
    timerDragDrop.setInterval(mtbuttons::kDragDelayMs);
    timerDragDrop.onTimeout = [this] { dragDelayDone(); };
}

TframeMTButtons::~TframeMTButtons() = default;

// Builds the column from top to bottom and connects the signals at the end, when the widgets they
// reach exist. The icons do no work here; each calls its own handler.
void TframeMTButtons::buildNavigationSide(QWidget *parent)
{
    rectNavigation = trv::ui::named<QWidget>(parent, QStringLiteral("rectNavigation"));
    rectNavigation->setFixedWidth(210);
    auto *v = new QVBoxLayout(rectNavigation);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(mtbuttons::BoldLabel(rectNavigation, QStringLiteral("Navigatieknoppen")), 1);
    imgHelpNav = mtbuttons::Icon(rectNavigation, title, "imgHelpNav", QStringLiteral("?"), QStringLiteral("Help"));
    v->addLayout(title);
    auto *icons = new QHBoxLayout;
    imgNewNav = mtbuttons::Icon(rectNavigation, icons, "imgNewNav", QStringLiteral("+"), QStringLiteral("Nieuwe navigatieknop toevoegen"));
    imgDeleteNav = mtbuttons::Icon(rectNavigation, icons, "imgDeleteNav", QStringLiteral("\u2212"), QStringLiteral("Navigatieknop verwijderen"));
    imgEditNav = mtbuttons::Icon(rectNavigation, icons, "imgEditNav", QStringLiteral("\u270E"), QStringLiteral("Navigatieknop wijzigen"));
    imgCopyNav = mtbuttons::Icon(rectNavigation, icons, "imgCopyNav", QStringLiteral("\u229E"),
                      QStringLiteral("Navigatieknop kopieren (en plakken)"));
    imgMoveNav = mtbuttons::Icon(rectNavigation, icons, "imgMoveNav", QStringLiteral("\u21C5"), QStringLiteral("Navigatieknoppen verplaatsen "));
    icons->addStretch();
    v->addLayout(icons);
    auto *move = new QHBoxLayout;
    cbDragDropNav = trv::ui::checkBox(rectNavigation, QStringLiteral("cbDragDropNav"), QStringLiteral("Verplaatsen"));
    cbDragDropNav->setEnabled(false);
    lblMoveNav = trv::ui::label(rectNavigation, QStringLiteral("lblMoveNav"));
    lblMoveNav->setStyleSheet(QStringLiteral("color: #d04020; font-weight: bold;"));
    move->addWidget(cbDragDropNav);
    move->addWidget(lblMoveNav, 1);
    v->addLayout(move);
    lblNavStart = trv::ui::label(rectNavigation, QStringLiteral("lblNavStart"), kNavStart);
    lblNavStart->setWordWrap(true);
    v->addWidget(lblNavStart);
    // SetNavigation puts a new fsbNavigation in this holder at each run. The holder itself stays,
    // so the tiles keep their place between the hint and the edit panel.
    rectNavHolder = trv::ui::named<QWidget>(rectNavigation, QStringLiteral("rectNavHolder"));
    auto *hv = new QVBoxLayout(rectNavHolder);
    hv->setContentsMargins(0, 0, 0, 0);
    v->addWidget(rectNavHolder, 1);

    rectNavEdit = trv::ui::named<QFrame>(rectNavigation, QStringLiteral("rectNavEdit"));
    rectNavEdit->setFrameShape(QFrame::StyledPanel);
    auto *ev = new QVBoxLayout(rectNavEdit);
    auto *et = new QHBoxLayout;
    et->addWidget(new QLabel(QStringLiteral("Navigatieknop"), rectNavEdit), 1);
    Image5 = mtbuttons::Icon(rectNavEdit, et, "Image5", QStringLiteral("\u2715"),
                  QStringLiteral("Sluit het bewerkingsscherm als je te weinig ruimte hebt voor de navigatieknoppen"));
    ev->addLayout(et);
    auto *capRow = new QHBoxLayout;
    rectNavText = trv::ui::named<QWidget>(rectNavEdit, QStringLiteral("rectNavText"));
    // Lets the widget paint the background of its style sheet. With the margins of 3 pixels below,
    // the crimson set by navTextChange shows as a frame around the text field.
    rectNavText->setAttribute(Qt::WA_StyledBackground);
    auto *st = new QHBoxLayout(rectNavText);
    st->setContentsMargins(3, 3, 3, 3);
    edNavText = trv::ui::lineEdit(rectNavText, QStringLiteral("edNavText"));
    edNavText->setMaxLength(40);
    st->addWidget(edNavText);
    capRow->addWidget(rectNavText, 1);
    imgNavTextSave = mtbuttons::Icon(rectNavEdit, capRow, "imgNavTextSave", QStringLiteral("\u2714"),
                          QStringLiteral("Sla de aangepaste tekst op"));
    ev->addLayout(capRow);
    lblNavTextWarning = trv::ui::label(rectNavEdit, QStringLiteral("lblNavTextWarning"), kCaptionWarning);
    lblNavTextWarning->setWordWrap(true);
    lblNavTextWarning->setStyleSheet(QStringLiteral("color: #dc143c;"));
    ev->addWidget(lblNavTextWarning);
    gpNavImage = mtbuttons::GlyphRow(rectNavEdit, ev, "gpNavImage", "btnNavImage", btnNavImage);
    v->addWidget(rectNavEdit);

    connect(imgHelpNav, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Navigatieknoppen.html")); });
    connect(imgNewNav, &QPushButton::clicked, this, [this] { imgNewNavClick(); });
    connect(imgDeleteNav, &QPushButton::clicked, this, [this] { imgDeleteNavClick(); });
    connect(imgEditNav, &QPushButton::clicked, this, [this] { imgEditNavClick(); });
    connect(imgCopyNav, &QPushButton::clicked, this, [this] { imgCopyNavClick(); });
    connect(imgMoveNav, &QPushButton::clicked, this, [this] { imgMoveNavClick(); });
    connect(Image5, &QPushButton::clicked, this, [this] { closeNavEdit(); });
    // Escape closes the panel as its × does.
    trv::ui::closeOnEscape(rectNavEdit, [this] { closeNavEdit(); });
    // Fires for text set from code too, so selecting another page also runs navTextChange;
    // NavigationPressed hides the save icon again for that reason.
    connect(edNavText, &QLineEdit::textChanged, this, [this] { navTextChange(); });
    connect(edNavText, &QLineEdit::returnPressed, this, [this] { SaveNavigation(); });
    connect(imgNavTextSave, &QPushButton::clicked, this, [this] { SaveNavigation(); });
    // A chosen glyph is stored at once, without the save icon that a caption needs.
    gpNavImage->Changed = [this](int) { navGlyphChange(); };
}

void TframeMTButtons::buildButtonSide(QWidget *parent)
{
    rectButtons = trv::ui::named<QWidget>(parent, QStringLiteral("rectButtons"));
    auto *v = new QVBoxLayout(rectButtons);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(mtbuttons::BoldLabel(rectButtons, QStringLiteral("Bedieningsknoppen")), 1);
    imgHelpBut = mtbuttons::Icon(rectButtons, title, "imgHelpBut", QStringLiteral("?"), QStringLiteral("Help"));
    v->addLayout(title);
    auto *icons = new QHBoxLayout;
    imgNewButton = mtbuttons::Icon(rectButtons, icons, "imgNewButton", QStringLiteral("+"), QStringLiteral("Nieuwe bedieningsknop toevoegen"));
    imgDeleteBut = mtbuttons::Icon(rectButtons, icons, "imgDeleteBut", QStringLiteral("\u2212"), QStringLiteral("Bedieningsknop verwijderen"));
    imgEditBut = mtbuttons::Icon(rectButtons, icons, "imgEditBut", QStringLiteral("\u270E"), QStringLiteral("Bedieningsknop wijzigen"));
    imgMoveBut = mtbuttons::Icon(rectButtons, icons, "imgMoveBut", QStringLiteral("\u21C6"),
                      QStringLiteral("Bedieningsknoppen verplaatsen (dat betekent dat ze niet bediend kunnen worden."));
    imgUseButton = mtbuttons::Icon(rectButtons, icons, "imgUseButton", QStringLiteral("\u25B6"),
                        QStringLiteral("Bediening van de knoppen inschakelen"));
    imgViewPhone = mtbuttons::Icon(rectButtons, icons, "imgViewPhone", QStringLiteral("\u260E"), QStringLiteral("Selecteer een ander type"));
    imgCBVisible = mtbuttons::Icon(rectButtons, icons, "imgCBVisible", QStringLiteral("\u2610"), QStringLiteral("Toon checkboxes"));
    imgCBInvisible = mtbuttons::Icon(rectButtons, icons, "imgCBInvisible", QStringLiteral("\u2612"), QStringLiteral("Verberg de checkboxes"));
    icons->addStretch();
    v->addLayout(icons);
    buildModes(rectButtons, v, kButStart);

    rectPreviewArea = trv::ui::named<QWidget>(rectButtons, QStringLiteral("rectPreviewArea"));
    rectPreviewArea->setMinimumSize(200, 200);
    // In no layout: layoutPreview sets its position and size by hand, since the width depends on
    // the chosen device and the scale.
    rectPreview = trv::ui::named<QWidget>(rectPreviewArea, QStringLiteral("rectPreview"));
    rectPreview->setAutoFillBackground(true);
    auto *pv = new QVBoxLayout(rectPreview);
    pv->setContentsMargins(2, 2, 2, 2);
    // Resizing the area does not move rectPreview by itself; eventFilter catches the resize and
    // calls layoutPreview.
    rectPreviewArea->installEventFilter(this);
    v->addWidget(rectPreviewArea, 1);

    auto *bottom = new QHBoxLayout;
    loScale = trv::ui::named<QWidget>(rectButtons, QStringLiteral("loScale"));
    auto *sl = new QHBoxLayout(loScale);
    sl->setContentsMargins(0, 0, 0, 0);
    ScaleTrack = trv::ui::named<QSlider>(loScale, QStringLiteral("ScaleTrack"));
    ScaleTrack->setOrientation(Qt::Horizontal);
    ScaleTrack->setRange(5, 10); // 0.5 to 1.0 in steps of 0.1
    ScaleTrack->setValue(10);
    ScaleTrack->setFixedWidth(160);
    lblScale = trv::ui::label(loScale, QStringLiteral("lblScale"), QStringLiteral("100%"));
    sl->addWidget(ScaleTrack);
    sl->addWidget(lblScale);
    bottom->addWidget(loScale);
    bottom->addStretch();
    cbColor = trv::ui::checkBox(rectButtons, QStringLiteral("cbColor"), QStringLiteral("Kleur (ipv donker/licht)"));
    cbColor->setChecked(true);
    bottom->addWidget(cbColor);
    v->addLayout(bottom);

    connect(imgHelpBut, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Bedieningsknoppen.html")); });
    // The help icon's pop-up menu: the function icons of the lines.
    auto *helpMenu = new QMenu(imgHelpBut);
    mFunctieAanpassen = helpMenu->addAction(QStringLiteral("Functie aanpassen"));
    mFunctieAanpassen->setObjectName(QStringLiteral("mFunctieAanpassen"));
    mFunctieAanpassen->setCheckable(true);
    imgHelpBut->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgHelpBut, &QPushButton::customContextMenuRequested, this,
            [this, helpMenu](const QPoint &at) { helpMenu->popup(imgHelpBut->mapToGlobal(at)); });
    // Actions is made later, by buildDetails. The handler reads the member when the menu item is
    // toggled, so the order of building does not matter to it.
    connect(mFunctieAanpassen, &QAction::toggled, this, [this](bool on) { Actions->SetFunctionsAllowed(on); });
    connect(imgNewButton, &QPushButton::clicked, this, [this] { imgNewButtonClick(); });
    connect(imgDeleteBut, &QPushButton::clicked, this, [this] { imgDeleteButClick(); });
    connect(imgEditBut, &QPushButton::clicked, this, [this] { imgEditButClick(); });
    connect(imgMoveBut, &QPushButton::clicked, this, [this] { imgMoveButClick(); });
    connect(imgUseButton, &QPushButton::clicked, this, [this] { imgUseButtonClick(); });
    connect(imgViewPhone, &QPushButton::clicked, this, [this] { imgViewPhoneClick(); });
    // This icon and imgCBInvisible replace each other, so one of the two shows at a time.
    // SetButtonDetails puts them back to the state with the fields closed for each button it
    // shows.
    connect(imgCBVisible, &QPushButton::clicked, this, [this] {
        rectButCap->show();
        rectActivateFile->show();
        imgCBVisible->hide();
        imgCBInvisible->show();
    });
    connect(imgCBInvisible, &QPushButton::clicked, this, [this] {
        rectButCap->hide();
        rectActivateFile->hide();
        imgCBInvisible->hide();
        imgCBVisible->show();
    });
    // Connected after ScaleTrack and cbColor got their starting values, so building the frame runs
    // neither ScaleTrackChange nor paintPreview.
    connect(ScaleTrack, &QSlider::valueChanged, this, [this] { ScaleTrackChange(); });
    connect(cbColor, &QCheckBox::toggled, this, [this] { paintPreview(); });
}

void TframeMTButtons::buildDetails(QWidget *parent)
{
    rectSwitchData = trv::ui::named<QFrame>(parent, QStringLiteral("rectSwitchData"));
    rectSwitchData->setFrameShape(QFrame::StyledPanel);
    rectSwitchData->setFixedWidth(240);
    auto *v = new QVBoxLayout(rectSwitchData);
    v->addWidget(mtbuttons::BoldLabel(rectSwitchData, QStringLiteral("Acties")));
    // The action table is handed over as a function, so the panel does not depend on a pointer
    // taken before the data module existed.
    Actions = new TMTActionPanel(this, loMain, page,
                                 {QStringLiteral("MTButtons"), [] { return acts(); }, kPressFilter, false, true});
    Actions->setParent(rectSwitchData);
    v->addWidget(Actions);
    // A change in the action lines can change the automatic caption, so the details are read again
    // from the button row.
    Actions->OnChanged = [this] { SetButtonDetails(); };
    gpButImage = mtbuttons::GlyphRow(rectSwitchData, v, "gpButImage", "btnButImage", btnButImage);

    rectButCap = trv::ui::named<QWidget>(rectSwitchData, QStringLiteral("rectButCap"));
    auto *cv = new QVBoxLayout(rectButCap);
    cv->setContentsMargins(0, 0, 0, 0);
    lblAutoCaption = trv::ui::label(rectButCap, QStringLiteral("lblAutoCaption"));
    lblAutoCaption->setWordWrap(true);
    cv->addWidget(lblAutoCaption);
    auto *cr = new QHBoxLayout;
    edButCap = trv::ui::lineEdit(rectButCap, QStringLiteral("edButCap"), QString(),
                                 QStringLiteral("Een zelf gekozen tekst wordt niet meer automatisch aangepast"));
    edButCap->setMaxLength(50);
    cr->addWidget(edButCap, 1);
    Image8 = mtbuttons::Icon(rectButCap, cr, "Image8", QStringLiteral("\u2714"), QStringLiteral("Sla de aangepaste tekst op"));
    cv->addLayout(cr);
    v->addWidget(rectButCap);

    rectActivateFile = trv::ui::named<QWidget>(rectSwitchData, QStringLiteral("rectActivateFile"));
    auto *fr = new QHBoxLayout(rectActivateFile);
    fr->setContentsMargins(0, 0, 0, 0);
    edActivateFile = trv::ui::lineEdit(rectActivateFile, QStringLiteral("edActivateFile"));
    edActivateFile->setMaxLength(100);
    fr->addWidget(edActivateFile, 1);
    btnActivateFile = mtbuttons::Icon(rectActivateFile, fr, "btnActivateFile", QStringLiteral("..."), QStringLiteral("Selecteer een bestand"));
    Image9 = mtbuttons::Icon(rectActivateFile, fr, "Image9", QStringLiteral("\u2714"), QStringLiteral("Sla het nieuwe pad van het bestand op"));
    v->addWidget(rectActivateFile);
    v->addStretch();

    gpButImage->Changed = [this](int glyph) { storeButtonGlyph(glyph); };
    connect(Image8, &QPushButton::clicked, this, [this] { SaveButCap(); });
    connect(Image9, &QPushButton::clicked, this, [this] { SaveActivateFile(); });
    connect(btnActivateFile, &QPushButton::clicked, this, [this] { btnActivateFileClick(); });
}

// Makes the waiting box and the device chooser. Both are children of the frame and in no layout,
// so they float above the columns; they fill their own background, or the widgets below would show
// through. CreateTheForm hides them at the start.
void TframeMTButtons::buildOverlays()
{
    rectWaiting = trv::ui::named<QFrame>(this, QStringLiteral("rectWaiting"));
    rectWaiting->setFrameShape(QFrame::StyledPanel);
    rectWaiting->setAutoFillBackground(true);
    auto *wl = new QVBoxLayout(rectWaiting);
    wl->addWidget(mtbuttons::BoldLabel(rectWaiting, QStringLiteral("Even geduld...")), 0, Qt::AlignCenter);
    rectWaiting->setFixedSize(220, 70);

    rectViews = trv::ui::named<QFrame>(this, QStringLiteral("rectViews"));
    rectViews->setFrameShape(QFrame::StyledPanel);
    rectViews->setAutoFillBackground(true);
    auto *vl = new QVBoxLayout(rectViews);
    auto *vt = new QHBoxLayout;
    vt->addWidget(mtbuttons::BoldLabel(rectViews, QStringLiteral("Toestellen")), 1);
    imgCloseViews = mtbuttons::Icon(rectViews, vt, "imgCloseViews", QStringLiteral("\u2715"), QStringLiteral("Sluiten"));
    vl->addLayout(vt);
    // One device per row. The pointer to member lets the loop store each new button in its own
    // field of the frame; view is the name handed to ChooseView.
    struct V {
        QPushButton *TframeMTButtons::*button;
        const char *name, *caption, *glyph, *view;
    };
    static const V views[] = {{&TframeMTButtons::btnViewPhone, "btnViewPhone", "Smartphone", "\u260E", "Phone"},
                              {&TframeMTButtons::btnViewTabletH, "btnViewTabletH", "Tablet (Hor.)", "\u25AD", "TabletH"},
                              {&TframeMTButtons::btnViewTabletV, "btnViewTabletV", "Tablet (Vert.)", "\u25AE", "TabletV"},
                              {&TframeMTButtons::btnViewTC, "btnViewTC", "Monitor", "\u25A3", "TC"}};
    for (const V &d : views) {
        QPushButton *b = trv::ui::button(rectViews, QLatin1String(d.name),
                                         QString::fromUtf8(d.glyph) + QLatin1Char(' ') + QString::fromUtf8(d.caption));
        b->setMinimumHeight(32);
        vl->addWidget(b);
        this->*d.button = b;
        const QString view = QLatin1String(d.view);
        const QString glyph = QString::fromUtf8(d.glyph);
        // The icon in the bar takes over the glyph of the chosen device. View and glyph are
        // captured as copies because the loop's variables are gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, view, glyph] {
            imgViewPhone->setText(glyph);
            ChooseView(view);
        });
    }
    rectViews->setFixedWidth(200);
    connect(imgCloseViews, &QPushButton::clicked, this, [this] { rectViews->hide(); });
    trv::ui::closeOnEscape(rectViews, [this] { rectViews->hide(); });
}

void TframeMTButtons::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeOverlays();
}

// Has to run whenever the frame changes size or before an overlay is shown, as no layout keeps
// these boxes in place.
void TframeMTButtons::placeOverlays()
{
    rectWaiting->move((width() - rectWaiting->width()) / 2, (height() - rectWaiting->height()) / 2);
    // The chooser centred under the view icon, just below the icon bar.
    rectViews->adjustSize();
    const QPoint at = imgViewPhone->mapTo(this, QPoint(imgViewPhone->width() / 2, imgViewPhone->height()));
    // Keeps the chooser inside the frame: with a frame of 800, a chooser of 200 and the icon's
    // middle at 750, 650 becomes 600. The inner max keeps the upper bound at 0 or more in a frame
    // narrower than the chooser, since std::clamp requires a lower bound not above the upper one.
    const int left = std::clamp(at.x() - rectViews->width() / 2, 0, std::max(0, width() - rectViews->width()));
    rectViews->move(left, at.y() + 2);
}

TframeMTMain *TframeMTButtons::mtMain() const
{
    return mtbuttons::MTMain(this);
}

// The number the main frame holds goes first when it is not 0; otherwise the current row of the
// export table decides. The result is 0 when that table is missing, closed or empty. New and
// copied pages get this number as MTEXPORTID.
int TframeMTButtons::exportNr() const
{
    if (TframeMTMain *m = mtMain(); m && m->ExportNr)
        return m->ExportNr;
    DataSet *e = DataModuleKVS ? DataModuleKVS->cdsMTExport : nullptr;
    return e && e->active() && !e->isEmpty() ? e->fieldByName(QStringLiteral("MTEXPORTID")).asInteger() : 0;
}

// ------------------------------------------------------------ life cycle

void TframeMTButtons::CreateTheForm()
{
    const TLoadingScope loading(Loading);
    // These parts wait for a cause, such as a failed drawing, a drop, an edited caption or a
    // filled field, and start hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{lblBadButton, lblButStart, rectButCap, rectActivateFile,
                                                       rectNavEdit, rectViews, imgNavTextSave, imgCBInvisible,
                                                       rectWaiting, lblNavTextWarning})
        w->hide();
    placeOverlays();
}

void TframeMTButtons::ActivateTheForm()
{
    // Bound to the object name, so the accent colour fills the chooser but is not inherited by the
    // buttons in it.
    rectViews->setStyleSheet(QStringLiteral("QFrame#rectViews { background: %1; }").arg(mtbuttons::Accent().name()));
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("MTButtons");
        DataModuleKVS->SelDataSet = acts();
        // Export, pages, buttons, action lines: each table comes before the one whose rows hang
        // from it. A table that is already open is left alone.
        const std::pair<DataSet *, const char *> tables[] = {{DataModuleKVS->cdsMTExport, "MTExport"},
                                                             {DataModuleKVS->cdsMTNav, "MTNav"},
                                                             {DataModuleKVS->cdsMTBut, "MTBut"},
                                                             {DataModuleKVS->cdsMTAct, "MTAct"}};
        for (const auto &[ds, table] : tables)
            if (!ds->active())
                TOpenDataSets::Open(QLatin1String(table));
    });
    // Back from the picker: a line it did not fill is put back.
    Actions->Returned();
    // Has to come before SetNavigation, which draws the selection from the two names handed over
    // here.
    if (frameSearchReturn.RFSearch)
        enterFromSearch();
    SetNavigation();
}

void TframeMTButtons::enterFromSearch()
{
    mtbuttons::EnterFromSearch(page, mtMain(), ClickNavName, ClickButName);
}

// Called before pages are drawn and again by handlers that add, copy or move rows, since the
// tables are shared and the export row may have changed in between.
void TframeMTButtons::makeCurrentExport()
{
    mtbuttons::MakeCurrentExport(mtMain());
}

// ------------------------------------------------------------- the pages

TMTTile *TframeMTButtons::newTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer)
{
    // A tile decides nothing itself: press, release and hover come back to the frame, which knows
    // the whole list and so can find the tile a drag ends on.
    auto *t = new TMTTile(parent, kind, name, indexer);
    t->OnPress = [this](TMTTile *tile, QMouseEvent *e) { tilePressed(tile, e); };
    t->OnRelease = [this](TMTTile *tile, QMouseEvent *e) { tileReleased(tile, e); };
    t->OnHover = [this](TMTTile *tile, bool entered) { tileHover(tile, entered); };
    return t;
}

QList<TMTTile *> TframeMTButtons::NavTiles() const
{
    return mtbuttons::Tiles(fsbNavigation);
}

// A tile's object name is the NAME of its row. SetNavigation relies on null for a name that is not
// drawn.
TMTTile *TframeMTButtons::NavTile(const QString &name) const
{
    return mtbuttons::FindTile(fsbNavigation, name);
}

trv::DataSet *TframeMTButtons::buttonSet() const
{
    return buts();
}

// The parameter tells whether there is a page to act on; the move mode overrules it. With no pages
// and no move mode just imgNewNav is usable, so a first page can be made. In move mode imgMoveNav
// stays usable, which is the way out of the mode.
void TframeMTButtons::setPageIcons(bool enabled)
{
    for (QPushButton *b : {imgDeleteNav, imgMoveNav, imgEditNav, imgCopyNav})
        b->setEnabled(enabled);
    cbDragDropNav->setEnabled(false); // a mode shown, never clicked
    // While the pages move, no page is made, edited or deleted.
    for (QPushButton *b : {imgNewNav, imgEditNav, imgDeleteNav, imgCopyNav})
        if (m_navMove)
            b->setEnabled(false);
    if (!m_navMove)
        imgNewNav->setEnabled(true);
}

// Redraws the whole frame from the tables, so handlers call it after a change instead of repairing
// single tiles. With no pages, or when the drawing breaks off, it stops before SetButtons.
void TframeMTButtons::SetNavigation()
{
    lblBadButton->hide();
    // Points into the column that is about to be replaced; DrawTiles sets it again.
    FirstNavigation = nullptr;
    lblMoveNav->clear();
    showUseLabel();
    DataSet *nav = navs();
    if (!nav)
        return;
    page.Guard(QStringLiteral("SetNavigation/Export"), [&] { makeCurrentExport(); });
    fsbNavigation = mtbuttons::NewScrollBox(rectNavHolder, "fsbNavigation", fsbNavigation);
    QWidget *content = fsbNavigation->widget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);
    // The content follows the width of the viewport, so the page tiles fill the column and scroll
    // just vertically when they are too many.
    fsbNavigation->setWidgetResizable(true);

    // Stays false when the test below does not reach its end, so a table that cannot be read is
    // shown like one without pages.
    bool any = false;
    page.Guard(QStringLiteral("SetNavigation/Count"), [&] { any = nav->active() && !nav->isEmpty(); });
    if (!any) {
        rectNavEdit->hide();
        setPageIcons(false);
        lblNavStart->show();
        rectButtons->hide();
        rectSwitchData->hide();
        // The tile it pointed to belonged to the old column.
        ClickNav = nullptr;
        return;
    }

    // Renumbered in the order shown, in one commit, then one tile per page.
    page.StoreTogether(QStringLiteral("SetNavigation"), [&] {
        try {
            const QString key = QStringLiteral("MTNAVID");
            // The keys are collected before anything is written: posting a new INDEXER can move
            // the row in a table sorted by it, and a plain walk with next() could then skip or
            // repeat rows.
            const QList<QVariant> keys = mtbuttons::RowKeys(nav, key);
            for (int i = 0; i < keys.size(); ++i) {
                if (!nav->locate(key, {keys[i]}))
                    continue;
                // Rows that already have the right number are not written: 0, 2, 3 becomes 0, 1, 2
                // with two posts. The null test is needed for the first row, where an empty field
                // reads as 0 and would seem right.
                if (nav->fieldByName(QStringLiteral("INDEXER")).asInteger() != i || nav->fieldByName(QStringLiteral("INDEXER")).isNull()) {
                    nav->edit();
                    nav->fieldByName(QStringLiteral("INDEXER")).setAsInteger(i);
                    nav->post();
                }
            }
        } catch (...) {
            // Drops the half-made edit so the table is not left in edit state, then passes the
            // error on to StoreTogether.
            nav->cancel();
            throw;
        }
    });
    // DrawTiles calls the first function to make a tile and the second to fill it while the table
    // stands on its row. The result is false when the drawing did not get through all rows.
    const bool whole = mtbuttons::DrawTiles(
        page, QStringLiteral("SetNavigation"), nav, column,
        [&](const QString &name, int indexer) { return newTile(content, TMTTile::TKind::Page, name, indexer); },
        [&](TMTTile *t) {
            bool isNumber = false;
            // IMAGE is a text field. "12" gives glyph 12; empty text or "abc" leaves isNumber
            // false and draws glyph 0, until highlightNavigation repairs the row when its page is
            // selected.
            const int glyph = mtbuttons::Text(nav, "IMAGE").toInt(&isNumber);
            t->SetGlyph(isNumber ? glyph : 0);
            t->Label()->setText(mtbuttons::Text(nav, "CAPTION"));
        },
        FirstNavigation, m_navMove);
    if (!whole) {
        // The tiles drawn so far stay; nothing else of this run.
        lblBadButton->show();
        return;
    }
    // The page column is not scaled, unlike the button tiles, which get the preview's scale in
    // layoutPreview.
    for (TMTTile *t : NavTiles())
        t->Arrange(1.0);

    // The remembered page can be gone, for example after a delete or a change of export. The first
    // tile takes over then, or no name when there is none.
    if (ClickNavName.isEmpty() || !NavTile(ClickNavName))
        ClickNavName = FirstNavigation ? FirstNavigation->objectName() : QString();
    highlightNavigation();
    // A panel the user closed stays closed over later redraws; m_navEditClosed remembers that
    // until the edit icon or a new page opens it.
    if (!m_navMove && !m_navEditClosed)
        rectNavEdit->show();
    setPageIcons(true);
    lblNavStart->hide();
    rectButtons->show();
    SetButtons();
}

// Marks the tile of ClickNavName and fills the edit panel from its row. It also leaves the page
// table on that row, and the button rows follow it, which SetButtons needs.
void TframeMTButtons::highlightNavigation()
{
    ClickNav = NavTile(ClickNavName);
    mtbuttons::Highlight(NavTiles(), ClickNav, m_navMove);
    DataSet *nav = navs();
    page.Guard(QStringLiteral("SetNavigation/Highlight"), [&] {
        if (!nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        // Setting the glyph below must not count as a choice by the user: navGlyphChange and
        // SaveNavigation return at once while Loading is set.
        const TLoadingScope loading(Loading);
        edNavText->setText(mtbuttons::Text(nav, "CAPTION"));
        bool isNumber = false;
        const int glyph = mtbuttons::Text(nav, "IMAGE").toInt(&isNumber);
        if (!isNumber) {
            // A glyph that is no number is repaired to the first glyph.
            page.Edit(nav, QStringLiteral("SetNavigation/Image"), [&] { nav->fieldByName(QStringLiteral("IMAGE")).setAsString(QStringLiteral("1")); });
            gpNavImage->SetGlyphOrNone(1);
            // SetNavigation drew this tile with glyph 0, so it has to be changed along with the
            // row. ClickNav is null when the page has no tile.
            if (ClickNav)
                ClickNav->SetGlyph(1);
        } else {
            gpNavImage->SetGlyphOrNone(glyph);
        }
    });
}

// A press leaves the page column standing and just moves the mark; the buttons are drawn anew
// because they belong to another page.
void TframeMTButtons::NavigationPressed(const QString &name)
{
    ClickNavName = name;
    highlightNavigation();
    SetButtons();
    // Filling edNavText has run navTextChange, which shows the save icon although nothing was
    // edited. This has to stay behind highlightNavigation.
    imgNavTextSave->hide();
}

// Judges the caption at each change: the save icon shows as soon as there is text, the frame and
// the warning when ValidString refuses it.
void TframeMTButtons::navTextChange()
{
    imgNavTextSave->setVisible(!edNavText->text().isEmpty());
    const bool valid = ZavCStuff::ValidString(edNavText->text(), QStringLiteral("MemberName"));
    // Both styles name the holder by its object name, so the text field inside keeps its own
    // background.
    rectNavText->setStyleSheet(valid ? QStringLiteral("QWidget#rectNavText { background: transparent; }")
                                     : QStringLiteral("QWidget#rectNavText { background: %1; }").arg(kCrimson.name()));
    // Records the outcome as a property too, so it can be read without looking into the style
    // sheet.
    rectNavText->setProperty("invalid", !valid);
    lblNavTextWarning->setVisible(!valid);
}

void TframeMTButtons::navGlyphChange()
{
    if (!Loading)
        SaveNavigation();
}

// Stores caption and glyph together, whichever of the two changed, so choosing a glyph also stores
// a caption that was typed but not yet saved. When the page row is gone nothing is written and
// nothing is redrawn.
void TframeMTButtons::SaveNavigation()
{
    if (Loading)
        return;
    DataSet *nav = navs();
    bool found = false;
    page.Guard(QStringLiteral("SaveNavigation"), [&] { found = nav->locate(QStringLiteral("NAME"), {ClickNavName}); });
    if (!found)
        return;
    page.Edit(nav, QStringLiteral("SaveNavigation"), [&] {
        nav->fieldByName(QStringLiteral("CAPTION")).setAsString(edNavText->text());
        nav->fieldByName(QStringLiteral("IMAGE")).setAsString(QString::number(gpNavImage->Glyph()));
    });
    imgNavTextSave->hide();
    SetNavigation();
}

// Appends a page row, saves it and makes it the selected page, ready for typing its caption.
void TframeMTButtons::imgNewNavClick()
{
    DataSet *nav = navs();
    QString name;
    page.Guard(QStringLiteral("imgNewNavClick"), [&] {
        makeCurrentExport();
        const int n = nav->recordCount();
        // With 2 pages and the random number 457 this gives "Nav3457". The count alone can come
        // back after a page was deleted; the random part keeps the names apart.
        name = QStringLiteral("Nav") + QString::number(n + 1) + QString::number(mtbuttons::RandomNumber());
        // The glyph the page picker shows; where it shows none (the first
        // page of an export) the house, so that the new page is not drawn
        // as an empty square.
        int glyph = gpNavImage->Glyph();
        // indexOf gives -1 when the list has no such picture; max turns that, and position 0 as
        // well, into glyph 1.
        if (glyph <= 0)
            glyph = std::max(1, int(ZavCStuff::instance().imgToucMobList.indexOf(QStringLiteral("Huis Algemeen"))));
        page.Append(nav, QStringLiteral("imgNewNavClick"), [&] {
            nav->fieldByName(QStringLiteral("NAME")).setAsString(mtbuttons::Fitted(nav, "NAME", name));
            nav->fieldByName(QStringLiteral("SCREEN")).setAsString(mtbuttons::Fitted(nav, "SCREEN", name));
            nav->fieldByName(QStringLiteral("CAPTION")).setAsString(QStringLiteral("Navigation ") + QString::number(n + 1));
            // Puts the new page last: SetNavigation numbers from 0, so 3 pages have 0, 1, 2 and
            // the new one gets 4. The redraw brings that back to 3.
            nav->fieldByName(QStringLiteral("INDEXER")).setAsInteger(n + 1);
            nav->fieldByName(QStringLiteral("IMAGE")).setAsString(QString::number(glyph));
            nav->fieldByName(QStringLiteral("MTEXPORTID")).setAsInteger(exportNr());
        });
        TOpenDataSets::MTNavSave();
        // The name as it was stored, shortened if the field is shorter. With the unshortened name
        // SetNavigation would not find the tile and would select the first page.
        name = mtbuttons::Fitted(nav, "NAME", name);
    });
    if (name.isEmpty())
        return;
    ClickNavName = name;
    // A new page opens the edit panel even when the user had closed it, because the caption is the
    // first thing to fill in.
    m_navEditClosed = false;
    rectNavEdit->show();
    SetNavigation();
    edNavText->setFocus();
}

void TframeMTButtons::imgEditNavClick()
{
    if (rectNavEdit->isHidden()) {
        m_navEditClosed = false;
        rectNavEdit->show();
    } else {
        closeNavEdit();
    }
}

// Shared by the panel's own close icon, Escape and the edit icon. Without the flag the next
// SetNavigation would show the panel again.
void TframeMTButtons::closeNavEdit()
{
    m_navEditClosed = true;
    rectNavEdit->hide();
}

// Looks up the caption first for the question, and goes on only after a clear Yes; No is the
// preset answer. When the page row is not found no question is asked.
void TframeMTButtons::imgDeleteNavClick()
{
    DataSet *nav = navs();
    QString caption;
    bool found = false;
    page.Guard(QStringLiteral("imgDeleteNavClick"), [&] {
        found = nav->locate(QStringLiteral("NAME"), {ClickNavName});
        if (found)
            caption = mtbuttons::Text(nav, "CAPTION");
    });
    if (!found)
        return;
    const QString q = caption + QLatin1Char('\n') + QStringLiteral("Ben je zeker om deze navigatieknop te wissen?")
                      + QLatin1Char('\n') + QStringLiteral("Alle bedieningsknoppen die hieraan gelinkt zijn worden gewist.");
    if (trv::prompts().ask(q, int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::No,
                           trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    page.StoreTogether(QStringLiteral("imgDeleteNavClick"), [&] {
        // The page's buttons, each with its action rows, then the page, in
        // one commit.
        DataSet *but = buts();
        // The names are listed first because DeleteButtonNActions removes rows from the very table
        // this loop walks through.
        QStringList names;
        // The page has to be current for the loop to give its buttons. When it cannot be located
        // the list stays empty and no button is deleted.
        if (nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            for (but->first(); !but->eof(); but->next())
                names << mtbuttons::Text(but, "NAME");
        for (const QString &b : names)
            ZavCStuff::DeleteButtonNActions(*acts(), *but, b);
        // Located again just before the delete, so the row removed is this page's whatever the
        // steps above did to the cursor.
        if (nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            page.Delete(nav, QStringLiteral("imgDeleteNavClick"));
        TOpenDataSets::MTNavSave();
        TOpenDataSets::MTButSave();
        TOpenDataSets::MTActSave();
    });
    // ClickNavName still holds the deleted name; SetNavigation finds no tile for it and falls back
    // to the first page.
    SetNavigation();
}

// Works in two passes: first the page, its buttons and their lines are read into memory, then they
// are written as new rows under new names. The two cannot be mixed, since writing moves the
// cursors the reading depends on.
void TframeMTButtons::imgCopyNavClick()
{
    // The values of one action row. QVariant carries them over unchanged, with empty fields
    // staying empty.
    struct Line {
        int reg;
        QVariant actionId, function, flank, onOff, dataAd, dataGr, dataName;
    };
    struct Button {
        QVariant actionId, butCap, glyphOn, indexer, startIt, dim, btnName, group, address;
        QList<Line> lines;
    };
    DataSet *nav = navs();
    DataSet *but = buts();
    DataSet *act = acts();
    // The page, its buttons and their lines in one commit.
    page.StoreTogether(QStringLiteral("imgCopyNavClick"), [&] {
        makeCurrentExport();
        if (!nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        const QString source = mtbuttons::Text(nav, "NAME");
        const QString caption = mtbuttons::Text(nav, "CAPTION");
        const QVariant image = nav->fieldByName(QStringLiteral("IMAGE")).value();
        const QVariant indexer = nav->fieldByName(QStringLiteral("INDEXER")).value();
        QList<Button> buttons;
        for (but->first(); !but->eof(); but->next()) {
            auto v = [&](const char *f) { return but->fieldByName(QLatin1String(f)).value(); };
            Button b{v("ACTIONID"), v("BUTCAP"), v("GLYPHON"), v("INDEXER"), v("STARTIT"), v("DIM"), v("BTNNAME"), v("GROUP"), v("ADDRESS"), {}};
            // The action table shows the lines of the button the outer loop stands on.
            for (act->first(); !act->eof(); act->next()) {
                auto a = [&](const char *f) { return act->fieldByName(QLatin1String(f)).value(); };
                b.lines << Line{act->fieldByName(QStringLiteral("REGISTER")).asInteger(), a("ACTIONID"), a("FUNCTION"), a("FLANK"),
                                a("ON_OFF"), a("DATAAD"), a("DATAGR"), a("DATANAME")};
            }
            buttons << b;
        }

        // With source "Nav3457" and the random number 812 the copy is called "Nav34812". Taking
        // five characters keeps names from growing when a copy is copied again. The same name goes
        // into SCREEN, which ties the buttons to the page.
        const QString name = mtbuttons::Fitted(nav, "NAME", source.left(5) + QString::number(mtbuttons::RandomNumber()));
        if (!page.Append(nav, QStringLiteral("imgCopyNavClick"), [&] {
                nav->fieldByName(QStringLiteral("NAME")).setAsString(name);
                nav->fieldByName(QStringLiteral("SCREEN")).setAsString(name);
                nav->fieldByName(QStringLiteral("CAPTION")).setAsString(mtbuttons::Fitted(nav, "CAPTION", caption + QStringLiteral("copy")));
                nav->fieldByName(QStringLiteral("IMAGE")).setValue(image);
                // The copy starts with the number of its source and so is listed next to it; the
                // renumbering in SetNavigation then gives each its own.
                nav->fieldByName(QStringLiteral("INDEXER")).setValue(indexer);
                nav->fieldByName(QStringLiteral("MTEXPORTID")).setAsInteger(exportNr());
            }))
            return;
        TOpenDataSets::MTNavSave();
        nav->locate(QStringLiteral("NAME"), {name}); // the new page's buttons follow
        for (const Button &b : buttons) {
            // With 3 buttons to copy, each name starts with "btn_4", as the size is the same in
            // every pass; the random number behind it tells them apart.
            const QString bname = mtbuttons::Fitted(but, "NAME", QStringLiteral("btn_") + QString::number(buttons.size() + 1)
                                                          + QString::number(mtbuttons::RandomNumber()));
            // A button that cannot be added is left out together with its lines; the others are
            // still copied.
            if (!page.Append(but, QStringLiteral("imgCopyNavClick/Button"), [&] {
                    but->fieldByName(QStringLiteral("NAME")).setAsString(bname);
                    but->fieldByName(QStringLiteral("SCREEN")).setAsString(name);
                    but->fieldByName(QStringLiteral("ACTIONID")).setValue(b.actionId);
                    but->fieldByName(QStringLiteral("BUTCAP")).setValue(b.butCap);
                    but->fieldByName(QStringLiteral("GLYPHON")).setValue(b.glyphOn);
                    but->fieldByName(QStringLiteral("INDEXER")).setValue(b.indexer);
                    but->fieldByName(QStringLiteral("STARTIT")).setValue(b.startIt);
                    but->fieldByName(QStringLiteral("DIM")).setValue(b.dim);
                    but->fieldByName(QStringLiteral("BTNNAME")).setValue(b.btnName);
                    but->fieldByName(QStringLiteral("GROUP")).setValue(b.group);
                    but->fieldByName(QStringLiteral("ADDRESS")).setValue(b.address);
                }))
                continue;
            TOpenDataSets::MTButSave();
            but->locate(QStringLiteral("NAME"), {bname}); // its action rows follow
            // Each copied button gets four action rows, for REGISTER 1 to 4, also where the source
            // had fewer. Source lines with another number are not copied, and of two lines with
            // the same number the later one is used.
            for (int reg = 1; reg <= 4; ++reg) {
                const Line *src = nullptr;
                for (const Line &l : b.lines)
                    if (l.reg == reg)
                        src = &l;
                page.Append(act, QStringLiteral("imgCopyNavClick/Action"), [&] {
                    act->fieldByName(QStringLiteral("BUTTON")).setAsString(bname);
                    act->fieldByName(QStringLiteral("SCREEN")).setAsString(name);
                    act->fieldByName(QStringLiteral("NAME")).setAsString(mtbuttons::Fitted(act, "NAME", name + bname));
                    act->fieldByName(QStringLiteral("REGISTER")).setAsInteger(reg);
                    // No such line in the source: the row keeps its names and REGISTER and has no
                    // action.
                    if (!src)
                        return;
                    act->fieldByName(QStringLiteral("ACTIONID")).setValue(src->actionId);
                    act->fieldByName(QStringLiteral("FUNCTION")).setValue(src->function);
                    act->fieldByName(QStringLiteral("FLANK")).setValue(src->flank);
                    act->fieldByName(QStringLiteral("ON_OFF")).setValue(src->onOff);
                    act->fieldByName(QStringLiteral("DATAAD")).setValue(src->dataAd);
                    act->fieldByName(QStringLiteral("DATAGR")).setValue(src->dataGr);
                    act->fieldByName(QStringLiteral("DATANAME")).setValue(src->dataName);
                });
            }
            TOpenDataSets::MTActSave();
        }
    });
    // The source stays the selected page.
    SetNavigation();
}

// ----------------------------------------------------------- the buttons

void TframeMTButtons::setButtonIcons(bool enabled)
{
    // The first loop follows whether there are buttons; the move mode then takes back what it must
    // not allow. imgMoveBut is left usable in that mode, so that it can be ended.
    for (QPushButton *b : {imgDeleteBut, imgMoveBut, imgUseButton, imgEditBut})
        b->setEnabled(enabled);
    cbDragDropBut->setEnabled(false);
    cbUse->setEnabled(false);
    // While the buttons move, none is operated, made, edited or deleted.
    for (QPushButton *b : {imgUseButton, imgNewButton, imgDeleteBut, imgEditBut})
        if (m_butMove)
            b->setEnabled(false);
    // Depends on the move mode alone, so a page without buttons can get its first one.
    if (!m_butMove)
        imgNewButton->setEnabled(true);
}

// The monitor view has a plain background whatever cbColor says; the other views have one when the
// box is not ticked. Black or white then follows the application's style.
void TframeMTButtons::paintPreview()
{
    const mtlayout::TView view = mtlayout::ViewOf(View);
    QPalette p = rectPreview->palette();
    if (view != mtlayout::TView::TC && cbColor->isChecked()) {
        // The preview's background picture.
        QLinearGradient g(0, 0, 1, 1);
        // Gradient coordinates run from 0 to 1 over the painted object, so the colours stretch
        // from corner to corner at any preview size.
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(0x1E, 0x3C, 0x5A));
        g.setColorAt(1, QColor(0x5A, 0x8C, 0xB4));
        p.setBrush(QPalette::Window, QBrush(g));
    } else {
        p.setBrush(QPalette::Window, darkStyle() ? QColor(0xFF000000u) : QColor(0xFFFFFFFFu));
    }
    rectPreview->setPalette(p);
    rectPreview->setProperty("solid", view == mtlayout::TView::TC || !cbColor->isChecked());
}

void TframeMTButtons::SetButtons()
{
    lblBadButton->hide();
    // Until a device is chosen the preview is that of a phone.
    if (View.isEmpty())
        View = QStringLiteral("Phone");
    const mtlayout::TView view = mtlayout::ViewOf(View);
    paintPreview();
    FirstButton = nullptr;
    const TLoadingScope loading(Loading);
    fsbButtons = mtbuttons::NewScrollBox(rectPreview, "fsbButtons", fsbButtons);
    placeOverlays();

    DataSet *but = buts();
    DataSet *act = acts();
    bool any = false;
    page.Guard(QStringLiteral("SetButtons/Filter"), [&] {
        // Filters left from earlier work are taken off first; otherwise isEmpty would judge a part
        // of the rows and buttons would be missing from the drawing.
        but->setFiltered(false);
        act->setFiltered(false);
        any = but->active() && !but->isEmpty() && navs()->locate(QStringLiteral("NAME"), {ClickNavName});
    });
    // An empty page still gets its preview laid out and its details refreshed, or those of the
    // button shown before would stay on screen.
    if (!any) {
        setButtonIcons(false);
        lblButStart->show();
        layoutPreview();
        SetButtonDetails();
        return;
    }

    const QString where = view == mtlayout::TView::TC ? QStringLiteral("SetButtonsTC") : QStringLiteral("SetButtons");
    QWidget *content = fsbButtons->widget();
    // Renumbered in the order shown; each button's automatic name posted.
    mtbuttons::Renumber(page, where, *but, *act, QStringLiteral("MTBUTID"));
    const TMTTile::TKind kind = view == mtlayout::TView::TC ? TMTTile::TKind::MonitorButton : TMTTile::TKind::Button;
    // No layout is passed here, unlike for the page column: the button tiles have no position
    // until layoutPreview places them.
    const bool whole = mtbuttons::DrawTiles(
        page, where, but, nullptr, [&](const QString &name, int indexer) { return newButTile(content, kind, name, indexer); },
        [&](TMTTile *t) {
            t->SetGlyph(mtbuttons::GlyphOf(but));
            t->Label()->setText(mtbuttons::TileCaption(but));
            // An "EmptyButton" keeps its place in the grid, unseen.
            t->setVisible(mtbuttons::Text(but, "BUTCAP") != kEmptyButton);
        },
        FirstButton, m_butMove);
    if (!whole) {
        lblBadButton->show();
        layoutPreview();
        return;
    }
    setButtonIcons(true);
    lblButStart->hide();
    layoutPreview();
    SetButtonDetails();
}

// Places preview, scroll box and tiles for the current device, area and scale. It changes no data
// and makes no tiles, so a resize or a move of the slider can call it without a redraw from the
// tables.
void TframeMTButtons::layoutPreview()
{
    const mtlayout::TView view = mtlayout::ViewOf(View);
    const QSize area = rectPreviewArea->size();
    // The monitor view fills the area it gets and is not scaled.
    const double scale = view == mtlayout::TView::TC ? 1.0 : m_scale;
    if (view == mtlayout::TView::TC) {
        rectPreview->setGeometry(0, 0, area.width(), area.height());
    } else {
        const int w = mtlayout::PreviewWidth(view);
        // Compared with the unscaled width on purpose: with the scaled one the slider would vanish
        // as soon as the preview had been made small enough to fit.
        loScale->setVisible(w > area.width());
        // Centred; a preview wider than its area starts at its left edge,
        // so that its first column shows and the scale brings in the rest.
        const int shown = int(std::lround(w * scale));
        // For a width of 400 at scale 0.8, 320 is shown: an area of 500 puts it at 90, an area of
        // 300 at 0 instead of -10.
        rectPreview->setGeometry(std::max(0, (area.width() - shown) / 2), 0, shown, area.height());
    }
    // A resize can arrive before the first SetButtons has made the scroll box.
    if (!fsbButtons)
        return;
    // Taken out of the layout, which would otherwise undo the geometry set next.
    if (rectPreview->layout())
        rectPreview->layout()->removeWidget(fsbButtons);
    fsbButtons->setGeometry(rectPreview->rect().adjusted(2, 2, -2, -2));
    QWidget *content = fsbButtons->widget();
    const QList<TMTTile *> tiles = ButTiles();
    QRectF bounds;
    // The monitor tiles are arranged within the size of the scroll box, so it has to be set before
    // this point.
    const QSizeF box = fsbButtons->size();
    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF r = view == mtlayout::TView::TC ? mtlayout::MonitorTile(box, i) : mtlayout::GridTile(view, i, scale);
        tiles[i]->setGeometry(r.toRect());
        tiles[i]->Arrange(scale);
        bounds |= r;
    }
    // Grows with the tiles so the box can scroll to the last one: a bottom of 400.2 at scale 0.5
    // gives 401 + 6 = 407. The width is at least that of the viewport and the height at least 10,
    // which also covers a page without tiles.
    content->resize(std::max(int(std::ceil(bounds.right())), fsbButtons->viewport()->width()),
                    std::max(int(std::ceil(bounds.bottom())) + int(12 * scale), 10));
}

// Just watches: the event goes on to the area itself.
bool TframeMTButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rectPreviewArea && event->type() == QEvent::Resize)
        layoutPreview();
    return QWidget::eventFilter(watched, event);
}

// The slider has whole steps, so 7 stands for 0.7 and shows as 70%. The tiles are placed anew but
// not made anew.
void TframeMTButtons::ScaleTrackChange()
{
    m_scale = ScaleTrack->value() / 10.0;
    lblScale->setText(QString::number(std::lround(m_scale * 100)) + QLatin1Char('%'));
    layoutPreview();
}

// Starts from the closed state and opens the caption and file fields only for a button that has
// such a text, so nothing of the previous button stays visible.
void TframeMTButtons::SetButtonDetails()
{
    const TLoadingScope loading(Loading);
    rectButCap->hide();
    rectActivateFile->hide();
    imgCBInvisible->hide();
    imgCBVisible->show();
    DataSet *but = buts();
    bool listed = false;
    // Puts the page table on the selected page, so the button looked for below is one of that
    // page.
    page.Guard(QStringLiteral("SetButtonDetails"), [&] { listed = navs()->locate(QStringLiteral("NAME"), {ClickNavName}); });
    // Without a button to show, the two fields stay hidden.
    if (!fillDetails(listed, gpButImage))
        return;
    page.Guard(QStringLiteral("SetButtonDetails/Fill"), [&] {
        const QString startIt = mtbuttons::Text(but, "STARTIT");
        edActivateFile->setText(startIt);
        rectActivateFile->setVisible(!startIt.isEmpty());
        // The automatic text is shown beside a chosen one for comparison; the label lies in
        // rectButCap and so appears with it.
        lblAutoCaption->setText(QStringLiteral("Automatisch: (") + mtbuttons::Text(but, "ActionCapt") + QLatin1Char(')'));
        const QString cap = mtbuttons::Text(but, "BUTCAP");
        edButCap->setText(cap);
        rectButCap->setVisible(!cap.isEmpty());
    });
}

void TframeMTButtons::imgNewButtonClick()
{
    // Read before the redraw, which fills gpButImage from the table; newButtonShown gets the glyph
    // that was chosen before the new button existed.
    const int remembered = gpButImage->Glyph();
    QString screen;
    page.Guard(QStringLiteral("imgNewButtonClick"), [&] {
        makeCurrentExport();
        if (navs()->locate(QStringLiteral("NAME"), {ClickNavName}))
            screen = mtbuttons::Text(navs(), "SCREEN");
    });
    // No selected page, so there is nothing the button could be tied to.
    if (screen.isEmpty())
        return;
    const QString name = mtbuttons::NewButton(page, buts(), acts(), screen, QStringLiteral("MTBut"), QStringLiteral("MTAct"));
    if (name.isEmpty())
        return;
    // Set before the redraw, so that the new button is the one drawn as selected.
    ClickButName = name;
    SetNavigation();
    newButtonShown(gpButImage, remembered);
}

// An emptied field is stored as null instead of as empty text, and the caption field then stays
// closed when the details are next filled.
void TframeMTButtons::SaveButCap()
{
    editClickedButton(QStringLiteral("Image8Click"), [this](DataSet *but) {
        if (edButCap->text().isEmpty())
            but->fieldByName(QStringLiteral("BUTCAP")).clear();
        else
            but->fieldByName(QStringLiteral("BUTCAP")).setAsString(edButCap->text());
    });
}

// Stores the path as it stands in the field. With empty text the file field stays closed the next
// time SetButtonDetails fills the details.
void TframeMTButtons::SaveActivateFile()
{
    editClickedButton(QStringLiteral("Image9Click"),
                      [this](DataSet *but) { but->fieldByName(QStringLiteral("STARTIT")).setAsString(edActivateFile->text()); });
}

void TframeMTButtons::btnActivateFileClick()
{
    const QString file = trv::prompts().openFile(QStringLiteral("Selecteer een bestand"), QString(), QStringLiteral("*.*"));
    // Just fills in the field; Image9 stores it. An empty answer, as after a cancel, keeps the
    // path already there.
    if (!file.isEmpty())
        edActivateFile->setText(file);
}

// ------------------------------------------------------ views and scale

void TframeMTButtons::imgViewPhoneClick()
{
    // Without an open project there is nothing to preview, so the chooser stays away.
    if (ZavTheLocations::instance().ProjDir.isEmpty())
        return;
    placeOverlays();
    rectViews->show();
    rectViews->raise();
}

void TframeMTButtons::ChooseView(const QString &view)
{
    // Each device starts at full scale. If the slider moves, ScaleTrackChange lays out the old
    // view once more; SetButtons then draws the new one.
    ScaleTrack->setValue(ScaleTrack->maximum());
    // Turned into a TView and back, so View holds a name that ViewName gives rather than the text
    // passed in.
    View = mtlayout::ViewName(mtlayout::ViewOf(view));
    rectViews->hide();
    SetButtons();
}

// ------------------------------------------------- move modes, drag, drop

void TframeMTButtons::imgMoveNavClick()
{
    m_navMove = !m_navMove;
    cbDragDropNav->setChecked(m_navMove);
    // Entering the mode leaves the tiles standing and makes them grey and draggable; the edit
    // panel goes away so that no page is edited meanwhile.
    if (m_navMove) {
        rectNavEdit->hide();
        for (TMTTile *t : NavTiles()) {
            t->DragAuto = true;
            t->SetFill(mtbuttons::kGainsboro);
        }
        lblMoveNav->setText(QStringLiteral("Verplaatsen!"));
        // Called after m_navMove has changed, since setPageIcons reads it to switch off the icons
        // that must rest during a move.
        setPageIcons(true);
        return;
    }
    // Leaving the mode without a drop: the redraw gives the tiles their normal colours back and
    // shows the edit panel again unless the user had closed it.
    for (TMTTile *t : NavTiles())
        t->DragAuto = false;
    SetNavigation();
}

void TframeMTButtons::imgMoveButClick()
{
    switchButMove();
    // Applied on entering the mode; setButtonIcons sees m_butMove and switches off operating,
    // making, editing and deleting.
    if (m_butMove)
        setButtonIcons(true);
}

void TframeMTButtons::tilePressed(TMTTile *t, QMouseEvent *e)
{
    if (mtbuttons::DragStart(t, e, StartDragNav))
        return; // a drag starts instead of a press
    NavigationPressed(t->objectName());
}

void TframeMTButtons::tileReleased(TMTTile *t, QMouseEvent *e)
{
    // Outside the move mode a release means nothing, as the press has already selected the page.
    if (!t->DragAuto || e->button() != Qt::LeftButton)
        return;
    // Dropped only on a tile of the same list.
    TMTTile *target = mtbuttons::DropTarget(NavTiles(), t, e, StopDragNav);
    // StartDragNav holds the number of the dragged tile as text, empty when no drag was started.
    // "2" released on the tile with Tag 0 asks to move row 2 to place 0.
    if (target && !StartDragNav.isEmpty())
        btnNavButtonDragDrop(StartDragNav.toInt(), target->Tag());
}

void TframeMTButtons::tileHover(TMTTile *t, bool entered)
{
    mtbuttons::Hover(t, entered, m_navMove, ClickNav);
}

// Moves row s to place t within the selected page and then shows the waiting box, during which the
// button side does not react.
void TframeMTButtons::btnButButtonDragDrop(int s, int t)
{
    if (timerDragDrop.isActive())
        return; // the last drop is still being shown
    // The rows the move shifts in one commit.
    page.StoreTogether(QStringLiteral("btnButButtonDragDrop"), [&] {
        DataSet *but = buts();
        navs()->locate(QStringLiteral("NAME"), {ClickNavName});
        // The two numbers count all buttons of the page, so a filter must not hide rows while they
        // are shifted.
        but->setFiltered(false);
        mtlayout::MoveRow(*but, s, t);
    });
    // The delay starts before the redraw: m_butMove is still set, so the tiles come back in move
    // mode and return to normal when dragDelayDone runs.
    startDragDelay(rectButtons);
    page.Guard(QStringLiteral("btnButButtonDragDrop/Save"), [] { TOpenDataSets::MTButSave(); });
    SetNavigation();
}

// Like the move of a button, but the waiting box and the save are skipped when MoveRow reports
// that it found nothing to move. The redraw follows in both cases.
void TframeMTButtons::btnNavButtonDragDrop(int s, int t)
{
    if (timerDragDrop.isActive())
        return;
    bool found = false;
    page.StoreTogether(QStringLiteral("btnNavButtonDragDrop"), [&] {
        makeCurrentExport();
        found = mtlayout::MoveRow(*navs(), s, t);
    });
    if (found) {
        startDragDelay(rectNavigation);
        page.Guard(QStringLiteral("btnNavButtonDragDrop/Save"), [] { TOpenDataSets::MTNavSave(); });
    }
    SetNavigation();
}

// Blocks just the side in which the drop took place. The box is raised because widgets made after
// it would otherwise cover it.
void TframeMTButtons::startDragDelay(QWidget *area)
{
    placeOverlays();
    rectWaiting->show();
    rectWaiting->raise();
    area->setEnabled(false);
    timerDragDrop.start();
}

// A drop ends the move mode by itself, for pages and buttons alike, so the next move has to be
// switched on again.
void TframeMTButtons::dragDelayDone()
{
    timerDragDrop.stop();
    rectWaiting->hide();
    // Both sides are enabled, as the timer does not tell which of them startDragDelay blocked.
    rectButtons->setEnabled(true);
    rectNavigation->setEnabled(true);
    m_navMove = m_butMove = false;
    cbDragDropNav->setChecked(false);
    cbDragDropBut->setChecked(false);
    // Comes after the flags are cleared, so the tiles are drawn without dragging and the icons
    // come back.
    SetNavigation();
}
