// Home-server and cloud modes of the connection module, against the fakes.
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeCloud.h"
#include "fakes/remote/FakeHomeServer.h"
#include "bus/DSClientClassesHGW.h"
#include "shell/DSClientClassesKVCloud.h"
#include "platform/remote/RemoteError.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <gtest/gtest.h>

using namespace trv::remote;

namespace {

// The module under test is a single instance shared by the tests, so each test starts from closed,
// cleared connections and puts back what would reach into the next one.
class DSConnectionRemoteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A connection left open would make Connect2DS_VLT answer true without asking the cloud,
        // and old parameters would hide ones a test expects to be unset.
        r.sqlHGW.close();
        r.sqlHGW.clearParams();
        r.sqlVLT.close();
        r.sqlVLT.clearParams();
        r.UseRemoteProviders = [this] { ++providerSwitches; };
        ZavDSConnectionRemote::CloudHost = "127.0.0.1";
    }
    void TearDown() override
    {
        // The callback holds this fixture's address, and the instance outlives the fixture: left
        // set, a later call would count into a destroyed object.
        r.UseRemoteProviders = nullptr;
        // The ports are static, so a fake's port would otherwise stay in force after its server is
        // gone.
        ZavDSConnectionRemote::CloudTcpPort = 10044;
        ZavDSConnectionRemote::CloudHttpPort = 10045;
    }

    ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
    int providerSwitches = 0;
};

} // namespace

TEST_F(DSConnectionRemoteTest, HomeServerModeSetsTheConnectionOnBusPortPlusOne)
{
    trv::test::LogCapture log;
    r.Connect2DS_HGW("hgw.local", 10012, md5Hex("QZT8264"), "HGW");
    EXPECT_EQ(providerSwitches, 1);
    EXPECT_FALSE(r.sqlHGW.connected()); // the caller connects
    EXPECT_EQ(r.sqlHGW.param("CommunicationProtocol"), QStringLiteral("tcp/ip"));
    EXPECT_EQ(r.sqlHGW.param("HostName"), QStringLiteral("hgw.local"));
    // The caller passes the bus port; the remote service is one above it: 10012 + 1 = 10013.
    EXPECT_EQ(r.sqlHGW.param("Port"), QStringLiteral("10013"));
    EXPECT_EQ(r.sqlHGW.param("DSAuthenticationUser"), QStringLiteral("HGW"));
    EXPECT_EQ(r.sqlHGW.param("DSAuthenticationPassword"), md5Hex("QZT8264"));
    EXPECT_EQ(r.sqlHGW.param("ConnectTimeOut"), QStringLiteral("2000"));
    EXPECT_TRUE(log.contains("Connect SQLHGW: hgw.local, 10013"));
}

TEST_F(DSConnectionRemoteTest, WithoutAHostOnlyTheProvidersSwitch)
{
    r.Connect2DS_HGW("", 10012, "x", "HGW");
    EXPECT_EQ(providerSwitches, 1);
    // SetUp cleared the parameters, so an empty name shows that the call set no host.
    EXPECT_TRUE(r.sqlHGW.param("HostName").isEmpty());
    EXPECT_FALSE(r.sqlHGW.connected());
}

TEST_F(DSConnectionRemoteTest, OpensOnTheFakeAndLocalModeClosesIt)
{
    trv::fake::FakeHomeServer server;
    ASSERT_TRUE(server.listen());
    // The module adds one to the port it gets, so one less is passed to end up on the fake's own
    // port.
    r.Connect2DS_HGW("127.0.0.1", server.port() - 1, md5Hex(ZavDSConnectionRemote::HGWPassPhrase),
                     ZavDSConnectionRemote::HGWUser);
    r.sqlHGW.open();
    ASSERT_TRUE(r.sqlHGW.connected());
    TServerMethodsHGWClient proxy(r.sqlHGW, false);
    EXPECT_EQ(proxy.GetServerUpdateNr(), server.serverUpdateNr);

    // A fresh heartbeat connection logs in with the plain password.
    RemoteConnection heartbeat;
    // Takes the bus port as well, hence the same minus one.
    ZavDSConnectionRemote::SetHeartbeatParams(heartbeat, "127.0.0.1", server.port() - 1);
    heartbeat.open();
    EXPECT_EQ(TServerMethodsHGWClient(heartbeat, false).PingPong("Ping"), QStringLiteral("Pong"));
    EXPECT_EQ(server.calls.last().user, QStringLiteral("heartbeat"));

    // The base module closes the remote connection through this hook, which can be empty, so it is
    // checked before the call.
    ASSERT_TRUE(bool(ZavDSConnection::instance().DisconnectRemote));
    ZavDSConnection::instance().DisconnectRemote();
    EXPECT_FALSE(r.sqlHGW.connected());
}

