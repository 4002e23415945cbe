// The settings form's bus connection: the list of network bus modules and
// home servers the discovery found, choosing one and what it is used as,
// the three connection check boxes (written at once), and closing the
// form, which stores the details and connects the bus anew.
#include "bus/BusEndpoint.h"
#include "shell/uConfig.h"

#include "bus/TRV_BusConnection.h"
#include "bus/TRV_FindServers.h"
#include "bus/frFindUSB.h"
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "data/uHelpFiles.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uProjectIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/NamedWidgets.h"
#include "shell/StructureData.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/frBaseNavigation.h"
#include "shell/uMainform.h"
#include "shell/uSplashScreen.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One measure for the whole found list: devicePicture paints a pixmap of this side, the list's
// icon size and its delegate use the same side, and the confirmation page shows the picture at
// twice this size. Changing it alone shifts the fixed offsets that devicePicture uses for the
// lights and the caption.
constexpr int kPictureSide = 48;

// A found device's picture: a rounded box in the colour of its kind with
// its name, and a "PP" corner for one that speaks the packet protocol.
QPixmap devicePicture(const QString &caption, const QColor &colour, bool packetProtocol)
{
    QPixmap pm(kPictureSide, kPictureSide);
    // A new QPixmap holds undefined pixels, so it must be cleared before painting; otherwise the
    // corners outside the rounded box would show rubbish.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The box leaves a margin of 2 pixels on each side: it runs from 2 to 46 in a picture of 48.
    p.drawRoundedRect(QRectF(2, 2, kPictureSide - 4, kPictureSide - 4), 7, 7);
    // Four connection lights along the top edge.
    p.setBrush(QColor(255, 255, 255, 200));
    // With a step of 8 the lights start at x = 9, 17, 25 and 33, each 4 pixels wide, so the last
    // one ends at 37, inside the box.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QRectF(9 + i * 8, 8, 4, 4));
    QFont f = p.font();
    // A caption of five characters or more gets the smaller letter to fit the width: "HGW2" is
    // drawn at 12 pixels, "LNQ-2" at 10.
    f.setPixelSize(caption.size() > 4 ? 10 : 12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 16, kPictureSide - 4, 20), Qt::AlignCenter, caption);
    if (packetProtocol) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x80, 0x00));
        // The corner starts at x = 26 and y = 32 and measures 20 by 14, so it ends at 46 in both
        // directions, flush with the edges of the coloured box.
        p.drawRoundedRect(QRectF(kPictureSide - 22, kPictureSide - 16, 20, 14), 3, 3);
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(kPictureSide - 22, kPictureSide - 16, 20, 14), Qt::AlignCenter, QStringLiteral("PP"));
    }
    return pm;
}

// How a found device of a type is listed: its detail line and the picture
// source. An unknown (or empty) type reads as a network bus module without
// a picture.
struct TFoundKind {
    QString detail;
    // Points at one of the form's own picture labels and owns nothing. Null means the row gets
    // neither an icon nor a PictureRole.
    QLabel *picture = nullptr;
};

} // namespace

// ------------------------------------------------------------------ building

QWidget *TConfig::buildConnectionPage()
{
    // The page is parented to tcMain, so that stack must exist before this runs. The members are
    // filled on the way down: each container is made before the builder that parents its own
    // widgets to it.
    auto *pg = trv::ui::named<QWidget>(tcMain, QStringLiteral("tiConnnection"));
    auto *v = new QVBoxLayout(pg);
    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Busverbinding"), pg);
    QFont f = caption->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    caption->setFont(f);
    top->addWidget(caption);
    top->addStretch();
    imgConnectionHelp = helpPicture(pg, "imgConnectionHelp", QStringLiteral("Help bij de netwerkverbinding"));
    pmConnectionHelp = helpMenu(imgConnectionHelp, "pmConnectionHelp");
    QAction *all = pmConnectionHelp->addAction(QStringLiteral("Toon ALLE verbindingen (Geavanceerd)"));
    all->setObjectName(QStringLiteral("mShowAllConnections"));
    connect(all, &QAction::triggered, this, [this] { FillConnectedLNQ(); });
    connect(imgConnectionHelp, &QToolButton::clicked, this, [this] { openLink(QStringLiteral("Netwerkverbinding.html")); });
    top->addWidget(imgConnectionHelp);
    v->addLayout(top);

    // Must be made before buildLanTab, which takes tcBusConnection as the parent of the tab it
    // returns.
    tcBusConnection = trv::ui::named<QTabWidget>(pg, QStringLiteral("tcBusConnection"));
    tiConnLAN = buildLanTab();
    tiConnUSB = trv::ui::named<QWidget>(tcBusConnection, QStringLiteral("tiConnUSB"));
    // The layout installs itself on the tab and is owned by it, so no pointer is kept; it is
    // reached again through tiConnUSB->layout().
    new QVBoxLayout(tiConnUSB);
    tcBusConnection->addTab(tiConnLAN, QStringLiteral("LAN"));
    tcBusConnection->addTab(tiConnUSB, QStringLiteral("USB"));
    v->addWidget(tcBusConnection, 1);
    return pg;
}

