// The home-server proxy against the fake home server: the contract walk over
// every method of the table, and the methods the program calls.
#include "bus/DSClientClassesHGW.h"
#include "fakes/remote/FakeHomeServer.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteError.h"

#include <QBuffer>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using namespace trv::remote;
using trv::fake::FakeHomeServer;

namespace {

// Drives the home-server proxy over a local TCP connection to a fake server and checks both ends:
// what the proxy returns and what the fake recorded. The fixture starts the server and logs in one
// shared connection before each test, and the test then builds its own proxy on that connection.
// One group of tests is driven by the proxy's method table, comparing it with the server's
// signatures and invoking its entries with sample arguments. The others call typed methods and
// look at state kept by the fake, such as its call list, its counters and its stored settings.
Value sampleOf(ValueType t)
{
    switch (t) {
    case ValueType::Text: return Value::text(QStringLiteral("x"));
    case ValueType::Int32: return Value::int32(7);
    case ValueType::Boolean: return Value::boolean(true);
    case ValueType::DateTime: return Value::dateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    case ValueType::Stream: return Value::stream(QByteArray("abc"));
    case ValueType::Variant: return Value::variant(QJsonValue(5));
    // An empty optional stands for a null object, so the walk needs no real object to pass for
    // such parameters.
    case ValueType::Object: return Value::object(std::nullopt);
    case ValueType::None: break;
    }
    return Value();
}

// Members are destroyed in reverse order of declaration, so the connection goes away while the
// server it talks to still exists. Keep the server declared first.
class HomeServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server must be listening before connectAs runs, because connectAs reads its port. A
        // fatal failure here makes gtest skip the test body.
        ASSERT_TRUE(server.listen());
        connectAs(sqlHGW, QStringLiteral("HGW"), md5Hex(QStringLiteral("QZT8264")));
        sqlHGW.open();
    }

    // Only sets parameters; the caller opens the connection. That lets the login test reuse it
    // with other credentials and catch the failure of open itself.
    void connectAs(RemoteConnection &c, const QString &user, const QString &password)
    {
        c.setParam("CommunicationProtocol", "tcp/ip");
        c.setParam("HostName", "127.0.0.1");
        c.setParam("Port", QString::number(server.port()));
        c.setParam("DSAuthenticationUser", user);
        c.setParam("DSAuthenticationPassword", password);
        c.setParam("ConnectTimeOut", "2000");
        c.setParam("CommunicationTimeout", "2000");
    }

    FakeHomeServer server;
    RemoteConnection sqlHGW;
};

} // namespace

TEST_F(HomeServerTest, TheTableMatchesTheServerClassExactly)
{
    const auto &table = TServerMethodsHGWClient::MethodTable();
    EXPECT_EQ(table.size(), 102u);
    // Sets ignore order, so the table may list its methods in a different order from the server.
    QSet<QString> ours, theirs;
    for (const auto &m : table)
        ours.insert(QLatin1String(m.name));
    for (const auto &s : server.signatures(QLatin1String(FakeHomeServer::className)))
        if (!s.name.startsWith(QLatin1String("AS_"))) // the provider calls, not methods of the class
            theirs.insert(s.name);
    // A set drops repeated names, so a duplicate in the table would make it smaller than the table
    // and show up here.
    EXPECT_EQ(ours.size(), int(table.size())) << "duplicate names";
    EXPECT_EQ(ours, theirs);
    // Case is part of the name.
    for (const char *n : {"GethideDiscoveryActive", "SetHideDiscoveryActive", "GetAllSafeProtocolActive",
                          "SetALLSafeProtocolActive", "GetpacketProtocolActive", "SetPacketProtocolActive"})
        EXPECT_TRUE(ours.contains(QLatin1String(n))) << n;
}

