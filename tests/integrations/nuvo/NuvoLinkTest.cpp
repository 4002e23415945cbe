// The player connection alone, against a fake player on loopback: requests
// in order on one kept connection, a fresh connection where a request asks
// for one, and what a bad player does to it (unreachable, silent, lines cut
// in two or cut off, oversized lines, garbage, errors, lines nobody asked
// for). Time-outs and the sleep run on a ManualClock.
#include "bus/NuVoPlayerSett.h"
#include "fakes/nuvo/FakeNuvoPlayer.h"
#include "integrations/nuvo/NuvoPlayerLink.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using trv::fake::FakeNuvoPlayer;
using namespace trv::test;

namespace {

const QByteArray kInfo = "{\"id\":\"info\",\"result\":{\"item\":{\"title\":\"Jazz\",\"creator\":\"\"}}}";
const QByteArray kVolume = "{\"id\":\"volume\",\"result\":{\"value\":{\"level\":25}},\"mute\":false}";

// The link reports through its hooks, which write into the fixture's own lists and counters, and a
// test compares those with what the player recorded. Sockets run in real time, so tests wait for
// them with waitFor(), while time-outs and the sleep count move when a test advances the manual
// clock. Clock and endpoints are global: SetUp() puts them in place before the link is made, and
// TearDown() takes them back.
class NuvoLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        // The port is only known after listen(). A failure here ends SetUp() with link still null;
        // the test body is then skipped, but TearDown() still runs.
        ASSERT_TRUE(player.listen());
        TNuVoPlayerSett::Endpoints e;
        e.playerPort = player.port();
        TNuVoPlayerSett::setEndpoints(e);
        link = std::make_unique<TNuvoPlayerLink>();
        link->SelZoneIP = QStringLiteral("127.0.0.1");
        link->SelZoneMAC = QStringLiteral("00:11:22:33:44:55");
        link->Hooks.ShowOverlay = [this](bool on) { overlay = on; };
        link->Hooks.TrafficLog = [this](const QByteArray &l) { traffic << l; };
        link->Hooks.NowPlaying = [this](const nuvo::TNowPlaying &n) { titles << n.Title; };
        link->Hooks.Volume = [this](const nuvo::TVolumeState &v) { levels << v.Level; };
        link->Hooks.LevelRead = [this] { ++levelReads; };
        link->Hooks.Asleep = [this] { ++sleeps; };
    }
    void TearDown() override
    {
        // The link goes first, while the lists its hooks write to still exist. Left to the
        // destructor it would outlive them, because members declared after it are destroyed before
        // it.
        link.reset();
        TNuVoPlayerSett::setEndpoints({});
        trv::setClock(nullptr);
    }
    // The lines read from the player (the traffic log without the requests).
    QList<QByteArray> read() const
    {
        QList<QByteArray> r;
        for (const QByteArray &l : traffic)
            if (!l.startsWith('>'))
                r << l;
        return r;
    }
    // Both ends must agree, and the player must have exactly one connection open, so an old one
    // that is still closing keeps this waiting.
    bool connectedToPlayer() { return waitFor([&] { return link->Connected() && player.openConnections() == 1; }); }

    std::shared_ptr<trv::ManualClock> clock;
    FakeNuvoPlayer player;
    std::unique_ptr<TNuvoPlayerLink> link;
    bool overlay = false;
    QList<QByteArray> traffic, titles;
    QList<int> levels;
    int levelReads = 0, sleeps = 0;
};

} // namespace

