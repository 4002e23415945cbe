// Answers owned by their editors: routes at their place in the decoder's
// order, removed with their handle; stale ask flags; handlers that throw.
#include "DecoderHarness.h"
#include "bus/AnswerPlaces.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace trv::test;
namespace P = TAnswerPlaces;

using trv::test::System;

namespace {

// A handler that records its name and the word.
TAnswerHandler record(QStringList &calls, const QString &name)
{
    return [&calls, name](const TAnswerWord &w) { calls << QStringLiteral("%1(%2,%3)").arg(name).arg(w.lsb).arg(w.group); };
}

} // namespace

TEST(AnswerRoutes, AnEditorsRouteRunsAtItsPlaceAmongTheTablesRows)
{
    DecoderHarness h;
    h.handle({TRoute::CalculateParameters});
    TAskFlag mine, block; // the AND editor's and the input editor's own flags, moved out of the decoder
    QStringList order;
    TAnswerRoute r = h.decoder->Route(P::SWCAskAnd, QStringLiteral("SWCAskAnd"), record(order, "SWCAskAnd"), &mine);
    TAnswerRoute b = h.decoder->Route(P::PQNAskBlock, QStringLiteral("PQNAskBlock"),
                                      [&](const TAnswerWord &) { order << QStringLiteral("PQNAskBlock"); }, &block);
    // Record the table's row into the same list.
    h.decoder->Register(TRoute::CalculateParameters, [&](const TRouteArgs &) { order << QStringLiteral("AskParam916"); });
    QStringList after;
    TAnswerRoute late = h.decoder->Route(TAnswerPlace{11, TAskFlag::Group(15), P::AfterSystem.rank},
                                         QStringLiteral("Sample"), record(after, "Sample"));
    h.decoder->AskParam916 = true;
    block = true;
    mine = true;
    h.word(9, System(15));
    EXPECT_EQ(order, (QStringList{"PQNAskBlock", "SWCAskAnd(9,15)", "AskParam916"}));
    EXPECT_EQ(after, QStringList{"Sample(9,15)"}); // no flag: every word of its groups
    EXPECT_FALSE(mine);

    // Released: its flag is cancelled and the route no longer offered.
    mine = true;
    r.Release();
    EXPECT_FALSE(r.Active());
    EXPECT_FALSE(mine);
    mine = true;
    order.clear();
    h.word(10, System(15));
    EXPECT_TRUE(order.isEmpty());
    h.word(11, System(3)); // another group: not the sample's
    EXPECT_EQ(after, (QStringList{"Sample(9,15)", "Sample(10,15)"}));
}

TEST(AnswerRoutes, HandlesGoWithTheirScopeAndNeverOutliveTheDecoder)
{
    DecoderHarness h;
    const int table = h.decoder->RouteCount();
    QStringList calls;
    {
        TAnswerRoute r = h.decoder->Route(P::Value, QStringLiteral("values"), record(calls, "value"));
        TRouteHandle t = h.decoder->Handle(TRoute::CalculateParameters, [&](const TRouteArgs &) { calls << "parameters"; });
        EXPECT_EQ(h.decoder->RouteCount(), table + 1);
        EXPECT_TRUE(h.decoder->Registered(TRoute::CalculateParameters));
        h.word(5, 0x73);
        TAnswerRoute moved = std::move(r);
        EXPECT_FALSE(r.Active());
        EXPECT_TRUE(moved.Active());
    }
    EXPECT_EQ(h.decoder->RouteCount(), table);
    EXPECT_FALSE(h.decoder->Registered(TRoute::CalculateParameters));
    h.word(6, 0x73);
    EXPECT_EQ(calls, QStringList{"value(5,3)"});

    // A handle does not take down a handler registered after it.
    TRouteHandle first = h.decoder->Handle(TRoute::CalculateParameters, [](const TRouteArgs &) {});
    h.decoder->Register(TRoute::CalculateParameters, [](const TRouteArgs &) {});
    first.Release();
    EXPECT_TRUE(h.decoder->Registered(TRoute::CalculateParameters));

    // Handles kept beyond the decoder are harmless.
    TAnswerRoute kept = h.decoder->Route(P::Value, QStringLiteral("kept"), record(calls, "kept"));
    TAskFlag flag;
    TAnswerRoute withFlag = h.decoder->Route(P::AKQAskUsedMember, QStringLiteral("flagged"), record(calls, "f"), &flag);
    h.decoder.reset();
    EXPECT_FALSE(kept.Active());
    kept.Release();
    flag = true;
    EXPECT_TRUE(flag);
    EXPECT_FALSE(flag.Attached());
}

