#pragma once
// Asks a network bus module or home server whether it speaks the packet
// protocol: connect over TCP, send the byte 05 and expect 06 and then F9
// (the same bytes as the USB interface's probe).
//
// Runs on the calling (window) thread's event loop and returns at once; the
// answer arrives through the callback, once. The connect and the answer
// each have a time-out on trv::clock(). A failed connection is logged as
// "Config.GetLNQData".
#include <QObject>
#include <QString>
#include <functional>

class QTcpSocket;
namespace trv {
class Timer;
}

class TPacketProtocolProbe : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 10001;
    static constexpr int ConnectTimeoutMs = 2000;
    static constexpr int AnswerTimeoutMs = 400;

    // Probes AIP at APort (10001 when the text is not a port number). done
    // gets true when 06 F9 came back in time; it is not called when context
    // is gone first.
    static void Probe(const QString &AIP, const QString &APort, QObject *context, std::function<void(bool)> done);

    // The port a list item's text names, 10001 when it names none.
    static quint16 PortOf(const QString &APort);

private:
    TPacketProtocolProbe(const QString &ip, quint16 port, QObject *context, std::function<void(bool)> done);
    void finish(bool ok);
    void onReadyRead();

    QTcpSocket *m_socket = nullptr;
    trv::Timer *m_timer = nullptr;
    QObject *m_context = nullptr;
    bool m_hasContext = false;
    bool m_ackSeen = false;
    bool m_done = false;
    std::function<void(bool)> m_callback;
    QString m_peer;
};