// Stacks the list page and the confirmation page, with the connection details below both. The
// details sit outside the stack, so they keep their place and contents when the stack changes
// page.
QWidget *TConfig::buildLanTab()
{
    auto *tab = trv::ui::named<QWidget>(tcBusConnection, QStringLiteral("tiConnLAN"));
    auto *column = new QVBoxLayout(tab);
    // Made first for two reasons: both page builders use it as a parent, and
    // buildConnectionDetails connects to its currentChanged signal.
    tcConnection = trv::ui::named<QStackedWidget>(tab, QStringLiteral("tcConnection"));
    tiConnectionSettings = buildConnectionSettingsPage();
    tiConnectionsConfirm = buildConfirmPage();
    tcConnection->addWidget(tiConnectionSettings);
    tcConnection->addWidget(tiConnectionsConfirm);
    column->addWidget(tcConnection, 1);
    // The details under both pages, for the manual entry and the choice.
    rectConnectionDetails = buildConnectionDetails();
    // buildConnectionDetails returns the box without a parent; from here on the tab owns it and
    // deletes it with the form.
    rectConnectionDetails->setParent(tab);
    column->addWidget(rectConnectionDetails);
    return tab;
}

// Builds the list and its buttons but leaves the list empty: FillConnectedLNQ fills it later from
// the discovery's table. buildPictureSources adds its labels to this page's layout, so it can run
// only after this method.
QWidget *TConfig::buildConnectionSettingsPage()
{
    auto *pg = trv::ui::named<QWidget>(tcConnection, QStringLiteral("tiConnectionSettings"));
    auto *v = new QVBoxLayout(pg);
    v->addWidget(new QLabel(QStringLiteral("Kies een netwerkmodule"), pg));
    lvConnectedLNQ = trv::ui::named<QListWidget>(pg, QStringLiteral("lvConnectedLNQ"));
    lvConnectedLNQ->setIconSize(QSize(kPictureSide, kPictureSide));
    auto *delegate = new trv::ui::TwoLineItemDelegate(kPictureSide + 12, lvConnectedLNQ);
    // The delegate takes the second line of a row from DetailRole, the role FillConnectedLNQ
    // writes; the two must stay the same or the rows lose their detail line.
    delegate->setDetailRole(DetailRole);
    delegate->setIconSide(kPictureSide);
    lvConnectedLNQ->setItemDelegate(delegate);
    v->addWidget(lvConnectedLNQ, 1);
    auto *buttons = new QHBoxLayout;
    btnConnectionRepeat = trv::ui::button(pg, QStringLiteral("btnConnectionRepeat"), QStringLiteral("Zoek opnieuw"),
                                          QStringLiteral("Zoek de netwerkmodules en servers opnieuw"));
    btnConnectionManual = trv::ui::button(pg, QStringLiteral("btnConnectionManual"), QStringLiteral("Manueel"),
                                          QStringLiteral("Vul de verbinding zelf in"));
    buttons->addWidget(btnConnectionRepeat);
    buttons->addStretch();
    buttons->addWidget(btnConnectionManual);
    v->addLayout(buttons);

    gbPacketProtocol = trv::ui::named<QGroupBox>(pg, QStringLiteral("gbPacketProtocol"));
    gbPacketProtocol->setTitle(QStringLiteral("PacketProtocol"));
    auto *pp = new QHBoxLayout(gbPacketProtocol);
    cbPacketProtocol = trv::ui::checkBox(gbPacketProtocol, QStringLiteral("cbPacketProtocol"),
                                         QStringLiteral("PacketProtocol actief"));
    imgPacketProtocolHelp = helpPicture(gbPacketProtocol, "imgPacketProtocolHelp", QStringLiteral("Wat is het PacketProtocol?"));
    pp->addWidget(cbPacketProtocol);
    pp->addStretch();
    pp->addWidget(imgPacketProtocolHelp);
    v->addWidget(gbPacketProtocol);

    connect(lvConnectedLNQ, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lvConnectedLNQItemClick(i); });
    connect(btnConnectionRepeat, &QPushButton::clicked, this, [this] { btnConnectionRepeatClick(); });
    // Manual entry is the expanded view: it brings out the connection details below the list, and
    // SetExpandedView then hides this button.
    connect(btnConnectionManual, &QPushButton::clicked, this, [this] { SetExpandedView(true); });
    connect(imgPacketProtocolHelp, &QToolButton::clicked, this,
            [] { THelpFiles::ShowSite(THelpFiles::SiteBase + QStringLiteral("/packetprotocol.html")); });
    return pg;
}

