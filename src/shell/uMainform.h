#pragma once
// The main window: its life cycle (create, show, activate, close), the
// opening of a project (local database or home server) and the two pages of
// tcMaster: the open project (tiMain) and the project chooser
// (tiBaseNavigation); the settings form (TConfig, uConfig.h) has a page of
// its own there, tiConfig, made on first use by the navigation.
//
// The open project's page (tiMain: the home bar, the working area, the bus
// monitor with the bus, home-server and network widgets, the floating
// panels) and its navigation are made when first needed (BuildMainPage):
// a start that stops at the project chooser shows the chooser without
// them. Until then their widgets below are null; Navigation makes them on
// its first use.
//
// Some screens of other parts come later; their places are the hooks marked
// below. The bus side (receive decoder, endpoint,
// connection lights) is in uMainformBus.cpp; the 3-second clock, the bus
// connect button and the bus-monitor save in uMainformTimers.cpp; the home
// server's heartbeat in uMainformHeartBeat.cpp; the styles, the sun panel
// and the background picture in uMainformStyle.cpp; the internet check and
// the update indicator in uMainformNetwork.cpp.
#include "bus/BusDecoderView.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class TBusMonitorList;
class QMenu;
class QSplitter;
class QStackedWidget;
class QWidget;
namespace trv::ui {
class GiveWayArea;
}
class QFrame;
class QPushButton;
class QHBoxLayout;
class QToolButton;
class TBackGroundPicture;
class TCircleLight;
class TStrikeLine;
class TframeBaseNavigation;
class TframeGraphNav;
class TMainNavigation;
class TBusDecoder;
class TBusDecoderDataKVS;
class TBusEndpoint;
class TBusEndpointDataKVS;
class IHomeServerBusPort;
namespace trv {
class Timer;
}

class TMainform;

// The main window's navigation (TMainNavigation), made with the open
// project's page the first time either is needed: used as a pointer, its
// first use makes the page (TMainform::BuildMainPage). made() is the
// navigation as it stands, null until then, for callers that only act on
// what exists.
class TMainPageNavigation {
public:
    explicit TMainPageNavigation(TMainform &window) : m_window(window) {}
    TMainNavigation *get() const;
    TMainNavigation *operator->() const { return get(); }
    operator TMainNavigation *() const { return get(); }
    TMainNavigation *made() const { return m_made; }

private:
    friend class TMainform;
    TMainform &m_window;
    TMainNavigation *m_made = nullptr;
};

class TMainform : public QMainWindow, public IBusDecoderView {
    Q_OBJECT
public:
    explicit TMainform(QWidget *parent = nullptr);
    ~TMainform() override;

    // ---- life cycle ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    // The closing steps; each step's failure is logged and the next runs.
    // The caller (closeEvent) then ends the process.
    void FormClose();
    // Ends every dialog still open, each through its own done(), without a
    // question (the first step of FormClose).
    void EndOpenDialogs();

    // ---- opening a project ----
    void LoadTheProject();
    // Opens the project of the project folder whose database (guid) the
    // caller has just made and connected: LoadTheProject without its
    // database search and its second connection (the new-project wizard).
    void LoadTheConnectedProject(const QString &guid);
    void LoadTheProjectDetails(const QString &AGuid);
    void OpenBaseNavigation();
    void ShowMain() override;
    // Makes the open project's page, its navigation and the window's parts
    // that stand on it or belong to it (bus-monitor lights, home-server
    // lights and panel, internet and update buttons and panels, the
    // day/night button and the sun panel), in the state the window's start
    // gave them; once. Called when the page is first shown, a project
    // opens, the navigation is first used or the bus link reports.
    void BuildMainPage();
    bool MainPageMade() const { return m_mainPageMade; }

    // The database files of a folder that count: "<GUID>.fdb" directly in
    // it (40 characters, first '-' at position 9). File names, sorted.
    static QStringList ProjectDatabases(const QString &folder);
    static bool IsGuidDatabaseName(const QString &fileName);

    bool Terminating = false;
    bool FirstStart = false;
    bool ConnectionToHGWIsLost = false;
    int rectMultiviewMax = 220;
    int rectMultiviewMin = 50;
    int rectInsertDataMax = 220;
    int rectInsertDataMin = 50;
    QColor TheAccentColor = QColor(0x00, 0xA5, 0x7D);

