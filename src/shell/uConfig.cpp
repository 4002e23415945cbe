// The settings form: its pages, the tiles, the header, opening and leaving
// the form, and the pages that hold one setting each (bus logging,
// language, help, home server). The bus connection is in
// uConfigConnection.cpp, the software page in uConfigSoftware.cpp.
#include "shell/uConfig.h"

#include "bus/TRV_BusConnection.h"
#include "bus/frFindUSB.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/MainNavigation.h"
#include "shell/NavigationTiles.h"
#include "shell/ScreenTranslator.h"
#include "shell/frDosGeg.h"
#include "shell/uMainform.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The width also fixes the place of the badge on the "Project gegevens" tile, see
// buildTilesPage().
constexpr int kTileWidth = 190;
constexpr int kTileHeight = 130;

// A flag of the language page, drawn: three bands, or the crosses of the
// English one.
QPixmap flagPicture(const QString &code)
{
    // The same 60 by 40 as the icon size in buildLanguagePage(), so the picture is shown unscaled.
    const int w = 60, h = 40;
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // Each band is one pixel larger than a third, which hides the seams where 40 / 3 is no whole
    // number; the next band paints over the surplus. With vertical bands the first covers 0 to 21
    // and the second starts at 20. What the last one has too much falls outside the picture.
    auto bands = [&](const std::array<QColor, 3> &c, bool vertical) {
        for (int i = 0; i < 3; ++i) {
            if (vertical)
                p.fillRect(QRectF(i * w / 3.0, 0, w / 3.0 + 1, h), c[size_t(i)]);
            else
                p.fillRect(QRectF(0, i * h / 3.0, w, h / 3.0 + 1), c[size_t(i)]);
        }
    };
    // These are the program's own language codes, the ones the settings store: German is "ge". Any
    // code not named here gets the English flag.
    if (code == QLatin1String("nl")) {
        bands({QColor(0xAE, 0x1C, 0x28), Qt::white, QColor(0x21, 0x46, 0x8B)}, false);
    } else if (code == QLatin1String("ge")) {
        bands({Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, false);
    } else if (code == QLatin1String("fr")) {
        bands({QColor(0x00, 0x55, 0xA4), Qt::white, QColor(0xEF, 0x41, 0x35)}, true);
    } else {
        p.setRenderHint(QPainter::Antialiasing);
        // The order of painting makes the picture: white diagonals, thinner red ones on them, then
        // the white upright cross over both and the red one on top. The white bar runs from 24 to
        // 36 across the width and the red one from 26.5 to 33.5, which leaves a white edge of 2.5
        // on each side.
        p.fillRect(pm.rect(), QColor(0x01, 0x21, 0x69));
        p.setPen(QPen(Qt::white, 8));
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), 3));
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.fillRect(QRectF(w / 2.0 - 6, 0, 12, h), Qt::white);
        p.fillRect(QRectF(0, h / 2.0 - 6, w, 12), Qt::white);
        p.fillRect(QRectF(w / 2.0 - 3.5, 0, 7, h), QColor(0xC8, 0x10, 0x2E));
        p.fillRect(QRectF(0, h / 2.0 - 3.5, w, 7), QColor(0xC8, 0x10, 0x2E));
    }
    // The grey outline sets the white bands off from a light background. The rectangle is one less
    // in width and height because drawRect() with a pen of 1 reaches one pixel further; otherwise
    // the right and bottom lines would be lost.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    return pm;
}

} // namespace

