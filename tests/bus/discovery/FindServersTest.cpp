// The discovery of network bus modules and home servers against loopback
// responders on 127.0.0.x (nothing is broadcast), and the packet-protocol
// probe of a listed module against the fake bus.
#include "bus/PacketProtocolProbe.h"
#include "bus/TRV_FindServers.h"
#include "fakes/bus/FakeBus.h"
#include "fakes/discovery/FakeDiscoveryResponder.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using trv::fake::FakeDiscoveryResponder;
using namespace trv::test;

namespace {

// The explicit length is needed: the first byte is 0, and without a length the array would end
// there and be empty.
const QByteArray kLnqMac("\x00\x20\x4A\x11\x22\x33", 6);
// The type is recognised by this exact address, before the product bytes are considered: a case
// below sends it with the product bytes of an LNQ and still expects HGW_PP.
const QByteArray kHgwPpMac("\x01\x02\x03\xAA\xBB\xCC", 6);

// The parameters follow the text they produce, not their position: b7 and b6 form the version, b8
// and b9 select the type. So 0x02, 0x15, 0x58, 0x35 reads as version 2.15 of an LNQ.
QByteArray lnqDetails(quint8 b7, quint8 b6, quint8 b8, quint8 b9)
{
    return FakeDiscoveryResponder::details(b7, b6, b8, b9, kLnqMac);
}

// The table as "IP|MAC|Port|Type|Version" lines, in its order.
QStringList table(ZavFindServers &f)
{
    QStringList out;
    trv::DataSet &ds = *f.cdsFindServers;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList row;
        for (const char *name : {"IP", "MAC", "Port", "Type", "Version"})
            row << ds.fieldByName(QString::fromLatin1(name)).asString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}


// What one device sends back, in list order, to a query and to a request for details. The order
// counts: one case sends details before the announcement. An empty list means that the device
// stays silent.
struct Device {
    const char *address;
    QList<QByteArray> onQuery;
    QList<QByteArray> onDetailsRequest;
};

// Responders on their addresses, all on one port, and the discovery
// pointed at them.
struct Network {
    std::vector<std::unique_ptr<FakeDiscoveryResponder>> responders;
    // 0 lets the system choose a port for the first responder. The others then bind the same
    // number on their own loopback address, because the discovery has a single devicePort for all
    // targets.
    quint16 port = 0;

    bool start(const std::vector<Device> &devices)
    {
        for (const Device &d : devices) {
            auto r = std::make_unique<FakeDiscoveryResponder>();
            if (!r->bind(QHostAddress(QString::fromLatin1(d.address)), port))
                return false;
            port = r->port();
            r->onQuery = d.onQuery;
            r->onDetailsRequest = d.onDetailsRequest;
            responders.push_back(std::move(r));
        }
        ZavFindServers::Endpoints e;
        QList<QHostAddress> list;
        for (auto &r : responders)
            list << r->address();
        // The list is captured by value, as the function is called after start has returned.
        e.queryTargets = [list] { return list; };
        e.devicePort = port;
        // The endpoints are shared by the whole class and must be in place before a ZavFindServers
        // is made, because its constructor already starts a search.
        ZavFindServers::setEndpoints(e);
        return true;
    }
    // Puts the default endpoints back, so that the next test does not query responders that are
    // gone.
    ~Network() { ZavFindServers::setEndpoints({}); }
};

} // namespace