// Builds the page reached by clicking a found item. It carries both the restricted contents
// (picture and text) and the expanded ones (the "use as" buttons); SetExpandedView decides which
// of them show, so a widget added here must be given a place in that method too if it belongs to
// one view.
QWidget *TConfig::buildConfirmPage()
{
    auto *pg = trv::ui::named<QWidget>(tcConnection, QStringLiteral("tiConnectionsConfirm"));
    auto *v = new QVBoxLayout(pg);
    auto *top = new QHBoxLayout;
    btnConfirmPrev = trv::ui::button(pg, QStringLiteral("btnConfirmPrev"), QStringLiteral("<"),
                                     QStringLiteral("Terug naar de lijst"));
    btnConfirmPrev->setFixedWidth(36);
    top->addWidget(btnConfirmPrev);
    top->addWidget(new QLabel(QStringLiteral("Gebruik als ..."), pg));
    top->addStretch();
    v->addLayout(top);

    gbUseAs = trv::ui::named<QGroupBox>(pg, QStringLiteral("gbUseAs"));
    auto *use = new QHBoxLayout(gbUseAs);
    btnUseLAN = trv::ui::button(gbUseAs, QStringLiteral("btnUseLAN"), QStringLiteral("LAN (Standaard)"));
    btnUseWAN = trv::ui::button(gbUseAs, QStringLiteral("btnUseWAN"), QStringLiteral("WAN (Optioneel)"));
    btnUseLocal = trv::ui::button(gbUseAs, QStringLiteral("btnUseLocal"), QStringLiteral("Installateur (Geavanceerd)"));
    for (QPushButton *b : {btnUseLAN, btnUseWAN, btnUseLocal})
        use->addWidget(b);
    v->addWidget(gbUseAs);

    v->addStretch();
    auto *confirm = new QHBoxLayout;
    imgLNQExample = trv::ui::label(pg, QStringLiteral("imgLNQExample"));
    // The list picture is 48 by 48 and this label 96 by 96, so setScaledContents below is what
    // makes the picture fill it.
    imgLNQExample->setFixedSize(2 * kPictureSide, 2 * kPictureSide);
    imgLNQExample->setScaledContents(true);
    lblConfirmation = trv::ui::label(pg, QStringLiteral("lblConfirmation"));
    QFont f = lblConfirmation->font();
    f.setPointSize(f.pointSize() + 4);
    lblConfirmation->setFont(f);
    confirm->addStretch();
    confirm->addWidget(imgLNQExample);
    confirm->addSpacing(16);
    confirm->addWidget(lblConfirmation);
    confirm->addStretch();
    v->addLayout(confirm);
    v->addStretch();

    auto *bottom = new QHBoxLayout;
    // The two arrows share one place in the row and act as a single switch: SetExpandedView shows
    // the one that leads to the other view and hides its twin.
    imgCBVisible = trv::ui::named<QToolButton>(pg, QStringLiteral("imgCBVisible"),
                                               QStringLiteral("Maak de keuzemogelijkheid uitgebreider"));
    imgCBVisible->setText(QStringLiteral("\u25BC"));
    imgCBInvisible = trv::ui::named<QToolButton>(pg, QStringLiteral("imgCBInvisible"),
                                                 QStringLiteral("Beperk de keuzemogelijkheid en gebruik LAN als standaard"));
    imgCBInvisible->setText(QStringLiteral("\u25B2"));
    btnConfirmOk = trv::ui::button(pg, QStringLiteral("btnConfirmOk"), QStringLiteral("Ok"));
    btnConfirmOk->setMinimumSize(120, 36);
    btnConfirmOk->setDefault(true);
    bottom->addWidget(imgCBVisible);
    bottom->addWidget(imgCBInvisible);
    bottom->addStretch();
    bottom->addWidget(btnConfirmOk);
    v->addLayout(bottom);

    connect(btnConfirmPrev, &QPushButton::clicked, this, [this] { btnConfirmPrevClick(); });
    connect(btnUseLAN, &QPushButton::clicked, this, [this] { btnUseLANClick(); });
    connect(btnUseWAN, &QPushButton::clicked, this, [this] { btnUseWANClick(); });
    connect(btnUseLocal, &QPushButton::clicked, this, [this] { btnUseLocalClick(); });
    connect(btnConfirmOk, &QPushButton::clicked, this, [this] { btnConfirmOkClick(); });
    connect(imgCBVisible, &QToolButton::clicked, this, [this] { SetExpandedView(true); });
    connect(imgCBInvisible, &QToolButton::clicked, this, [this] { SetExpandedView(false); });
    return pg;
}

