#pragma once
// The wire under the remote-method calls. A transport carries one call
// "Class.Method" with positional typed parameters to an endpoint and brings
// back the JSON result array. Transports are chosen by the connection's
// protocol name, so another wire form can be added by registering it,
// without touching any caller.
#include "platform/remote/RemoteValue.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace trv::remote {

struct Endpoint {
    QString protocol = QStringLiteral("tcp/ip");
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    QString context = QStringLiteral("datasnap/");
    int connectTimeoutMs = 2000;
    // Longest silence allowed while a call waits for (more of) its answer.
    int readTimeoutMs = 30000;
    // Longest a whole call may take, however its answer trickles in (a
    // backup's upload included).
    int totalTimeoutMs = 10 * 60 * 1000;

    QString display() const { return host + QLatin1Char(':') + QString::number(port); }
};

class Transport {
public:
    virtual ~Transport() = default;
    // Runs the call and returns its result array; throws RemoteError.
    // Blocks the calling thread until the answer, an error or a time-out,
    // or until the program closes (trv::closing(): a Timeout error);
    // on the window thread it keeps the window painted meanwhile (no user
    // input is taken), but callers there should prefer runRemote (RemoteTask.h).
    virtual QJsonArray call(const Endpoint &endpoint, const QString &className, const QString &method,
                            const QList<Value> &params) = 0;
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// Registers (or replaces) the transport for a protocol name ("tcp/ip", "http").
void registerTransport(const QString &protocol, TransportFactory factory);
// A new transport for the protocol; throws RemoteError(Usage) for an unknown one.
std::unique_ptr<Transport> makeTransport(const QString &protocol);

} // namespace trv::remote
