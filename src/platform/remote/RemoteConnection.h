#pragma once
// A connection to a remote-method server, the stand-in of a DataSnap
// connection component: a set of named parameters ("CommunicationProtocol",
// "HostName", "Port", "DSAuthenticationUser", "DSAuthenticationPassword",
// "ConnectTimeOut", "CommunicationTimeout", "DatasnapContext"), open/close,
// and calls by "Class.Method".
//
// Opening checks that the server answers and accepts the user and password
// (a call of DSAdmin.GetPlatformName). Each call then runs on a connection
// of its own thread, so the object may be shared by the window thread and
// background tasks; its parameters are guarded.
#include "platform/remote/RemoteTransport.h"
#include "platform/remote/RemoteValue.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

namespace trv::remote {

class RemoteConnection {
public:
    RemoteConnection() = default;
    RemoteConnection(const RemoteConnection &) = delete;
    RemoteConnection &operator=(const RemoteConnection &) = delete;

    // Parameters, names case-insensitive, order kept.
    void setParam(const QString &name, const QString &value);
    QString param(const QString &name) const;
    QStringList paramNames() const;
    void clearParams();
    // Copies every parameter of another connection (not its open state).
    void copyParamsFrom(const RemoteConnection &other);

    // The endpoint the parameters describe (defaults: protocol "tcp/ip",
    // context "datasnap/", connect time-out 2000 ms, answer time-out 30 s).
    Endpoint endpoint() const;

    // Connects: checks the server and the login, all within the connect
    // time-out; throws RemoteError.
    void open();
    void close();
    bool connected() const { return m_connected.load(); }

    // Runs Class.Method with JSON parameters and returns the result list;
    // throws RemoteError (Usage when the connection is not open).
    QJsonArray call(const QString &className, const QString &method, const QList<Value> &params) const;
    // The same with plain JSON parameters (each sent as it is).
    QJsonArray callJson(const QString &className, const QString &method, const QJsonArray &params) const;

    // The method an open runs to check the login.
    static constexpr const char *probeClass = "DSAdmin";
    static constexpr const char *probeMethod = "GetPlatformName";

private:
    mutable QMutex m_mutex;
    QList<QPair<QString, QString>> m_params;
    std::atomic<bool> m_connected{false};
};

// MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits, the
// form in which remote-link pass phrases are sent.
QString md5Hex(const QString &text);

} // namespace trv::remote
