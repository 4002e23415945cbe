/*
 * Searches the network for devices by UDP broadcast and lists the serial ports of the computer.
 * Search4LNQ empties the cdsFindServers table and sends the query from a new socket, after which
 * the answers come in through the event loop. An announcement adds a row with IP and port and
 * makes the code ask that sender for details; the details answer then fills in the rest of the
 * row, found again by its IP text. Failures on the way are logged, and the rows found so far stay.
 * The endpoints are shared by the whole program, so changing them affects every later search.
 */
#include "bus/TRV_FindServers.h"

#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSerialPortInfo>
#include <QUdpSocket>
#include <algorithm>

// Points to the instance that registered first; a second one built while it lives leaves the
// pointer alone.
ZavFindServers *dmFindServers = nullptr;

namespace {

// The explicit length is needed: the text starts with zero bytes, so without it the array would be
// built empty.
const QByteArray kQuery("\x00\x00\x00\xF8", 4);
const QByteArray kDetailsRequest("\x00\x00\x00\xF6", 4);
constexpr quint8 kAnnounce = 0xF9;
constexpr quint8 kDetails = 0xF7;
// Version in bytes 6 and 7, product in 8 and 9: a shorter answer cannot
// carry them.
constexpr int kDetailsMinLength = 10;

// Built at first use and returned by reference, so setEndpoints writes to the same object that
// endpoints copies from.
ZavFindServers::Endpoints &findServersEndpoints()
{
    static ZavFindServers::Endpoints e;
    return e;
}

// Reads past the end give 0, so a short announcement still gets a row, with port 0. The index must
// not be negative.
quint8 byteAt(const QByteArray &data, int i)
{
    return i < data.size() ? quint8(data[i]) : 0;
}

QString hex2(quint8 b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

// The fixed addresses the home servers answer with.
struct HomeServerMac {
    // Six address bytes plus the closing zero of the literal; comparisons must take only the first
    // six.
    const char bytes[7];
    const char *type;
};
const HomeServerMac kHomeServers[] = {
    {"\x06\x05\x04\x03\x02\x01", "HGW"},
    {"\x01\x02\x03\x04\x05\x06", "HGW2"},
    {"\x01\x02\x03\xAA\xBB\xCC", "HGW_PP"},
};

// An IPv4 address that arrives in its IPv6-mapped form is written as plain IPv4, so announcement
// and details of one device give the same key text.
QString peerText(const QHostAddress &a)
{
    bool v4 = false;
    const quint32 ip = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : a.toString();
}

} // namespace

ZavFindServers::Endpoints ZavFindServers::endpoints()
{
    return findServersEndpoints();
}

void ZavFindServers::setEndpoints(const Endpoints &e)
{
    findServersEndpoints() = e;
}

ZavFindServers::ZavFindServers(QObject *parent, FirstQuery first) : QObject(parent)
{
    setObjectName(QStringLiteral("dmFindServers"));
    cdsFindServers = new trv::DataSet(QStringLiteral("cdsFindServers"), this);
    cdsFindServers->setFieldDefs({trv::FieldDef::string(QStringLiteral("IP"), 20),
                                  trv::FieldDef::string(QStringLiteral("MAC"), 20),
                                  trv::FieldDef::string(QStringLiteral("Port"), 20),
                                  trv::FieldDef::string(QStringLiteral("Type"), 20),
                                  trv::FieldDef::string(QStringLiteral("Version"), 20)});
    cdsFindServers->setLogChanges(false);
    cdsFindServers->setIndexFieldNames(QStringLiteral("IP"));
    cdsFindServers->createDataSet();
    if (!dmFindServers)
        dmFindServers = this;
    // With FirstQuery::Now the query leaves inside the constructor, but answers are read only once
    // the event loop runs.
    if (first == FirstQuery::Now)
        Search4LNQ();
}

ZavFindServers::~ZavFindServers()
{
    if (dmFindServers == this)
        dmFindServers = nullptr;
    if (udpFindServers)
        udpFindServers->abort();
}

// Gives the IPv4 broadcast address of each interface that is up, running and not loopback. Two
// interfaces on the same subnet share one entry, so the query goes there once.
QList<QHostAddress> ZavFindServers::BroadcastAddresses()
{
    QList<QHostAddress> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces) {
        const auto flags = ni.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || !flags.testFlag(QNetworkInterface::CanBroadcast) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : ni.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.broadcast().isNull())
                continue;
            if (!out.contains(e.broadcast()))
                out.append(e.broadcast());
        }
    }
    return out;
}

