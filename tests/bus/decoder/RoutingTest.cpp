// Word sequences through the decoder: what is routed, what is stored and
// which bus-monitor lines appear.
#include "DecoderHarness.h"
#include "bus/AnswerPlaces.h"
#include "platform/core/Clock.h"

#include "data/uKVSXEAppIniSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace trv::test;

namespace {

// Feeds two-byte words to a TBusDecoder wired up by DecoderHarness and checks the monitor lines,
// the routes called, the ask flags and the stored values that result. The second byte of a word
// holds the function in its high four bits and the group in the low four, so ValueWord(2) is 0x72;
// the helpers just add g, which must stay within 0 to 15. Decoder state carries over from word to
// word, so flags are set before the word that answers them and independent cases get a harness of
// their own. The clock and the logging setting are shared by the whole process and are put back
// afterwards.
constexpr int ValueWord(int g) { return 0x70 + g; }
constexpr int Settings(int g) { return 0xC0 + g; }
constexpr int Program(int g) { return 0xF0 + g; }
constexpr int Select(int g) { return 0xD0 + g; }
constexpr int Data(int g) { return 0xE0 + g; }

const QString kSep = QStringLiteral("--------------");

} // namespace

TEST(DecoderMonitor, WordsWithoutAProjectLeaveNoTrace)
{
    DecoderHarness h;
    h.data.projectOpen = false;
    h.handle({TRoute::CalculateParameters});
    // A System word in group 15 would normally answer this flag. Without a project the flag has to
    // survive, and the word is not remembered in LastUsedFct either.
    h.decoder->AskParam916 = true;
    h.words({{5, System(15)}, {1, ValueWord(2)}});
    EXPECT_TRUE(h.view.monitor.isEmpty());
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(h.decoder->AskParam916);
    EXPECT_EQ(h.decoder->LastUsedFct, 0);
}

TEST(DecoderMonitor, LinesAndSeparatorsPerWord)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> words;
        QStringList lines;
    };
    // A line names the function, the group and the first byte: {9, 0x31} is function 3 in group 1
    // and gives "Set 1 9". A separator follows a System word but precedes a Value word, and two in
    // a row are avoided: the Value word after a System word adds none. The trailing spaces are
    // compared too.
    const std::vector<Case> cases = {
        {"system word closes with a separator",
         {{7, System(0)}},
         {"System 0 7 - ", kSep}},
        {"known sender named; value words after a system word need no separator",
         {{17, System(2)}, {9, ValueWord(2)}},
         {"System 2 17 - Name12", kSep, "Value 2 9 -  "}},
        {"two value words each get a separator",
         {{1, ValueWord(3)}, {2, ValueWord(3)}},
         {kSep, "Value 3 1 -  ", kSep, "Value 3 2 -  "}},
        {"data word of group 0 gets a separator, of another group not",
         {{15, Data(0)}, {15, Data(4)}},
         {kSep, "Data 0 15 -  ", "Data 4 15 -  "}},
        {"programming step echoed: lines without separators, then the answer",
         {{17, Program(2)}, {9, 0x31}, {3, 0}, {4, System(0)}},
         {"Program 2 17 - Name12", "Set 1 9 - ", "Null 0 3 - ", "System 0 4 - ", kSep}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whether a separator is due depends on the word before, so a case must not inherit words
        // from the previous one.
        DecoderHarness h;
        for (auto [l, m] : c.words)
            h.word(l, m);
        EXPECT_EQ(h.view.plainMonitor(), c.lines);
    }
}

TEST(DecoderMonitor, LineCarriesTheTimeOfDay)
{
    // Hour, minute and second are all below ten, so the expected text also proves the leading
    // zeros.
    auto clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)));
    trv::setClock(clock);
    {
        DecoderHarness h;
        // 0x13 is function 1 in group 3, shown as "Reset 3", and the second 3 in the line is the
        // first byte.
        h.word(3, 0x13);
        ASSERT_EQ(h.view.monitor.size(), 1);
        EXPECT_EQ(h.view.monitor[0], QStringLiteral("Reset 3 3 -  (09:05:07)"));
    }
    // Done after the inner block, so the harness is already gone when the manual clock is taken
    // away.
    trv::setClock(nullptr);
}

