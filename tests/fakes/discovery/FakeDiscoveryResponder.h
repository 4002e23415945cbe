#pragma once
// A network bus module or home server on loopback that answers the
// discovery query: whatever arrives as 00 00 00 F8 is answered with the
// datagrams of onQuery, a request for details (00 00 00 F6) with those of
// onDetailsRequest, each sent back to the asking socket. Bind several on
// 127.0.0.2, 127.0.0.3 ... to get answers from different addresses.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

namespace trv::fake {

class FakeDiscoveryResponder : public QObject {
    Q_OBJECT
public:
    explicit FakeDiscoveryResponder(QObject *parent = nullptr);
    ~FakeDiscoveryResponder() override;

    // Binds address:port (0: any free port); false on failure.
    bool bind(const QHostAddress &address, quint16 port = 0);
    QHostAddress address() const { return m_address; }
    quint16 port() const;
    // The responder vanishes: nothing is read or answered any more.
    void close();

    QList<QByteArray> onQuery;
    QList<QByteArray> onDetailsRequest;

    int queries() const { return m_queries; }
    int detailsRequests() const { return m_details; }
    // Sends bytes to the socket that asked last (nothing when none asked).
    void sendToLastAsker(const QByteArray &bytes);

    // An announcement (F9) of the given length with the TCP port in bytes
    // 24 (low) and 25 (high) when they fit.
    static QByteArray announce(quint16 tcpPort, int length = 26);
    // Details (F7): version bytes 7 and 6, product bytes 8 and 9, and the
    // MAC address as the last six bytes of a datagram of the given length.
    static QByteArray details(quint8 byte7, quint8 byte6, quint8 byte8, quint8 byte9, const QByteArray &mac,
                              int length = 30);

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    QHostAddress m_address;
    QHostAddress m_lastAsker;
    quint16 m_lastAskerPort = 0;
    int m_queries = 0;
    int m_details = 0;
};

} // namespace trv::fake