void ZavFindServers::Search4LNQ()
{
    const QString where = QStringLiteral("FindServers.Search4LNQ");
    try {
        cdsFindServers->setFiltered(false);
        cdsFindServers->emptyDataSet();
        // A fresh socket, so no late answer to an earlier query is read.
        if (udpFindServers) {
            udpFindServers->abort();
            // Deleted later rather than at once, because a search can be started from a handler
            // while onReadyRead is still looping over this very socket.
            udpFindServers->deleteLater();
        }
        udpFindServers = new QUdpSocket(this);
        udpFindServers->setObjectName(QStringLiteral("udpFindServers"));
        connect(udpFindServers, &QUdpSocket::readyRead, this, &ZavFindServers::onReadyRead);
        // Port 0 lets the system pick a free local port.
        if (!udpFindServers->bind(QHostAddress::AnyIPv4, 0)) {
            trv::logException(where, trv::Error(QStringLiteral("ESocketError"),
                                                QStringLiteral("cannot bind: ") + udpFindServers->errorString()));
            return;
        }
        const Endpoints e = endpoints();
        // A queryTargets hook replaces the interface scan completely, even when it returns an
        // empty list.
        const QList<QHostAddress> targets = e.queryTargets ? e.queryTargets() : BroadcastAddresses();
        if (targets.isEmpty()) {
            trv::logException(where, trv::Error(QStringLiteral("ESocketError"),
                                                QStringLiteral("no network interface that broadcasts")));
            return;
        }
        for (const QHostAddress &to : targets) {
            // A target that fails is logged and the loop goes on, so one bad interface does not
            // stop the query on the others.
            if (udpFindServers->writeDatagram(kQuery, to, e.devicePort) != kQuery.size())
                trv::logException(where, trv::Error(QStringLiteral("ESocketError"),
                                                    to.toString() + QStringLiteral(": ")
                                                        + udpFindServers->errorString()));
        }
    } catch (const std::exception &ex) {
        trv::logException(where, ex);
    }
}

void ZavFindServers::onReadyRead()
{
    auto *socket = qobject_cast<QUdpSocket *>(sender());
    // A signal from a socket that a newer search has replaced is ignored, which keeps its rows out
    // of the fresh table.
    if (!socket || socket != udpFindServers)
        return;
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram();
        if (!d.isValid())
            break;
        udpFindServersUDPRead(d.data(), d.senderAddress());
        if (socket != udpFindServers) // a handler started a new search
            return;
    }
}

void ZavFindServers::sendTo(const QByteArray &bytes, const QHostAddress &to)
{
    if (udpFindServers && udpFindServers->writeDatagram(bytes, to, endpoints().devicePort) != bytes.size())
        trv::logException(QStringLiteral("ZavFindServers.udpFindServersUDPRead/F6"),
                          trv::Error(QStringLiteral("ESocketError"), udpFindServers->errorString()));
}

QString ZavFindServers::MacText(const QByteArray &sixBytes)
{
    QStringList parts;
    for (char c : sixBytes)
        parts << hex2(quint8(c));
    return parts.join(QLatin1Char('-'));
}

QString ZavFindServers::VersionText(quint8 byte7, quint8 byte6)
{
    // Every "0" goes, not only leading ones: 10 05 reads "1.5".
    QString text = hex2(byte7) + QLatin1Char('.') + hex2(byte6);
    return text.remove(QLatin1Char('0'));
}

