/*
 * Answers datagrams on one UDP socket with scripted replies. bind() opens the socket;
 * onReadyRead() notes the sender of each datagram, counts the two known requests and sends the
 * matching list back through sendToLastAsker(), which a test can also call for extra datagrams.
 * announce() and details() build bytes to put into those lists.
 */
#include "fakes/discovery/FakeDiscoveryResponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace trv::fake {

namespace {
// The length is given because the bytes start with zeros; without it the constructor would stop at
// the first one and yield an empty array.
const QByteArray kQuery("\x00\x00\x00\xF8", 4);
const QByteArray kDetailsRequest("\x00\x00\x00\xF6", 4);
} // namespace

FakeDiscoveryResponder::FakeDiscoveryResponder(QObject *parent) : QObject(parent) {}

FakeDiscoveryResponder::~FakeDiscoveryResponder()
{
    close();
}

bool FakeDiscoveryResponder::bind(const QHostAddress &address, quint16 port)
{
    close();
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(address, port)) {
        // Drops the unbound socket, so port() reports 0 after a failed bind.
        close();
        return false;
    }
    m_address = address;
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeDiscoveryResponder::onReadyRead);
    return true;
}

quint16 FakeDiscoveryResponder::port() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void FakeDiscoveryResponder::close()
{
    if (!m_socket)
        return;
    m_socket->close();
    m_socket->deleteLater();
    // A null socket also ends the loop in onReadyRead(). The counters and the last asker survive a
    // close.
    m_socket = nullptr;
}

void FakeDiscoveryResponder::sendToLastAsker(const QByteArray &bytes)
{
    if (m_socket && m_lastAskerPort != 0)
        m_socket->writeDatagram(bytes, m_lastAsker, m_lastAskerPort);
}

void FakeDiscoveryResponder::onReadyRead()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_socket->receiveDatagram();
        // Stored before the content is compared, so a datagram that matches neither request still
        // sets the target of sendToLastAsker().
        m_lastAsker = d.senderAddress();
        m_lastAskerPort = quint16(d.senderPort());
        const QList<QByteArray> *answers = nullptr;
        if (d.data() == kQuery) {
            ++m_queries;
            answers = &onQuery;
        } else if (d.data() == kDetailsRequest) {
            ++m_details;
            answers = &onDetailsRequest;
        }
        if (answers)
            for (const QByteArray &a : *answers)
                sendToLastAsker(a);
    }
}

QByteArray FakeDiscoveryResponder::announce(quint16 tcpPort, int length)
{
    QByteArray b(qMax(4, length), '\0');
    b[3] = char(0xF9);
    // Port 5000 is 0x1388, so byte 24 gets 0x88 and byte 25 gets 0x13; a length of 25 carries the
    // low byte only.
    if (b.size() > 24)
        b[24] = char(tcpPort & 0xFF);
    if (b.size() > 25)
        b[25] = char(tcpPort >> 8);
    return b;
}

QByteArray FakeDiscoveryResponder::details(quint8 byte7, quint8 byte6, quint8 byte8, quint8 byte9,
                                           const QByteArray &mac, int length)
{
    QByteArray b(qMax(4, length), '\0');
    b[3] = char(0xF7);
    const auto put = [&b](int i, quint8 v) {
        if (i < b.size())
            b[i] = char(v);
    };
    put(6, byte6);
    put(7, byte7);
    put(8, byte8);
    put(9, byte9);
    // Ten bytes is the least that keeps the MAC off the first four. At length 30 it fills bytes 24
    // to 29; at length 10 it overwrites bytes 6 to 9 set above.
    if (b.size() >= 6 + 4)
        b.replace(b.size() - 6, 6, mac.left(6));
    return b;
}

} // namespace trv::fake
