#pragma once
// The Nuvo players editor (key "IOT_NOVU"): the project's network music
// players (table NUVOPLAYERS), each with the bus member that stands for it
// and eight favourite channels (table NUVOFAVORITES, a detail by MAC), and
// a live view of the selected player: its menu and sources, what it plays,
// its volume and transport. The talk with the player is TNuvoPlayerLink
// (Link); this frame shows what it reads and stores what the installer
// links.
//
//   +-----------------------------------------------------------------------+
//   | Library  Tune In  Bluetooth  Line In  Media Servers  Top10 | Laad  ? |
//   +-------------+-------------------------------+-------------------------+
//   | lvZones     | lvChannels (the sources)      | rectLink "Link kanalen" |
//   |  player     |                               |  [x] Link bronnen       |
//   |  player     |      Rectangle1 (waiting)     |  1. > [title ] [vol] x  |
//   | rectMember  |                               |  ...  8 rows            |
//   | rectDetails | mmNuvoData (traffic log)      |  Kopieer  Plak          |
//   +-------------+-------------------------------+-------------------------+
//   | picture  title / subtitle   pause play stop mute  - ===o=== +  Sleep  |
//   +-----------------------------------------------------------------------+
//
// Made by the dispatcher on first use, CreateTheForm once, ActivateTheForm
// at every showing. Window thread only; nothing here waits on the network:
// the player connection, the previews, the pictures and the home server's
// player search all answer on the event loop.
#include "bus/UPnPFinder.h"
#include "integrations/nuvo/NuvoPlayerLink.h"
#include "platform/remote/RemoteError.h"
#include "shell/EditorPage.h"

#include <QIcon>
#include <QImage>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QComboBox;
class QCheckBox;
class QSlider;
class QToolButton;

class TframeIOT_Nuvo : public QWidget {
public:
    explicit TframeIOT_Nuvo(QWidget *owner);
    ~TframeIOT_Nuvo() override;

    void CreateTheForm();
    void ActivateTheForm();

    // ---- players and channels ----------------------------------------------
    void FillPlayers();
    void SelectPlayer();
    void ShowPlayerDetails();
    void FillFavouriteChannels();
    void LinkSourceToChannel(int n); // n = 1 to 8
    void ClearFavouriteChannel(int n);
    void SetFavouriteVolume(int n);
    // The device finder's result handler: a device named "nuvo..." becomes
    // (or updates) a player row.
    void AddFoundPlayer(INetworkDeviceFinder *Sender, TSearchResultState State, bool &Cancel);

    // ---- what the player says ------------------------------------------------
    void ReadNowPlaying(const nuvo::TNowPlaying &n);
    void ReadVolume(const nuvo::TVolumeState &v);
    void FillSourceList();
    void LoadNowPlayingImage();
    void GoToSleep();
    // The waiting overlay ("Connecting...") on or off.
    void ShowOverlay(bool on);

    // ---- handlers ------------------------------------------------------------
    void lvZonesItemClick(int row);
    void lvChannelsItemClick(int row);
    void btnReloadClick();
    // What the installer is told when the home server's player search
    // fails (no kind: there is no home-server connection); the internal
    // place and class stay in the log.
    static QString PlayerSearchFailure(const std::optional<trv::remote::RemoteError::Kind> &kind, const QString &cause);
    void btnGotoSleepClick();
    void tbVolumeChange();
    void tbVolumeTracking(int position);
    void btnMutedClick(); // mutes
    void btnMuteClick();  // unmutes
    void Rectangle1Click();
    void btnLinkClick();
    void cbLinkChange();
    void btnCopyLinksClick();
    void btnPasteLinksClick();
    void mNuvoDataClick();
    void btnNewFunctionClick();
    void btnEditClick();
    void Button1Click();
    void btnDeleteFunctionClick();
    void imgInsertStartClick();
    void btnDelete1Click();

    // ---- fields --------------------------------------------------------------
    TNuvoPlayerLink Link; // SelZoneIP, SelZoneMAC and the protocol's state
    bool NewModule = false;
    bool Loading = false;
    bool AutoUpdateVol = false;
    QString ImgUrl;
    // The copy buffer of the eight channels; paste is possible once filled.
    std::array<QString, 8> ZoneTitle, ZoneVar, ZoneParent, ZoneUrl;
    std::array<int, 8> ZoneCounter{}, ZoneVol{};
    bool ZoneCopied = false;
    std::shared_ptr<TNetworkDeviceFinder> FNetworkDeviceFinder;

