// The bus link against the fake bus: connecting, receiving, the dispatch
// guard, chained requests and links that fail or vanish.
#include "LinkHarness.h"
#include "platform/core/NestedWait.h"

#include "data/uKVSXEAppIniSettings.h"
#include "platform/core/Clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <map>
#include <gtest/gtest.h>

using namespace trv::test;
using trv::fake::FakeBus;

TEST(BusLinkTcp, ConnectsReportsAndSendsLowByteFirst)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    EXPECT_EQ(h.connects, 1);
    EXPECT_EQ(h.unticks, 1);
    EXPECT_TRUE(h.monitorHas(QStringLiteral("Verbonden met 127.0.0.1/%1 (").arg(h.bus.tcpPort())));
    EXPECT_TRUE(h.link->SendData(5, 0x23, false));
    // Words lists pairs of low and high byte in the order in which the fake bus received them.
    EXPECT_EQ(h.sentWords(1), (Words{{5, 0x23}}));
}

TEST(BusLinkTcp, SafeProtocolSendsFourNullWordsEachAfterAnErase)
{
    LinkHarness h;
    std::vector<int> erasesBeforeWord;
    h.link->EraseBusMonitor = [&] { ++h.erases; };
    ASSERT_TRUE(h.connectTcp(true));
    // The null words are numbered in their low byte from 0 to 3; the high byte stays 0.
    EXPECT_EQ(h.sentWords(4), (Words{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(h.erases, 4);
    ASSERT_FALSE(h.monitor.isEmpty());
    // The connect line has to come after the last erase, or the erase would take it off the
    // monitor.
    EXPECT_TRUE(h.monitor.last().startsWith(QStringLiteral("Verbonden met ")));
}

TEST(BusLinkTcp, EmptyHostOnlyLogs)
{
    LinkHarness h;
    LogCapture log;
    h.link->SetConnection(QString(), 10001, QStringLiteral("x"), false);
    EXPECT_TRUE(log.contains(QStringLiteral("Cancelled SetConnection: No valid IP")));
    // Neither event may fire, as no attempt was begun.
    EXPECT_EQ(h.connects + h.disconnects, 0);
    EXPECT_TRUE(h.monitor.isEmpty());
    EXPECT_FALSE(h.link->isConnecting());
}

TEST(BusLinkTcp, PortOutOfRangeIsLoggedNotThrown)
{
    LinkHarness h;
    LogCapture log;
    // 70000 is above 65535, the highest TCP port. The error must end in the log: an exception
    // leaving SetConnection would fail this test.
    h.link->SetConnection(QStringLiteral("127.0.0.1"), 70000, QStringLiteral("x"), false);
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.SetConnection, Exception 3: ERangeError")));
    EXPECT_FALSE(h.link->isConnecting());
    EXPECT_FALSE(h.link->linkOpen());
}

TEST(BusLinkTcp, RefusedConnectIsReportedWithoutBlocking)
{
    LinkHarness h;
    QElapsedTimer t;
    t.start();
    h.link->SetConnection(QStringLiteral("127.0.0.1"), unusedPort(), QStringLiteral("x"), false);
    // SetConnection only starts the attempt. The refusal comes in through the event loop, which
    // waitFor runs below.
    EXPECT_LT(t.elapsed(), 500);
    ASSERT_TRUE(waitFor([&] { return h.monitorHas(QStringLiteral("Geen netwerkverbinding! (")); }, 3000));
    EXPECT_EQ(h.connects, 0);
    EXPECT_FALSE(h.link->linkOpen());
    EXPECT_FALSE(h.link->isConnecting());
}

TEST(BusLinkTcp, HostThatDoesNotAnswerTimesOutAfterTwoSeconds)
{
    trv::fake::SilentTcpHost silent;
    ASSERT_TRUE(silent.ok());
    auto clock = std::make_shared<trv::ManualClock>();
    // Set before the harness is built, so the link's time-out runs on the manual clock and moves
    // only with advance(). The inner block destroys the harness before the clock is taken away
    // again.
    trv::setClock(clock);
    {
        LinkHarness h;
        // This timer measures real time, independent of the manual clock.
        QElapsedTimer t;
        t.start();
        h.link->SetConnection(QStringLiteral("127.0.0.1"), silent.port(), QStringLiteral("x"), false);
        EXPECT_LT(t.elapsed(), 500); // the window never waits for the host
        ASSERT_TRUE(h.link->isConnecting());
        // One millisecond short of the limit the attempt must still be running; the next one ends
        // it. The reported time 12:00:02 is that of the manual clock, two seconds after its start.
        clock->advance(1999);
        EXPECT_TRUE(h.link->isConnecting());
        EXPECT_FALSE(h.monitorHas(QStringLiteral("Geen netwerkverbinding!")));
        clock->advance(1);
        EXPECT_TRUE(h.monitorHas(QStringLiteral("Geen netwerkverbinding! (12:00:02)")));
        EXPECT_FALSE(h.link->isConnecting());
        EXPECT_FALSE(h.link->tcpConnected());
        EXPECT_EQ(h.connects, 0);
    }
    // Drops the manual clock, so that later tests do not run on a time that stands still.
    trv::setClock(nullptr);
}

// Before any link was up there is nothing to break: a reset raises the
// disconnect, but the monitor does not begin with "Verbinding verbroken".
// A link that was up says its break once.
TEST(BusLinkTcp, ResetSaysABreakOnlyOfALinkThatWasUp)
{
    LinkHarness h;
    // Counts over the whole monitor, which is not cleared in between. The expected totals
    // therefore run 0, 0, 1, 1, 2.
    const auto breaks = [&] {
        int said = 0;
        for (const QString &l : h.monitor)
            said += l.startsWith(QStringLiteral("Verbinding verbroken (")) ? 1 : 0;
        return said;
    };
    // DisconnectEvent comes at each of these resets, with or without a link; only the monitor line
    // depends on a link having been up.
    h.link->ResetConnection(true);
    EXPECT_EQ(h.disconnects, 1);
    EXPECT_EQ(breaks(), 0);
    h.link->ResetConnection(true);
    EXPECT_EQ(h.disconnects, 2);
    EXPECT_EQ(breaks(), 0);
    // A link that was up breaks, said once.
    ASSERT_TRUE(h.connectSerial());
    h.link->ResetConnection(true);
    EXPECT_EQ(breaks(), 1);
    h.link->ResetConnection(true);
    EXPECT_EQ(breaks(), 1);
    // And anew after it was up again.
    ASSERT_TRUE(h.connectSerial());
    h.link->ResetConnection(true);
    EXPECT_EQ(breaks(), 2);
}

// Every break of an open link is on the monitor once, between its
// "Verbonden met" and what comes next: a peer that vanished and a link
// given up for a new connect alike.
TEST(BusLinkTcp, EveryBreakOfAnOpenLinkIsSaidOnceOnTheMonitor)
{
    // The second case does nothing by itself: the connect after breakIt meets a link that is still
    // open and has to give it up first.
    const struct {
        const char *name;
        std::function<void(LinkHarness &)> breakIt;
    } cases[] = {
        {"the peer vanishes", [](LinkHarness &h) {
             h.bus.closeClients();
             // The link must have noticed the loss before the next connect, or this case would be
             // the same as the one below.
             ASSERT_TRUE(waitFor([&] { return !h.link->tcpConnected(); }, 3000));
         }},
        {"connected again at once", [](LinkHarness &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkHarness h;
        ASSERT_TRUE(h.connectTcp());
        c.breakIt(h);
        ASSERT_TRUE(h.connectTcp());
        // Keeps only the lines about the state of the link. A failed connect is among them, so an
        // extra attempt that went wrong would show up in the list too.
        QStringList kinds;
        for (const QString &l : h.monitor)
            for (const char *k : {"Verbonden met", "Verbinding verbroken", "Geen netwerkverbinding"})
                if (l.startsWith(QLatin1String(k)))
                    kinds << QLatin1String(k);
        EXPECT_EQ(kinds, (QStringList{"Verbonden met", "Verbinding verbroken", "Verbonden met"}))
            << h.monitor.join(QLatin1Char('\n')).toStdString();
    }
}

// Words handed to the link just before it is reset (the program stops
// right after an upload) still reach the bus: the module is not left half
// written while its member has left the to-synchronise list. A link that
// was open tells its screens that it closed.
TEST(BusLinkTcp, WordsWrittenBeforeAResetStillGoOut)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    int closed = 0;
    QObject::connect(h.link.get(), &ZavBusConnection::linkClosed, [&] { ++closed; });
    Words expected;
    // The low byte wraps after 255 and the high byte runs from 0x30 to 0x3F: word 299 is 43 with
    // 0x3B. With so many words in a row, a loss or a swap shows in the comparison.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(h.link->SendData(i & 0xFF, 0x30 + (i % 16), false));
        expected.push_back({std::uint8_t(i & 0xFF), std::uint8_t(0x30 + (i % 16))});
    }
    h.link->ResetConnection(false); // no turn of the event loop in between
    // Checked before any event loop runs, so linkClosed must be raised inside ResetConnection
    // itself.
    EXPECT_EQ(closed, 1);
    // Here the event loop turns again and the fake bus reads what the link had still written
    // before it closed.
    EXPECT_EQ(h.sentWords(expected.size()), expected);
    h.link->ResetConnection(false);
    EXPECT_EQ(closed, 1) << "a link already closed tells nothing";
}

TEST(BusLinkTcp, SplitReadsDeliverWholeWordsInOrder)
{
    LinkHarness h;
    // The bytes of a word now reach the link in separate reads, so it has to hold a first byte
    // until its partner comes.
    h.bus.setSplitTcpWrites(true);
    ASSERT_TRUE(h.connectTcp());
    std::vector<TBusWord> expected;
    for (int i = 0; i < 20; ++i) {
        h.bus.inject(std::uint8_t(i), std::uint8_t(0x70 + (i & 15)));
        expected.push_back(TBusWord{std::uint8_t(i), std::uint8_t(0x70 + (i & 15))});
    }
    ASSERT_TRUE(waitFor([&] { return h.words.size() >= expected.size(); }, 3000));
    EXPECT_EQ(h.words, expected);
}

TEST(BusLinkTcp, HandlerWithNestedEventLoopGetsNoSecondWordUntilItReturns)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    // maxDepth records how many handler calls were ever active at once; it must stay at 1.
    int depth = 0, maxDepth = 0;
    std::vector<int> order;
    h.link->TranslateData = [&](std::uint8_t lsb, std::uint8_t) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        order.push_back(lsb);
        if (lsb == 1) {
            // Like a modal dialog: more words arrive while this loop runs.
            h.bus.inject(2, 0xB0);
            h.bus.inject(3, 0xB0);
            QEventLoop loop;
            trv::singleShot(150, &loop, [&] { loop.quit(); });
            loop.exec();
            // Still inside the first call: both new words have been received and wait in the
            // link's queue, but neither was handed over.
            EXPECT_EQ(order, (std::vector<int>{1}));
            EXPECT_EQ(h.link->inboundCount(), 2);
        }
        --depth;
    };
    h.bus.inject(1, 0xB0);
    // Once the first call has returned, the two waiting words must follow by themselves, without
    // new traffic to set them off.
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }, 3000));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(BusLinkTcp, SlowHandlersGetTheBacklogInSlicesWithTheWindowTurningBetween)
{
    // Each word takes 2 ms to handle: a backlog of 40 goes out in slices of
    // about 10 ms, every word once and in order, and the window's own
    // timers run between the slices.
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    // The timer of 0 ms fires once per turn of the event loop, so words that see the same value of
    // turns were handled in one slice.
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    std::vector<int> order;
    std::map<int, int> perTurn;
    h.link->TranslateData = [&](std::uint8_t lsb, std::uint8_t) {
        order.push_back(lsb);
        ++perTurn[turns];
        QThread::msleep(2);
    };
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        h.bus.inject(std::uint8_t(i), 0xB0);
        expected.push_back(i);
    }
    turn.start();
    ASSERT_TRUE(waitFor([&] { return order.size() == expected.size(); }, 5000));
    EXPECT_EQ(order, expected);
    // 40 words of 2 ms are at least 80 ms of work, about eight slices of 10 ms. Four is a loose
    // lower bound; a slice holds about five words, and six are allowed.
    EXPECT_GE(perTurn.size(), 4u);
    for (const auto &[at, words] : perTurn)
        EXPECT_LE(words, 6) << "turn " << at;
}

