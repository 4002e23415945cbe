// The home server's bus port, end to end: the bus port comes from the
// remote method, the link connects with the safe protocol, and the server's
// bus echoes the four Null words in order.
#include "bus/DSClientClassesHGW.h"
#include "bus/TRV_BusConnection.h"
#include "fakes/remote/FakeHomeServer.h"
#include "platform/remote/RemoteConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trv::remote;

TEST(HomeServerBus, SafeProtocolWordsComeBackAsTheirEcho)
{
    trv::fake::FakeHomeServer server;
    ASSERT_TRUE(server.listenWithBus());

    RemoteConnection sqlHGW;
    sqlHGW.setParam("HostName", "127.0.0.1");
    sqlHGW.setParam("Port", QString::number(server.serverBusPort + 1)); // remote methods on bus port + 1
    sqlHGW.setParam("DSAuthenticationUser", "HGW");
    sqlHGW.setParam("DSAuthenticationPassword", md5Hex("QZT8264"));
    sqlHGW.open();
    const int busPort = TServerMethodsHGWClient(sqlHGW, false).GetServerBusPort();
    ASSERT_EQ(busPort, server.bus()->tcpPort());

    ZavBusConnection link;
    std::vector<std::pair<int, int>> echoed;
    link.TranslateData = [&](std::uint8_t lsb, std::uint8_t msb) { echoed.emplace_back(lsb, msb); };
    link.SetConnection("127.0.0.1", busPort, QString(), true);
    ASSERT_TRUE(trv::test::waitFor([&] { return echoed.size() >= 4; }, 5000));

    using Words = std::vector<std::pair<int, int>>;
    const Words nulls = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const Words firstFour(echoed.begin(), echoed.begin() + 4);
    EXPECT_EQ(firstFour, nulls);
    std::vector<std::pair<int, int>> sent;
    for (const auto &w : server.bus()->receivedPairs())
        sent.emplace_back(w.first, w.second);
    EXPECT_EQ(sent, nulls);
    link.ResetConnection(false);
}