// Builds the whole form except its two frames: FormCreate() adds the USB frame and the first click
// on "Project gegevens" adds the project data. The order matters, since the builders use loMain
// and tcMain as parents. FormCreate() has to run before the first FormShow(), which uses the USB
// frame.
TConfig::TConfig(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("TConfig"));
    setWindowTitle(QStringLiteral("Systeem instellingen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    loMain = trv::ui::named<QWidget>(this, QStringLiteral("loMain"));
    root->addWidget(loMain);
    auto *lay = new QVBoxLayout(loMain);
    lay->setContentsMargins(12, 8, 12, 8);
    lay->addWidget(buildHeader());

    tcMain = trv::ui::named<QStackedWidget>(loMain, QStringLiteral("tcMain"));
    tiMain = buildTilesPage();
    tiConnnection = buildConnectionPage();
    tiBusMonitor = buildBusMonitorPage();
    tiSoftware = buildSoftwarePage();
    tiLanguage = buildLanguagePage();
    tiDosGeg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiDosGeg"));
    // This page starts with an empty layout; rectDosGegClick() puts the frame into it on the first
    // visit.
    new QVBoxLayout(tiDosGeg);
    tiHelp = buildHelpPage();
    tiHGW = buildHGWPage();
    tiBluetoothTeth = notActivePage("tiBluetoothTeth");
    tiWifiTeth = notActivePage("tiWifiTeth");
    // Pages are selected by pointer and not by index, so their order is free. A page left out of
    // this list could not be shown, as slideTo() needs it in the stack.
    for (QWidget *w : {tiMain, tiConnnection, tiBusMonitor, tiSoftware, tiLanguage, tiDosGeg, tiHelp, tiHGW,
                       tiBluetoothTeth, tiWifiTeth})
        tcMain->addWidget(w);
    lay->addWidget(tcMain, 1);
    buildPictureSources();

    // Fires once per start, after FindServersMs; it is prepared here but not started.
    tiFindServers = new trv::Timer(this);
    tiFindServers->setObjectName(QStringLiteral("tiFindServers"));
    tiFindServers->setSingleShot(true);
    tiFindServers->setInterval(FindServersMs);
    tiFindServers->onTimeout = [this] { tiFindServersTimer(); };
    // Comes last because it connects widgets that the builders above have to make first.
    wire();
}

TConfig::~TConfig() = default;

// ------------------------------------------------------------------ building

QMenu *TConfig::helpMenu(QToolButton *picture, const char *name)
{
    // The picture owns the menu, so the two go together.
    auto *menu = new QMenu(picture);
    menu->setObjectName(QString::fromLatin1(name));
    // Without this policy Qt does not emit customContextMenuRequested. The signal gives the
    // position within the picture, while popup() wants it on the screen, hence the mapping.
    picture->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(picture, &QWidget::customContextMenuRequested, menu,
                     [picture, menu](const QPoint &at) { menu->popup(picture->mapToGlobal(at)); });
    return menu;
}

QToolButton *TConfig::helpPicture(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = trv::ui::named<QToolButton>(parent, QString::fromLatin1(name), hint);
    b->setText(QStringLiteral("?"));
    b->setFixedSize(28, 28);
    // A radius of 14 is half of the fixed size of 28 and makes the button a circle; the two
    // numbers must change together.
    b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #808080; border-radius: 14px; font-weight: bold; }"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QWidget *TConfig::buildHeader()
{
    auto *header = trv::ui::named<QFrame>(loMain, QStringLiteral("rectHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 4);
    btnBack = trv::ui::button(header, QStringLiteral("btnBack"), QStringLiteral("\u2190"),
                              QStringLiteral("Keer terug naar het hoofdscherm"));
    btnBack->setFixedSize(40, 32);
    lblTitle = trv::ui::label(header, QStringLiteral("lblTitle"), QStringLiteral("Systeem instellingen"));
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    lblTitle->setFont(f);
    imgHelp = helpPicture(header, "imgHelp", QStringLiteral("Help bij het configuratiescherm"));
    pmHelp = helpMenu(imgHelp, "pmHelp");
    QAction *allow = pmHelp->addAction(QStringLiteral("AllowBusConnection (ADVANCED!!)"));
    allow->setObjectName(QStringLiteral("mAllowBusConnection"));
    // The tile does not exist yet while the header is built. The lambda holds only this and looks
    // the tile up when the menu item is chosen. The tile stays enabled until FormShow() or
    // FormActivate() sets it again.
    connect(allow, &QAction::triggered, this, [this] { rectBusConnection->setEnabled(true); });
    row->addWidget(btnBack);
    row->addSpacing(8);
    row->addWidget(lblTitle);
    row->addStretch();
    row->addWidget(imgHelp);
    return header;
}

QWidget *TConfig::buildTilesPage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiMain"));
    auto *v = new QVBoxLayout(pg);
    v->setSpacing(10);
    QColor accent = QColor::fromString(TKVSXEAppIniSettings::AccentColor());
    // A stored accent that is no valid color is replaced by the first swatch, so AccentSwatches()
    // must not be empty.
    if (!accent.isValid())
        accent = QColor::fromString(AccentSwatches().constFirst());
    // Makes one tile with a large glyph above a bold caption. The parent is the group box, which
    // therefore has to exist before its tiles; group() adds them to its row afterwards.
    auto tile = [&](QWidget *parent, const char *name, const QString &glyph, const QString &caption) {
        auto *t = new TNavTile(0, accent, parent);
        t->setObjectName(QString::fromLatin1(name));
        t->setFixedSize(kTileWidth, kTileHeight);
        auto *tl = new QVBoxLayout(t);
        tl->setContentsMargins(8, 8, 8, 10);
        auto *g = new QLabel(glyph, t);
        QFont gf = g->font();
        gf.setPointSize(gf.pointSize() + 20);
        g->setFont(gf);
        g->setAlignment(Qt::AlignCenter);
        auto *c = new QLabel(caption, t);
        QFont cf = c->font();
        cf.setBold(true);
        c->setFont(cf);
        c->setAlignment(Qt::AlignCenter);
        // The labels cover most of the tile. Being transparent for the mouse, they let the click
        // through to the tile, which is what OnClick depends on.
        for (QLabel *l : {g, c})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        tl->addWidget(g, 1);
        tl->addWidget(c);
        return t;
    };
    auto group = [&](const QString &title, std::initializer_list<TNavTile *> tiles, QGroupBox *box) {
        box->setTitle(title);
        auto *row = new QHBoxLayout(box);
        row->setSpacing(12);
        for (TNavTile *t : tiles)
            row->addWidget(t);
        // The stretch takes the spare width, so the tiles of every group line up at the left.
        row->addStretch();
        v->addWidget(box);
    };
    auto *gbSoftware = trv::ui::named<QGroupBox>(pg, QStringLiteral("gbSoftware"));
    rectSoftSett = tile(gbSoftware, "rectSoftSett", QStringLiteral("\u2699"), QStringLiteral("Software instellingen"));
    rectHelp = tile(gbSoftware, "rectHelp", QStringLiteral("?"), QStringLiteral("Help"));
    rectHGW = tile(gbSoftware, "rectHGW", QStringLiteral("\u2302"), QStringLiteral("HGW instellingen"));
    group(QStringLiteral("Software"), {rectSoftSett, rectHelp, rectHGW}, gbSoftware);

    auto *gbBus = trv::ui::named<QGroupBox>(pg, QStringLiteral("gbBus"));
    rectBusConnection = tile(gbBus, "rectBusConnection", QStringLiteral("\u21C4"), QStringLiteral("Busverbinding"));
    rectBusLogging = tile(gbBus, "rectBusLogging", QStringLiteral("\u2630"), QStringLiteral("Bus logging"));
    group(QStringLiteral("Bus"), {rectBusConnection, rectBusLogging}, gbBus);

    auto *gbProject = trv::ui::named<QGroupBox>(pg, QStringLiteral("gbProject"));
    rectNewProject = tile(gbProject, "rectNewProject", QStringLiteral("\u2750"), QStringLiteral("Nieuw/recent project"));
    rectDosGeg = tile(gbProject, "rectDosGeg", QStringLiteral("\u270E"), QStringLiteral("Project gegevens"));
    rectLanguage = tile(gbProject, "rectLanguage", QStringLiteral("Aa"), QStringLiteral("Taal instellingen"));
    group(QStringLiteral("Project"), {rectNewProject, rectDosGeg, rectLanguage}, gbProject);

    // The badge in the top right corner of "Project gegevens".
    lblDosGegBadge = trv::ui::label(rectDosGeg, QStringLiteral("lblDosGegBadge"), QStringLiteral("1"),
                                    QStringLiteral("De projectgegevens zijn nog niet volledig"));
    lblDosGegBadge->setAlignment(Qt::AlignCenter);
    lblDosGegBadge->setFixedSize(22, 22);
    // As with the help picture, the radius is half the size: 11 for 22.
    lblDosGegBadge->setStyleSheet(QStringLiteral("QLabel { background: #d02020; color: white; border-radius: 11px; "
                                                 "font-weight: bold; }"));
    // The badge is in no layout and is placed by hand. On a tile 190 wide it starts at 162 and
    // ends at 184, so 6 pixels stay free at the right, as many as at the top.
    lblDosGegBadge->move(kTileWidth - 28, 6);
    // A click on the badge opens the project data like a click beside it.
    lblDosGegBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addStretch();
    return pg;
}

QWidget *TConfig::buildBusMonitorPage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiBusMonitor"));
    auto *v = new QVBoxLayout(pg);
    cbLogging = trv::ui::checkBox(pg, QStringLiteral("cbLogging"), QStringLiteral("Data loggen en opslaan"),
                                  QStringLiteral("Aan: deze sessie slaat alle gebeurtenissen (op de bus) op in een "
                                                 "tijdelijke map in het project."));
    // The explanation under the box is taken from its tool tip, so the text is written once.
    auto *hint = new QLabel(cbLogging->toolTip(), pg);
    hint->setWordWrap(true);
    v->addWidget(cbLogging);
    v->addWidget(hint);
    v->addStretch();
    return pg;
}

QWidget *TConfig::buildLanguagePage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiLanguage"));
    auto *g = new QGridLayout(pg);
    g->setHorizontalSpacing(16);
    // The group makes the four radio buttons exclusive, and ShowLanguage() reaches it through
    // rbDutch.
    auto *group = new QButtonGroup(pg);
    // The flag and radio parameters are references to the members, so the lambda fills imgFlagNL,
    // rbDutch and the others as well as the grid.
    auto row = [&](QToolButton *&flag, QRadioButton *&radio, const char *flagName, const char *radioName,
                   const QString &text, const QString &code) {
        flag = trv::ui::named<QToolButton>(pg, QString::fromLatin1(flagName), text);
        flag->setIcon(QIcon(flagPicture(code)));
        flag->setIconSize(QSize(60, 40));
        flag->setAutoRaise(true);
        flag->setCursor(Qt::PointingHandCursor);
        radio = trv::ui::withText<QRadioButton>(pg, QString::fromLatin1(radioName), text);
        group->addButton(radio);
        // Read once for both widgets: adding the flag raises rowCount(), and a second reading
        // would put the radio button one row lower. An empty grid already counts one row, so the
        // first language goes into row 1.
        const int r = g->rowCount();
        g->addWidget(flag, r, 0);
        g->addWidget(radio, r, 1);
        connect(flag, &QToolButton::clicked, this, [this, code] { SetLanguage(code); });
        // clicked and not toggled: clicked comes from the user, while toggled would also fire when
        // ShowLanguage() sets the buttons and would call SetLanguage() again. The code is copied
        // into the lambda, as the parameter is gone by the time of the click.
        connect(radio, &QRadioButton::clicked, this, [this, code] { SetLanguage(code); });
    };
    row(imgFlagNL, rbDutch, "imgFlagNL", "rbDutch", QStringLiteral("Nederlands"), QStringLiteral("nl"));
    row(imgFlagDE, rbGerman, "imgFlagDE", "rbGerman", QStringLiteral("Deutsch"), QStringLiteral("ge"));
    row(imgFlagFR, rbFrench, "imgFlagFR", "rbFrench", QStringLiteral("Fran\u00E7ais"), QStringLiteral("fr"));
    row(imgFlagEN, rbEnglish, "imgFlagEN", "rbEnglish", QStringLiteral("English"), QStringLiteral("en"));
    g->setColumnStretch(2, 1);
    // The row after the last language takes the spare height and keeps the rows together at the
    // top.
    g->setRowStretch(g->rowCount(), 1);
    return pg;
}

QWidget *TConfig::buildHelpPage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiHelp"));
    auto *v = new QVBoxLayout(pg);
    btnWebVersion = trv::ui::button(pg, QStringLiteral("btnWebVersion"), QStringLiteral("Web Version"));
    btnPDF = trv::ui::button(pg, QStringLiteral("btnPDF"), QStringLiteral("PDF"));
    for (QPushButton *b : {btnWebVersion, btnPDF}) {
        b->setMinimumHeight(40);
        // Left alignment keeps the buttons at their own width; without it the layout would stretch
        // them across the page.
        v->addWidget(b, 0, Qt::AlignLeft);
    }
    v->addStretch();
    return pg;
}

