#pragma once
// A small SNTP client (RFC 4330): one request over UDP to a time server and
// the server's transmit time from its answer. Runs on the calling thread's
// event loop and never blocks it; the host name is looked up asynchronously
// and the time-out runs on trv::clock(), so a ManualClock drives it in tests.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

namespace trv::net {

struct SntpResult {
    bool ok = false;
    QDateTime utc;      // the server's transmit time, in UTC
    QString errorClass; // "ESocketError", "ETimeout", "EHostNotFound"
    QString error;      // names the server
};

// The 48-byte client request (version 4, mode 3).
QByteArray sntpRequest();
// The transmit time of a server's answer; invalid when the packet is no
// server answer (shorter than 48 bytes, another mode, no time set).
QDateTime sntpTransmitTime(const QByteArray &packet);

// Asks host:port once. Datagrams that are no valid answer are ignored (the
// time-out ends the wait). done runs once, on the calling thread, unless
// context was given and is gone by then.
void sntpQuery(const QString &host, quint16 port, int timeoutMs, QObject *context,
               std::function<void(const SntpResult &)> done);

} // namespace trv::net
