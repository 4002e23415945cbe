/*
 * Edits the rows of cdsSonosPlayers: per player eight channels, eight speech commands and the bus
 * member linked to it. CreateTheForm sets up an empty screen with the directory browser;
 * ActivateTheForm fills the player list, and ShowSonosPlayer copies the chosen row into the
 * controls. Edits go to the current row of that shared data set, so a handler first locates the
 * player's row and then writes through page.Edit. m_shownPlayer and m_shownMember record whose
 * data the screen holds, and Loading marks changes made by code, which must not be stored as if
 * the user had made them.
 */
#include "integrations/sonos/frIOT_Sonos.h"

#include "actions/MemberFamily.h"
#include "actions/frInsertMember.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/EndpointSettings.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uHelpFiles.h"
#include "data/uOpenDataSets.h"
#include "integrations/ChannelCopyButtons.h"
#include "integrations/sonos/frRadioTime.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/ui/EscapeCloses.h"
#include "shell/MainNavigation.h"
#include "shell/PagesOnFirstShow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kSonosClass = QStringLiteral("TframeIOT_Sonos");
const QString kKey = QStringLiteral("IOT_SONOS");
// Bounds the loops over channels and over speech commands. Numbers on the screen and in field
// names run from 1 to 8, array indexes from 0 to 7.
constexpr int kSonosChannels = 8;
constexpr int kStatusMs = 2000;
const QString kClearHint = QStringLiteral("Wis de gegevens voor dit kanaal");
const QString kTestHint = QStringLiteral("Test dit kanaal");

// Builds both object names and data set field names: field("CHAN%1NAME", 3) gives "CHAN3NAME". The
// marker must not be followed by a digit in the pattern, because arg() would read "%10" as marker
// ten.
QString field(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

QIcon sonosStandardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

QPushButton *smallButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    QPushButton *b = button(parent, name, text, hint);
    b->setFixedSize(28, 24);
    return b;
}

// A small flat button that shows a sign and says what it does in its hint.
QPushButton *imageButton(QWidget *parent, const QString &name, const QString &sign, const QString &hint)
{
    QPushButton *b = smallButton(parent, name, sign, hint);
    b->setFlat(true);
    return b;
}

const QString kClearSign = QStringLiteral("\u2715");

// "0" to "100": the position chosen is the number shown.
QComboBox *volumeChoice(QWidget *parent, const QString &name)
{
    QStringList numbers;
    for (int i = 0; i <= 100; ++i)
        numbers << QString::number(i);
    QComboBox *c = trv::ui::comboBox(parent, name, numbers);
    c->setMaxVisibleItems(12);
    c->setFixedWidth(62);
    return c;
}

// The program's one directory browser; it goes with the editor that made it.
QPointer<TfRadioTime> s_radio;

// Clamps what the data set holds to the positions that exist: 140 selects 100 and -5 selects 0, so
// the box is never left without a choice. The change emits currentIndexChanged, which is why
// callers hold a TLoadingScope.
void setVolume(QComboBox *c, int v)
{
    c->setCurrentIndex(qBound(0, v, 100));
}

} // namespace

// ============================================================================
// Building the screen
// ============================================================================

TframeIOT_Sonos::TframeIOT_Sonos(QWidget *owner) : QWidget(owner)
{
    setObjectName(kSonosClass);
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(6);
    main->addWidget(buildPlayers());
    tcSonos = named<QTabWidget>(this, QStringLiteral("tcSonos"));
    // The pages go into the tab control empty and their controls are made
    // on them there: a page made whole and then added is moved, and every
    // control in it polished again. The speech commands are made when
    // their tab is first shown.
    tiLinken = named<QWidget>(tcSonos, QStringLiteral("tiLinken"));
    tiSpeech = named<QWidget>(tcSonos, QStringLiteral("tiSpeech"));
    tcSonos->addTab(tiLinken, QStringLiteral("Linken"));
    tcSonos->addTab(tiSpeech, QStringLiteral("Spraak commando's"));
    buildLinkTab(tiLinken);
    // Until this builder has run, the speech controls do not exist. Code that touches them
    // therefore asks m_pages->Made(tiSpeech) first, or tests the pointer as ShowStartState does.
    m_pages = new TPagesOnFirstShow(this);
    m_pages->Add(tiSpeech, [this] {
        buildSpeechTab(tiSpeech);
        // A player may have been shown before the tab was made, and fillSpeech skipped the speech
        // part then; this reads it from the row now.
        ShowSpeech();
    });
    // A tab chosen while the editor is not on screen gets no show: made here.
    connect(tcSonos, &QTabWidget::currentChanged, this, [this] { m_pages->Make(tcSonos->currentWidget()); });
    main->addWidget(tcSonos, 1);

    m_statusTimer = new trv::Timer(this);
    m_statusTimer->setSingleShot(true);
    m_statusTimer->onTimeout = [this] { lblStatus->clear(); };
}

TframeIOT_Sonos::~TframeIOT_Sonos() = default;

// Null before the first CreateTheForm, and again once the browser has been destroyed, since
// s_radio is a QPointer.
TfRadioTime *TframeIOT_Sonos::RadioBrowser()
{
    return s_radio;
}

