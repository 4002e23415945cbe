#pragma once
// Finding where the bus is reachable: the network bus modules and home
// servers that answer a UDP query on the local network (table
// cdsFindServers, read by the settings form and the project chooser), and
// the serial ports of the computer, where the USB bus interface may sit
// (USBList, probed by TframeFindUSB).
//
// One instance, dmFindServers, created at start-up; it sends a query at
// once. Everything runs on the window thread: answers are read from the
// socket's readyRead signal and nothing waits for them. Callers read the
// table a fixed time after Search4LNQ.
//
// Wire format (UDP port 30718 on the devices):
//   query     00 00 00 F8
//   announce  00 00 00 F9 ... port in bytes 24 (low) and 25 (high)
//   details?  00 00 00 F6, sent back to the announcing device
//   details   00 00 00 F7 ... version in bytes 7 and 6, product in bytes 8
//             and 9, the MAC address in the last six bytes
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QUdpSocket;

namespace trv {
class DataSet;
}

class ZavFindServers : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DiscoveryPort = 30718;

    // Where the query goes and where the serial ports come from. Tests set
    // these before creating the module, so nothing is broadcast.
    struct Endpoints {
        // Unset: the broadcast address of every IPv4 interface that is up
        // (Linux sends 255.255.255.255 out of one interface only).
        std::function<QList<QHostAddress>()> queryTargets;
        // The devices' port for the query and the request for details.
        quint16 devicePort = DiscoveryPort;
        // Unset: the system's serial ports (device paths).
        std::function<QStringList()> serialPorts;
    };
    static Endpoints endpoints();
    static void setEndpoints(const Endpoints &e);

    // When the query goes: at once, or when the owner calls Search4LNQ (the
    // program's start sends it once its window has been painted).
    enum class FirstQuery { Now, ByOwner };
    // DataModuleCreate: builds the table and runs Search4LNQ (with Now).
    explicit ZavFindServers(QObject *parent = nullptr, FirstQuery first = FirstQuery::Now);
    ~ZavFindServers() override;

    QUdpSocket *udpFindServers = nullptr;
    // IP, MAC, Port, Type, Version (text, at most 20 characters), in IP order.
    trv::DataSet *cdsFindServers = nullptr;
    // The serial port device paths, sorted.
    QStringList USBList;

    // Empties the table, binds a fresh socket on a port the system picks and
    // sends the query. A failure is logged as "FindServers.Search4LNQ"; the
    // table then stays empty.
    void Search4LNQ();
    // Handles one datagram that came from the given sender.
    void udpFindServersUDPRead(const QByteArray &AData, const QHostAddress &APeer);
    // Rebuilds USBList.
    void Search4USB();

    // The broadcast addresses of the IPv4 interfaces that are up and can
    // broadcast, loopback left out, each once.
    static QList<QHostAddress> BroadcastAddresses();

    // The table's columns as text, in the order of a device's details.
    static QString MacText(const QByteArray &sixBytes);
    static QString VersionText(quint8 byte7, quint8 byte6);
    static QString TypeText(quint8 byte8, quint8 byte9);

private:
    void onReadyRead();
    void sendTo(const QByteArray &bytes, const QHostAddress &to);
};

// The single instance, set while one exists.
extern ZavFindServers *dmFindServers;