// Builds the three tabs with address, port and switch for LAN, WAN and the installer. The edits
// are only a buffer: their contents reach the project row and the settings in CloseTheForm, while
// the switches are written as soon as they change.
QFrame *TConfig::buildConnectionDetails()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("rectConnectionDetails"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    tcConnections = trv::ui::named<QTabWidget>(box, QStringLiteral("tcConnections"));
    // Builds one tab and hands its widgets back through the reference parameters, so each call
    // below fills its own set of form fields. The object names are passed separately because they
    // have to match those fields one by one.
    auto tab = [&](const char *name, const QString &title, QCheckBox *&use, const char *useName, const QString &useText,
                   QLineEdit *&host, const char *hostName, QLineEdit *&port, const char *portName, QCheckBox *&ipv4,
                   const char *ipv4Name) {
        auto *t = trv::ui::named<QWidget>(tcConnections, QString::fromLatin1(name));
        auto *g = new QGridLayout(t);
        use = trv::ui::checkBox(t, QString::fromLatin1(useName), useText);
        host = trv::ui::lineEdit(t, QString::fromLatin1(hostName));
        port = trv::ui::lineEdit(t, QString::fromLatin1(portName), QString::number(DefaultPort));
        ipv4 = trv::ui::checkBox(t, QString::fromLatin1(ipv4Name), QStringLiteral("IPV4"));
        // The box cannot be changed by hand here, yet its state still counts:
        // storeProjectConnection and CloseTheForm store it with the rest of the details.
        ipv4->setEnabled(false);
        g->addWidget(use, 0, 0, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("IP-adres:"), t), 1, 0);
        g->addWidget(host, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Poort:"), t), 2, 0);
        g->addWidget(port, 2, 1);
        g->addWidget(ipv4, 3, 1);
        // Row 5 takes the spare height and keeps the fields at the top. Row 4 stays free for the
        // "Meer..." link of the installer's tab.
        g->setRowStretch(5, 1);
        tcConnections->addTab(t, title);
        return t;
    };
    tiLan = tab("tiLan", QStringLiteral("Lokale netwerkverbinding (standaard)"), cbLanCon, "cbLanCon",
                QStringLiteral("LAN (Standaard)"), edLanHost, "edLanHost", edLanPort, "edLanPort", cbLanIPV4, "cbLanIPV4");
    tiWan = tab("tiWan", QStringLiteral("Verbinding via internet (WAN)"), cbWanCon, "cbWanCon",
                QStringLiteral("WAN (Optioneel)"), edWanHost, "edWanHost", edWANPort, "edWANPort", cbWanIPV4, "cbWanIPV4");
    tiLocal = tab("tiLocal", QStringLiteral("Als Installateur gebruiken"), cbUseLocalIP, "cbUseLocalIP",
                  QStringLiteral("Installateur (Geavanceerd)"), edLocalIP, "edLocalIP", edLocalPort, "edLocalPort",
                  cbLocalIPV4, "cbLocalIPV4");
    // "Meer..." brings the installer's own box out.
    lblMore = trv::ui::label(tiLocal, QStringLiteral("lblMore"), QStringLiteral("<a href=\"#\">Meer...</a>"));
    // The cast holds because the tab lambda above gives each tab a QGridLayout; another layout
    // there would make this line invalid.
    static_cast<QGridLayout *>(tiLocal->layout())->addWidget(lblMore, 4, 1);
    connect(lblMore, &QLabel::linkActivated, this, [this] {
        lblMore->hide();
        cbUseLocalIP->show();
    });
    v->addWidget(tcConnections, 1);
    btnManualOk = trv::ui::button(box, QStringLiteral("btnManualOk"), QStringLiteral("OK"));
    v->addWidget(btnManualOk, 0, Qt::AlignRight);

    // The toggled signal, unlike clicked, also fires when code calls setChecked. That lets a
    // choice from the list write its switch at once, and it is why connectionBoxChange has to test
    // Loading and m_exclusive.
    connect(cbLanCon, &QCheckBox::toggled, this, [this] { cbLanConChange(); });
    connect(cbWanCon, &QCheckBox::toggled, this, [this] { cbWanConChange(); });
    connect(cbUseLocalIP, &QCheckBox::toggled, this, [this] { cbUseLocalIPChange(); });
    connect(btnManualOk, &QPushButton::clicked, this, [this] { CloseTheForm(); });
    // The manual entry's own OK; the confirmation page has its "Ok".
    connect(tcConnection, &QStackedWidget::currentChanged, this,
            [this] { btnManualOk->setVisible(tcConnection->currentWidget() == tiConnectionSettings); });
    return box;
}

// Makes the pictures once as labels, so that rows of the same kind share a source and a row can
// name its source by object name in PictureRole. It must run before FillConnectedLNQ, which takes
// the icons from these labels.
void TConfig::buildPictureSources()
{
    auto source = [&](const char *name, const QString &caption, const QColor &colour, bool pp) {
        auto *l = trv::ui::label(tiConnectionSettings, QString::fromLatin1(name));
        l->setPixmap(devicePicture(caption, colour, pp));
        tiConnectionSettings->layout()->addWidget(l);
        return l;
    };
    const QColor server(0x2E, 0x5E, 0xAA), module(0x00, 0x85, 0x65), older(0x70, 0x70, 0x70);
    imgHGW1 = source("imgHGW1", QStringLiteral("HGW"), older, false);
    imgHGW2 = source("imgHGW2", QStringLiteral("HGW2"), server, false);
    imgHGW2_PP = source("imgHGW2_PP", QStringLiteral("HGW2"), server, true);
    imgLNQ = source("imgLNQ", QStringLiteral("LNQ"), module, false);
    imgLNQ_PP = source("imgLNQ_PP", QStringLiteral("LNQ"), module, true);
    imgLNQ_2 = source("imgLNQ_2", QStringLiteral("LNQ-2"), module, false);
    imgLNQ_2_PP = source("imgLNQ_2_PP", QStringLiteral("LNQ-2"), module, true);
    imgLNZ = source("imgLNZ", QStringLiteral("LNZ"), QColor(0x7A, 0x4E, 0xA8), false);
    imgLNZ_PP = source("imgLNZ_PP", QStringLiteral("LNZ"), QColor(0x7A, 0x4E, 0xA8), true);
}

// ------------------------------------------------------------------ found list

void TConfig::rectBusConnectionClick()
{
    // Choosing or searching a bus connection: the link in use ends, so that
    // the interface or module it holds can be found and chosen.
    if (!TKVSXEAppIniSettings::ServerActive() && dmBusConnection)
        dmBusConnection->ResetConnection(true);
    // Shows the page and lists what the discovery's table already holds; no new search starts
    // here. A new one is asked for with btnConnectionRepeatClick.
    slideTo(tiConnnection);
    FillConnectedLNQ();
}

