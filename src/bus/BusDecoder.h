#pragma once
// The main window's receive decoder and answer routing, without widgets.
//
// Every word the bus link receives is handed to TranslateData on the window
// thread. The decoder takes it apart, writes it to the bus monitor (the
// main window's list and, with logging on, the day's bus-monitor file),
// follows the home server's safe-protocol echo and routes answers: an
// editor or dialog that asks a module something sets an ask flag before it
// sends its question; the decoder takes the flag (AskFlag.h: a flag is
// stale after 2 s and when a newer question went out), stores the answer
// and calls the asker's processing method. Value and temperature reports
// go to the editor that RetForm names.
//
// Answer routes. The answers of System words are offered to a table of
// routes in the decoder's order of routing (TAnswerPlaces: the input
// module's questions in group 2, the old logic in group 0, the first
// parameter byte in group 1, the ask-flag table of group 15 in its order,
// then routes of editors the table does not name); Value, Readout and
// Settings words are offered to their routes after the decoder's own
// handling. An editor owns its flags and registers its handler for the
// answers it waits for; the RAII handle removes the route when the editor
// closes or goes:
//
//   TAskFlag SWCAskTimSec;               // a field of the editor
//   TAnswerRoute r = BusDecoder->Route(TAnswerPlaces::SWCAskTimSec, "SWCAskTimSec",
//       [this](const TAnswerWord &w) { lblAskTimeSec->setText(QString::number(w.lsb)); CalcTimer(); },
//       &SWCAskTimSec);                  // the route runs only when the flag is taken
//   ...
//   SWCAskTimSec = true;
//   dmBusConnection->SendDS(10, true, 0);
//
// (shell/EditorPage.h keeps such handles for an editor.) The flags and
// routes of editors not built yet still stand in this class, each at its
// place, calling the editor's processing method by TRoute; an editor that
// is built moves its flags out of here and registers its routes at the
// same places. A TRoute handler counts as "editor not open" while it is
// not registered: an editor's own ask flags then wait for it, a
// main-window flag is taken and its value stored, and the call is logged
// and passed over.
//
// A handler that throws is logged ("MainForm Translatedata: <route>"); the
// other routes of the word still run, the word reaches the bus monitor and
// the next word is decoded.
#include "bus/AskFlag.h"
#include "bus/BusFraming.h"
#include "platform/core/Clock.h"
#include "platform/core/DateText.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class ZavBusConnection;

// Progress of the home server's echo of the four safe-protocol Null words.
enum class TSafeProtocolState { spNull, spOne, spTwo, spThree };

// The processing methods of editors and dialogs that the decoder calls.
// Arguments, where a route takes any, are given per route in TRouteArgs.
#define TRV_BUS_ROUTES(X)                                                                                  \
    /* Value words */                                                                                      \
    /* Readout words */                                                                                    \
    X(ModToSoft_Progress)          /* read-out dialog open: pbBusy + 1                                  */ \
    X(ModToSoft_ProcessReadout)                                                                            \
    X(ModToSoft_StartDownload)     /* also sets lblAnswerMember "Download gestart"                      */ \
    X(ModToSoft_CalculateResults)  /* the dialog acts only while its read-out runs                      */ \
    X(ModToSoft_AnswerText)        /* text: lblAnswerMember                                             */ \
    X(SoftToMod_UploadModule)                                                                              \
    X(SoftToMod_AnswerText)        /* text: lblAnswerMember                                             */ \
    X(AQP_ProcessQuery)            /* TAQPCQueryCmds.ProcessQuery(lsb = AQPValLSB, value2 = AQPValMsb)  */ \
    /* System words */                                                                                     \
    X(FindModules_AddAddress)      /* text: the address to add to AddressList                           */ \
    X(NewFloating_GotTrialVersion) /* the frame stops its tiTrialVersion first                          */ \
    X(NewFloating_GotNewFoundVersion)                                                                      \
    X(NewFloating_GotNewFoundVersionPins)                                                                  \
    X(QMBR_FindType)               /* lsb, group                                                        */ \
    X(QMBR_NoResponse)                                                                                     \
    X(ChangeMember_IsBusy)                                                                                 \
    X(ChangeMember_StartChange)                                                                            \
    X(AddMember_Open)              /* the add-member dialog is open (never called)                      */ \
    /* Member list and member services */                                                                  \
    X(MemberList_FillMembersGrid)  /* also: the member list exists                                     */ \
    X(MemberList_ShowVersionOn)    /* text: MemberID whose items show "TheVersion" = imgVersionOn       */ \
    X(MemberList_ParamsDone)       /* ResetParams when tiParams is active; ManParams cleared            */ \
    X(MemberList_UpdateControls)   /* text: sender's MemberID, lsb: fct                                 */ \
    X(MemberList_StartUpdateStateTimer)                                                                    \
    X(UpdateControlsSelection)     /* text: sender's MemberID, lsb: fct                                 */ \
    X(CalculateParameters)         /* lsb: ParamLn1, value2: ParamLn2                                   */

