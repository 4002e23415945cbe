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
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"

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

const QColor kGainsboro(0xDC, 0xDC, 0xDC);
const QColor kDimGrey(0x69, 0x69, 0x69);
const QColor kCrimson(0xDC, 0x14, 0x3C);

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

QColor accent()
{
    return TMainform::Instance() ? TMainform::Instance()->TheAccentColor : QColor(0x00, 0xA5, 0x7D);
}

QString text(DataSet *ds, const char *field)
{
    return ds->fieldByName(QLatin1String(field)).asString();
}

int randomNumber()
{
    return QRandomGenerator::global()->bounded(2147483647);
}

// A text within the size of its column (the dataset would cut it as well;
// cut here so that what is stored is what was meant).
QString fitted(DataSet *ds, const char *field, const QString &value)
{
    const int size = ds->fieldByName(QLatin1String(field)).size();
    return size > 0 ? value.left(size) : value;
}

// The keys of the rows ds shows, in their order.
QList<QVariant> rowKeys(DataSet *ds, const QString &key)
{
    QList<QVariant> out;
    for (ds->first(); !ds->eof(); ds->next())
        out << ds->fieldByName(key).value();
    return out;
}

// Every tile drawn is named after its row; an empty or repeated name is a
// row that must be repaired (it would make two tiles one).
void checkTileName(QSet<QString> &seen, const QString &name)
{
    if (name.isEmpty())
        throw trv::Error(QStringLiteral("EComponentError"), QStringLiteral("A component named '' is not allowed"));
    if (seen.contains(name))
        throw trv::Error(QStringLiteral("EComponentError"),
                         QStringLiteral("A component named %1 already exists").arg(name));
    seen.insert(name);
}

QPushButton *icon(QWidget *parent, QBoxLayout *l, const char *name, const QString &glyph, const QString &hint)
{
    QPushButton *b = trv::ui::button(parent, QLatin1String(name), glyph, hint);
    b->setFixedSize(30, 30);
    l->addWidget(b);
    return b;
}

QLabel *boldLabel(QWidget *parent, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 1);
    l->setFont(f);
    return l;
}

bool darkStyle()
{
    const QString style = TMainform::Instance() ? TMainform::Instance()->StyleBookName() : QString();
    return !style.isEmpty() && style == TKVSXEAppIniSettings::StyleDark();
}

} // namespace

// =================================================================== tile

TMTTile::TMTTile(QWidget *parent, TKind kind, const QString &name, int indexer)
    : QWidget(parent), m_kind(kind), m_tag(indexer), m_fill(kGainsboro)
{
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblTile"));
    m_label->setWordWrap(true);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = m_label->palette();
    QColor ink(Qt::black);
    if (kind != TKind::Page)
        ink.setAlphaF(0.5);
    p.setColor(QPalette::WindowText, ink);
    m_label->setPalette(p);
    if (kind == TKind::Page)
        setFixedHeight(40);
}

void TMTTile::SetGlyph(int glyph)
{
    m_glyph = glyph;
    update();
}

void TMTTile::SetFill(const QColor &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
}

QRectF TMTTile::glyphRect() const
{
    switch (m_kind) {
    case TKind::Page: return {2, 2, 50, qreal(height() - 4)};
    case TKind::Button: return {8 * m_scale, 48 * m_scale, 48 * m_scale, 48 * m_scale};
    case TKind::MonitorButton: return {2, 10, qreal(width() - 4), 40};
    }
    return {};
}

void TMTTile::Arrange(double scale)
{
    m_scale = scale;
    QFont f = m_label->font();
    f.setPixelSize(std::max(6, int(std::lround(13 * 1.33 * scale))));
    m_label->setFont(f);
    switch (m_kind) {
    case TKind::Page:
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_label->setGeometry(2 + 50 + 1, 1, std::max(0, width() - 56), height() - 2);
        break;
    case TKind::Button:
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setGeometry(int(8 * scale), int(12 * scale), std::max(0, width() - int(16 * scale)), int(36 * scale));
        break;
    case TKind::MonitorButton:
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setGeometry(1, 53, std::max(0, width() - 2), std::max(0, height() - 54));
        break;
    }
}

void TMTTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    path.addRoundedRect(r, 15, 15);
    p.fillPath(path, m_fill);
    if (m_kind != TKind::MonitorButton) {
        p.setPen(QPen(QColor(0, 0, 0, 90), 0.1));
        p.drawPath(path);
    }
    const QImage img = ZavPictures::instance().ilTouchMob.Bitmap(m_glyph);
    if (!img.isNull()) {
        const QRectF g = glyphRect();
        const QSizeF s = QSizeF(img.size()).scaled(g.size(), Qt::KeepAspectRatio);
        p.setOpacity(0.5);
        p.drawImage(QRectF(g.center().x() - s.width() / 2, g.center().y() - s.height() / 2, s.width(), s.height()), img);
    }
}

void TMTTile::mousePressEvent(QMouseEvent *e)
{
    if (OnPress)
        OnPress(this, e);
}

void TMTTile::mouseReleaseEvent(QMouseEvent *e)
{
    if (OnRelease)
        OnRelease(this, e);
}

void TMTTile::enterEvent(QEnterEvent *)
{
    if (OnHover)
        OnHover(this, true);
}

void TMTTile::leaveEvent(QEvent *)
{
    if (OnHover)
        OnHover(this, false);
}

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
    buildNavigationSide(loMain);
    buildButtonSide(loMain);
    buildDetails(loMain);
    h->addWidget(rectNavigation);
    h->addWidget(rectButtons, 1);
    h->addWidget(rectSwitchData);
    buildOverlays();

    timerDragDrop.setSingleShot(true);
    timerDragDrop.setInterval(kDragDelayMs);
    timerDragDrop.onTimeout = [this] { dragDelayDone(); };
}

TframeMTButtons::~TframeMTButtons() = default;

