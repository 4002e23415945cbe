#include "bus/BusDecoder.h"

#include "bus/AnswerPlaces.h"
#include "bus/BusFraming.h"
#include "bus/TRV_BusConnection.h"
#include "data/TRV_CStuff.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/Prompt.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QStringList>
#include <QTcpSocket>
#include <algorithm>
#include <optional>

TBusDecoder *BusDecoder = nullptr;

namespace {

const QString kSeparator = QStringLiteral("--------------");
const QString kNoCorrectAnswer = QStringLiteral("De module antwoordt niet (correct)");
const QString kNoAnswer = QStringLiteral("De module antwoordt niet");
const QString kTranslateData = QStringLiteral("MainForm Translatedata: ");

// How long a version question waits for its answer.
constexpr int kVersionAnswerMs = 2000;
// Version questions remembered at most (the sweep asks 400 ms apart).
constexpr size_t kMaxAsked = 64;

const char *const kRouteNames[] = {
#define TRV_ROUTE_NAME(n) #n,
    TRV_BUS_ROUTES(TRV_ROUTE_NAME)
#undef TRV_ROUTE_NAME
};

// Factory addresses of the current module types: a System word in group 0
// with one of these as its LSB is a module announcing itself.
bool isFactoryAddress(int lsb)
{
    switch (lsb) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 11: case 12: case 13: case 14: case 15:
    case 35: case 44: case 46: case 47: case 48: case 51: case 200:
        return true;
    default:
        return false;
    }
}

struct TypeRange {
    int from, to;
    const char *codes[3];
};

// Firmware numbers per type code: a module answering a number in the range
// of the member's type code is the same type with other firmware.
const TypeRange kTypeRanges[] = {
    {1, 10, {"SWC"}},
    {11, 20, {"GLW1K"}},
    {21, 30, {"PQN", "OPT4", "PB6X6L"}},
    {31, 40, {"MVD"}},
    {41, 43, {"AKQ", "XKP"}},
    {44, 50, {"AQP", "XKP"}},
    {51, 54, {"QTH"}},
    {55, 60, {"HCQ"}},
    {61, 70, {"QPT"}},
    {71, 80, {"QPM"}},
    {81, 84, {"RTC"}},
    {91, 100, {"PHQ"}},
    {101, 110, {"CJ8"}},
    {111, 120, {"ANQ"}},
    {131, 140, {"HQI"}},
    {151, 160, {"QNV"}},
    {161, 164, {"QAD"}},
    {171, 180, {"QAX"}},
    {181, 182, {"QAJ24"}},
    {191, 199, {"VSN"}},
    {200, 204, {"DMX"}},
};

bool rangeAccepts(const QString &prefix, int VNr)
{
    for (const TypeRange &r : kTypeRanges) {
        if (VNr < r.from || VNr > r.to)
            continue;
        for (const char *code : r.codes)
            if (code && prefix.startsWith(QLatin1String(code)))
                return true;
    }
    return false;
}

} // namespace

TBusDecoder::TBusDecoder(IBusDecoderView &view, IBusDecoderData &data, QObject *parent)
    : QObject(parent), m_view(view), m_data(data)
{
    setObjectName(QStringLiteral("BusDecoder"));
    LedVersionTimer = new trv::Timer(this);
    LedVersionTimer->setObjectName(QStringLiteral("LedVersionTimer"));
    LedVersionTimer->setInterval(kVersionAnswerMs);
    LedVersionTimer->onTimeout = [this] { LedVersionTimerTimer(); };
    LedTimer = new trv::Timer(this);
    LedTimer->setObjectName(QStringLiteral("LedTimer"));
    LedTimer->setInterval(5000);
    LedTimer->onTimeout = [this] { LedTimerTimer(); };
    timerLastUsedFct = new trv::Timer(this);
    timerLastUsedFct->setObjectName(QStringLiteral("timerLastUsedFct"));
    timerLastUsedFct->setInterval(3000);
    timerLastUsedFct->onTimeout = [this] { timerLastUsedFctTimer(); };
    for (TAskFlag *f : {&AskParam18, &AskParam916, &AQPAskBlock})
        m_asks.Attach(*f);
    // A question's answer is the member's that was shown when it was asked.
    m_asks.MemberShown = [this] {
        const std::optional<TAskedMember> m = m_data.CurrentMember();
        return m ? m->MemberID : QString();
    };
    m_asks.GroupShown = [this] {
        const std::optional<TAskedMember> m = m_data.CurrentMember();
        return m ? m->Group : -1;
    };
    m_asks.AddressShown = [this] {
        const std::optional<TAskedMember> m = m_data.CurrentMember();
        return m ? m->Address : -1;
    };
    addTableRoutes();
    if (!BusDecoder)
        BusDecoder = this;
}

