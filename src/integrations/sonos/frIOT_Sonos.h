#pragma once
// The Sonos players editor (key "IOT_SONOS"): for each player of the
// project (table SONOSPLAYERS, one row per player, found by SONOSNAME) the
// bus member that stands for it, eight channels (a source, a name and a
// volume) and eight speech commands (a text, a volume and "All"). The
// program does not talk to the players: it stores these settings, and the
// test buttons send the player's member the Misc words that pick a channel
// or a speech command (SendMiscSelect). Radio stations for the channels are
// chosen in the directory browser (TfRadioTime) on the tab "Linken".
//
//   +------------+---------------------------------------------------------+
//   | lvZones    | tcSonos: [Linken] [Spraak commando's]                   |
//   |  player    | +- rectLink "Link kanalen" -+ +- fRadioTime ----------+ |
//   |  player    | | 1. name  > T [vol] x      | | Back Reset   Meer...  | |
//   |            | |  ... 8 rows               | | stations and levels   | |
//   | rectMember | | rectSettings: tabs 1..8   | |                       | |
//   | > || + -   | | Kopieer  Plak             | |                       | |
//   | lblStatus  | +---------------------------+ +-----------------------+ |
//   +------------+---------------------------------------------------------+
//
// Made by the dispatcher on first use, CreateTheForm once, ActivateTheForm
// at every showing. The tab "Spraak commando's" is made when it is first
// shown: until then its controls are null, and it is filled from the row
// of the player shown when it is made. Window thread only; the directory browser's fetches
// are asynchronous.
#include "shell/EditorPage.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TfRadioTime;
class TPagesOnFirstShow;

namespace trv {
class DataSet;
class Timer;
} // namespace trv

class TframeIOT_Sonos : public QWidget {
public:
    explicit TframeIOT_Sonos(QWidget *owner);
    ~TframeIOT_Sonos() override;

    void CreateTheForm();
    void ActivateTheForm();

    void FillSonosPlayers();
    void ClearSonosScreen();
    void ShowSonosPlayer();
    void SaveSonosChannels();
    void LinkStationToChannel(int n); // n = 1 to 8
    void ClearSonosChannel(int n);
    void SaveSonosSpeech();
    // The speech tab (made when first shown) filled from the shown
    // player's row, or cleared without one; nothing to save.
    void ShowSpeech();
    void ClearSonosSpeech(int n);
    void PickSonosMember();
    void RadioSelectionChanged(bool chosen);

    // ---- handlers ------------------------------------------------------------
    void lvZonesItemClick();
    void btnDelete1Click();
    void btnCopyLinksClick();
    void btnPasteLinksClick();
    void lblActionClick(int n);
    void imgCBVisibleClick();
    // The Misc word of a test (channel n: n, speech n: 20 + n, play 11,
    // louder 9, softer 10, pause 0) to the shown player's member.
    void SendTest(int code);

    // The program's one directory browser (made with the first editor).
    static TfRadioTime *RadioBrowser();

    // ---- fields --------------------------------------------------------------
    bool Loading = false;
    bool DoRefill = false;
    std::array<QString, 8> TempChan, TempLinkName;
    std::array<int, 8> TempVol{};

    static constexpr int MemberIdRole = Qt::UserRole + 1; // the row's tag

    // ---- controls (component names as the tests find them) -------------------
    QListWidget *lvZones = nullptr;
    QFrame *rectMember = nullptr;
    QLabel *lblDetail1 = nullptr;
    QPushButton *imgInsertStart = nullptr, *btnEdit1 = nullptr, *btnDelete1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;
    QLabel *lblStatus = nullptr;
    QTabWidget *tcSonos = nullptr;
    QWidget *tiLinken = nullptr, *tiSpeech = nullptr;

    QFrame *rectLink = nullptr;
    QPushButton *imgYouTube = nullptr, *imgHelp = nullptr, *imgCBVisible = nullptr;
    QLabel *imgAttention = nullptr;
    std::array<QLabel *, 8> lblNr{}, lblAction{};
    std::array<QPushButton *, 8> btnLinkTo{}, btnTestChan{};
    std::array<QComboBox *, 8> cbLinkAction{};
    std::array<QPushButton *, 8> LinkAction{}; // the clear images
    QFrame *rectSettings = nullptr;
    QTabWidget *tcChannels = nullptr;
    std::array<QLineEdit *, 8> edLinkAction{}, edLinkName{};
    QPushButton *btnSaveLinkActions = nullptr, *btnCopyLinks = nullptr, *btnPasteLinks = nullptr;

    std::array<QLabel *, 8> lblSayNr{};
    std::array<QLineEdit *, 8> edSay{};
    std::array<QComboBox *, 8> cbSayVol{};
    std::array<QCheckBox *, 8> cbSayAll{};
    std::array<QPushButton *, 8> imgCancelSay{};
    std::array<QPushButton *, 8> btnTestSay{}; // Button5 to Button12
    QPushButton *btnSaveSay = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *buildPlayers();
    void buildLinkTab(QWidget *tab);
    void buildSpeechTab(QWidget *tab);
    // The speech rows from a player's row, or cleared; both under Loading
    // and only once the tab is made.
    void fillSpeech(trv::DataSet *players);
    void clearSpeech();
    void ShowStartState();
    void EnablePlayer(bool on);
    void ShowStatus(const QString &text);
    // Locates the SONOSPLAYERS row of the selected list row; false when no
    // row is selected or its name is not found.
    bool LocateSelectedPlayer();
    // As LocateSelectedPlayer, and that row is the one the screen shows:
    // what the screen holds may be written into it.
    bool LocateShownPlayer();
    void EnableSaveSay();

    TPagesOnFirstShow *m_pages = nullptr;
    TEditorPage page{this, QStringLiteral("TframeIOT_Sonos")};
    trv::Timer *m_statusTimer = nullptr;
    QString m_shownPlayer; // SONOSNAME of the player the screen shows
    QString m_shownMember; // its member
    bool m_copied = false;
};

// The folder's registration line for this editor.
void RegisterSonosEditor();