void TframeMTButtons::buildNavigationSide(QWidget *parent)
{
    rectNavigation = trv::ui::named<QWidget>(parent, QStringLiteral("rectNavigation"));
    rectNavigation->setFixedWidth(210);
    auto *v = new QVBoxLayout(rectNavigation);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(boldLabel(rectNavigation, QStringLiteral("Navigatieknoppen")), 1);
    imgHelpNav = icon(rectNavigation, title, "imgHelpNav", QStringLiteral("?"), QStringLiteral("Help"));
    v->addLayout(title);
    auto *icons = new QHBoxLayout;
    imgNewNav = icon(rectNavigation, icons, "imgNewNav", QStringLiteral("+"), QStringLiteral("Nieuwe navigatieknop toevoegen"));
    imgDeleteNav = icon(rectNavigation, icons, "imgDeleteNav", QStringLiteral("\u2212"), QStringLiteral("Navigatieknop verwijderen"));
    imgEditNav = icon(rectNavigation, icons, "imgEditNav", QStringLiteral("\u270E"), QStringLiteral("Navigatieknop wijzigen"));
    imgCopyNav = icon(rectNavigation, icons, "imgCopyNav", QStringLiteral("\u229E"),
                      QStringLiteral("Navigatieknop kopieren (en plakken)"));
    imgMoveNav = icon(rectNavigation, icons, "imgMoveNav", QStringLiteral("\u21C5"), QStringLiteral("Navigatieknoppen verplaatsen "));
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
    rectNavHolder = trv::ui::named<QWidget>(rectNavigation, QStringLiteral("rectNavHolder"));
    auto *hv = new QVBoxLayout(rectNavHolder);
    hv->setContentsMargins(0, 0, 0, 0);
    v->addWidget(rectNavHolder, 1);

    rectNavEdit = trv::ui::named<QFrame>(rectNavigation, QStringLiteral("rectNavEdit"));
    rectNavEdit->setFrameShape(QFrame::StyledPanel);
    auto *ev = new QVBoxLayout(rectNavEdit);
    auto *et = new QHBoxLayout;
    et->addWidget(new QLabel(QStringLiteral("Navigatieknop"), rectNavEdit), 1);
    Image5 = icon(rectNavEdit, et, "Image5", QStringLiteral("\u2715"),
                  QStringLiteral("Sluit het bewerkingsscherm als je te weinig ruimte hebt voor de navigatieknoppen"));
    ev->addLayout(et);
    auto *capRow = new QHBoxLayout;
    rectNavText = trv::ui::named<QWidget>(rectNavEdit, QStringLiteral("rectNavText"));
    rectNavText->setAttribute(Qt::WA_StyledBackground);
    auto *st = new QHBoxLayout(rectNavText);
    st->setContentsMargins(3, 3, 3, 3);
    edNavText = trv::ui::lineEdit(rectNavText, QStringLiteral("edNavText"));
    edNavText->setMaxLength(40);
    st->addWidget(edNavText);
    capRow->addWidget(rectNavText, 1);
    imgNavTextSave = icon(rectNavEdit, capRow, "imgNavTextSave", QStringLiteral("\u2714"),
                          QStringLiteral("Sla de aangepaste tekst op"));
    ev->addLayout(capRow);
    lblNavTextWarning = trv::ui::label(rectNavEdit, QStringLiteral("lblNavTextWarning"), kCaptionWarning);
    lblNavTextWarning->setWordWrap(true);
    lblNavTextWarning->setStyleSheet(QStringLiteral("color: #dc143c;"));
    ev->addWidget(lblNavTextWarning);
    auto *glyphRow = new QHBoxLayout;
    gpNavImage = new TMTGlyph(rectNavEdit, 44);
    gpNavImage->setObjectName(QStringLiteral("gpNavImage"));
    btnNavImage = trv::ui::button(rectNavEdit, QStringLiteral("btnNavImage"), QStringLiteral("Kies..."),
                                  QStringLiteral("Kies een afbeelding"));
    glyphRow->addWidget(gpNavImage);
    glyphRow->addWidget(btnNavImage);
    glyphRow->addStretch();
    ev->addLayout(glyphRow);
    v->addWidget(rectNavEdit);

    connect(imgHelpNav, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Navigatieknoppen.html")); });
    connect(imgNewNav, &QPushButton::clicked, this, [this] { imgNewNavClick(); });
    connect(imgDeleteNav, &QPushButton::clicked, this, [this] { imgDeleteNavClick(); });
    connect(imgEditNav, &QPushButton::clicked, this, [this] { imgEditNavClick(); });
    connect(imgCopyNav, &QPushButton::clicked, this, [this] { imgCopyNavClick(); });
    connect(imgMoveNav, &QPushButton::clicked, this, [this] { imgMoveNavClick(); });
    connect(Image5, &QPushButton::clicked, this, [this] { rectNavEdit->hide(); });
    connect(edNavText, &QLineEdit::textChanged, this, [this] { navTextChange(); });
    connect(edNavText, &QLineEdit::returnPressed, this, [this] { SaveNavigation(); });
    connect(imgNavTextSave, &QPushButton::clicked, this, [this] { SaveNavigation(); });
    connect(btnNavImage, &QPushButton::clicked, this, [this] { openPicker(gpNavImage); });
    gpNavImage->Changed = [this](int) { navGlyphChange(); };
}

void TframeMTButtons::buildButtonSide(QWidget *parent)
{
    rectButtons = trv::ui::named<QWidget>(parent, QStringLiteral("rectButtons"));
    auto *v = new QVBoxLayout(rectButtons);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->addWidget(boldLabel(rectButtons, QStringLiteral("Bedieningsknoppen")), 1);
    imgHelpBut = icon(rectButtons, title, "imgHelpBut", QStringLiteral("?"), QStringLiteral("Help"));
    v->addLayout(title);
    auto *icons = new QHBoxLayout;
    imgNewButton = icon(rectButtons, icons, "imgNewButton", QStringLiteral("+"), QStringLiteral("Nieuwe bedieningsknop toevoegen"));
    imgDeleteBut = icon(rectButtons, icons, "imgDeleteBut", QStringLiteral("\u2212"), QStringLiteral("Bedieningsknop verwijderen"));
    imgEditBut = icon(rectButtons, icons, "imgEditBut", QStringLiteral("\u270E"), QStringLiteral("Bedieningsknop wijzigen"));
    imgMoveBut = icon(rectButtons, icons, "imgMoveBut", QStringLiteral("\u21C6"),
                      QStringLiteral("Bedieningsknoppen verplaatsen (dat betekent dat ze niet bediend kunnen worden."));
    imgUseButton = icon(rectButtons, icons, "imgUseButton", QStringLiteral("\u25B6"),
                        QStringLiteral("Bediening van de knoppen inschakelen"));
    imgViewPhone = icon(rectButtons, icons, "imgViewPhone", QStringLiteral("\u260E"), QStringLiteral("Selecteer een ander type"));
    imgCBVisible = icon(rectButtons, icons, "imgCBVisible", QStringLiteral("\u2610"), QStringLiteral("Toon checkboxes"));
    imgCBInvisible = icon(rectButtons, icons, "imgCBInvisible", QStringLiteral("\u2612"), QStringLiteral("Verberg de checkboxes"));
    cbDragDropBut = trv::ui::checkBox(rectButtons, QStringLiteral("cbDragDropBut"), QStringLiteral("Verplaatsen"));
    cbUse = trv::ui::checkBox(rectButtons, QStringLiteral("cbUse"), QStringLiteral("Bediening"));
    cbDragDropBut->setEnabled(false);
    cbUse->setEnabled(false);
    icons->addStretch();
    v->addLayout(icons);
    auto *modes = new QHBoxLayout;
    modes->addWidget(cbDragDropBut);
    modes->addWidget(cbUse);
    lblUse = trv::ui::label(rectButtons, QStringLiteral("lblUse"), kUseStart);
    lblUse->setWordWrap(true);
    modes->addWidget(lblUse, 1);
    v->addLayout(modes);
    lblBadButton = trv::ui::label(rectButtons, QStringLiteral("lblBadButton"), kBadButton);
    lblBadButton->setStyleSheet(QStringLiteral("color: #dc143c; font-weight: bold;"));
    v->addWidget(lblBadButton);
    lblButStart = trv::ui::label(rectButtons, QStringLiteral("lblButStart"), kButStart);
    lblButStart->setWordWrap(true);
    v->addWidget(lblButStart);

    rectPreviewArea = trv::ui::named<QWidget>(rectButtons, QStringLiteral("rectPreviewArea"));
    rectPreviewArea->setMinimumSize(200, 200);
    rectPreview = trv::ui::named<QWidget>(rectPreviewArea, QStringLiteral("rectPreview"));
    rectPreview->setAutoFillBackground(true);
    auto *pv = new QVBoxLayout(rectPreview);
    pv->setContentsMargins(2, 2, 2, 2);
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
    connect(mFunctieAanpassen, &QAction::toggled, this, [this](bool on) { Actions->SetFunctionsAllowed(on); });
    connect(imgNewButton, &QPushButton::clicked, this, [this] { imgNewButtonClick(); });
    connect(imgDeleteBut, &QPushButton::clicked, this, [this] { imgDeleteButClick(); });
    connect(imgEditBut, &QPushButton::clicked, this, [this] { imgEditButClick(); });
    connect(imgMoveBut, &QPushButton::clicked, this, [this] { imgMoveButClick(); });
    connect(imgUseButton, &QPushButton::clicked, this, [this] { imgUseButtonClick(); });
    connect(imgViewPhone, &QPushButton::clicked, this, [this] { imgViewPhoneClick(); });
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
    connect(ScaleTrack, &QSlider::valueChanged, this, [this] { ScaleTrackChange(); });
    connect(cbColor, &QCheckBox::toggled, this, [this] { paintPreview(); });
}

void TframeMTButtons::buildDetails(QWidget *parent)
{
    rectSwitchData = trv::ui::named<QFrame>(parent, QStringLiteral("rectSwitchData"));
    rectSwitchData->setFrameShape(QFrame::StyledPanel);
    rectSwitchData->setFixedWidth(240);
    auto *v = new QVBoxLayout(rectSwitchData);
    v->addWidget(boldLabel(rectSwitchData, QStringLiteral("Acties")));
    Actions = new TMTActionPanel(this, loMain, page,
                                 {QStringLiteral("MTButtons"), [] { return acts(); }, kPressFilter, false, true});
    Actions->setParent(rectSwitchData);
    v->addWidget(Actions);
    Actions->OnChanged = [this] { SetButtonDetails(); };
    auto *glyphRow = new QHBoxLayout;
    gpButImage = new TMTGlyph(rectSwitchData, 44);
    gpButImage->setObjectName(QStringLiteral("gpButImage"));
    btnButImage = trv::ui::button(rectSwitchData, QStringLiteral("btnButImage"), QStringLiteral("Kies..."),
                                  QStringLiteral("Kies een afbeelding"));
    glyphRow->addWidget(gpButImage);
    glyphRow->addWidget(btnButImage);
    glyphRow->addStretch();
    v->addLayout(glyphRow);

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
    Image8 = icon(rectButCap, cr, "Image8", QStringLiteral("\u2714"), QStringLiteral("Sla de aangepaste tekst op"));
    cv->addLayout(cr);
    v->addWidget(rectButCap);

    rectActivateFile = trv::ui::named<QWidget>(rectSwitchData, QStringLiteral("rectActivateFile"));
    auto *fr = new QHBoxLayout(rectActivateFile);
    fr->setContentsMargins(0, 0, 0, 0);
    edActivateFile = trv::ui::lineEdit(rectActivateFile, QStringLiteral("edActivateFile"));
    edActivateFile->setMaxLength(100);
    fr->addWidget(edActivateFile, 1);
    btnActivateFile = icon(rectActivateFile, fr, "btnActivateFile", QStringLiteral("..."), QStringLiteral("Selecteer een bestand"));
    Image9 = icon(rectActivateFile, fr, "Image9", QStringLiteral("\u2714"), QStringLiteral("Sla het nieuwe pad van het bestand op"));
    v->addWidget(rectActivateFile);
    v->addStretch();

    connect(btnButImage, &QPushButton::clicked, this, [this] { openPicker(gpButImage); });
    gpButImage->Changed = [this](int) { butGlyphChange(); };
    connect(Image8, &QPushButton::clicked, this, [this] { SaveButCap(); });
    connect(Image9, &QPushButton::clicked, this, [this] { SaveActivateFile(); });
    connect(btnActivateFile, &QPushButton::clicked, this, [this] { btnActivateFileClick(); });
}

void TframeMTButtons::buildOverlays()
{
    rectWaiting = trv::ui::named<QFrame>(this, QStringLiteral("rectWaiting"));
    rectWaiting->setFrameShape(QFrame::StyledPanel);
    rectWaiting->setAutoFillBackground(true);
    auto *wl = new QVBoxLayout(rectWaiting);
    wl->addWidget(boldLabel(rectWaiting, QStringLiteral("Even geduld...")), 0, Qt::AlignCenter);
    rectWaiting->setFixedSize(220, 70);

    rectViews = trv::ui::named<QFrame>(this, QStringLiteral("rectViews"));
    rectViews->setFrameShape(QFrame::StyledPanel);
    rectViews->setAutoFillBackground(true);
    auto *vl = new QVBoxLayout(rectViews);
    auto *vt = new QHBoxLayout;
    vt->addWidget(boldLabel(rectViews, QStringLiteral("Toestellen")), 1);
    imgCloseViews = icon(rectViews, vt, "imgCloseViews", QStringLiteral("\u2715"), QStringLiteral("Sluiten"));
    vl->addLayout(vt);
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
        connect(b, &QPushButton::clicked, this, [this, view, glyph] {
            imgViewPhone->setText(glyph);
            ChooseView(view);
        });
    }
    rectViews->setFixedWidth(200);
    connect(imgCloseViews, &QPushButton::clicked, this, [this] { rectViews->hide(); });
}