TEST(AnswerRoutes, AHandlerThatThrowsIsLoggedTheOthersRunAndTheNextWordIsHandled)
{
    DecoderHarness h;
    LogCapture log;
    QStringList calls;
    TAskFlag a, b;
    TAnswerRoute ra = h.decoder->Route(P::SWCAskAnd, QStringLiteral("TframeAndLogic.SWCAskAnd"),
                                       [](const TAnswerWord &) { throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("frame gone")); },
                                       &a);
    TAnswerRoute rb = h.decoder->Route(P::QTHAskVW, QStringLiteral("TframeQTH.QTHAskVW"), record(calls, "QTH"), &b);
    a = true;
    b = true;
    h.word(16, System(15));
    EXPECT_TRUE(log.contains(QStringLiteral("MainForm Translatedata: TframeAndLogic.SWCAskAnd: EAccessViolation: frame gone")));
    EXPECT_EQ(calls, QStringList{"QTH(16,15)"});
    EXPECT_EQ(h.view.plainMonitor(), (QStringList{"System 15 16 - ", "--------------"}));
    EXPECT_EQ(h.decoder->LastUsedFct, 11);
    b = true;
    h.word(17, System(15));
    EXPECT_EQ(calls, (QStringList{"QTH(16,15)", "QTH(17,15)"}));
}

