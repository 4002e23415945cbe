// Series of bus steps on the manual clock against the fake bus: order and
// spacing, whole batches, events during a wait, cancel, a link that drops,
// answers and their time-out, and two series on one page.
#include "LinkHarness.h"

#include "bus/BusSequence.h"
#include "platform/core/Clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace trv::test;
using End = TBusSequence::TEnd;

namespace {

// Runs TBusSequence objects over a TCP link to the harness's fake bus while a ManualClock supplies
// the time, so a wait ends when a test advances that clock and not before. A test adds steps,
// calls Start, moves the clock and then reads the outcome in two places: the TResult that a call
// back stored, which holds the series' own words, and the words that arrived on the bus. The cases
// of a table share one link, one clock and one page, so the loops first clear what the case before
// them left behind.
struct Stamped {
    qint64 at;
    int lsb, msb;
    bool operator==(const Stamped &o) const { return at == o.at && lsb == o.lsb && msb == o.msb; }
};

// GoogleTest finds this operator through the namespace of Stamped and uses it to print readable
// words, instead of raw bytes, when two vectors of stamps differ.
std::ostream &operator<<(std::ostream &os, const Stamped &s)
{
    return os << "(" << s.at << ": " << s.lsb << "," << s.msb << ")";
}

// Takes ints so that the tables can mix decimal and hex literals. The casts keep the low eight
// bits, so values have to stay within 0 to 255: 256 would go out as 0.
std::vector<TBusWord> words(std::initializer_list<std::pair<int, int>> ws)
{
    std::vector<TBusWord> out;
    for (auto [l, m] : ws)
        out.push_back(TBusWord{std::uint8_t(l), std::uint8_t(m)});
    return out;
}

// Widens the bytes to int so that results compare directly with the literal tables and a failure
// prints numbers, not characters.
std::vector<std::pair<int, int>> pairs(const std::vector<TBusWord> &ws)
{
    std::vector<std::pair<int, int>> out;
    for (const TBusWord &w : ws)
        out.emplace_back(w.Lsb, w.Msb);
    return out;
}

class Sequence : public ::testing::Test {
protected:
    // The manual clock is installed before the harness is built, so whatever asks for the clock
    // from then on gets this one. If the connection fails, the ASSERT skips the test body, but
    // TearDown still runs; the link object it uses exists by then.
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        h = std::make_unique<LinkHarness>();
        ASSERT_TRUE(h->connectTcp());
        // When each word left, on the manual clock.
        QObject::connect(h->link.get(), &ZavBusConnection::wordSent, [this](quint8 l, quint8 m) {
            stamps.push_back(Stamped{clock->elapsedMs(), l, m});
        });
    }
    // Takes things down in reverse: the link is closed and the harness destroyed while the clock
    // and the vectors its signal handler writes to still exist, and the global clock is released
    // last.
    void TearDown() override
    {
        h->link->ResetConnection(false);
        h.reset();
        trv::setClock(nullptr);
    }
    // The call back appends a copy of the result instead of overwriting one. That lets a test
    // require a size of 1, which catches a series that ends twice as well as one that does not
    // end. It captures the fixture, so it must not outlive it.
    TBusSequence::TFinished keep()
    {
        return [this](const TBusSequence::TResult &r) {
            results.push_back(r);
        };
    }

    std::shared_ptr<trv::ManualClock> clock;
    std::unique_ptr<LinkHarness> h;
    std::vector<Stamped> stamps;
    std::vector<TBusSequence::TResult> results;
    // The widget a series disables while it runs and enables when it ends. It is also what makes
    // two series queue: those given the same page run in turn, those with different pages overlap.
    QWidget page;
};

} // namespace