TEST(BusLinkTcp, WordsWaitWhileTheWindowWaitsForAnAnswer)
{
    // Outside any handler the window thread waits in a nested loop (a call
    // to the home server): words arriving meanwhile are handled after it.
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    std::vector<int> order;
    bool waiting = false;
    h.link->TranslateData = [&](std::uint8_t lsb, std::uint8_t) {
        EXPECT_FALSE(waiting) << "word " << int(lsb) << " handled during the wait";
        order.push_back(lsb);
    };
    {
        // Marks the wait for as long as it is in scope. The nested loop goes on receiving, so the
        // words are queued but must not be handled.
        trv::NestedWait wait;
        waiting = true;
        h.bus.inject(4, 0xB0);
        h.bus.inject(5, 0xB0);
        QEventLoop loop;
        // A plain timer: the wait holds the time-outs of trv::Timer back.
        QTimer::singleShot(200, &loop, [&] { loop.quit(); });
        loop.exec();
        EXPECT_TRUE(order.empty());
        EXPECT_EQ(h.link->inboundCount(), 2);
        // Cleared while the wait is still in scope, so that a word handled as soon as it ends does
        // not trip the check in the handler.
        waiting = false;
    }
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }, 3000));
    EXPECT_EQ(order, (std::vector<int>{4, 5}));
}