QWidget *TConfig::buildHGWPage()
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiHGW"));
    auto *v = new QVBoxLayout(pg);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Instellingen voor de HGW (Korvanel Home Server)"), pg));
    row->addStretch();
    imgHGWHelp = helpPicture(pg, "imgHGWHelp", QStringLiteral("Help bij de instellingen van de HGW"));
    row->addWidget(imgHGWHelp);
    v->addLayout(row);
    // The home server's settings are not edited here.
    btnHGWSave = trv::ui::button(pg, QStringLiteral("btnHGWSave"), QStringLiteral("Bewaar"));
    btnHGWSave->setEnabled(false);
    v->addWidget(btnHGWSave, 0, Qt::AlignLeft);
    v->addStretch();
    return pg;
}

// A page with one line of text for a subject that has no settings yet. No tile in wire() leads to
// the two pages made this way.
QWidget *TConfig::notActivePage(const char *name)
{
    auto *pg = trv::ui::named<QWidget>(tcMain, QString::fromLatin1(name));
    auto *v = new QVBoxLayout(pg);
    v->addWidget(new QLabel(QStringLiteral("Voorlopig is dit scherm nog niet actief"), pg));
    v->addStretch();
    return pg;
}

void TConfig::wire()
{
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(imgHelp, &QToolButton::clicked, this, [this] { openLink(QStringLiteral("HetConfiguratiescherm.html")); });
    // Pairs each tile with its click method. A new tile needs an entry here, or a click on it does
    // nothing.
    const std::pair<TNavTile *, void (TConfig::*)()> tiles[] = {
        {rectSoftSett, &TConfig::rectSoftSettClick},     {rectHelp, &TConfig::rectHelpClick},
        {rectHGW, &TConfig::rectHGWClick},               {rectBusConnection, &TConfig::rectBusConnectionClick},
        {rectBusLogging, &TConfig::rectBusLoggingClick}, {rectNewProject, &TConfig::rectNewProjectClick},
        {rectDosGeg, &TConfig::rectDosGegClick},         {rectLanguage, &TConfig::rectLanguageClick}};
    // The method pointer is copied into the lambda, because the table is gone when wire() returns.
    // The number that OnClick passes is ignored: the tile itself already decides the method.
    for (const auto &[t, handler] : tiles)
        t->OnClick = [this, h = handler](int) { (this->*h)(); };
    // toggled also fires when the program sets the box, so cbLoggingChange() has to test Loading.
    connect(cbLogging, &QCheckBox::toggled, this, [this] { cbLoggingChange(); });
    connect(btnWebVersion, &QPushButton::clicked, this, [this] { openLink(QStringLiteral("Introductie.html")); });
    connect(btnPDF, &QPushButton::clicked, this, [] { THelpFiles::GetManualPDF(); });
    connect(imgHGWHelp, &QToolButton::clicked, this, [this] { openLink(QStringLiteral("HGWInstellingen.html")); });
}

