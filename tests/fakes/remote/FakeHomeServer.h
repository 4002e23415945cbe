#pragma once
// A fake HGW home server on loopback: the remote-method class
// TServerMethodsHGW with the behaviour the program relies on, users "HGW"
// (MD5 text of its pass phrase) and "heartbeat" (plain password), and
// settings that its getters and setters share. With listenWithBus it also
// serves its bus port with a fake bus (remote methods on the bus port + 1),
// which echoes every word as the home server's bus does.
#include "fakes/bus/FakeBus.h"
#include "fakes/remote/FakeRemoteServer.h"

#include <QByteArray>
#include <QMap>
#include <memory>

namespace trv::fake {

class FakeHomeServer : public FakeRemoteServer {
    Q_OBJECT
public:
    static constexpr const char *className = "TServerMethodsHGW";
    static const char *signatureText();

    explicit FakeHomeServer(QObject *parent = nullptr);

    // Listens for the remote methods on a free port P + 1 and serves the bus
    // on P; GetServerBusPort then answers P. Returns success.
    bool listenWithBus();
    // The bus behind the bus port (null until listenWithBus).
    FakeBus *bus() const { return m_bus.get(); }

    // What the methods answer.
    qint32 serverUpdateNr = 17;
    qint32 mStateUpdateNr = 3;
    QString serverIP = QStringLiteral("127.0.0.1");
    QString serverPublicIP = QStringLiteral("203.0.113.7");
    qint32 serverBusPort = 10012;
    QString pingAnswer = QStringLiteral("Pong");
    QMap<int, QByteArray> busMonitorDays; // days back -> data packet bytes
    QMap<int, QByteArray> eidLogDays;     // days back -> log text; missing: no stream
    QSet<QString> knownMembers;           // ResetMState_ID answers "OK" for these
    // Settings read by the Get.../Set... pairs, keyed by the upper-cased name after Get/Set.
    QMap<QString, QJsonValue> settings;

    // What was asked of it.
    int syncClocksCount = 0;
    int findPlayersCount = 0;
    int resetAllCount = 0;
    QList<qint32> exportsCreated;

private:
    std::unique_ptr<FakeBus> m_bus;
};

} // namespace trv::fake