QWidget *TframeIOT_Sonos::buildPlayers()
{
    auto *w = named<QWidget>(this, QStringLiteral("rectPlayers"));
    // As wide as the player's four test buttons: the tab beside it keeps
    // the rest.
    w->setFixedWidth(162);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    lvZones = named<QListWidget>(w, QStringLiteral("lvZones"));
    lvZones->setIconSize(QSize(32, 32));
    // itemClicked comes from the user's click alone. The clear() and setCurrentItem() calls in
    // FillSonosPlayers therefore do not start ShowSonosPlayer halfway through a fill. Moving
    // through the list with the keyboard does not emit it either, so the current item can differ
    // from the player on the screen; LocateShownPlayer checks for that.
    connect(lvZones, &QListWidget::itemClicked, this, [this] { lvZonesItemClick(); });
    l->addWidget(lvZones, 1);

    // The member that stands for the player on the bus.
    rectMember = named<QFrame>(w, QStringLiteral("rectMember"));
    rectMember->setFrameShape(QFrame::StyledPanel);
    auto *ml = new QGridLayout(rectMember);
    ml->setContentsMargins(4, 4, 4, 4);
    ml->addWidget(label(rectMember, QStringLiteral("lblLinkMember"), QStringLiteral("Link een Member")), 0, 0, 1, 3);
    lblDetail1 = label(rectMember, QStringLiteral("lblDetail1"));
    lblDetail1->setWordWrap(true);
    ml->addWidget(lblDetail1, 1, 0, 1, 3);
    imgInsertStart = button(rectMember, QStringLiteral("imgInsertStart"), QStringLiteral("+ Member"),
                            QStringLiteral("Voeg een Member toe aan deze actie"));
    btnEdit1 = smallButton(rectMember, QStringLiteral("btnEdit1"), QStringLiteral("\u270E"),
                           QStringLiteral("Voeg een andere member toe aan deze actie"));
    btnDelete1 = smallButton(rectMember, QStringLiteral("btnDelete1"), QStringLiteral("\u2715"),
                             QStringLiteral("Verwijder deze Member uit de actie"));
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { PickSonosMember(); });
    connect(btnEdit1, &QPushButton::clicked, this, [this] { PickSonosMember(); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { btnDelete1Click(); });
    ml->addWidget(imgInsertStart, 2, 0);
    ml->addWidget(btnEdit1, 2, 1);
    ml->addWidget(btnDelete1, 2, 2);

    // The player's tests: play, louder, softer, pause.
    auto *tests = new QHBoxLayout;
    auto test = [&](QPushButton *&b, const char *name, QStyle::StandardPixmap icon, const char *hint, int code) {
        b = button(rectMember, QLatin1String(name), QString(), QLatin1String(hint));
        b->setIcon(sonosStandardIcon(icon));
        b->setFixedSize(32, 28);
        connect(b, &QPushButton::clicked, this, [this, code] { SendTest(code); });
        tests->addWidget(b);
    };
    test(Button1, "Button1", QStyle::SP_MediaPlay, "Speel", 11);
    test(Button2, "Button2", QStyle::SP_MediaVolume, "Luider", 9);
    test(Button3, "Button3", QStyle::SP_MediaVolumeMuted, "Stiller", 10);
    test(Button4, "Button4", QStyle::SP_MediaPause, "Pauze", 0);
    tests->addStretch();
    ml->addLayout(tests, 3, 0, 1, 3);
    lblStatus = label(rectMember, QStringLiteral("lblStatus"));
    ml->addWidget(lblStatus, 4, 0, 1, 3);
    l->addWidget(rectMember);
    return w;
}

