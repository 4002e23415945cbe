#pragma once
// Base of the generated remote-method proxies, the stand-in of a DataSnap
// client class: a table of the server class's methods (exact names,
// parameters with their types, result type) and one checked call path.
// A proxy is short-lived and used by one thread; it never owns its
// connection. The first call of a method "prepares" its command, later
// calls on the same proxy reuse it.
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteValue.h"

#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

namespace trv::remote {

struct ParamSpec {
    const char *name;
    ValueType type;
    bool byRef = false; // a var parameter: sent, then read back
};

struct MethodSpec {
    const char *name;
    std::vector<ParamSpec> params;
    ValueType result = ValueType::None;
};

class MethodProxy {
public:
    MethodProxy(RemoteConnection &connection, QString serverClass, const std::vector<MethodSpec> &table,
                bool instanceOwner);
    MethodProxy(const MethodProxy &) = delete;
    MethodProxy &operator=(const MethodProxy &) = delete;

    const QString &serverClass() const { return m_class; }
    const std::vector<MethodSpec> &methods() const { return m_table; }
    // The method of that exact name (case counts), or nullptr.
    const MethodSpec *find(const QString &name) const;

    // Calls a method with its arguments by position. Returns the values the
    // server sends back: the by-reference parameters in their order, then the
    // result (when the method has one). Throws RemoteError.
    QList<Value> invoke(const QString &method, const QList<Value> &args);

    bool isPrepared(const QString &method) const { return m_prepared.contains(method); }
    int prepareCount() const { return m_prepareCount; }
    bool instanceOwner() const { return m_instanceOwner; }
    RemoteConnection &connection() const { return m_connection; }

    // Reads a stream argument from its start (a null device is "no stream").
    static Stream readStream(QIODevice *device);

protected:
    // Shorthands for the generated methods.
    Value call1(const char *method, const QList<Value> &args);

private:
    RemoteConnection &m_connection;
    QString m_class;
    const std::vector<MethodSpec> &m_table;
    bool m_instanceOwner;
    QSet<QString> m_prepared;
    int m_prepareCount = 0;
};

} // namespace trv::remote