TBusDecoder::~TBusDecoder()
{
    m_tableRoutes.clear();
    m_answers.clear();
    if (BusDecoder == this)
        BusDecoder = nullptr;
    if (m_link && m_link->TranslateData) {
        // The link may outlive the decoder: leave it no dangling handlers.
        m_link->TranslateData = nullptr;
        m_link->ConnectEvent = nullptr;
        m_link->DisconnectEvent = nullptr;
        m_link->EraseBusMonitor = nullptr;
        m_link->ClearLedVersionEvent = nullptr;
        m_link->PrepareVersionQuestion = nullptr;
        m_link->BusMonitorLine = nullptr;
        m_link->UntickStayDisconnected = nullptr;
        m_link->QuestionAsked = nullptr;
    }
}

void TBusDecoder::Attach(ZavBusConnection *link)
{
    m_link = link;
    if (!link)
        return;
    link->TranslateData = [this](std::uint8_t lsb, std::uint8_t msb) { TranslateData(lsb, msb); };
    link->ConnectEvent = [this] { ConnectEvent(); };
    link->DisconnectEvent = [this] { DisconnectEvent(); };
    link->EraseBusMonitor = [this] { EraseBusMonitorEvent(); };
    link->ClearLedVersionEvent = [this] { ClearLedVersionEvent(); };
    link->PrepareVersionQuestion = [this] { PrepareVersionQuestion(); };
    link->BusMonitorLine = [this](const QString &line) { m_view.AddBusMonitorLines({line}); };
    link->UntickStayDisconnected = [this] { m_view.SetStayDisconnected(false); };
    link->QuestionAsked = [this] { m_asks.QuestionSent(); };
}

// ---------------------------------------------------------------------------
// Registry

void TBusDecoder::Register(TRoute route, TBusHandler handler)
{
    if (route >= TRoute::Count)
        return;
    m_routes[size_t(route)] = std::move(handler);
    m_routeSerials[size_t(route)] = ++m_nextId;
}

TRouteHandle TBusDecoder::Handle(TRoute route, TBusHandler handler)
{
    TRouteHandle h;
    if (route >= TRoute::Count)
        return h;
    Register(route, std::move(handler));
    h.m_decoder = this;
    h.m_id = m_routeSerials[size_t(route)];
    return h;
}

// ---------------------------------------------------------------------------
// Answer routes

TAnswerRoute TBusDecoder::Route(const TAnswerPlace &place, const QString &name, TAnswerHandler handler, TAskFlag *flag)
{
    TAnswerRoute r;
    if (!handler) {
        trv::logError(QStringLiteral("TMainform.TranslateData"), name + QStringLiteral(": a route without a handler is refused"));
        return r;
    }
    r.m_decoder = this;
    r.m_id = addRoute(place, name, std::move(handler), flag, {});
    return r;
}

quint64 TBusDecoder::addRoute(const TAnswerPlace &place, const QString &name, TAnswerHandler handler, TAskFlag *flag,
                              std::function<bool()> open)
{
    if (flag) {
        m_asks.Attach(*flag);
        // The flag's late answers are skipped only in the words of its mask:
        // a route that takes it in other words could take, there, the late
        // answer of an earlier question as the answer to its own.
        const std::uint32_t words = place.fct == BusFraming::fReadout ? std::uint32_t(place.groups) << 16
            : place.fct == BusFraming::fSystem                       ? std::uint32_t(place.groups)
                                                                     : 0;
        if (words & ~flag->Groups())
            trv::logError(kTranslateData + name,
                          QStringLiteral("its ask flag misses some of the groups it is answered in; a late answer there "
                                         "would be taken for a newer question"));
    }
    AnswerEntry e;
    e.id = ++m_nextId;
    e.place = place;
    e.name = name;
    e.flag = flag;
    e.open = std::move(open);
    e.handler = std::move(handler);
    // By rank; a later route of the same rank comes after the earlier ones.
    auto at = std::upper_bound(m_answers.begin(), m_answers.end(), place,
                               [](const TAnswerPlace &p, const AnswerEntry &x) {
                                   return p.fct < x.place.fct || (p.fct == x.place.fct && p.rank < x.place.rank);
                               });
    m_answers.insert(at, std::move(e));
    return m_nextId;
}

void TBusDecoder::release(quint64 id)
{
    auto it = std::find_if(m_answers.begin(), m_answers.end(), [id](const AnswerEntry &e) { return e.id == id; });
    if (it != m_answers.end()) {
        TAskFlag *flag = it->flag;
        m_answers.erase(it);
        // Its answer may still come: no other flag takes it.
        if (flag && m_asks.Holds(flag))
            flag->Cancel();
        return;
    }
    for (size_t r = 0; r < m_routeSerials.size(); ++r)
        if (m_routeSerials[r] == id && m_routes[r])
            Unregister(TRoute(r));
}

