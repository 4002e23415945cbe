#pragma once
// The member list: the overview screen of a project. One item per member of
// the shared members dataset (its filter is the list's filter) with its
// picture, name, bus identity, on/off state, version check and on-time;
// filters by group, name and type; beside the list the details of the
// selected member on pages without tab headers: general details with the
// activity counters, the sixteen parameter bits (MemberParamTables.h), the
// addressing of a modular device, unknown members, advanced repairs, the
// roller-shutter link and the building data. Bus test buttons, a version
// sweep and the printed member list act on the selected member or on the
// whole list.
//
// One instance for the program run, made by the main window on its page
// tiMemberList (TMainNavigation::ShowMembersList, through the factory that
// RegisterMemberEditors() registers); it lives until the window goes. Its
// set-up fills the main window's member-list links and registers the bus
// decoder's MemberList_* routes; the list's items are the member list the
// live-state display writes to (TUpdateControls::MemberList).
//
// Live states come from the home server while its connection (sqlHGW) is
// up: the list shows the states the member-state table holds when it is
// filled, and a 200 ms timer asks the server's change number of that table
// over one connection of its own, logged in once as "heartbeat"; every
// call runs on the thread pool, a tick while one runs does nothing, and a
// changed number (read twice, the second kept) starts the background
// refresh of the on-times. The window thread never waits on the server.
//
// Bus series (the version sweep, the pause of the factory reset, the
// version question after addressing) run on trv::Timer, never blocking
// the window thread. Window thread only.
#include "bus/BusSequence.h"
#include "members/MemberListModel.h"
#include "members/MemberParamTables.h"
#include "shell/EditorPage.h"
#include "shell/EditorRegistry.h"

#include <QDateTime>
#include <QPointer>
#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TDataModuleKVS;
class TframeBuilding;
class ZavBusConnection;

namespace trv {
class Timer;
namespace ui {
class ElideLabel;
}
namespace remote {
class RemoteConnection;
}
} // namespace trv

// A member's row of the home server's member-state table, as the details
// show it.
struct TMemberStateRow {
    QString State;
    QTime Total;        // invalid when NULL
    int SetCounter = 0;
    QDateTime Since;    // invalid when NULL
};

class TframeMemberList : public QWidget {
public:
    explicit TframeMemberList(QWidget *owner);
    ~TframeMemberList() override;

    // The program's member list (null before the main window made it).
    static TframeMemberList *Instance() { return s_instance; }

    // ---- hooks of other screens -------------------------------------------
    // Opens the action-target picker to choose the shutter partner of the
    // selected relay (its return mode 13). The actions folder sets it;
    // without it the "not available yet" page shows. unpairFirst: the
    // relay's present link goes once a partner is chosen.
    static inline std::function<void(bool unpairFirst)> OpenRolPicker;

    // ---- what reaches the home server (replaceable by tests) ---------------
    // The change number of the member-state table, asked on the state
    // timer's own connection (opened here when it is not). Runs on a pool
    // thread; throws on failure.
    static inline std::function<int(trv::remote::RemoteConnection &)> ReadMStateUpdateNr;
    static int ReadMStateUpdateNrFromHomeServer(trv::remote::RemoteConnection &c);
    // A member's first state row (in MSTATEID order) from the home server;
    // nullopt when it has none. Runs on a pool thread; throws on failure.
    static inline std::function<std::optional<TMemberStateRow>(const QString &memberId)> ReadMemberState;
    static std::optional<TMemberStateRow> ReadMemberStateFromHomeServer(const QString &memberId);

    // ---- operations -----------------------------------------------------------
    void CreateTheForm();
    void ActivateTheForm();
    void FillMembersGrid();
    void FilterByGroup();
    void FilterByName();
    void FilterByVersion();
    // The main window shows the list again: the filter the controls hold
    // (or the list's own filter of unknown or driven members).
    void ReapplyFilter();
    // Another screen changed members: the list refills with its own filter
    // when its page is shown; behind another page it waits for the main
    // window to show it again.
    void Refresh();
    // The list's page is the one shown (also in a window not on screen).
    bool Shown() const;
    // The member the list shows selected becomes the selected member and
    // the members' current row (another page may have moved them); false
    // when no member is shown selected.
    bool TakeShownMember();
    // Forgets the list's own filter (the unknown members, the driven ones);
    // the next refill shows what the filter boxes say.
    void DropOwnFilter() { m_ownFilter.clear(); }
    // New selection classes came in: the list of driven members and the
    // shown member's banner follow.
    void PermissionsChanged();
    void UpdateDetails();
    void StartUpdateStateTimer();
    void ResetParams();
    void ShowCurrentMember();
    void ShowMemberDetails();
    void SelectCurrentMember();

