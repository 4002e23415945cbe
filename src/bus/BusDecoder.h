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
// routes in the decoder's order of routing (TAnswerPlaces in
// bus/AnswerPlaces.h: the input module's questions in group 2, the old
// logic in group 0, the first parameter byte in group 1, the ask-flag table
// of group 15 in its order, then routes of editors the table does not
// name); Value, Readout and Settings words are offered to their routes
// after the decoder's own handling. An editor owns its flags and registers
// its handler for the answers it waits for; the RAII handle removes the
// route when the editor closes or goes:
//
//   TAskFlag SWCAskTimSec;               // a field of the editor
//   TAnswerRoute r = BusDecoder->Route(TAnswerPlaces::SWCAskTimSec, "SWCAskTimSec",
//       [this](const TAnswerWord &w) { lblAskTimeSec->setText(QString::number(w.lsb)); CalcTimer(); },
//       &SWCAskTimSec);                  // the route runs only when the flag is taken
//   ...
//   SWCAskTimSec = true;
//   dmBusConnection->SendDS(10, true, 0);
//
// (shell/EditorPage.h keeps such handles for an editor.) The few flags
// and routes the decoder answers itself (the main window's, the parameter
// bytes) stand in this class, each at its place, and hand their results on
// by TRoute to whichever part of the window registered for them. A TRoute
// handler counts as "not open" while it is not registered: a flag that
// waits for it stays set, a main-window flag is taken and its value
// stored, and the call is logged and passed over.
//
// A handler that throws is logged ("MainForm Translatedata: <route>"); the
// other routes of the word still run, the word reaches the bus monitor and
// the next word is decoded.
#include "bus/AnswerRoute.h"
#include "bus/AskFlag.h"
#include "bus/BusDecoderView.h"
#include "bus/DecoderRoutes.h"
#include "platform/core/DateText.h"

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QDateTime;
class ZavBusConnection;
namespace trv {
class Timer;
}

// Progress of the home server's echo of the four safe-protocol Null words.
enum class TSafeProtocolState { spNull, spOne, spTwo, spThree };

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
    // The keypad's question (its answer: four Readout words, of whatever
    // group); set with ReadData := 0 by each question, taken with the fourth
    // word. Two questions in flight: the four words of the first one's late
    // answer are passed over, the second takes its own.
    TAskFlag AQPAskBlock{TAskFlag::AnyReadoutGroup};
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
    static constexpr std::uint16_t G1 = std::uint16_t(TAskFlag::Group(1)), G15 = std::uint16_t(TAskFlag::Group(15));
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
    bool m_aqpLateAnswer = false; // the keypad answer being read is a late one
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