// Starts a search without waiting for it: the form is disabled, the timer runs and the answers
// gather in the discovery's table. tiFindServersTimer later enables the form again and shows the
// result, so these two methods must be changed together.
void TConfig::btnConnectionRepeatClick()
{
    loMain->setEnabled(false);
    TSplashScreen::ShowMessage(QStringLiteral("Een ogenblik geduld. De verbindingen worden gezocht"));
    // Started before the search and whether or not dmFindServers exists, because the timer's
    // handler is what enables loMain and takes the splash message away again.
    tiFindServers->start();
    lvConnectedLNQ->clear();
    if (dmFindServers)
        dmFindServers->Search4LNQ();
}

void TConfig::tiFindServersTimer()
{
    // Stopping the timer in its own handler makes it fire once for each search.
    tiFindServers->stop();
    TSplashScreen::Hide();
    loMain->setEnabled(true);
    TMainform *m = mainform();
    // By the time the wait ends the main window may show its base navigation instead of this form.
    // The result is then handed to that page's FindHGW and this list is left alone.
    if (m && m->fBaseNavigation && m->tcMaster->currentWidget() == m->tiBaseNavigation)
        m->fBaseNavigation->FindHGW();
    else
        FillConnectedLNQ();
}

// Rebuilds the list from the discovery's table, walking the table's own cursor from first to last.
// Without a discovery module the list stays empty; when reading fails, the rows added so far stay
// and the failure is logged.
void TConfig::FillConnectedLNQ()
{
    lvConnectedLNQ->clear();
    if (!dmFindServers)
        return;
    try {
        trv::DataSet &found = *dmFindServers->cdsFindServers;
        // Keys 1 to 10 mark a demonstration project, and its panel's address ends in 10 + key: key
        // 3 lets through only the device ending in 13. Outside that range the filter is empty and
        // each device found is listed.
        const int key = TProjectIniSettings::DemopanelKey();
        // A demonstration project reaches only its own panel.
        const QString only = key >= 1 && key <= 10 ? QStringLiteral("192.168.8.%1").arg(10 + key) : QString();
        for (found.first(); !found.eof(); found.next()) {
            auto text = [&](const char *field) { return found.fieldByName(QLatin1String(field)).asString(); };
            const QString ip = text("IP");
            if (!only.isEmpty() && ip != only)
                continue;
            const QString type = text("Type");
            const QString module = QStringLiteral("Netwerkmodule: ") + text("MAC") + QStringLiteral(" - (")
                + text("Version") + QLatin1Char(')');
            // Starts from the reading for an unknown type: MAC and version as detail, no picture.
            // The home server types below replace both parts; the module types keep the detail and
            // only add their picture.
            TFoundKind kind{module, nullptr};
            if (type == QLatin1String("HGW"))
                kind = {QStringLiteral("HGW (heeft een update nodig!)"), imgHGW1};
            else if (type == QLatin1String("HGW2"))
                kind = {QStringLiteral("Korvanel Home Server v2"), imgHGW2};
            else if (type == QLatin1String("HGW_PP"))
                kind = {QStringLiteral("Korvanel Home Server v2 Packet Protocol"), imgHGW2_PP};
            else if (type == QLatin1String("LNQ"))
                kind.picture = imgLNQ;
            else if (type == QLatin1String("LNQ-2"))
                kind.picture = imgLNQ_2;
            else if (type == QLatin1String("LNZ"))
                kind.picture = imgLNZ;
            // Giving the list as parent appends the item at once and makes the list its owner, so
            // clear() deletes it. The visible text is for reading only; address and port are also
            // stored under their own roles, so TakeSelection need not take the text apart.
            auto *item = new QListWidgetItem(ip + QStringLiteral(", ") + text("Port"), lvConnectedLNQ);
            item->setData(IPRole, ip);
            item->setData(PortRole, text("Port"));
            // Whether a listed device speaks the packet protocol is not asked.
            item->setData(PPRole, QStringLiteral("False"));
            item->setData(DetailRole, kind.detail);
            item->setToolTip(kind.detail);
            if (kind.picture) {
                item->setData(PictureRole, kind.picture->objectName());
                item->setIcon(QIcon(kind.picture->pixmap()));
            }
        }
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("FillConnectedLNQ")), e);
    }
}

// ------------------------------------------------------------------ choosing

void TConfig::lvConnectedLNQItemClick(QListWidgetItem *item)
{
    // A click fills the LAN details in advance, since LAN is the standard use, and then asks for
    // confirmation. Without a project folder it stops before anything is changed, as there is no
    // project to hold the connection.
    if (!item)
        return;
    if (!projectFolderSet()) {
        trv::prompts().message(QStringLiteral("Er is geen project geselecteerd, dus je kan geen verbinding maken"));
        return;
    }
    // TakeSelection reads the list's current item, not this parameter, so the clicked item has to
    // be made current first.
    lvConnectedLNQ->setCurrentItem(item);
    if (!TakeSelection())
        return;
    edLanHost->setText(SelectedLNQ);
    edLanPort->setText(SelectedPort);
    // If the box was off, this tick runs connectionBoxChange, which stores LAN on and WAN off
    // straight away. The address and port stay in the edits until CloseTheForm.
    cbLanCon->setChecked(true);
    // An item without a picture has an empty icon; the pixmap is then null and the label is
    // emptied instead of keeping the previous device's picture.
    imgLNQExample->setPixmap(item->icon().pixmap(kPictureSide, kPictureSide));
    lblConfirmation->setText(QStringLiteral("Er wordt een verbinding gemaakt met") + QLatin1Char('\n')
                             + QStringLiteral("IP: ") + SelectedLNQ + QLatin1Char('\n') + QStringLiteral("poort: ")
                             + SelectedPort);
    tcConnection->setCurrentWidget(tiConnectionsConfirm);
}