    // ---- handlers (public so the screen's tests can drive them) -------------
    void lvMembersItemClick(int row);
    void lvMembersDblClick(int row);
    void btnStopFilterClick();
    void mFilterSelectableClick();
    void btnUnknownMemberClick();
    void edAdditionalInfoInfoChange();
    void edPowerInfoInfoChange();
    void Button1Click(); // own picture from a file
    void Button5Click(); // own picture removed
    void tiUpdateTimersTimer();
    void btnResetAllCountersClick();
    void btnResetThisCounterClick();
    // Parameters.
    void cbParameterChange(int n);
    void btnSendParametersClick();
    void btnAskParametersClick();
    void Button3Click();
    void mpopReleaseAllParamsClick();
    // Test buttons.
    void btnSendToggleClick();
    void btnSendSetClick();
    void btnSendResetClick();
    void btnSendStatusClick();
    void btnSendTimerClick();
    void btnSendRebootClick();
    void btnSendDimmerMouseDown();
    void btnSendDimmerMouseUp();
    // Tools.
    void btnAddressItClick();
    void timerAutoVersionTimer();
    void btnVersionListClick();
    void btnPrintListClick();
    void btnDeleteMemberClick();
    void btnRolsClick();
    void btnBuildingClick();
    void ShowRolLink();
    void btnRolDelete1Click();
    void RemoveRolLink();
    void btnRolEdit1Click();
    // Advanced tab.
    void btnResetToFactoryClick();
    void EmptyModule();
    void RepairMemberTypes();
    void btnEmptyMemberIDsClick();
    void btnGlw1KCompleteClick();
    void btnGlw1KRemoveClick();
    void btnOrtelCompleteClick();
    void btnOrtelRemoveClick();
    void btnDemoProjectClick();
    void btnBusLoadClick();

    // Shows a page of tcMain (the test buttons follow to General, Params
    // and Address).
    void ShowTab(QWidget *tab);

    // The factory reset: the name of another member at group 0 and the
    // factory address (empty when none holds it), and the messages when
    // that refuses the reset and when the link went between its halves.
    QString FactoryAddressHolder(const QString &memberId, int factoryAddress);
    static QString FactoryAddressTakenText(const QString &name, int factoryAddress, const QString &holder);
    static QString HalfResetText(const QString &name, int factoryAddress);
    static bool ResetKnowsBody(int type);

    // The demonstration list's entry to preselect: the last one whose first
    // four letters are "Tovu" when the project's client is "Tovu Trainee"
    // (either ignoring case), else 0.
    static int DemoPreselectIndex(const QStringList &demoList, const QString &clientName);

    // ---- fields ----------------------------------------------------------------
    TframeBuilding *fBuilding = nullptr;
    int MS_UpdateNr = -1;
    QString RenewedElementsold;
    bool Loading = false;
    bool ManParams = false;
    TMemberListModel *Model() const { return m_model; }
    // A state call to the home server runs (the next tick waits for it).
    bool StateCallRunning() const { return m_stateCallRunning; }
    // The version sweep runs.
    bool SweepRunning() const;
    // The factory reset waits its pause before clearing the module.
    bool FactoryResetWaiting() const { return m_factoryWait != nullptr; }

    // ---- controls (names as the frame names them) ---------------------------
    QFrame *rectTop = nullptr;
    QPushButton *btnInfo = nullptr, *btnParameters = nullptr, *btnAddress = nullptr, *btnDivers = nullptr,
                *btnRols = nullptr, *btnBuilding = nullptr, *btnUnknownMember = nullptr, *btnPrintList = nullptr,
                *btnVersionList = nullptr, *btnDeleteMember = nullptr;
    QLabel *lblFilters = nullptr;
    QMenu *pmFilters = nullptr;
    QAction *mFilterSelectable = nullptr;
    QComboBox *cmbSelGroup = nullptr, *cmbVersions = nullptr;
    QLineEdit *edSearchName = nullptr;
    QPushButton *btnStopFilter = nullptr;
    QListView *lvMembers = nullptr;
    QLabel *lblNofMembers = nullptr;
    QLabel *imgListHelper = nullptr, *imgOn = nullptr, *imgOff = nullptr, *imgVersionOn = nullptr,
           *imgVersionOff = nullptr;
    trv::Timer *tiUpdateTimers = nullptr;
    trv::Timer *timerAutoVersion = nullptr;

    QStackedWidget *tcMain = nullptr;
    QWidget *tiGeneral = nullptr, *tiParams = nullptr, *tiAddress = nullptr, *tiQMBR = nullptr, *tiAdvanced = nullptr,
            *tiRol = nullptr, *tiFindModules = nullptr, *tiConsumption = nullptr, *tiBuilding = nullptr;