TEST_F(HomeServerTest, ContractWalkCallsEveryMethodOverTheWire)
{
    TServerMethodsHGWClient proxy(sqlHGW, false);
    for (const auto &m : TServerMethodsHGWClient::MethodTable()) {
        QList<Value> args;
        for (const auto &p : m.params)
            args << sampleOf(p.type);
        // Taken before the call so that the check below proves one invoke leads to exactly one
        // recorded call.
        const int before = server.calls.size();
        try {
            const QList<Value> out = proxy.invoke(QLatin1String(m.name), args);
            // The reply holds the result, if the method has one, plus one value per by-reference
            // parameter. A function with two parameters, one of them by reference, gives 1 + 1 =
            // 2; a procedure with none gives 0.
            int expected = m.result == ValueType::None ? 0 : 1;
            for (const auto &p : m.params)
                expected += p.byRef ? 1 : 0;
            EXPECT_EQ(out.size(), expected) << m.name;
        } catch (const RemoteError &e) {
            // A remote error is recorded and the walk moves on, so one run reports every method
            // that fails this way.
            ADD_FAILURE() << m.name << ": " << e.message().toStdString();
            continue;
        }
        // Fatal on purpose: without a new entry, the checks on the last call would look at the
        // previous method's record.
        ASSERT_EQ(server.calls.size(), before + 1) << m.name;
        EXPECT_EQ(server.calls.last().className, QStringLiteral("TServerMethodsHGW"));
        EXPECT_EQ(server.calls.last().method, QLatin1String(m.name));
        EXPECT_EQ(server.calls.last().params.size(), int(m.params.size())) << m.name;
    }
    // One preparation per table entry, since each method is invoked once through the same proxy.
    EXPECT_EQ(proxy.prepareCount(), 102);
}

TEST_F(HomeServerTest, TheCalledMethodsWork)
{
    // The fake's state is seeded first: member 123 is known and 999 is not, and only day 2 has a
    // bus monitor log, so day 0 comes back as no stream.
    server.knownMembers.insert(QStringLiteral("123"));
    server.busMonitorDays[2] = QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"/>");
    TServerMethodsHGWClient proxy(sqlHGW, false);

    EXPECT_EQ(proxy.GetServerUpdateNr(), 17);
    EXPECT_EQ(proxy.GetServerIP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(proxy.GetServerBusPort(), 10012);
    EXPECT_EQ(proxy.GetServerPublicIP(), QStringLiteral("203.0.113.7"));
    EXPECT_EQ(proxy.GetBusMonitor(2), Stream(server.busMonitorDays[2]));
    EXPECT_FALSE(proxy.GetBusMonitor(0).has_value());
    proxy.SyncClocks();
    EXPECT_EQ(server.syncClocksCount, 1);
    proxy.CreateExport(4);
    EXPECT_EQ(server.exportsCreated, QList<qint32>{4});
    proxy.FindUPnPPLayers();
    EXPECT_EQ(server.findPlayersCount, 1);
    EXPECT_EQ(proxy.ResetMState_All(), QStringLiteral("OK"));
    EXPECT_EQ(proxy.ResetMState_ID(QStringLiteral("123")), QStringLiteral("OK"));
    EXPECT_NE(proxy.ResetMState_ID(QStringLiteral("999")), QStringLiteral("OK"));
    EXPECT_EQ(proxy.GetMState_UpdateNr(), 3);
    // Thirteen calls are made to eleven different methods; the two repeated ones reuse their
    // prepared command, so the count stays at 11.
    EXPECT_EQ(proxy.prepareCount(), 11); // ResetMState_ID and GetBusMonitor prepared once each
}