// The single place where a list item becomes SelectedLNQ, SelectedPort and SelectedPP. On false
// these fields keep their former values, so callers have to stop there.
bool TConfig::TakeSelection()
{
    QListWidgetItem *item = lvConnectedLNQ->currentItem();
    // An item can be current without being selected, for example after the selection was cleared,
    // so both are tested.
    if (!item || !item->isSelected()) {
        trv::prompts().message(QStringLiteral("Selecteer een module of vul de gegevens manueel in"));
        return false;
    }
    SelectedLNQ = item->data(IPRole).toString();
    SelectedPort = item->data(PortRole).toString();
    // PPRole holds the text "True" or "False", not a boolean, hence the comparison. The box set
    // from it on the next line is what CloseTheForm stores as ConnLAN_PP.
    SelectedPP = item->data(PPRole).toString() == QLatin1String("True");
    cbPacketProtocol->setChecked(SelectedPP);
    return true;
}

void TConfig::useSelectionAs(QLineEdit *host, QLineEdit *port, QCheckBox *box)
{
    if (!TakeSelection())
        return;
    // Address and port go in before the tick, so the details are complete when the box's handler
    // brings their tab to the front. A box that is already on sends no signal; the new address is
    // then stored by CloseTheForm alone.
    host->setText(SelectedLNQ);
    port->setText(SelectedPort);
    box->setChecked(true);
}

void TConfig::btnUseLANClick()
{
    useSelectionAs(edLanHost, edLanPort, cbLanCon);
}

void TConfig::btnUseWANClick()
{
    useSelectionAs(edWanHost, edWANPort, cbWanCon);
}

void TConfig::btnUseLocalClick()
{
    useSelectionAs(edLocalIP, edLocalPort, cbUseLocalIP);
}

void TConfig::btnConfirmOkClick()
{
    // In the restricted view the "use as" buttons are hidden, so the selection is taken as LAN. In
    // the expanded view the user has chosen the use already, and that choice must not be
    // overwritten.
    if (!m_expanded)
        btnUseLANClick();
    // Put back before closing, so the next time the form shows the stack stands on the list and
    // not on an old confirmation.
    tcConnection->setCurrentWidget(tiConnectionSettings);
    CloseTheForm();
}

void TConfig::btnConfirmPrevClick()
{
    // Only the page changes: the LAN details and the tick that the click on the item set are kept.
    tcConnection->setCurrentWidget(tiConnectionSettings);
}

void TConfig::SetExpandedView(bool expanded)
{
    // Remembered because btnConfirmOkClick depends on it, not only for the look of the page. The
    // lines below keep the two groups opposite: buttons and details in one view, picture and text
    // in the other.
    m_expanded = expanded;
    gbUseAs->setVisible(expanded);
    rectConnectionDetails->setVisible(expanded);
    imgLNQExample->setVisible(!expanded);
    lblConfirmation->setVisible(!expanded);
    imgCBVisible->setVisible(!expanded);
    imgCBInvisible->setVisible(expanded);
    if (expanded)
        btnConnectionManual->hide();
}

// ------------------------------------------------------------------ check boxes

void TConfig::writeLanWan(std::optional<int> lanCon, std::optional<int> wanCon, const QString &method)
{
    // This is the shared row, so a switch is visible at once to linkSettings and reconnect, which
    // read the same row.
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    page.Edit(p, method, [&] {
        if (lanCon)
            p->fieldByName(QStringLiteral("LANCON")).setAsInteger(*lanCon);
        if (wanCon)
            p->fieldByName(QStringLiteral("WANCON")).setAsInteger(*wanCon);
    });
}

void TConfig::cbLanConChange()
{
    connectionBoxChange(cbLanCon, QStringLiteral("cbLanConChange"));
}

void TConfig::cbWanConChange()
{
    connectionBoxChange(cbWanCon, QStringLiteral("cbWanConChange"));
}

void TConfig::cbUseLocalIPChange()
{
    connectionBoxChange(cbUseLocalIP, QStringLiteral("cbUseLocalIPChange"));
}