TEST_F(Sequence, OrderAndSpacingAreKeptAndTheCallsWordsAreCounted)
{
    TBusSequence seq(QStringLiteral("TframeTest.btnProgramClick"), &page, h->link.get());
    seq.Batch(words({{1, 0xF2}, {2, 3}, {3, 0}}))
        .Wait(900)
        .Call([&] { return h->link->SendStatus(false); }) // member 2.17: (17, 0x52)
        .Wait(900)
        .Batch(words({{4, 0}}));
    ASSERT_TRUE(seq.Start(keep()));
    EXPECT_FALSE(page.isEnabled());
    // 899 and then 1 pin the end of the wait to exactly 900 ms: a fourth word at 899 would be
    // early, three words at 900 would be late.
    clock->advance(899);
    EXPECT_EQ(stamps.size(), 3u);
    clock->advance(1);
    EXPECT_EQ(stamps.size(), 4u);
    clock->advance(900);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(stamps, (std::vector<Stamped>{{0, 1, 0xF2}, {0, 2, 3}, {0, 3, 0}, {900, 17, 0x52}, {1800, 4, 0}}));
    EXPECT_EQ(results[0].end, End::Completed);
    // Waits count as steps too: batch, wait, call, wait, batch make 5.
    EXPECT_EQ(results[0].stepsDone, 5);
    // The word (17, 0x52) was built inside the call and not handed to the series, yet it belongs
    // to the series' words, in its place between the two batches.
    EXPECT_EQ(pairs(results[0].sent), (std::vector<std::pair<int, int>>{{1, 0xF2}, {2, 3}, {3, 0}, {17, 0x52}, {4, 0}}));
    EXPECT_TRUE(page.isEnabled());
    // And on the wire, in that order.
    EXPECT_EQ(h->sentWords(5), (Words{{1, 0xF2}, {2, 3}, {3, 0}, {17, 0x52}, {4, 0}}));
}

TEST_F(Sequence, AnHourOfSpacingRunsInNoWallTime)
{
    // With nullptr for the page the series runs without a widget to disable.
    TBusSequence seq(QStringLiteral("TframeTest.Sweep"), nullptr, h->link.get());
    // i % 200 keeps the last argument between 0 and 199, so it fits in a byte. A line gives three
    // words, hence the 12000 expected below.
    for (int i = 0; i < 4000; ++i) // 4000 lines, 900 ms apart: an hour of bus time
        seq.Batch(ZavBusConnection::ProgramStepWords(TBusMember{QStringLiteral("12"), 2, 17, 1, QString(), {}}, 0, 0, i % 200)).Wait(900);
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(seq.Start(keep()));
    // One advance has to carry the series through 4000 waits, although each wait is armed only
    // when the one before it has ended. It must therefore be timed from that moment and not from
    // the end of the advance, or the series would stop after the first.
    clock->advance(4000 * 900);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].end, End::Completed);
    EXPECT_EQ(results[0].sent.size(), 12000u);
    EXPECT_EQ(clock->elapsedMs(), 3600000);
    EXPECT_LT(wall.elapsed(), 20000); // CPU only, however loaded the machine
}

TEST_F(Sequence, BatchesOfTwoSeriesNeverMix)
{
    // A page of its own for B. On the same page B would wait until A had ended and the batches
    // could not interleave.
    QWidget other;
    TBusSequence a(QStringLiteral("A"), &page, h->link.get());
    TBusSequence b(QStringLiteral("B"), &other, h->link.get());
    // A sends at 0 and 100 ms, B at 50 and 150 ms, so the batches alternate. The second byte tells
    // whose word it is: 1 for A, 2 for B.
    a.Batch(words({{1, 1}, {2, 1}, {3, 1}})).Wait(100).Batch(words({{4, 1}, {5, 1}, {6, 1}}));
    b.Wait(50).Batch(words({{1, 2}, {2, 2}, {3, 2}})).Wait(100).Batch(words({{4, 2}, {5, 2}}));
    std::vector<TBusWord> sentByA, sentByB;
    ASSERT_TRUE(a.Start([&](const TBusSequence::TResult &r) { sentByA = r.sent; }));
    ASSERT_TRUE(b.Start([&](const TBusSequence::TResult &r) { sentByB = r.sent; }));
    clock->advance(300);
    EXPECT_EQ(h->sentWords(11), (Words{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {4, 2}, {5, 2}}));
    // Each series counts its own words only, though the other's went out
    // between them on the same link.
    EXPECT_EQ(pairs(sentByA), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
    EXPECT_EQ(pairs(sentByB), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}));
}