void TframeIOT_Sonos::buildLinkTab(QWidget *tab)
{
    auto *tl = new QHBoxLayout(tab);
    tl->setContentsMargins(4, 4, 4, 4);

    rectLink = named<QFrame>(tab, QStringLiteral("rectLink"));
    rectLink->setFrameShape(QFrame::StyledPanel);
    rectLink->setFixedWidth(296);
    auto *l = new QVBoxLayout(rectLink);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(3);
    auto *head = new QHBoxLayout;
    auto *title = label(rectLink, QStringLiteral("lblLink"), QStringLiteral("Link kanalen"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title);
    imgAttention = label(rectLink, QStringLiteral("imgAttention"));
    imgAttention->setPixmap(sonosStandardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
    imgAttention->setToolTip(QStringLiteral("Voeg geselecteerd muziekbron in voor dit kanaal"));
    head->addWidget(imgAttention);
    head->addStretch();
    imgYouTube = imageButton(rectLink, QStringLiteral("imgYouTube"), QStringLiteral("\u25B6"),
                             QStringLiteral("Youtube instructiefilmpje ivm de verbinding tussen Korvanel en Sonos"));
    imgHelp = imageButton(rectLink, QStringLiteral("imgHelp"), QStringLiteral("?"), QStringLiteral("Help"));
    imgCBVisible = imageButton(rectLink, QStringLiteral("imgCBVisible"), QStringLiteral("\u2630"),
                               QStringLiteral("Toon checkboxes"));
    connect(imgYouTube, &QPushButton::clicked, this,
            [] { THelpFiles::ShowVideo(RadioDirectoryEndpoints::current().sonosVideo); });
    connect(imgHelp, &QPushButton::clicked, this, [] { THelpFiles::ShowHelp(QStringLiteral("Sonos.html")); });
    connect(imgCBVisible, &QPushButton::clicked, this, [this] { imgCBVisibleClick(); });
    head->addWidget(imgYouTube);
    head->addWidget(imgHelp);
    head->addWidget(imgCBVisible);
    l->addLayout(head);

    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(3);
    rows->setVerticalSpacing(2);
    const QIcon play = sonosStandardIcon(QStyle::SP_MediaPlay);
    for (int i = 0; i < kSonosChannels; ++i) {
        const int n = i + 1;
        lblNr[i] = label(rectLink, field("lblNr%1", n), n == 5 ? QStringLiteral("5") : field("%1.", n));
        lblAction[i] = label(rectLink, field("lblAction%1", n));
        lblAction[i]->setMinimumWidth(70);
        lblAction[i]->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so eventFilter catches the mouse press and passes the
        // channel number to lblActionClick.
        lblAction[i]->installEventFilter(this);
        btnLinkTo[i] = smallButton(rectLink, field("btnLinkTo%1", n), QStringLiteral(">"),
                                   QStringLiteral("Voeg geselecteerd muziekbron in voor dit kanaal"));
        btnTestChan[i] = smallButton(rectLink, field("btnTestChan%1", n), QString(), kTestHint);
        btnTestChan[i]->setIcon(play);
        cbLinkAction[i] = volumeChoice(rectLink, field("cbLinkAction%1", n));
        LinkAction[i] = imageButton(rectLink, n == 1 ? QStringLiteral("imgLinkAction1") : field("LinkAction%1", n),
                                    kClearSign, kClearHint);
        connect(btnLinkTo[i], &QPushButton::clicked, this, [this, n] { LinkStationToChannel(n); });
        connect(btnTestChan[i], &QPushButton::clicked, this, [this, n] { SendTest(n); });
        // A new volume is stored at once, and SaveSonosChannels writes the source and name boxes
        // of the eight channels along with it, including text typed but not yet saved. Loading
        // holds this back while ShowSonosPlayer or ClearSonosScreen sets the boxes.
        connect(cbLinkAction[i], &QComboBox::currentIndexChanged, this, [this] {
            if (!Loading)
                SaveSonosChannels();
        });
        connect(cbLinkAction[i], &QComboBox::activated, this, [this] { btnSaveLinkActions->setEnabled(true); });
        connect(LinkAction[i], &QPushButton::clicked, this, [this, n] { ClearSonosChannel(n); });
        rows->addWidget(lblNr[i], i, 0);
        rows->addWidget(lblAction[i], i, 1);
        rows->addWidget(btnLinkTo[i], i, 2);
        rows->addWidget(btnTestChan[i], i, 3);
        rows->addWidget(cbLinkAction[i], i, 4);
        rows->addWidget(LinkAction[i], i, 5);
    }
    rows->setColumnStretch(1, 1);
    l->addLayout(rows);

    // The channel settings: one tab per channel with its source and name.
    rectSettings = named<QFrame>(rectLink, QStringLiteral("rectSettings"));
    auto *sl = new QVBoxLayout(rectSettings);
    sl->setContentsMargins(0, 4, 0, 0);
    tcChannels = named<QTabWidget>(rectSettings, QStringLiteral("tcChannels"));
    for (int i = 0; i < kSonosChannels; ++i) {
        const int n = i + 1;
        // In its place before its controls are made (see the pages above).
        auto *page = named<QWidget>(tcChannels, field("tiChannel%1", n));
        tcChannels->addTab(page, QString::number(n));
        auto *pl = new QVBoxLayout(page);
        pl->setContentsMargins(2, 2, 2, 2);
        auto *group = named<QGroupBox>(page, field("gbChannel%1", n));
        group->setTitle(n == 1 ? QStringLiteral("Kanaal 1") : field("Kanaal%1", n));
        auto *gl = new QGridLayout(group);
        gl->setContentsMargins(4, 4, 4, 4);
        edLinkAction[i] = trv::ui::lineEdit(group, field("edLinkAction%1", n));
        // The limits also apply to text set by code, so what a save reads from these boxes is at
        // most 150 characters for the source and 25 for the name.
        edLinkAction[i]->setMaxLength(150);
        edLinkName[i] = trv::ui::lineEdit(group, field("edLinkName%1", n));
        edLinkName[i]->setMaxLength(25);
        gl->addWidget(label(group, field("lblSource%1", n), QStringLiteral("Bron")), 0, 0);
        gl->addWidget(edLinkAction[i], 0, 1);
        gl->addWidget(label(group, field("lblName%1", n), QStringLiteral("Naam")), 1, 0);
        gl->addWidget(edLinkName[i], 1, 1);
        // textEdited is emitted for the user's typing but not for setText, so filling the boxes
        // from the row leaves the save button as it is.
        connect(edLinkAction[i], &QLineEdit::textEdited, this, [this] { btnSaveLinkActions->setEnabled(true); });
        connect(edLinkName[i], &QLineEdit::textEdited, this, [this] { btnSaveLinkActions->setEnabled(true); });
        pl->addWidget(group);
    }
    sl->addWidget(tcChannels);
    btnSaveLinkActions = button(rectSettings, QStringLiteral("btnSaveLinkActions"), QStringLiteral("Opslaan"),
                                QStringLiteral("Bewaar de 8 kanalen"));
    btnSaveLinkActions->setEnabled(false);
    connect(btnSaveLinkActions, &QPushButton::clicked, this, [this] { SaveSonosChannels(); });
    sl->addWidget(btnSaveLinkActions, 0, Qt::AlignRight);
    l->addWidget(rectSettings);
    // Escape hides the panel as its image does; what it holds stays.
    trv::ui::closeOnEscape(rectSettings, [this] { rectSettings->hide(); });

    l->addLayout(ChannelCopyButtons(rectLink, btnCopyLinks, btnPasteLinks));
    connect(btnCopyLinks, &QPushButton::clicked, this, [this] { btnCopyLinksClick(); });
    connect(btnPasteLinks, &QPushButton::clicked, this, [this] { btnPasteLinksClick(); });
    l->addStretch();
    tl->addWidget(rectLink);
    // The directory browser takes the rest of the tab (CreateTheForm).
}

// Runs when the tab is first shown, possibly long after the rest of the editor was made and with a
// player already on the screen.
void TframeIOT_Sonos::buildSpeechTab(QWidget *tab)
{
    auto *l = new QVBoxLayout(tab);
    l->setContentsMargins(6, 6, 6, 6);
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    const QIcon play = sonosStandardIcon(QStyle::SP_MediaPlay);
    for (int i = 0; i < kSonosChannels; ++i) {
        const int n = i + 1;
        lblSayNr[i] = label(tab, field("lblSayNr%1", n), n == 5 ? QStringLiteral("5") : field("%1.", n));
        edSay[i] = trv::ui::lineEdit(tab, field("edSay%1", n));
        edSay[i]->setMaxLength(250);
        cbSayVol[i] = volumeChoice(tab, field("cbSayVol%1", n));
        cbSayAll[i] = trv::ui::checkBox(tab, field("cbSayAll%1", n), QStringLiteral("All"));
        imgCancelSay[i] = imageButton(tab, field("imgCancelSay%1", n), kClearSign, kClearHint);
        btnTestSay[i] = smallButton(tab, field("Button%1", n + 4), QString(), kTestHint);
        btnTestSay[i]->setIcon(play);
        // textChanged, currentIndexChanged and toggled are emitted for changes made by code as
        // well, so these go through EnableSaveSay, which ignores them while Loading is set.
        connect(edSay[i], &QLineEdit::textChanged, this, [this] { EnableSaveSay(); });
        connect(edSay[i], &QLineEdit::textEdited, this, [this] { btnSaveSay->setEnabled(true); });
        connect(cbSayVol[i], &QComboBox::currentIndexChanged, this, [this] { EnableSaveSay(); });
        connect(cbSayAll[i], &QCheckBox::toggled, this, [this] { EnableSaveSay(); });
        connect(imgCancelSay[i], &QPushButton::clicked, this, [this, n] { ClearSonosSpeech(n); });
        connect(btnTestSay[i], &QPushButton::clicked, this, [this, n] { SendTest(20 + n); });
        rows->addWidget(lblSayNr[i], i, 0);
        rows->addWidget(edSay[i], i, 1);
        rows->addWidget(cbSayVol[i], i, 2);
        rows->addWidget(cbSayAll[i], i, 3);
        rows->addWidget(imgCancelSay[i], i, 4);
        rows->addWidget(btnTestSay[i], i, 5);
    }
    rows->setColumnStretch(1, 1);
    l->addLayout(rows);
    // Made after the rows although their handlers use it without a null test. That holds as long
    // as nothing in the loop changes a control after its handlers are connected.
    btnSaveSay = button(tab, QStringLiteral("btnSaveSay"), QStringLiteral("Opslaan"));
    btnSaveSay->setEnabled(false);
    connect(btnSaveSay, &QPushButton::clicked, this, [this] { SaveSonosSpeech(); });
    l->addWidget(btnSaveSay, 0, Qt::AlignRight);
    l->addStretch();
}

// Returning true ends the handling of the press, so the label itself does not see it. Other
// events, and presses on other objects, go on to QWidget.
bool TframeIOT_Sonos::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < kSonosChannels; ++i)
            if (o == lblAction[i]) {
                lblActionClick(i + 1);
                return true;
            }
    return QWidget::eventFilter(o, e);
}