TEST(FindServers, AnswersFillTheTableByTheirRules)
{
    struct Case {
        const char *name;
        std::vector<Device> devices;
        QStringList expected;
    };
    const QString lnqMac = QStringLiteral("00-20-4A-11-22-33");
    // Two values are worth tracing. Port 0x2711 is 10001, low byte at 24 and high byte at 25; cut
    // to 25 bytes, just 0x11 is left, which gives 17. The version is the hex digits of both bytes
    // with every 0 removed: 01 and 20 give 1.2, 10 and 05 give 1.5.
    const std::vector<Case> cases = {
        {"bytes 24 and 25 give the port 10001",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(0x02, 0x15, 0x58, 0x35)}}},
         {QStringLiteral("127.0.0.2|%1|10001|LNQ|2.15").arg(lnqMac)}},
        {"58 39 is an LNQ too, 58 36 an LNZ",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(0x01, 0x20, 0x58, 0x39)}},
          {"127.0.0.3", {FakeDiscoveryResponder::announce(10002)}, {lnqDetails(0x01, 0x20, 0x58, 0x36)}}},
         {QStringLiteral("127.0.0.2|%1|10001|LNQ|1.2").arg(lnqMac),
          QStringLiteral("127.0.0.3|%1|10002|LNZ|1.2").arg(lnqMac)}},
        {"the home server's fixed MAC makes HGW_PP whatever the other bytes",
         {{"127.0.0.2",
           {FakeDiscoveryResponder::announce(10012)},
           {FakeDiscoveryResponder::details(0x02, 0x15, 0x58, 0x35, kHgwPpMac)}}},
         {QStringLiteral("127.0.0.2|01-02-03-AA-BB-CC|10012|HGW_PP|")}},
        {"the two older home servers",
         {{"127.0.0.2",
           {FakeDiscoveryResponder::announce(10012)},
           {FakeDiscoveryResponder::details(0, 0, 0, 0, QByteArray("\x06\x05\x04\x03\x02\x01", 6))}},
          {"127.0.0.3",
           {FakeDiscoveryResponder::announce(10012)},
           {FakeDiscoveryResponder::details(0, 0, 0, 0, QByteArray("\x01\x02\x03\x04\x05\x06", 6))}}},
         {QStringLiteral("127.0.0.2|06-05-04-03-02-01|10012|HGW|"),
          QStringLiteral("127.0.0.3|01-02-03-04-05-06|10012|HGW2|")}},
        {"46 59 is an LNQ-2",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(0x02, 0x15, 0x46, 0x59)}}},
         {QStringLiteral("127.0.0.2|%1|10001|LNQ-2|2.15").arg(lnqMac)}},
        {"an unknown product leaves the type empty",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(0x02, 0x15, 0x12, 0x34)}}},
         {QStringLiteral("127.0.0.2|%1|10001||2.15").arg(lnqMac)}},
        {"every 0 of the version goes: 10 05 reads 1.5",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(0x10, 0x05, 0x58, 0x35)}}},
         {QStringLiteral("127.0.0.2|%1|10001|LNQ|1.5").arg(lnqMac)}},
        {"details before the announcement change nothing",
         {{"127.0.0.2", {lnqDetails(0x02, 0x15, 0x58, 0x35), FakeDiscoveryResponder::announce(10001)}, {}}},
         {QStringLiteral("127.0.0.2||10001||")}},
        {"details shorter than 10 bytes are ignored",
         {{"127.0.0.2",
           {FakeDiscoveryResponder::announce(10001)},
           {QByteArray("\x00\x00\x00\xF7\x01\x02\x03\xAA\xBB", 9)}}},
         {QStringLiteral("127.0.0.2||10001||")}},
        {"two announcements give two rows; details go to the first",
         {{"127.0.0.2",
           {FakeDiscoveryResponder::announce(10001), FakeDiscoveryResponder::announce(10002)},
           {lnqDetails(0x02, 0x15, 0x58, 0x35)}}},
         {QStringLiteral("127.0.0.2|%1|10001|LNQ|2.15").arg(lnqMac), QStringLiteral("127.0.0.2||10002||")}},
        {"missing port bytes count as 0",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(0x2711, 25)}, {}},
          {"127.0.0.3", {FakeDiscoveryResponder::announce(0x2711, 4)}, {}}},
         {QStringLiteral("127.0.0.2||17||"), QStringLiteral("127.0.0.3||0||")}},
        {"rows are in text order of the address",
         {{"127.0.0.2", {FakeDiscoveryResponder::announce(2)}, {}},
          {"127.0.0.10", {FakeDiscoveryResponder::announce(10)}, {}}},
         {QStringLiteral("127.0.0.10||10||"), QStringLiteral("127.0.0.2||2||")}},
        {"garbage and foreign datagrams are ignored",
         {{"127.0.0.2",
           {QByteArray(), QByteArray("\x00\x00", 2), QByteArray("\x01\x00\x00\xF9", 4),
            QByteArray("\x00\x00\x00\xF5\x00\x00", 6), QByteArray(600, '\xF9'),
            FakeDiscoveryResponder::announce(10001)},
           {}}},
         {QStringLiteral("127.0.0.2||10001||")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Network net;
        ASSERT_TRUE(net.start(c.devices));
        ZavFindServers f;
        int expectedDetails = 0;
        // An announcement is a datagram that starts with 00 00 00 F9; four bytes are enough. Each
        // one should lead to one request for details, so the garbage case expects 1 although six
        // datagrams are sent.
        for (const Device &d : c.devices)
            for (const QByteArray &a : d.onQuery)
                expectedDetails += a.size() >= 4 && a.startsWith(QByteArray("\x00\x00\x00\xF9", 4)) ? 1 : 0;
        // Its result is not checked here: when the wait runs out, the comparisons below fail and
        // show the actual rows and counts.
        waitFor([&] {
            int asked = 0;
            for (auto &r : net.responders)
                asked += r->detailsRequests();
            return asked >= expectedDetails && table(f) == c.expected;
        });
        quiet(); // and no row or question more
        EXPECT_EQ(table(f), c.expected);
        int asked = 0;
        for (auto &r : net.responders)
            asked += r->detailsRequests();
        EXPECT_EQ(asked, expectedDetails) << "every announcement is asked for its details once";
    }
}

