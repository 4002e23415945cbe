#pragma once
// The working face of the main window: the editor dispatcher with the
// member navigation services every editor calls (ActivateAFrame,
// LaunchTheEdit, LocateTheMember, LaunchTheSearch, ShowMembersList,
// RefreshAfterAddDelChange), the navigation tiles, the home bar, the left
// navigation bar, the action-test panel, the pop-up panels, the IoT
// overview and the main menu with its shortcuts.
//
// It attaches to the main window's frame (page controls, home bar, right
// panel, menu bar) given as a TMainHost, so it can also be built on a plain
// window. Screens of other parts are reached through the editor registry
// (TEditorRegistry) or the links below; one that is not there yet shows a
// page saying so.
#include "shell/EditorRegistry.h"
#include "shell/NavigationTiles.h"

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QWidget;
namespace trv::ui {
class GiveWayArea;
}
class TConfig;
class TBusMonitorList;
class TEditorDispatcher;

// The pieces of the main window the navigation attaches to.
struct TMainHost {
    QMainWindow *window = nullptr;
    QStackedWidget *tcMaster = nullptr;
    QWidget *tiMain = nullptr;
    QStackedWidget *tcMain = nullptr;
    trv::ui::GiveWayArea *workArea = nullptr; // holds tcMain; gives way to the picker
    QWidget *tilePlace = nullptr;     // the tile panel's place on tiNavigation
    QBoxLayout *homeBar = nullptr;    // the row of the home bar rectHome
    QSplitter *splitMain = nullptr;   // working area | right panel
    QWidget *tiBusMonitor = nullptr;  // the bus-monitor page of the right panel
    TBusMonitorList *lbBusMonitor = nullptr;
    QWidget *rectRight = nullptr;
};

// The search return: set while an editor is shown for a search result or
// for a software member used by a step machine; the editor then shows the
// action line ReturnValue, or an app designer's button editor the button
// RFMTButton of screen RFMTScreen in export RFMTExport.
struct TMainSearch {
    QString FindMemberID;
    bool RFSearch = false;
    int ReturnValue = 0;
    QString RFMTButton;
    QString RFMTScreen;
    QString RFMTExport;
};
inline TMainSearch frameSearchReturn;

class TMainNavigation : public QObject {
    Q_OBJECT
public:
    explicit TMainNavigation(const TMainHost &host, QObject *parent = nullptr);
    // The main menu's own items (extra screens, overview, advanced, view,
    // about, the shortcuts) on the window's menu bar, added to its menus
    // when they are there: made with the window, so that they are there at
    // the project chooser too; an item that needs the navigation asks
    // `navigation` for it when it is chosen.
    static void BuildMainMenu(QMainWindow *window, const std::function<TMainNavigation *()> &navigation);
    ~TMainNavigation() override;
    static TMainNavigation *Instance() { return s_instance; }
    // The navigation, made with the main window's open-project page when it
    // is not there yet (a frame asked for before a project opened); null
    // without a main window.
    static TMainNavigation *Made();

    // ---- dispatcher and member navigation ----
    void ActivateAFrame();
    void LaunchTheEdit(const QString &TheMemberID);
    void LaunchTheSearch(const QString &TheMemberID, bool ViaSelection);
    void LocateTheMember();
    void ShowMembersList();
    // Makes the member list's page where the window has time for it (made
    // and set up now, styled a piece per turn afterwards; not shown,
    // activated or filled), so that showing it later costs little more than
    // its filling. Nothing when it is made.
    void MakeMembersList();
    void RefreshAfterAddDelChange();
    bool HideShowCheckBoxes() const;
    static QString DisplayDetailTexts(const QString &TheActionID, const QString &TheAGr, const QString &TheAAd,
                                      const QString &TheAName, const QString &TheAfct, const QString &TheAFlank);
    void SetModuleButtons();
    void MoveFormToTab(QWidget *page, QWidget *form);
    void CreateMTMain();
    // The member type and firmware number of the member located last.
    int SelectedMemberType = 0;