bool TBusDecoder::active(quint64 id) const
{
    return std::any_of(m_answers.begin(), m_answers.end(), [id](const AnswerEntry &e) { return e.id == id; })
        || std::any_of(m_routes.begin(), m_routes.end(), [&](const TBusHandler &h) {
               return h && m_routeSerials[size_t(&h - m_routes.data())] == id;
           });
}

TAnswerRoute::TAnswerRoute(TAnswerRoute &&o) noexcept : m_decoder(std::move(o.m_decoder)), m_id(o.m_id)
{
    o.m_decoder.clear();
    o.m_id = 0;
}

TAnswerRoute &TAnswerRoute::operator=(TAnswerRoute &&o) noexcept
{
    if (this != &o) {
        Release();
        m_decoder = std::move(o.m_decoder);
        m_id = o.m_id;
        o.m_decoder.clear();
        o.m_id = 0;
    }
    return *this;
}

void TAnswerRoute::Release()
{
    if (m_decoder && m_id)
        m_decoder->release(m_id);
    m_decoder.clear();
    m_id = 0;
}

bool TAnswerRoute::Active() const
{
    return m_decoder && m_id && m_decoder->active(m_id);
}

void TBusDecoder::offer(int fct, int group, int lsb, int rankFrom, int rankTo, Offer policy)
{
    // The ids first: a handler may add or release routes.
    std::vector<quint64> ids;
    for (const AnswerEntry &e : m_answers)
        if (e.place.fct == fct && (e.place.groups & TAskFlag::Group(group)) && e.place.rank >= rankFrom
            && e.place.rank <= rankTo)
            ids.push_back(e.id);
    const TAnswerWord word{fct, group, lsb};
    for (quint64 id : ids) {
        auto it = std::find_if(m_answers.begin(), m_answers.end(), [id](const AnswerEntry &e) { return e.id == id; });
        if (it == m_answers.end())
            continue; // released by an earlier handler
        if (it->open && !it->open())
            continue;
        bool taken = true;
        if (it->flag)
            taken = m_asks.Holds(it->flag) && it->flag->Take();
        if (taken) {
            const TAnswerHandler handler = it->handler; // the route may go while it runs
            const QString name = it->name;
            try {
                handler(word);
            } catch (const std::exception &e) {
                trv::logException(kTranslateData + name, e);
            }
        }
        if (policy == Offer::FirstTaken && taken)
            break;
    }
}


void TBusDecoder::Unregister(TRoute route)
{
    if (route >= TRoute::Count)
        return;
    m_routes[size_t(route)] = nullptr;
}

bool TBusDecoder::Registered(TRoute route) const
{
    return route < TRoute::Count && bool(m_routes[size_t(route)]);
}

QString TBusDecoder::RouteName(TRoute route)
{
    if (route >= TRoute::Count)
        return QStringLiteral("?");
    return QLatin1String(kRouteNames[size_t(route)]);
}

bool TBusDecoder::call(TRoute route, const TRouteArgs &args)
{
    if (!Registered(route)) {
        trv::logInfo(QStringLiteral("TMainform.TranslateData: no handler for %1, answer passed over").arg(RouteName(route)));
        return false;
    }
    // Copy: a handler may unregister itself (a dialog that closes).
    const TBusHandler h = m_routes[size_t(route)];
    h(args);
    return true;
}

bool TBusDecoder::callIfRegistered(TRoute route, const TRouteArgs &args)
{
    if (!Registered(route))
        return false;
    const TBusHandler h = m_routes[size_t(route)];
    h(args);
    return true;
}

void TBusDecoder::chain(TAskFlag &next, int function)
{
    next.Ask();
    if (!m_link) {
        trv::logError(QStringLiteral("TMainform.TranslateData"), QStringLiteral("no bus link for the chained question %1").arg(function));
        return;
    }
    m_link->PendingRequest = function;
    m_link->PendingRequestOn = true;
}

// ---------------------------------------------------------------------------
// The decoder