TEST(FindServers, AShortDetailsAnswerIsLoggedNotRead)
{
    Network net;
    ASSERT_TRUE(net.start({{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {QByteArray("\x00\x00\x00\xF7", 4)}}}));
    // The capture has to start before the object exists, since the search begins in its
    // constructor.
    LogCapture log;
    ZavFindServers f;
    waitFor([&] { return log.contains(QStringLiteral("too short")); });
    EXPECT_TRUE(log.contains(QStringLiteral("details of 127.0.0.2 too short (4 bytes)")));
    // The short answer costs just the details: the row made by the announcement stays, with its
    // port.
    EXPECT_EQ(table(f), QStringList{QStringLiteral("127.0.0.2||10001||")});
}

TEST(FindServers, ASecondSearchStartsEmptyAndIgnoresLateAnswersOfTheFirst)
{
    Network net;
    ASSERT_TRUE(net.start({{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {}}}));
    ZavFindServers f;
    ASSERT_TRUE(waitFor([&] { return table(f).size() == 1; }));
    // A filter that matches no row. If the new search left it on, the rows it finds would stay
    // hidden.
    f.cdsFindServers->setFilter(QStringLiteral("IP = 'x'"));
    f.cdsFindServers->setFiltered(true);

    // The device now stays silent to the new query, but answers late to the
    // old socket: that answer must not land in the new table.
    net.responders[0]->onQuery.clear();
    // A port other than the first search's 10001, so that the row found at the end can be told
    // from one left over.
    const QByteArray late = FakeDiscoveryResponder::announce(10009);
    f.Search4LNQ();
    EXPECT_FALSE(f.cdsFindServers->filtered()) << "the search switches the filter off";
    EXPECT_TRUE(table(f).isEmpty());
    // The count includes the constructor's search. At 2 the new query has arrived, and the last
    // asker that the responder remembers is the new socket.
    ASSERT_TRUE(waitFor([&] { return net.responders[0]->queries() == 2; }));
    net.responders[0]->sendToLastAsker(late); // the new socket asked last: this one counts
    ASSERT_TRUE(waitFor([&] { return table(f).size() == 1; }));
    // A single row with 10009 also proves that nothing from the first search came back.
    EXPECT_EQ(table(f), QStringList{QStringLiteral("127.0.0.2||10009||")});
}