TEST(BusLinkTcp, ChainedRequestLeavesRightAfterTheHandler)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectTcp());
    h.link->TranslateData = [&](std::uint8_t lsb, std::uint8_t) {
        if (lsb != 7)
            return;
        // The handler only leaves the request behind; the link sends it after the handler has
        // returned. Code 5 then goes out as (5, 0xE0), followed by address 17 with 0xD2 for group
        // 2.
        h.link->PendingRequest = 5;
        h.link->PendingRequestOn = true;
        h.link->SendData(0x44, 0x07, false); // still inside the handler
    };
    h.bus.inject(7, 0xBF);
    // A second word is already behind the first. The handler ignores it, so it adds nothing to
    // what is sent.
    h.bus.inject(8, 0xBF);
    // The handler's own word first, then the chained data-select request.
    EXPECT_EQ(h.sentWords(3), (Words{{0x44, 0x07}, {5, 0xE0}, {17, 0xD2}}));
    // The link clears the flag once the request has gone out, otherwise it would be sent again.
    EXPECT_FALSE(h.link->PendingRequestOn);
}

TEST(BusLinkTcp, PendingRequestWaitsForALink)
{
    LinkHarness h;
    // Set while there is no link. The request must be kept and leave after the connect, without
    // any word from the bus to start it.
    h.link->PendingRequest = 15;
    h.link->PendingRequestOn = true;
    ASSERT_TRUE(h.connectTcp());
    EXPECT_EQ(h.sentWords(2), (Words{{15, 0xE0}, {17, 0xD2}}));
    EXPECT_FALSE(h.link->PendingRequestOn);
}