TEST_F(Sequence, TheWindowHandlesEventsAndWordsDuringAWait)
{
    TBusSequence seq(QStringLiteral("TframeTest.btnProgramClick"), &page, h->link.get());
    seq.Batch(words({{1, 0}})).Wait(900).Batch(words({{2, 0}}));
    ASSERT_TRUE(seq.Start(keep()));
    bool queuedCallRan = false;
    // This timer and the injected word depend on the Qt event loop and real time, not on the
    // manual clock. Both can arrive only if a waiting series gives control back to the loop; a
    // blocking wait would let waitFor run out after 3 seconds.
    QTimer::singleShot(0, [&] { queuedCallRan = true; });
    h->bus.inject(44, 0xB0);
    // No clock advance: the series waits, the event loop turns.
    ASSERT_TRUE(waitFor([&] { return !h->words.empty() && queuedCallRan; }, 3000));
    EXPECT_EQ(h->words.front().Lsb, 44);
    EXPECT_TRUE(seq.Running());
    EXPECT_TRUE(results.empty());
    clock->advance(900);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].end, End::Completed);
}

TEST_F(Sequence, HowASeriesEnds)
{
    // build adds the steps before Start; during acts between Start and the final advance.
    // stepsDone counts completed steps, and step is the label of the one that stopped the series,
    // empty where a series completes or is cancelled.
    struct Case {
        const char *name;
        std::function<void(TBusSequence &, LinkHarness &)> build;
        std::function<void(TBusSequence &, LinkHarness &, trv::ManualClock &)> during;
        End end;
        std::vector<std::pair<int, int>> sent;
        int stepsDone;
        QString step;
    };
    const auto noop = [](TBusSequence &, LinkHarness &, trv::ManualClock &) {};
    const std::vector<Case> cases = {
        {"cancelled during a wait",
         [](TBusSequence &s, LinkHarness &) { s.Batch(words({{1, 0}})).Wait(900).Batch(words({{2, 0}})); },
         [](TBusSequence &s, LinkHarness &, trv::ManualClock &c) {
             // Cancelled 400 ms into a wait of 900: the batch counts as done, the wait does not,
             // and the later advance past 900 must not send (2, 0).
             c.advance(400);
             s.Cancel();
         },
         End::Cancelled, {{1, 0}}, 1, QString()},
        {"cancelled by its own call",
         [](TBusSequence &s, LinkHarness &) {
             // The call cancels the series it runs in and still returns true. It counts as a
             // completed step, but the batch behind it is not sent.
             s.Call([&s] {
                  s.Cancel();
                  return true;
              }).Batch(words({{2, 0}}));
         },
         noop, End::Cancelled, {}, 1, QString()},
        {"a builder that fails with the link up",
         [](TBusSequence &s, LinkHarness &lh) {
             // The first call sends its three words and counts as step 1. The second returns false
             // while the link is up, so the end is StepFailed with the label "check", not
             // LinkFailed.
             s.Call([&lh] { return lh.link->SendDataSetDetailACT(1, 2, 3, &lh.data); })
                 .Call([] { return false; }, QStringLiteral("check"))
                 .Batch(words({{9, 9}}));
         },
         noop, End::StepFailed, {{17, 0xF2}, {1, 2}, {3, 0}}, 1, QStringLiteral("check")},
        {"a step that throws",
         [](TBusSequence &s, LinkHarness &) {
             // The exception must not leave Start: the series catches it and reports the step as
             // failed, with no step done.
             s.Call([]() -> bool { throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("gone")); }, QStringLiteral("read"));
         },
         noop, End::StepFailed, {}, 0, QStringLiteral("read")},
        {"answered in time",
         [](TBusSequence &s, LinkHarness &lh) {
             s.Call([&lh] { return lh.link->SendDS(7, false, 0); }).AwaitAnswer(2000).Batch(words({{5, 5}}));
         },
         [](TBusSequence &s, LinkHarness &, trv::ManualClock &c) {
             // The answer comes 1 ms before the limit of 2000. The loop then advances another
             // 5000, well past the old limit, which must not end the series a second time.
             c.advance(1999);
             s.Answered();
         },
         End::Completed, {{7, 224}, {17, 210}, {5, 5}}, 3, QString()},
        {"no answer in time",
         [](TBusSequence &s, LinkHarness &lh) {
             // Nobody calls Answered, so the limit of 2000 passes during the final advance. The
             // call is the one step done; the label reported is that of AwaitAnswer.
             s.Call([&lh] { return lh.link->SendDS(7, false, 0); }).AwaitAnswer(2000, QStringLiteral("value")).Batch(words({{5, 5}}));
         },
         noop, End::TimedOut, {{7, 224}, {17, 210}}, 1, QStringLiteral("value")},
        // Last: the fake bus closes its clients.
        {"the link drops during a wait",
         [](TBusSequence &s, LinkHarness &) {
             s.Batch(words({{1, 0xF2}, {2, 0}, {3, 0}}), QStringLiteral("line 3")).Wait(900).Batch(words({{1, 0xF2}, {2, 0}, {4, 0}}), QStringLiteral("line 4"));
         },
         [](TBusSequence &, LinkHarness &lh, trv::ManualClock &) {
             lh.bus.closeClients();
             // The link learns of the closed socket only when the event loop turns, so this has to
             // be seen before the clock moves on. A failing ASSERT here leaves the lambda, not the
             // test.
             ASSERT_TRUE(waitFor([&] { return !lh.link->tcpConnected(); }, 3000));
         },
         End::LinkFailed, {{1, 0xF2}, {2, 0}, {3, 0}}, 2, QStringLiteral("line 4")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        ASSERT_TRUE(h->link->tcpConnected());
        TBusSequence seq(QStringLiteral("TframeTest.Run"), &page, h->link.get());
        c.build(seq, *h);
        ASSERT_TRUE(seq.Start(keep()));
        c.during(seq, *h, *clock);
        // Longer than the waits and time-outs in the table, the longest being 2000, so a case has
        // ended by now and anything it still did late would show.
        clock->advance(5000);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].end, c.end);
        EXPECT_EQ(pairs(results[0].sent), c.sent);
        EXPECT_EQ(results[0].stepsDone, c.stepsDone);
        EXPECT_EQ(results[0].step, c.step);
        EXPECT_EQ(results[0].linkFailed(), c.end == End::LinkFailed);
        EXPECT_TRUE(page.isEnabled());
        EXPECT_FALSE(seq.Running());
    }
}