// ============================================================================
// Set-up and activation
// ============================================================================

void TframeIOT_Sonos::CreateTheForm()
{
    {
        // Covers the clearing below, where each volume box set back to 0 could otherwise call
        // SaveSonosChannels.
        const TLoadingScope loading(Loading);
        ClearSonosScreen();
        RadioSelectionChanged(false);
        rectSettings->hide();
        EnablePlayer(false);
        lblStatus->clear();
        // s_radio turns null when the tab that owns the browser is destroyed, so an editor made
        // after that gets a new one. While a browser lives, no second is made.
        if (!s_radio) {
            // The one browser of the program run, on the tab "Linken".
            auto *radio = new TfRadioTime(tiLinken);
            tiLinken->layout()->addWidget(radio);
            // Set before CreateTheFrame runs, so RadioBrowser() already finds the browser during
            // its first load; the selection callback is in place by then as well.
            s_radio = radio;
            radio->OnSelectionChanged = [this](bool chosen) { RadioSelectionChanged(chosen); };
            // Its first load runs on its own; a failure there is its own
            // (logged, an empty list) and this editor is made all the same.
            page.Guard(QStringLiteral("CreateTheForm/CreateTheFrame"), [radio] { radio->CreateTheFrame(); });
        }
    }
    m_statusTimer->start(kStatusMs);
}

