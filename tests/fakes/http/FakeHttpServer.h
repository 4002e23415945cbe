#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: routes (method + path)
// to canned answers, with an optional delay before answering, a silent
// mode (accepts, reads, never answers) and closing the connection in the
// middle of the answer. Every connection carries one request and is closed
// after the answer. Requests are recorded. Runs on the thread that created
// it; tests keep that thread's event loop going (waitFor) while a client
// waits. Delays use trv::singleShot, so they follow a ManualClock too.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace trv::fake {

struct HttpAnswer {
    enum class Mode {
        Normal,       // the whole answer
        Silent,       // read the request, never answer, keep the connection
        CloseMidBody, // headers (with the full Content-Length) and the first
                      // bytesBeforeClose bytes of the body, then close
        CloseAtOnce,  // close as soon as the request has arrived
        Endless,      // headers without Content-Length, then the body over
                      // and over as fast as the client reads, until the
                      // client closes (or kEndlessCeiling bytes went out,
                      // so a client without a cap fails instead of hanging)
        Trickle,      // headers without Content-Length, then one byte of
                      // the body every everyMs until the client closes: a
                      // peer that is never idle yet never done
    };
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain";
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers (e.g. Location)
    int delayMs = 0;
    Mode mode = Mode::Normal;
    int bytesBeforeClose = 0;
    int everyMs = 0; // Trickle's pace

    static HttpAnswer ok(QByteArray body, QByteArray contentType = "text/plain");
    static HttpAnswer status_(int status, QByteArray body = {});
    static HttpAnswer redirect(const QString &location, int status = 302);
    static HttpAnswer silent();
    static HttpAnswer endless(QByteArray chunk);
    static HttpAnswer trickle(int everyMs);
    static constexpr qint64 kEndlessCeiling = 64ll * 1024 * 1024;
};

struct HttpRequestRecord {
    QByteArray method;
    QString path; // path with query, as sent
    QMap<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1 (port 0: any free port).
    bool listen(quint16 port = 0);
    quint16 port() const;
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Answer for a method and an exact path (the query is ignored when no
    // route names it). Unrouted requests get the default answer (404).
    void route(const QByteArray &method, const QString &path, HttpAnswer answer);
    void get(const QString &path, HttpAnswer answer) { route("GET", path, std::move(answer)); }
    void setDefaultAnswer(HttpAnswer answer);

    QList<HttpRequestRecord> requests() const { return m_requests; }
    int requestCount(const QString &path = {}) const;
    // Connections accepted so far (also those that never sent a request).
    int connectionCount() const { return m_connections; }

    // Closes every open connection (a peer that vanishes).
    void dropConnections();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *s);
    void answer(QTcpSocket *s, const HttpRequestRecord &req);
    void sendAnswer(QTcpSocket *s, const HttpAnswer &a);
    void sendEndless(QTcpSocket *s, const QByteArray &chunk);

    QTcpServer *m_server = nullptr;
    QMap<QPair<QByteArray, QString>, HttpAnswer> m_routes;
    HttpAnswer m_default;
    QList<HttpRequestRecord> m_requests;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
};

} // namespace trv::fake