TEST_F(Sequence, ABatchWithTheLinkDownSendsNoneOfItsWords)
{
    h->link->ResetConnection(false);
    TBusSequence seq(QStringLiteral("TframeTest.Run"), &page, h->link.get());
    seq.Batch(ZavBusConnection::ProgramStepWords(TBusMember{QStringLiteral("12"), 2, 17, 1, QString(), {}}, 1, 2, 3));
    // Start returns true even though the link is down: the failure travels through the call back.
    // The result is there without an advance, so the first step runs inside Start.
    ASSERT_TRUE(seq.Start(keep()));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].end, End::LinkFailed);
    EXPECT_TRUE(results[0].sent.empty());
    EXPECT_EQ(results[0].stepsDone, 0);
}

TEST_F(Sequence, TwoSeriesOnOnePageRunOneAfterTheOther)
{
    trv::test::LogCapture log;
    TBusSequence first(QStringLiteral("First"), &page, h->link.get());
    TBusSequence second(QStringLiteral("Second"), &page, h->link.get());
    first.Batch(words({{1, 0}})).Wait(900).Batch(words({{2, 0}}));
    second.Batch(words({{3, 0}})).Wait(100).Batch(words({{4, 0}}));
    std::vector<QString> order;
    ASSERT_TRUE(first.Start([&](const TBusSequence::TResult &) {
        order.push_back(QStringLiteral("first ended"));
        EXPECT_FALSE(page.isEnabled()); // the second waits
    }));
    // Start accepts a series that can only queue. Its first word has to wait until the first
    // series has ended at 900 ms.
    ASSERT_TRUE(second.Start([&](const TBusSequence::TResult &) { order.push_back(QStringLiteral("second ended")); }));
    EXPECT_TRUE(second.Queued());
    EXPECT_TRUE(log.contains(QStringLiteral("Second: waits for the series running on its page")));
    // A series that runs takes no second start and no more steps.
    EXPECT_FALSE(first.Start());
    // The refused batch is logged and dropped; (9, 9) is absent from the words checked at the end.
    first.Batch(words({{9, 9}}));
    EXPECT_TRUE(log.contains(QStringLiteral("First: a step (batch) is not added to a series that runs")));
    // Ends the first series and starts the second within the same advance: (3, 0) leaves at 900,
    // so 100 ms more are enough for (4, 0). The page stays disabled across the change.
    clock->advance(900);
    EXPECT_EQ(order, (std::vector<QString>{"first ended"}));
    EXPECT_FALSE(page.isEnabled());
    clock->advance(100);
    EXPECT_EQ(order, (std::vector<QString>{"first ended", "second ended"}));
    EXPECT_TRUE(page.isEnabled());
    EXPECT_EQ(h->sentWords(4), (Words{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST_F(Sequence, ASeriesThatGoesHandsThePageOnAndCallsNoOneBack)
{
    page.setEnabled(true);
    auto first = std::make_unique<TBusSequence>(QStringLiteral("First"), &page, h->link.get());
    TBusSequence second(QStringLiteral("Second"), &page, h->link.get());
    first->Batch(words({{1, 0}})).Wait(900).Batch(words({{2, 0}}));
    second.Batch(words({{3, 0}}));
    int calls = 0;
    first->Start([&](const TBusSequence::TResult &) { ++calls; });
    second.Start(keep());
    // The destructor itself hands the page over: the second series has run to its end by the next
    // line, with no clock advance. The first one's call back stays silent.
    first.reset(); // its editor closed mid-series
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].end, End::Completed);
    EXPECT_TRUE(page.isEnabled());
    // Goes past the 900 ms of the destroyed series, to show that its pending wait no longer sends
    // (2, 0).
    clock->advance(1000);
    EXPECT_EQ(h->sentWords(2), (Words{{1, 0}, {3, 0}}));

    // A series started again from its own call back runs after it.
    TBusSequence again(QStringLiteral("Again"), &page, h->link.get());
    int runs = 0;
    // A std::function, because the lambda passes itself to Start. By the time it is called the
    // series takes steps again: ends 1 and 2 add a batch and restart, end 3 stops, so runs is 3.
    std::function<void(const TBusSequence::TResult &)> restart = [&](const TBusSequence::TResult &) {
        if (++runs < 3) {
            again.Batch(words({{runs, 7}}));
            again.Start(restart);
        }
    };
    again.Batch(words({{0, 7}}));
    again.Start(restart);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(page.isEnabled());
}

// Member 12 (2.17) is shown when each series starts; the installer picks
// member 40 (5.3) during the wait. Nothing reaches 40; 12 gets every word
// of a step that names it and none of a step that reads what is shown.
TEST_F(Sequence, AStepThatRunsLaterStaysWithItsMember)
{
    struct Case {
        const char *name;
        std::function<void(TBusSequence &, LinkHarness &)> build;
        End end;
        std::vector<std::pair<int, int>> sent;
        std::vector<QString> toSync;
    };
    const std::vector<Case> cases = {
        {"a member's series stops before a step that reads the member shown",
         [](TBusSequence &s, LinkHarness &lh) {
             // ForMember ties the series to the member shown at Start. The first call goes out at
             // once to 12. At 400 ms SendParameters would read the member shown, by then 40, so
             // the series stops, and 12 is listed because its programming is unfinished.
             s.ForMember()
                 .Call([&lh] { return lh.link->SendDataSetDetailACT(1, 0, 5); })
                 .Wait(400)
                 .Call([&lh] { return lh.link->SendParameters(); }, QStringLiteral("parameters"));
         },
         End::MemberLeft, {{17, 0xF2}, {1, 0}, {5, 0}}, {QStringLiteral("12")}},
        {"a member's question series is not listed to synchronise",
         [](TBusSequence &s, LinkHarness &lh) {
             s.ForMember(TBusSequence::TMemberUse::Asks).Wait(400).Call([&lh] { return lh.link->SendDS(3, false, 0); });
         },
         End::MemberLeft, {}, {}},
        {"a programming step names its member and reaches it",
         [](TBusSequence &s, LinkHarness &lh) {
             // Program names its member, so SendParameters at 400 ms is addressed to 12, with (17,
             // 0xF2), although 40 is shown. Nothing is left undone and the list stays empty.
             s.Wait(400)
                 .Program(QStringLiteral("12"), [&lh] { return lh.link->SendParameters(); })
                 .Program(QStringLiteral("12"), [&lh] { return lh.link->SendDataSetDetailACT(9, 0, 6); });
         },
         End::Completed, {{17, 0xF2}, {0, 0}, {0, 0}, {17, 0xF2}, {9, 0}, {6, 0}}, {}},
        {"a line of the member shown is not written into another member",
         [](TBusSequence &s, LinkHarness &lh) {
             // Naming 12 is not enough here: ProgramALine takes its content from the line shown,
             // which now belongs to 40. The step is refused before a word leaves, and 12 is
             // listed.
             s.Wait(400).Program(QStringLiteral("12"), [&lh] { return lh.link->ProgramALine(false); }, QStringLiteral("line"));
         },
         End::MemberLeft, {}, {QStringLiteral("12")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        h->queue.toSync.clear();
        h->monitor.clear();
        h->data.currentMember = 0;
        h->data.currentLine = 0;
        h->bus.clearReceived();
        TBusSequence seq(QStringLiteral("TframeTest.Run"), &page, h->link.get());
        c.build(seq, *h);
        ASSERT_TRUE(seq.Start(keep()));
        // Falls between Start, where the first step runs, and the end of the wait at 400 ms, so
        // the member changes during the wait.
        clock->advance(100);
        // Member 40 and its line are shown now.
        h->data.currentMember = 1;
        TBusLine other;
        other.MemberID = QStringLiteral("40");
        other.ActionNr = 7;
        h->data.lines.push_back(other);
        h->data.currentLine = int(h->data.lines.size()) - 1;
        clock->advance(1000);
        h->data.lines.pop_back();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].end, c.end);
        EXPECT_EQ(pairs(results[0].sent), c.sent);
        // The low four bits of a Program word's second byte are the group: 0xF2 is group 2, and a
        // word for member 40 would carry 0xF5. The data words in the table have 0 there.
        for (const auto &w : results[0].sent)
            EXPECT_NE(w.Msb & 15, 5) << "a word for group 5";
        EXPECT_EQ(h->queue.toSync, c.toSync);
        EXPECT_EQ(h->monitorHas(QStringLiteral("TframeTest.Run")), c.end == End::MemberLeft);
        EXPECT_TRUE(page.isEnabled());
    }
}

// With the link closed nothing goes out, but whatever a series would have
// programmed is listed to synchronise, once per member; questions are not.
TEST_F(Sequence, ASeriesHeldBackByAClosedLinkListsWhatItWouldHaveProgrammed)
{
    struct Case {
        const char *name;
        std::function<void(TBusSequence &, LinkHarness &)> build;
        std::vector<QString> toSync;
    };
    // The list is built from what the steps declare, through ForMember, Program or a Program word
    // in a batch. The last case declares nothing, so nothing is listed although its call would
    // send parameters.
    const std::vector<Case> cases = {
        {"the member's programming series",
         [](TBusSequence &s, LinkHarness &lh) {
             s.ForMember().Call([&lh] { return lh.link->SendParameters(); }).Wait(400).Call([&lh] { return lh.link->ProgramALine(true); });
         },
         {QStringLiteral("12")}},
        {"programming steps of several members",
         [](TBusSequence &s, LinkHarness &lh) {
             // The first step already fails, yet the steps behind it count too. The list follows
             // first appearance and drops the repeat: 40, 12, 40 becomes 40, 12.
             for (const char *id : {"40", "12", "40"})
                 s.Program(QLatin1String(id), [&lh] { return lh.link->SendParameters(); }).Wait(1000);
         },
         {QStringLiteral("40"), QStringLiteral("12")}},
        {"fixed words with a Program word",
         [](TBusSequence &s, LinkHarness &) {
             // (3, 0xF5) is a Program word for address 3 in group 5, which is member 40. The two
             // words after it are its data, and 224 and 210 are 0xE0 and 0xD2, without the 0xF0 of
             // a Program word, so they add no member.
             s.Batch(words({{3, 0xF5}, {1, 2}, {3, 0}})).Batch(words({{7, 224}, {17, 210}}));
         },
         {QStringLiteral("40")}},
        {"a member's questions", [](TBusSequence &s, LinkHarness &lh) {
             s.ForMember(TBusSequence::TMemberUse::Asks).Call([&lh] { return lh.link->SendDS(3, false, 0); }).AwaitAnswer(2000);
         },
         {}},
        {"plain calls that name no member",
         [](TBusSequence &s, LinkHarness &lh) { s.Call([&lh] { return lh.link->SendParameters(); }); }, {}},
    };
    h->link->ResetConnection(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        h->queue.toSync.clear();
        TBusSequence seq(QStringLiteral("TframeTest.Run"), &page, h->link.get());
        c.build(seq, *h);
        ASSERT_TRUE(seq.Start(keep()));
        clock->advance(5000);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].end, End::LinkFailed);
        EXPECT_TRUE(results[0].sent.empty());
        EXPECT_EQ(h->queue.toSync, c.toSync);
    }
}

TEST_F(Sequence, ALinkThatDropsMidwayListsTheStepsItKeptBack)
{
    TBusSequence seq(QStringLiteral("TframeTest.Run"), &page, h->link.get());
    seq.Program(QStringLiteral("12"), [this] { return h->link->SendParameters(); })
        .Wait(900)
        .Program(QStringLiteral("40"), [this] { return h->link->SendParameters(); });
    ASSERT_TRUE(seq.Start(keep()));
    // The first step has already run inside Start, so the drop falls in the wait and leaves only
    // the step for 40 undone.
    h->bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !h->link->tcpConnected(); }, 3000));
    clock->advance(1000);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].end, End::LinkFailed);
    EXPECT_EQ(pairs(results[0].sent), (std::vector<std::pair<int, int>>{{17, 0xF2}, {0, 0}, {0, 0}}));
    // 12 got its words while the link stood; only 40 waits for the module.
    EXPECT_EQ(h->queue.toSync, std::vector<QString>{QStringLiteral("40")});
}
