#pragma once
// The main window: its life cycle (create, show, activate, close), the
// opening of a project (local database or home server) and the two pages of
// tcMaster: the open project (tiMain) and the project chooser
// (tiBaseNavigation).
//
// The navigation tiles, timers, editors and the settings form come later;
// their places are the hooks and the empty pages marked below. The bus side
// (receive decoder, endpoint, connection lights) is in uMainformBus.cpp.
#include "bus/TRV_BusConnection.h"
#include "bus/BusDecoder.h"
#include "bus/BusDecoderKVS.h"
#include "bus/BusEndpoint.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QSplitter;
class QStackedWidget;
class QWidget;
class QFrame;
class QPushButton;
class QHBoxLayout;
class TframeBaseNavigation;
class TframeGraphNav;
class TMainNavigation;
namespace trv {
class Timer;
}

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

    // ---- opening a project ----
    void LoadTheProject();
    void LoadTheProjectDetails(const QString &AGuid);
    void OpenBaseNavigation();
    void ShowMain() override;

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
    QWidget *tiMain = nullptr;
    QWidget *tiBaseNavigation = nullptr;
    QStackedWidget *tcMain = nullptr;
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
    QListWidget *lbBusMonitor = nullptr;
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
    // The tiles, home bar, editor dispatcher and main menu (owned by the window).
    TMainNavigation *Navigation = nullptr;
    trv::Timer *tiAutoBackup = nullptr;

    // Adds a line to the bus-monitor list.
    void AddBusMonitorLine(const QString &line);

    // The main window as a text, for report places ("MainForm").
    static QString FormText() { return QStringLiteral("MainForm"); }

    // ---- the bus: receive decoder and endpoint (uMainformBus.cpp) ----
    TBusDecoderDataKVS decoderData;
    TBusDecoder decoder{*this, decoderData};
    TBusEndpointDataKVS endpointData;
    TBusEndpoint endpoint{dmBusConnection, &decoder, *this, endpointData, homeServerBusPort()};
    // Chooses the bus endpoint and connects.
    void SetConnection();
    bool AutoRetry = false;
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

    // ---- places for later parts (empty: skipped) ----
    // Shows the settings form; on its project-data page when asked.
    static inline std::function<void(TMainform &, bool projectData)> OpenConfig;
    // Shows the member list after a new project is made (when its screen exists).
    void ShowMembersList();
    // Ends the process after FormClose (tests replace it).
    static inline std::function<void()> EndProcess;

    void UpdateNavigation() override;
    bool IsDosGegComplete() const;

    // The single instance (set by the constructor).
    static TMainform *Instance() { return s_instance; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildWidgets();
    void buildMenus();
    void openHomeServerProject(const QString &place);
    void cleanDataFolder();
    void loginLoop(const QString &guid);
    void fillPresets();
    void checkDatabaseVersion();
    bool cloudCheckOk(const QString &guid, QString *status);
    QString contextText();
    void applyGeometry();
    void saveGeometryToSettings();
    void buildBusWidgets();
    static std::shared_ptr<IHomeServerBusPort> homeServerBusPort();
    bool m_selectLastQueued = false;

    bool m_shown = false;
    bool m_closing = false;
    static inline TMainform *s_instance = nullptr;
};