TEST(DecoderProgramWords, ProgramWordAndTheTwoAfterItAreNeverAnswers)
{
    DecoderHarness h;
    h.handle({TRoute::CalculateParameters});
    // The flag is the bait: if either System word of the step counted as an answer, it would be
    // cleared and CalculateParameters would be called.
    h.decoder->AskParam916 = true;
    // The step's words look like answers but are the bus echoing our programming.
    h.words({{17, Program(2)}, {48, System(15)}, {3, System(15)}});
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(h.decoder->AskParam916);
    EXPECT_EQ(h.decoder->LastUsedFct, 0);
    // The state counts the words of the step, the Program word being the first, and stays at 3
    // until a further word comes.
    EXPECT_EQ(h.decoder->ProgramWordState, 3);
    h.word(48, System(15));
    EXPECT_EQ(h.calls, QStringList{"CalculateParameters"});
    EXPECT_EQ(h.decoder->ParamLn2, 48);
    // 11 is the high half of 0xBF, the second byte of System(15). The fourth word is the first
    // that is treated as an answer, and so the first to be remembered.
    EXPECT_EQ(h.decoder->LastUsedFct, 11);

    // A Program word that arrives as the second word after another is part
    // of the first step; one right after a step starts a new one.
    DecoderHarness k;
    k.words({{1, Program(0)}, {2, 0}, {3, Program(0)}});
    EXPECT_EQ(k.decoder->ProgramWordState, 3);
    // The state falls from 3 back to 1, which shows a new step; the Program word two places
    // earlier only moved the count on to 3.
    k.word(4, Program(0));
    EXPECT_EQ(k.decoder->ProgramWordState, 1);
}

TEST(DecoderSafeProtocol, EchoInOrderClearsTheMonitor)
{
    using S = TSafeProtocolState;
    struct Case {
        const char *name;
        std::vector<int> nulls;
        S after;
        int clears;
    };
    // The state names the byte awaited next: after 0 it is spOne, after 2 it is spThree, and
    // spNull waits for a 0. A wrong byte such as 3 in place of 2 goes back to spNull, but a 0 out
    // of turn counts at once as the first byte of a new sequence and so leaves spOne.
    const std::vector<Case> cases = {
        {"0 1 2 3", {0, 1, 2, 3}, S::spNull, 1},
        {"0 1 3 breaks the sequence", {0, 1, 3}, S::spNull, 0},
        {"0 1 2 waits for 3", {0, 1, 2}, S::spThree, 0},
        {"0 1 2 0 restarts", {0, 1, 2, 0}, S::spOne, 0},
        {"a second echo after a complete one", {0, 1, 2, 3, 0, 1, 2, 3}, S::spNull, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        LogCapture log;
        // A line that does not come from a Null word, to show that a complete echo empties the
        // whole monitor and not just the echo's own lines.
        h.view.monitor << QStringLiteral("Verbonden met 127.0.0.1/10012 (12:00:00)");
        for (int n : c.nulls)
            h.word(n, 0);
        EXPECT_EQ(h.decoder->SafeProtocolState, c.after);
        EXPECT_EQ(h.view.clears, c.clears);
        if (c.clears) {
            EXPECT_TRUE(h.view.monitor.isEmpty());
            EXPECT_TRUE(log.contains(QStringLiteral("EraseSafeProtocolLines")));
        } else {
            // One line for each Null word, without separators, plus the line put in by hand.
            EXPECT_EQ(h.view.monitor.size(), int(c.nulls.size()) + 1);
        }
    }
}

// Value and Settings words are the climate editors' reports: the decoder
// keeps none of them and offers each to the routes at its place, whichever
// editor RetForm names (each editor tests that itself is shown).
TEST(DecoderValue, ReportsReachTheRoutesOfTheirPlace)
{
    struct Case {
        const char *retForm;
        int msb;
        TAnswerPlace place;
    };
    const Case cases[] = {{"HVQ", ValueWord(2), TAnswerPlaces::Value}, {"SWC", ValueWord(2), TAnswerPlaces::Value},
                          {"HCQ", Settings(12), TAnswerPlaces::Settings}, {"HVQ", Settings(3), TAnswerPlaces::Settings}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.retForm) + " " + std::to_string(c.msb));
        DecoderHarness h;
        h.data.retForm = QLatin1String(c.retForm);
        std::vector<std::pair<int, int>> heard;
        const TAnswerRoute r = h.decoder->Route(c.place, QStringLiteral("report"),
                                                [&](const TAnswerWord &w) { heard.emplace_back(w.lsb, w.group); });
        h.word(43, c.msb);
        // The group is the low half of the second byte: 0x72 gives 2 and 0xCC gives 12. Comparing
        // the whole list also proves that the route hears the word exactly once.
        EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{43, c.msb & 15}}));
        EXPECT_TRUE(h.calls.isEmpty());
    }
}

