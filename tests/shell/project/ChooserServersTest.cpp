// The project chooser's home-server list is filled from what the discovery
// found (loopback responders; nothing is broadcast).
#include "ShellFixture.h"

#include "bus/TRV_FindServers.h"
#include "fakes/discovery/FakeDiscoveryResponder.h"
#include "platform/dataset/DataSet.h"

#include <QComboBox>
#include <QLineEdit>

using namespace shelltest;
using trv::fake::FakeDiscoveryResponder;

namespace {

// Checks which discovered devices reach the chooser's home-server combo. The test starts four
// loopback responders, points the finder's shared endpoints at them, then asks the chooser to fill
// its list without a finder, with a finder that has no answers yet, and after all the answers are
// in. The endpoints must be set before the finder is made. They outlive the finder, so they are
// reset after each test.
class ChooserServers : public ShellFixture {
protected:
    void TearDown() override
    {
        finder.reset();
        ZavFindServers::setEndpoints({});
        ShellFixture::TearDown();
    }
    QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    std::unique_ptr<ZavFindServers> finder;
};

} // namespace

TEST_F(ChooserServers, ListsTheAnnouncedHomeServersOnly)
{
    struct Device {
        const char *address;
        QByteArray mac;
        quint8 b8, b9;
    };
    const std::vector<Device> devices = {
        {"127.0.0.2", QByteArray("\x01\x02\x03\x04\x05\x06", 6), 0, 0},             // HGW2
        {"127.0.0.3", QByteArray("\x00\x20\x4A\x11\x22\x33", 6), 0x58, 0x35},       // LNQ
        {"127.0.0.4", QByteArray("\x01\x02\x03\xAA\xBB\xCC", 6), 0, 0},             // HGW_PP
        {"127.0.0.5", QByteArray("\x06\x05\x04\x03\x02\x01", 6), 0, 0},             // HGW (too old)
    };
    std::vector<std::unique_ptr<FakeDiscoveryResponder>> responders;
    // Port 0 lets the system pick a free port for the first responder. The other three bind that
    // same number on their own addresses, because the endpoints hold a single device port.
    quint16 port = 0;
    QList<QHostAddress> targets;
    for (const Device &d : devices) {
        auto r = std::make_unique<FakeDiscoveryResponder>();
        ASSERT_TRUE(r->bind(QHostAddress(QString::fromLatin1(d.address)), port));
        port = r->port();
        r->onQuery = {FakeDiscoveryResponder::announce(10012)};
        r->onDetailsRequest = {FakeDiscoveryResponder::details(2, 0x15, d.b8, d.b9, d.mac)};
        targets << r->address();
        responders.push_back(std::move(r));
    }
    ZavFindServers::Endpoints e;
    e.queryTargets = [targets] { return targets; };
    e.devicePort = port;
    ZavFindServers::setEndpoints(e);

    start();
    TframeBaseNavigation &c = chooser();
    c.ShowPage(c.tiOpenHGW);
    c.cbeHGW_IP->clear();
    // A marker entry: while it is still there, FindHGW has not refilled the list.
    c.cbeHGW_IP->addItem(QStringLiteral("10.1.1.1"));
    c.FindHGW();
    EXPECT_EQ(items(c.cbeHGW_IP), QStringList{QStringLiteral("10.1.1.1")}) << "no discovery: the list stays";

    finder = std::make_unique<ZavFindServers>();
    c.FindHGW();
    EXPECT_EQ(items(c.cbeHGW_IP), QStringList{QStringLiteral("10.1.1.1")}) << "nothing found yet: the list stays";

    // Waits until all four rows have a type, including the two that must not be listed. Their
    // absence below then comes from filtering and not from a late answer.
    ASSERT_TRUE(trv::test::waitFor([&] {
        trv::DataSet &t = *finder->cdsFindServers;
        int typed = 0;
        for (t.first(); !t.eof(); t.next())
            typed += t.fieldByName(QStringLiteral("Type")).asString().isEmpty() ? 0 : 1;
        return typed == int(devices.size());
    }));
    c.btnActivateServerClick();
    EXPECT_EQ(items(c.cbeHGW_IP), (QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.4")}));
    EXPECT_EQ(c.cbeHGW_IP->currentText(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(c.edBusConn->text(), QString::number(TKVSXEAppIniSettings::ServerBusPort()));
}