void TframeIOT_Sonos::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        DataModuleKVS->RetForm = kKey;
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsSonosPlayers;
        if (!DataModuleKVS->cdsSonosPlayers->active())
            TOpenDataSets::SonosPlayersOpen();
        // PickSonosMember set this before it handed over to the picker. Back here, the data set is
        // put on the row of the player still selected in lvZones, which may have been left during
        // the pick.
        if (DoRefill) {
            DoRefill = false;
            LocateSelectedPlayer();
        }
    });
    FillSonosPlayers();
    ShowSonosPlayer();
}

// ============================================================================
// Players
// ============================================================================

void TframeIOT_Sonos::FillSonosPlayers()
{
    // Kept as text because clear() below deletes the items. When the name is no longer among the
    // players, no item becomes current and ShowSonosPlayer takes the first row.
    const QString selected = lvZones->currentItem() ? lvZones->currentItem()->text() : QString();
    page.Guard(QStringLiteral("FillSonosPlayers"), [&] {
        ShowMemberFamily(VersionFilter({QStringLiteral("SON*")}));
        trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
        if (!players->active())
            TOpenDataSets::SonosPlayersOpen();
        lvZones->setUpdatesEnabled(false);
        // The destructor turns repainting back on however the block is left; after an exception in
        // the walk the list would otherwise stay frozen.
        struct Updates {
            QWidget *w;
            ~Updates() { w->setUpdatesEnabled(true); }
        } updates{lvZones};
        lvZones->clear();
        ZavPictures &pics = ZavPictures::instance();
        const QIcon picture(QPixmap::fromImage(pics.ilModules.Bitmap(pics.FindModuleBitmap(QStringLiteral("SonosP")))));
        // The loop moves the cursor of the clone and not that of cdsSonosPlayers, whose current
        // row is the one the handlers write to.
        const std::unique_ptr<trv::DataSet> walk = players->clone(true);
        for (walk->first(); !walk->eof(); walk->next()) {
            auto *item = new QListWidgetItem(picture, walk->fieldByName(QStringLiteral("SONOSNAME")).asString());
            item->setData(MemberIdRole, walk->fieldByName(QStringLiteral("MEMBERID")).asString());
            lvZones->addItem(item);
            if (!selected.isEmpty() && item->text() == selected)
                lvZones->setCurrentItem(item);
        }
    });
    LocateSelectedPlayer();
}

// Moves the shared data set to the row whose SONOSNAME equals the selected item's text. False
// means that nothing is selected, the set is missing or closed, or the name is not found; a caller
// must not write then, because the current row may belong to another player.
bool TframeIOT_Sonos::LocateSelectedPlayer()
{
    QListWidgetItem *item = lvZones->currentItem();
    trv::DataSet *players = DataModuleKVS ? DataModuleKVS->cdsSonosPlayers : nullptr;
    if (!item || !players || !players->active())
        return false;
    return players->locate(QStringLiteral("SONOSNAME"), {item->text()});
}

// Stricter than LocateSelectedPlayer: the selected player must also be the one whose data fills
// the controls. If the screen holds "Keuken" and the selection has moved to "Bureau", this gives
// false, so the channels of the first are not written into the row of the second. The locate comes
// last and moves the cursor only when the names agree. Linking and unlinking a member use
// LocateSelectedPlayer instead, as they must also work for a player without a known member, which
// never counts as shown.
bool TframeIOT_Sonos::LocateShownPlayer()
{
    QListWidgetItem *item = lvZones->currentItem();
    return item && !m_shownPlayer.isEmpty() && item->text() == m_shownPlayer && LocateSelectedPlayer();
}

// Empties the controls and returns the member box to its unlinked look, with "+ Member" as its
// only member button. It leaves m_shownPlayer, m_shownMember and the stored row alone;
// ShowStartState resets the first two.
void TframeIOT_Sonos::ClearSonosScreen()
{
    const TLoadingScope loading(Loading);
    for (int i = 0; i < kSonosChannels; ++i) {
        lblAction[i]->clear();
        edLinkName[i]->clear();
        edLinkAction[i]->clear();
        setVolume(cbLinkAction[i], 0);
    }
    clearSpeech();
    imgInsertStart->show();
    lblDetail1->clear();
    lblDetail1->hide();
    btnEdit1->hide();
    btnDelete1->hide();
}

// Disabling the tab control disables everything on its pages, including the channel tests, speech
// tests and directory browser. The member buttons are left out on purpose of linking: a player
// without a member needs "+ Member" to work.
void TframeIOT_Sonos::EnablePlayer(bool on)
{
    tcSonos->setEnabled(on);
    for (QPushButton *b : {Button1, Button2, Button3, Button4})
        b->setEnabled(on);
}

void TframeIOT_Sonos::ShowStartState()
{
    // What fits a player whose member is not known: nothing of another
    // player stays on the screen, and nothing can be written or tested.
    m_shownPlayer.clear();
    // With both values empty, LocateShownPlayer gives false and SendTest returns at once, so
    // handlers do not depend on the disabled buttons alone.
    m_shownMember.clear();
    ClearSonosScreen();
    EnablePlayer(false);
    btnSaveLinkActions->setEnabled(false);
    // Null as long as the speech tab has not been made.
    if (btnSaveSay)
        btnSaveSay->setEnabled(false);
}

