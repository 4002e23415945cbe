// Choosing the bus endpoint: home server, USB interface, the fixed local
// address, the project's LAN or WAN module, or none; each against fakes.
#include "bus/decoder/DecoderHarness.h"
#include "bus/BusEndpoint.h"
#include "data/uKVSXEAppIniSettings.h"
#include "fakes/remote/FakeHomeServer.h"
#include "platform/remote/RemoteConnection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace trv::test;

namespace {

// The tests set the static ini settings and the fake project, let TBusEndpoint::SetConnection()
// choose, and then check which bus was reached, what the view shows and which questions were
// asked. EndpointHarness joins the link, decoder and view of a DecoderHarness to the two fakes,
// and its set() waits for the connectionSet signal. That signal ends the choosing and does not
// promise a finished TCP connection, so the network tests wait for that separately. The home
// server test does its own wiring, because it uses a THGWBusPort on a live fake server.
class FakeEndpointData : public IBusEndpointData {
public:
    // True stands for an open local project: its settings then decide even while ServerActive is
    // on. The home server tests set it to false.
    bool local = true;
    TProjectLinkSettings project;
    bool failReopen = false;
    int reopens = 0;
    int lanWanCleared = 0;
    std::function<void()> ledOn, ledOff;

    bool LocalConnected() override { return local; }
    TProjectLinkSettings ReopenProjectSettings() override
    {
        // Counted before the throw, so a failed read counts as a call too.
        ++reopens;
        if (failReopen)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("PROJS not readable"));
        return project;
    }
    void ClearProjectLanWan() override
    {
        ++lanWanCleared;
        // The flags are cleared in the stored project as well, so a later reopen returns both
        // modules switched off.
        project.LANCON = project.WANCON = false;
    }
    void BindLedDataSetEvents(std::function<void()> on, std::function<void()> off) override
    {
        // Kept so that a test can fire the handlers itself; they stay empty until the endpoint
        // binds them.
        ledOn = std::move(on);
        ledOff = std::move(off);
    }
};

class FakeHomeServerPort : public IHomeServerBusPort {
public:
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    bool unreachable = false;
    // Atomic, so that the count can be read while the question is asked on another thread.
    std::atomic<int> asked{0};
    QString Host() override { return host; }
    int GetServerBusPort() override
    {
        ++asked;
        if (unreachable)
            throw trv::Error(QStringLiteral("ERemoteError"), QStringLiteral("connection refused"));
        return port;
    }
};

// The settings are static and outlive a test, so this runs both before and after each use.
void resetSettings()
{
    TKVSXEAppIniSettings::SetConnUSB(false);
    TKVSXEAppIniSettings::SetConnUSBName(QStringLiteral("COM1"));
    TKVSXEAppIniSettings::SetUseLocalIP(false);
    TKVSXEAppIniSettings::SetServerActive(false);
}

struct EndpointHarness {
    DecoderHarness h;
    FakeEndpointData data;
    std::shared_ptr<FakeHomeServerPort> hs = std::make_shared<FakeHomeServerPort>();
    // The endpoint gets the shared pointer; this reference is the short way for tests to set the
    // port or a failure.
    FakeHomeServerPort &homeServer = *hs;
    // Declared after everything it is given, so it is built last of these and destroyed before
    // them.
    TBusEndpoint endpoint{h.link.get(), h.decoder.get(), h.view, data, hs};
    int done = 0;

    EndpointHarness()
    {
        resetSettings();
        // The decoder is bound by the endpoint, not beforehand.
        h.link->TranslateData = nullptr;
        QObject::connect(&endpoint, &TBusEndpoint::connectionSet, [this] { ++done; });
    }
    ~EndpointHarness()
    {
        // The destructor body runs before any member goes, so the link is taken down while the
        // decoder, the view and the endpoint still exist.
        h.link->ResetConnection(false);
        resetSettings();
    }
    void set()
    {
        // Compares with the count from before the call, so a signal from an earlier round does not
        // end the wait.
        const int before = done;
        endpoint.SetConnection();
        waitFor([&] { return done > before; }, 5000);
    }
};

} // namespace