// The ask flags answered by a System word in group 15: one word, the flag
// set beforehand, the editor(s) registered.
TEST(DecoderSystem, AskFlagsOfGroup15)
{
    struct Case {
        const char *name;
        std::function<void(TBusDecoder &)> ask;
        std::function<int(TBusDecoder &)> stored; // the value field after the word; -1: none
        QStringList calls;
        int pending; // chained data-select function, -1: none
        std::function<bool(TBusDecoder &)> next; // the chained flag, or the flag itself
    };
    const auto none = [](TBusDecoder &) { return false; };
    // In the first case 77 goes to ParamLn1, no route is called, question 0 is left pending and
    // AskParam916 is set for its answer. In the second, ParamLn1 already holds 5 and 77 becomes
    // ParamLn2, so both bytes are there and CalculateParameters gets 5 and 77.
    const std::vector<Case> cases = {
        {"parameters 1-8 chain 0", [](TBusDecoder &d) { d.AskParam18 = true; }, [](TBusDecoder &d) { return d.ParamLn1; },
         {}, 0, [](TBusDecoder &d) { return d.AskParam916; }},
        {"parameters 9-16", [](TBusDecoder &d) { d.AskParam916 = true; d.ParamLn1 = 5; }, [](TBusDecoder &d) { return d.ParamLn2; },
         {"CalculateParameters(5,0,77,)", "MemberList_ParamsDone(0,0,0,)", "ModToSoft_CalculateResults(0,0,0,)"}, -1, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        // The registration below replaces this one for the routes named in both, so each call is
        // recorded once, with its arguments. MemberList_FillMembersGrid keeps this plain recorder,
        // and its absence from the expected calls shows that it is not called.
        h.handle({TRoute::MemberList_FillMembersGrid, TRoute::MemberList_ParamsDone,
                  TRoute::ModToSoft_CalculateResults, TRoute::CalculateParameters},
                 false);
        // Routes that pass the answer byte are recorded with their arguments.
        h.handle({TRoute::CalculateParameters,
                  TRoute::MemberList_ParamsDone, TRoute::ModToSoft_CalculateResults},
                 true);
        c.ask(*h.decoder);
        h.word(77, System(15));
        EXPECT_EQ(h.calls, c.calls);
        const int stored = c.stored(*h.decoder);
        if (stored != -1) {
            EXPECT_EQ(stored, 77);
        }
        // Compared in both directions: a case without a chained question also proves that none was
        // left pending.
        EXPECT_EQ(h.link->PendingRequestOn, c.pending >= 0);
        if (c.pending >= 0) {
            EXPECT_EQ(h.link->PendingRequest, c.pending);
        }
        const bool waits = std::string(c.name).find("waits") != std::string::npos;
        EXPECT_EQ(c.next(*h.decoder), c.pending >= 0 || waits);
    }
}

TEST(DecoderSystem, ChainedQuestionIsAnsweredByTheNextWordOnly)
{
    DecoderHarness h;
    h.handle({TRoute::CalculateParameters});
    h.decoder->AskParam18 = true;
    // This word sets AskParam916 but must not answer it as well; otherwise the parameters would be
    // calculated from one byte used twice.
    h.word(0x0F, System(15));
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(h.decoder->AskParam916);
    h.word(0x21, System(15));
    EXPECT_EQ(h.calls, QStringList{"CalculateParameters"});
    EXPECT_EQ(h.decoder->ParamLn1, 0x0F);
    EXPECT_EQ(h.decoder->ParamLn2, 0x21);
}

TEST(DecoderSystem, ChainedQuestionLeavesRightAfterTheAnswerOnTheBus)
{
    // Against the fake bus: the answer that sets the chain makes the link
    // send the next data-select question at once.
    DecoderHarness h;
    trv::fake::FakeBus bus;
    ASSERT_TRUE(bus.listenTcp());
    h.handle({TRoute::CalculateParameters});
    h.link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("x"), false);
    // The link runs over a real socket, so this test has to wait for each effect instead of
    // checking it straight after the call.
    ASSERT_TRUE(waitFor([&] { return h.link->tcpConnected(); }));
    h.decoder->AskParam18 = true;
    bus.inject(0x0A, System(15));
    ASSERT_TRUE(bus.waitForWords(2));
    const auto sent = bus.receivedPairs();
    // 224 is 0xE0, a Data word in group 0, with the question's number as its first byte. The
    // Select word must follow it and carries the address and group of the current member, which
    // the link reads from the same fake data as the decoder.
    EXPECT_EQ(sent[0], (std::pair<std::uint8_t, std::uint8_t>{0, 224}));      // Data word, function 0
    EXPECT_EQ(sent[1], (std::pair<std::uint8_t, std::uint8_t>{17, 208 + 2})); // Select: member 2.17
    // The second answer is sent only once the question has been seen, so it cannot arrive before
    // AskParam916 is set.
    bus.inject(0x05, System(15));
    ASSERT_TRUE(waitFor([&] { return !h.calls.isEmpty(); }));
    EXPECT_EQ(h.calls, QStringList{"CalculateParameters"});
    EXPECT_EQ(h.decoder->ParamLn1, 0x0A);
    EXPECT_EQ(h.decoder->ParamLn2, 0x05);
    // The bus is declared after the harness and is destroyed first, so the link is closed while
    // its peer still exists.
    h.link->ResetConnection(false);
}