    // The six category buttons and the menu word each browses.
    struct TCategory {
        QPushButton *button;
        QString word;
    };
    std::array<TCategory, 6> Categories() const;

    // Items of lvZones carry these (besides the roles of TNuVoPlayerSett).
    static constexpr int Text1Role = Qt::DisplayRole; // NUVONAME
    static constexpr int Text2Role = Qt::UserRole + 2; // MAC - IP
    static constexpr int MACRole = Qt::UserRole + 10;
    static constexpr int IPRole = Qt::UserRole + 11;
    // Items of lvChannels: "Show" ("True" / "False"), the address of the
    // entry's picture, and the picture once fetched (QImage).
    static constexpr int ShowRole = Qt::UserRole + 12;
    static constexpr int IconUrlRole = Qt::UserRole + 13;
    static constexpr int PictureRole = Qt::UserRole + 14;

    // ---- controls (component names as the tests find them) -------------------
    QPushButton *btnLibrary = nullptr, *btnTuneIn = nullptr, *btnBluetooth = nullptr, *btnLineIn = nullptr,
                *btnMediaServers = nullptr, *btnTop10 = nullptr;
    QPushButton *btnReload = nullptr;
    QProgressBar *aniIndicator = nullptr;
    QToolButton *imgHelp = nullptr;
    QMenu *pmHelp = nullptr;
    QAction *mCopyLinks = nullptr, *mPasteLinks = nullptr, *mNuvoData = nullptr;
    QPushButton *btnLink = nullptr, *btnNewFunction = nullptr, *btnEdit = nullptr, *btnDeleteFunction = nullptr;

    QListWidget *lvZones = nullptr;
    QFrame *rectMember = nullptr;
    QLabel *lblDetail1 = nullptr;
    QPushButton *imgInsertStart = nullptr, *btnDelete1 = nullptr;
    QFrame *rectDetails = nullptr;
    QLineEdit *edIP = nullptr, *edMAC = nullptr, *edName = nullptr;
    QPushButton *Button1 = nullptr;

    QListWidget *lvChannels = nullptr;
    QPlainTextEdit *mmNuvoData = nullptr;
    QFrame *Rectangle1 = nullptr;
    QLabel *imgWaiting = nullptr, *lblWaiting = nullptr;

    QFrame *rectLink = nullptr;
    QCheckBox *cbLink = nullptr;
    QLabel *imgAttention = nullptr, *lblLinkOn = nullptr, *lblLinkOff = nullptr;
    std::array<QLabel *, 8> lblLinkNr{};
    std::array<QPushButton *, 8> btnLinkTo{};
    std::array<QLineEdit *, 8> edLinkAction{};
    std::array<QComboBox *, 8> cbLinkAction{};
    std::array<QToolButton *, 8> LinkAction{}; // the clear images
    QPushButton *btnCopyLinks = nullptr, *btnPasteLinks = nullptr;

    QLabel *imgNowPlaying = nullptr, *lblTitle = nullptr, *lblSubTitle = nullptr;
    QPushButton *btnPause = nullptr, *btnPlay = nullptr, *btnStop = nullptr, *btnMuted = nullptr, *btnMute = nullptr;
    QPushButton *btnVolDn = nullptr, *btnVolUp = nullptr;
    QSlider *tbVolume = nullptr;
    QLabel *lblVolume = nullptr;
    QPushButton *btnGotoSleep = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildTopBar(QWidget *bar);
    QWidget *buildPlayers();
    QWidget *buildSources();
    QWidget *buildLinkPanel();
    QWidget *buildNowPlaying();
    // A request of the player buttons; without a player chosen the
    // installer is told to choose one.
    void sendToPlayer(const QByteArray &request);
    void placeOverlay();
    void AddTrafficLine(const QByteArray &line);
    void EnableCategories();
    void ShowMemberPanel();
    bool HomeServerConnected() const;
    void LoadSourcePicture(int row, quint64 generation);
    // The current player's favourite row of channel n (cdsNuvoFavorites on
    // it); false when it has none.
    bool LocateChannel(int n);
    bool CurrentPlayer() const;
    void StorePlayer(const QString &mac, const QString &ip, const QString &name, bool append);
    void MoveFavourites(const QString &oldMac, const QString &newMac);

    TEditorPage page{this, QStringLiteral("TframeIOT_Nuvo")};
    QImage m_nuvoPicture;
    QIcon m_sourceIcon;
    quint64 m_sourceGeneration = 0; // a newer source list stops the older pictures
    quint64 m_nowPlayingGeneration = 0;
};

// The folder's registration line for this editor.
void RegisterNuvoEditor();