// ------------------------------------------------------------------ life cycle

TMainform *TConfig::mainform()
{
    // May be null; both callers test it before use.
    return TMainform::Instance();
}

// Decides whether the back button may close the form, see btnBackClick().
bool TConfig::projectFolderSet()
{
    return !ZavTheLocations::instance().ProjDir.isEmpty();
}

// Changes the page at once, without an animation.
void TConfig::slideTo(QWidget *pg)
{
    tcMain->setCurrentWidget(pg);
}

void TConfig::ShowFirstPage()
{
    slideTo(tiMain);
}

// To be called once: a second call would add another USB frame to the page. The pages chosen here
// are the starting state; FormShow() selects LAN or USB again from the settings.
void TConfig::FormCreate()
{
    fFindUSB = new TframeFindUSB(tiConnUSB);
    tiConnUSB->layout()->addWidget(fFindUSB);
    fFindUSB->CreateTheFrame();
    // The USB frame's OK has stored the USB choice and cleared the LAN and
    // WAN connections of the project; the boxes follow, so that closing
    // does not store them again.
    fFindUSB->CloseTheForm = [this] {
        {
            // Loading is set only within these inner braces. It has to be off again before
            // CloseTheForm() runs, so that closing is not taken for part of the filling.
            const TLoadingScope loading(Loading);
            cbLanCon->setChecked(false);
            cbWanCon->setChecked(false);
            cbUseLocalIP->setChecked(false);
        }
        CloseTheForm();
    };
    for (QLabel *l : {imgHGW1, imgHGW2, imgHGW2_PP, imgLNQ, imgLNQ_PP, imgLNQ_2, imgLNQ_2_PP, imgLNZ, imgLNZ_PP})
        l->hide();
    cbUseLocalIP->hide();
    tcBusConnection->setCurrentWidget(tiConnLAN);
    tcConnection->setCurrentWidget(tiConnectionSettings);
    slideTo(tiMain);
    SetExpandedView(false);
    btnConnectionManual->show();
}

