/*
 * Shows the Nuvo players editor: the stored players, the chosen player's sources, what it plays,
 * and the eight favourite channels kept for it. Choosing a player puts its address and MAC into
 * Link, whose requests go out from the clicks here and whose replies come back through hooks that
 * fill the widgets. The player tables are shared with other screens, so most writes first ask
 * CurrentPlayer whether the cursor still stands on the selected MAC; ShowPlayerDetails puts it
 * there. Loading and AutoUpdateVol mark changes made by code, so that they are not stored or sent
 * as if the user made them. Generation counters drop pictures that arrive for an earlier list or
 * track. The constructor builds the widgets, CreateTheForm sets the starting state, and
 * ActivateTheForm fills the list.
 */
#include "integrations/nuvo/frIOT_Nuvo.h"

#include "actions/LogicBlocks.h"
#include "actions/frInsertMember.h"
#include "bus/DSClientClassesHGW.h"
#include "bus/NuVoPlayerSett.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "data/uOpenDataSets.h"
#include "integrations/ChannelCopyButtons.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"
#include "platform/remote/RemoteTask.h"
#include "platform/ui/TwoLineItemDelegate.h"
#include "shell/EditorRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using trv::ui::button;
using trv::ui::label;
using trv::ui::named;

namespace {

const QString kNuvoClass = QStringLiteral("TframeIOT_Nuvo");
const QString kChoosePlayer = QStringLiteral("Kies eerst een player in de lijst.");
// What the traffic log shows of one line; the rest is counted.
constexpr qsizetype kTrafficShown = 2000;
constexpr int kSourceItemHeight = 44;
// lvZones is told that its rows have one uniform height, so no row may differ. The painter divides
// it by hand: 58 less a margin of 4 above and below leaves 50, which gives a 50 by 50 picture and
// three text lines of 16.
constexpr int kZoneItemHeight = 58;

QIcon nuvoStandardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

QString text(trv::DataSet *ds, const char *field)
{
    // Reads the row the cursor stands on, so callers have to locate or walk to the right row
    // first.
    return ds->fieldByName(QLatin1String(field)).asString();
}

// A player row of lvZones: its picture, name, MAC and address, and what it
// plays with a play or stop mark.
class TZonesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // No width of its own: the list lays its rows out at the view's width
    // (the option's rectangle is the whole list's, scroll bar included).
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {1, kZoneItemHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // initStyleOption has just filled in the item's text and icon. Emptying both lets the
        // style draw the background and the selection alone; otherwise the name would show a
        // second time under the lines painted below.
        o.text.clear();
        o.icon = QIcon();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = option.rect.adjusted(4, 4, -4, -4);
        const QImage picture = index.data(TNuVoPlayerSett::Image4Role).value<QImage>();
        const QRect pic(r.left(), r.top(), r.height(), r.height());
        // A row without a picture keeps the empty square, so the texts of all rows start at the
        // same place.
        if (!picture.isNull())
            p->drawImage(pic, picture.scaled(pic.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const QRect t = r.adjusted(pic.width() + 6, 0, 0, 0);
        const bool selected = option.state & QStyle::State_Selected;
        // The style paints a selected row in the highlight colour, so the pen has to switch with
        // it for the text to stay readable.
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        QFont bold = option.font;
        bold.setBold(true);
        const int line = t.height() / 3;
        const QFontMetrics fm(bold);
        p->setFont(bold);
        p->drawText(QRect(t.left(), t.top(), t.width(), line), Qt::AlignVCenter,
                    fm.elidedText(index.data(TframeIOT_Nuvo::Text1Role).toString(), Qt::ElideRight, t.width()));
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        p->setFont(small);
        const QFontMetrics sm(small);
        p->drawText(QRect(t.left(), t.top() + line, t.width(), line), Qt::AlignVCenter,
                    sm.elidedText(index.data(TframeIOT_Nuvo::Text2Role).toString(), Qt::ElideRight, t.width()));
        const QVariant playing = index.data(TNuVoPlayerSett::Image5Role);
        int left = t.left();
        // An invalid value means that it is not known yet whether the player plays: no mark is
        // drawn and the text starts at the left edge. With true or false a 12 pixel mark is drawn,
        // and the text moves 16 to the right to leave a gap of 4.
        if (playing.isValid()) {
            const QIcon state = nuvoStandardIcon(playing.toBool() ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop);
            state.paint(p, QRect(left, t.top() + 2 * line + (line - 12) / 2, 12, 12));
            left += 16;
        }
        small.setItalic(true);
        p->setFont(small);
        p->drawText(QRect(left, t.top() + 2 * line, t.right() - left, line), Qt::AlignVCenter,
                    sm.elidedText(index.data(TNuVoPlayerSett::Text3Role).toString(), Qt::ElideRight, t.right() - left));
    }
};

QPushButton *iconButton(QWidget *parent, const QString &name, const QIcon &icon, const QString &hint)
{
    QPushButton *b = button(parent, name, QString(), hint);
    b->setIcon(icon);
    b->setIconSize(QSize(18, 18));
    b->setFixedSize(32, 30);
    return b;
}

// A small button that shows a sign ("+", "✕") and says what it does in its hint.
QPushButton *signButton(QWidget *parent, const QString &name, const QString &sign, const QString &hint)
{
    QPushButton *b = button(parent, name, sign, hint);
    b->setFixedSize(32, 30);
    return b;
}

} // namespace

// ============================================================================
// Building the screen
// ============================================================================

TframeIOT_Nuvo::TframeIOT_Nuvo(QWidget *owner) : QWidget(owner)
{
    setObjectName(kNuvoClass);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(6);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("rectTop"));
    buildTopBar(top);
    main->addWidget(top);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(6);
    middle->addWidget(buildPlayers());
    middle->addWidget(buildSources(), 1);
    middle->addWidget(buildLinkPanel());
    main->addLayout(middle, 1);
    main->addWidget(buildNowPlaying());

    // The waiting overlay floats over the frame's centre.
    Rectangle1 = named<QFrame>(this, QStringLiteral("Rectangle1"));
    Rectangle1->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: rgba(0, 0, 0, 150); border-radius: 10px; }"
                                             " QLabel { color: white; }"));
    Rectangle1->setFixedSize(220, 170);
    auto *ov = new QVBoxLayout(Rectangle1);
    imgWaiting = label(Rectangle1, QStringLiteral("imgWaiting"));
    imgWaiting->setAlignment(Qt::AlignCenter);
    imgWaiting->setFixedHeight(80);
    auto *spinner = named<QProgressBar>(Rectangle1, QStringLiteral("aniWaiting"));
    // A range from 0 to 0 makes a Qt progress bar run as a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedHeight(10);
    lblWaiting = label(Rectangle1, QStringLiteral("lblWaiting"), QStringLiteral("Verbinden met de player..."));
    lblWaiting->setAlignment(Qt::AlignCenter);
    ov->addWidget(imgWaiting);
    ov->addWidget(spinner);
    ov->addWidget(lblWaiting);
    // A QFrame has no clicked signal, so eventFilter watches for the mouse press that closes the
    // overlay.
    Rectangle1->installEventFilter(this);
    Rectangle1->hide();

    // The module picture and the music icon are looked up once here and reused for every row that
    // FillPlayers and FillSourceList add.
    ZavPictures &pics = ZavPictures::instance();
    m_nuvoPicture = pics.ilModules.Bitmap(pics.FindModuleBitmap(QStringLiteral("NuVoP")));
    m_sourceIcon = ZavPictures::instance().Icon(QStringLiteral("Music"));

    // What the link reads, shown here.
    Link.IconFolder = ZavCStuff::endpoints().nuvoIconFolder.toString().toUtf8();
    // The hooks write into widgets created above, so they are set after the building is done. No
    // request has gone out at this point, so no reply can be missed.
    Link.Hooks.ShowOverlay = [this](bool on) { ShowOverlay(on); };
    Link.Hooks.TrafficLog = [this](const QByteArray &line) { AddTrafficLine(line); };
    Link.Hooks.ClearTrafficLog = [this] { mmNuvoData->clear(); };
    Link.Hooks.ClearSourceList = [this] {
        // Raising the number together with the clearing makes pictures still on their way for the
        // old rows stale. Without it, a late one could land on a row of the next list that has the
        // same number.
        ++m_sourceGeneration;
        lvChannels->clear();
    };
    Link.Hooks.NowPlaying = [this](const nuvo::TNowPlaying &n) { ReadNowPlaying(n); };
    Link.Hooks.Volume = [this](const nuvo::TVolumeState &v) { ReadVolume(v); };
    Link.Hooks.TopLevelRead = [this] { EnableCategories(); };
    Link.Hooks.LevelRead = [this] { FillSourceList(); };
    Link.Hooks.SleepCount = [this](int n) { btnGotoSleep->setText(QStringLiteral("Sleep %1").arg(n)); };
    Link.Hooks.Asleep = [this] {
        // The caption goes back to plain text because the SleepCount hook has been writing the
        // remaining seconds into it. The finder does not exist until CreateTheForm has run, hence
        // the test below.
        btnGotoSleep->setText(QStringLiteral("Sleep"));
        if (FNetworkDeviceFinder)
            FNetworkDeviceFinder->CancelSearchAsync();
    };
}