    // ---- tiles and pages ----
    void UpdateNavigation();
    void SetNavigation();
    static QString GetTileNote(const QString &code) { return TNavigationTiles::GetTileNote(code); }
    static bool IsDosGegComplete();
    void UpdateToSync();
    void ShowMain();
    void ShowQR();
    // Shows the settings form on its first page (made on first use) and
    // runs its FormShow; null (and the "not available" page) when the form
    // is not registered, or when it could not be made.
    TConfig *OpenConfig();
    void HidePopups();
    void BlurrTheMainLayout();
    // The side selection panel of the module area: open (220 wide) or
    // closed (50); kept open for good when the module area is wide enough.
    void rectMultiViewOpen();
    void rectMultiViewClose();
    void loSelectionResize();
    // The panel over its place in the row: beside the editors when kept
    // open, over them when opened on demand.
    void placeMultiView();
    bool MVStayopen = false;
    bool IDStayopen = false;
    // The search results stand beside the working area when it leaves more
    // than 215 pixels free, else under the bus monitor.
    void ArrangeSearchPanel();
    static bool SearchPanelPinned(int windowWidth, int rightWidth, int modulesWidth, int stripWidth,
                                  int multiviewMax = 220);
    bool SearchPinned = true;
    void PlaceSearchPanel(bool pinned);
    // Under the bus monitor the results get half the list's height; again
    // whenever the bus monitor's page is laid out.
    void FitPinnedSearch();
    // The width the working area (pages and bus monitor) needs at the least,
    // the width of what its scrolling pages scroll included.
    int WorkingAreaNeed() const;
    // The where-used results shown again for the members as they are now;
    // closed when the member searched for is gone.
    void RefreshSearch();
    // The where-used results closed (their panel's close button): the room
    // they took goes back to the working area.
    void CloseSearch();
    // Shows the page that says a screen is not available: one this build
    // of the program does not register, or one that could not be made.
    void ShowNotAvailable(const QString &screenClass);
    // Opens a screen of another part by its class: a registered one is made
    // once and activated (it shows itself, modal or not); otherwise the
    // "not available yet" page.
    void OpenScreen(const QString &screenClass);
    // The same screen shown modally: returns when it is closed. False, with
    // nothing shown, when no such screen is registered or it is not shown
    // modally.
    bool OpenScreenModal(const QString &screenClass);
    // What the screen opened next works on (TChangeMember: a MemberID from
    // the change button, an ActionID from the action panel).
    QString ScreenArgument;

    // ---- commands ----
    void btnHomeClick();
    void TestAction(int functionOffset); // 16 Reset, 48 Set, 32 Toggle, 80 Status
    void btnModToSoftClick() { busForm(QStringLiteral("TModToSoft")); }
    void btnSoftToModClick() { busForm(QStringLiteral("TSoftToMod")); }
    void btnAnyDeskClick();
    void btnInstallerDetailsClick();
    void mANQOldClick();
    void mTestSyncClocksClick();
    void btnTouchMobClick();
    // The panel of a newly found module and its opener.
    void ShowNewModulePanel();
    void rectNewModuleClick();
    // Where the panel stands on `over` (the main page): at the top right of
    // the part of it that its screen shows.
    static QPoint NewModulePanelPlace(QWidget *over, const QSize &panel);

    TEditorDispatcher &Dispatcher() { return *m_dispatch; }
    // The dispatcher's editor of a class once it exists; null before its
    // first use (Dispatcher().editor, for callers that need no more of the
    // dispatcher).
    QWidget *DispatchedEditor(const QString &editorClass) const;
    TNavigationTiles &NavTiles()
    {
        BuildMainArea();
        return *m_tiles;
    }
    // The left bar (with the tiles' strip), the home bar's buttons and the
    // pop-ups of the main page are made when the main page is first shown,
    // a project is opened or one of them is first needed: a start that
    // stops at the project chooser makes none of them. Safe to call again.
    // MainAreaBuilt runs once, after they are made (the window adds its
    // own buttons to them and colours the pop-ups).
    void BuildMainArea();
    bool MainAreaMade() const { return m_mainAreaMade; }
    std::function<void()> MainAreaBuilt;
    QString ThePrevRetForm() const;