// Refills all boxes from the settings and the project row at each show, so text typed earlier and
// not stored is replaced. A failure is logged and the form still opens, with the remaining boxes
// as they were.
void TConfig::FormShow()
{
    try {
        // Exactly one of the two tiles is enabled: the home server's while a server is active, the
        // bus connection's otherwise.
        if (TKVSXEAppIniSettings::ServerActive()) {
            rectHGW->setEnabled(true);
            rectBusConnection->setEnabled(false);
        } else {
            // The link stays as it is until the installer opens the bus
            // connection's page.
            rectHGW->setEnabled(false);
            rectBusConnection->setEnabled(true);
        }
        // Without a data module there is no project row and p is null; the dataset is opened only
        // when it exists and is still closed.
        trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
        if (p && !p->active())
            TOpenDataSets::ProjSOpen();
        {
            // What the boxes show is what is stored: filling them writes nothing.
            const TLoadingScope loading(Loading);
            cbUseLocalIP->setChecked(TKVSXEAppIniSettings::UseLocalIP());
            edLocalIP->setText(TKVSXEAppIniSettings::LocalIP());
            edLocalPort->setText(QString::number(TKVSXEAppIniSettings::LocalPort()));
            cbLocalIPV4->setChecked(TKVSXEAppIniSettings::LocalIPV4());
            edLanHost->setText(trv::currentText(p, QStringLiteral("LANHOST")));
            // A port never stored shows the one that would be used.
            auto port = [&](const char *field) {
                // Only an empty value is replaced by DefaultPort; a stored 0 is shown as 0.
                const QString v = trv::currentText(p, QLatin1String(field));
                return v.isEmpty() ? QString::number(DefaultPort) : v;
            };
            edLanPort->setText(port("LANPORT"));
            // The project row keeps its yes and no values as integers; anything but 0 checks the
            // box.
            cbLanIPV4->setChecked(trv::currentInt(p, QStringLiteral("LANIPV4")) != 0);
            cbLanCon->setChecked(trv::currentInt(p, QStringLiteral("LANCON")) != 0);
            edWanHost->setText(trv::currentText(p, QStringLiteral("WANHOST")));
            edWANPort->setText(port("WANPORT"));
            cbWanIPV4->setChecked(trv::currentInt(p, QStringLiteral("WANIPV4")) != 0);
            cbWanCon->setChecked(trv::currentInt(p, QStringLiteral("WANCON")) != 0);
            // This setChecked() reaches cbLoggingChange() through toggled, which returns at once
            // while Loading is set.
            cbLogging->setChecked(TKVSXEAppIniSettings::Logging());
            cbPacketProtocol->setChecked(TKVSXEAppIniSettings::ConnLAN_PP());
            ShowLanguage();
        }
        fFindUSB->ActivateTheFrame();
        CheckDosgegBadge();
        // The USB page opens when USB is the stored choice, the LAN page in all other cases.
        tcBusConnection->setCurrentWidget(TKVSXEAppIniSettings::ConnUSB() ? tiConnUSB : tiConnLAN);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("uConfig.FormShow"), e);
    }
    // Taken after the boxes are filled, so it holds the state as shown and not that of the
    // previous visit. It stands outside the try so that it is renewed after a failure too.
    m_linkAtShow = linkSettings();
}