TEST(BusEndpoint, NetworkModulesBySettingsAndProject)
{
    struct Case {
        const char *name;
        bool useLocal, lan, wan, serverActive;
        const char *via; // which fake bus the link must reach: "local", "lan", "wan"
    };
    const std::vector<Case> cases = {
        {"fixed local address", true, true, true, false, "local"},
        {"LAN module", false, true, false, false, "lan"},
        {"LAN and WAN both on: LAN wins", false, true, true, false, "lan"},
        {"WAN module", false, false, true, false, "wan"},
        {"home server set but a local project open: the project decides", false, false, true, true, "wan"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All three buses listen in every case, so a wrong choice would reach a live bus and show
        // in the client counts, not just fail to connect.
        trv::fake::FakeBus local, lan, wan;
        ASSERT_TRUE(local.listenTcp() && lan.listenTcp() && wan.listenTcp());
        EndpointHarness e;
        TKVSXEAppIniSettings::SetUseLocalIP(c.useLocal);
        TKVSXEAppIniSettings::SetLocalIP(QStringLiteral("127.0.0.1"));
        TKVSXEAppIniSettings::SetLocalPort(local.tcpPort());
        TKVSXEAppIniSettings::SetServerActive(c.serverActive);
        // The three addresses share one host, so only the port tells them apart. That is why the
        // label is checked with the port of the target.
        e.data.project = {c.lan, QStringLiteral("127.0.0.1"), lan.tcpPort(), c.wan, QStringLiteral("127.0.0.1"),
                          wan.tcpPort()};
        e.set();
        // Anything other than "local" or "lan" falls through to the WAN bus.
        trv::fake::FakeBus &target = QLatin1String(c.via) == QLatin1String("local") ? local
                                     : QLatin1String(c.via) == QLatin1String("lan") ? lan
                                                                                     : wan;
        ASSERT_TRUE(waitFor([&] { return target.tcpClientCount() == 1 && e.h.link->tcpConnected(); }));
        // The target has one client, so a total of 1 means that the other two have none.
        EXPECT_EQ(local.tcpClientCount() + lan.tcpClientCount() + wan.tcpClientCount(), 1);
        EXPECT_EQ(e.h.view.connectedLabel, QStringLiteral("127.0.0.1: %1").arg(target.tcpPort()));
        // Holds for the last case too, where ServerActive is on: with a local project open the
        // server is not even asked.
        EXPECT_EQ(e.homeServer.asked, 0);
        EXPECT_EQ(e.data.reopens, 1);
        EXPECT_EQ(e.data.lanWanCleared, 0);
        // The link's events reach the decoder and the view now.
        EXPECT_EQ(e.h.view.connected, 1);
        // The harness cleared TranslateData, so this word can reach the monitor only if the
        // endpoint has bound the decoder to the link.
        target.inject(5, 0xB0);
        ASSERT_TRUE(waitFor([&] { return e.h.view.plainMonitor().contains(QStringLiteral("System 0 5 - ")); }));
        // Checked first because calling an empty std::function throws.
        ASSERT_TRUE(e.data.ledOn);
        e.data.ledOn();
        EXPECT_TRUE(e.h.view.ledDataSet);
    }
}

TEST(BusEndpoint, UsbInterfaceOnTheSerialPortNamed)
{
    trv::fake::FakeBus bus;
    const QString pty = bus.openPty();
    ASSERT_FALSE(pty.isEmpty());
    EndpointHarness e;
    TKVSXEAppIniSettings::SetConnUSB(true);
    TKVSXEAppIniSettings::SetConnUSBName(pty);
    e.data.project.LANCON = true; // USB comes before the project's module
    e.data.project.LANHOST = QStringLiteral("127.0.0.1");
    e.data.project.LANPORT = 1;
    e.set();
    EXPECT_TRUE(e.h.link->comPortOpen());
    EXPECT_EQ(e.h.view.connectedLabel, QStringLiteral("USB-connection: ") + pty);
    // The USB choice leaves its own setting on, unlike the home server path, which switches it
    // off.
    EXPECT_TRUE(TKVSXEAppIniSettings::ConnUSB());
    bus.inject(9, 0x72);
    ASSERT_TRUE(waitFor([&] { return e.h.view.plainMonitor().contains(QStringLiteral("Value 2 9 -  ")); }));
}

TEST(BusEndpoint, NothingConfiguredStaysDisconnected)
{
    EndpointHarness e;
    LogCapture log;
    e.set();
    // The label is host, colon and port. With no host only ": 10001" is left, and that port is a
    // default, since the test sets none.
    EXPECT_EQ(e.h.view.connectedLabel, QStringLiteral(": 10001"));
    EXPECT_TRUE(e.h.view.stayDisconnected);
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.SetConnection: No host provided")));
    // Information, not an error: the error log stays empty.
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(e.h.link->isConnecting());
    EXPECT_FALSE(e.h.link->linkOpen());
}

TEST(BusEndpoint, HomeServerProjectUsesTheServersBusPortWithTheSafeProtocol)
{
    trv::fake::FakeHomeServer server;
    ASSERT_TRUE(server.listenWithBus());
    trv::remote::RemoteConnection sqlHGW;
    sqlHGW.setParam("HostName", "127.0.0.1");
    // The remote connection goes to the port one above the bus port: with the bus at 5000 it would
    // open 5001.
    sqlHGW.setParam("Port", QString::number(server.serverBusPort + 1));
    sqlHGW.setParam("DSAuthenticationUser", "HGW");
    sqlHGW.setParam("DSAuthenticationPassword", trv::remote::md5Hex("QZT8264"));
    ASSERT_NO_THROW(sqlHGW.open());
    auto port = std::make_shared<THGWBusPort>(sqlHGW);

    resetSettings();
    DecoderHarness h;
    FakeEndpointData data;
    data.local = false;
    // Both modules are on with other addresses, so following the project instead of the server
    // would show in the label below.
    data.project = {true, QStringLiteral("10.0.0.9"), 10001, true, QStringLiteral("wan.example"), 10001};
    TBusEndpoint endpoint(h.link.get(), h.decoder.get(), h.view, data, port);
    int done = 0;
    QObject::connect(&endpoint, &TBusEndpoint::connectionSet, [&] { ++done; });
    TKVSXEAppIniSettings::SetServerActive(true);
    // USB and the local address are switched on to compete with the home server. It has to win and
    // turn both off.
    TKVSXEAppIniSettings::SetConnUSB(true);
    TKVSXEAppIniSettings::SetUseLocalIP(true);

    QElapsedTimer t;
    t.start();
    endpoint.SetConnection();
    EXPECT_LT(t.elapsed(), 500); // the window does not wait for the server
    // Still pending right after the call: the bus port is not known yet, and the connection is
    // made only when the answer comes in.
    EXPECT_TRUE(endpoint.Pending());
    ASSERT_TRUE(waitFor([&] { return done == 1; }));

    EXPECT_FALSE(TKVSXEAppIniSettings::ConnUSB());
    EXPECT_FALSE(TKVSXEAppIniSettings::UseLocalIP());
    EXPECT_EQ(data.lanWanCleared, 1);
    // The test never tells the endpoint this port, so it must have come from the server's answer.
    EXPECT_EQ(h.view.connectedLabel, QStringLiteral("127.0.0.1: %1").arg(server.bus()->tcpPort()));
    // The four Null words go out, their echo comes back in order and the
    // decoder clears the monitor.
    ASSERT_TRUE(waitFor([&] { return h.view.clears >= 1; }));
    std::vector<std::pair<int, int>> sent;
    for (const auto &w : server.bus()->receivedPairs())
        sent.emplace_back(w.first, w.second);
    // The comparison covers order and number: 0, 1, 2 and 3, each with 0, and nothing before,
    // between or after them.
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(h.decoder->SafeProtocolState, TSafeProtocolState::spNull);
    h.link->ResetConnection(false);
    resetSettings();
}

TEST(BusEndpoint, FailuresAreLoggedAndTheLinkReset)
{
    {
        // The home server does not answer the port question.
        EndpointHarness e;
        LogCapture log;
        e.data.local = false;
        e.homeServer.unreachable = true;
        TKVSXEAppIniSettings::SetServerActive(true);
        TKVSXEAppIniSettings::SetConnUSB(true);
        e.set();
        EXPECT_TRUE(log.contains(QStringLiteral("TMainForm.SetConnection")));
        EXPECT_TRUE(log.contains(QStringLiteral("connection refused")));
        // No link was up: nothing broke, and the monitor does not say so.
        EXPECT_FALSE(e.h.view.plainMonitor().contains(QStringLiteral("Verbinding verbroken")));
        // On success the home server path turns ConnUSB off. It is still on here, so the settings
        // change only once the port is known.
        EXPECT_TRUE(TKVSXEAppIniSettings::ConnUSB()); // nothing changed
        EXPECT_EQ(e.h.view.connectedLabel, QStringLiteral("NIET VERBONDEN"));
    }
    {
        // The project settings cannot be read.
        EndpointHarness e;
        LogCapture log;
        e.data.failReopen = true;
        e.set();
        EXPECT_TRUE(log.contains(QStringLiteral("PROJS not readable")));
        EXPECT_FALSE(e.h.link->linkOpen());
    }
}

TEST(BusEndpoint, StaleHomeServerAnswerIsDropped)
{
    trv::fake::FakeBus lan;
    ASSERT_TRUE(lan.listenTcp());
    EndpointHarness e;
    e.data.local = false;
    e.homeServer.port = 1; // would fail to connect
    TKVSXEAppIniSettings::SetServerActive(true);
    // Called directly because set() would wait for the answer, and the project has to change while
    // the question is still open.
    e.endpoint.SetConnection();
    // Before the answer arrives the project is switched to a local one.
    e.data.local = true;
    e.data.project = {true, QStringLiteral("127.0.0.1"), lan.tcpPort(), false, QString(), 0};
    // The count is still 0 here, so this waits for the first signal of either request.
    e.set();
    ASSERT_TRUE(waitFor([&] { return lan.tcpClientCount() == 1 && e.h.link->tcpConnected(); }));
    quiet();
    // Two requests but one signal: after quiet() has given the old answer time to come in, it has
    // neither raised a second signal nor moved the link to port 1.
    EXPECT_EQ(e.done, 1);
    EXPECT_TRUE(e.h.link->tcpConnected());
    EXPECT_EQ(e.h.view.connectedLabel, QStringLiteral("127.0.0.1: %1").arg(lan.tcpPort()));
}