void TframeMTButtons::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeOverlays();
}

void TframeMTButtons::placeOverlays()
{
    rectWaiting->move((width() - rectWaiting->width()) / 2, (height() - rectWaiting->height()) / 2);
    // The chooser centred under the view icon, just below the icon bar.
    rectViews->adjustSize();
    const QPoint at = imgViewPhone->mapTo(this, QPoint(imgViewPhone->width() / 2, imgViewPhone->height()));
    const int left = std::clamp(at.x() - rectViews->width() / 2, 0, std::max(0, width() - rectViews->width()));
    rectViews->move(left, at.y() + 2);
}

TframeMTMain *TframeMTButtons::mtMain() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *m = dynamic_cast<TframeMTMain *>(w))
            return m;
    if (TMainNavigation *n = TMainNavigation::Instance())
        return dynamic_cast<TframeMTMain *>(n->Dispatcher().editor(QStringLiteral("TframeMTMain")));
    return nullptr;
}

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
    for (QWidget *w : std::initializer_list<QWidget *>{lblBadButton, lblButStart, rectButCap, rectActivateFile,
                                                       rectNavEdit, rectViews, imgNavTextSave, imgCBInvisible,
                                                       rectWaiting, lblNavTextWarning})
        w->hide();
    placeOverlays();
}

