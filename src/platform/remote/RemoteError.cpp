#include "platform/remote/RemoteError.h"

namespace trv::remote {

RemoteError::RemoteError(Kind kind, QString place, QString cause)
    : trv::Error(classNameOf(kind), place.isEmpty() ? cause : place + QStringLiteral(": ") + cause)
    , m_kind(kind)
    , m_place(std::move(place))
    , m_cause(std::move(cause))
{
}

QString RemoteError::classNameOf(Kind kind)
{
    switch (kind) {
    case Kind::Connect: return QStringLiteral("ERemoteConnect");
    case Kind::Timeout: return QStringLiteral("ERemoteTimeout");
    case Kind::Login: return QStringLiteral("ERemoteLogin");
    case Kind::Closed: return QStringLiteral("ERemoteClosed");
    case Kind::Malformed: return QStringLiteral("ERemoteProtocol");
    case Kind::Server: return QStringLiteral("ERemoteServer");
    case Kind::Usage: return QStringLiteral("ERemoteUsage");
    }
    return QStringLiteral("ERemote");
}

} // namespace trv::remote