TEST(BusLinkTcp, PeerVanishingMidWordIsReportedOnceAndTheLinkReconnects)
{
    LinkHarness h;
    LogCapture log;
    ASSERT_TRUE(h.connectTcp());
    h.bus.inject(0x21, 0xB0);
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 1; }));
    // Compared with the count so far, as only the report of this one loss matters.
    const int before = h.disconnects;
    h.bus.closeClients(true); // half a word, then gone
    ASSERT_TRUE(waitFor([&] { return !h.link->tcpConnected() && h.disconnects > before; }));
    quiet(); // later signals must not report again
    EXPECT_EQ(h.disconnects, before + 1);
    EXPECT_EQ(h.words.size(), 1u); // the half word was never handed over
    EXPECT_TRUE(log.contains(QStringLiteral("link lost")));

    h.link->SetConnection(QStringLiteral("127.0.0.1"), h.bus.tcpPort(), QStringLiteral("again"), false);
    // Both ends must know of the new connection: a word injected before the fake bus has its
    // client would have nobody to go to.
    ASSERT_TRUE(waitFor([&] { return h.link->tcpConnected() && h.bus.tcpClientCount() == 1; }));
    h.bus.inject(0x22, 0xB0);
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 2; }));
    // The half word of the old connection must be forgotten. Left in the decoder, it would pair
    // with 0x22 and shift every word that follows.
    EXPECT_EQ(h.words[1], (TBusWord{0x22, 0xB0}));
    EXPECT_TRUE(h.link->SendData(1, 2, false));
    EXPECT_EQ(h.sentWords(1), (Words{{1, 2}}));
}

TEST(BusLinkTcp, HandlerExceptionIsLoggedAndTheNextWordStillArrives)
{
    LinkHarness h;
    LogCapture log;
    ASSERT_TRUE(h.connectTcp());
    int calls = 0;
    // Only the first call throws. The second word arrives only if the exception is caught and also
    // releases the guard against nested handlers.
    h.link->TranslateData = [&](std::uint8_t, std::uint8_t) {
        if (++calls == 1)
            throw trv::Error(QStringLiteral("EAccessViolation"), QStringLiteral("boom"));
    };
    h.bus.inject(1, 0xB0);
    h.bus.inject(2, 0xB0);
    ASSERT_TRUE(waitFor([&] { return calls == 2; }));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.LocalTranslateData: EAccessViolation: boom")));
}