// Shows the selected player, or the start state when it has no usable member. The guarded block
// returns early at each condition that fails and sets shown only at its very end, so a fill that
// breaks off halfway also ends in ShowStartState, which clears what was already filled in.
void TframeIOT_Sonos::ShowSonosPlayer()
{
    bool shown = false;
    QString undefined;
    page.Guard(QStringLiteral("ShowSonosPlayer"), [&] {
        TOpenDataSets::SonosPlayersOpen();
        // Falls back to the first player when none is selected, as after the first fill or when
        // the selected one has disappeared.
        if (lvZones->count() > 0 && !lvZones->currentItem())
            lvZones->setCurrentRow(0);
        if (!lvZones->currentItem() || !LocateSelectedPlayer())
            return;
        // Setting a volume box below emits currentIndexChanged. Without Loading that would call
        // SaveSonosChannels, which calls this method again in the middle of the fill.
        // ClearSonosScreen opens a scope of its own inside this one, and the volumes set after it
        // rely on Loading still being set when it returns.
        const TLoadingScope loading(Loading);
        trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
        const QString id = trv::currentText(players, QStringLiteral("MEMBERID"));
        // A player to which no member has been linked yet, or whose link btnDelete1Click removed:
        // the start state offers "+ Member".
        if (id.isEmpty())
            return;
        const std::unique_ptr<trv::DataSet> members = DataModuleKVS->cdsMembers->clone(true);
        // The row names a member that the members set does not hold. The name stored with the
        // player is kept so that it can be shown after the screen has been cleared.
        if (!members->locate(QStringLiteral("MEMBERID"), {id})) {
            undefined = trv::currentText(players, QStringLiteral("AName"));
            return;
        }
        ZavCStuff::instance().SelectedMember = id;
        if (TMainNavigation *nav = TMainNavigation::Instance()) {
            nav->LaunchTheSearch(id, true);
            nav->LocateTheMember();
        }
        ClearSonosScreen();
        rectMember->setEnabled(true);
        // Joins the three fields as in "3.12 Salon" for Agr 3, Aad 12 and AName "Salon".
        lblDetail1->setText(trv::currentText(players, QStringLiteral("Agr")) + QLatin1Char('.')
                            + trv::currentText(players, QStringLiteral("Aad")) + QLatin1Char(' ')
                            + trv::currentText(players, QStringLiteral("AName")));
        // Channel 3 comes from CHAN3NAME, CHAN3 and VOL3. The name goes to two places: the label
        // in the list and the edit box on the channel's tab.
        for (int i = 0; i < kSonosChannels; ++i) {
            const int n = i + 1;
            const QString name = trv::currentText(players, field("CHAN%1NAME", n));
            lblAction[i]->setText(name);
            edLinkName[i]->setText(name);
            edLinkAction[i]->setText(trv::currentText(players, field("CHAN%1", n)));
            setVolume(cbLinkAction[i], trv::currentInt(players, field("VOL%1", n)));
        }
        // Does nothing until the speech tab is made; ShowSpeech then catches up from the same row.
        fillSpeech(players);
        imgInsertStart->hide();
        lblDetail1->show();
        btnEdit1->show();
        btnDelete1->show();
        EnablePlayer(true);
        rectSettings->show();
        // Recorded only now that the controls hold this row, because from here on
        // LocateShownPlayer lets the save handlers write them back.
        m_shownPlayer = lvZones->currentItem()->text();
        m_shownMember = id;
        shown = true;
    });
    if (shown)
        return;
    ShowStartState();
    // Has to follow ShowStartState, which clears and hides this label.
    if (!undefined.isEmpty()) {
        // The member linked to this player is gone: say so; linking another
        // replaces it.
        lblDetail1->setText(undefined);
        lblDetail1->show();
    }
}

void TframeIOT_Sonos::lvZonesItemClick()
{
    ShowSonosPlayer();
}

// ============================================================================
// Channels
// ============================================================================

void TframeIOT_Sonos::SaveSonosChannels()
{
    // Writes the eight channels in one edit, whichever of them changed. When the controls belong
    // to another player than the selected one, nothing is written and the call below just loads
    // the selected player, replacing what was typed.
    if (LocateShownPlayer()) {
        trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
        page.Edit(players, QStringLiteral("SaveSonosChannels"), [&] {
            for (int i = 0; i < kSonosChannels; ++i) {
                const int n = i + 1;
                players->fieldByName(field("CHAN%1", n)).setAsString(edLinkAction[i]->text());
                // The position in the box is the volume itself, 0 to 100.
                players->fieldByName(field("VOL%1", n)).setAsInteger(cbLinkAction[i]->currentIndex());
                players->fieldByName(field("CHAN%1NAME", n)).setAsString(edLinkName[i]->text());
            }
        });
        btnSaveLinkActions->setEnabled(false);
    }
    // Reads the row back, which also brings the channel labels in line with names just typed.
    ShowSonosPlayer();
}

