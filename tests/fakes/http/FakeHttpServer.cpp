/*
 * Serves canned HTTP answers over plain TCP sockets. onNewConnection() gives each socket a buffer
 * in m_buffers, onReadyRead() collects bytes there until one request is complete and records it,
 * answer() picks the route and waits out a delay, and sendAnswer() writes the reply in the way its
 * mode asks for. An entry in m_buffers marks a connection as live: it goes when the socket
 * disconnects or dropConnections() runs, and later steps check for it.
 */
#include "fakes/http/FakeHttpServer.h"

#include "platform/core/Clock.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace trv::fake {

HttpAnswer HttpAnswer::ok(QByteArray body, QByteArray contentType)
{
    HttpAnswer a;
    a.body = std::move(body);
    a.contentType = std::move(contentType);
    return a;
}

HttpAnswer HttpAnswer::status_(int status, QByteArray body)
{
    HttpAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

HttpAnswer HttpAnswer::redirect(const QString &location, int status)
{
    HttpAnswer a;
    a.status = status;
    a.headers.append({"Location", location.toUtf8()});
    return a;
}

HttpAnswer HttpAnswer::silent()
{
    HttpAnswer a;
    a.mode = Mode::Silent;
    return a;
}

HttpAnswer HttpAnswer::trickle(int everyMs)
{
    HttpAnswer a;
    // The body must not be empty in this mode, because its first byte is what sendAnswer()
    // repeats.
    a.body = "x";
    a.mode = Mode::Trickle;
    a.everyMs = everyMs;
    return a;
}

HttpAnswer HttpAnswer::endless(QByteArray chunk)
{
    HttpAnswer a;
    a.body = std::move(chunk);
    a.mode = Mode::Endless;
    return a;
}

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    m_default = HttpAnswer::status_(404, "not found");
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer()
{
    // The disconnected handlers use m_buffers, so the sockets are aborted while it still exists.
    dropConnections();
}

bool FakeHttpServer::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl FakeHttpServer::url(const QString &path) const
{
    // Call listen() first, as the port is 0 until then. The path goes in last, so a %20 in it is
    // not taken for a placeholder.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, HttpAnswer answer)
{
    // A second route for the same method and path replaces the first. onReadyRead() upper-cases
    // the method as well, so the keys meet.
    m_routes.insert({method.toUpper(), path}, std::move(answer));
}

void FakeHttpServer::setDefaultAnswer(HttpAnswer answer)
{
    m_default = std::move(answer);
}

int FakeHttpServer::requestCount(const QString &path) const
{
    if (path.isEmpty())
        return int(m_requests.size());
    int n = 0;
    // A request for /a?x=1 counts both for /a and for /a?x=1, but not for /a?x=2.
    for (const auto &r : m_requests)
        if (r.path == path || r.path.section(QLatin1Char('?'), 0, 0) == path)
            ++n;
    return n;
}

void FakeHttpServer::dropConnections()
{
    // Works on a copy of the keys: abort() emits disconnected at once, and that handler removes
    // entries from m_buffers, which would upset a loop over the map itself.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket *s : sockets) {
        s->abort();
        s->deleteLater();
    }
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        ++m_connections;
        m_buffers.insert(s, {});
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *s)
{
    // Without this check, operator[] below would add a new entry for a socket that was already
    // dropped.
    if (!m_buffers.contains(s))
        return;
    QByteArray &buf = m_buffers[s];
    // A request can arrive in pieces, so each call adds to the buffer and parses again from its
    // start.
    buf += s->readAll();
    const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    HttpRequestRecord req;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0).toUpper();
    req.path = QString::fromUtf8(first.value(1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a name before the colon are skipped; of repeated headers the last one
        // stays.
        if (colon > 0)
            req.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const qsizetype length = req.headers.value("content-length", "0").toLongLong();
    // With the blank line found at 50 and a Content-Length of 10, 64 bytes are needed: 50, the 4
    // of the separator and the body. No Content-Length counts as no body.
    if (buf.size() < headerEnd + 4 + length)
        return; // body not complete yet
    req.body = buf.mid(headerEnd + 4, length);
    // Must come before answer(): an abort there removes this entry from m_buffers, and buf then
    // refers to nothing. Do not touch buf after that call.
    buf.clear();
    m_requests.append(req);
    answer(s, req);
}

void FakeHttpServer::answer(QTcpSocket *s, const HttpRequestRecord &req)
{
    HttpAnswer a = m_default;
    const QString bare = req.path.section(QLatin1Char('?'), 0, 0);
    // The full path wins over the bare one: /a?x=1 is looked up as it stands first, then as /a,
    // and then the default answer remains.
    if (auto it = m_routes.constFind({req.method, req.path}); it != m_routes.constEnd())
        a = *it;
    else if (auto it2 = m_routes.constFind({req.method, bare}); it2 != m_routes.constEnd())
        a = *it2;

    // Tested before the delay, so delayMs has no effect on a silent answer.
    if (a.mode == HttpAnswer::Mode::Silent)
        return;
    if (a.delayMs > 0) {
        // The socket may be deleted while the delay runs, which clears the QPointer; the m_buffers
        // check also covers one that is disconnected but not yet deleted. The answer is captured
        // by value, so rerouting meanwhile does not change it.
        QPointer<QTcpSocket> ps(s);
        trv::singleShot(a.delayMs, this, [this, ps, a] {
            if (ps && m_buffers.contains(ps.data()))
                sendAnswer(ps.data(), a);
        });
        return;
    }
    sendAnswer(s, a);
}

void FakeHttpServer::sendAnswer(QTcpSocket *s, const HttpAnswer &a)
{
    if (a.mode == HttpAnswer::Mode::CloseAtOnce) {
        s->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    out += "Content-Type: " + a.contentType + "\r\n";
    const bool open = a.mode == HttpAnswer::Mode::Endless || a.mode == HttpAnswer::Mode::Trickle;
    // Without a length the client can find the end of the body only by the connection closing.
    if (!open)
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto &h : a.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    if (a.mode == HttpAnswer::Mode::CloseMidBody) {
        // A body of 10 bytes with bytesBeforeClose 4 announces 10 and delivers 4; with 0 only the
        // headers go out.
        out += a.body.left(a.bytesBeforeClose);
        s->write(out);
        s->flush();
        s->disconnectFromHost(); // sends what was written, then closes
        return;
    }
    if (a.mode == HttpAnswer::Mode::Endless) {
        s->write(out);
        sendEndless(s, a.body.isEmpty() ? QByteArray(1024, 'x') : a.body);
        return;
    }
    if (a.mode == HttpAnswer::Mode::Trickle) {
        s->write(out);
        // A real QTimer, so the pace of the bytes does not follow a ManualClock as delayMs does.
        auto *tick = new QTimer(s); // goes with the connection
        connect(tick, &QTimer::timeout, s, [s, byte = a.body.left(1)] {
            if (s->state() == QAbstractSocket::ConnectedState)
                s->write(byte);
        });
        // An interval of 0 would fire on every pass of the event loop, hence at least 1 ms.
        tick->start(qMax(1, a.everyMs));
        return;
    }
    out += a.body;
    s->write(out);
    s->disconnectFromHost();
}

void FakeHttpServer::sendEndless(QTcpSocket *s, const QByteArray &chunk)
{
    // Keeps a few chunks queued and tops up as they leave, so the pace is
    // the client's and the fake itself holds little.
    auto sent = std::make_shared<qint64>(0);
    auto topUp = [s, chunk, sent] {
        if (s->state() != QAbstractSocket::ConnectedState)
            return;
        // With chunks of 1024 bytes it writes until 4096 or more are queued. The total is tested
        // before each write, so it can pass the ceiling by less than one chunk.
        while (s->bytesToWrite() < 4 * chunk.size() && *sent < HttpAnswer::kEndlessCeiling) {
            s->write(chunk);
            *sent += chunk.size();
        }
        if (*sent >= HttpAnswer::kEndlessCeiling)
            s->disconnectFromHost();
    };
    connect(s, &QTcpSocket::bytesWritten, s, topUp);
    // Starts the flow; from here on bytesWritten calls it again as data leaves.
    topUp();
}

} // namespace trv::fake