enum class TRoute {
#define TRV_ROUTE_ENUM(n) n,
    TRV_BUS_ROUTES(TRV_ROUTE_ENUM)
#undef TRV_ROUTE_ENUM
        Count
};

struct TRouteArgs {
    int lsb = 0;
    int group = 0;
    int value2 = 0;
    QString text;
};
using TBusHandler = std::function<void(const TRouteArgs &)>;

class TBusDecoder;

// A decoded word offered to an answer route.
struct TAnswerWord {
    int fct = 0;
    int group = 0;
    int lsb = 0;
};
using TAnswerHandler = std::function<void(const TAnswerWord &)>;

// Where a route stands: the function code and the groups of the words it is
// offered, and its rank in the decoder's order of routing.
struct TAnswerPlace {
    int fct = 11;
    std::uint16_t groups = TAskFlag::Group(15);
    int rank = 0;
};

// The places of the answers the decoder routes, in its order of routing.
namespace TAnswerPlaces {
constexpr std::uint16_t AnyGroup = 0xFFFF;
constexpr std::uint16_t G(int g) { return TAskFlag::Group(g); }
// A System word of any group, before the decoder's own handling: the DMX
// slider form, which takes the colour values asked of its module.
constexpr TAnswerPlace BeforeSystem{11, AnyGroup, 100};
// System words of group 2: the input module's questions; the first route
// whose flag is set takes the word (only while no version question waits).
constexpr TAnswerPlace PQNAskPins{11, G(2), 500}, PQNAskOC{11, G(2), 501}, PQNAskIO{11, G(2), 502};
// System words of group 0 that announce no module: the old logic; the
// first route whose flag is set takes the word (the AND editor's, else the
// OR editor's).
constexpr TAnswerPlace OldLogicAskAndIn{11, G(0), 600}, OldLogicAskOrIn{11, G(0), 601};
// System words of group 1: the first parameter byte.
constexpr TAnswerPlace AskParam18Group1{11, G(1), 700};
// System words of group 15: the ask-flag table, every route in turn.
constexpr TAnswerPlace PQNAskBlock{11, G(15), 800}, RTCAskVW{11, G(15), 801}, SWCAskAnd{11, G(15), 802},
    SWCAskAndIn{11, G(15), 803}, SWCAskOr{11, G(15), 804}, SWCAskOrIn{11, G(15), 805},
    SWCAskLoopTyp{11, G(15), 806}, SWCAskLoopPos{11, G(15), 807}, SWCAskLoopTimSec{11, G(15), 808},
    SWCAskLoopTimMin{11, G(15), 809}, SWCAskTimSec{11, G(15), 810}, SWQAskTimSec{11, G(15), 811},
    SWCAskTimMin{11, G(15), 812}, SWQAskTimMin{11, G(15), 813}, AskParam916{11, G(15), 814},
    AskParam18{11, G(15), 815}, GLW1KAskNF{11, G(15), 816}, MVDAskAnd{11, G(15), 817}, MVDAskAndIn{11, G(15), 818},
    ANQAskAndIn{11, G(15), 819}, AKQAskUsedCode{11, G(15), 820}, AKQAskUsedMember{11, G(15), 821},
    AKQAskETimer{11, G(15), 822}, CJ8AskAndIn{11, G(15), 823}, VSNAskAnd{11, G(15), 824},
    VSNAskAndIn{11, G(15), 825}, QTHAskVW{11, G(15), 826}, HVQAskQuestion{11, G(15), 827},
    HVQAskDoubleQuestion2{11, G(15), 828}, HVQAskDoubleQuestion1{11, G(15), 829};
// A System word of any group, after all of the above: for editors whose
// answers the table does not name (give the groups they come in).
constexpr TAnswerPlace AfterSystem{11, AnyGroup, 900};
// Value, Readout and Settings words, after the decoder's own handling.
constexpr TAnswerPlace Value{7, AnyGroup, 0}, Readout{9, AnyGroup, 0}, Settings{12, AnyGroup, 0};
} // namespace TAnswerPlaces