TEST(DecoderSystem, UnregisteredHandlersArePassedOverNeverCrash)
{
    DecoderHarness h;
    LogCapture log;
    // A main-window flag is taken and its value stored even with no editor.
    h.decoder->AskParam916 = true;
    h.word(48, System(15));
    EXPECT_FALSE(h.decoder->AskParam916);
    EXPECT_EQ(h.decoder->ParamLn2, 48);
    // The missing handler shows in the log alone: the flag is cleared, the byte is kept and the
    // monitor lines appear as usual.
    EXPECT_TRUE(log.contains(QStringLiteral("no handler for CalculateParameters")));
    EXPECT_EQ(h.view.plainMonitor(), (QStringList{"System 15 48 - ", kSep}));
}

TEST(DecoderSystem, HandlerFailureIsLoggedAndTheNextWordDecoded)
{
    DecoderHarness h;
    LogCapture log;
    // The handler fails on its first answer only.
    QStringList calls;
    // The exception is thrown inside the route while the decoder is working on the word. It has to
    // be caught there, because the call to word must return normally for the rest of the test to
    // run.
    h.decoder->Register(TRoute::CalculateParameters, [&calls](const TRouteArgs &a) {
        if (calls.isEmpty()) {
            calls << QStringLiteral("failed");
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("editor gone"));
        }
        calls << QString::number(a.value2);
    });
    h.decoder->AskParam916 = true;
    h.word(16, System(15));
    EXPECT_TRUE(log.contains(QStringLiteral("MainForm Translatedata: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("editor gone")));
    // The separator after the System word is still written although the handler failed.
    EXPECT_EQ(h.view.plainMonitor(), (QStringList{"System 15 16 - ", kSep}));
    // Set again for the second word, so that its answer has a question waiting whatever the failed
    // one left behind.
    h.decoder->AskParam916 = true;
    h.word(3, System(15));
    EXPECT_EQ(calls, (QStringList{"failed", "3"}));
}

TEST(DecoderSystem, NewModuleOrOldLogicInGroupZero)
{
    // The old logic's answers go to the first editor whose flag waits: the
    // AND editor's, else the OR editor's, whichever editors exist.
    struct Case {
        const char *name;
        int lastWordMsb; // the word before; -1: none
        int lsb;
        bool andEditor, orEditor, andAsked;
        int panels;
        QStringList calls;
    };
    // First byte 44 is read in two ways. With no recent word before it, it announces a new module
    // and no editor hears it, even one that is asking; after a Select or Settings word it is an
    // ordinary answer. 45 goes to an editor even with nothing before it.
    const std::vector<Case> cases = {
        {"factory address after nothing", -1, 44, true, false, true, 1, {}},
        {"factory address after a Select word goes to the AND editor", Select(2), 44, true, true, true, 0, {"AND(44)"}},
        {"after a Settings word, OR editor only", Settings(0), 44, false, true, true, 0, {"OR(44)"}},
        {"not a factory address", -1, 45, true, false, true, 0, {"AND(45)"}},
        {"AND editor exists but was not asked: the OR editor takes it", -1, 45, true, true, false, 0, {"OR(45)"}},
    };
    namespace P = TAnswerPlaces;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        // Both flags exist in each case, whether or not their editor does. In the third case the
        // AND flag is set but has no route, so it must not hold the word back from the OR editor.
        TAskFlag andFlag(TAskFlag::Group(0)), orFlag(TAskFlag::Group(0));
        QStringList calls;
        auto record = [&calls](const char *who) {
            return [&calls, who](const TAnswerWord &w) { calls << QStringLiteral("%1(%2)").arg(QLatin1String(who)).arg(w.lsb); };
        };
        // Declared outside the ifs so that the routes are still held when the word arrives.
        TAnswerRoute a, o;
        if (c.andEditor)
            a = h.decoder->Route(P::OldLogicAskAndIn, QStringLiteral("OldLogicAskAndIn"), record("AND"), &andFlag);
        if (c.orEditor)
            o = h.decoder->Route(P::OldLogicAskOrIn, QStringLiteral("OldLogicAskOrIn"), record("OR"), &orFlag);
        andFlag = c.andAsked;
        // The OR editor is always waiting, so it takes the word whenever the AND editor is absent
        // or was not asked.
        orFlag = true;
        if (c.lastWordMsb >= 0)
            h.word(1, c.lastWordMsb);
        h.word(c.lsb, System(0));
        // The panel and the editors exclude each other: a case expects either one panel or one
        // call.
        EXPECT_EQ(h.view.newModulePanels, c.panels);
        EXPECT_EQ(calls, c.calls);
        if (c.panels) {
            EXPECT_EQ(h.decoder->NewFoundAd, c.lsb);
        }
    }
}

TEST(DecoderSystem, LastUsedFunctionExpiresAfterThreeSeconds)
{
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    {
        DecoderHarness h;
        h.word(1, Select(2));
        // 13 is the high half of a Select word's second byte, 0xD2.
        EXPECT_EQ(h.decoder->LastUsedFct, 13);
        clock->advance(2999);
        EXPECT_EQ(h.decoder->LastUsedFct, 13);
        clock->advance(1);
        // The value expires at exactly 3000 ms, by the clock alone and without a further word.
        EXPECT_EQ(h.decoder->LastUsedFct, 0);
        // With the Select word forgotten, 44 is again taken as a new module, although the same
        // byte soon after a Select word would be an answer.
        h.word(44, System(0));
        EXPECT_EQ(h.view.newModulePanels, 1);
    }
    trv::setClock(nullptr);
}

TEST(DecoderSystem, SignOnFrameAndInputModuleAndScan)
{
    DecoderHarness h;
    h.handle({TRoute::NewFloating_GotTrialVersion, TRoute::NewFloating_GotNewFoundVersion,
              TRoute::NewFloating_GotNewFoundVersionPins},
             true);
    // The input editor's questions: the first set flag of the three takes the word.
    TAskFlag pins{TAskFlag::Group(2)}, oc{TAskFlag::Group(2)}, io{TAskFlag::Group(2)};
    std::vector<TAnswerRoute> input;
    for (auto [place, name, flag] : {std::tuple{TAnswerPlaces::PQNAskPins, "PQNAskPins", &pins},
                                     std::tuple{TAnswerPlaces::PQNAskOC, "PQNAskOC", &oc},
                                     std::tuple{TAnswerPlaces::PQNAskIO, "PQNAskIO", &io}})
        input.push_back(h.decoder->Route(
            place, QLatin1String(name),
            [&h, label = name](const TAnswerWord &w) { h.calls << QStringLiteral("%1(%2,%3)").arg(QLatin1String(label)).arg(w.lsb).arg(w.group); },
            flag));
    h.handle({TRoute::FindModules_AddAddress}, true);
    // Both questions wait at once. The word in group 11 is used up by the trial question, and the
    // version search still waits for its own.
    h.decoder->AskTrialVersion = true;
    h.decoder->ZoekNieuweFloating = true;
    h.word(21, System(11)); // the trial question takes it
    h.word(22, System(3));  // wrong group for the version search
    h.word(23, System(12)); // the version search
    h.decoder->ZoekNieuweFloating = false;
    h.decoder->ZoekNieuweFloatingPins = true;
    // The pins flag stays unset, so the word goes past it to the OC question. The IO question
    // comes later in the order and keeps waiting, since one word answers one of these flags.
    oc = true;
    io = true;
    h.word(8, System(2));   // pin count, and the input editor's first flag
    h.decoder->FindModulesCheck4Modules = true;
    // Only the group being searched counts: 9 in group 4 is reported, 10 in group 5 is not.
    h.decoder->FindModulesGroup = 4;
    h.words({{9, System(4)}, {10, System(5)}});
    EXPECT_EQ(h.calls, (QStringList{"NewFloating_GotTrialVersion(0,0,0,)", "NewFloating_GotNewFoundVersion(0,0,0,)",
                                    "NewFloating_GotNewFoundVersionPins(0,0,0,)", "PQNAskOC(8,2)",
                                    "FindModules_AddAddress(9,4,0,9)"}));
    // The version and the number of pins are left in decoder fields; their routes are called with
    // empty arguments and the byte has to be read from here.
    EXPECT_EQ(h.decoder->GevondenVersieNr, 23);
    EXPECT_EQ(h.decoder->NFAantalPins, 8);
    EXPECT_TRUE(io);
    EXPECT_FALSE(oc);
}

// A System word outside group 15 ends a climate module's report: it goes to
// the routes after the table (the climate editors' own), in every group and
// whichever editor is shown; group 15 also reaches the ask-flag table first.
TEST(DecoderSystem, TemperatureReportsReachTheRoutesAfterTheTable)
{
    DecoderHarness h;
    QStringList heard;
    // Made without a group, unlike the flags above, and answered below by a word in group 15.
    TAskFlag asked;
    const TAnswerRoute table = h.decoder->Route(TAnswerPlaces::HVQAskQuestion, QStringLiteral("question"),
                                                [&](const TAnswerWord &w) { heard << QStringLiteral("question %1").arg(w.lsb); },
                                                &asked);
    const TAnswerRoute after = h.decoder->Route(TAnswerPlaces::AfterSystem, QStringLiteral("report"), [&](const TAnswerWord &w) {
        heard << QStringLiteral("report %1.%2").arg(w.group).arg(w.lsb);
    });
    for (const char *ret : {"HVQ", "HCQ", "QTH"}) {
        h.data.retForm = QLatin1String(ret);
        // The Settings word has no route here, so the list shows only the System word, once for
        // each value of RetForm.
        h.words({{40, Settings(1)}, {44, System(12)}});
    }
    asked = true;
    h.word(1, System(15));
    // The last word is heard twice, first by the question and then by the report: answering a flag
    // does not keep a word from the routes after the table.
    EXPECT_EQ(heard, (QStringList{"report 12.44", "report 12.44", "report 12.44", "question 1", "report 15.1"}));
    EXPECT_TRUE(h.calls.isEmpty());
}

TEST(DecoderSystem, FirstParameterByteInGroupOne)
{
    DecoderHarness h;
    h.handle({TRoute::CalculateParameters}, true);
    h.decoder->AskParam18 = true;
    // In group 1 the first byte is not followed by a second question. The parameters are
    // calculated at once with the second byte already stored, which is why this 9 returns in the
    // call beside 129, that is 0x81.
    h.decoder->ParamLn2 = 9;
    h.word(0x81, System(1));
    EXPECT_FALSE(h.decoder->AskParam18);
    EXPECT_EQ(h.calls, QStringList{"CalculateParameters(129,0,9,)"});
    EXPECT_FALSE(h.link->PendingRequestOn);
}

TEST(DecoderReadout, EverySecondWordIsAnImageByte)
{
    DecoderHarness h;
    h.handle({TRoute::ModToSoft_Progress, TRoute::ModToSoft_ProcessReadout});
    // StartDownload: ReadData 1, DownloadByte 0; an image of three bytes.
    h.decoder->DownloadRO = true;
    h.decoder->ReadData = 1;
    h.decoder->DownloadMax = 2;
    for (int i = 0; i < 8; ++i)
        h.word(100 + i, Readout(3));
    // ReadData rises by one with each word and a byte is kept while it is odd: 100 at 1, 102 at 3
    // and 104 at 5. DownloadMax is the index of the last byte, so 2 means three bytes.
    EXPECT_EQ(h.data.readOut, (QList<int>{100, 102, 104}));
    EXPECT_EQ(h.calls, (QStringList{"ModToSoft_Progress", "ModToSoft_Progress", "ModToSoft_Progress",
                                    "ModToSoft_ProcessReadout"}));
    EXPECT_FALSE(h.decoder->DownloadRO);
    // The words after the image still count, from 1 up to 9 over eight words, but 106 is no longer
    // stored because the third byte ended the download.
    EXPECT_EQ(h.decoder->ReadData, 9);
    EXPECT_EQ(h.view.scrolls, 1);
}

TEST(DecoderReadout, KeypadBlock)
{
    DecoderHarness h;
    h.handle({TRoute::AQP_ProcessQuery}, true);
    // Counting starts at 0 here, not at 1 as for an image.
    h.decoder->ReadData = 0;
    h.decoder->AQPAskBlock = true;
    // The keypad asked is the member shown, in group 2.
    h.words({{0x11, Readout(2)}, {0x22, Readout(2)}, {0x33, Readout(2)}, {0x44, Readout(2)}});
    // Of the four bytes the first and the third are passed on, 0x11 as 17 and 0x33 as 51, in a
    // single call.
    EXPECT_EQ(h.calls, QStringList{"AQP_ProcessQuery(17,0,51,)"});
    EXPECT_FALSE(h.decoder->AQPAskBlock); // taken with the fourth word
}

TEST(DecoderResetSet, HomeServerStateReportsUpdateTheControls)
{
    DecoderHarness h;
    h.handle({TRoute::UpdateControlsSelection, TRoute::MemberList_UpdateControls,
              TRoute::MemberList_StartUpdateStateTimer},
             true);
    h.word(17, 0x12); // Reset from 2.17 without the home server: nothing
    EXPECT_TRUE(h.calls.isEmpty());
    h.data.hgwConnected = true;
    // The function number is passed as the first argument, 3 for Set and 1 for Reset, and the text
    // is the id of the member found at 2.17.
    h.word(17, 0x32); // Set: the selection only, the member list does not exist
    // The member list's own routes have been registered from the start, yet stay silent until this
    // one exists too and the tab is the member list.
    h.handle({TRoute::MemberList_FillMembersGrid});
    h.view.tab = IBusDecoderView::MainTab::MemberList;
    h.word(17, 0x12);
    EXPECT_EQ(h.calls, (QStringList{"UpdateControlsSelection(3,0,0,12)", "UpdateControlsSelection(1,0,0,12)",
                                    "MemberList_UpdateControls(1,0,0,12)",
                                    "MemberList_StartUpdateStateTimer(0,0,0,)"}));
}

TEST(DecoderBusMonitorFile, RowsWhileLoggingOnALocalProject)
{
    LogCapture log;
    // A setting of the whole process, so it is switched off again below; the last harness then
    // shows that a local project alone writes no rows.
    TKVSXEAppIniSettings::SetLogging(true);
    {
        DecoderHarness h;
        h.data.localConnected = true;
        h.words({{17, System(2)}, {5, ValueWord(3)}});
        EXPECT_EQ(h.data.busMonitorRows, (QStringList{"System;17;2", "Value;5;3"}));
        EXPECT_TRUE(h.decoder->LocalBusMonAppended);
        // Once for each row that was written.
        EXPECT_EQ(h.view.saveEnabled, 2);

        h.data.failBusMonitor = true;
        h.word(6, ValueWord(3));
        EXPECT_TRUE(log.contains(QStringLiteral("TMainform.TranslateData/Append in BusMonitor")));
        // A failure to write the row costs only the row: the line still reaches the monitor.
        EXPECT_EQ(h.view.plainMonitor().last(), QStringLiteral("Value 3 6 -  "));

        h.data.failBusMonitor = false;
        // Here the append returns false and throws nothing, which is logged with a different
        // message from the failure above.
        h.data.busMonitorActive = false;
        h.word(7, ValueWord(3));
        EXPECT_TRUE(log.contains(QStringLiteral("TMainform.TranslateData/Busmonitor NOT active")));

        // Home-server mode (no local database) writes no file.
        h.data.busMonitorActive = true;
        h.data.localConnected = false;
        h.word(8, ValueWord(3));
        // Still the two rows from the start: the failed, the refused and the home-server word
        // added none.
        EXPECT_EQ(h.data.busMonitorRows.size(), 2);
    }
    TKVSXEAppIniSettings::SetLogging(false);
    DecoderHarness off;
    off.data.localConnected = true;
    off.word(1, ValueWord(1));
    EXPECT_TRUE(off.data.busMonitorRows.isEmpty());
}

TEST(DecoderEvents, ConnectionAndDataSetEventsDriveTheView)
{
    DecoderHarness h;
    // Set beforehand to show that a successful connection clears it.
    h.view.stayDisconnected = true;
    h.link->ResetConnection(true); // raises DisconnectEvent; no link was up, so no break is said
    EXPECT_EQ(h.view.disconnected, 1);
    EXPECT_TRUE(h.view.monitor.isEmpty());

    trv::fake::FakeBus bus;
    ASSERT_TRUE(bus.listenTcp());
    h.link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("x"), false);
    // The connected event arrives over the socket, so it is waited for; the checks below rely on
    // its handler having run.
    ASSERT_TRUE(waitFor([&] { return h.view.connected == 1; }));
    EXPECT_EQ(h.view.portWarnings, 0); // not the default port 10001
    EXPECT_EQ(h.view.autoRetryCleared, 1);
    EXPECT_FALSE(h.view.stayDisconnected);

    h.view.autoErase = false;
    // The same status is sent twice and only autoErase differs, so the single clear is due to that
    // setting.
    h.link->SendStatus(true);
    EXPECT_EQ(h.view.clears, 0);
    h.view.autoErase = true;
    h.link->SendStatus(true);
    EXPECT_EQ(h.view.clears, 1);

    h.decoder->LedDataSetEventOn();
    EXPECT_TRUE(h.view.ledDataSet);
    h.decoder->LedDataSetEventOff();
    EXPECT_FALSE(h.view.ledDataSet);
    // The link is closed before the bus, which is declared later and destroyed first.
    h.link->ResetConnection(false);
}