void TBusDecoder::TranslateData(std::uint8_t LSB, std::uint8_t MSB)
{
    try {
        if (!m_data.ProjectOpen())
            return;
    } catch (const std::exception &e) {
        trv::logException(kTranslateData, e);
        return;
    }
    const int fct = MSB >> 4;
    const int group = MSB & 15;
    const int lsb = LSB;
    VersionIsOK = false;
    try {
        const QStringList &functions = ZavCStuff::instance().FunctionList;
        functionMon = fct < functions.size() ? functions.at(fct) : QString::number(fct);

        m_senderId.clear();
        switch (fct) {
        case 4: case 6: case 7: case 9: case 10: case 12: case 14:
            NameMon = QStringLiteral(" ");
            break;
        default:
            if (auto who = m_data.Incoming(group, lsb)) {
                NameMon = who->first;
                m_senderId = who->second;
            } else {
                NameMon.clear();
            }
        }

        writeBusMonitorFile(fct, group, lsb);

        // A Program word and the two words after it are a programming step
        // echoed by the bus, never an answer.
        if ((ProgramWordState == 0 || ProgramWordState == 3) && fct == BusFraming::fProgram)
            ProgramWordState = 1;
        else if (ProgramWordState == 1)
            ProgramWordState = 2;
        else if (ProgramWordState == 2)
            ProgramWordState = 3;
        else
            ProgramWordState = 0;

        if (ProgramWordState == 0) {
            bool leave = false;
            // A Readout word is one answer word for the keypad's question
            // and for the editors' routes alike: its late-answer skip is
            // decided once, here.
            std::optional<TAnswerScope> readoutAnswer;
            if (fct == BusFraming::fSelect)
                m_asks.SelectSeen(group, lsb);
            if (fct == BusFraming::fReadout)
                readoutAnswer.emplace(m_asks, group, TAnswerScope::Readout);
            switch (fct) {
            case BusFraming::fNull: routeNull(lsb); break;
            case BusFraming::fReset:
            case BusFraming::fSet: routeResetSet(fct, m_senderId); break;
            case BusFraming::fReadout: routeReadout(lsb); break;
            case BusFraming::fSystem: leave = routeSystem(group, lsb) == Step::Leave; break;
            default: break;
            }
            if (leave)
                return;
            // Routes of editors for the other functions, after the decoder's own.
            if (fct != BusFraming::fSystem)
                offer(fct, group, lsb, INT_MIN, INT_MAX, Offer::Every);
            LastUsedFct = fct;
            timerLastUsedFct->start(3000);
        }
    } catch (const std::exception &e) {
        trv::logException(kTranslateData, e);
    }
    writeMonitorLines(fct, group, lsb);
}

void TBusDecoder::writeBusMonitorFile(int fct, int group, int lsb)
{
    Q_UNUSED(fct);
    if (!TKVSXEAppIniSettings::Logging())
        return;
    try {
        if (!m_data.LocalConnected())
            return;
        m_view.EnableBusMonitorSave();
        if (m_data.AppendBusMonitorRow(functionMon, lsb, group, trv::clock().now()))
            LocalBusMonAppended = true;
        else
            trv::logInfo(QStringLiteral("TMainform.TranslateData/Busmonitor NOT active"));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.TranslateData/Append in BusMonitor"), e);
    }
}

void TBusDecoder::routeNull(int lsb)
{
    using S = TSafeProtocolState;
    const S s = SafeProtocolState;
    if ((s == S::spNull || s == S::spThree) && lsb == 0) {
        SafeProtocolState = S::spOne;
    } else if (s == S::spOne && lsb == 1) {
        SafeProtocolState = S::spTwo;
    } else if (s == S::spTwo && lsb == 2) {
        SafeProtocolState = S::spThree;
    } else if (s == S::spThree && lsb == 3) {
        SafeProtocolState = S::spNull;
        EraseSafeProtocolLines = true;
    } else {
        SafeProtocolState = S::spNull;
    }
}

void TBusDecoder::routeResetSet(int fct, const QString &memberId)
{
    try {
        if (!m_data.HGWConnected())
            return;
        const TRouteArgs args{fct, 0, 0, memberId};
        callIfRegistered(TRoute::UpdateControlsSelection, args);
        if (Registered(TRoute::MemberList_FillMembersGrid)) {
            callIfRegistered(TRoute::MemberList_UpdateControls, args);
            if (fct == BusFraming::fReset && m_view.CurrentMainTab() == IBusDecoderView::MainTab::MemberList)
                callIfRegistered(TRoute::MemberList_StartUpdateStateTimer);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("MainForm.TranslateData/UpdateControls: "), e);
    }
}

void TBusDecoder::routeReadout(int lsb)
{
    if (DownloadRO && ReadData % 2 == 1) {
        ++DownloadByte;
        callIfRegistered(TRoute::ModToSoft_Progress);
        try {
            m_data.AppendReadOutByte(lsb);
        } catch (const std::exception &e) {
            // The byte count goes on, so the read-out's own check sees the gap.
            trv::logException(QStringLiteral("TMainform.TranslateData/ReadOut"), e);
        }
        if (DownloadByte == DownloadMax + 1) {
            DownloadRO = false;
            call(TRoute::ModToSoft_ProcessReadout);
            m_view.ScrollBusMonitorToEnd();
        }
    }
    // The keypad's answer comes in its own group: another module's Readout
    // word is not one of its four.
    if (AQPAskBlock && !AQPAskBlock.InItsWords())
        return;
    ++ReadData;
    if (AQPAskBlock) {
        if (ReadData == 1) {
            // The first word tells whose answer the four are: the late one
            // of a question asked before the one now waiting is not taken
            // (the word's answer scope is open, see TranslateData).
            m_aqpLateAnswer = m_asks.SkippingFor(AQPAskBlock.AskedGroups());
            AQPValLSB = lsb;
        } else if (ReadData == 3) {
            AQPValMsb = lsb;
        } else if (ReadData == 4) {
            if (m_aqpLateAnswer) {
                // The waiting question's own answer comes next, from word 1.
                m_aqpLateAnswer = false;
                ReadData = 0;
            } else if (AQPAskBlock.Take()) {
                call(TRoute::AQP_ProcessQuery, TRouteArgs{AQPValLSB, 0, AQPValMsb, {}});
            }
        }
    }
}