TEST_F(DSConnectionRemoteTest, CloudFallsBackToTheHttpPort)
{
    trv::fake::FakeCloud cloud;
    ASSERT_TRUE(cloud.listen());
    // Nothing listens here, so the first attempt fails and is logged under "/TCP", though the call
    // as a whole succeeds on the second port.
    ZavDSConnectionRemote::CloudTcpPort = trv::test::unusedPort();
    ZavDSConnectionRemote::CloudHttpPort = cloud.port();
    trv::test::LogCapture log;
    EXPECT_TRUE(r.Connect2DS_VLT("tramvelo", md5Hex("WQRMZ7390")));
    EXPECT_EQ(r.sqlVLT.param("CommunicationProtocol"), QStringLiteral("http"));
    EXPECT_EQ(r.sqlVLT.param("Port"), QString::number(cloud.port()));
    EXPECT_TRUE(log.contains("ZavDSConnection.Connect2DS_VLT/TCP: ERemoteConnect"));

    // Connected stays connected without asking again.
    const int seen = cloud.connectionsSeen;
    EXPECT_TRUE(r.Connect2DS_VLT("tramvelo", md5Hex("WQRMZ7390")));
    // An unchanged count shows that the second call reused the open connection.
    EXPECT_EQ(cloud.connectionsSeen, seen);
}

TEST_F(DSConnectionRemoteTest, CloudOnTheFirstPortNeedsNoFallback)
{
    trv::fake::FakeCloud cloud;
    ASSERT_TRUE(cloud.listen());
    ZavDSConnectionRemote::CloudTcpPort = cloud.port();
    EXPECT_TRUE(r.Connect2DS_VLT("tramvelo", md5Hex("WQRMZ7390")));
    // The fake answers on either protocol, so the parameter tells which attempt succeeded: after a
    // fallback it would be "http".
    EXPECT_EQ(r.sqlVLT.param("CommunicationProtocol"), QStringLiteral("tcp/ip"));
}

TEST_F(DSConnectionRemoteTest, DataModuleCloudConnectionAsksTheUpdateNumber)
{
    trv::fake::FakeCloud cloud;
    ASSERT_TRUE(cloud.listen());
    cloud.updateNrs["G1"] = 9;
    // Set before SetKVCloudParams, which fills a separate connection from the module's static host
    // and port; r.sqlVLT plays no part here.
    ZavDSConnectionRemote::CloudTcpPort = cloud.port();
    RemoteConnection SQLKVCloud;
    ZavDSConnectionRemote::SetKVCloudParams(SQLKVCloud);
    SQLKVCloud.open();
    EXPECT_EQ(TServerMethodsKVCLoudClient(SQLKVCloud, false).GetLocal2VLTUpdateNr("G1"), 9);
}

TEST_F(DSConnectionRemoteTest, CloudFailuresAnswerFalseAndAreLogged)
{
    trv::fake::FakeCloud cloud;
    ASSERT_TRUE(cloud.listen());
    struct Case {
        const char *name;
        quint16 tcp, http;
        QString password;
        const char *logged;
    };
    // Both ports fail in each case, so the fallback can't rescue the call. The second case passes
    // the plain password where its md5 is expected. The logged text has no "/TCP", so the first
    // attempt's line alone doesn't satisfy it.
    const Case cases[] = {
        {"nothing listens", trv::test::unusedPort(), trv::test::unusedPort(), md5Hex("WQRMZ7390"), "ZavDSConnection.Connect2DS_VLT: ERemoteConnect"},
        {"wrong password", cloud.port(), cloud.port(), "WQRMZ7390", "ZavDSConnection.Connect2DS_VLT: ERemoteLogin"},
    };
    for (const auto &c : cases) {
        // An open connection would answer true whatever the ports and password, so each case
        // starts closed.
        r.sqlVLT.close();
        ZavDSConnectionRemote::CloudTcpPort = c.tcp;
        ZavDSConnectionRemote::CloudHttpPort = c.http;
        // A new capture for each case, so that lines logged by the previous one don't count.
        trv::test::LogCapture log;
        EXPECT_FALSE(r.Connect2DS_VLT("tramvelo", c.password)) << c.name;
        EXPECT_FALSE(r.sqlVLT.connected()) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.lines.join("\n").toStdString();
    }
}