    // ---- widgets ----
    QWidget *loMain = nullptr;
    QStackedWidget *tcMaster = nullptr;
    QWidget *tiMain = nullptr; // empty until BuildMainPage
    QWidget *tiBaseNavigation = nullptr;
    // The open project's page: null until BuildMainPage.
    QStackedWidget *tcMain = nullptr;
    trv::ui::GiveWayArea *rectWork = nullptr; // holds tcMain in splitMain
    QWidget *tiNavigation = nullptr;
    QFrame *rectHome = nullptr;
    QHBoxLayout *homeBar = nullptr;
    QPushButton *btnHome = nullptr;
    QFrame *rectHGWConnection = nullptr;
    QFrame *rectHeartBeat = nullptr;
    QLabel *lblProjectTitle = nullptr;
    QLabel *lblProjectInfo = nullptr;
    QFrame *rectNavigationTiles = nullptr; // the tiles go here
    QWidget *rectRight = nullptr;
    QStackedWidget *tcRight = nullptr;
    QWidget *tiBusMonitor = nullptr;
    // The newest bus-monitor lines; the day file keeps every word. At most
    // BusMonitorRows lines (the oldest go in batches of a tenth), so a bus
    // that is busy all day does not fill the memory.
    TBusMonitorList *lbBusMonitor = nullptr;
    static constexpr int BusMonitorRows = 20000;
    QSplitter *splitMain = nullptr;
    QMenu *mBestand = nullptr;
    QAction *mSettings = nullptr;
    QAction *mClose = nullptr;
    QMenu *mAPI = nullptr;
    QAction *mStayDisconnected = nullptr;
    TframeBaseNavigation *fBaseNavigation = nullptr;
    // The drawing navigation on tiNavigationScreens, made by FormCreate.
    TframeGraphNav *fGraphNav = nullptr;
    // The tiles, home bar and editor dispatcher (owned by the window), made
    // with the open project's page; the main menu's items reach it through
    // this on their first use.
    TMainPageNavigation Navigation{*this};
    trv::Timer *tiAutoBackup = nullptr;

    // Adds a line to the bus-monitor list.
    void AddBusMonitorLine(const QString &line);

    // The main window as a text, for report places ("MainForm").
    static QString FormText() { return QStringLiteral("MainForm"); }

    // ---- the bus: receive decoder and endpoint (uMainformBus.cpp) ----
private:
    // Made with the window in this order (the endpoint on dmBusConnection as
    // it is then) and gone with it in the reverse order.
    std::unique_ptr<TBusDecoderDataKVS> m_decoderData;
    std::unique_ptr<TBusDecoder> m_decoder;
    std::unique_ptr<TBusEndpointDataKVS> m_endpointData;
    std::unique_ptr<TBusEndpoint> m_endpoint;

public:
    TBusDecoderDataKVS &decoderData;
    TBusDecoder &decoder;
    TBusEndpointDataKVS &endpointData;
    TBusEndpoint &endpoint;
    // Chooses the bus endpoint and connects.
    void SetConnection();
    // Ticks of the 3-second clock without a bus link (reconnect on the fourth).
    int AutoRetry = 0;
    QFrame *rectBusConnection = nullptr;
    QLabel *lblConnected = nullptr;
    QLabel *imgbtnBusConnectionON = nullptr, *imgbtnBusConnectionOFF = nullptr;
    QLabel *badgeBusConnectionWarning = nullptr, *imgNoAutoBusConnect = nullptr, *imgPacketProtocol = nullptr;
    QLabel *ledDataSet = nullptr, *memLedInfo = nullptr;
    trv::Timer *tiSaveLocaBusMonitior = nullptr;
    void tiSaveLocaBusMonitiorTimer();

    // IBusDecoderView
    void AddBusMonitorLines(const QStringList &lines) override;
    void ClearBusMonitor() override;
    void ScrollBusMonitorToEnd() override;
    bool AutoErase() const override;
    void SetLedVersion(bool ticked) override;
    void ShowLedInfo(bool visible) override;
    void ShowNewModulePanel() override;
    void ShowLedDataSet(bool visible) override;
    void ShowConnected(bool defaultPortWarning) override;
    void ShowDisconnected() override;
    void ClearAutoRetry() override;
    void SetStayDisconnected(bool ticked) override;
    void EnableBusMonitorSave() override;
    MainTab CurrentMainTab() const override;
    void LocateTheMember() override;
    void SetConnectedLabel(const QString &text) override;

