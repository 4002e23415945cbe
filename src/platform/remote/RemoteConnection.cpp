#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteError.h"

#include <QCryptographicHash>

namespace trv::remote {

void RemoteConnection::setParam(const QString &name, const QString &value)
{
    QMutexLocker lock(&m_mutex);
    for (auto &p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_params.append({name, value});
}

QString RemoteConnection::param(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    for (const auto &p : m_params) {
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QString();
}

QStringList RemoteConnection::paramNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const auto &p : m_params)
        names << p.first;
    return names;
}

void RemoteConnection::clearParams()
{
    QMutexLocker lock(&m_mutex);
    m_params.clear();
}

void RemoteConnection::copyParamsFrom(const RemoteConnection &other)
{
    if (&other == this)
        return;
    QList<QPair<QString, QString>> copy;
    {
        QMutexLocker lock(&other.m_mutex);
        copy = other.m_params;
    }
    QMutexLocker lock(&m_mutex);
    m_params = copy;
}

Endpoint RemoteConnection::endpoint() const
{
    Endpoint ep;
    const QString protocol = param(QStringLiteral("CommunicationProtocol"));
    if (!protocol.isEmpty())
        ep.protocol = protocol;
    ep.host = param(QStringLiteral("HostName"));
    bool ok = false;
    const int port = param(QStringLiteral("Port")).toInt(&ok);
    ep.port = ok && port > 0 && port <= 65535 ? quint16(port) : 0;
    ep.user = param(QStringLiteral("DSAuthenticationUser"));
    ep.password = param(QStringLiteral("DSAuthenticationPassword"));
    const QString context = param(QStringLiteral("DatasnapContext"));
    if (!context.isEmpty())
        ep.context = context;
    const int connectMs = param(QStringLiteral("ConnectTimeOut")).toInt(&ok);
    if (ok && connectMs > 0)
        ep.connectTimeoutMs = connectMs;
    const int readMs = param(QStringLiteral("CommunicationTimeout")).toInt(&ok);
    if (ok && readMs > 0)
        ep.readTimeoutMs = readMs;
    return ep;
}

void RemoteConnection::open()
{
    if (m_connected.load())
        return;
    const Endpoint ep = endpoint();
    const QString place = ep.display();
    if (ep.host.isEmpty())
        throw RemoteError(RemoteError::Kind::Usage, place, QStringLiteral("no host name set"));
    if (ep.port == 0)
        throw RemoteError(RemoteError::Kind::Usage, place,
                          QStringLiteral("invalid port \"%1\"").arg(param(QStringLiteral("Port"))));
    // The login check is part of connecting: a server that takes the
    // connection but never answers fails within the connect time-out.
    Endpoint probe = ep;
    probe.readTimeoutMs = qMin(ep.readTimeoutMs, ep.connectTimeoutMs);
    const QJsonArray r = makeTransport(ep.protocol)->call(probe, QLatin1String(probeClass), QLatin1String(probeMethod), {});
    Value::fromJson(r.isEmpty() ? QJsonValue(QJsonValue::Undefined) : r.first(), ValueType::Text,
                    place + QStringLiteral(" DSAdmin.GetPlatformName"));
    m_connected.store(true);
}

void RemoteConnection::close()
{
    m_connected.store(false);
}

QJsonArray RemoteConnection::callJson(const QString &className, const QString &method, const QJsonArray &params) const
{
    QList<Value> values;
    values.reserve(params.size());
    for (const auto &p : params)
        values << Value::variant(p);
    return call(className, method, values);
}

QJsonArray RemoteConnection::call(const QString &className, const QString &method, const QList<Value> &params) const
{
    const Endpoint ep = endpoint();
    if (!m_connected.load())
        throw RemoteError(RemoteError::Kind::Usage, ep.display() + QLatin1Char(' ') + className + QLatin1Char('.') + method,
                          QStringLiteral("connection is not open"));
    return makeTransport(ep.protocol)->call(ep, className, method, params);
}

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace trv::remote
