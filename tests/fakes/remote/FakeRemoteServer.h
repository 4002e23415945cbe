#pragma once
// A loopback server of remote methods in the JSON-over-HTTP form: it checks
// basic authentication, checks each call against the server class's own
// signature list (names with exact case, argument count and JSON types),
// runs a handler and answers {"result":[...]} or {"error":"..."}.
// Fault modes let tests see what the client does with a bad server.
#include <QHostAddress>
#include <QJsonArray>
#include "platform/remote/RemoteValue.h"
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>

namespace trv::fake {

// Streams in the wire form the client uses (a JSON array of byte values).
inline QJsonValue bytesToJson(const QByteArray &b)
{
    return remote::Value::stream(b).toJson();
}
inline QByteArray jsonToBytes(const QJsonValue &v)
{
    return remote::Value::fromJson(v, remote::ValueType::Stream, QStringLiteral("fake server")).toStream().value_or(QByteArray());
}

// One method of a server class as the server publishes it.
struct FakeSignature {
    QString name;
    QStringList paramTypes; // "string", "int", "bool", "datetime", "stream", "variant", "object"
    QList<bool> byRef;
    QString result;         // empty: none
};

// Parses lines like "Name(A:string, var B:variant):int".
QList<FakeSignature> parseSignatures(const QString &text);

class FakeRemoteServer : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        RefuseLogin,    // every request gets 401
        NeverAnswer,    // read the request, answer nothing, keep the connection
        CloseMidAnswer, // send the head and half the body, then close
        MalformedJson,  // 200 with a body that is not JSON
        WrongShape      // 200 with valid JSON but no result list
    };

    struct Call {
        QString className;
        QString method;
        QJsonArray params;
        QString user;
    };

    using Handler = std::function<QJsonArray(const QJsonArray &params)>;

    explicit FakeRemoteServer(QObject *parent = nullptr);
    ~FakeRemoteServer() override;

    // Listens on 127.0.0.1 (port 0: any free port); returns success.
    bool listen(quint16 port = 0);
    void stop();
    quint16 port() const;

    void addUser(const QString &user, const QString &password);
    void setFault(Fault f) { m_fault = f; }
    Fault fault() const { return m_fault; }

    // Publishes a server class with its signatures; every method answers a
    // default value of its result type until a handler is set.
    void publish(const QString &className, const QList<FakeSignature> &signatures);
    void setHandler(const QString &className, const QString &method, Handler h);
    const QList<FakeSignature> &signatures(const QString &className) const;

    // Calls of these methods (by name) are read and never answered, as
    // by a server that stalls on them; the other methods answer as usual.
    // Each such call, once read, is announced by held(); dropHeld() ends
    // the connections of those held so far (their callers see the
    // connection close without an answer).
    QSet<QString> silentMethods;
    void dropHeld();

    QList<Call> calls;        // every call that reached a method, in order
    int connectionsSeen = 0;  // accepted TCP connections

    // A default JSON result for a type.
    static QJsonValue defaultFor(const QString &type);

signals:
    void held(const QString &method);

private:
    void onNewConnection();
    QByteArray answer(const QByteArray &head, const QByteArray &method, const QByteArray &path,
                      const QByteArray &auth, const QByteArray &body, bool *mid);

    QTcpServer m_server;
    Fault m_fault = Fault::None;
    std::map<QString, QString> m_users;
    std::map<QString, QList<FakeSignature>> m_classes;
    std::map<QString, Handler> m_handlers; // "Class.Method"
    QList<QPointer<QTcpSocket>> m_held;
};

} // namespace trv::fake
