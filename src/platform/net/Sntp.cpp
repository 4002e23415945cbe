/*
 * Asks a time server once for its transmit time over UDP and hands the outcome to a callback.
 * sntpQuery creates one SntpExchange, which arms its time-out, resolves the host, sends the bytes
 * of sntpRequest and puts incoming datagrams through sntpTransmitTime until one is accepted.
 * Success, failure, time-out and the loss of the context all end in finish, which lets only the
 * first of them count and then schedules the object's deletion.
 */
#include "platform/net/Sntp.h"

#include "platform/core/Clock.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QUdpSocket>
#include <QtEndian>
#include <memory>

namespace trv::net {

namespace {

constexpr int kPacketSize = 48;
constexpr int kTransmitOffset = 40;
// Seconds from 1900-01-01 (the NTP era) to 1970-01-01.
constexpr qint64 kNtpToUnix = 2208988800LL;

// One exchange: lookup, request, answer or time-out; it deletes itself
// after reporting once.
class SntpExchange : public QObject {
public:
    SntpExchange(QString host, quint16 port, QObject *context, std::function<void(const SntpResult &)> done)
        : m_host(std::move(host)), m_port(port), m_hasContext(context != nullptr), m_context(context),
          m_done(std::move(done))
    {
        if (context)
            connect(context, &QObject::destroyed, this, [this] { finish(SntpResult{}, false); });
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { readAnswers(); });
        m_timer.setSingleShot(true);
        m_timer.onTimeout = [this] {
            SntpResult r;
            r.errorClass = QStringLiteral("ETimeout");
            r.error = QStringLiteral("%1: no valid answer in time%2").arg(where(), m_ignored);
            finish(r, true);
        };
    }

    void start(int timeoutMs)
    {
        // Armed before the lookup, so the limit covers name resolution as well as the wait for the
        // answer; zero or less becomes 1 ms.
        m_timer.start(qMax(1, timeoutMs));
        QHostAddress literal;
        if (literal.setAddress(m_host)) {
            send(literal);
            return;
        }
        QHostInfo::lookupHost(m_host, this, [this](const QHostInfo &info) {
            for (const QHostAddress &a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    send(a);
                    return;
                }
            SntpResult r;
            r.errorClass = QStringLiteral("EHostNotFound");
            r.error = QStringLiteral("%1: %2").arg(where(), info.errorString());
            finish(r, true);
        });
    }

private:
    QString where() const { return m_host + QLatin1Char(':') + QString::number(m_port); }

    void send(const QHostAddress &server)
    {
        m_server = server;
        // A failure here is reported at once: with a literal address, done then runs before
        // sntpQuery returns.
        if (m_socket.writeDatagram(sntpRequest(), server, m_port) != kPacketSize) {
            SntpResult r;
            r.errorClass = QStringLiteral("ESocketError");
            r.error = QStringLiteral("%1: %2").arg(where(), m_socket.errorString());
            finish(r, true);
        }
    }

    void readAnswers()
    {
        // Empties the queue, because QUdpSocket may not signal readyRead again while a datagram is
        // left unread.
        while (m_socket.hasPendingDatagrams()) {
            QByteArray packet(int(qMax<qint64>(0, m_socket.pendingDatagramSize())), Qt::Uninitialized);
            QHostAddress from;
            quint16 fromPort = 0;
            const qint64 n = m_socket.readDatagram(packet.data(), packet.size(), &from, &fromPort);
            if (n < 0)
                continue;
            packet.truncate(int(n));
            const QDateTime t = sntpTransmitTime(packet);
            // A datagram from another address or port, or without a usable time, leaves the
            // exchange waiting; its size only goes into the time-out text. The tolerant comparison
            // lets an IPv4 address match its IPv4-mapped IPv6 form.
            if (fromPort != m_port || !from.isEqual(m_server, QHostAddress::TolerantConversion) || !t.isValid()) {
                m_ignored = QStringLiteral(" (ignored a datagram of %1 bytes)").arg(n);
                continue;
            }
            SntpResult r;
            r.ok = true;
            r.utc = t;
            finish(r, true);
            return;
        }
    }

    void finish(const SntpResult &r, bool report)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        m_socket.close();
        // m_context is null both when none was given and when it has been destroyed; m_hasContext
        // tells the two apart.
        if (report && (!m_hasContext || m_context))
            m_done(r);
        // Deferred, because finish can run inside a signal of the object's own socket or timer.
        deleteLater();
    }

    QString m_host;
    quint16 m_port;
    bool m_hasContext;
    QPointer<QObject> m_context;
    std::function<void(const SntpResult &)> m_done;
    QUdpSocket m_socket{this};
    trv::Timer m_timer{this};
    QHostAddress m_server;
    QString m_ignored;
    bool m_finished = false;
};

} // namespace

QByteArray sntpRequest()
{
    QByteArray p(kPacketSize, '\0');
    p[0] = char((0 << 6) | (4 << 3) | 3); // no leap warning, version 4, client
    return p;
}

QDateTime sntpTransmitTime(const QByteArray &packet)
{
    if (packet.size() < kPacketSize)
        return {};
    const int mode = quint8(packet[0]) & 7;
    if (mode != 4)
        return {};
    const auto *d = reinterpret_cast<const uchar *>(packet.constData()) + kTransmitOffset;
    const quint32 seconds = qFromBigEndian<quint32>(d);
    const quint32 fraction = qFromBigEndian<quint32>(d + 4);
    if (seconds == 0 && fraction == 0)
        return {};
    // Era 0 ends in 2036; seconds below 2^31 then belong to era 1.
    qint64 s = qint64(seconds);
    // Example: 0x80000000 stays in era 0 and falls in 1968, while 0 with a non-zero fraction
    // becomes 4294967296, which is 2085978496 after the Unix offset, in 2036.
    if (seconds < 0x80000000u)
        s += 0x100000000LL;
    // The fraction counts units of 2^-32 seconds: 0x80000000 * 1000 >> 32 gives 500 ms. The
    // product needs 64 bits.
    const qint64 ms = (s - kNtpToUnix) * 1000 + (qint64(fraction) * 1000 >> 32);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void sntpQuery(const QString &host, quint16 port, int timeoutMs, QObject *context,
               std::function<void(const SntpResult &)> done)
{
    auto *x = new SntpExchange(host, port, context, std::move(done));
    x->start(timeoutMs);
}

} // namespace trv::net