TBusDecoder::Step TBusDecoder::routeSystem(int group, int lsb)
{
    // An answer to a question whose flag was cleared is taken by no flag.
    const TAnswerScope answer(m_asks, group);

    // 1, 2: the DMX slider form (the DMX controller editor listens at AfterSystem).
    offer(11, group, lsb, TAnswerPlaces::BeforeSystem.rank, TAnswerPlaces::BeforeSystem.rank, Offer::Every);

    // 3: the bus scan collects the addresses that answer in its group.
    if (FindModulesCheck4Modules && FindModulesGroup == group)
        callIfRegistered(TRoute::FindModules_AddAddress, TRouteArgs{lsb, group, 0, QString::number(lsb)});

    // 4: the sign-on frame of new modules.
    if (Registered(TRoute::NewFloating_GotTrialVersion) || Registered(TRoute::NewFloating_GotNewFoundVersion)) {
        if (AskTrialVersion) {
            AskTrialVersion = false;
            call(TRoute::NewFloating_GotTrialVersion);
        } else if (ZoekNieuweFloating && (group == 0 || group == 11 || group == 12)) {
            GevondenVersieNr = lsb;
            call(TRoute::NewFloating_GotNewFoundVersion);
        } else if (ZoekNieuweFloatingPins && group == 2) {
            NFAantalPins = lsb;
            call(TRoute::NewFloating_GotNewFoundVersionPins);
        }
    }

    // 5: the version answer, or the input module's pin questions.
    if (AskLedVersion) {
        if (versionAnswer(group, lsb) == Step::Leave)
            return Step::Leave;
    } else if (group == 2) {
        offer(11, group, lsb, TAnswerPlaces::PQNAskPins.rank, 599, Offer::FirstTaken);
    }

    // 6: a module announcing itself, or the old logic's answers.
    if (group == 0) {
        if (LastUsedFct != 12 && LastUsedFct != 13 && LastUsedFct != 15 && isFactoryAddress(lsb)) {
            m_view.ShowNewModulePanel();
            NewFoundAd = lsb;
        } else {
            offer(11, group, lsb, TAnswerPlaces::OldLogicAskAndIn.rank, 699, Offer::FirstTaken);
        }
    }

    // 7: the first parameter byte answered in group 1.
    if (group == 1)
        offer(11, group, lsb, TAnswerPlaces::AskParam18Group1.rank, 799, Offer::Every);

    // 8: ask flags in group 15 (the climate editors' temperature reports
    // in the other groups listen at AfterSystem).
    if (group == 15)
        offer(11, group, lsb, TAnswerPlaces::PQNAskBlock.rank, 899, Offer::Every);

    // 9: routes of editors the table does not name (the light sensor's and
    // the analogue input's values among them).
    offer(11, group, lsb, TAnswerPlaces::AfterSystem.rank, INT_MAX, Offer::Every);
    return Step::Continue;
}