void TframeMTButtons::ActivateTheForm()
{
    rectViews->setStyleSheet(QStringLiteral("QFrame#rectViews { background: %1; }").arg(accent().name()));
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = QStringLiteral("MTButtons");
        DataModuleKVS->SelDataSet = acts();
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
    if (frameSearchReturn.RFSearch)
        enterFromSearch();
    SetNavigation();
}

void TframeMTButtons::enterFromSearch()
{
    frameSearchReturn.RFSearch = false;
    page.Guard(QStringLiteral("ActivateTheForm/Search"), [&] {
        bool ok = false;
        const int id = frameSearchReturn.RFMTExport.toInt(&ok);
        if (!ok || !mtexports::LocateExport(id))
            return;
        if (TframeMTMain *m = mtMain()) {
            m->GetExports();
            m->ShowExport(id);
        }
        ClickNavName = frameSearchReturn.RFMTScreen;
        ClickButName = frameSearchReturn.RFMTButton;
    });
}

void TframeMTButtons::makeCurrentExport()
{
    TframeMTMain *m = mtMain();
    if (!m)
        return;
    const int id = mtexports::FindExport(m->ActiveExport, Qt::CaseSensitive);
    mtexports::LocateExport(id ? id : m->ExportNr);
}

// ------------------------------------------------------------- the pages

QScrollArea *TframeMTButtons::newScrollBox(QWidget *holder, const char *name, QScrollArea *old)
{
    if (old) {
        // The box may hold the tile whose press or drop brought us here: it
        // goes when that event is over.
        old->hide();
        old->setObjectName(QString());
        old->setParent(nullptr);
        old->deleteLater();
    }
    auto *box = new QScrollArea(holder);
    box->setObjectName(QLatin1String(name));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(false);
    box->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setAutoFillBackground(false);
    box->setWidget(content);
    // The preview's background shows through the box.
    QPalette clear = box->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    box->setPalette(clear);
    box->viewport()->setPalette(clear);
    content->setPalette(clear);
    if (holder->layout())
        holder->layout()->addWidget(box);
    box->show();
    return box;
}

TMTTile *TframeMTButtons::newTile(QWidget *parent, TMTTile::TKind kind, const QString &name, int indexer)
{
    auto *t = new TMTTile(parent, kind, name, indexer);
    t->OnPress = [this](TMTTile *tile, QMouseEvent *e) { tilePressed(tile, e); };
    t->OnRelease = [this](TMTTile *tile, QMouseEvent *e) { tileReleased(tile, e); };
    t->OnHover = [this](TMTTile *tile, bool entered) { tileHover(tile, entered); };
    return t;
}

QList<TMTTile *> TframeMTButtons::NavTiles() const
{
    return fsbNavigation ? fsbNavigation->widget()->findChildren<TMTTile *>(QString(), Qt::FindDirectChildrenOnly)
                         : QList<TMTTile *>{};
}

QList<TMTTile *> TframeMTButtons::ButTiles() const
{
    return fsbButtons ? fsbButtons->widget()->findChildren<TMTTile *>(QString(), Qt::FindDirectChildrenOnly)
                      : QList<TMTTile *>{};
}

TMTTile *TframeMTButtons::NavTile(const QString &name) const
{
    for (TMTTile *t : NavTiles())
        if (t->objectName() == name)
            return t;
    return nullptr;
}

TMTTile *TframeMTButtons::ButTile(const QString &name) const
{
    for (TMTTile *t : ButTiles())
        if (t->objectName() == name)
            return t;
    return nullptr;
}

void TframeMTButtons::showUseLabel()
{
    lblUse->setText(cbUse->isChecked() ? kUseOn : kUseOff);
}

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

void TframeMTButtons::SetNavigation()
{
    lblBadButton->hide();
    FirstNavigation = nullptr;
    lblMoveNav->clear();
    showUseLabel();
    DataSet *nav = navs();
    if (!nav)
        return;
    page.Guard(QStringLiteral("SetNavigation/Export"), [&] { makeCurrentExport(); });
    fsbNavigation = newScrollBox(rectNavHolder, "fsbNavigation", fsbNavigation);
    QWidget *content = fsbNavigation->widget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);
    fsbNavigation->setWidgetResizable(true);

    bool any = false;
    page.Guard(QStringLiteral("SetNavigation/Count"), [&] { any = nav->active() && !nav->isEmpty(); });
    if (!any) {
        rectNavEdit->hide();
        setPageIcons(false);
        lblNavStart->show();
        rectButtons->hide();
        rectSwitchData->hide();
        ClickNav = nullptr;
        return;
    }

    // Renumbered in the order shown, then one tile per page.
    try {
        const QString key = QStringLiteral("MTNAVID");
        const QList<QVariant> keys = rowKeys(nav, key);
        for (int i = 0; i < keys.size(); ++i) {
            if (!nav->locate(key, {keys[i]}))
                continue;
            if (nav->fieldByName(QStringLiteral("INDEXER")).asInteger() != i || nav->fieldByName(QStringLiteral("INDEXER")).isNull()) {
                nav->edit();
                nav->fieldByName(QStringLiteral("INDEXER")).setAsInteger(i);
                nav->post();
            }
        }
    } catch (const std::exception &e) {
        nav->cancel();
        trv::logException(page.Where(QStringLiteral("SetNavigation")), e);
    }
    QSet<QString> seen;
    try {
        for (nav->first(); !nav->eof(); nav->next()) {
            const QString name = text(nav, "NAME");
            checkTileName(seen, name);
            TMTTile *t = newTile(content, TMTTile::TKind::Page, name, nav->fieldByName(QStringLiteral("INDEXER")).asInteger());
            bool isNumber = false;
            const int glyph = text(nav, "IMAGE").toInt(&isNumber);
            t->SetGlyph(isNumber ? glyph : 0);
            t->Label()->setText(text(nav, "CAPTION"));
            t->DragAuto = m_navMove;
            column->addWidget(t);
            t->show();
            t->Arrange(1.0);
            if (!FirstNavigation)
                FirstNavigation = t;
        }
        column->addStretch();
    } catch (const std::exception &e) {
        // The tiles drawn so far stay; nothing else of this run.
        column->addStretch();
        trv::logException(page.Where(QStringLiteral("SetNavigation")), e);
        lblBadButton->show();
        return;
    }
    for (TMTTile *t : NavTiles())
        t->Arrange(1.0);

    if (ClickNavName.isEmpty() || !NavTile(ClickNavName))
        ClickNavName = FirstNavigation ? FirstNavigation->objectName() : QString();
    highlightNavigation();
    if (!m_navMove)
        rectNavEdit->show();
    setPageIcons(true);
    lblNavStart->hide();
    rectButtons->show();
    SetButtons();
}