    // ---- links to screens and services of other parts (each optional) ----
    struct TLinks {
        std::function<void()> MembersSave;          // default: the facade's members save
        std::function<void()> FindLoops;            // the logic-loop list
        std::function<void()> FillMembersGrid;      // the member list's grid
        std::function<void()> ReapplyMemberFilter;  // the member list's own filter controls
        std::function<void()> TakeShownMember;      // the member list's shown selection becomes the selected member
        std::function<void(bool ViaSelection)> StartSearch; // the where-used search (throws on failure)
        std::function<void()> SelectFirstItem;      // the selection list's first item
        std::function<void()> FillSyncGrid;         // the synchronisation frame's grid
        std::function<void()> RecomputePermissions; // before the member list (default: the registered
                                                    // ZavSelPermissions, made on first use)
        std::function<void()> ManualBackup;         // the cloud backup by hand
        std::function<void()> CheckVersions;        // the version sweep
        std::function<void(bool)> ResetSearch4NewFloating; // stops the search for new modules
        std::function<void()> CloseInsertMember;    // the picker's CloseTheForm (its close image)
    } Links;

    // ---- the place of the action-target picker (the picker is an editor of
    // the actions folder, made here the first time it is asked for when it
    // is registered: TframeInsertMember::Instance()) ----
    // tiInsertMember, a page of tcRight, holds rectInsertMember: a title bar
    // with the close image imgCloseInsertMember (Links.CloseInsertMember) over
    // the picker. RectBlurrInsert covers the window left of the right-hand
    // panel while the picker is open; RetrectRight is the panel's width to
    // restore when it closes.
    // Frames the window holds for the whole run but builds only when first
    // used (the picker TframeInsertMember on rectInsertMember, the selection
    // list TframeSelection on rectMultiView, the where-used search
    // TframeSearch on rectSearch): builds the frame of editorClass in its
    // place once, set up like any editor, and returns it; null for a class
    // this window does not hold or that is not registered. Until then their
    // links (SelectFirstItem, StartSearch) build them when called.
    QWidget *BuildOnFirstUse(const QString &editorClass);
    QWidget *tiInsertMember = nullptr;
    QFrame *rectInsertMember = nullptr;
    QPushButton *imgCloseInsertMember = nullptr;
    QFrame *RectBlurrInsert = nullptr;
    int RetrectRight = 0;
    QStackedWidget *tcRight() const;
    // The right-hand panel's width, and setting it (the working area gives
    // or takes the difference).
    int RightPanelWidth() const;
    void SetRightPanelWidth(int width);
    // Lays RectBlurrInsert over the window left of the right-hand panel and
    // shows it, or hides it.
    void ShowBlurrInsert(bool show);
    // Shows the picker where its caller is: on the main page in the
    // right-hand panel; opened from another page of the window (the app
    // designer) the picker's panel and its cover move over that page, at
    // its right edge, so that the installer picks beside the designer (not
    // beside the editor the main page showed last). Closing the picker
    // (ShowBlurrInsert(false)) puts them back; the caller is activated
    // again (ActivateAFrame) on its own page.
    void ShowPickerPage();
    // The side selection panel is open (220 wide).
    bool MultiViewOpen() const;

    // How a web page is opened (tests record instead).
    static inline std::function<bool(const QUrl &)> LinkOpener;
    // Where the remote-support program is installed ("" when it is not).
    static inline std::function<QString()> FindRemoteSupport;
    // Starts a program without waiting for it.
    static inline std::function<bool(const QString &program)> StartProgram;
    static inline QString RemoteSupportDownload = QStringLiteral("https://anydesk.com/en/downloads/linux");