    // ---- the 3-second clock, bus connect button, bus-monitor save (uMainformTimers.cpp) ----
    trv::Timer *timerNow = nullptr;        // 3000 ms; stopped while it works
    trv::Timer *tiSetConnection = nullptr; // 500 ms, one shot
    void timerNowTimer();
    void tiSetConnectionTimer();
    void btnBusConnectionClick();
    // Appends the bus-monitor rows not written yet to the day's file; false
    // (logged) when they wait for the next save.
    bool SaveLocalBusMonitor();
    // The day of the last day-change work (null at start, so the first tick
    // counts as a new day) and the end of the last tick (trv::clock()
    // elapsed milliseconds; -1 before the first).
    QDate TimerNowDay;
    qint64 TimerNowLastTick = -1;
    QToolButton *btnBusConnection = nullptr;

    // ---- home-server heartbeat (uMainformHeartBeat.cpp) ----
    bool DyingBusConnection = false;
    QDateTime LostLongerThan1Min; // when the connection was found lost
    // A failed heartbeat: lights, bus link reset, sqlHGW closed and opened
    // again on a pool thread; then runs (on the window thread) when that
    // open has ended.
    void RetryHeartBeat(std::function<void()> then = {});
    void HGWConnectionLight(int ColorCode); // 0 green, 1 orange, 2 red
    void ShowHeartBeatPanel();
    void ResetHGWConnection();
    QFrame *rectHGWConnectionLights = nullptr;
    TCircleLight *ciHGWConnectionRed = nullptr, *ciHGWConnectionOrange = nullptr, *ciHGWConnectionGreen = nullptr;
    QLabel *lblHGWConnectionInfo = nullptr, *lblHeartBeatInfo = nullptr;
    QPushButton *btnHeartBeat = nullptr, *btnHeartBeatRefresh = nullptr, *btnReconnectCancel = nullptr;
    TStrikeLine *LineHeartBeat = nullptr;

    // ---- styles, sun panel, background picture (uMainformStyle.cpp) ----
    void SetCurrentStyle();
    // The style book the settings ask for now: the desktop's dark mode, the
    // day's sunrise and sunset, or the fixed book ("" while the sun times
    // of today are not known).
    static QString ChosenStyleName();
    // Applies that book to the application before the window is built, so
    // each widget is styled once, as it is made, instead of every widget
    // again when the book comes after them (the window's own tick keeps it
    // from then on).
    static void ApplyStartStyle();
    // The window's style book ("" while it has none) and the book to use
    // from now on (an unknown name changes nothing).
    QString StyleBookName() const { return m_styleBook; }
    void SetStyleBook(const QString &styleName);
    // Gives another window the main window's palette and style sheet (no
    // main window: nothing changes).
    static void TakeStyle(QWidget *w);
    // The window goes back to the desktop's look (no style book).
    void RemoveStyleBook();
    // The accent colour of the window: the action bar and the pop-ups.
    void SetAccentColor(const QColor &accent);
    void btnDayNightClick();
    void ShowSunTimePanel(); // the right mouse button on btnDayNight
    void SetBackGroundImage();
    QPushButton *btnDayNight = nullptr, *btnrectSunTimeSettings = nullptr;
    QFrame *rectSunTime = nullptr;
    QLabel *lblSunRiseTime = nullptr, *lblSunSetTime = nullptr, *lblSolarNoonTime = nullptr;
    TBackGroundPicture *imgBackGnd = nullptr;

    // ---- internet check, update indicator (uMainformNetwork.cpp) ----
    void GetInternetDetails();
    void btnInternetClick();
    // newerRelease: a new release is in place for the next start; with
    // notifyOnly it exists but this program file is installed by other
    // means (a package), so the panel names the release instead of asking
    // for a restart.
    void ShowUpdateState(bool newerRelease, bool notifyOnly = false, const QString &release = QString());
    QPushButton *btnInternet = nullptr, *btnrectNetworkPublicIPNetworkSettings = nullptr, *btnUpdate = nullptr;
    QFrame *rectNetwork = nullptr, *rectUpdate = nullptr;
    QLabel *lblNetworkInternet = nullptr, *lblNetworkLAN = nullptr, *lblComputerDetails = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label5 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QLabel *imgInternetOn = nullptr, *imgInternetOff = nullptr, *imgbtnUpdateOk = nullptr, *imgbtnUpdateNOK = nullptr;
    QLabel *lblUpdateTitle = nullptr, *lblUpdate = nullptr;