void TBusDecoder::addTableRoutes()
{
    namespace P = TAnswerPlaces;
    // The rows the decoder answers itself (the parameter bytes and the
    // question they chain to), each at its place in the table; the editors
    // add their own rows while they are open, as the notes below place them.
    auto row = [this](const TAnswerPlace &place, const char *name, TAskFlag &flag, std::function<bool()> isOpen,
                      TAnswerHandler h) {
        TAnswerRoute r;
        r.m_decoder = this;
        r.m_id = addRoute(place, QLatin1String(name), std::move(h), &flag, std::move(isOpen));
        m_tableRoutes.push_back(std::move(r));
    };
    // A row that stores the byte and asks the chain's next question.
    auto chainTo = [this](int &value, TAskFlag &next, int function) {
        return [this, &value, &next, function](const TAnswerWord &w) {
            value = w.lsb;
            chain(next, function);
        };
    };

    // System, group 2 (PQNAskPins, PQNAskOC, PQNAskIO: 500-502): the input
    // module editor's own routes.

    // System, group 1: the first parameter byte.
    row(P::AskParam18Group1, "AskParam18", AskParam18, {}, [this](const TAnswerWord &w) {
        ParamLn1 = w.lsb;
        call(TRoute::CalculateParameters, TRouteArgs{ParamLn1, 0, ParamLn2, {}});
        callIfRegistered(TRoute::ModToSoft_CalculateResults);
    });

    // System, group 15: the ask-flag table in its order. Each chain's second
    // question stands before its first, so the flag a chain sets is not
    // taken by the same word.
    // PQNAskBlock (800): the input module editor's own route; RTCAskVW
    // (801): the clock editor's three.
    // SWCAskLoopTyp .. SWCAskLoopTimMin (806-809): the step-machine editor's
    // own routes; SWCAskTimSec .. SWQAskTimMin (810-813): the relay editors'.
    row(P::AskParam916, "AskParam916", AskParam916, {}, [this](const TAnswerWord &w) {
        ParamLn2 = w.lsb;
        call(TRoute::CalculateParameters, TRouteArgs{ParamLn1, 0, ParamLn2, {}});
        if (Registered(TRoute::MemberList_FillMembersGrid))
            callIfRegistered(TRoute::MemberList_ParamsDone);
        callIfRegistered(TRoute::ModToSoft_CalculateResults);
    });
    row(P::AskParam18, "AskParam18", AskParam18, {}, chainTo(ParamLn1, AskParam916, 0));
    // GLW1KAskNF (816): the dimmer editor's own route.
    // MVDAskAnd, MVDAskAndIn (817, 818): the motion detector editor's own routes.
    // ANQAskAndIn (819): the wind sensor editor's and the legacy wind sensor form's own routes.
    // AKQAskUsedCode, AKQAskUsedMember, AKQAskETimer (820-822): the code keyboard editor's own routes.
    // CJ8AskAndIn (823): the door chime editor's own route.
    // VSNAskAnd, VSNAskAndIn (824, 825): the voltage detector editor's own routes.
    // QTHAskVW (826): the thermostat sensor editor's own route.
    // HVQAskQuestion .. HVQAskDoubleQuestion1 (827-829): the air-conditioning
    // interface editor's own routes.
}

// ---------------------------------------------------------------------------
// Version answer

