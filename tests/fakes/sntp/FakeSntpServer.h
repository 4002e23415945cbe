#pragma once
// A time server on 127.0.0.1 UDP for tests: answers each request with a
// chosen time, or stays silent, or answers with a packet of the wrong size.
// Runs on the thread that created it; tests keep its event loop going.
#include <QByteArray>
#include <QDateTime>
#include <QObject>

class QUdpSocket;

namespace trv::fake {

class FakeSntpServer : public QObject {
public:
    enum class Mode { Answer, Silent, ShortPacket, ClientMode };

    explicit FakeSntpServer(QObject *parent = nullptr);
    bool listen();
    quint16 port() const;

    Mode mode = Mode::Answer;
    QDateTime time; // the transmit time sent (UTC)
    int requests() const { return m_requests; }
    // The first request's bytes.
    QByteArray firstRequest;

private:
    void read();
    QUdpSocket *m_socket;
    int m_requests = 0;
};

} // namespace trv::fake