// The second argument of SendNuvoCommand() says whether the request wants a fresh connection. The
// player numbers its connections from 1, which shows on which of them each request arrived.
TEST_F(NuvoLink, RequestsKeepTheirOrderOnOneConnectionUntilOneAsksForAFreshOne)
{
    // Asked before the connection stands: they wait for it, in order.
    link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
    // This one call sends two requests, now-playing and then volume.
    link->AskNowPlaying();
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(link->Routing());
    ASSERT_TRUE(waitFor([&] { return player.requests().size() == 3; }));
    EXPECT_EQ(player.requestsOn(1),
              (QList<QByteArray>{nuvo::TopLevelRequest(), nuvo::NowPlayingRequest(), nuvo::VolumeStateRequest()}));
    EXPECT_EQ(traffic.first(), ">" + nuvo::TopLevelRequest());

    link->SendNuvoCommand(nuvo::SetVolumeRequest(10), false);
    ASSERT_TRUE(waitFor([&] { return player.requests().size() == 4; }));
    EXPECT_EQ(player.connections(), 1) << "no reconnect asked";

    link->SendNuvoCommand(nuvo::CategoryRequest("/stable/music/library/"), true);
    ASSERT_TRUE(waitFor([&] { return player.requestsOn(2).size() == 1; }));
    EXPECT_EQ(player.requestsOn(2).first(), nuvo::CategoryRequest("/stable/music/library/"));
    ASSERT_TRUE(waitFor([&] { return player.openConnections() == 1; })) << "the old connection closed";

    // Without an address nothing goes out and nothing waits for an answer:
    // no overlay, no sleep countdown; the caller is told.
    link->SelZoneIP.clear();
    // Sleeping first hangs up and stops the timer, so a connection or running timer seen below
    // could only come from the refused request.
    link->GoToSleep();
    overlay = false;
    EXPECT_FALSE(link->SendNuvoCommand(nuvo::TopLevelRequest(), true));
    EXPECT_FALSE(link->Connecting());
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(link->SleepTimer->isActive());
    EXPECT_EQ(link->SleepTimerVar, TNuvoPlayerLink::SleepSeconds);
}

// The cases fail in different ways: a port without a listener, a name under a top-level domain
// reserved for names that do not resolve, and an address from a range reserved for documentation.
TEST_F(NuvoLink, AnUnreachablePlayerIsGivenUpAfter500ms)
{
    struct Case {
        const char *name;
        QString ip;
        quint16 port;
    };
    const std::vector<Case> cases = {
        {"nothing listens", QStringLiteral("127.0.0.1"), unusedPort()},
        {"no such host", QStringLiteral("no-such-player.invalid"), player.port()},
        {"an address that does not answer", QStringLiteral("192.0.2.1"), 4747},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNuVoPlayerSett::Endpoints e;
        e.playerPort = c.port;
        // The link already exists, so this has effect only because it looks the port up when it
        // connects, not when it is made.
        TNuVoPlayerSett::setEndpoints(e);
        link->SelZoneIP = c.ip;
        traffic.clear();
        link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
        EXPECT_TRUE(overlay);
        clock->advance(TNuvoPlayerLink::ConnectTimeoutMs);
        ASSERT_TRUE(waitFor([&] { return !link->Connecting(); }, 3000));
        // A request enters the traffic log when it is written, not when it is asked for, so one
        // that got no connection leaves no trace.
        EXPECT_TRUE(traffic.isEmpty()) << "nothing was written";
        EXPECT_TRUE(overlay) << "the overlay stays until clicked or answered";
    }
}