    // ---- cloud backups and the update check (uMainformCloud.cpp) ----
    // The automatic backup (every 10 minutes while a local project is open).
    void tiAutoBackupTimer();
    // "Auto Backup manueel uitvoeren": a forced backup, then its outcome.
    void MenuItem19Click();
    // Starts the update check (once, from FormCreate).
    void StartUpdateCheck();
    // The update site's domain passed to the check.
    static inline QString UpdateDept = QStringLiteral("korvanel.be");

    // ---- places for later parts (empty: skipped) ----
    // Shows the member list after a new project is made (when its screen exists).
    void ShowMembersList();
    // Makes the member list (not shown) ahead of its showing, in a turn of
    // its own: see TMainNavigation::MakeMembersList.
    void MakeMembersList();
    // Ends the process after FormClose (tests replace it).
    static inline std::function<void()> EndProcess;
    // The keypad security string (editors/keypad): the default key from the
    // window's first showing, cleared when the window closes. Set by the
    // editors' registration.
    static inline std::function<void()> SetDefaultSecurityString;
    static inline std::function<void()> ClearSecurityString;

    void UpdateNavigation() override;
    // The project's name, client and number of members on Home.
    void ShowProjectInfo();
    // Home's count and tiles and the strip follow the members stored
    // (TMemberEvents::membersStored), once per turn of the event loop.
    void FollowMembers();
    bool IsDosGegComplete() const;

    // The single instance (set by the constructor).
    static TMainform *Instance() { return s_instance; }

    // The close's hand-over waits for the cloud's answers until this long
    // after it began (on the program's clock), not longer: the program ends
    // within its budget whatever the cloud or the internet does. A check
    // skipped for want of an answer is a warning, not an error; a backup
    // skipped so is noted for the next start, and the project stays where
    // it is.
    static constexpr int kCloseCheckMs = 700;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWindowFrame();
    void buildMainPageWidgets();
    // The states FormCreate gives the page's widgets (also when the page
    // is made after it).
    void initMainPage();
    void splitWorkArea();
    void buildMenus();
    void openHomeServerProject(const QString &place);
    void cleanDataFolder();
    void loginLoop(const QString &guid);
    // LoadTheProject's first steps: the caption, the bus link reset and the
    // project settings of the project folder. Returns that folder.
    QString beginOpening();
    void fillPresets();
    void checkDatabaseVersion();
    bool cloudCheckOk(const QString &guid, QString *status);
    // FormClose's hand-over of a local project to the cloud (its answers
    // waited for until kCloseCheckMs after it began).
    void cloudHandOver();
    // Runs a backup of the open project in the background and waits for it
    // with the window painting, until the program's clock reads `until`:
    // whether it reached the cloud, or empty when no answer came by then
    // (logged, and the project noted for the next start).
    std::optional<bool> backupAndWait(bool forced, qint64 until);
    void startResend();
    QString contextText();
    void applyGeometry();
    void saveGeometryToSettings();
    void buildBusWidgets();
    void buildTimers();
    void buildBusConnectionButton();
    void buildBusMonitorSaveTimer();
    void buildHeartBeatWidgets();
    void buildStyleWidgets();
    void buildNetworkWidgets();
    // The internet check's and the update check's last outcome, shown on
    // the page's buttons and panels when they are made.
    void showInternetState();
    void showUpdateBadges();
    void dayChange();
    void reconnectRule();
    bool heartBeat();
    void timerNowDone();
    void fillPopupsWithAccent();
    void saveStyleToSettings();
    void placeBelowHomeBar(QWidget *panel, QWidget *under);
    QString m_styleBook;
    // The book the followed style (desktop or sun) chose at the last tick.
    QString m_followedStyle;
    int m_internetCheck = 0;
    static std::shared_ptr<IHomeServerBusPort> homeServerBusPort();

    struct TInternetState {
        bool connected = false;
        QString ip, isp, region, place, timezone;
    } m_internet;
    struct TUpdateState {
        bool known = false;
        bool newerRelease = false;
        bool notifyOnly = false;
        QString release;
    } m_update;
    bool m_mainPageMade = false;
    // The bus monitor's width as the user gave it (the splitter dragged)
    // or as it was set up; a narrower window or a wide editor that
    // squeezes the panel for a while does not change it.
    int m_busMonWidth = 0;
    bool m_followMembersQueued = false;
    bool m_shown = false;
    bool m_closing = false;
    static inline TMainform *s_instance = nullptr;
};