// A registration with the decoder (an answer route, or a TRoute handler)
// for as long as the handle lives (move-only); safe to keep beyond the
// decoder.
class TAnswerRoute {
public:
    TAnswerRoute() = default;
    TAnswerRoute(TAnswerRoute &&o) noexcept;
    TAnswerRoute &operator=(TAnswerRoute &&o) noexcept;
    TAnswerRoute(const TAnswerRoute &) = delete;
    TAnswerRoute &operator=(const TAnswerRoute &) = delete;
    ~TAnswerRoute() { Release(); }
    // Removes the registration. A route's flag is cancelled (its answer,
    // when its question went out, is skipped); a TRoute handler is only
    // unregistered when no other took the route since.
    void Release();
    bool Active() const;

private:
    friend class TBusDecoder;
    QPointer<TBusDecoder> m_decoder;
    quint64 m_id = 0;
};
using TRouteHandle = TAnswerRoute;

// The main window's widgets the decoder and the bus-link events drive.
class IBusDecoderView {
public:
    enum class MainTab { Navigation, MemberList, Other };
    virtual ~IBusDecoderView() = default;

    // lbBusMonitor: the lines added in one update, then the last line selected.
    virtual void AddBusMonitorLines(const QStringList &lines) = 0;
    virtual void ClearBusMonitor() = 0;
    virtual void ScrollBusMonitorToEnd() = 0;
    // cbAutoErase ticked.
    virtual bool AutoErase() const = 0;
    // ledVersion ticked (imgledVersion follows it).
    virtual void SetLedVersion(bool ticked) = 0;
    // memLedInfo ("De module is niet bereikbaar." ...).
    virtual void ShowLedInfo(bool visible) = 0;
    // rectNewModule.
    virtual void ShowNewModulePanel() = 0;
    // ledDataSet warning image.
    virtual void ShowLedDataSet(bool visible) = 0;
    // ConnectEvent's widgets: badgeBusConnectionWarning when the port is
    // the default 10001, imgNoAutoBusConnect hidden, imgbtnBusConnectionON
    // shown, OFF hidden, lblConnected enabled, rectBusConnection unfilled.
    virtual void ShowConnected(bool defaultPortWarning) = 0;
    // DisconnectEvent's widgets: the reverse, imgPacketProtocol hidden,
    // rectBusConnection solid red.
    virtual void ShowDisconnected() = 0;
    // Main-window state of Part "timers": AutoRetry cleared; mStayDisconnected.
    virtual void ClearAutoRetry() = 0;
    virtual void SetStayDisconnected(bool ticked) = 0;
    // tiSaveLocaBusMonitior enabled.
    virtual void EnableBusMonitorSave() = 0;
    virtual MainTab CurrentMainTab() const = 0;
    virtual void LocateTheMember() = 0;
    virtual void UpdateNavigation() = 0;
    virtual void ShowMain() = 0;
    // lblConnected.
    virtual void SetConnectedLabel(const QString &text) = 0;
};

// The member a version question went to.
struct TAskedMember {
    QString MemberID;
    QString Version;
    int Group = 0;
    int Address = 0;
};

// What the decoder reads and writes of the project.
class IBusDecoderData {
public:
    virtual ~IBusDecoderData() = default;
    // cdsMembers open (a project is loaded).
    virtual bool ProjectOpen() = 0;
    // The local database is connected.
    virtual bool LocalConnected() = 0;
    // The home server's connection sqlHGW is connected.
    virtual bool HGWConnected() = 0;
    // NAME and MemberID of the member at group;address (cdsIncoming).
    virtual std::optional<std::pair<QString, QString>> Incoming(int group, int address) = 0;
    // The current member of cdsMembers.
    virtual std::optional<TAskedMember> CurrentMember() = 0;
    // Writes VERSION of the member and posts it; throws on failure.
    virtual void SetMemberVersion(const QString &memberId, const QString &version) = 0;
    // Appends one row to the day's bus-monitor file dataset (opening the day's
    // file first). False when the dataset is not open; throws (row
    // cancelled) when the post fails.
    virtual bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now) = 0;
    // Appends one byte to cdsReadOut; throws on failure.
    virtual void AppendReadOutByte(int lsb) = 0;
    // TDataModuleKVS.RetForm.
    virtual QString RetForm() = 0;
};

