// The home server's heartbeat on a manual clock, against the fake home
// server: the lights after a lost connection, after "Pong", after other
// answers and refusals; a silent server while the window goes on; the
// heartbeat panel and its buttons.
#include "support/MainWindowFixture.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "shell/BusMonitorList.h"
#include "shell/MainNavigation.h"
#include "shell/MainformWidgets.h"
#include "shell/TramveloMain.h"

#include <QLabel>
#include <QPushButton>
#include <stdexcept>

namespace {

using namespace trv::test;
using trv::fake::FakeHomeServer;
using Fault = trv::fake::FakeRemoteServer::Fault;

constexpr double kDim = 0.2;

class HeartBeat : public MainWindowFixture {
protected:
    void SetUp() override
    {
        clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        MainWindowFixture::SetUp();
        ASSERT_TRUE(server.listenWithBus());
        providers.setTable(QStringLiteral("dspProjS"), dm->cdsProjS->fieldDefs(),
                           {{{"PROJSID", 1}, {"GUID", "HGW-GUID"}, {"UNAAM", "Familie Server"}}});
        providers.setTable(QStringLiteral("dspMembers"), dm->cdsMembers->fieldDefs(),
                           {{{"MEMBERKEY", 1}, {"MEMBERID", "100"}, {"GROUP", 0}, {"ADDRESS", 5}, {"NAME", "Keuken"}}});
        providers.setTable(QStringLiteral("dspToSync"), dm->cdsToSync->fieldDefs(), {});
        providers.setTable(QStringLiteral("dspDBVersion"), dm->cdsDBVersion->fieldDefs(), {{{"DBVERSIONID", 1}, {"DBVERSIONNR", 15}}});
        link = std::make_unique<ZavBusConnection>();
        WireBusLink(*link, busData);
        TKVSXEAppIniSettings::SetServerActive(true);
        TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
        TKVSXEAppIniSettings::SetServerBusPort(server.port() - 1);
        start();
        ASSERT_TRUE(projectShown()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        WireMainformDecoder(*main, *link);
        ASSERT_TRUE(waitFor([&] { return link->tcpConnected(); }, 10000));
    }
    void TearDown() override
    {
        server.setFault(Fault::None);
        if (link)
            link->ResetConnection(false);
        main.reset();
        link.reset();
        sqlHGW().close();
        MainWindowFixture::TearDown();
        trv::setClock(nullptr);
    }
    static trv::remote::RemoteConnection &sqlHGW() { return ZavDSConnectionRemote::instance().sqlHGW; }

    // One tick of the 3-second clock, to its end: the clock runs again once
    // the heartbeat's answer has been handled.
    void tick()
    {
        clock->advance(3000);
        ASSERT_TRUE(waitFor([&] { return main->timerNow->isActive(); }, 6000)) << "the tick did not end";
    }
    std::vector<double> lights() const
    {
        return {main->ciHGWConnectionRed->opacity(), main->ciHGWConnectionOrange->opacity(),
                main->ciHGWConnectionGreen->opacity()};
    }
    bool panelShown() const { return main->rectHeartBeat->isVisibleTo(main.get()); }

    std::shared_ptr<trv::ManualClock> clock;
    FakeHomeServer server;
    trv::fake::FakeProviders providers{server, FakeHomeServer::className};
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
};

TEST_F(HeartBeat, LostConnectionTurnsOrangeThenRedWithThePanelAndPongGreen)
{
    EXPECT_EQ(main->lblHGWConnectionInfo->text(), QStringLiteral("NOG NIET GETEST!"));
    EXPECT_TRUE(main->rectHGWConnection->isVisibleTo(main.get()));
    // The server link is lost and cannot be opened again for now.
    server.setFault(Fault::RefuseLogin);
    sqlHGW().close();
    LogCapture log;

    tick();
    EXPECT_EQ(lights(), (std::vector<double>{kDim, 1, kDim}));
    EXPECT_EQ(main->lblHGWConnectionInfo->text(), QStringLiteral("Vraagt aandacht"));
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(main->ConnectionToHGWIsLost);
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.timerNowTimer/DataModuleKVS.sqlHGW.Connected = False so retry")));
    EXPECT_TRUE(log.contains(QStringLiteral("RetryHeartBeat can't connect to HGW")));
    EXPECT_FALSE(link->tcpConnected()); // the bus link was reset

    tick();
    EXPECT_EQ(lights(), (std::vector<double>{1, kDim, kDim}));
    EXPECT_EQ(main->lblHGWConnectionInfo->text(), QStringLiteral("Is verbroken! "));
    ASSERT_TRUE(panelShown());
    EXPECT_TRUE(main->lblHeartBeatInfo->text().startsWith(
        QStringLiteral("HGW verbinding is verbroken. Kijk de netwerkverbinding na of ga terug binnen het wifi bereik.")));
    // At the window's right edge, under the home bar.
    EXPECT_EQ(main->rectHeartBeat->x(), main->width() - (main->rectHeartBeat->width() + 25));

    // The server is back: the next tick opens sqlHGW again, the one after
    // hears "Pong".
    server.setFault(Fault::None);
    tick();
    EXPECT_TRUE(sqlHGW().connected());
    tick();
    EXPECT_EQ(lights(), (std::vector<double>{kDim, kDim, 1}));
    EXPECT_EQ(main->lblHGWConnectionInfo->text(), QStringLiteral("OK"));
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(main->ConnectionToHGWIsLost);
    EXPECT_FALSE(main->DyingBusConnection);
    EXPECT_TRUE(main->btnHeartBeat->isVisibleTo(main.get()));
    // The bus reconnects on the fourth tick without a link. Which tick that
    // is depends on when the link noticed its own reset (the close runs on
    // the event loop), so tick until it is back, at most one round more.
    for (int n = 0; n < 6 && !link->tcpConnected(); ++n) {
        tick();
        waitFor([&] { return link->tcpConnected(); }, 1500);
    }
    EXPECT_TRUE(link->tcpConnected());
}

TEST_F(HeartBeat, AnswersWhileTheServerLinkIsUp)
{
    enum Setup { Pong, OtherAnswer, RefusedHeartbeat, CallFails };
    const struct {
        const char *name;
        Setup setup;
        std::vector<double> lights; // after the tick, starting from orange
        const char *logged;
        bool lineShown;
    } cases[] = {
        {"Pong", Pong, {kDim, kDim, 1}, nullptr, false},
        {"another answer", OtherAnswer, {kDim, 1, kDim}, "No answer to Ping", false},
        {"the heartbeat's connection is refused", RefusedHeartbeat, {kDim, 1, kDim},
         "TMainform.timerNowTimer/Not conntected to the HGW for HeartBeat", false},
        {"the call fails", CallFails, {kDim, 1, kDim}, "TMainform.timerNowTimer/HeartBeat NOT OK", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setFault(Fault::None);
        server.pingAnswer = QStringLiteral("Pong");
        server.setHandler(FakeHomeServer::className, QStringLiteral("PingPong"),
                          [](const QJsonArray &) { return QJsonArray{QStringLiteral("Pong")}; });
        if (!sqlHGW().connected())
            sqlHGW().open();
        main->DyingBusConnection = false;
        main->ConnectionToHGWIsLost = false;
        main->LineHeartBeat->hide();
        main->HGWConnectionLight(1);
        switch (c.setup) {
        case Pong:
            break;
        case OtherAnswer:
            server.setHandler(FakeHomeServer::className, QStringLiteral("PingPong"),
                              [](const QJsonArray &) { return QJsonArray{QStringLiteral("pong")}; });
            break;
        case RefusedHeartbeat:
            server.setFault(Fault::RefuseLogin); // sqlHGW stays open
            break;
        case CallFails:
            server.setHandler(FakeHomeServer::className, QStringLiteral("PingPong"),
                              [](const QJsonArray &) -> QJsonArray { throw std::runtime_error("Access violation"); });
            break;
        }
        const qsizetype callsBefore = server.calls.size();
        LogCapture log;
        tick();
        EXPECT_EQ(lights(), c.lights);
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines.join('\n').toStdString();
        }
        EXPECT_EQ(main->LineHeartBeat->isVisibleTo(main.get()), c.lineShown);
        if (c.setup != RefusedHeartbeat) {
            ASSERT_GT(server.calls.size(), callsBefore);
            bool asked = false;
            for (qsizetype i = callsBefore; i < server.calls.size(); ++i)
                asked = asked
                    || (server.calls[i].method == QLatin1String("PingPong") && server.calls[i].user == QLatin1String("heartbeat")
                        && server.calls[i].params == QJsonArray{QStringLiteral("Ping")});
            EXPECT_TRUE(asked) << "PingPong(\"Ping\") as the heartbeat user";
        }
    }
}

TEST_F(HeartBeat, ASilentServerLeavesTheWindowWorking)
{
    main->HGWConnectionLight(1);
    server.setFault(Fault::NeverAnswer);
    LogCapture log;
    clock->advance(3000);
    // The heartbeat waits on its pool thread; the window takes clicks.
    ASSERT_FALSE(main->timerNow->isActive());
    const QString styleBefore = main->StyleBookName();
    main->btnDayNight->click();
    EXPECT_NE(main->StyleBookName(), styleBefore);
    EXPECT_FALSE(main->timerNow->isActive());
    // Its own connect time-out ends the wait: no light moves, the clock goes on.
    ASSERT_TRUE(waitFor([&] { return main->timerNow->isActive(); }, 6000));
    EXPECT_EQ(lights(), (std::vector<double>{kDim, 1, kDim}));
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.timerNowTimer/Not conntected to the HGW for HeartBeat")));
}

TEST_F(HeartBeat, ClosingWhileTheAnswerIsAwaitedKeepsTheClockStopped)
{
    server.setFault(Fault::NeverAnswer);
    clock->advance(3000);
    ASSERT_FALSE(main->timerNow->isActive());
    main->ConnectionToHGWIsLost = true; // closing leaves the lost server link alone
    main->close();
    EXPECT_TRUE(main->Terminating);
    // The answer (the connect time-out) arrives after the close; what it
    // hands back to the window thread is then delivered.
    ASSERT_TRUE(backgroundTasksEnded(10000));
    quiet();
    EXPECT_FALSE(main->timerNow->isActive());
}

TEST_F(HeartBeat, LightTable)
{
    const struct {
        int code;
        std::vector<double> lights;
        const char *state;
        const char *infoStart;
        bool panel;
    } cases[] = {
        {2, {1, kDim, kDim}, "Is verbroken! ", "HGW verbinding is verbroken.", true},
        {1, {kDim, 1, kDim}, "Vraagt aandacht", "HGW verbinding lijkt verbroken te zijn. We proberen ze te herstellen",
         true}, // unchanged: still shown
        {0, {kDim, kDim, 1}, "OK", "HGW verbinding is ok", false},
        {1, {kDim, 1, kDim}, "Vraagt aandacht", "HGW verbinding lijkt verbroken", false}, // unchanged: still hidden
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        main->HGWConnectionLight(c.code);
        EXPECT_EQ(lights(), c.lights);
        EXPECT_EQ(main->lblHGWConnectionInfo->text(), QString::fromUtf8(c.state));
        EXPECT_TRUE(main->lblHeartBeatInfo->text().startsWith(QString::fromUtf8(c.infoStart)));
        EXPECT_EQ(panelShown(), c.panel);
        // The panel is filled with the colour of the light that is on.
        const TCircleLight *on = c.code == 0 ? main->ciHGWConnectionGreen
            : c.code == 1                   ? main->ciHGWConnectionOrange
                                            : main->ciHGWConnectionRed;
        const QImage shot = main->rectHeartBeat->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 4).name(), on->colour().name());
    }
    LogCapture log;
    main->HGWConnectionLight(3);
    EXPECT_TRUE(log.contains(QStringLiteral("HGWConnectionLight has wrong ColorCode: 3")));
    EXPECT_EQ(lights(), (std::vector<double>{kDim, 1, kDim}));

