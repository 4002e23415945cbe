/*
 * Calls server methods by name, checked against a table of their signatures. invoke finds the
 * entry, compares the arguments with it, sends the call over the connection and converts the JSON
 * answer back into typed values; call1 reduces that to a single value. Failures found here are
 * thrown as RemoteError, of kind Usage before anything is sent and Malformed for an answer of the
 * wrong length.
 */
#include "platform/remote/MethodProxy.h"
#include "platform/remote/RemoteError.h"

#include <QJsonArray>

namespace trv::remote {

MethodProxy::MethodProxy(RemoteConnection &connection, QString serverClass, const std::vector<MethodSpec> &table,
                         bool instanceOwner)
    : m_connection(connection)
    , m_class(std::move(serverClass))
    , m_table(table)
    , m_instanceOwner(instanceOwner)
{
}

// The match is case-sensitive, and the first entry wins if a name occurs twice.
const MethodSpec *MethodProxy::find(const QString &name) const
{
    for (const auto &m : m_table) {
        if (name == QLatin1String(m.name))
            return &m;
    }
    return nullptr;
}

QList<Value> MethodProxy::invoke(const QString &method, const QList<Value> &args)
{
    const QString place = m_class + QLatin1Char('.') + method;
    const MethodSpec *spec = find(method);
    if (!spec)
        throw RemoteError(RemoteError::Kind::Usage, place, QStringLiteral("no such method"));
    if (size_t(args.size()) != spec->params.size())
        throw RemoteError(RemoteError::Kind::Usage, place,
                          QStringLiteral("%1 arguments given, %2 expected").arg(args.size()).arg(spec->params.size()));
    int byRef = 0;
    for (int i = 0; i < args.size(); ++i) {
        const ParamSpec &p = spec->params[size_t(i)];
        if (args[i].type() != p.type)
            throw RemoteError(RemoteError::Kind::Usage, place,
                              QStringLiteral("argument %1 (%2) is %3, expected %4")
                                  .arg(i)
                                  .arg(QLatin1String(p.name), typeName(args[i].type()), typeName(p.type)));
        if (p.byRef)
            ++byRef;
    }
    // Counts each method name once, before the call, so a call that throws has still been counted.
    if (!m_prepared.contains(method)) {
        m_prepared.insert(method);
        ++m_prepareCount;
    }
    const QJsonArray result = m_connection.call(m_class, method, args);
    // The answer holds the by-reference parameters in table order, then the result if there is
    // one. Two such parameters and a result make 3 values: indices 0 and 1, then 2.
    const int expected = byRef + (spec->result != ValueType::None ? 1 : 0);
    if (result.size() != expected)
        throw RemoteError(RemoteError::Kind::Malformed, m_connection.endpoint().display() + QLatin1Char(' ') + place,
                          QStringLiteral("%1 values in the answer, %2 expected").arg(result.size()).arg(expected));
    QList<Value> out;
    int at = 0;
    for (const auto &p : spec->params) {
        if (!p.byRef)
            continue;
        out << Value::fromJson(result[at], p.type, place + QLatin1Char('/') + QLatin1String(p.name));
        ++at;
    }
    if (spec->result != ValueType::None)
        out << Value::fromJson(result[at], spec->result, place + QStringLiteral("/result"));
    return out;
}

Value MethodProxy::call1(const char *method, const QList<Value> &args)
{
    const QList<Value> r = invoke(QLatin1String(method), args);
    // For a method without a result this is its last by-reference value, or an empty Value if it
    // has none.
    return r.isEmpty() ? Value() : r.last();
}

Stream MethodProxy::readStream(QIODevice *device)
{
    // No device gives no stream, which differs from a stream of zero bytes.
    if (!device)
        return std::nullopt;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        throw RemoteError(RemoteError::Kind::Usage, QStringLiteral("stream argument"),
                          QStringLiteral("cannot be opened: ") + device->errorString());
    // Rewinds so that the whole content is read wherever the position was; a sequential device
    // cannot seek and gives what it has available.
    if (!device->isSequential())
        device->seek(0);
    return device->readAll();
}

} // namespace trv::remote