// The order matters: the log is absent, saved, read back byte for byte including its line ends,
// deleted, and absent again.
TEST_F(HomeServerTest, CardReaderLogGoesRoundTrip)
{
    TServerMethodsHGWClient proxy(sqlHGW, false);
    EXPECT_FALSE(proxy.GetEIDLog(0).has_value()); // no log: no stream at all
    // The buffer is never opened here, so the final isOpen check holds only if SaveEIDLog opens it
    // and leaves it open.
    QBuffer text;
    text.setData("card 1 in\r\ncard 2 out\r\n");
    EXPECT_EQ(proxy.SaveEIDLog(&text, 0), QStringLiteral("OK"));
    EXPECT_EQ(proxy.GetEIDLog(0), Stream(QByteArray("card 1 in\r\ncard 2 out\r\n")));
    EXPECT_EQ(proxy.DeleteEIDLog(0), QStringLiteral("OK"));
    EXPECT_FALSE(proxy.GetEIDLog(0).has_value());
    // The caller's stream stays usable.
    EXPECT_TRUE(text.isOpen());
}

// Getter and setter names differ in letter case, as in SetALL and GetAll, yet both must reach the
// same stored setting. Each value is written through one name and read through the other.
TEST_F(HomeServerTest, SettingPairsMeetDespiteTheirCase)
{
    TServerMethodsHGWClient proxy(sqlHGW, false);
    proxy.SetALLSafeProtocolActive(true);
    EXPECT_TRUE(proxy.GetAllSafeProtocolActive());
    proxy.SetHideDiscoveryActive(true);
    EXPECT_TRUE(proxy.GethideDiscoveryActive());
    proxy.SetServerRESTPort(10015);
    EXPECT_EQ(proxy.GetServerRESTPort(), 10015);
    proxy.SetDNSAddress(QStringLiteral("home.example"));
    EXPECT_EQ(proxy.GetDNSAddress(), QStringLiteral("home.example"));
    // Shows that the getter really went to the server and did not just return the value set
    // before.
    EXPECT_EQ(server.calls.last().method, QStringLiteral("GetDNSAddress"));
}

TEST_F(HomeServerTest, VarParameterIsReadBack)
{
    // The handler replies with a single value, the second parameter plus one. The method has no
    // result of its own, so that value belongs to the by-reference owner: 41 goes out and 42 must
    // be written back into the variable.
    server.setHandler("TServerMethodsHGW", "dspMembersBeforeApplyUpdates",
                      [](const QJsonArray &p) { return QJsonArray{QJsonValue(p[1].toInt() + 1)}; });
    TServerMethodsHGWClient proxy(sqlHGW, false);
    QJsonValue owner(41);
    proxy.dspMembersBeforeApplyUpdates(std::nullopt, owner);
    EXPECT_EQ(owner, QJsonValue(42));
    EXPECT_TRUE(server.calls.last().params[0].isNull()); // no sender object is sent as null
}

// Each case opens a fresh connection with its own credentials. An accepted login must also answer
// a ping, and a refused one must fail with the Login kind, so a network error can't pass for a
// refusal.
TEST_F(HomeServerTest, HeartbeatUserLogsInWithThePlainPassword)
{
    struct Case {
        QString user, password;
        bool ok;
    };
    const Case cases[] = {
        {"heartbeat", "VOSKUL", true},
        {"heartbeat", md5Hex("VOSKUL"), false},
        {"HGW", "QZT8264", false}, // the home-server user sends the hash, never the phrase
        {"HGW", md5Hex("QZT8264"), true},
    };
    for (const auto &c : cases) {
        RemoteConnection heartbeat;
        connectAs(heartbeat, c.user, c.password);
        try {
            heartbeat.open();
            TServerMethodsHGWClient proxy(heartbeat, false);
            // Reached only when open succeeded, so a case that should have been refused fails
            // here.
            EXPECT_TRUE(c.ok) << c.user.toStdString();
            EXPECT_EQ(proxy.PingPong(QStringLiteral("Ping")), QStringLiteral("Pong"));
        } catch (const RemoteError &e) {
            EXPECT_FALSE(c.ok) << c.user.toStdString();
            EXPECT_EQ(e.kind(), RemoteError::Kind::Login);
        }
    }
}
