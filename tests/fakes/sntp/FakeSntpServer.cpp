/*
 * Answers each UDP datagram on a loopback port with an SNTP reply built from the current time and
 * mode, unless mode is Silent.
 */
#include "fakes/sntp/FakeSntpServer.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <QtEndian>

namespace trv::fake {

FakeSntpServer::FakeSntpServer(QObject *parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, [this] { read(); });
}

bool FakeSntpServer::listen()
{
    return m_socket->bind(QHostAddress::LocalHost, 0);
}

quint16 FakeSntpServer::port() const
{
    return m_socket->localPort();
}

void FakeSntpServer::read()
{
    while (m_socket->hasPendingDatagrams()) {
        QByteArray in(int(m_socket->pendingDatagramSize()), Qt::Uninitialized);
        QHostAddress from;
        quint16 fromPort = 0;
        in.truncate(int(m_socket->readDatagram(in.data(), in.size(), &from, &fromPort)));
        if (m_requests++ == 0)
            firstRequest = in;
        if (mode == Mode::Silent)
            continue;
        QByteArray out(48, '\0');
        // Version 4 with server mode 4 gives 36; ClientMode's 3 gives 35.
        out[0] = char((4 << 3) | (mode == Mode::ClientMode ? 3 : 4));
        out[1] = 2; // stratum
        const qint64 ms = time.toMSecsSinceEpoch();
        const quint32 seconds = quint32(ms / 1000 + 2208988800LL);
        // Scales milliseconds to units of 1/2^32 second: 500 gives 2147483648. The 64-bit cast
        // keeps the shift from overflowing.
        const quint32 fraction = quint32((quint64(ms % 1000) << 32) / 1000);
        qToBigEndian(seconds, reinterpret_cast<uchar *>(out.data()) + 40);
        qToBigEndian(fraction, reinterpret_cast<uchar *>(out.data()) + 44);
        // Cutting at 40 removes the transmit timestamp, which fills bytes 40 to 47.
        if (mode == Mode::ShortPacket)
            out.truncate(40);
        m_socket->writeDatagram(out, from, fromPort);
    }
}

} // namespace trv::fake