// Each row gets its own connection. Rows that end with routing off are also checked for recovery:
// one more request must turn it on again.
TEST_F(NuvoLink, WhatABadPlayerSends)
{
    const QByteArray info2 = "{\"id\":\"info\",\"title\":\"Blues\",\"creator\":\"\"}";
    struct Case {
        const char *name;
        std::function<void()> act;
        QList<QByteArray> read;      // lines handled, in order
        QList<QByteArray> titles;    // now-playing titles routed
        bool routing;                // after the act
        const char *logged;          // "" for nothing
    };
    const QByteArray oversized = QByteArray(TNuvoPlayerLink::MaxLineBytes + 1, 'x');
    // Exactly at the limit: the text before the padding takes 40 bytes and the closing brace 1, so
    // MaxLineBytes - 41 spaces fill the rest.
    const QByteArray longest = "{\"id\":\"info\",\"title\":\"Lang\",\"creator\":\"\""
        + QByteArray(TNuvoPlayerLink::MaxLineBytes - 41, ' ') + "}";
    ASSERT_EQ(longest.size(), TNuvoPlayerLink::MaxLineBytes);
    // The actions capture locals and fixture by reference, so they may run only inside this test.
    // An ASSERT in one of them leaves just that lambda; the loop still goes on to its checks, and
    // the failure counts.
    const std::vector<Case> cases = {
        {"lines nobody asked for are routed", [&] { player.push(kInfo); player.push(kVolume); },
         {kInfo, kVolume}, {"Jazz"}, true, ""},
        {"a line in two parts is one line",
         [&] {
             player.sendRaw(kInfo.left(20));
             quiet();
             EXPECT_TRUE(read().isEmpty()) << "half a line waits";
             player.sendRaw(kInfo.mid(20) + "\n");
         },
         {kInfo}, {"Jazz"}, true, ""},
        {"garbage is read and routes nowhere", [&] { player.sendRaw(QByteArray("\x00\xff\xfe{]]\r\n", 8)); },
         {QByteArray("\x00\xff\xfe{]]", 6)}, {}, true, ""},
        {"an error line stops routing; what follows waits", [&] {
             // The error line itself counts as read but turns routing off, so the now-playing line
             // behind it shows up neither as read nor as a title.
             player.push("{\"id\":\"info\",\"error\":{\"code\":3}}");
             player.push(kInfo);
         },
         {"{\"id\":\"info\",\"error\":{\"code\":3}}"}, {}, false, ""},
        {"a line of 1,000,000 bytes is read", [&] { player.push(longest); }, {longest}, {"Lang"}, true, ""},
        {"a longer one is dropped up to its end", [&] {
             // The first 600,000 bytes are within the limit and the next 400,001 pass it by one.
             // The line sent right behind is not read either, since routing is off by then.
             player.sendRaw(oversized.left(600000));
             player.sendRaw(oversized.mid(600000) + "\r\n" + info2 + "\r\n");
         },
         {}, {}, false, "TIOTNuvo DataTimer: ELineTooLong"},
        {"a line left unfinished for 500 ms", [&] {
             player.sendRaw(kInfo.left(30));
             ASSERT_TRUE(waitFor([&] { return link->Connected(); }));
             // The fragment has to arrive before the clock moves, or there would be no unfinished
             // line to time out. A connection without one lives on: the sleep test stays connected
             // over 179 seconds.
             quiet();
             clock->advance(TNuvoPlayerLink::ReadTimeoutMs);
         },
         {}, {}, false, "TIOTNuvo DataTimer: EReadTimeout"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
        ASSERT_TRUE(connectedToPlayer());
        traffic.clear();
        titles.clear();
        LogCapture log;
        c.act();
        if (!c.read.isEmpty()) {
            // At least as many, so that a surplus line ends the wait too and is then caught by the
            // exact comparison below.
            ASSERT_TRUE(waitFor([&] { return read().size() >= c.read.size(); }));
        } else if (*c.logged) {
            ASSERT_TRUE(waitFor([&] { return log.contains(QString::fromLatin1(c.logged)); }));
        }
        quiet();
        EXPECT_EQ(read(), c.read);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(link->Routing(), c.routing);
        EXPECT_EQ(overlay, !c.routing) << "a handled line hides the overlay";
        if (*c.logged)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.lines.join('\n').toStdString();
        else
            EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
        if (!c.routing) {
            // The next request starts routing again: what waited is read then.
            titles.clear();
            link->AskVolume();
            EXPECT_TRUE(waitFor([&] { return link->Routing(); }, 2000));
        }
        link->GoToSleep();
        player.dropConnections();
    }
}

TEST_F(NuvoLink, LinesThatWaitedAreReadAtTheNextRequest)
{
    link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
    ASSERT_TRUE(connectedToPlayer());
    player.push("{\"error\":\"busy\"}");
    player.push(kInfo);
    player.push(kVolume);
    ASSERT_TRUE(waitFor([&] { return !link->Routing(); }));
    quiet();
    EXPECT_TRUE(titles.isEmpty());
    link->SendNuvoCommand(nuvo::PlayRequest(), false); // no reconnect: what came stays
    // The volume line came last, so once its level is in, the title before it must be in as well.
    ASSERT_TRUE(waitFor([&] { return levels.size() == 1; }));
    EXPECT_EQ(titles, QList<QByteArray>{"Jazz"});
    EXPECT_EQ(levels, QList<int>{25});
}

// What waits while routing is off is bounded, and room is made by dropping the oldest line whole:
// of T1 to T5 only T1 goes.
TEST_F(NuvoLink, AFloodWhileRoutingIsOffKeepsTheNewestLines)
{
    link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
    ASSERT_TRUE(connectedToPlayer());
    player.push("{\"error\":\"busy\"}");
    ASSERT_TRUE(waitFor([&] { return !link->Routing(); }));
    // Five lines of 1,000,000 bytes wait; four fit.
    for (int i = 1; i <= 5; ++i) {
        QByteArray line = "{\"id\":\"info\",\"title\":\"T" + QByteArray::number(i) + "\",\"creator\":\"\"";
        // The padding brings each line to the limit: 38 bytes of text, 999,961 spaces and the
        // brace make 1,000,000.
        line += QByteArray(TNuvoPlayerLink::MaxLineBytes - line.size() - 1, ' ') + '}';
        player.push(line);
    }
    // The exact multiple means line ends are not counted. Four lines already reach it, so the
    // check is repeated once the fifth has had time to come.
    ASSERT_TRUE(waitFor([&] { return link->WaitingBytes() == 4 * TNuvoPlayerLink::MaxLineBytes; }));
    quiet();
    EXPECT_EQ(link->WaitingBytes(), 4 * TNuvoPlayerLink::MaxLineBytes);
    link->AskVolume();
    ASSERT_TRUE(waitFor([&] { return titles.size() == 4; }));
    quiet();
    EXPECT_EQ(titles, (QList<QByteArray>{"T2", "T3", "T4", "T5"}));
}

TEST_F(NuvoLink, APlayerThatVanishesMidLine)
{
    link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
    ASSERT_TRUE(connectedToPlayer());
    player.sendRaw(kInfo.left(25));
    quiet();
    player.dropConnections();
    ASSERT_TRUE(waitFor([&] { return !link->Connecting(); }));
    EXPECT_TRUE(read().isEmpty()) << "half a line is not a line";
    EXPECT_TRUE(titles.isEmpty());

    // The next request connects again.
    link->AskNowPlaying();
    ASSERT_TRUE(waitFor([&] { return player.requestsOn(2).size() == 2; }));
    player.push(kInfo);
    ASSERT_TRUE(waitFor([&] { return titles.size() == 1; }));
}

// Ticks run inside advance(), so the counters can be checked straight after it. A request puts
// SleepTimerVar back to SleepSeconds and each second takes one off; going to sleep also sets it
// back to full.
TEST_F(NuvoLink, SleepsAfter120sWithoutARequest)
{
    // An idle link sleeps at the first tick.
    clock->advance(1000);
    EXPECT_EQ(sleeps, 1);
    EXPECT_FALSE(link->SleepTimer->isActive());

    link->SendNuvoCommand(nuvo::TopLevelRequest(), true);
    ASSERT_TRUE(connectedToPlayer());
    link->ClosingChannels = {"7", "7"};
    clock->advance(60 * 1000);
    link->AskVolume(); // a request starts the count again
    // The count stood at 60 and went back to 120, so 119 ticks leave 1. Without the restart the
    // link would fall asleep halfway through this step.
    clock->advance(119 * 1000);
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(link->SleepTimerVar, 1);
    EXPECT_TRUE(link->Connected());
    clock->advance(1000);
    EXPECT_EQ(sleeps, 2);
    EXPECT_FALSE(link->Connecting());
    EXPECT_EQ(link->SleepTimerVar, TNuvoPlayerLink::SleepSeconds);
    // The channels still open were closed (both, as listed) before it hung up.
    ASSERT_TRUE(waitFor([&] { return player.requests().size() == 4 && player.openConnections() == 0; }));
    EXPECT_EQ(player.requestsOn(1).mid(2),
              (QList<QByteArray>{nuvo::CloseChannelRequest("7"), nuvo::CloseChannelRequest("7")}));
    EXPECT_TRUE(link->ClosingChannels.isEmpty());

    // The next request, even one that asks for none, connects again.
    link->AskVolume();
    ASSERT_TRUE(waitFor([&] { return player.requestsOn(2) == QList<QByteArray>{nuvo::VolumeStateRequest()}; }));
}
