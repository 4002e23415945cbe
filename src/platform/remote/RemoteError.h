#pragma once
// Failures of remote-method calls. Every failure reaches the caller as a
// RemoteError that names the place (endpoint and "Class.Method") and the
// cause, so the caller can log it and tell the user what went wrong.
#include "platform/log/Log.h"

namespace trv::remote {

class RemoteError : public trv::Error {
public:
    enum class Kind {
        Connect,   // host unknown, refused or no answer to the connect
        Timeout,   // connected, but the answer did not come in time
        Login,     // the server refused user or password
        Closed,    // the server closed the connection before the answer was complete
        Malformed, // the answer is not what the protocol describes
        Server,    // the server ran the method and reported an error
        Usage      // the call itself was wrong (unknown method, bad arguments, not connected)
    };

    RemoteError(Kind kind, QString place, QString cause);

    Kind kind() const { return m_kind; }
    const QString &place() const { return m_place; }
    const QString &cause() const { return m_cause; }

    // Exception class name used in reports, one per kind ("ERemoteTimeout" ...).
    static QString classNameOf(Kind kind);

private:
    Kind m_kind;
    QString m_place;
    QString m_cause;
};

} // namespace trv::remote