    // General.
    QFrame *rectGeneral = nullptr;
    QFrame *rectPhoto = nullptr;
    QLabel *imgPicture = nullptr, *imagePicture = nullptr;
    QPushButton *Button1 = nullptr, *Button5 = nullptr;
    trv::ui::ElideLabel *lblDescription = nullptr;
    QLabel *lblMemberTypeText = nullptr, *lblDetails = nullptr;
    QFrame *rectSelectable = nullptr;
    QLabel *lblSelectable = nullptr;
    QGroupBox *rectVerbruik = nullptr;
    QLabel *lblVerbruik = nullptr, *lblStateDateTime = nullptr, *lblVerbruikUren = nullptr, *lblNOfSet = nullptr;
    QGroupBox *gbCounters = nullptr;
    QPushButton *btnResetAllCounters = nullptr, *btnResetThisCounter = nullptr, *btnConsumptionInfo = nullptr;
    // Test buttons (moved to the page shown).
    QWidget *loTestButtons = nullptr;
    QPushButton *btnSendToggle = nullptr, *btnSendSet = nullptr, *btnSendReset = nullptr, *btnSendStatus = nullptr,
                *btnSendTimer = nullptr, *btnSendReboot = nullptr, *btnSendDimmer = nullptr;
    // Params.
    QFrame *rectParams = nullptr;
    QGroupBox *gbParameters = nullptr;
    std::array<QCheckBox *, 16> cbParameter{};
    QToolButton *imgParamsHelp = nullptr;
    QMenu *pmParams = nullptr;
    QAction *mpopReleaseAllParams = nullptr;
    QPushButton *btnSendParameters = nullptr, *btnAskParameters = nullptr, *Button3 = nullptr;
    // Address.
    QFrame *rectAddress = nullptr;
    QPushButton *btnAddressIt = nullptr, *imgAddressIt = nullptr;
    // Advanced.
    QLabel *lblProcessSetMemberType = nullptr;
    QPushButton *btnResetToFactory = nullptr, *btnEmptyModule = nullptr, *btnSetMemberTypes = nullptr,
                *btnEmptyMemberIDs = nullptr, *btnGlw1KComplete = nullptr, *btnGlw1KRemove = nullptr,
                *btnOrtelComplete = nullptr, *btnOrtelRemove = nullptr, *btnDemoProject = nullptr,
                *btnBusLoad = nullptr;
    // Roller-shutter link.
    QGroupBox *gbRol = nullptr;
    QWidget *loimgRolInsertStart = nullptr, *loRolDetails1 = nullptr;
    QPushButton *imgRolInsertStart = nullptr, *btnRolDelete1 = nullptr, *btnRolEdit1 = nullptr;
    QLabel *lblRolDetail1 = nullptr;
    // Building and extra info.
    QWidget *rectBuilding = nullptr;
    QLineEdit *edAdditionalInfoInfo = nullptr, *edPowerInfoInfo = nullptr;
    QLabel *lblAdditionalInfoInfoN = nullptr, *lblPowerInfoInfoN = nullptr;
    // Consumption note.
    QPushButton *btnConsumptionBack = nullptr;

private:
    // A step of the version sweep while another page is shown: the member
    // asked (when it can answer) without moving the member that page works
    // on, nor the list's selection.
    bool askElsewhere(const QString &id, bool ask);
    void buildTop(QWidget *left);
    void buildGeneral();
    void buildParams();
    void buildAddress();
    void buildAdvanced();
    void buildRol();
    void buildBuilding();
    void buildOtherPages();
    void buildTestButtons();
    void buildImages();

    void setFilter(const QString &filter);
    void clearFilter();
    void selectRow(int row);
    int selectedRow() const;
    void applyLayout(const TParamLayout &l);
    void showPicture();
    void showStateRow(const std::optional<TMemberStateRow> &row);
    void readUpdateNr(bool second);
    void stateCallDone();
    bool hgwConnected() const;
    bool localDatabase() const;
    void hostOnPage(const QString &editorClass, QWidget *page);
    void sendTest(bool (ZavBusConnection::*send)(bool), const char *method);
    // A member is shown selected, and it is the one acted on.
    bool memberSelected();
    void clearFilterControls();
    void finishFactoryReset(int type, const QString &id, const QString &name, int factoryAddress);
    // The dimmer group controls of the selected member's group, completed or removed.
    void groupControls(const char *method, void (TDataModuleKVS::*change)(int));

    // A filter of the list that its boxes cannot show (unknown members,
    // driven members); empty when the boxes say it all.
    QString m_ownFilter;
    TEditorPage page{this, QStringLiteral("TframeMemberList")};
    TMemberListModel *m_model = nullptr;
    TMemberListDelegate *m_delegate = nullptr;
    std::shared_ptr<trv::remote::RemoteConnection> m_stateConn;
    bool m_stateCallRunning = false;
    int m_stateGeneration = 0; // the details' state read that counts
    std::unique_ptr<TBusSequence> m_sweep;
    trv::Timer *m_factoryWait = nullptr;
    bool m_released = false;
    QString m_addressed; // the member "Adresseren" was pressed for, until its version is asked
    std::map<QString, TEditorInstance> m_hosted; // frames of other screens on our pages
    static inline TframeMemberList *s_instance = nullptr;
};