TEST(FindServers, AGoneTargetDoesNotStopTheOthers)
{
    // Nobody listens on 127.0.0.9: the query there bounces.
    Network net;
    ASSERT_TRUE(net.start({{"127.0.0.2", {FakeDiscoveryResponder::announce(10001)}, {lnqDetails(2, 0x15, 0x58, 0x35)}}}));
    // Starts from the endpoints that net has set, so the device port stays the same and just the
    // targets change.
    ZavFindServers::Endpoints e = ZavFindServers::endpoints();
    // The address without a listener comes first, so its failure happens before the good device is
    // asked.
    e.queryTargets = [] { return QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.9")), QHostAddress(QStringLiteral("127.0.0.2"))}; };
    ZavFindServers::setEndpoints(e);
    ZavFindServers f;
    const QStringList expected{QStringLiteral("127.0.0.2|00-20-4A-11-22-33|10001|LNQ|2.15")};
    waitFor([&] { return table(f) == expected; });
    EXPECT_EQ(table(f), expected);

    // The responder vanishes; a new search simply stays empty.
    net.responders[0]->close();
    f.Search4LNQ();
    quiet();
    // With the responder closed there is no error to wait for: the old row is removed by the new
    // search and nothing replaces it.
    EXPECT_TRUE(table(f).isEmpty());
}

TEST(FindServers, NoInterfaceToAskIsLoggedAndLeavesTheTableEmpty)
{
    ZavFindServers::Endpoints e;
    e.queryTargets = [] { return QList<QHostAddress>{}; };
    ZavFindServers::setEndpoints(e);
    LogCapture log;
    ZavFindServers f;
    // Can be reset at once: the search in the constructor has already run with the empty target
    // list, and its message is in the log without any wait.
    ZavFindServers::setEndpoints({});
    EXPECT_TRUE(log.contains(QStringLiteral("FindServers.Search4LNQ: ESocketError: no network interface that broadcasts")));
    EXPECT_TRUE(f.cdsFindServers->isEmpty());
    // The global pointer refers to the object just made, even though its search failed.
    EXPECT_EQ(dmFindServers, &f);
}

TEST(FindServers, SerialPortsAreListedSorted)
{
    ZavFindServers::Endpoints e;
    // The constructor searches the network too; this target keeps that query on the local machine,
    // where nothing is expected to answer.
    e.queryTargets = [] { return QList<QHostAddress>{QHostAddress::LocalHost}; };
    e.devicePort = 9;
    e.serialPorts = [] { return QStringList{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/pts/7")}; };
    ZavFindServers::setEndpoints(e);
    ZavFindServers f;
    f.Search4USB();
    ZavFindServers::setEndpoints({});
    // Text order again, not the order in which the ports were given: "pts" before "ttyACM0" before
    // "ttyUSB1".
    EXPECT_EQ(f.USBList, (QStringList{QStringLiteral("/dev/pts/7"), QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyUSB1")}));
}

// ---------------------------------------------------------------------------
// Packet-protocol probe

TEST(PacketProtocolProbe, PortTextFallsBackTo10001)
{
    // Spaces around the number are accepted. 70000 does not fit in 16 bits and 0 is no port to
    // connect to, so both fall back just like an empty text or letters.
    const std::vector<std::pair<QString, quint16>> cases = {
        {QStringLiteral("10005"), 10005}, {QStringLiteral(" 4000 "), 4000}, {QStringLiteral(""), 10001},
        {QStringLiteral("abc"), 10001},   {QStringLiteral("70000"), 10001}, {QStringLiteral("0"), 10001},
    };
    for (const auto &[text, port] : cases)
        EXPECT_EQ(TPacketProtocolProbe::PortOf(text), port) << text.toStdString();
}

TEST(PacketProtocolProbe, AnswersAgainstTheFakeBus)
{
    struct Case {
        const char *name;
        bool fakeAnswers;             // the fake's own 06 F9 answer to a lone 05
        QList<QByteArray> injected;   // bytes sent after the 05 arrived, one write each
        std::optional<bool> expected; // before the 400 ms are over; nullopt: only the time-out ends it
    };
    const std::vector<Case> cases = {
        {"06 F9 at once", true, {}, true},
        {"06 and F9 in two writes", false, {QByteArray("\x06"), QByteArray("\xF9")}, true},
        {"F9 without 06 is not the answer", false, {QByteArray("\xF9")}, std::nullopt},
        {"silence", false, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With the manual clock the 400 ms pass only when the test advances them, so slow real
        // waits cannot end the probe early.
        auto clock = std::make_shared<trv::ManualClock>();
        trv::setClock(clock);
        trv::fake::FakeBus bus;
        // Without the echo, the bytes that the probe reads are just those that the case provides.
        bus.setEcho(false);
        bus.setTcpProbe(c.fakeAnswers);
        ASSERT_TRUE(bus.listenTcp());
        // Empty until the callback has run, which keeps "no answer yet" apart from the answer
        // false.
        std::optional<bool> result;
        QObject ctx;
        TPacketProtocolProbe::Probe(QStringLiteral("127.0.0.1"), QString::number(bus.tcpPort()), &ctx,
                                    [&](bool ok) { result = ok; });
        // The fake may answer so fast that the probe is over before the client is counted, so
        // either event ends the wait.
        ASSERT_TRUE(waitFor([&] { return result.has_value() || bus.tcpClientCount() == 1; }));
        for (const QByteArray &b : c.injected) {
            quiet(); // the probe has read what came before: each write arrives by itself
            bus.injectRaw(trv::fake::FakeBus::Transport::Tcp, b);
        }
        if (c.expected) {
            ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
            EXPECT_EQ(*result, *c.expected);
        } else {
            quiet();
            // F9 alone must neither succeed nor fail at once: the probe goes on waiting, and the
            // time-out below reports false.
            EXPECT_FALSE(result.has_value());
            clock->advance(TPacketProtocolProbe::AnswerTimeoutMs);
            ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
            EXPECT_FALSE(*result);
        }
        trv::setClock(nullptr);
    }
}

TEST(PacketProtocolProbe, ARefusedConnectionIsLoggedAndAGoneCallerNotCalled)
{
    const quint16 port = trv::test::unusedPort();
    // 0 would mean that no unused port was found, and PortOf would turn it into 10001.
    ASSERT_NE(port, 0);

    LogCapture log;
    std::optional<bool> result;
    // A null context does not suppress the callback: the refusal is still reported, as false,
    // besides being logged.
    TPacketProtocolProbe::Probe(QStringLiteral("127.0.0.1"), QString::number(port), nullptr, [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(log.contains(QStringLiteral("Config.GetLNQData: ESocketError")));

    trv::fake::FakeBus bus;
    // The fake would answer this probe, so a callback that still ran would be noticed.
    bus.setTcpProbe(true);
    ASSERT_TRUE(bus.listenTcp());
    bool called = false;
    auto ctx = std::make_unique<QObject>();
    TPacketProtocolProbe::Probe(QStringLiteral("127.0.0.1"), QString::number(bus.tcpPort()), ctx.get(),
                                [&](bool) { called = true; });
    // The context goes before the event loop has had a chance to deliver a result. The quiet
    // period then lets the connection and the answer take place, and the callback must still not
    // run.
    ctx.reset();
    quiet();
    EXPECT_FALSE(called);
}