// Sets the tile from the state of the local link alone and so replaces what FormShow() or the help
// menu's item had set.
void TConfig::FormActivate()
{
    rectBusConnection->setEnabled(ZavDSConnection::instance().LocalConnected());
}

void TConfig::CheckDosgegBadge()
{
    // The badge is a plain mark: the "1" is fixed and does not count the fields that are missing.
    // Only its visibility depends on the project data.
    lblDosGegBadge->setText(QStringLiteral("1"));
    lblDosGegBadge->setVisible(!TMainNavigation::IsDosGegComplete());
}

// Goes back one step. With a project open, the first click on the language page leads to the tiles
// and the second closes the form. Without a project folder the form stays on the tiles, however
// often the button is clicked.
void TConfig::btnBackClick()
{
    // The project data are stored on leaving their page, and before CheckDosgegBadge() below
    // judges whether they are complete. fDosGeg is null until that page has been opened once.
    if (tcMain->currentWidget() == tiDosGeg && fDosGeg)
        fDosGeg->Save();
    if (tcMain->currentWidget() == tiMain && projectFolderSet()) {
        CloseTheForm();
        return;
    }
    slideTo(tiMain);
    CheckDosgegBadge();
}

void TConfig::returnToNavigation()
{
    TMainform *m = mainform();
    if (!m)
        return;
    // Two levels have to be switched: first the outer pages of the main form, then its inner ones.
    // The tcMain here belongs to the main form and is not the stack of this form.
    m->tcMaster->setCurrentWidget(m->tiMain);
    m->tcMain->setCurrentWidget(m->tiNavigation);
    if (m->Navigation)
        m->Navigation->SetNavigation();
}