// --- serial -----------------------------------------------------------------

TEST(BusLinkSerial, OpensThePtyAndFramesWordsInNibbles)
{
    LinkHarness h;
    LogCapture log;
    ASSERT_TRUE(h.connectSerial());
    // A pty refuses the modem lines; the port opens all the same.
    EXPECT_TRUE(log.contains(QStringLiteral("DTR/RTS not set")));
    EXPECT_EQ(h.connects, 1);
    EXPECT_TRUE(h.monitorHas(QStringLiteral("Verbonden met %1 (").arg(h.bus.ptyPath())));
    EXPECT_TRUE(h.link->SendData(5, 0x23, false));
    EXPECT_EQ(h.sentWords(1), (Words{{5, 0x23}}));
    // Shows that the word really took the serial way; no garbage means that each byte came in
    // correctly framed.
    EXPECT_EQ(h.bus.received()[0].via, FakeBus::Transport::Serial);
    EXPECT_EQ(h.bus.serialGarbageReceived(), 0);

    h.bus.inject(0x2D, 0xB3);
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 1; }));
    EXPECT_EQ(h.words[0], (TBusWord{0x2D, 0xB3}));
}

TEST(BusLinkSerial, SetConnectionWithUsbIgnoresHostAndSendsNoSafeProtocol)
{
    LinkHarness h;
    const QString path = h.bus.openPty();
    ASSERT_FALSE(path.isEmpty());
    h.serial = {true, path};
    // Host, port and the safe protocol are all given, but with ConnUSB set the serial port wins.
    // Had the safe protocol run, its null words would be in the log of the bus.
    h.link->SetConnection(QStringLiteral("127.0.0.1"), 1, QStringLiteral("x"), true);
    EXPECT_TRUE(h.link->comPortOpen());
    EXPECT_FALSE(h.link->isConnecting());
    quiet();
    EXPECT_TRUE(h.bus.received().empty());
}

TEST(BusLinkSerial, UsesTheApplicationSettingsByDefault)
{
    LinkHarness h;
    const QString path = h.bus.openPty();
    ASSERT_FALSE(path.isEmpty());
    // Without this handler the link takes its serial settings from TKVSXEAppIniSettings.
    h.link->SerialSettings = nullptr;
    TKVSXEAppIniSettings::SetConnUSB(true);
    TKVSXEAppIniSettings::SetConnUSBName(path);
    h.link->SetConnection(QStringLiteral("127.0.0.1"), 1, QStringLiteral("x"), false);
    // These settings are shared by the whole program, so USB is switched off again before the
    // checks; later tests would otherwise try the serial port.
    TKVSXEAppIniSettings::SetConnUSB(false);
    EXPECT_TRUE(h.link->comPortOpen());
    EXPECT_TRUE(h.monitorHas(QStringLiteral("Verbonden met %1 (").arg(path)));
}

TEST(BusLinkSerial, MisframedStreamsDeliverTheRightWordsOneAtATime)
{
    LinkHarness h;
    LogCapture log;
    ASSERT_TRUE(h.connectSerial());
    int depth = 0, maxDepth = 0;
    h.link->TranslateData = [&](std::uint8_t lsb, std::uint8_t msb) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        h.words.push_back(TBusWord{lsb, msb});
        --depth;
    };
    // Three stray bytes, a whole word, a word cut off by a new start tag, and three bytes whose
    // fourth never comes. The start tag 15 of the next write ends that last one, which leaves
    // three words.
    h.bus.injectRaw(FakeBus::Transport::Serial, QByteArray::fromHex("22438b" "1d22438b" "1d2213" "22438b" "1d2243"));
    h.bus.injectRaw(FakeBus::Transport::Serial, QByteArray::fromHex("15204382"));
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 3; }));
    EXPECT_EQ(h.words, (std::vector<TBusWord>{{0x2D, 0xB3}, {0x23, 0xB3}, {0x05, 0x23}}));
    EXPECT_EQ(maxDepth, 1);
    // The numbers are the position within the word and the tag found there: a second byte (32) at
    // the start, a start byte (16) in third place.
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.GetPacketProtocol 1 <> 1, but: 32")));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.GetPacketProtocol 3 <> 3, but: 16")));

    // Garbage before every word from the bus costs nothing either.
    h.bus.setSerialGarbage(QByteArray::fromHex("0f42"));
    // Of the garbage 0f 42, the first byte has no valid tag; the second has a valid one, but for
    // the third place. Both must be dropped at the start of a word.
    h.bus.inject(0x31, 0x75);
    h.bus.inject(0x32, 0x75);
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 5; }));
    EXPECT_EQ(h.words[3], (TBusWord{0x31, 0x75}));
    EXPECT_EQ(h.words[4], (TBusWord{0x32, 0x75}));
}