void TframeMTButtons::highlightNavigation()
{
    ClickNav = NavTile(ClickNavName);
    if (!m_navMove)
        for (TMTTile *t : NavTiles())
            t->SetFill(t == ClickNav ? accent() : kGainsboro);
    DataSet *nav = navs();
    page.Guard(QStringLiteral("SetNavigation/Highlight"), [&] {
        if (!nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        const TLoadingScope loading(Loading);
        edNavText->setText(text(nav, "CAPTION"));
        bool isNumber = false;
        const int glyph = text(nav, "IMAGE").toInt(&isNumber);
        if (!isNumber) {
            // A glyph that is no number is repaired to the first glyph.
            page.Edit(nav, QStringLiteral("SetNavigation/Image"), [&] { nav->fieldByName(QStringLiteral("IMAGE")).setAsString(QStringLiteral("1")); });
            gpNavImage->SetGlyphOrNone(1);
            if (ClickNav)
                ClickNav->SetGlyph(1);
        } else {
            gpNavImage->SetGlyphOrNone(glyph);
        }
    });
}

void TframeMTButtons::NavigationPressed(const QString &name)
{
    ClickNavName = name;
    highlightNavigation();
    SetButtons();
    imgNavTextSave->hide();
}

void TframeMTButtons::navTextChange()
{
    imgNavTextSave->setVisible(!edNavText->text().isEmpty());
    const bool valid = ZavCStuff::ValidString(edNavText->text(), QStringLiteral("MemberName"));
    rectNavText->setStyleSheet(valid ? QStringLiteral("QWidget#rectNavText { background: transparent; }")
                                     : QStringLiteral("QWidget#rectNavText { background: %1; }").arg(kCrimson.name()));
    rectNavText->setProperty("invalid", !valid);
    lblNavTextWarning->setVisible(!valid);
}

void TframeMTButtons::navGlyphChange()
{
    if (!Loading)
        SaveNavigation();
}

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

void TframeMTButtons::imgNewNavClick()
{
    DataSet *nav = navs();
    QString name;
    page.Guard(QStringLiteral("imgNewNavClick"), [&] {
        makeCurrentExport();
        const int n = nav->recordCount();
        name = QStringLiteral("Nav") + QString::number(n + 1) + QString::number(randomNumber());
        const int glyph = gpNavImage->Glyph();
        page.Append(nav, QStringLiteral("imgNewNavClick"), [&] {
            nav->fieldByName(QStringLiteral("NAME")).setAsString(fitted(nav, "NAME", name));
            nav->fieldByName(QStringLiteral("SCREEN")).setAsString(fitted(nav, "SCREEN", name));
            nav->fieldByName(QStringLiteral("CAPTION")).setAsString(QStringLiteral("Navigation ") + QString::number(n + 1));
            nav->fieldByName(QStringLiteral("INDEXER")).setAsInteger(n + 1);
            nav->fieldByName(QStringLiteral("IMAGE")).setAsString(QString::number(glyph));
            nav->fieldByName(QStringLiteral("MTEXPORTID")).setAsInteger(exportNr());
        });
        TOpenDataSets::MTNavSave();
        name = fitted(nav, "NAME", name);
    });
    if (name.isEmpty())
        return;
    ClickNavName = name;
    rectNavEdit->show();
    SetNavigation();
    edNavText->setFocus();
}

void TframeMTButtons::imgEditNavClick()
{
    rectNavEdit->setVisible(rectNavEdit->isHidden());
}

void TframeMTButtons::imgDeleteNavClick()
{
    DataSet *nav = navs();
    QString caption;
    bool found = false;
    page.Guard(QStringLiteral("imgDeleteNavClick"), [&] {
        found = nav->locate(QStringLiteral("NAME"), {ClickNavName});
        if (found)
            caption = text(nav, "CAPTION");
    });
    if (!found)
        return;
    const QString q = caption + QLatin1Char('\n') + QStringLiteral("Ben je zeker om deze navigatieknop te wissen?")
                      + QLatin1Char('\n') + QStringLiteral("Alle bedieningsknoppen die hieraan gelinkt zijn worden gewist.");
    if (trv::prompts().ask(q, int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::No,
                           trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    page.Guard(QStringLiteral("imgDeleteNavClick"), [&] {
        // The page's buttons, each with its action rows, then the page.
        DataSet *but = buts();
        QStringList names;
        if (nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            for (but->first(); !but->eof(); but->next())
                names << text(but, "NAME");
        for (const QString &b : names)
            ZavCStuff::DeleteButtonNActions(*acts(), *but, b);
        if (nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            page.Delete(nav, QStringLiteral("imgDeleteNavClick"));
        TOpenDataSets::MTNavSave();
        TOpenDataSets::MTButSave();
        TOpenDataSets::MTActSave();
    });
    SetNavigation();
}

void TframeMTButtons::imgCopyNavClick()
{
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
    page.Guard(QStringLiteral("imgCopyNavClick"), [&] {
        makeCurrentExport();
        if (!nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        const QString source = text(nav, "NAME");
        const QString caption = text(nav, "CAPTION");
        const QVariant image = nav->fieldByName(QStringLiteral("IMAGE")).value();
        const QVariant indexer = nav->fieldByName(QStringLiteral("INDEXER")).value();
        QList<Button> buttons;
        for (but->first(); !but->eof(); but->next()) {
            auto v = [&](const char *f) { return but->fieldByName(QLatin1String(f)).value(); };
            Button b{v("ACTIONID"), v("BUTCAP"), v("GLYPHON"), v("INDEXER"), v("STARTIT"), v("DIM"), v("BTNNAME"), v("GROUP"), v("ADDRESS"), {}};
            for (act->first(); !act->eof(); act->next()) {
                auto a = [&](const char *f) { return act->fieldByName(QLatin1String(f)).value(); };
                b.lines << Line{act->fieldByName(QStringLiteral("REGISTER")).asInteger(), a("ACTIONID"), a("FUNCTION"), a("FLANK"),
                                a("ON_OFF"), a("DATAAD"), a("DATAGR"), a("DATANAME")};
            }
            buttons << b;
        }

        const QString name = fitted(nav, "NAME", source.left(5) + QString::number(randomNumber()));
        if (!page.Append(nav, QStringLiteral("imgCopyNavClick"), [&] {
                nav->fieldByName(QStringLiteral("NAME")).setAsString(name);
                nav->fieldByName(QStringLiteral("SCREEN")).setAsString(name);
                nav->fieldByName(QStringLiteral("CAPTION")).setAsString(fitted(nav, "CAPTION", caption + QStringLiteral("copy")));
                nav->fieldByName(QStringLiteral("IMAGE")).setValue(image);
                nav->fieldByName(QStringLiteral("INDEXER")).setValue(indexer);
                nav->fieldByName(QStringLiteral("MTEXPORTID")).setAsInteger(exportNr());
            }))
            return;
        TOpenDataSets::MTNavSave();
        nav->locate(QStringLiteral("NAME"), {name}); // the new page's buttons follow
        for (const Button &b : buttons) {
            const QString bname = fitted(but, "NAME", QStringLiteral("btn_") + QString::number(buttons.size() + 1)
                                                          + QString::number(randomNumber()));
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
            for (int reg = 1; reg <= 4; ++reg) {
                const Line *src = nullptr;
                for (const Line &l : b.lines)
                    if (l.reg == reg)
                        src = &l;
                page.Append(act, QStringLiteral("imgCopyNavClick/Action"), [&] {
                    act->fieldByName(QStringLiteral("BUTTON")).setAsString(bname);
                    act->fieldByName(QStringLiteral("SCREEN")).setAsString(name);
                    act->fieldByName(QStringLiteral("NAME")).setAsString(fitted(act, "NAME", name + bname));
                    act->fieldByName(QStringLiteral("REGISTER")).setAsInteger(reg);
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
    for (QPushButton *b : {imgDeleteBut, imgMoveBut, imgUseButton, imgEditBut})
        b->setEnabled(enabled);
    cbDragDropBut->setEnabled(false);
    cbUse->setEnabled(false);
    // While the buttons move, none is operated, made, edited or deleted.
    for (QPushButton *b : {imgUseButton, imgNewButton, imgDeleteBut, imgEditBut})
        if (m_butMove)
            b->setEnabled(false);
    if (!m_butMove)
        imgNewButton->setEnabled(true);
}

void TframeMTButtons::paintPreview()
{
    const mtlayout::TView view = mtlayout::ViewOf(View);
    QPalette p = rectPreview->palette();
    if (view != mtlayout::TView::TC && cbColor->isChecked()) {
        // The preview's background picture.
        QLinearGradient g(0, 0, 1, 1);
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
    if (View.isEmpty())
        View = QStringLiteral("Phone");
    const mtlayout::TView view = mtlayout::ViewOf(View);
    paintPreview();
    FirstButton = nullptr;
    const TLoadingScope loading(Loading);
    fsbButtons = newScrollBox(rectPreview, "fsbButtons", fsbButtons);
    placeOverlays();

    DataSet *but = buts();
    DataSet *act = acts();
    bool any = false;
    page.Guard(QStringLiteral("SetButtons/Filter"), [&] {
        but->setFiltered(false);
        act->setFiltered(false);
        any = but->active() && !but->isEmpty() && navs()->locate(QStringLiteral("NAME"), {ClickNavName});
    });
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
    try {
        const QString key = QStringLiteral("MTBUTID");
        const QList<QVariant> keys = rowKeys(but, key);
        for (int i = 0; i < keys.size(); ++i) {
            if (!but->locate(key, {keys[i]}))
                continue;
            act->first();
            const QString name = TFindName::GiveAName(*act, true);
            const QString actionId = FoundActionID;
            const trv::Field &idx = but->fieldByName(QStringLiteral("INDEXER"));
            // A row whose order and name stand already is left as it is.
            if (idx.isNull() || idx.asInteger() != i || text(but, "BTNNAME") != fitted(but, "BTNNAME", name)
                || text(but, "ACTIONID") != actionId) {
                but->edit();
                but->fieldByName(QStringLiteral("INDEXER")).setAsInteger(i);
                but->fieldByName(QStringLiteral("BTNNAME")).setAsString(name);
                but->fieldByName(QStringLiteral("ACTIONID")).setAsString(actionId);
                but->post();
            }
        }
    } catch (const std::exception &e) {
        but->cancel();
        trv::logException(page.Where(where), e);
    }
    QSet<QString> seen;
    const TMTTile::TKind kind = view == mtlayout::TView::TC ? TMTTile::TKind::MonitorButton : TMTTile::TKind::Button;
    try {
        for (but->first(); !but->eof(); but->next()) {
            const QString name = text(but, "NAME");
            checkTileName(seen, name);
            TMTTile *t = newTile(content, kind, name, but->fieldByName(QStringLiteral("INDEXER")).asInteger());
            const int dim = but->fieldByName(QStringLiteral("DIM")).asInteger();
            t->SetGlyph(dim >= 0 && dim < ZavCStuff::instance().imgToucMobList.size() ? dim : 0);
            const QString butCap = text(but, "BUTCAP");
            QString caption;
            if (text(but, "ACTIONID").isEmpty())
                caption = kNoData;
            else if (!butCap.isEmpty())
                caption = butCap;
            else if (!text(but, "BTNNAME").isEmpty())
                caption = text(but, "BTNNAME");
            else
                caption = text(but, "ActionCapt");
            t->Label()->setText(caption);
            t->DragAuto = m_butMove;
            // An "EmptyButton" keeps its place in the grid, unseen.
            t->setVisible(butCap != kEmptyButton);
            if (!FirstButton)
                FirstButton = t;
        }
    } catch (const std::exception &e) {
        trv::logException(page.Where(where), e);
        lblBadButton->show();
        layoutPreview();
        return;
    }
    setButtonIcons(true);
    lblButStart->hide();
    layoutPreview();
    SetButtonDetails();
}

void TframeMTButtons::layoutPreview()
{
    const mtlayout::TView view = mtlayout::ViewOf(View);
    const QSize area = rectPreviewArea->size();
    const double scale = view == mtlayout::TView::TC ? 1.0 : m_scale;
    if (view == mtlayout::TView::TC) {
        rectPreview->setGeometry(0, 0, area.width(), area.height());
    } else {
        const int w = mtlayout::PreviewWidth(view);
        loScale->setVisible(w > area.width());
        // Centred; a preview wider than its area starts at its left edge,
        // so that its first column shows and the scale brings in the rest.
        const int shown = int(std::lround(w * scale));
        rectPreview->setGeometry(std::max(0, (area.width() - shown) / 2), 0, shown, area.height());
    }
    if (!fsbButtons)
        return;
    if (rectPreview->layout())
        rectPreview->layout()->removeWidget(fsbButtons);
    fsbButtons->setGeometry(rectPreview->rect().adjusted(2, 2, -2, -2));
    QWidget *content = fsbButtons->widget();
    const QList<TMTTile *> tiles = ButTiles();
    QRectF bounds;
    const QSizeF box = fsbButtons->size();
    for (int i = 0; i < tiles.size(); ++i) {
        const QRectF r = view == mtlayout::TView::TC ? mtlayout::MonitorTile(box, i) : mtlayout::GridTile(view, i, scale);
        tiles[i]->setGeometry(r.toRect());
        tiles[i]->Arrange(scale);
        bounds |= r;
    }
    content->resize(std::max(int(std::ceil(bounds.right())), fsbButtons->viewport()->width()),
                    std::max(int(std::ceil(bounds.bottom())) + int(12 * scale), 10));
}

bool TframeMTButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == rectPreviewArea && event->type() == QEvent::Resize)
        layoutPreview();
    return QWidget::eventFilter(watched, event);
}

void TframeMTButtons::ScaleTrackChange()
{
    m_scale = ScaleTrack->value() / 10.0;
    lblScale->setText(QString::number(std::lround(m_scale * 100)) + QLatin1Char('%'));
    layoutPreview();
}

void TframeMTButtons::SetButtonDetails()
{
    const TLoadingScope loading(Loading);
    rectButCap->hide();
    rectActivateFile->hide();
    imgCBInvisible->hide();
    imgCBVisible->show();
    DataSet *but = buts();
    bool exists = false;
    page.Guard(QStringLiteral("SetButtonDetails"), [&] {
        if (!but->active() || but->isEmpty() || !navs()->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        if (ClickButName.isEmpty() || !but->locate(QStringLiteral("NAME"), {ClickButName})) {
            but->first();
            ClickButName = text(but, "NAME");
        }
        exists = !but->isEmpty();
    });
    if (!exists) {
        ClickBut = nullptr;
        rectSwitchData->hide();
        return;
    }
    if (!m_butMove)
        rectSwitchData->show();
    highlightButtons();
    page.Guard(QStringLiteral("SetButtonDetails/Fill"), [&] {
        Actions->Fill();
        const int dim = but->fieldByName(QStringLiteral("DIM")).asInteger();
        gpButImage->SetGlyphOrNone(dim);
        const QString startIt = text(but, "STARTIT");
        edActivateFile->setText(startIt);
        rectActivateFile->setVisible(!startIt.isEmpty());
        lblAutoCaption->setText(QStringLiteral("Automatisch: (") + text(but, "ActionCapt") + QLatin1Char(')'));
        const QString cap = text(but, "BUTCAP");
        edButCap->setText(cap);
        rectButCap->setVisible(!cap.isEmpty());
    });
}

void TframeMTButtons::highlightButtons()
{
    ClickBut = ButTile(ClickButName);
    if (!m_butMove)
        for (TMTTile *t : ButTiles())
            t->SetFill(t == ClickBut ? accent() : kGainsboro);
}

void TframeMTButtons::ButtonPressed(const QString &name, Qt::MouseButton button)
{
    TMTTile *t = ButTile(name);
    ClickBut = t;
    ClickButName = name;
    Actions->RetLine = 1;
    if (!m_butMove)
        for (TMTTile *o : ButTiles())
            if (o != t)
                o->SetFill(kGainsboro);
    if (t && button == Qt::LeftButton)
        t->SetFill(accent());
    page.Guard(QStringLiteral("btnButButtonMouseDown"), [&] { buts()->locate(QStringLiteral("NAME"), {name}); });
    if (cbUse->isChecked() && button == Qt::LeftButton)
        Actions->LivePress(name);
}

void TframeMTButtons::ButtonReleased(Qt::MouseButton button)
{
    if (ClickBut && cbUse->isChecked() && button == Qt::LeftButton)
        Actions->LiveRelease(ClickButName);
    SetButtonDetails();
}

void TframeMTButtons::butGlyphChange()
{
    if (!Loading)
        editClickedButton(QStringLiteral("gpButImageChange"),
                          [this](DataSet *but) { but->fieldByName(QStringLiteral("DIM")).setAsInteger(gpButImage->Glyph()); });
}

void TframeMTButtons::editClickedButton(const QString &method, const std::function<void(trv::DataSet *)> &fill)
{
    DataSet *but = buts();
    bool found = false;
    page.Guard(method, [&] { found = but->locate(QStringLiteral("NAME"), {ClickButName}); });
    if (!found)
        return;
    page.Edit(but, method, [&] { fill(but); });
    SetButtons();
}

void TframeMTButtons::openPicker(TMTGlyph *glyph)
{
    TImageSelecter *picker = TImageSelecter::Instance();
    picker->ReturnVal = glyph;
    picker->ShowImages(glyph->Glyph());
    picker->ShowModal();
}

void TframeMTButtons::imgNewButtonClick()
{
    DataSet *nav = navs();
    DataSet *but = buts();
    DataSet *act = acts();
    const int remembered = gpButImage->Glyph();
    QString name;
    page.Guard(QStringLiteral("imgNewButtonClick"), [&] {
        makeCurrentExport();
        if (!nav->locate(QStringLiteral("NAME"), {ClickNavName}))
            return;
        const QString screen = text(nav, "SCREEN");
        but->setFiltered(false);
        const int n = but->recordCount();
        const QString candidate = fitted(but, "NAME", QStringLiteral("bt_") + QString::number(n + 1) + QString::number(randomNumber()));
        if (!page.Append(but, QStringLiteral("imgNewButtonClick"), [&] {
                but->fieldByName(QStringLiteral("NAME")).setAsString(candidate);
                but->fieldByName(QStringLiteral("SCREEN")).setAsString(screen);
                but->fieldByName(QStringLiteral("INDEXER")).setAsInteger(n + 1);
            }))
            return;
        TOpenDataSets::MTButSave();
        but->locate(QStringLiteral("NAME"), {candidate}); // its action rows follow
        for (int reg = 1; reg <= 4; ++reg)
            page.Append(act, QStringLiteral("imgNewButtonClick/Action"), [&] {
                act->fieldByName(QStringLiteral("REGISTER")).setAsInteger(reg);
                act->fieldByName(QStringLiteral("SCREEN")).setAsString(screen);
                act->fieldByName(QStringLiteral("BUTTON")).setAsString(candidate);
                // The page and the button together may pass the column's
                // size; nothing reads the name, so it is kept cut.
                act->fieldByName(QStringLiteral("NAME")).setAsString(fitted(act, "NAME", screen + candidate));
            });
        TOpenDataSets::MTActSave();
        name = candidate;
    });
    if (name.isEmpty())
        return;
    ClickButName = name;
    SetNavigation();
    // The glyph shown before, stored through the glyph's change (glyph 0 gives 1).
    gpButImage->SetGlyphOrNone(remembered == 0 ? 1 : remembered);
    // Its first line's target.
    Actions->NewAction();
}

void TframeMTButtons::imgDeleteButClick()
{
    if (trv::prompts().ask(QStringLiteral("Bevestig dat je deze knop wil wissen."),
                           int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::Yes)
        == trv::PromptButton::Yes)
        page.Guard(QStringLiteral("imgDeleteButClick"), [&] { ZavCStuff::DeleteButtonNActions(*acts(), *buts(), ClickButName); });
    SetButtons();
}

void TframeMTButtons::imgEditButClick()
{
    rectSwitchData->setVisible(rectSwitchData->isHidden());
}

void TframeMTButtons::SaveButCap()
{
    editClickedButton(QStringLiteral("Image8Click"), [this](DataSet *but) {
        if (edButCap->text().isEmpty())
            but->fieldByName(QStringLiteral("BUTCAP")).clear();
        else
            but->fieldByName(QStringLiteral("BUTCAP")).setAsString(edButCap->text());
    });
}

void TframeMTButtons::SaveActivateFile()
{
    editClickedButton(QStringLiteral("Image9Click"),
                      [this](DataSet *but) { but->fieldByName(QStringLiteral("STARTIT")).setAsString(edActivateFile->text()); });
}

void TframeMTButtons::btnActivateFileClick()
{
    const QString file = trv::prompts().openFile(QStringLiteral("Selecteer een bestand"), QString(), QStringLiteral("*.*"));
    if (!file.isEmpty())
        edActivateFile->setText(file);
}

void TframeMTButtons::imgUseButtonClick()
{
    cbUse->setChecked(!cbUse->isChecked());
    showUseLabel();
}

// ------------------------------------------------------ views and scale

void TframeMTButtons::imgViewPhoneClick()
{
    if (ZavTheLocations::instance().ProjDir.isEmpty())
        return;
    placeOverlays();
    rectViews->show();
    rectViews->raise();
}

void TframeMTButtons::ChooseView(const QString &view)
{
    ScaleTrack->setValue(ScaleTrack->maximum());
    View = mtlayout::ViewName(mtlayout::ViewOf(view));
    rectViews->hide();
    SetButtons();
}

// ------------------------------------------------- move modes, drag, drop

void TframeMTButtons::imgMoveNavClick()
{
    m_navMove = !m_navMove;
    cbDragDropNav->setChecked(m_navMove);
    if (m_navMove) {
        rectNavEdit->hide();
        for (TMTTile *t : NavTiles()) {
            t->DragAuto = true;
            t->SetFill(kGainsboro);
        }
        lblMoveNav->setText(QStringLiteral("Verplaatsen!"));
        setPageIcons(true);
        return;
    }
    for (TMTTile *t : NavTiles())
        t->DragAuto = false;
    SetNavigation();
}

void TframeMTButtons::imgMoveButClick()
{
    m_butMove = !m_butMove;
    cbDragDropBut->setChecked(m_butMove);
    if (m_butMove) {
        rectSwitchData->hide();
        for (TMTTile *t : ButTiles()) {
            t->DragAuto = true;
            t->SetFill(kGainsboro);
        }
        lblUse->setText(kMoveBut);
        setButtonIcons(true);
        return;
    }
    for (TMTTile *t : ButTiles())
        t->DragAuto = false;
    showUseLabel();
    SetButtons();
}

void TframeMTButtons::tilePressed(TMTTile *t, QMouseEvent *e)
{
    const bool page_ = t->Kind() == TMTTile::TKind::Page;
    if (t->DragAuto && e->button() == Qt::LeftButton) {
        // A drag starts instead of a press.
        (page_ ? StartDragNav : StartDragBut) = t->TagString();
        t->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (page_)
        NavigationPressed(t->objectName());
    else
        ButtonPressed(t->objectName(), e->button());
}

TMTTile *TframeMTButtons::tileAt(TMTTile *from, const QPointF &globalPos) const
{
    const QList<TMTTile *> tiles = from->Kind() == TMTTile::TKind::Page ? NavTiles() : ButTiles();
    for (TMTTile *t : tiles)
        if (t->isVisible() && t->rect().contains(t->mapFromGlobal(globalPos.toPoint())))
            return t;
    return nullptr;
}

void TframeMTButtons::tileReleased(TMTTile *t, QMouseEvent *e)
{
    const bool page_ = t->Kind() == TMTTile::TKind::Page;
    if (t->DragAuto && e->button() == Qt::LeftButton) {
        t->unsetCursor();
        // Dropped only on a tile of the same list.
        TMTTile *target = tileAt(t, e->globalPosition());
        const QString start = page_ ? StartDragNav : StartDragBut;
        if (!target || start.isEmpty())
            return;
        (page_ ? StopDragNav : StopDragBut) = target->TagString();
        if (page_)
            btnNavButtonDragDrop(start.toInt(), target->Tag());
        else
            btnButButtonDragDrop(start.toInt(), target->Tag());
        return;
    }
    if (!page_ && ClickBut)
        ButtonReleased(e->button());
}

void TframeMTButtons::tileHover(TMTTile *t, bool entered)
{
    const bool page_ = t->Kind() == TMTTile::TKind::Page;
    if ((page_ ? m_navMove : m_butMove) || t == (page_ ? ClickNav.data() : ClickBut.data()))
        return;
    t->SetFill(entered ? kDimGrey : kGainsboro);
}

void TframeMTButtons::btnButButtonDragDrop(int s, int t)
{
    if (timerDragDrop.isActive())
        return; // the last drop is still being shown
    page.Guard(QStringLiteral("btnButButtonDragDrop"), [&] {
        DataSet *but = buts();
        navs()->locate(QStringLiteral("NAME"), {ClickNavName});
        but->setFiltered(false);
        mtlayout::MoveRow(*but, s, t);
    });
    startDragDelay(rectButtons);
    page.Guard(QStringLiteral("btnButButtonDragDrop/Save"), [] { TOpenDataSets::MTButSave(); });
    SetNavigation();
}

void TframeMTButtons::btnNavButtonDragDrop(int s, int t)
{
    if (timerDragDrop.isActive())
        return;
    bool found = false;
    page.Guard(QStringLiteral("btnNavButtonDragDrop"), [&] {
        makeCurrentExport();
        found = mtlayout::MoveRow(*navs(), s, t);
    });
    if (found) {
        startDragDelay(rectNavigation);
        page.Guard(QStringLiteral("btnNavButtonDragDrop/Save"), [] { TOpenDataSets::MTNavSave(); });
    }
    SetNavigation();
}

void TframeMTButtons::startDragDelay(QWidget *area)
{
    placeOverlays();
    rectWaiting->show();
    rectWaiting->raise();
    area->setEnabled(false);
    timerDragDrop.start();
}

void TframeMTButtons::dragDelayDone()
{
    timerDragDrop.stop();
    rectWaiting->hide();
    rectButtons->setEnabled(true);
    rectNavigation->setEnabled(true);
    m_navMove = m_butMove = false;
    cbDragDropNav->setChecked(false);
    cbDragDropBut->setChecked(false);
    SetNavigation();
}
