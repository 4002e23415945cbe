/*
 * Runs Qt's HTTP server while its callers handle plain types only. trvListenHttp opens the port
 * and returns the server as a bare QObject. For each request, handleRequest copies what the
 * handler needs into a Request, wraps Qt's responder in a ResponderReply and calls the handler
 * directly. That reply is a local of the call, so the handler has to answer before it returns and
 * must not keep a reference to it.
 */
#include "app/loadable/DownloadHttp.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QIODevice>
#include <QTcpServer>
#include <QUrl>

namespace {

using trv::http::Status;

QString methodText(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

// A plain cast is enough because both enums carry the HTTP code; the static_assert at the end
// stops the build if they differ, so a new Status needs its line there.
QHttpServerResponder::StatusCode code(Status s)
{
    return static_cast<QHttpServerResponder::StatusCode>(static_cast<int>(s));
}

// The handler's answers written with Qt's responder.
class ResponderReply final : public trv::http::Reply {
public:
    explicit ResponderReply(QHttpServerResponder &&responder) : m_responder(std::move(responder)) {}

    void send(Status status, const trv::http::Headers &headers, const QByteArray &body) override
    {
        m_responder.writeStatusLine(code(status));
        for (const auto &h : headers)
            m_responder.writeHeader(h.first, h.second);
        // Added here from the byte count, so the handler's own headers must not hold a
        // Content-Length or it would go out twice.
        m_responder.writeHeader("Content-Length", QByteArray::number(body.size()));
        m_responder.writeBody(body);
    }

    void sendHead(Status status, const trv::http::Headers &headers) override
    {
        m_responder.writeStatusLine(code(status));
        for (const auto &h : headers)
            m_responder.writeHeader(h.first, h.second);
        // Writing zero bytes still matters: the first writeBody sends the blank line that ends the
        // headers, without which the client keeps waiting.
        m_responder.writeBody("", 0);
    }

    void sendDevice(Status status, const QByteArray &contentType, QIODevice *device) override
    {
        // Streaming can go on after this call returns, so the device must be on the heap.
        m_responder.write(device, contentType, code(status));
    }

private:
    QHttpServerResponder m_responder;
};

// Routes every request of every method and path to the handler.
class TDownloadHttpServer final : public QAbstractHttpServer {
public:
    explicit TDownloadHttpServer(trv::http::Handler handler) : m_handler(std::move(handler)) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // For "/a%20b?x=1" the handler gets the path "/a b".
        const trv::http::Request plain{methodText(request.method()), request.url().path(QUrl::FullyDecoded),
                                       request.headers(), request.remoteAddress()};
        ResponderReply reply(makeResponder(request, socket));
        m_handler(plain, reply);
        // Tells Qt the request is dealt with, so missingHandler has nothing to do.
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    trv::http::Handler m_handler;
};

} // namespace

extern "C" {

Q_DECL_EXPORT QObject *trvListenHttp(const QHostAddress &address, quint16 port, const trv::http::Handler &handler,
                                     quint16 *listening, QString *error)
{
    auto *http = new TDownloadHttpServer(handler);
    // As a child of http, the listening socket goes when the caller deletes the returned object.
    auto *tcp = new QTcpServer(http);
    if (!tcp->listen(address, port)) {
        *error = tcp->errorString();
        // Deletes tcp too, which is why its error text is read first.
        delete http;
        return nullptr;
    }
    // Bound only once listening, as Qt expects of a server handed to bind.
    http->bind(tcp);
    *listening = tcp->serverPort();
    return http;
}

} // extern "C"

// The function keeps the shape the program looks it up by, and the
// statuses are Qt's codes.
static_assert(std::is_same_v<decltype(trvListenHttp), trv::http::ListenFn>);
static_assert(static_cast<int>(QHttpServerResponder::StatusCode::Ok) == 200
              && static_cast<int>(QHttpServerResponder::StatusCode::Unauthorized) == 401
              && static_cast<int>(QHttpServerResponder::StatusCode::NotFound) == 404
              && static_cast<int>(QHttpServerResponder::StatusCode::MethodNotAllowed) == 405
              && static_cast<int>(QHttpServerResponder::StatusCode::InternalServerError) == 500);