TEST(BusLinkSerial, VanishedDeviceIsReportedOnceAndCanBeReopened)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectSerial());
    // The device goes away in the middle of a word; that part must not be handed over.
    h.bus.closeClients(true);
    ASSERT_TRUE(waitFor([&] { return !h.link->comPortOpen(); }));
    quiet();
    EXPECT_EQ(h.disconnects, 1);
    EXPECT_TRUE(h.words.empty());

    ASSERT_TRUE(h.connectSerial()); // a new pty
    h.bus.inject(0x2D, 0xB3);
    ASSERT_TRUE(waitFor([&] { return h.words.size() == 1; }));
}

TEST(BusLinkSerial, MissingOrBusyDeviceGivesAClearMessageOnce)
{
    LinkHarness h;
    PromptScope prompts;
    // A device that does not exist. Both attempts fail in the same way, so only the first may show
    // a message.
    h.serial = {true, QStringLiteral("/dev/ttyTramveloNone")};
    h.link->SetConnection(QString(), 0, QStringLiteral("x"), false);
    h.link->SetConnection(QString(), 0, QStringLiteral("retry"), false);
    EXPECT_FALSE(h.link->comPortOpen());
    ASSERT_EQ(prompts->shown.size(), 1); // not again at every retry
    EXPECT_TRUE(prompts->shown[0].contains(QStringLiteral("/dev/ttyTramveloNone")));
    // No link was ever up: nothing broke.
    EXPECT_FALSE(h.monitorHas(QStringLiteral("Verbinding verbroken (")));

    // A port that another program holds.
    LinkHarness other;
    ASSERT_TRUE(other.connectSerial());
    // The other link keeps its pty open, so this open fails for another reason and on another
    // device. It needs its own message, in spite of the one already shown.
    h.serial = {true, other.bus.ptyPath()};
    h.link->SetConnection(QString(), 0, QStringLiteral("x"), false);
    EXPECT_FALSE(h.link->comPortOpen());
    ASSERT_EQ(prompts->shown.size(), 2);
    EXPECT_TRUE(prompts->shown[1].contains(other.bus.ptyPath()));
    EXPECT_TRUE(prompts->shown[1].contains(QStringLiteral("in gebruik")));
}

TEST(BusLinkSerial, OpenErrorTextsNameTheDeviceAndTheDialoutGroup)
{
    struct Case {
        QSerialPort::SerialPortError error;
        // PermissionError stands for two situations. When access was denied the text points to the
        // 'dialout' group, otherwise it says that the port is in use.
        bool denied;
        const char *mustContain;
    };
    const Case cases[] = {
        {QSerialPort::DeviceNotFoundError, false, "bestaat niet"},
        {QSerialPort::PermissionError, true, "'dialout'"},
        {QSerialPort::PermissionError, false, "in gebruik"},
        {QSerialPort::OpenError, false, "al geopend"},
        {QSerialPort::UnknownError, false, "kan niet geopend worden"},
    };
    // Tested apart from the table, as there is no device name that the text could contain.
    EXPECT_TRUE(ZavBusConnection::serialOpenErrorText(QString(), QSerialPort::DeviceNotFoundError, false)
                    .contains(QStringLiteral("geen seriële poort ingesteld")));
    for (const auto &c : cases) {
        const QString text = ZavBusConnection::serialOpenErrorText(QStringLiteral("/dev/ttyUSB0"), c.error, c.denied);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("/dev/ttyUSB0")));
        EXPECT_TRUE(text.contains(QLatin1String(c.mustContain)));
    }
}

TEST(BusLinkSerial, SwitchingToTcpClosesTheSerialPort)
{
    LinkHarness h;
    ASSERT_TRUE(h.connectSerial());
    // The harness hands out h.serial anew at each call of SerialSettings, so this change counts
    // from the next connect. That connect must close the port: one link at a time.
    h.serial.ConnUSB = false;
    ASSERT_TRUE(h.connectTcp());
    EXPECT_FALSE(h.link->comPortOpen());
    EXPECT_TRUE(h.link->tcpConnected());
}