    // The heartbeat button shows the panel, "Annuleren" hides it.
    main->rectHeartBeat->hide();
    main->btnHeartBeat->show();
    main->btnHeartBeat->click();
    EXPECT_TRUE(panelShown());
    main->btnReconnectCancel->click();
    EXPECT_FALSE(panelShown());
}

TEST_F(HeartBeat, OpnieuwReloadsTheProjectOverANewConnection)
{
    providers.setTable(QStringLiteral("dspMembers"), dm->cdsMembers->fieldDefs(),
                       {{{"MEMBERKEY", 1}, {"MEMBERID", "100"}, {"GROUP", 0}, {"ADDRESS", 5}, {"NAME", "Keuken"}},
                        {{"MEMBERKEY", 2}, {"MEMBERID", "101"}, {"GROUP", 0}, {"ADDRESS", 6}, {"NAME", "Hal"}}});
    main->HGWConnectionLight(2);
    main->btnHeartBeatRefresh->click();
    ASSERT_GE(main->lbBusMonitor->count(), 1); // then the bus link's own line of its reset
    EXPECT_EQ(main->lbBusMonitor->line(0), QStringLiteral("Refresh Connection"));
    EXPECT_FALSE(main->loMain->isEnabled()); // while the connection is made
    ASSERT_TRUE(waitFor([&] { return main->loMain->isEnabled(); }, 6000));
    EXPECT_TRUE(projectShown());
    EXPECT_TRUE(sqlHGW().connected());
    EXPECT_EQ(dm->cdsMembers->recordCount(), 2);
    EXPECT_FALSE(panelShown());

    // A server that refuses: the connection message and the chooser.
    server.setFault(Fault::RefuseLogin);
    main->btnHeartBeatRefresh->click();
    ASSERT_TRUE(waitFor([&] { return main->loMain->isEnabled(); }, 6000));
    EXPECT_TRUE(chooserShown());
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_TRUE(prompts->shown.constLast().startsWith(QStringLiteral("Kan niet verbinden met de server.")));
}

} // namespace