    // ---- widgets (names as the forms name them) ----
    // Those of the left bar, the home bar and the pop-ups are null until
    // BuildMainArea.
    QStackedWidget *tcNavigation = nullptr;
    QWidget *tiNavigationOriginal = nullptr;
    QWidget *tiNavigationScreens = nullptr;
    QWidget *tiNotAvailable = nullptr;
    QLabel *lblNotAvailable = nullptr;
    QFrame *rectNavNavigation = nullptr;
    QWidget *leftArea = nullptr;
    // Guarded: the window's teardown still sends events through the filter
    // after these are gone, and the filter looks at their parents.
    QPointer<QWidget> loSearchUnpinned;
    QFrame *panLNav = nullptr;
    QWidget *rectModuleSelection = nullptr;
    QPushButton *btnSearchMod = nullptr, *btnChangeMember = nullptr, *btnModToSoft = nullptr,
                *btnSoftToMod = nullptr, *btnMembersList = nullptr, *btnAddMember = nullptr, *btnQRHelp = nullptr;
    QPushButton *imgCBInvisible = nullptr, *imgCBVisible = nullptr;
    QPushButton *Button4 = nullptr, *Button7 = nullptr, *Button8 = nullptr, *Button9 = nullptr;
    QPushButton *btnAssistant = nullptr, *btnTouchMob = nullptr, *btnSferen = nullptr,
                *btnSoftwareSettings = nullptr, *btnHelpScreens = nullptr, *btnIOT = nullptr, *btnToSync = nullptr,
                *btnLogicScreens = nullptr, *btnNotifications = nullptr, *Button1 = nullptr;
    QLabel *badgeDosgeg = nullptr, *lblbadgeToSync = nullptr;
    QFrame *rectHelp = nullptr, *rectLogicFunctions = nullptr, *rectInstallerDetails = nullptr,
           *rectQRHelp = nullptr, *rectIOT = nullptr, *rectSearch = nullptr, *rectNewModule = nullptr;
    QPushButton *btnHelp = nullptr, *btnAnyDesk = nullptr, *btnInstallerDetails = nullptr, *btnYouTube = nullptr;
    QPushButton *btnAndLogic = nullptr, *btnOrLogic = nullptr, *btnVirtSturing = nullptr, *btnSALogic = nullptr;
    QPushButton *btnIOT_Nuvo = nullptr, *btnIOT_Sonos = nullptr, *btnIOT_Hue = nullptr, *btnVoiceCtrl = nullptr;
    QLabel *lblInstallerDetails = nullptr, *imgInstallerDetails = nullptr, *imgQRHelp = nullptr,
           *lblQRString = nullptr, *lblLoading = nullptr;
    // The search's busy indicator; with the search frame registered, its
    // lblLoading and aiWaiting stand in for the placeholders above.
    QWidget *aiWaiting = nullptr;
    QString QRString;
    QFrame *rectActions = nullptr;
    QPushButton *btnTestActionReset = nullptr, *btnTestActionSet = nullptr, *btnTestActionToggle = nullptr,
                *btnTestActionStatus = nullptr, *btnChangeAction = nullptr, *btnEditAction = nullptr;
    QPushButton *btnEraseMonitor = nullptr, *btnVersion = nullptr, *Image14 = nullptr;
    QAction *mAddSeparator = nullptr;
    QLabel *imgledVersion = nullptr;
    QCheckBox *cbAutoErase = nullptr;
    QFrame *rectBlurrMain = nullptr;
    QFrame *rectMultiView = nullptr;
    // Guarded, and held as a plain widget: its own destruction still passes
    // the filter after its frame part is gone, and the guard casts to the
    // type it holds.
    QPointer<QWidget> rectBlurr;
    QWidget *tbMultiView = nullptr, *loSelection = nullptr, *rectMultiViewPlace = nullptr;
    QPushButton *btnMultiView = nullptr;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildNavigationPage();
    void buildWorkRow();
    void buildLeftBar();
    void buildHomeBar();
    void buildRightPanel();
    void buildPopups();
    void buildSelectionPanel();
    void buildInsertMemberPanel();
    void placeBlurrInsert();
    // The picker's panel and cover over another page (ShowPickerPage), and
    // back in the right-hand panel.
    void floatPickerOver(QWidget *page);
    void dockPicker();
    QPointer<QWidget> m_pickerOver;
    void wireDispatcher();
    void tcMainChange();
    void showPopup(QFrame *popup, QWidget *under);
    void setKeyAndActivate(const QString &key);
    bool projectFolderSet() const;
    bool busOpen() const;
    static bool localDatabase();
    void busForm(const QString &cls);
    void openLink(const QUrl &url, const char *where);
    // A registered screen of another part, made and set up on first use;
    // null when none is registered or making it failed (logged).
    TEditorInstance *screenOnce(const QString &screenClass);

    TMainHost m_host;
    std::unique_ptr<TEditorDispatcher> m_dispatch;
    std::unique_ptr<TNavigationTiles> m_tiles;
    std::map<QString, TEditorInstance> m_screens;
    bool m_mainAreaMade = false;
    static inline TMainNavigation *s_instance = nullptr;
};
