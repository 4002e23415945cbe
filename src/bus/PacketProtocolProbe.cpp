/*
 * Tests one peer with a heap object that lives for a single probe and owns its socket and timer. A
 * good answer, a time-out, a socket error and the loss of the context all end in finish(), where
 * the first caller decides the result and later ones return at once. The callback runs there,
 * before the deferred deletion takes effect.
 */
#include "bus/PacketProtocolProbe.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"

#include <QPointer>
#include <QTcpSocket>

namespace {
constexpr char kProbeEnq = 0x05;
constexpr char kAck = 0x06;
constexpr char kPacketProtocol = char(0xF9);
} // namespace

quint16 TPacketProtocolProbe::PortOf(const QString &APort)
{
    bool ok = false;
    const int p = APort.trimmed().toInt(&ok);
    return ok && p > 0 && p <= 65535 ? quint16(p) : DefaultPort;
}

void TPacketProtocolProbe::Probe(const QString &AIP, const QString &APort, QObject *context,
                                 std::function<void(bool)> done)
{
    new TPacketProtocolProbe(AIP, PortOf(APort), context, std::move(done)); // deletes itself
}

TPacketProtocolProbe::TPacketProtocolProbe(const QString &ip, quint16 port, QObject *context,
                                           std::function<void(bool)> done)
    : m_context(context), m_hasContext(context != nullptr), m_callback(std::move(done)),
      m_peer(QStringLiteral("%1:%2").arg(ip).arg(port))
{
    if (context)
        connect(context, &QObject::destroyed, this, [this] {
            m_context = nullptr;
            finish(false);
        });
    m_socket = new QTcpSocket(this);
    m_timer = new trv::Timer(this);
    m_timer->setSingleShot(true);
    m_timer->onTimeout = [this] {
        trv::logInfo(QStringLiteral("Config.GetLNQData: %1 gave no packet-protocol answer in time").arg(m_peer));
        finish(false);
    };
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        // Restarting the one timer replaces what is left of the 2000 ms connect limit with 400 ms
        // for the answer, so a probe lasts about 2.4 s at most.
        m_timer->start(AnswerTimeoutMs);
        m_socket->write(QByteArray(1, kProbeEnq));
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &TPacketProtocolProbe::onReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_done)
            return;
        trv::logException(QStringLiteral("Config.GetLNQData"),
                          trv::Error(QStringLiteral("ESocketError"), m_peer + QStringLiteral(": ") + m_socket->errorString()));
        finish(false);
    });
    m_timer->start(ConnectTimeoutMs);
    m_socket->connectToHost(ip, port);
}

void TPacketProtocolProbe::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    for (char b : bytes) {
        if (b == kAck) {
            // Kept in a member because 06 and F9 may arrive in separate reads. Other bytes between
            // them are skipped, so 06 00 F9 also counts.
            m_ackSeen = true;
        } else if (b == kPacketProtocol && m_ackSeen) {
            finish(true);
            return;
        }
    }
}

void TPacketProtocolProbe::finish(bool ok)
{
    if (m_done)
        return;
    m_done = true;
    m_timer->stop();
    // Disconnected before abort(), so that signals raised while closing no longer reach this
    // object.
    m_socket->disconnect(this);
    m_socket->abort();
    deleteLater();
    auto callback = std::move(m_callback);
    const bool deliver = !m_hasContext || m_context;
    if (deliver && callback)
        callback(ok);
}