// A flag waits 2 s for its answer, and no longer than the next question.
TEST(AskFlags, StaleFlagsTakeNoAnswerOfAnotherQuestion)
{
    struct Case {
        const char *name;
        // Steps: "ask A", "ask B" (set the flag, send its question), "answer N" (a
        // System word of group 15 with LSB N), "wait N" (ms), "close A" (the
        // editor of A goes), "flag C" (a main-window flag set, no question),
        // "show N" (member N becomes the one shown; 12 is at first).
        std::vector<QString> steps;
        QStringList calls;
    };
    const std::vector<Case> cases = {
        {"answer in time", {"ask A", "wait 1999", "answer 7"}, {"A(7)"}},
        {"answer late", {"ask A", "wait 2001", "answer 7"}, {}},
        {"a second question before the first answer", {"ask A", "wait 300", "ask B", "answer 7", "answer 8"}, {"B(8)"}},
        {"the first module stays silent: the second answer is lost, never given to the wrong question",
         {"ask A", "wait 300", "ask B", "answer 8", "wait 2001", "answer 9"},
         {}},
        {"the same question twice: the second answer is taken", {"ask A", "wait 300", "ask A", "answer 7", "answer 8"}, {"A(8)"}},
        {"editor closed while waiting", {"ask A", "wait 300", "close A", "answer 7"}, {}},
        {"editor closed while waiting, another flag set meanwhile",
         {"ask A", "close A", "flag C", "answer 7", "answer 8"},
         {"C(8)"}},
        {"a question asked after the window: a late answer is then taken (no sign tells them apart)",
         {"ask A", "wait 2100", "ask B", "answer 7"},
         {"B(7)"}},
        {"two flags of one question both take its answer", {"flag C", "ask B", "answer 5"}, {"B(5)", "C(5)"}},
        // An answer is the member's that was shown when it was asked.
        {"another member chosen before the answer", {"ask A", "show 40", "answer 7"}, {}},
        {"a main-window flag with another member chosen", {"flag C", "show 40", "answer 7"}, {}},
        {"the member asked shown again before the answer", {"ask A", "show 40", "show 12", "answer 7"}, {"A(7)"}},
        {"asked of the member chosen", {"show 40", "ask A", "answer 7"}, {"A(7)"}},
    };
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        trv::fake::FakeBus bus;
        bus.setEcho(false);
        ASSERT_TRUE(bus.listenTcp());
        h.link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("x"), false);
        ASSERT_TRUE(waitFor([&] { return h.link->tcpConnected(); }));
        QStringList calls;
        auto flagA = std::make_unique<TAskFlag>();
        TAskFlag flagB;
        auto routeA = std::make_unique<TAnswerRoute>(
            h.decoder->Route(P::SWCAskAnd, QStringLiteral("A"), [&](const TAnswerWord &w) { calls << QStringLiteral("A(%1)").arg(w.lsb); }, flagA.get()));
        TAnswerRoute routeB =
            h.decoder->Route(P::SWCAskOr, QStringLiteral("B"), [&](const TAnswerWord &w) { calls << QStringLiteral("B(%1)").arg(w.lsb); }, &flagB);
        h.decoder->Register(TRoute::CalculateParameters, [&](const TRouteArgs &a) {
            calls << QStringLiteral("C(%1)").arg(a.value2);
        });
        for (const QString &step : c.steps) {
            const QStringList p = step.split(QLatin1Char(' '));
            if (step == QLatin1String("ask A")) {
                *flagA = true;
                ASSERT_TRUE(h.link->SendDS(3, false, 0));
            } else if (step == QLatin1String("ask B")) {
                flagB = true;
                ASSERT_TRUE(h.link->SendDS(5, false, 0));
            } else if (step == QLatin1String("flag C")) {
                h.decoder->AskParam916 = true;
            } else if (step == QLatin1String("close A")) {
                routeA.reset();
                flagA.reset();
            } else if (p[0] == QLatin1String("answer")) {
                h.word(p[1].toInt(), System(15));
            } else if (p[0] == QLatin1String("wait")) {
                clock->advance(p[1].toInt());
            } else if (p[0] == QLatin1String("show")) {
                const auto &m = h.members.members;
                const auto it = std::find_if(m.begin(), m.end(), [&](const TBusMember &b) { return b.MemberID == p[1]; });
                ASSERT_NE(it, m.end());
                h.members.currentMember = int(it - m.begin());
            }
        }
        EXPECT_EQ(calls, c.calls);
        h.link->ResetConnection(false);
    }
    trv::setClock(nullptr);
}

TEST(AskFlags, TheDecodersOwnFlagsGoStaleToo)
{
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    {
        DecoderHarness h;
        h.handle({TRoute::CalculateParameters});
        h.decoder->AskParam18 = true; // the chain's first question
        h.word(0x0A, System(15));
        EXPECT_TRUE(h.decoder->AskParam916);
        clock->advance(2001); // the module never answers the chained question
        EXPECT_FALSE(h.decoder->AskParam916);
        h.word(0x05, System(15)); // some later answer
        EXPECT_TRUE(h.calls.isEmpty());
        // A flag copied out (to look at) follows the clock as well.
        h.decoder->AskParam916 = true;
        const TAskFlag copy = h.decoder->AskParam916;
        EXPECT_TRUE(copy);
        clock->advance(2001);
        EXPECT_FALSE(copy);
    }
    trv::setClock(nullptr);
}