TframeIOT_Nuvo::~TframeIOT_Nuvo()
{
    // The search callback set in CreateTheForm captures this frame, so a search still running is
    // cancelled before the frame goes.
    if (FNetworkDeviceFinder)
        FNetworkDeviceFinder->CancelSearchAsync();
}

std::array<TframeIOT_Nuvo::TCategory, 6> TframeIOT_Nuvo::Categories() const
{
    // The button pointers are read at the time of the call, so this may be used only once
    // buildTopBar has created the six buttons. The words are compared with the player's menu
    // titles and not with the captions: the button that says Tune In looks for TuneIn. HasCategory
    // accepts a title that contains the word, while BrowseCategory wants the title itself.
    return {{{btnLibrary, QStringLiteral("Library")},
             {btnTuneIn, QStringLiteral("TuneIn")},
             {btnBluetooth, QStringLiteral("BlueTooth")},
             {btnLineIn, QStringLiteral("Line In")},
             {btnMediaServers, QStringLiteral("Media Servers")},
             {btnTop10, QStringLiteral("Top 10")}}};
}

void TframeIOT_Nuvo::buildTopBar(QWidget *bar)
{
    auto *l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    btnLibrary = button(bar, QStringLiteral("btnLibrary"), QStringLiteral("Library"));
    btnTuneIn = button(bar, QStringLiteral("btnTuneIn"), QStringLiteral("Tune In"));
    btnBluetooth = button(bar, QStringLiteral("btnBluetooth"), QStringLiteral("Bluetooth"));
    btnLineIn = button(bar, QStringLiteral("btnLineIn"), QStringLiteral("Line In"));
    btnMediaServers = button(bar, QStringLiteral("btnMediaServers"), QStringLiteral("Media Servers"));
    btnTop10 = button(bar, QStringLiteral("btnTop10"), QStringLiteral("Top10"));
    for (const TCategory &c : Categories()) {
        // The buttons stay off until a top-level reply shows which categories the player has;
        // EnableCategories then switches them.
        c.button->setEnabled(false);
        l->addWidget(c.button);
        // c refers into a temporary array that ends with the loop, so the click handler takes its
        // own copy of the word.
        const QString word = c.word;
        connect(c.button, &QPushButton::clicked, this, [this, word] {
            page.Guard(QStringLiteral("BrowseCategory"), [&] { Link.BrowseCategory(word); });
        });
    }
    l->addStretch();
    btnReload = button(bar, QStringLiteral("btnReload"), QStringLiteral("Laad players"),
                       QStringLiteral("Laad de gegevens van de players opnieuw"));
    btnReload->setIcon(nuvoStandardIcon(QStyle::SP_BrowserReload));
    connect(btnReload, &QPushButton::clicked, this, [this] { btnReloadClick(); });
    btnLink = button(bar, QStringLiteral("btnLink"), QStringLiteral("Link"),
                     QStringLiteral("Link de bronnen aan kanalen"));
    connect(btnLink, &QPushButton::clicked, this, [this] { btnLinkClick(); });
    imgHelp = named<QToolButton>(bar, QStringLiteral("imgHelp"));
    imgHelp->setText(QStringLiteral("?"));
    imgHelp->setPopupMode(QToolButton::InstantPopup);
    pmHelp = new QMenu(imgHelp);
    pmHelp->setObjectName(QStringLiteral("pmHelp"));
    mCopyLinks = pmHelp->addAction(QStringLiteral("Kopieer 8 kanalen"));
    mCopyLinks->setObjectName(QStringLiteral("mCopyLinks"));
    mCopyLinks->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mPasteLinks = pmHelp->addAction(QStringLiteral("Plak 8 kanalen"));
    mPasteLinks->setObjectName(QStringLiteral("mPasteLinks"));
    mPasteLinks->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // There is nothing to paste yet. btnCopyLinksClick switches on this entry together with the
    // paste button of the link panel.
    mPasteLinks->setEnabled(false);
    mNuvoData = pmHelp->addAction(QStringLiteral("Toon Nuvo Data"));
    mNuvoData->setObjectName(QStringLiteral("mNuvoData"));
    mNuvoData->setCheckable(true);
    for (QAction *a : {mCopyLinks, mPasteLinks}) {
        // This context limits Ctrl+C and Ctrl+V to the times when the focus is in this frame or in
        // one of its children, so the actions do not take the keys from the rest of the program.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a); // the shortcuts work wherever the frame has the focus
    }
    connect(mCopyLinks, &QAction::triggered, this, [this] { btnCopyLinksClick(); });
    connect(mPasteLinks, &QAction::triggered, this, [this] { btnPasteLinksClick(); });
    connect(mNuvoData, &QAction::triggered, this, [this] { mNuvoDataClick(); });
    imgHelp->setMenu(pmHelp);
    l->addWidget(btnReload);
    l->addWidget(btnLink);
    l->addWidget(imgHelp);
}