// Shared handler of the three boxes. Ticking WAN while LAN is on turns LAN off, stores LANCON 0
// and WANCON -1 in one write and shows the WAN tab. Unticking LAN stores only LANCON 0 and leaves
// WANCON alone; unticking the installer's box touches only the application setting. All three may
// therefore be off.
void TConfig::connectionBoxChange(QCheckBox *box, const QString &method)
{
    // Skips changes made by code: while Loading is set, and for the boxes that another box is
    // turning off at this moment.
    if (Loading || m_exclusive)
        return;
    const bool lan = box == cbLanCon;
    const bool wan = box == cbWanCon;
    if (box->isChecked()) {
        {
            // setChecked runs the other boxes' handlers before it returns, so the flag needs to
            // stand only for this block. Without it each box turned off would write its own 0 to
            // the project before the joint write below.
            const TLoadingScope exclusive(m_exclusive);
            for (QCheckBox *other : {cbLanCon, cbWanCon, cbUseLocalIP})
                if (other != box)
                    other->setChecked(false);
        }
        // The three boxes stand for network connections, so ticking one also ends the choice of
        // the USB interface.
        TKVSXEAppIniSettings::SetConnUSB(false);
        TKVSXEAppIniSettings::SetUseLocalIP(box == cbUseLocalIP);
        // The installer's own module replaces both project connections: the
        // WAN box it has just turned off is not stored as on.
        writeLanWan(lan ? -1 : 0, wan ? -1 : 0, method);
        tcConnections->setCurrentWidget(lan ? tiLan : wan ? tiWan : tiLocal);
    } else if (lan || wan) {
        writeLanWan(lan ? std::optional<int>(0) : std::nullopt, wan ? std::optional<int>(0) : std::nullopt, method);
    } else {
        TKVSXEAppIniSettings::SetUseLocalIP(false);
    }
}

// ------------------------------------------------------------------ closing

int TConfig::portValue(QLineEdit *edit, const QString &what)
{
    // Spaces around the number are allowed. Text that is no whole number fails in toInt and a
    // number outside 1 to 65535 fails the range test: "70000" converts well but still ends as
    // 10001.
    const QString text = edit->text().trimmed();
    bool ok = false;
    const int port = text.toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        return port;
    // An empty port is no port either: the user is told, as for any other.
    trv::logError(page.Where(QStringLiteral("CloseTheForm")),
                  QStringLiteral("%1 port '%2' is no port number; %3 stored").arg(what, text).arg(DefaultPort));
    trv::prompts().message(text.isEmpty() ? QStringLiteral("Er is geen poort ingevuld (%1).\rPoort %2 wordt bewaard.")
                                                .arg(what)
                                                .arg(DefaultPort)
                                          : QStringLiteral("De poort \"%1\" (%2) is geen geldig poortnummer (1 tot 65535).\r"
                                                           "Poort %3 wordt bewaard.")
                                                .arg(text, what)
                                                .arg(DefaultPort),
                           trv::PromptKind::Warning);
    // The edit shows what is really stored, and a second close does not repeat the message.
    edit->setText(QString::number(DefaultPort));
    return DefaultPort;
}

QString TConfig::hostValue(QLineEdit *edit, const QString &what, const QString &stored)
{
    // The length is tested after trimming: 100 characters pass, 101 do not. An empty address is
    // accepted and stored as empty.
    const QString text = edit->text().trimmed();
    if (text.size() <= MaxHostLength)
        return text;
    // The project row holds 100 characters: a longer address would be cut
    // into another, so it is refused and the one stored stays.
    trv::logError(page.Where(QStringLiteral("CloseTheForm")),
                  QStringLiteral("%1 address of %2 characters refused (at most %3)").arg(what).arg(text.size()).arg(MaxHostLength));
    trv::prompts().message(QStringLiteral("Het adres van de %1-verbinding is %2 tekens lang; er passen er maar %3 in het "
                                          "project.\rHet vorige adres blijft bewaard.")
                               .arg(what)
                               .arg(text.size())
                               .arg(MaxHostLength),
                           trv::PromptKind::Warning);
    // Puts the stored address back in view, so that the form and the project row agree again.
    edit->setText(stored);
    return stored;
}

bool TConfig::storeProjectConnection()
{
    // The ports are settled before the database is touched, as they need nothing from it. The
    // hosts have to wait until the row is open, because a refused one falls back on the value
    // stored there.
    const int lanPort = portValue(edLanPort, QStringLiteral("LAN"));
    const int wanPort = portValue(edWANPort, QStringLiteral("WAN"));
    try {
        // A private instance, so the shared cursors and any edit in them stay.
        std::unique_ptr<TDataModuleKVS> own = structure::PrivateModule();
        trv::DataSet &p = *own->cdsProjS;
        structure::Open(&p, structure::Links::Off);
        const QString lanHost = hostValue(edLanHost, QStringLiteral("LAN"), trv::currentText(&p, QStringLiteral("LANHOST")));
        const QString wanHost = hostValue(edWanHost, QStringLiteral("WAN"), trv::currentText(&p, QStringLiteral("WANHOST")));
        // Ports and hosts are final by now, so any message to the user has been given before the
        // fields are written. The eight fields go into the row in one edit.
        structure::EditRow(p, [&] {
            p.fieldByName(QStringLiteral("LANHOST")).setAsString(lanHost);
            p.fieldByName(QStringLiteral("LANPORT")).setAsInteger(lanPort);
            p.fieldByName(QStringLiteral("LANIPV4")).setAsInteger(cbLanIPV4->isChecked() ? -1 : 0);
            p.fieldByName(QStringLiteral("LANCON")).setAsInteger(cbLanCon->isChecked() ? -1 : 0);
            p.fieldByName(QStringLiteral("WANHOST")).setAsString(wanHost);
            p.fieldByName(QStringLiteral("WANPORT")).setAsInteger(wanPort);
            p.fieldByName(QStringLiteral("WANIPV4")).setAsInteger(cbWanIPV4->isChecked() ? -1 : 0);
            p.fieldByName(QStringLiteral("WANCON")).setAsInteger(cbWanCon->isChecked() ? -1 : 0);
        });
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("CloseTheForm/PROJS")), e);
        // The database's own reason was told when it refused the row.
        trv::prompts().message(QStringLiteral("De verbindingsgegevens (LAN en WAN) konden niet in het project bewaard "
                                              "worden; de vorige blijven gelden."),
                               trv::PromptKind::Error);
        return false;
    }
    // The shared row reads what was stored, so that no later post of it
    // writes the old hosts back.
    try {
        // linkSettings and reconnect read this shared row after the private instance has written,
        // so without the refresh they would still work with the old hosts. A failing refresh is
        // only logged: the details themselves are stored by then.
        if (DataModuleKVS && DataModuleKVS->cdsProjS->active())
            DataModuleKVS->cdsProjS->refresh();
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("CloseTheForm/Refresh")), e);
    }
    return true;
}