void TframeIOT_Sonos::LinkStationToChannel(int n)
{
    TfRadioTime *radio = s_radio;
    // An empty TheGuide means there is no station to link. The browser is tested too, since it can
    // be gone while this editor still exists.
    if (n < 1 || n > kSonosChannels || !radio || radio->TheGuide.isEmpty())
        return;
    // Goes by way of the edit boxes: SaveSonosChannels reads them and stores them with the other
    // channels. For TheGuide "s24939" the source becomes "tunein/play/s24939". The channel keeps
    // its volume, and the name is cut to the 25 characters its box takes.
    edLinkAction[n - 1]->setText(QStringLiteral("tunein/play/") + radio->TheGuide);
    edLinkName[n - 1]->setText(radio->TheName.left(25));
    SaveSonosChannels();
}

void TframeIOT_Sonos::ClearSonosChannel(int n)
{
    if (n < 1 || n > kSonosChannels || !LocateShownPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Writes the fields of this one channel directly instead of emptying the boxes and saving, so
    // unsaved text in other channels is not stored along with it.
    page.Edit(players, QStringLiteral("ClearSonosChannel"), [&] {
        players->fieldByName(field("CHAN%1", n)).setAsString(QString());
        players->fieldByName(field("CHAN%1NAME", n)).setAsString(QString());
        players->fieldByName(field("VOL%1", n)).setAsInteger(0);
    });
    ShowSonosPlayer();
    // ShowSonosPlayer has just refilled the boxes from the row, so there is nothing left to save;
    // text typed in other channels has been replaced by what is stored.
    btnSaveLinkActions->setEnabled(false);
}

void TframeIOT_Sonos::btnCopyLinksClick()
{
    if (!LocateShownPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Copies from the stored row and not from the boxes, so text that was typed but not saved is
    // not taken along. The copy stays until the next one, which lets the user select another
    // player and paste there. Speech commands are not part of it.
    for (int i = 0; i < kSonosChannels; ++i) {
        const int n = i + 1;
        TempChan[i] = trv::currentText(players, field("CHAN%1", n));
        TempVol[i] = trv::currentInt(players, field("VOL%1", n));
        TempLinkName[i] = trv::currentText(players, field("CHAN%1NAME", n));
    }
    m_copied = true;
    btnPasteLinks->setEnabled(true);
}

void TframeIOT_Sonos::btnPasteLinksClick()
{
    // m_copied tells a copy of eight empty channels, which may be pasted, from no copy at all.
    if (!m_copied || !LocateShownPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Replaces the eight channels as a whole: one that was empty in the copy also empties the
    // target's channel.
    page.Edit(players, QStringLiteral("btnPasteLinksClick"), [&] {
        for (int i = 0; i < kSonosChannels; ++i) {
            const int n = i + 1;
            players->fieldByName(field("CHAN%1", n)).setAsString(TempChan[i]);
            players->fieldByName(field("VOL%1", n)).setAsInteger(TempVol[i]);
            players->fieldByName(field("CHAN%1NAME", n)).setAsString(TempLinkName[i]);
        }
    });
    ShowSonosPlayer();
}

void TframeIOT_Sonos::lblActionClick(int n)
{
    if (n < 1 || n > kSonosChannels)
        return;
    rectSettings->show();
    // Tab positions start at 0, so channel 5 is on tab 4.
    tcChannels->setCurrentIndex(n - 1);
}

void TframeIOT_Sonos::imgCBVisibleClick()
{
    // isHidden() looks at the panel's own state. isVisible() would also be false while a parent is
    // off the screen, and the toggle could then go the wrong way.
    rectSettings->setVisible(rectSettings->isHidden());
}

// The link buttons show only while the browser has a station chosen, as LinkStationToChannel would
// have nothing to store otherwise. CreateTheForm calls this with false; after that the browser's
// callback does.
void TframeIOT_Sonos::RadioSelectionChanged(bool chosen)
{
    for (QPushButton *b : btnLinkTo)
        b->setVisible(chosen);
    imgAttention->setVisible(chosen);
}

// ============================================================================
// Speech
// ============================================================================

void TframeIOT_Sonos::clearSpeech()
{
    // Returns before the tab is made, when the pointers below do not yet lead to controls.
    if (!m_pages->Made(tiSpeech))
        return;
    const TLoadingScope loading(Loading);
    for (int i = 0; i < kSonosChannels; ++i) {
        edSay[i]->clear();
        setVolume(cbSayVol[i], 0);
        cbSayAll[i]->setChecked(false);
    }
}

void TframeIOT_Sonos::fillSpeech(trv::DataSet *players)
{
    if (!m_pages->Made(tiSpeech))
        return;
    // Opened here as well because ShowSpeech calls this without a scope; filling the boxes would
    // otherwise enable the save button.
    const TLoadingScope loading(Loading);
    for (int i = 0; i < kSonosChannels; ++i) {
        const int n = i + 1;
        edSay[i]->setText(trv::currentText(players, field("SAY%1", n)));
        setVolume(cbSayVol[i], trv::currentInt(players, field("SAY%1VOL", n)));
        // Any value other than 0 counts as on; SaveSonosSpeech writes -1 for on and 0 for off.
        cbSayAll[i]->setChecked(trv::currentInt(players, field("SAY%1ALL", n)) != 0);
    }
}

void TframeIOT_Sonos::ShowSpeech()
{
    // What the player shown has stored; nothing for no player.
    bool shown = false;
    page.Guard(QStringLiteral("ShowSpeech"), [&] {
        if (!LocateShownPlayer())
            return;
        fillSpeech(DataModuleKVS->cdsSonosPlayers);
        shown = true;
    });
    // Reached with false when no player is shown or the read broke off, so no half-filled lines
    // remain.
    if (!shown)
        clearSpeech();
    btnSaveSay->setEnabled(false);
}

void TframeIOT_Sonos::EnableSaveSay()
{
    if (!Loading)
        btnSaveSay->setEnabled(true);
}

void TframeIOT_Sonos::SaveSonosSpeech()
{
    // Nothing was shown to change before the tab is made.
    if (!m_pages->Made(tiSpeech) || !LocateShownPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Stores the eight lines in one edit. Unlike the channels, the row is not shown again
    // afterwards, since no other control repeats these values.
    page.Edit(players, QStringLiteral("SaveSonosSpeech"), [&] {
        for (int i = 0; i < kSonosChannels; ++i) {
            const int n = i + 1;
            players->fieldByName(field("SAY%1", n)).setAsString(edSay[i]->text());
            players->fieldByName(field("SAY%1VOL", n)).setAsInteger(cbSayVol[i]->currentIndex());
            players->fieldByName(field("SAY%1ALL", n)).setAsInteger(cbSayAll[i]->isChecked() ? -1 : 0);
        }
    });
    btnSaveSay->setEnabled(false);
}

void TframeIOT_Sonos::ClearSonosSpeech(int n)
{
    if (n < 1 || n > kSonosChannels || !LocateShownPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Clears the three fields of one line in the row itself. ShowSonosPlayer then reloads the
    // whole player, so unsaved text in the other lines and in the channel boxes gives way to what
    // is stored.
    page.Edit(players, QStringLiteral("ClearSonosSpeech"), [&] {
        players->fieldByName(field("SAY%1", n)).setAsString(QString());
        players->fieldByName(field("SAY%1ALL", n)).setAsInteger(0);
        players->fieldByName(field("SAY%1VOL", n)).setAsInteger(0);
    });
    ShowSonosPlayer();
}

// ============================================================================
// The member and the tests
// ============================================================================

void TframeIOT_Sonos::PickSonosMember()
{
    TframeInsertMember *picker = TframeInsertMember::Instance();
    // Besides checking that a player is selected, the locate puts the data set on the row that is
    // to receive the chosen member.
    if (!picker || !LocateSelectedPlayer())
        return;
    // DoRefill, RetForm and SelDataSet have to be set before the picker starts: it uses the last
    // two to know where the choice goes, and ActivateTheForm reads the first when this editor is
    // shown again.
    DoRefill = true;
    DataModuleKVS->RetForm = kKey;
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsSonosPlayers;
    // RetForm "IOT_SONOS" makes the picker write the chosen member into
    // MEMBERID of this player's row and show this editor again.
    picker->Pick(TPickRequest::Line, 0);
    picker->RetVal = 26;
    picker->btnSelMusicClick();
}

void TframeIOT_Sonos::btnDelete1Click()
{
    if (!LocateSelectedPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsSonosPlayers;
    // Empties the link only. Channels and speech commands stay in the row and appear again once
    // another member is linked; until then ShowSonosPlayer finds an empty MEMBERID and shows the
    // start state.
    page.Edit(players, QStringLiteral("btnDelete1Click"),
              [&] { players->fieldByName(QStringLiteral("MEMBERID")).setAsString(QString()); });
    ShowSonosPlayer();
}

void TframeIOT_Sonos::SendTest(int code)
{
    // m_shownMember is empty in the start state, so a player without a known member sends nothing.
    if (m_shownMember.isEmpty() || !lvZones->currentItem() || !dmBusConnection)
        return;
    // The word goes to the current member: make sure it is this player's.
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    // The locate runs only when another member is current, and it moves cdsMembers to the right
    // one. It fails when that set does not hold the member at this moment; sending anyway would
    // address whichever member happens to be current.
    if (trv::currentText(members, QStringLiteral("MEMBERID")) != m_shownMember
        && !members->locate(QStringLiteral("MEMBERID"), {m_shownMember})) {
        trv::logError(page.Where(QStringLiteral("SendTest")),
                      QStringLiteral("member %1 is not among the members shown; nothing sent").arg(m_shownMember));
        return;
    }
    const bool sent = dmBusConnection->SendMiscSelect(code, false);
    ShowStatus(sent ? QStringLiteral("Misc %1 verstuurd").arg(code) : QStringLiteral("Niet verstuurd: geen busverbinding"));
}

void TframeIOT_Sonos::ShowStatus(const QString &text)
{
    lblStatus->setText(text);
    // Started at each message; when it runs out, the handler set in the constructor empties the
    // label.
    m_statusTimer->start(kStatusMs);
}

// ============================================================================

void RegisterSonosEditor()
{
    // Registers the class under its own name with its two entry points: CreateTheForm prepares the
    // empty screen and the browser, and ActivateTheForm reads the players anew whenever it is
    // called.
    TEditorRegistry::Register(kSonosClass, TEditorRegistry::Frame<TframeIOT_Sonos>(&TframeIOT_Sonos::CreateTheForm,
                                                                               &TframeIOT_Sonos::ActivateTheForm));
}