QWidget *TframeIOT_Nuvo::buildPlayers()
{
    auto *w = named<QWidget>(this, QStringLiteral("rectPlayers"));
    w->setFixedWidth(210);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    lvZones = named<QListWidget>(w, QStringLiteral("lvZones"));
    // A Qt item view does not own its delegate; the list is passed as the parent so that the
    // delegate is deleted with it.
    lvZones->setItemDelegate(new TZonesDelegate(lvZones));
    lvZones->setUniformItemSizes(true);
    // itemClicked comes from the mouse and not from setCurrentRow, so SelectPlayer can mark a row
    // without opening a connection to that player.
    connect(lvZones, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { lvZonesItemClick(lvZones->row(item)); });
    l->addWidget(lvZones, 1);

    auto *buttons = new QHBoxLayout;
    btnNewFunction = signButton(w, QStringLiteral("btnNewFunction"), QStringLiteral("+"),
                                QStringLiteral("Voeg een nieuwe zone toe (geavanceerd)"));
    btnEdit = signButton(w, QStringLiteral("btnEdit"), QStringLiteral("\u270E"),
                         QStringLiteral("Pas de gegevens van een zone aan (geavanceerd)"));
    btnDeleteFunction = signButton(w, QStringLiteral("btnDeleteFunction"), QStringLiteral("\u2212"),
                                   QStringLiteral("Verwijder een zone (geavanceerd)"));
    connect(btnNewFunction, &QPushButton::clicked, this, [this] { btnNewFunctionClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDeleteFunction, &QPushButton::clicked, this, [this] { btnDeleteFunctionClick(); });
    buttons->addWidget(btnNewFunction);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDeleteFunction);
    buttons->addStretch();
    // Turns while the home server searches for players.
    aniIndicator = named<QProgressBar>(w, QStringLiteral("aniIndicator"));
    aniIndicator->setRange(0, 0);
    aniIndicator->setTextVisible(false);
    aniIndicator->setFixedSize(60, 10);
    aniIndicator->hide();
    buttons->addWidget(aniIndicator);
    l->addLayout(buttons);

    // The member that stands for the player on the bus.
    rectMember = named<QFrame>(w, QStringLiteral("rectMember"));
    rectMember->setFrameShape(QFrame::StyledPanel);
    auto *ml = new QHBoxLayout(rectMember);
    ml->setContentsMargins(4, 2, 4, 2);
    lblDetail1 = label(rectMember, QStringLiteral("lblDetail1"));
    lblDetail1->installEventFilter(this);
    imgInsertStart = signButton(rectMember, QStringLiteral("imgInsertStart"), QStringLiteral("+"),
                                QStringLiteral("Voeg een Member toe aan deze actie"));
    btnDelete1 = signButton(rectMember, QStringLiteral("btnDelete1"), QStringLiteral("\u2715"),
                            QStringLiteral("Verwijder deze Member uit de actie"));
    connect(imgInsertStart, &QPushButton::clicked, this, [this] { imgInsertStartClick(); });
    connect(btnDelete1, &QPushButton::clicked, this, [this] { btnDelete1Click(); });
    ml->addWidget(lblDetail1, 1);
    ml->addWidget(imgInsertStart);
    ml->addWidget(btnDelete1);
    l->addWidget(rectMember);

    // "Nuvo Zone": the player's own data.
    rectDetails = named<QFrame>(w, QStringLiteral("rectDetails"));
    rectDetails->setFrameShape(QFrame::StyledPanel);
    auto *dl = new QGridLayout(rectDetails);
    dl->setContentsMargins(4, 4, 4, 4);
    dl->addWidget(label(rectDetails, QStringLiteral("lblZone"), QStringLiteral("Nuvo Zone")), 0, 0, 1, 2);
    edIP = trv::ui::lineEdit(rectDetails, QStringLiteral("edIP"));
    edMAC = trv::ui::lineEdit(rectDetails, QStringLiteral("edMAC"));
    edName = trv::ui::lineEdit(rectDetails, QStringLiteral("edName"));
    dl->addWidget(label(rectDetails, QStringLiteral("lblIP"), QStringLiteral("IP")), 1, 0);
    dl->addWidget(edIP, 1, 1);
    dl->addWidget(label(rectDetails, QStringLiteral("lblMAC"), QStringLiteral("MAC")), 2, 0);
    dl->addWidget(edMAC, 2, 1);
    dl->addWidget(label(rectDetails, QStringLiteral("lblName"), QStringLiteral("Naam")), 3, 0);
    dl->addWidget(edName, 3, 1);
    // Stores the details form, as a new player or as a change to the selected one, depending on
    // NewModule.
    Button1 = iconButton(rectDetails, QStringLiteral("Button1"), nuvoStandardIcon(QStyle::SP_DialogSaveButton),
                         QStringLiteral("Voeg een nieuwe functie toe"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    dl->addWidget(Button1, 4, 1, Qt::AlignRight);
    l->addWidget(rectDetails);
    return w;
}

QWidget *TframeIOT_Nuvo::buildSources()
{
    auto *w = named<QWidget>(this, QStringLiteral("rectSources"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    lvChannels = named<QListWidget>(w, QStringLiteral("lvChannels"));
    auto *d = new trv::ui::TwoLineItemDelegate(kSourceItemHeight, lvChannels);
    d->setIconSide(36);
    lvChannels->setItemDelegate(d);
    lvChannels->setUniformItemSizes(true);
    lvChannels->setIconSize(QSize(36, 36));
    // Without the horizontal bar a row stays within the view's width.
    lvChannels->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long titles are cut
    connect(lvChannels, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { lvChannelsItemClick(lvChannels->row(item)); });
    l->addWidget(lvChannels, 1);
    mmNuvoData = named<QPlainTextEdit>(w, QStringLiteral("mmNuvoData"));
    mmNuvoData->setReadOnly(true);
    // The log keeps its last 1000 lines; the widget drops older ones itself, so a chatty player
    // cannot make it grow without end.
    mmNuvoData->setMaximumBlockCount(1000);
    mmNuvoData->setLineWrapMode(QPlainTextEdit::NoWrap);
    l->addWidget(mmNuvoData, 1);
    return w;
}

QWidget *TframeIOT_Nuvo::buildLinkPanel()
{
    rectLink = named<QFrame>(this, QStringLiteral("rectLink"));
    rectLink->setFrameShape(QFrame::StyledPanel);
    rectLink->setFixedWidth(290);
    auto *l = new QVBoxLayout(rectLink);
    l->setContentsMargins(6, 6, 6, 6);
    auto *title = label(rectLink, QStringLiteral("lblLink"), QStringLiteral("Link kanalen"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    l->addWidget(title);
    cbLink = trv::ui::checkBox(rectLink, QStringLiteral("cbLink"), QStringLiteral("Link bronnen"));
    // toggled comes when the box changes and not at creation, so CreateTheForm has to set up the
    // matching widgets for the unchecked state by hand.
    connect(cbLink, &QCheckBox::toggled, this, [this] { cbLinkChange(); });
    l->addWidget(cbLink);
    auto *info = new QHBoxLayout;
    imgAttention = label(rectLink, QStringLiteral("imgAttention"));
    imgAttention->setPixmap(nuvoStandardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    lblLinkOff = label(rectLink, QStringLiteral("lblLinkOff"),
                       QStringLiteral("Bronnen kunnen nu niet bediend worden. Je kan ze selecteren om dan te linken"));
    lblLinkOff->setWordWrap(true);
    lblLinkOn = label(rectLink, QStringLiteral("lblLinkOn"), QStringLiteral("Bronnen kunnen nu bediend worden."));
    lblLinkOn->setWordWrap(true);
    info->addWidget(imgAttention, 0, Qt::AlignTop);
    info->addWidget(lblLinkOff, 1);
    info->addWidget(lblLinkOn, 1);
    l->addLayout(info);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    // The list runs from 1 to 50, so the index is the volume minus one: volume 30 stands at index
    // 29. SetFavouriteVolume stores index + 1 and breaks if the list ever starts elsewhere.
    QStringList volumes;
    for (int v = 1; v <= 50; ++v)
        volumes << QString::number(v);
    for (int i = 0; i < 8; ++i) {
        // The channel number counts from 1, as it is stored, and the widget arrays count from 0.
        // The handlers below capture n by value because the loop variable is gone when they run.
        const int n = i + 1;
        const QString nr = QString::number(n);
        // Channel 5's label has no point, as the players' own screens show it.
        lblLinkNr[i] = label(rectLink, QStringLiteral("lblLinkNr") + nr, n == 5 ? nr : nr + QLatin1Char('.'));
        btnLinkTo[i] = button(rectLink, QStringLiteral("btnLinkTo") + nr, QStringLiteral(">"));
        btnLinkTo[i]->setFixedWidth(26);
        edLinkAction[i] = trv::ui::lineEdit(rectLink, QStringLiteral("edLinkAction") + nr);
        edLinkAction[i]->setReadOnly(true);
        cbLinkAction[i] = trv::ui::comboBox(rectLink, QStringLiteral("cbLinkAction") + nr, volumes);
        // Index -1 shows no volume. It is set before the signal is connected, so building the
        // panel does not call SetFavouriteVolume.
        cbLinkAction[i]->setCurrentIndex(-1);
        LinkAction[i] = named<QToolButton>(rectLink, QStringLiteral("LinkAction") + nr,
                                           QStringLiteral("Wis de gegevens voor dit kanaal"));
        LinkAction[i]->setText(QStringLiteral("\u2715"));
        LinkAction[i]->setAutoRaise(true);
        connect(btnLinkTo[i], &QPushButton::clicked, this, [this, n] { LinkSourceToChannel(n); });
        connect(cbLinkAction[i], &QComboBox::currentIndexChanged, this, [this, n] { SetFavouriteVolume(n); });
        connect(LinkAction[i], &QToolButton::clicked, this, [this, n] { ClearFavouriteChannel(n); });
        grid->addWidget(lblLinkNr[i], i, 0);
        grid->addWidget(btnLinkTo[i], i, 1);
        grid->addWidget(edLinkAction[i], i, 2);
        grid->addWidget(cbLinkAction[i], i, 3);
        grid->addWidget(LinkAction[i], i, 4);
    }
    grid->setColumnStretch(2, 1);
    l->addLayout(grid);
    // The two buttons are passed along for this call to fill in, so the connects have to come
    // after it.
    l->addLayout(ChannelCopyButtons(rectLink, btnCopyLinks, btnPasteLinks));
    connect(btnCopyLinks, &QPushButton::clicked, this, [this] { btnCopyLinksClick(); });
    connect(btnPasteLinks, &QPushButton::clicked, this, [this] { btnPasteLinksClick(); });
    l->addStretch();
    return rectLink;
}

QWidget *TframeIOT_Nuvo::buildNowPlaying()
{
    auto *w = named<QFrame>(this, QStringLiteral("rectNowPlaying"));
    w->setFrameShape(QFrame::StyledPanel);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(6, 4, 6, 4);
    imgNowPlaying = label(w, QStringLiteral("imgNowPlaying"));
    imgNowPlaying->setFixedSize(52, 52);
    imgNowPlaying->setAlignment(Qt::AlignCenter);
    auto *texts = new QVBoxLayout;
    lblTitle = label(w, QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);
    lblSubTitle = label(w, QStringLiteral("lblSubTitle"));
    lblTitle->setMinimumWidth(60);
    lblSubTitle->setMinimumWidth(60);
    texts->addWidget(lblTitle);
    texts->addWidget(lblSubTitle);
    // Takes the request function itself and not its result, so the bytes are built at the moment
    // of the click. Requests that need an argument or a follow-up question, such as mute, have
    // handlers of their own.
    auto send = [this](QPushButton *b, QByteArray (*request)()) {
        connect(b, &QPushButton::clicked, this, [this, request] { sendToPlayer(request()); });
    };
    btnPause = iconButton(w, QStringLiteral("btnPause"), nuvoStandardIcon(QStyle::SP_MediaPause),
                          QStringLiteral("Pauzeer het afspelen"));
    btnPlay = iconButton(w, QStringLiteral("btnPlay"), nuvoStandardIcon(QStyle::SP_MediaPlay),
                         QStringLiteral("Start het afspelen"));
    btnStop = iconButton(w, QStringLiteral("btnStop"), nuvoStandardIcon(QStyle::SP_MediaStop),
                         QStringLiteral("Stop het afspelen"));
    btnMuted = iconButton(w, QStringLiteral("btnMuted"), nuvoStandardIcon(QStyle::SP_MediaVolume),
                          QStringLiteral("De player speelt. Klik om mute te activeren"));
    btnMute = iconButton(w, QStringLiteral("btnMute"), nuvoStandardIcon(QStyle::SP_MediaVolumeMuted),
                         QStringLiteral("Mute is actief. Klik om het geluid weer te activeren"));
    // One of the two mute buttons shows at a time. btnMuted is the one seen while there is sound,
    // and a click on it mutes; btnMute is seen while the player is muted, and a click brings the
    // sound back. ReadVolume swaps them.
    btnMute->hide();
    btnVolDn = button(w, QStringLiteral("btnVolDn"), QStringLiteral("-"), QStringLiteral("Ga stap(pen) omlaag in volume"));
    btnVolUp = button(w, QStringLiteral("btnVolUp"), QStringLiteral("+"), QStringLiteral("Ga stap(pen) omhoog in volume"));
    btnVolDn->setFixedWidth(30);
    btnVolUp->setFixedWidth(30);
    send(btnPause, &nuvo::PauseRequest);
    send(btnPlay, &nuvo::PlayRequest);
    send(btnStop, &nuvo::StopRequest);
    send(btnVolUp, &nuvo::LouderRequest);
    send(btnVolDn, &nuvo::SofterRequest);
    connect(btnMuted, &QPushButton::clicked, this, [this] { btnMutedClick(); });
    connect(btnMute, &QPushButton::clicked, this, [this] { btnMuteClick(); });
    tbVolume = named<QSlider>(w, QStringLiteral("tbVolume"));
    tbVolume->setOrientation(Qt::Horizontal);
    // The slider keeps values within this range, so both the level sent to the player and a level
    // read from it end up between 0 and 100.
    tbVolume->setRange(0, 100);
    tbVolume->setFixedWidth(100);
    // A drag sends once, when it ends; the label follows the drag.
    tbVolume->setTracking(false);
    lblVolume = label(w, QStringLiteral("lblVolume"), QStringLiteral("0"));
    lblVolume->setFixedWidth(28);
    // valueChanged also comes when ReadVolume sets the slider, which is why tbVolumeChange looks
    // at AutoUpdateVol before it sends.
    connect(tbVolume, &QSlider::valueChanged, this, [this] { tbVolumeChange(); });
    connect(tbVolume, &QSlider::sliderMoved, this, [this](int p) { tbVolumeTracking(p); });
    btnGotoSleep = button(w, QStringLiteral("btnGotoSleep"), QStringLiteral("Sleep"));
    connect(btnGotoSleep, &QPushButton::clicked, this, [this] { btnGotoSleepClick(); });
    l->addWidget(imgNowPlaying);
    l->addLayout(texts, 1);
    for (QWidget *c : std::initializer_list<QWidget *>{btnPause, btnPlay, btnStop, btnMuted, btnMute, btnVolDn,
                                                       tbVolume, lblVolume, btnVolUp, btnGotoSleep})
        l->addWidget(c);
    return w;
}

void TframeIOT_Nuvo::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The overlay is in no layout, so nothing else keeps it centred when the frame changes size.
    placeOverlay();
}

void TframeIOT_Nuvo::sendToPlayer(const QByteArray &request)
{
    // The link refuses a request when no player is chosen, and the user then gets a message
    // instead of a click without effect. Passing false keeps the open connection and the replies
    // still waiting on it.
    if (!Link.SendNuvoCommand(request, false))
        trv::prompts().message(kChoosePlayer);
}

void TframeIOT_Nuvo::placeOverlay()
{
    // In a frame of 1000 by 600 the 220 by 170 overlay goes to 390, 215.
    Rectangle1->move((width() - Rectangle1->width()) / 2, (height() - Rectangle1->height()) / 2);
}

bool TframeIOT_Nuvo::eventFilter(QObject *o, QEvent *e)
{
    if (o == Rectangle1 && e->type() == QEvent::MouseButtonPress) {
        // Returning true after this ends the click here.
        Rectangle1Click();
        return true;
    }
    // A double click reaches a Qt widget as a press first and as a double click after it, so
    // ShowTarget runs twice: with false for the press and then with true.
    if (o == lblDetail1 && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // When the shared cursor has moved away from the selected player the member stays empty,
        // rather than being read from another player's row.
        const QString member =
            CurrentPlayer() ? text(DataModuleKVS->cdsNuvoPlayers, "MEMBERID") : QString();
        logic::ShowTarget(member, e->type() == QEvent::MouseButtonDblClick);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// ============================================================================
// Set-up and activation
// ============================================================================

void TframeIOT_Nuvo::CreateTheForm()
{
    // Sets the state that goes with an unchecked link box and no chosen player. Just lblLinkOn
    // stays visible of the two explanations, which is what cbLinkChange shows when the box is off.
    rectLink->hide();
    lblLinkOff->hide();
    imgAttention->hide();
    mmNuvoData->hide();
    rectDetails->hide();
    rectMember->hide();
    for (QPushButton *b : btnLinkTo)
        b->hide();
    Rectangle1->hide();
    // Until this line FNetworkDeviceFinder is null, and the destructor and the Asleep hook test
    // for that.
    FNetworkDeviceFinder = std::make_shared<TNetworkDeviceFinder>();
    FNetworkDeviceFinder->SetOnSearchResult(
        [this](INetworkDeviceFinder *Sender, TSearchResultState State, bool &Cancel) {
            AddFoundPlayer(Sender, State, Cancel);
        });
}

void TframeIOT_Nuvo::ActivateTheForm()
{
    page.Guard(QStringLiteral("ActivateTheForm"), [&] {
        // These three are shared with other screens, which may have left their own values in them,
        // so they are set again at each activation. RetForm has to be spelled exactly as in
        // imgInsertStartClick.
        ZavCStuff::instance().SelectedMember.clear();
        DataModuleKVS->RetForm = QStringLiteral("IOT_NOVU");
        DataModuleKVS->SelDataSet = DataModuleKVS->cdsNuvoPlayers;
        if (!DataModuleKVS->cdsNuvoPlayers->active())
            TOpenDataSets::NuvoPlayersOpen();
        // Filling the list selects a player and shows its stored data, but sends nothing through
        // Link; that connection opens when the user clicks a player or a button that asks for
        // something. The previews use connections of their own.
        FillPlayers();
        ShowMemberPanel();
    });
}

bool TframeIOT_Nuvo::HomeServerConnected() const
{
    return ZavDSConnectionRemote::instance().sqlHGW.connected();
}

void TframeIOT_Nuvo::ShowMemberPanel()
{
    // The panel shows while the home server is connected, and is checked again at activation and
    // at each click on a player.
    rectMember->setVisible(HomeServerConnected());
}

// ============================================================================
// Players
// ============================================================================

void TframeIOT_Nuvo::FillPlayers()
{
    page.Guard(QStringLiteral("FillPlayers"), [&] {
        trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
        if (!players->active())
            TOpenDataSets::NuvoPlayersOpen();
        // Painting is held back while the list is refilled, so the user does not see it empty and
        // grow.
        lvZones->setUpdatesEnabled(false);
        // A local object switches the painting on again, so that it also happens when a dataset
        // error leaves the block early; otherwise the list would stay frozen.
        struct Updates {
            QWidget *w;
            ~Updates() { w->setUpdatesEnabled(true); }
        } updates{lvZones};
        lvZones->clear();
        // The walk uses a clone with a cursor of its own, so the shared cursor does not run
        // through the table under other code that relies on its row.
        const std::unique_ptr<trv::DataSet> walk = players->clone(true);
        const TNuVoPlayerSett::PreviewLog where{QStringLiteral("TIOTNuvo GetPreview"),
                                                QStringLiteral("TIOTNuvo Downloading Preview")};
        for (walk->first(); !walk->eof(); walk->next()) {
            const QString ip = text(walk.get(), "IP");
            const QString mac = text(walk.get(), "MAC");
            auto *item = new QListWidgetItem(text(walk.get(), "NUVONAME"));
            item->setData(Text2Role, mac + QStringLiteral(" - ") + ip);
            item->setData(TNuVoPlayerSett::Image4Role, m_nuvoPicture);
            item->setData(MACRole, mac);
            item->setData(IPRole, ip);
            // The item has to be in the list before its index can be taken for the preview. That
            // index is persistent: it follows the row when others move, and becomes invalid when
            // the list is cleared, so a late preview cannot point at a different player.
            lvZones->addItem(item);
            if (!ip.trimmed().isEmpty())
                TNuVoPlayerSett::GetPreview(ip, this, QPersistentModelIndex(lvZones->model()->index(lvZones->row(item), 0)),
                                            where);
        }
    });
    // From here on the steps stand outside the guarded block. They also run after a failed read,
    // so the busy bar and the overlay do not stay on.
    SelectPlayer();
    ShowPlayerDetails();
    aniIndicator->hide();
    ShowOverlay(false);
}

void TframeIOT_Nuvo::SelectPlayer()
{
    // Keeps the selection across a refill by looking for the address in Link. With three players
    // and the second one selected, row 1 is found again; if that player was deleted, no address
    // matches and the first row is taken. An empty list leaves Link as it was.
    int row = -1;
    for (int i = 0; i < lvZones->count(); ++i)
        if (lvZones->item(i)->data(IPRole).toString() == Link.SelZoneIP) {
            row = i;
            break;
        }
    if (row < 0 && lvZones->count() > 0)
        row = 0;
    if (lvZones->count() == 1)
        row = 0;
    if (row < 0)
        return;
    // Marks the row without an itemClicked signal, so lvZonesItemClick does not run and the
    // sources on screen are not cleared.
    lvZones->setCurrentRow(row);
    // The row's MAC too when its address matched: a MAC changed in the
    // details form is the player's MAC from then on.
    Link.SelZoneIP = lvZones->item(row)->data(IPRole).toString();
    Link.SelZoneMAC = lvZones->item(row)->data(MACRole).toString();
}

bool TframeIOT_Nuvo::CurrentPlayer() const
{
    trv::DataSet *players = DataModuleKVS ? DataModuleKVS->cdsNuvoPlayers : nullptr;
    // The players table and its cursor are shared, so a matching MAC is the proof that an edit or
    // a delete will hit the player shown here. The comparison is exact, upper and lower case
    // included. A closed or empty table, or no data module, gives false.
    return players && players->active() && !players->isEmpty()
        && players->fieldByName(QStringLiteral("MAC")).asString() == Link.SelZoneMAC;
}

void TframeIOT_Nuvo::ShowPlayerDetails()
{
    page.Guard(QStringLiteral("ShowPlayerDetails"), [&] {
        trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
        QString member;
        // The fields are emptied first, so a player that cannot be found leaves a blank form and
        // not the data of the one before it.
        edIP->clear();
        edMAC->clear();
        edName->clear();
        // locate also moves the shared cursor to the selected player. This makes CurrentPlayer
        // true for the code that follows, FillFavouriteChannels at the end of this method
        // included.
        if (players->active() && players->locate(QStringLiteral("MAC"), {Link.SelZoneMAC})) {
            edIP->setText(text(players, "IP"));
            edMAC->setText(text(players, "MAC"));
            edName->setText(text(players, "NUVONAME"));
            const QString id = text(players, "MEMBERID");
            // Among all members: the shared cursor may stand filtered on
            // another editor's family (the Sonos players, a tile's kind).
            QVariant m;
            if (!id.isEmpty()) {
                const std::unique_ptr<trv::DataSet> members = DataModuleKVS->cdsMembers->clone(true);
                members->setFiltered(false);
                m = members->lookup(QStringLiteral("MEMBERID"), {id}, QStringLiteral("GROUP;ADDRESS;NAME"));
            }
            // lookup gives an invalid value when no member has this id, and the player then shows
            // as unlinked. Otherwise the three fields come as a list: group 1, address 23 and the
            // name Lamp become (1.23) Lamp.
            if (m.isValid()) {
                const QVariantList v = m.toList();
                member = QStringLiteral("(%1.%2) %3").arg(v.value(0).toString(), v.value(1).toString(),
                                                          v.value(2).toString());
            }
        }
        lblDetail1->setText(member);
        lblDetail1->setVisible(!member.isEmpty());
        // A height of 0 folds the empty label away. The two buttons next to it exclude each other:
        // a linked member can be removed, and without one a member can be added.
        lblDetail1->setFixedHeight(member.isEmpty() ? 0 : 18);
        btnDelete1->setVisible(!member.isEmpty());
        imgInsertStart->setVisible(member.isEmpty());
    });
    FillFavouriteChannels();
}

void TframeIOT_Nuvo::lvZonesItemClick(int row)
{
    QListWidgetItem *item = lvZones->item(row);
    if (!item)
        return;
    // What belongs to the former player goes first, because the new player's answers come later
    // or, if it cannot be reached, not at all. The category buttons stay off until its menu has
    // been read.
    lblTitle->clear();
    lblSubTitle->clear();
    for (const TCategory &c : Categories())
        c.button->setEnabled(false);
    ++m_sourceGeneration;
    lvChannels->clear();
    ShowMemberPanel();
    // The link takes the player's address from here, so both values must be set before the request
    // below.
    Link.SelZoneIP = item->data(IPRole).toString();
    Link.SelZoneMAC = item->data(MACRole).toString();
    mmNuvoData->clear();
    // true closes the connection to the former player and drops what it had sent, so that none of
    // its lines are shown as this player's. The link is called directly, so a row without an
    // address gives no message here.
    Link.SendNuvoCommand(nuvo::TopLevelRequest(), true);
    ShowPlayerDetails();
    // This goes over the connection that the request above is still opening; the link holds it
    // until the connect is done and sends the requests in order.
    Link.AskNowPlaying();
}

// ---- the member link ------------------------------------------------------------

void TframeIOT_Nuvo::imgInsertStartClick()
{
    // The picker writes into the row the cursor stands on, so it may open only while that row is
    // the selected player.
    if (!CurrentPlayer() || !TframeInsertMember::Instance())
        return;
    DataModuleKVS->SelDataSet = DataModuleKVS->cdsNuvoPlayers;
    if (!DataModuleKVS->IsDataSetComplete())
        return;
    DataModuleKVS->RetForm = QStringLiteral("IOT_NOVU");
    // RetForm "IOT_NOVU" makes the picker write the chosen member into
    // MEMBERID of this player's row and show this editor again.
    TframeInsertMember::Instance()->Pick(TPickRequest::SelectSet, 1);
}

void TframeIOT_Nuvo::btnDelete1Click()
{
    if (!CurrentPlayer())
        return;
    trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
    // Empties the link in the player's row; the member itself stays.
    page.Edit(players, QStringLiteral("btnDelete1Click"),
              [&] { players->fieldByName(QStringLiteral("MEMBERID")).setAsString(QString()); });
    ShowPlayerDetails();
}

// ---- the details form -----------------------------------------------------------

void TframeIOT_Nuvo::btnNewFunctionClick()
{
    rectDetails->setVisible(!rectDetails->isVisible());
    // The same click opens or closes the form, and in both cases the fields are emptied and the
    // next save adds a player.
    NewModule = true;
    edIP->clear();
    edMAC->clear();
    edName->clear();
}

void TframeIOT_Nuvo::btnEditClick()
{
    rectDetails->setVisible(!rectDetails->isVisible());
    // The fields keep what ShowPlayerDetails put in them, so the form opens with the selected
    // player's data.
    NewModule = false;
}

void TframeIOT_Nuvo::Button1Click()
{
    // Blanks around the two addresses are cut off, since a MAC with a stray blank would no longer
    // match in the exact comparisons elsewhere. The name is stored as typed.
    const QString mac = edMAC->text().trimmed();
    const QString ip = edIP->text().trimmed();
    if (mac.isEmpty() || ip.isEmpty()) {
        trv::prompts().message(QStringLiteral("Vul het IP-adres en het MAC-adres van de player in."),
                               trv::PromptKind::Warning);
        return;
    }
    // Without a current player there is no row to change, so the data is added as a new player
    // even after a click on edit.
    const bool append = NewModule || !CurrentPlayer();
    StorePlayer(mac, ip, edName->text(), append);
    NewModule = false;
    // The refill looks for the address in Link. A changed player stays selected because
    // StorePlayer has updated that address; after an added player the earlier selection stays.
    FillPlayers();
}

void TframeIOT_Nuvo::StorePlayer(const QString &mac, const QString &ip, const QString &name, bool append)
{
    trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
    // The old MAC has to be read before the edit overwrites it, since MoveFavourites finds the
    // rows by it.
    const QString oldMac = append ? QString() : text(players, "MAC");
    auto fill = [&] {
        players->fieldByName(QStringLiteral("MAC")).setAsString(mac);
        players->fieldByName(QStringLiteral("IP")).setAsString(ip);
        players->fieldByName(QStringLiteral("NUVONAME")).setAsString(name);
    };
    const bool stored = append ? page.Append(players, QStringLiteral("Button1Click"), fill)
                               : page.Edit(players, QStringLiteral("Button1Click"), fill);
    if (!stored)
        return;
    TOpenDataSets::NuvoPlayersSave();
    if (append)
        return;
    // Read back from the row and not taken from the argument, so the favourites and the selection
    // follow what the table really holds.
    const QString newMac = text(players, "MAC");
    if (oldMac != newMac)
        MoveFavourites(oldMac, newMac);
    // The changed player stays the selected one.
    Link.SelZoneMAC = newMac;
    // SelectPlayer searches by address, so with the old one left here the refill would fall back
    // to the first row.
    Link.SelZoneIP = text(players, "IP");
}

void TframeIOT_Nuvo::MoveFavourites(const QString &oldMac, const QString &newMac)
{
    // The favourites follow their player's MAC, or they would be left behind
    // under the old one and the player would show eight empty channels.
    page.Guard(QStringLiteral("Button1Click/favourites"), [&] {
        trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
        if (!favs->active())
            TOpenDataSets::NuvoFavoritesOpen();
        // The filter goes on a clone, which leaves the filter and the cursor of the shared table
        // alone.
        const std::unique_ptr<trv::DataSet> old = favs->clone(true);
        old->setFilter(trv::filters::equals(QStringLiteral("MAC"), oldMac));
        old->setFiltered(true);
        // An edited row no longer matches the filter and drops out, so the first row is each time
        // the next one to move; stepping on with next would skip rows. The count taken at the
        // start limits the loop, eight passes for eight channels, in case a row does not leave the
        // filter.
        for (int guard = old->recordCount(); guard > 0 && !old->isEmpty(); --guard) {
            old->first();
            trv::writeRow(*old, trv::RowWrite::Edit,
                          [&] { old->fieldByName(QStringLiteral("MAC")).setAsString(newMac); });
        }
        if (!TOpenDataSets::NuvoFavoritesSave())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the moved favourites are not stored"));
    });
}

void TframeIOT_Nuvo::btnDeleteFunctionClick()
{
    if (!CurrentPlayer())
        return;
    // Deleting loses the player and its favourites: Enter and Escape keep them.
    if (trv::prompts().ask(QStringLiteral("Ben je zeker dat je deze zone wil wissen? Gegevens gaan onherroepelijk verloren."),
                           int(trv::PromptButton::Yes) | int(trv::PromptButton::No), trv::PromptButton::No,
                           trv::PromptKind::Warning)
        != trv::PromptButton::Yes)
        return;
    // The player and its favourites go in one commit, or none of them.
    page.StoreTogether(QStringLiteral("btnDeleteFunctionClick"), [&] {
        trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
        if (!favs->active())
            TOpenDataSets::NuvoFavoritesOpen();
        favs->setFiltered(false);
        // The first row is deleted until none is left. The count at the start bounds the loop, so
        // a row that stays despite a reported success cannot keep it going. A delete that fails
        // leaves the block before the player itself is touched.
        for (int guard = favs->recordCount(); guard > 0 && !favs->isEmpty(); --guard) {
            favs->first();
            if (!page.Delete(favs, QStringLiteral("btnDeleteFunctionClick")))
                return;
        }
        if (!page.Delete(DataModuleKVS->cdsNuvoPlayers, QStringLiteral("btnDeleteFunctionClick")))
            return;
        TOpenDataSets::NuvoFavoritesSave();
        TOpenDataSets::NuvoPlayersSave();
    });
    // The row on which an edit would land is gone, so the next save of the form adds a player.
    NewModule = true;
    FillPlayers();
}

// ---- the home server's player search ---------------------------------------------

QString TframeIOT_Nuvo::PlayerSearchFailure(const std::optional<trv::remote::RemoteError::Kind> &kind, const QString &cause)
{
    using K = trv::remote::RemoteError::Kind;
    // No kind at all means that the search was not even tried for lack of a connection, and a
    // Usage error gets the same advice: connect first. This test also has to come before the
    // switch, which reads the value of kind.
    if (!kind || *kind == K::Usage)
        return QStringLiteral("De players worden door de HGW server gezocht, maar er is geen verbinding met de HGW "
                              "server. Verbind eerst met de HGW server en probeer opnieuw.");
    switch (*kind) {
    // A failed connect and a connection that was closed underway ask the same of the user, so they
    // share a text.
    case K::Connect:
    case K::Closed:
        return QStringLiteral("De HGW server is niet bereikbaar. Kijk de netwerkverbinding na en probeer opnieuw.");
    case K::Timeout:
        return QStringLiteral("De HGW server antwoordde niet op tijd. Probeer opnieuw.");
    case K::Login:
        return QStringLiteral("De HGW server weigert de aanmelding. Kijk de instellingen van de HGW server na.");
    case K::Server:
        // The home server's own words: what it could not do.
        return QStringLiteral("De HGW server kon de players niet zoeken: ") + cause;
    default:
        return QStringLiteral("De HGW server gaf een onverwacht antwoord. Probeer opnieuw.");
    }
}

void TframeIOT_Nuvo::btnReloadClick()
{
    // Checked before the indicator starts, so the user gets the advice at once and no busy bar is
    // left running.
    if (!ZavDSConnectionRemote::instance().sqlHGW.connected()) {
        trv::logError(page.Where(QStringLiteral("btnReloadClick")), QStringLiteral("no home-server connection"));
        trv::prompts().message(PlayerSearchFailure(std::nullopt, QString()), trv::PromptKind::Warning);
        return;
    }
    aniIndicator->show();
    trv::remote::runRemote<bool>(
        this,
        [] {
            // This part captures nothing of the frame. The result comes to the second function,
            // which does have this and may touch the widgets.
            TServerMethodsHGWClient proxy(ZavDSConnectionRemote::instance().sqlHGW);
            proxy.FindUPnPPLayers();
            return true;
        },
        [this](const trv::remote::Outcome<bool> &o) {
            // Success: the home server stores what it finds; the list shows
            // it at the next fill, which also stops the indicator.
            if (o.ok())
                return;
            aniIndicator->hide();
            trv::logException(page.Where(QStringLiteral("btnReloadClick")), trv::Error(o.errorClass, o.errorMessage));
            // An error without a kind is passed on as Malformed. Given as it is, the empty kind
            // would make PlayerSearchFailure say that there is no connection, though one was there
            // when the search began.
            trv::prompts().message(PlayerSearchFailure(o.kind ? o.kind : std::optional(trv::remote::RemoteError::Kind::Malformed),
                                                       o.cause),
                                   trv::PromptKind::Error);
        });
}

void TframeIOT_Nuvo::AddFoundPlayer(INetworkDeviceFinder *Sender, TSearchResultState State, bool &)
{
    if (!Sender || State == TSearchResultState::srsNotFound)
        return;
    const QString friendly = Sender->GetFriendlyName();
    // Other devices answer a network search too; those whose name does not begin with nuvo, in any
    // case, are passed over silently.
    if (!friendly.left(4).toLower().startsWith(QLatin1String("nuvo")))
        return;
    // The MAC is what follows the first ten characters of the name, without its colons:
    // 00:11:22:33:44:55 becomes 001122334455. A shorter name gives an empty MAC and is logged
    // below.
    QString mac = friendly.mid(10);
    mac.remove(QLatin1Char(':'));
    const QString presentation = Sender->GetPresentationURL();
    const qsizetype home = presentation.indexOf(QLatin1String("/home"));
    const QString ip = home > 7 ? presentation.mid(7, home - 7) : QString();
    if (mac.isEmpty() || ip.isEmpty()) {
        trv::logError(page.Where(QStringLiteral("AddFoundPlayer")),
                      QStringLiteral("no MAC or address in ") + friendly + QStringLiteral(" / ") + presentation);
        return;
    }
    // The name is fetched from the player and arrives later, so mac and ip are captured by value,
    // and the table is looked up in the callback rather than before it.
    TNuVoPlayerSett::GetNuvoName(ip, this, [this, mac, ip](const QString &name) {
        page.Guard(QStringLiteral("AddFoundPlayer"), [&] {
            trv::DataSet *players = DataModuleKVS->cdsNuvoPlayers;
            if (!players->active())
                TOpenDataSets::NuvoPlayersOpen();
            // With a filter on, a known player could be hidden and would be added a second time.
            // The search ignores case for the same reason, as the MAC may have been typed by hand
            // in the details form.
            players->setFiltered(false);
            const bool known = players->locate(QStringLiteral("MAC"), {mac}, trv::LocateOption::CaseInsensitive);
            // A known player gets its new address and name, while its MAC and member link stay as
            // they are. A new one starts without a member.
            const bool stored = known ? page.Edit(players, QStringLiteral("AddFoundPlayer"),
                                                  [&] {
                                                      players->fieldByName(QStringLiteral("IP")).setAsString(ip);
                                                      players->fieldByName(QStringLiteral("NUVONAME")).setAsString(name);
                                                  })
                                      : page.Append(players, QStringLiteral("AddFoundPlayer"), [&] {
                                            players->fieldByName(QStringLiteral("MAC")).setAsString(mac);
                                            players->fieldByName(QStringLiteral("IP")).setAsString(ip);
                                            players->fieldByName(QStringLiteral("NUVONAME")).setAsString(name);
                                            players->fieldByName(QStringLiteral("MEMBERID")).setAsString(QString());
                                        });
            if (stored)
                TOpenDataSets::NuvoPlayersSave();
        });
        // Refills even when nothing was stored, which also hides the busy indicator.
        FillPlayers();
    });
}

// ============================================================================
// The eight channels
// ============================================================================

bool TframeIOT_Nuvo::LocateChannel(int n)
{
    // The row is searched by channel number alone and not by MAC. It is the right one only while
    // the favourites table shows the rows of the player under the cursor, so the cursor is checked
    // first. On success the table stands on the channel, ready for the caller's edit.
    if (n < 1 || n > 8 || !CurrentPlayer())
        return false;
    trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
    if (!favs->active())
        TOpenDataSets::NuvoFavoritesOpen();
    favs->setFiltered(false);
    return favs->locate(QStringLiteral("NUVOPLAYERSID"), {n});
}

void TframeIOT_Nuvo::FillFavouriteChannels()
{
    // Setting the volume boxes below sends currentIndexChanged, just as a choice by the user does.
    // While Loading is set, SetFavouriteVolume returns at once; otherwise it would store the value
    // and call this method again.
    const TLoadingScope loading(Loading);
    for (int i = 0; i < 8; ++i) {
        edLinkAction[i]->clear();
        cbLinkAction[i]->setCurrentIndex(-1);
    }
    page.Guard(QStringLiteral("FillFavouriteChannels"), [&] {
        trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
        if (!favs->active())
            TOpenDataSets::NuvoFavoritesOpen();
        favs->setFiltered(false);
        // The fields are empty by now, so without a matching player the panel shows eight blank
        // channels, and no rows are created for a player that is not selected.
        if (!CurrentPlayer())
            return;
        // Every player has its eight channels; a lone row is a leftover.
        // The leftover goes and the eight come in one commit: a player never
        // keeps some of them, and one wait for the disk instead of nine.
        if (favs->recordCount() <= 1)
            page.StoreTogether(QStringLiteral("FillFavouriteChannels"), [&] {
                if (favs->recordCount() == 1) {
                    favs->first();
                    if (!page.Delete(favs, QStringLiteral("FillFavouriteChannels")))
                        return;
                }
                for (int n = 1; n <= 8; ++n)
                    if (!page.Append(favs, QStringLiteral("FillFavouriteChannels"),
                                     [&] { favs->fieldByName(QStringLiteral("NUVOPLAYERSID")).setAsInteger(n); }))
                        break;
                TOpenDataSets::NuvoFavoritesSave();
            });
        for (favs->first(); !favs->eof(); favs->next()) {
            const int n = favs->fieldByName(QStringLiteral("NUVOPLAYERSID")).asInteger();
            // n is used as an array index below, so a row with a number outside 1 to 8 is left
            // out.
            if (n < 1 || n > 8)
                continue;
            edLinkAction[n - 1]->setText(text(favs, "TITLE1"));
            // A long title shows its beginning; after setText the cursor stands at the end and the
            // field would scroll there.
            edLinkAction[n - 1]->setCursorPosition(0);
            // The volume is found by its text: 30 gives index 29. A cleared channel holds 0, which
            // is not in the list, so findText returns -1 and the box shows nothing.
            cbLinkAction[n - 1]->setCurrentIndex(cbLinkAction[n - 1]->findText(text(favs, "VOL1")));
        }
    });
}

void TframeIOT_Nuvo::LinkSourceToChannel(int n)
{
    const int pos = lvChannels->currentRow();
    trv::DataSet *level = Link.cdsNiv1;
    // FillSourceList adds one row per record in the same order, so a list position matches a
    // record just as long as no filter hides any.
    level->setFiltered(false);
    if (pos < 0 || pos >= level->recordCount() || !LocateChannel(n))
        return;
    // Records count from 1 and list rows from 0: the row at position 4 is record 5.
    level->setRecNo(pos + 1);
    trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
    // Everything needed to identify the source is copied into the favourite, because cdsNiv1 is
    // emptied with the next level reply. Var and Parent are bytes there and are stored here as
    // UTF-8 text.
    page.Edit(favs, QStringLiteral("LinkSourceToChannel"), [&] {
        auto set = [favs](const char *name, const QVariant &v) { favs->fieldByName(QLatin1String(name)).setValue(v); };
        set("TITLE1", text(level, "Title"));
        set("VAR1", QString::fromUtf8(level->fieldByName(QStringLiteral("Var")).asBytes()));
        set("COUNTER1", level->fieldByName(QStringLiteral("Counter")).asInteger());
        set("PARENT1", QString::fromUtf8(level->fieldByName(QStringLiteral("Parent")).asBytes()));
        set("URL1", text(level, "URL"));
        // A channel that already has a volume keeps it when another source is linked; an unset one
        // starts at 30.
        if (favs->fieldByName(QStringLiteral("VOL1")).asInteger() == 0)
            set("VOL1", 30);
    });
    FillFavouriteChannels();
}

void TframeIOT_Nuvo::ClearFavouriteChannel(int n)
{
    if (!LocateChannel(n))
        return;
    trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
    page.Edit(favs, QStringLiteral("ClearFavouriteChannel"), [&] {
        // The channel's row is emptied and not deleted, so the player keeps its eight rows. With
        // the volume at 0 the next link gives the channel 30 again.
        for (const char *f : {"TITLE1", "VAR1", "PARENT1", "URL1"})
            favs->fieldByName(QLatin1String(f)).setAsString(QString());
        favs->fieldByName(QStringLiteral("COUNTER1")).setAsInteger(0);
        favs->fieldByName(QStringLiteral("VOL1")).setAsInteger(0);
    });
    FillFavouriteChannels();
}

void TframeIOT_Nuvo::SetFavouriteVolume(int n)
{
    // This call comes from FillFavouriteChannels setting the box, not from the user.
    if (Loading)
        return;
    // -1 means that the box was emptied, which is no volume to store.
    const int chosen = cbLinkAction[n - 1]->currentIndex();
    if (chosen < 0 || !LocateChannel(n))
        return;
    trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
    page.Edit(favs, QStringLiteral("SetFavouriteVolume"),
              [&] { favs->fieldByName(QStringLiteral("VOL1")).setAsInteger(chosen + 1); });
    FillFavouriteChannels();
}

void TframeIOT_Nuvo::btnCopyLinksClick()
{
    if (!CurrentPlayer())
        return;
    page.Guard(QStringLiteral("btnCopyLinksClick"), [&] {
        trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
        for (int i = 0; i < 8; ++i) {
            // A channel that is missing is copied as empty with volume 0, so pasting it clears the
            // target channel instead of leaving its old source.
            const bool there = LocateChannel(i + 1);
            ZoneTitle[i] = there ? text(favs, "TITLE1") : QString();
            ZoneVar[i] = there ? text(favs, "VAR1") : QString();
            ZoneCounter[i] = there ? favs->fieldByName(QStringLiteral("COUNTER1")).asInteger() : 0;
            ZoneParent[i] = there ? text(favs, "PARENT1") : QString();
            ZoneUrl[i] = there ? text(favs, "URL1") : QString();
            ZoneVol[i] = there ? favs->fieldByName(QStringLiteral("VOL1")).asInteger() : 0;
        }
        // The copy lives in the frame and not in the table, so it outlasts a change of player:
        // copy from one, click another, paste there. It can be pasted more than once.
        ZoneCopied = true;
        btnPasteLinks->setEnabled(true);
        mPasteLinks->setEnabled(true);
    });
}

void TframeIOT_Nuvo::btnPasteLinksClick()
{
    if (!ZoneCopied)
        return;
    trv::DataSet *favs = DataModuleKVS->cdsNuvoFavorites;
    // The eight channels in one commit.
    page.StoreTogether(QStringLiteral("btnPasteLinksClick"), [&] {
        for (int i = 0; i < 8; ++i) {
            // LocateChannel also checks the selected player, so without one nothing is changed. A
            // channel the target lacks is skipped.
            if (!LocateChannel(i + 1))
                continue;
            page.Edit(favs, QStringLiteral("btnPasteLinksClick"), [&] {
                auto set = [favs](const char *name, const QVariant &v) { favs->fieldByName(QLatin1String(name)).setValue(v); };
                set("TITLE1", ZoneTitle[i]);
                set("VAR1", ZoneVar[i]);
                set("COUNTER1", ZoneCounter[i]);
                set("PARENT1", ZoneParent[i]);
                set("URL1", ZoneUrl[i]);
                set("VOL1", ZoneVol[i]);
            });
        }
    });
    FillFavouriteChannels();
}

void TframeIOT_Nuvo::btnLinkClick()
{
    // Hiding the panel leaves cbLink as it is: while it is checked, a click on a source still just
    // selects it.
    rectLink->setVisible(!rectLink->isVisible());
}

void TframeIOT_Nuvo::cbLinkChange()
{
    // The labels are named after the sources and not after the box: with linking on, the sources
    // cannot be played, so lblLinkOff and the warning sign show, and with linking off lblLinkOn
    // does.
    const bool on = cbLink->isChecked();
    for (QPushButton *b : btnLinkTo)
        b->setVisible(on);
    imgAttention->setVisible(on);
    lblLinkOff->setVisible(on);
    lblLinkOn->setVisible(!on);
}

void TframeIOT_Nuvo::mNuvoDataClick()
{
    mmNuvoData->setVisible(mNuvoData->isChecked());
}

// ============================================================================
// What the player says
// ============================================================================

void TframeIOT_Nuvo::EnableCategories()
{
    for (const TCategory &c : Categories())
        c.button->setEnabled(Link.HasCategory(c.word));
}

void TframeIOT_Nuvo::ReadNowPlaying(const nuvo::TNowPlaying &n)
{
    // Pause is offered when the line holds a description.
    btnPause->setVisible(n.HasDescription);
    lblTitle->setText(QString::fromUtf8(n.Title));
    // A track without a subtitle shows none, not the one before it.
    lblSubTitle->setText(QString::fromUtf8(n.Subtitle));
    // Play and stop exclude each other. The choice follows the presence of a subtitle in the line,
    // even when its text was dropped for being the same as the title.
    btnPlay->setVisible(!n.HasSubtitle);
    btnStop->setVisible(n.HasSubtitle);
    // A line without a picture address leaves the picture on screen as it is.
    ImgUrl = QString::fromUtf8(n.ImgUrl);
    if (!ImgUrl.isEmpty())
        LoadNowPlayingImage();
}

void TframeIOT_Nuvo::ReadVolume(const nuvo::TVolumeState &v)
{
    // Marks the slider move below as one that came from the player. Without it, tbVolumeChange
    // would send the level just read back as a new request.
    const TLoadingScope moving(AutoUpdateVol);
    // A line may speak of mute alone; the slider then stays where it is rather than dropping to 0.
    if (v.HasLevel)
        tbVolume->setValue(v.Level);
    btnMute->setVisible(v.Muted);
    btnMuted->setVisible(!v.Muted);
}

void TframeIOT_Nuvo::tbVolumeChange()
{
    // The label follows in both cases, whether the user or the player moved the slider; the
    // request below is for the user's changes.
    lblVolume->setText(QString::number(tbVolume->value()));
    if (AutoUpdateVol)
        return;
    sendToPlayer(nuvo::SetVolumeRequest(tbVolume->value()));
}

void TframeIOT_Nuvo::tbVolumeTracking(int position)
{
    // During a drag the slider's value does not change yet, so the label takes the position from
    // the signal. tbVolumeChange sends the level on release.
    lblVolume->setText(QString::number(position));
}

void TframeIOT_Nuvo::btnMutedClick()
{
    // The buttons are not swapped here. The question that follows brings a volume line, and
    // ReadVolume shows the state the player reports, so a mute that had no effect is not shown as
    // one.
    sendToPlayer(nuvo::MuteRequest());
    Link.AskVolume();
}

void TframeIOT_Nuvo::btnMuteClick()
{
    sendToPlayer(nuvo::UnmuteRequest());
    Link.AskVolume();
}

void TframeIOT_Nuvo::btnGotoSleepClick()
{
    // As every other player button: without a player nothing can sleep.
    if (Link.SelZoneIP.isEmpty()) {
        trv::prompts().message(kChoosePlayer);
        return;
    }
    GoToSleep();
}

void TframeIOT_Nuvo::GoToSleep()
{
    // The caption and the device search are dealt with in the Asleep hook, so they also follow
    // when the link's own countdown runs out.
    Link.GoToSleep();
}

void TframeIOT_Nuvo::lvChannelsItemClick(int row)
{
    // The link checkbox decides what a click does: unchecked, the source is played or opened;
    // checked, it is just selected, ready for one of the channel buttons.
    page.Guard(QStringLiteral("lvChannelsItemClick"), [&] { Link.PlaySourceItem(row, cbLink->isChecked()); });
}

void TframeIOT_Nuvo::LoadNowPlayingImage()
{
    // Answers may come out of order. If pictures 4 and 5 are asked and 4 arrives last, it no
    // longer equals the counter and is dropped. The number goes up before the address is checked,
    // so an invalid address also makes an earlier fetch stale.
    const quint64 generation = ++m_nowPlayingGeneration;
    const QUrl url(ImgUrl);
    if (!url.isValid())
        return;
    trv::net::httpGet(url, TNuVoPlayerSett::endpoints().httpTimeoutMs, this,
                      [this, generation](const trv::net::HttpResult &r) {
                          // A failed fetch, a newer picture asked meanwhile or a
                          // picture that cannot be read leave both images as they are.
                          if (!r.ok || generation != m_nowPlayingGeneration)
                              return;
                          QImage picture;
                          if (!picture.loadFromData(r.body))
                              return;
                          imgNowPlaying->setPixmap(QPixmap::fromImage(picture.scaled(
                              imgNowPlaying->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                          // The overlay gets the same picture, scaled from the original and not
                          // from the small one, so the next wait shows what was last playing.
                          imgWaiting->setPixmap(QPixmap::fromImage(
                              picture.scaled(QSize(80, 80), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                      });
}

void TframeIOT_Nuvo::FillSourceList()
{
    // Fetches still running for the former list see a different number when they end, and stop
    // there.
    const quint64 generation = ++m_sourceGeneration;
    lvChannels->setUpdatesEnabled(false);
    lvChannels->clear();
    trv::DataSet *level = Link.cdsNiv1;
    level->setFiltered(false);
    QFont header = lvChannels->font();
    header.setBold(true);
    header.setItalic(true);
    for (level->first(); !level->eof(); level->next()) {
        auto *item = new QListWidgetItem(text(level, "Title"));
        const bool headerFooter = level->fieldByName(QStringLiteral("HeaderFooter")).asBoolean();
        // Headings are marked with ShowRole False and set in bold italics, and get neither a
        // subtitle nor the music icon. The role holds the texts True and False, not a bool.
        if (headerFooter) {
            item->setData(ShowRole, QStringLiteral("False"));
            item->setFont(header);
        } else {
            item->setData(ShowRole, QStringLiteral("True"));
            item->setData(trv::ui::TwoLineItemDelegate::DetailRole, text(level, "Subtitle"));
        }
        const QString icon = text(level, "Icon");
        if (!headerFooter)
            item->setIcon(m_sourceIcon); // until its own picture comes
        // Other forms of address, an empty one included, are not fetched, and the row keeps the
        // icon it has.
        if (icon.startsWith(QLatin1String("http://")))
            item->setData(IconUrlRole, icon);
        lvChannels->addItem(item);
    }
    // The walk ended behind the last record, so the cursor is put back on a real one.
    level->first();
    lvChannels->setUpdatesEnabled(true);
    // The list is shown now; its pictures follow one after the other.
    LoadSourcePicture(0, generation);
}

void TframeIOT_Nuvo::LoadSourcePicture(int row, quint64 generation)
{
    // Runs one download at a time: rows without an address are passed, the first one with an
    // address starts a fetch, and the method returns. The answer calls it again for the next row.
    // If rows 0 and 1 have no address, row 2 is fetched and its answer continues at row 3. Past
    // the last row the chain ends.
    for (; row < lvChannels->count(); ++row) {
        const QString url = lvChannels->item(row)->data(IconUrlRole).toString();
        if (url.isEmpty())
            continue;
        trv::net::httpGet(QUrl(url), TNuVoPlayerSett::endpoints().httpTimeoutMs, this,
                          [this, row, generation](const trv::net::HttpResult &r) {
                              // Leaving here ends the whole chain, not just this picture; a
                              // refilled list has started a chain of its own.
                              if (generation != m_sourceGeneration)
                                  return; // a newer list
                              QImage picture;
                              // A picture that fails or cannot be read leaves its
                              // item without one; the next follows all the same.
                              if (r.ok && picture.loadFromData(r.body))
                                  if (QListWidgetItem *item = lvChannels->item(row)) {
                                      item->setIcon(QIcon(QPixmap::fromImage(picture)));
                                      // The picture is kept at its full size beside the icon made
                                      // from it.
                                      item->setData(PictureRole, picture);
                                  }
                              LoadSourcePicture(row + 1, generation);
                          });
        return;
    }
}

// ============================================================================
// The overlay and the traffic log
// ============================================================================

void TframeIOT_Nuvo::ShowOverlay(bool on)
{
    if (on) {
        // Placed and raised again at each showing, because widgets created or raised since would
        // otherwise cover it; it shares its parent with the rest of the screen.
        placeOverlay();
        Rectangle1->raise();
    }
    Rectangle1->setVisible(on);
}

void TframeIOT_Nuvo::Rectangle1Click()
{
    // The click hides the overlay and nothing more: the connection and the requests under way go
    // on.
    Rectangle1->hide();
}

void TframeIOT_Nuvo::AddTrafficLine(const QByteArray &line)
{
    // A long line is cut for the screen: laying out a megabyte of one line
    // would hold the window.
    QString shown = QString::fromUtf8(line.left(kTrafficShown));
    // A line of 5000 bytes shows its first 2000 followed by the note (5000 bytes), so the reader
    // can tell that it was cut.
    if (line.size() > kTrafficShown)
        shown += QStringLiteral(" ... (%1 bytes)").arg(line.size());
    mmNuvoData->appendPlainText(shown);
}

// ============================================================================

void RegisterNuvoEditor()
{
    // Hands the registry the frame class with its set-up and activation methods, which nothing
    // else here calls. CreateTheForm has to run first: it creates the device finder and hides the
    // panels that ActivateTheForm then shows as needed.
    TEditorRegistry::Register(QStringLiteral("TframeIOT_Nuvo"),
                              TEditorRegistry::Frame<TframeIOT_Nuvo>(&TframeIOT_Nuvo::CreateTheForm,
                                                                     &TframeIOT_Nuvo::ActivateTheForm));
}