// Gives a text meant only for comparing: CloseTheForm sets it against the one taken when the form
// was shown. A setting the link comes to depend on has to be added here, or changing it will not
// make an open link anew.
QString TConfig::linkSettings()
{
    using S = TKVSXEAppIniSettings;
    QStringList parts{QString::number(S::ConnUSB()), S::ConnUSBName(), QString::number(S::UseLocalIP()), S::LocalIP(),
                      QString::number(S::LocalPort()), QString::number(S::LocalIPV4()), QString::number(S::ConnLAN_PP())};
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    // The switches as the link reads them: an unset one (a project that
    // never had its connection stored) is off, as the form stores it, so
    // that closing the form unchanged does not make the link again.
    for (const char *f : {"LANCON", "LANIPV4", "WANCON", "WANIPV4"})
        parts << QString::number(trv::currentInt(p, QLatin1String(f)) != 0);
    // Compared as text and read from the shared project row, not from the edits, so the details
    // must have been stored and refreshed first.
    for (const char *f : {"LANHOST", "LANPORT", "WANHOST", "WANPORT"})
        parts << trv::currentText(p, QLatin1String(f));
    // The separator is a control character that does not occur in normally typed text, so values
    // cannot run together: "ab" with "c" stays different from "a" with "bc".
    return parts.join(QChar(0x1f));
}

// Makes the link from the stored settings, not from the form's controls. Any failure ends with the
// link reset, so no link made from the old settings stays behind.
void TConfig::reconnect()
{
    TMainform *m = mainform();
    trv::DataSet *p = DataModuleKVS ? DataModuleKVS->cdsProjS : nullptr;
    const bool project = trv::currentInt(p, QStringLiteral("LANCON")) != 0 || trv::currentInt(p, QStringLiteral("WANCON")) != 0;
    // With LAN, WAN, the installer's module and USB all off there is nothing to connect to, so the
    // link is ended and no attempt is made.
    if (!project && !TKVSXEAppIniSettings::UseLocalIP() && !TKVSXEAppIniSettings::ConnUSB()) {
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
        return;
    }
    if (!m)
        return;
    // Making the link again overrides an earlier choice to stay disconnected, so that mark is
    // taken off before connecting.
    m->mStayDisconnected->setChecked(false);
    try {
        m->endpoint.SetConnection();
    } catch (const std::exception &e) {
        trv::logException(page.Where(QStringLiteral("CloseTheForm/SetConnection")), e);
        if (dmBusConnection)
            dmBusConnection->ResetConnection(true);
    }
}

void TConfig::CloseTheForm()
{
    // Without a project folder there is no row to store into, so nothing is saved and the link is
    // not touched; the user goes to the base navigation.
    if (!projectFolderSet()) {
        if (TMainform *m = mainform())
            m->OpenBaseNavigation();
        return;
    }
    // While the server is active the form neither stores connection details nor touches the link,
    // just as rectBusConnectionClick leaves the link alone then; closing only returns to the
    // navigation.
    if (!TKVSXEAppIniSettings::ServerActive()) {
        // All storing comes before the comparison below, because linkSettings reads the stored
        // values; moved after it, a changed address would go unnoticed.
        storeProjectConnection();
        TKVSXEAppIniSettings::SetLocalIP(edLocalIP->text().trimmed());
        TKVSXEAppIniSettings::SetLocalPort(portValue(edLocalPort, QStringLiteral("Installateur")));
        TKVSXEAppIniSettings::SetUseLocalIP(cbUseLocalIP->isChecked());
        TKVSXEAppIniSettings::SetLocalIPV4(cbLocalIPV4->isChecked());
        TKVSXEAppIniSettings::SetConnLAN_PP(cbPacketProtocol->isChecked());
        // A link that stands on unchanged settings stays; one the installer
        // did not choose to stay without is made again.
        const TMainform *m = mainform();
        const bool open = dmBusConnection && dmBusConnection->linkOpen();
        const bool stayOff = m && m->mStayDisconnected && m->mStayDisconnected->isChecked();
        // Changed settings connect anew even when the installer chose to stay disconnected. With
        // unchanged settings an open link is left alone, and a closed one is made again unless
        // that choice stands. This covers a visit to the bus connection page, which ended the link
        // without any setting being changed.
        if (linkSettings() != m_linkAtShow || (!open && !stayOff))
            reconnect();
    }
    returnToNavigation();
}