// ------------------------------------------------------------------ pages

void TConfig::rectDosGegClick()
{
    // The frame is made on the first visit and kept. CreateTheForm() therefore runs once, while
    // ActivateTheForm() runs on each visit, after the page has been brought to the front.
    if (!fDosGeg) {
        fDosGeg = new TframeDosGeg(tiDosGeg);
        tiDosGeg->layout()->addWidget(fDosGeg);
        fDosGeg->CreateTheForm();
    }
    slideTo(tiDosGeg);
    fDosGeg->ActivateTheForm();
}

void TConfig::rectBusLoggingClick()
{
    slideTo(tiBusMonitor);
}

void TConfig::rectLanguageClick()
{
    slideTo(tiLanguage);
}

void TConfig::rectHelpClick()
{
    slideTo(tiHelp);
}

void TConfig::rectHGWClick()
{
    slideTo(tiHGW);
}

void TConfig::rectNewProjectClick()
{
    // The choice of a project is left to the main form; without one the click does nothing.
    if (TMainform *m = mainform())
        m->OpenBaseNavigation();
}

void TConfig::cbLoggingChange()
{
    // The change comes from FormShow() filling the box and not from the user, so there is nothing
    // to store.
    if (Loading)
        return;
    // Stored at once with each click; this page has no save button.
    TKVSXEAppIniSettings::SetLogging(cbLogging->isChecked());
}

void TConfig::SetLanguage(const QString &code)
{
    // Has to come first: ShowLanguage() reads the language back from the settings and would
    // otherwise select the old one.
    TKVSXEAppIniSettings::SetLanguage(code);
    // Holds to the end of the method, so it also covers the translation of the open windows.
    const TLoadingScope loading(Loading);
    ShowLanguage();
    // Every open window in the new language at once.
    trv::shell::TranslateOpenWindows();
}

void TConfig::ShowLanguage()
{
    const QString lang = TKVSXEAppIniSettings::Language();
    const std::pair<const char *, QRadioButton *> radios[] = {
        {"nl", rbDutch}, {"ge", rbGerman}, {"fr", rbFrench}, {"en", rbEnglish}};
    // None is selected for a language this form does not offer.
    rbDutch->group()->setExclusive(false);
    // An exclusive group refuses to uncheck its selected button, so the group is made
    // non-exclusive for this loop. With "fr" stored only rbFrench ends up checked; with a code
    // outside the table all four end up unchecked.
    for (const auto &[code, rb] : radios)
        rb->setChecked(lang == QLatin1String(code));
    // Switched on again for the user's clicks; otherwise two languages could be selected side by
    // side.
    rbDutch->group()->setExclusive(true);
}

void TConfig::openLink(const QString &what)
{
    // Expects the file name of a help page, such as "Introductie.html"; where that page is found
    // is left to THelpFiles.
    THelpFiles::ShowHelp(what);
}