// Compares the two bytes as four hex digits: 0x58 and 0x35 give "5835", hence LNQ. An unknown code
// gives an empty text, and the row is still updated.
QString ZavFindServers::TypeText(quint8 byte8, quint8 byte9)
{
    const QString code = hex2(byte8) + hex2(byte9);
    if (code == QLatin1String("5835") || code == QLatin1String("5839"))
        return QStringLiteral("LNQ");
    if (code == QLatin1String("5836"))
        return QStringLiteral("LNZ");
    if (code == QLatin1String("4659"))
        return QStringLiteral("LNQ-2");
    return {};
}

void ZavFindServers::udpFindServersUDPRead(const QByteArray &AData, const QHostAddress &APeer)
{
    // A valid message starts with three zero bytes and carries its code in the fourth; anything
    // else is dropped silently.
    if (AData.size() < 4 || AData[0] != 0 || AData[1] != 0 || AData[2] != 0)
        return;
    const quint8 code = quint8(AData[3]);
    const QString ip = peerText(APeer);
    trv::DataSet &ds = *cdsFindServers;
    try {
        if (code == kAnnounce) {
            // The port is stored low byte first: 0x39 in byte 24 and 0x30 in byte 25 give 0x3039,
            // or 12345.
            const int port = byteAt(AData, 24) | (byteAt(AData, 25) << 8);
            ds.append();
            ds.fieldByName(QStringLiteral("IP")).setAsString(ip);
            ds.fieldByName(QStringLiteral("Port")).setAsString(QString::number(port));
            ds.post();
            // Asked only after the row is posted, since the details answer is dropped when no row
            // has its IP.
            sendTo(kDetailsRequest, APeer);
            return;
        }
        if (code != kDetails)
            return;
        if (AData.size() < kDetailsMinLength) {
            trv::logInfo(QStringLiteral("ZavFindServers.udpFindServersUDPRead: details of %1 too short (%2 bytes), "
                                        "ignored")
                             .arg(ip)
                             .arg(AData.size()));
            return;
        }
        // Besides checking that the sender has announced itself, this makes its row the current
        // one, which the edit below changes.
        if (!ds.locate(QStringLiteral("IP"), {ip}))
            return;
        // The address is taken from the end of the message, whatever its length; the length check
        // above guarantees six bytes.
        const QByteArray mac = AData.right(6);
        QString type, macText = MacText(mac), version;
        bool homeServer = false;
        for (const HomeServerMac &h : kHomeServers) {
            if (mac == QByteArray(h.bytes, 6)) {
                type = QString::fromLatin1(h.type);
                homeServer = true;
                break;
            }
        }
        // A home server is recognised by its fixed address alone and its version stays empty; only
        // other devices have the version and product bytes read.
        if (!homeServer) {
            version = VersionText(byteAt(AData, 7), byteAt(AData, 6));
            type = TypeText(byteAt(AData, 8), byteAt(AData, 9));
        }
        ds.edit();
        ds.fieldByName(QStringLiteral("MAC")).setAsString(macText);
        ds.fieldByName(QStringLiteral("Version")).setAsString(version);
        ds.fieldByName(QStringLiteral("Type")).setAsString(type);
        ds.post();
    } catch (const std::exception &e) {
        // Drops the half-filled row, so the table is not left in edit or insert state for the next
        // message.
        if (ds.state() == trv::DataSetState::Edit || ds.state() == trv::DataSetState::Insert)
            ds.cancel();
        trv::logException(QStringLiteral("ZavFindServers.udpFindServersUDPRead"), e);
    }
}

void ZavFindServers::Search4USB()
{
    try {
        const Endpoints e = endpoints();
        QStringList ports;
        if (e.serialPorts) {
            ports = e.serialPorts();
        } else {
            const auto infos = QSerialPortInfo::availablePorts();
            for (const QSerialPortInfo &i : infos)
                ports << i.systemLocation();
        }
        // Sorted as text, so a name ending in 10 comes before one ending in 2.
        ports.sort();
        USBList = ports;
    } catch (const std::exception &ex) {
        // After a failure the list is empty instead of showing ports from an earlier search.
        USBList.clear();
        trv::logException(QStringLiteral("ZavFindServers.Search4USB"), ex);
    }
}