class TBusDecoder : public QObject {
    Q_OBJECT
public:
    TBusDecoder(IBusDecoderView &view, IBusDecoderData &data, QObject *parent = nullptr);
    ~TBusDecoder() override;

    // Binds the link's events (TranslateData, ConnectEvent, DisconnectEvent,
    // EraseBusMonitor, ClearLedVersionEvent, PrepareVersionQuestion,
    // BusMonitorLine, UntickStayDisconnected) to this decoder and its view.
    void Attach(ZavBusConnection *link);
    ZavBusConnection *Link() const { return m_link; }

    // ---- handler registry ------------------------------------------------
    void Register(TRoute route, TBusHandler handler);
    void Unregister(TRoute route);
    bool Registered(TRoute route) const;
    // Calls a route's handler when one is registered (a screen that asks
    // another one to refresh); false when none is.
    bool CallRoute(TRoute route, const TRouteArgs &args = {}) { return callIfRegistered(route, args); }
    static QString RouteName(TRoute route);
    // Register for as long as the handle lives.
    [[nodiscard]] TRouteHandle Handle(TRoute route, TBusHandler handler);

    // ---- answer routes (see the top of this file) ---------------------------
    // Offers the words of place to handler for as long as the handle lives.
    // With a flag, the handler runs only when the word takes the flag; the
    // flag joins this decoder's ledger.
    [[nodiscard]] TAnswerRoute Route(const TAnswerPlace &place, const QString &name, TAnswerHandler handler,
                                     TAskFlag *flag = nullptr);
    int RouteCount() const { return int(m_answers.size()); }
    // The flags and questions this decoder follows.
    TAskLedger &Asks() { return m_asks; }

    // ---- the link's events -----------------------------------------------
    void TranslateData(std::uint8_t LSB, std::uint8_t MSB);
    void ConnectEvent();
    void DisconnectEvent();
    void EraseBusMonitorEvent();
    void ClearLedVersionEvent() {}
    void LedDataSetEventOn();
    void LedDataSetEventOff();
    // The version question's preparation (ZavBusConnection.SendVersion):
    // lights reset, AskLedVersion set, the 2 s answer timer started, and
    // the member asked remembered.
    void PrepareVersionQuestion();

    // ---- version check ---------------------------------------------------
    // Decides whether the current member's module is of its type with
    // another firmware number, and if so adopts the number.
    bool WrongVersion(int VNr, int Vgr);
    // The number a VERSION text holds after its first "_" (after "1." for
    // the legacy form); nullopt when it is not a number.
    static std::optional<int> VersionNumber(const QString &version);
    // Whether a version prefix accepts (VNr, Vgr) as another firmware of
    // the same type; the adopted VERSION text on success.
    static std::optional<QString> AdoptedVersion(const QString &version, int VNr, int Vgr);

    // ---- timers ----------------------------------------------------------
    trv::Timer *LedVersionTimer = nullptr;  // 2000 ms, off at start
    trv::Timer *LedTimer = nullptr;         // 5000 ms, off at start
    trv::Timer *timerLastUsedFct = nullptr; // 3000 ms
    void LedVersionTimerTimer();
    void LedTimerTimer();
    void timerLastUsedFctTimer();

    // ---- decoder state ----------------------------------------------------
    QString functionMon;
    int LastUsedFct = 0;
    TSafeProtocolState SafeProtocolState = TSafeProtocolState::spNull;
    int ProgramWordState = 0;
    QString LastPrinted = QStringLiteral("None");
    bool LocalBusMonAppended = false;
    bool ledVersion = false; // the check box's state

    // Per word, for the bus-monitor writer.
    QString NameMon;
    int AddressMon = 0;
    int GroupMon = 0;
    int fctMon = 0;
    bool VersionIsOK = false;
    bool EraseSafeProtocolLines = false;

    // ---- version question -------------------------------------------------
    bool AskLedVersion = false;
    bool AskingVersions = false;
    bool Search4QMBR = false;