std::optional<int> TBusDecoder::VersionNumber(const QString &version)
{
    QString rest = version.mid(version.indexOf(QLatin1Char('_')) + 1);
    if (rest.startsWith(QLatin1String("1.")))
        rest = rest.mid(2);
    bool ok = false;
    const int n = rest.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<QString> TBusDecoder::AdoptedVersion(const QString &version, int VNr, int Vgr)
{
    const int us = version.indexOf(QLatin1Char('_'));
    if (us < 0)
        return std::nullopt;
    QString prefix = version.left(us + 1);
    const bool accepted = (prefix.startsWith(QLatin1String("in")) && Vgr == 7) ||
                          (prefix.startsWith(QLatin1String("P_")) && Vgr == 0) ||
                          ((Vgr == 0 || Vgr == 11) && rangeAccepts(prefix, VNr));
    if (!accepted)
        return std::nullopt;
    // The legacy form "xx_1.n" keeps its "1.".
    if (version.mid(us + 1).startsWith(QLatin1String("1.")))
        prefix += QLatin1String("1.");
    return prefix + QString::number(VNr);
}

std::optional<TBusDecoder::Asked> TBusDecoder::takeAsked(int lsb, int group)
{
    const qint64 now = trv::clock().elapsedMs();
    m_asked.erase(std::remove_if(m_asked.begin(), m_asked.end(),
                                 [now](const Asked &a) { return now - a.atMs > kVersionAnswerMs; }),
                  m_asked.end());
    if (m_asked.empty())
        return std::nullopt;
    // Several questions wait only during the sweep. An answer belongs to the
    // newest question whose member it fits (its number, else a firmware of
    // its type), so a late answer is not taken for the member asked after it.
    auto pick = [&](auto fits) -> std::optional<size_t> {
        for (size_t i = m_asked.size(); i-- > 0;) {
            const Asked &a = m_asked[i];
            if (a.hasMember && fits(a.member))
                return i;
        }
        return std::nullopt;
    };
    std::optional<size_t> at = pick([&](const TAskedMember &m) { return VersionNumber(m.Version) == lsb; });
    if (!at)
        at = pick([&](const TAskedMember &m) { return AdoptedVersion(m.Version, lsb, group).has_value(); });
    const size_t i = at.value_or(m_asked.size() - 1);
    Asked a = std::move(m_asked[i]);
    m_asked.erase(m_asked.begin() + qsizetype(i));
    return a;
}

TBusDecoder::Step TBusDecoder::versionAnswer(int group, int lsb)
{
    const std::optional<Asked> asked = takeAsked(lsb, group);
    AskLedVersion = !m_asked.empty();
    if (!AskLedVersion)
        LedVersionTimer->stop();
    // The change dialog asks whether a module sits at a member's new
    // address: any module answering there makes the address busy, whatever
    // its number; nothing compares or adopts it.
    if (ChangeMemberCheckedBeforeGo && Registered(TRoute::ChangeMember_IsBusy)) {
        AskLedVersion = false;
        m_asked.clear();
        LedVersionTimer->stop();
        call(TRoute::ChangeMember_IsBusy);
        return Step::Continue;
    }
    try {
        if (Search4QMBR) {
            setLedVersion(false);
            callIfRegistered(TRoute::QMBR_FindType, TRouteArgs{lsb, group, 0, {}});
        } else {
            std::optional<TAskedMember> member;
            if (!asked)
                member = m_data.CurrentMember();
            else if (asked->hasMember)
                member = asked->member;
            if (!member) {
                trv::logError(QStringLiteral("TMainform.TranslateData/Version"), QStringLiteral("no member to compare with"));
                setLedVersion(false);
                answerTexts(kNoCorrectAnswer);
            } else if (const std::optional<int> nr = VersionNumber(member->Version); !nr) {
                // A VERSION without a number can never match: say so rather
                // than leave the dialogs waiting.
                trv::logInfo(QStringLiteral("TMainform.TranslateData/Version: \"%1\" holds no version number")
                                 .arg(member->Version));
                setLedVersion(false);
                answerTexts(kNoCorrectAnswer);
            } else if (*nr == lsb) {
                setLedVersion(true);
                if (Registered(TRoute::MemberList_FillMembersGrid))
                    callIfRegistered(TRoute::MemberList_ShowVersionOn, TRouteArgs{lsb, group, 0, member->MemberID});
                VersionIsOK = true;
                if (AskingVersions) {
                    // The member asked, by its group and address (the answer
                    // carries the firmware number, not the address).
                    m_view.AddBusMonitorLines({QStringLiteral("-> OK Versie: %1 %2").arg(member->Group).arg(member->Address)});
                    return Step::Leave;
                }
                if (Registered(TRoute::ModToSoft_StartDownload) && !ModToSoftSucceedded) {
                    call(TRoute::ModToSoft_StartDownload);
                    callIfRegistered(TRoute::ModToSoft_AnswerText, TRouteArgs{0, 0, 0, QStringLiteral("Download gestart")});
                }
                if (Registered(TRoute::SoftToMod_UploadModule) && !SoftToModSucceedded)
                    call(TRoute::SoftToMod_UploadModule);
            } else if (!wrongVersionFor(*member, lsb, group)) {
                answerTexts(kNoCorrectAnswer);
            }
        }
    } catch (const std::exception &e) {
        setLedVersion(false);
        trv::logException(QStringLiteral("TMainform.TranslateData/Version"), e);
    }
    if (Registered(TRoute::AddMember_Open) && AddMemberLinkFloating) {
        AddMemberLinkFloating = false;
        m_view.ShowMain();
    }
    return Step::Continue;
}

bool TBusDecoder::WrongVersion(int VNr, int Vgr)
{
    try {
        const std::optional<TAskedMember> m = m_data.CurrentMember();
        if (!m)
            return false;
        return wrongVersionFor(*m, VNr, Vgr);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.WrongVersion"), e);
        setLedVersion(false);
        return false;
    }
}

bool TBusDecoder::wrongVersionFor(const TAskedMember &m, int VNr, int Vgr)
{
    const std::optional<QString> adopted = AdoptedVersion(m.Version, VNr, Vgr);
    if (!adopted) {
        if (!AskingVersions) {
            trv::prompts().message(QStringLiteral("Deze versie van deze module is niet correct.\r"
                                                  "Deze versie moet manueel aangepast worden.\r"
                                                  "Verschillende moduletypes zijn onderling niet verwisselbaar."),
                                   trv::PromptKind::Warning);
            setLedVersion(false);
        }
        return false;
    }
    m_data.SetMemberVersion(m.MemberID, *adopted);
    trv::logInfo(QStringLiteral("TMainform.WrongVersion: %1 %2 -> %3").arg(m.MemberID, m.Version, *adopted));
    m_view.LocateTheMember();
    if (m_view.CurrentMainTab() == IBusDecoderView::MainTab::Navigation)
        m_view.UpdateNavigation();
    callIfRegistered(TRoute::MemberList_FillMembersGrid);
    // In the member list's version sweep the member answered and now holds
    // that version: it gets its check, also when the sweep has moved on.
    if (AskingVersions && Registered(TRoute::MemberList_FillMembersGrid))
        callIfRegistered(TRoute::MemberList_ShowVersionOn, TRouteArgs{VNr, Vgr, 0, m.MemberID});
    // Ask again, so that the next answer matches and a waiting dialog goes
    // on; only the member asked, never whichever member is current now.
    const std::optional<TAskedMember> current = m_data.CurrentMember();
    // The sweep's own lines stay in the bus monitor: it asks without
    // erasing it.
    if (m_link && current && current->MemberID == m.MemberID)
        m_link->SendVersion(!AskingVersions);
    else {
        // A dialog still waiting would wait for an answer nobody asks for.
        trv::logInfo(QStringLiteral("TMainform.WrongVersion: %1 is not the current member, not asked again").arg(m.MemberID));
        answerTexts(kNoCorrectAnswer);
    }
    return true;
}

void TBusDecoder::answerTexts(const QString &text)
{
    if (callIfRegistered(TRoute::ModToSoft_AnswerText, TRouteArgs{0, 0, 0, text}))
        ModToSoftSucceedded = true;
    if (callIfRegistered(TRoute::SoftToMod_AnswerText, TRouteArgs{0, 0, 0, text}))
        SoftToModSucceedded = true;
}

void TBusDecoder::setLedVersion(bool on)
{
    ledVersion = on;
    m_view.SetLedVersion(on);
}

void TBusDecoder::PrepareVersionQuestion()
{
    LedVersionTimer->stop();
    setLedVersion(false);
    LedTimer->stop();
    m_view.ShowLedInfo(false);
    AskLedVersion = true;
    // Outside the sweep a new question replaces the one before.
    if (!AskingVersions)
        m_asked.clear();
    Asked a;
    a.atMs = trv::clock().elapsedMs();
    try {
        if (std::optional<TAskedMember> m = m_data.CurrentMember()) {
            a.member = std::move(*m);
            a.hasMember = true;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.PrepareVersionQuestion"), e);
    }
    m_asked.push_back(a);
    if (m_asked.size() > kMaxAsked)
        m_asked.erase(m_asked.begin());
    LedVersionTimer->start(kVersionAnswerMs);
}

// ---------------------------------------------------------------------------
// Timers

void TBusDecoder::LedVersionTimerTimer()
{
    LedVersionTimer->stop();
    try {
        setLedVersion(false);
        AskLedVersion = false;
        m_asked.clear();
        m_view.ShowLedInfo(true);
        LedTimer->start(5000);
        answerTexts(kNoAnswer);
        if (Registered(TRoute::ChangeMember_StartChange) && ChangeMemberCheckedBeforeGo)
            call(TRoute::ChangeMember_StartChange);
        if (Search4QMBR)
            callIfRegistered(TRoute::QMBR_NoResponse);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.LedVersionTimerTimer"), e);
    }
}

void TBusDecoder::LedTimerTimer()
{
    LedTimer->stop();
    m_view.ShowLedInfo(false);
}

void TBusDecoder::timerLastUsedFctTimer()
{
    timerLastUsedFct->stop();
    LastUsedFct = 0;
}

// ---------------------------------------------------------------------------
// Bus-monitor lines

void TBusDecoder::writeMonitorLines(int fct, int group, int lsb)
{
    try {
        if (EraseSafeProtocolLines) {
            trv::logInfo(QStringLiteral("EraseSafeProtocolLines"));
            EraseSafeProtocolLines = false;
            m_view.ClearBusMonitor();
            return;
        }
        QStringList lines;
        if (ProgramWordState == 0 && LastPrinted != kSeparator &&
            (fct == BusFraming::fValue || (fct == BusFraming::fData && group == 0)))
            lines << kSeparator;
        m_time = m_timeText.of(trv::clock().now());
        if (VersionIsOK)
            lines << QStringLiteral("-> Versie is OK: %1 %2 (%3)").arg(group).arg(lsb).arg(m_time);
        else
            lines << functionMon + QLatin1Char(' ') + QString::number(group) + QLatin1Char(' ') + QString::number(lsb) +
                         QStringLiteral(" - ") + NameMon + QStringLiteral(" (") + m_time + QLatin1Char(')');
        LastPrinted = QStringLiteral("None");
        if (fct == BusFraming::fSystem && ProgramWordState == 0) {
            lines << kSeparator;
            LastPrinted = kSeparator;
        }
        m_view.AddBusMonitorLines(lines);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TMainform.TranslateData/BusMonitor"), e);
    }
}

// ---------------------------------------------------------------------------
// The link's other events

void TBusDecoder::ConnectEvent()
{
    const bool defaultPort = m_link && m_link->tcpConnected() && m_link->TCPClient->peerPort() == 10001;
    m_view.ShowConnected(defaultPort);
    m_view.ClearAutoRetry();
    m_view.SetStayDisconnected(false);
}

void TBusDecoder::DisconnectEvent()
{
    m_view.ShowDisconnected();
}

void TBusDecoder::EraseBusMonitorEvent()
{
    if (m_view.AutoErase())
        m_view.ClearBusMonitor();
}

void TBusDecoder::LedDataSetEventOn()
{
    m_view.ShowLedDataSet(true);
}

void TBusDecoder::LedDataSetEventOff()
{
    m_view.ShowLedDataSet(false);
}