// A flag's mask names the words its answer comes in, and a late answer is
// passed over only in those: with the keypad's two questions in flight, a
// System word another flag waits for is not taken for the keypad's late
// answer, and the keypad takes the answer to its last question only.
TEST(AskFlags, ALateAnswerIsSkippedOnlyInTheWordsItComesIn)
{
    auto clock = std::make_shared<trv::ManualClock>();
    trv::setClock(clock);
    {
        DecoderHarness h;
        trv::fake::FakeBus bus;
        bus.setEcho(false);
        ASSERT_TRUE(bus.listenTcp());
        h.link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("x"), false);
        ASSERT_TRUE(waitFor([&] { return h.link->tcpConnected(); }));
        h.handle({TRoute::AQP_ProcessQuery}, true);
        QStringList calls;
        h.decoder->Register(TRoute::CalculateParameters, [&](const TRouteArgs &a) {
            calls << QStringLiteral("Param916(%1)").arg(a.value2);
        });
        auto askKeypad = [&](int value) {
            h.decoder->AQPAskBlock = true;
            h.decoder->ReadData = 0;
            ASSERT_TRUE(h.link->SendDS(value, false, 8));
        };
        auto keypadAnswer = [&](int lsb, int msb) {
            // From the keypad asked, the member shown (group 2).
            h.words({{lsb, Readout(2)}, {0, Readout(2)}, {msb, Readout(2)}, {0xA5, Readout(2)}});
        };

        askKeypad(0);
        askKeypad(2); // before the first was answered
        h.decoder->AskParam916 = true;
        h.word(7, System(15)); // no keypad answer: taken by the flag that waits for it
        EXPECT_EQ(calls, QStringList{"Param916(7)"});
        keypadAnswer(0x11, 0x22); // the first keypad question's, late
        EXPECT_TRUE(h.calls.isEmpty());
        EXPECT_TRUE(h.decoder->AQPAskBlock);
        keypadAnswer(0x55, 0x66); // the second's
        EXPECT_EQ(h.calls, QStringList{"AQP_ProcessQuery(85,0,102,)"});
        EXPECT_FALSE(h.decoder->AQPAskBlock);

        // A route whose flag misses groups its answers come in is reported;
        // a flag without any group answers in group 15.
        LogCapture log;
        TAskFlag narrow{TAskFlag::Group(2)};
        TAnswerRoute wrong = h.decoder->Route(P::SWCAskOr, QStringLiteral("Narrow"), record(calls, "Narrow"), &narrow);
        EXPECT_TRUE(log.contains(QStringLiteral("its ask flag misses some of the groups it is answered in")));
        const TAskFlag none{0};
        EXPECT_EQ(none.Groups(), TAskFlag::Group(15));
        h.link->ResetConnection(false);
    }
    trv::setClock(nullptr);
}

// A module answers in Readout words of its own group: a question asked of
// the member shown takes Readout words of that member's group only, so a
// read-out of the clock or of a keypad block is not filled with the words
// another module puts on the bus meanwhile. With no member shown the
// question takes them from any group, as before.
TEST(AskFlags, AReadoutAnswerIsTakenOnlyFromTheGroupOfTheMemberAsked)
{
    enum Asker { ClockTime, KeypadBlock };
    const struct {
        const char *name;
        Asker asker;
        bool memberShown;
        std::vector<std::pair<int, int>> words; // lsb, group of each Readout word
        QStringList taken;
    } cases[] = {
        {"clock, another module between", ClockTime, true,
         {{1, 2}, {2, 2}, {90, 5}, {3, 2}, {4, 2}, {91, 7}, {5, 2}, {6, 2}, {7, 2}},
         {"1", "2", "3", "4", "5", "6"}},
        {"clock, no member shown", ClockTime, false, {{1, 2}, {90, 5}, {3, 2}}, {"1", "90", "3"}},
        {"keypad block, another module between", KeypadBlock, true,
         {{0x11, 2}, {0x99, 4}, {0, 2}, {0x22, 2}, {0x98, 4}, {0xA5, 2}},
         {"AQP_ProcessQuery(17,0,34,)"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DecoderHarness h;
        h.handle({TRoute::AQP_ProcessQuery}, true);
        if (!c.memberShown)
            h.members.currentMember = -1;
        TAskFlag time{TAskFlag::AnyReadoutGroup, 6};
        QStringList taken;
        TAnswerRoute r = h.decoder->Route(P::Readout, QStringLiteral("RTCAskTime"),
                                          [&](const TAnswerWord &w) { taken << QString::number(w.lsb); }, &time);
        if (c.asker == ClockTime) {
            time.Ask();
        } else {
            h.decoder->ReadData = 0;
            h.decoder->AQPAskBlock = true;
        }
        for (const auto &[lsb, group] : c.words)
            h.word(lsb, Readout(group));
        EXPECT_EQ((c.asker == ClockTime ? taken : h.calls).join(QLatin1Char(' ')).toStdString(),
                  c.taken.join(QLatin1Char(' ')).toStdString());
    }
}