    // ---- dialog state the decoder reads and sets ---------------------------
    bool ModToSoftSucceedded = false;
    bool SoftToModSucceedded = false;
    bool ChangeMemberCheckedBeforeGo = false;
    bool AddMemberLinkFloating = false;
    bool FindModulesCheck4Modules = false;
    int FindModulesGroup = -1; // cbeFindGroup's group; -1: none chosen

    // ---- read-out ---------------------------------------------------------
    bool DownloadRO = false;
    int DownloadByte = 0;
    int DownloadMax = 0;
    int ReadData = 0;
    // The keypad's question (its answer: four Readout words); set with
    // ReadData := 0 by each question, taken with the fourth word.
    TAskFlag AQPAskBlock{0};
    int AQPValLSB = 0;
    int AQPValMsb = 0;

    // ---- ask flags and their values -----------------------------------------
    // Sign-on frame of new modules.
    bool AskTrialVersion = false, ZoekNieuweFloating = false, ZoekNieuweFloatingPins = false;
    int GevondenVersieNr = 0, NFAantalPins = 0;
    // Parameters.
    // The first parameter byte comes in group 1 or 15.
    TAskFlag AskParam18{std::uint16_t(G1 | G15)}, AskParam916;
    int ParamLn1 = 0, ParamLn2 = 0;
    int NewFoundAd = 0;

    // Version questions still waiting for their answer (newest last).
    int OutstandingVersionQuestions() const { return int(m_asked.size()); }

private:
    friend class TAnswerRoute;
    static constexpr std::uint16_t G0 = TAskFlag::Group(0), G1 = TAskFlag::Group(1), G2 = TAskFlag::Group(2),
                                   G15 = TAskFlag::Group(15);
    enum class Offer { Every, FirstTaken };
    struct AnswerEntry {
        quint64 id = 0;
        TAnswerPlace place;
        QString name;
        TAskFlag *flag = nullptr;
        std::function<bool()> open; // the route's editor is open (built-in routes)
        TAnswerHandler handler;
    };
    quint64 addRoute(const TAnswerPlace &place, const QString &name, TAnswerHandler handler, TAskFlag *flag,
                     std::function<bool()> open);
    // An answer route's id, or a TRoute handler's registration number.
    void release(quint64 id);
    bool active(quint64 id) const;
    void offer(int fct, int group, int lsb, int rankFrom, int rankTo, Offer policy);
    void addTableRoutes();
    struct Asked {
        TAskedMember member;
        bool hasMember = false; // no current member when it was asked
        qint64 atMs = 0;
    };
    enum class Step { Continue, Leave };

    void dispatch(int fct, int group, int lsb);
    void routeNull(int lsb);
    void routeResetSet(int fct, const QString &memberId);
    void routeValue(int group, int lsb);
    void routeReadout(int lsb);
    Step routeSystem(int group, int lsb);
    void routeSettings(int group, int lsb);
    Step versionAnswer(int group, int lsb);
    void writeBusMonitorFile(int fct, int group, int lsb);
    void writeMonitorLines(int fct, int group, int lsb);
    void setLedVersion(bool on);
    void answerTexts(const QString &text);
    bool call(TRoute route, const TRouteArgs &args = {});
    bool callIfRegistered(TRoute route, const TRouteArgs &args = {});
    void chain(TAskFlag &next, int function);
    std::optional<Asked> takeAsked(int lsb, int group);
    bool wrongVersionFor(const TAskedMember &m, int VNr, int Vgr);

    IBusDecoderView &m_view;
    IBusDecoderData &m_data;
    ZavBusConnection *m_link = nullptr;
    std::array<TBusHandler, size_t(TRoute::Count)> m_routes;
    std::array<quint64, size_t(TRoute::Count)> m_routeSerials{}; // registration number of each handler
    TAskLedger m_asks;
    std::vector<AnswerEntry> m_answers; // by rank, then by registration
    quint64 m_nextId = 0;               // of routes and registrations
    std::vector<TAnswerRoute> m_tableRoutes; // the built-in rows
    std::vector<Asked> m_asked;
    QString m_senderId;
    QString m_time;
    trv::DateText m_timeText{QStringLiteral("hh:mm:ss"), trv::DateText::Resolution::Second};
};

// The main window's decoder, set while one exists.
extern TBusDecoder *BusDecoder;
