/*
 * Runs a remote method as a single blocking HTTP exchange and returns the result list from the
 * JSON answer. A table of factories, guarded by a mutex, turns a protocol name into a transport.
 * In a call the request is built whole, then a local event loop runs while socket and timer
 * handlers feed the reader and note how things ended. The handlers throw nothing: the code after
 * the loop reads their flags, in a fixed order, and either throws a RemoteError of the fitting
 * kind or goes on to the answer.
 */
#include "platform/remote/RestTransport.h"
#include "platform/remote/HttpWire.h"
#include "platform/remote/RemoteError.h"

#include "platform/core/NestedWait.h"
#include "platform/core/Termination.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <map>

namespace trv::remote {

// ---- transport registry -------------------------------------------------

namespace {

// A static inside a function is built at its first use, so registering also works from another
// file's static initialisers, whatever order they run in. The same holds for the table below.
QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

std::map<QString, TransportFactory> &registry()
{
    static std::map<QString, TransportFactory> r = [] {
        std::map<QString, TransportFactory> m;
        // Both protocol names of a DataSnap connection speak the REST form here.
        m[QStringLiteral("tcp/ip")] = [] { return std::make_unique<RestTransport>(); };
        m[QStringLiteral("http")] = [] { return std::make_unique<RestTransport>(); };
        return m;
    }();
    return r;
}

} // namespace

// Names are lowercased here and at lookup, so "HTTP" and "http" are one entry. A second
// registration replaces the first, the built-in ones included.
void registerTransport(const QString &protocol, TransportFactory factory)
{
    QMutexLocker lock(&registryMutex());
    registry()[protocol.toLower()] = std::move(factory);
}

// The factory is copied under the lock and run after its release: QMutex is not recursive, so a
// factory that used the registry itself would otherwise deadlock. A name that is not registered
// and one registered with an empty factory both end in the Usage error.
std::unique_ptr<Transport> makeTransport(const QString &protocol)
{
    TransportFactory f;
    {
        QMutexLocker lock(&registryMutex());
        auto it = registry().find(protocol.toLower());
        if (it != registry().end())
            f = it->second;
    }
    if (!f)
        throw RemoteError(RemoteError::Kind::Usage, QString(), QStringLiteral("unknown protocol \"%1\"").arg(protocol));
    return f();
}

// ---- REST form ----------------------------------------------------------

QByteArray RestTransport::requestPath(const QString &context, const QString &className, const QString &method)
{
    // The context is brought to the form "name/" or left empty, so the slashes come out single at
    // the joints. For class TFoo and method Bar, " /ds " gives /ds/rest/TFoo/%22Bar%22 and an
    // empty context gives /rest/TFoo/%22Bar%22. Slashes inside the context survive the encoding;
    // those in class or method names are escaped.
    QString ctx = context.trimmed();
    while (ctx.startsWith(QLatin1Char('/')))
        ctx.remove(0, 1);
    if (!ctx.isEmpty() && !ctx.endsWith(QLatin1Char('/')))
        ctx += QLatin1Char('/');
    // The quotes around the method name keep the server from mapping a POST
    // onto an "update" method.
    return "/" + QUrl::toPercentEncoding(ctx, "/") + "rest/" + QUrl::toPercentEncoding(className) + "/%22"
        + QUrl::toPercentEncoding(method) + "%22";
}

QJsonArray RestTransport::call(const Endpoint &ep, const QString &className, const QString &method,
                               const QList<Value> &params)
{
    const QString place = ep.display() + QLatin1Char(' ') + className + QLatin1Char('.') + method;
    using K = RemoteError::Kind;

    // The body is built before the head because Content-Length needs its size in bytes, which
    // differs from the character count once a text holds non-ASCII letters. No parameters give an
    // empty list.
    QByteArray body = "{\"_parameters\":[";
    for (int i = 0; i < params.size(); ++i) {
        if (i)
            body += ',';
        params[i].writeJson(body);
    }
    body += "]}";
    QByteArray request;
    request += "POST " + requestPath(ep.context, className, method) + " HTTP/1.1\r\n";
    request += "Host: " + ep.host.toUtf8() + ":" + QByteArray::number(ep.port) + "\r\n";
    request += "Authorization: Basic " + (ep.user + QLatin1Char(':') + ep.password).toUtf8().toBase64() + "\r\n";
    request += "Content-Type: application/json; charset=utf-8\r\n";
    request += "Accept: application/json\r\n";
    // One exchange per connection: the server closes after its answer, and that close can also
    // mark the end of an answer sent without a length.
    request += "Connection: close\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    request += body;

    enum class Phase { Connecting, Waiting, Done };
    Phase phase = Phase::Connecting;
    bool timedOut = false;
    bool closed = false;
    bool everConnected = false;
    QString socketError;

    HttpMessageReader reader(false);
    reader.maxBody = maxAnswerBytes;
    QTcpSocket socket;
    // Declared after the socket and so destroyed before it. The handlers below have the loop as
    // their context and capture locals by reference; with the loop gone, none of them can run
    // while the socket is torn down, also when an exception leaves the function.
    QEventLoop loop;
    // Socket deadlines run on wall time on purpose: the peer is real, and a
    // virtual test clock must not leave a call waiting forever.
    QTimer timer;
    timer.setSingleShot(true);

    auto finish = [&] {
        if (phase != Phase::Done) {
            phase = Phase::Done;
            loop.quit();
        }
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // The first ending counts. A timeout delivered after the answer is complete must not turn
        // it into a failure.
        if (phase == Phase::Done)
            return;
        timedOut = true;
        finish();
    });
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        phase = Phase::Waiting;
        everConnected = true;
        // From here the timer measures silence instead of the time to connect. A setting of zero
        // or less becomes 1 ms, not an endless wait.
        timer.start(qMax(1, ep.readTimeoutMs));
        socket.write(request);
    });
    // Bytes going out count as progress too, so a large request on a slow line does not run into
    // the read timeout while it is still being sent.
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, [&](qint64) {
        if (phase == Phase::Waiting)
            timer.start(qMax(1, ep.readTimeoutMs));
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
        if (phase != Phase::Waiting)
            return;
        timer.start(qMax(1, ep.readTimeoutMs));
        const auto st = reader.feed(socket.readAll());
        if (st == HttpMessageReader::State::Complete || st == HttpMessageReader::State::Bad)
            finish();
    });
    // What is left in the socket goes to the reader first; only then is the reader told that the
    // stream has ended. The other way round, the tail of an answer would be missing.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, [&] {
        closed = true;
        if (phase == Phase::Waiting)
            reader.feed(socket.readAll());
        reader.finish();
        finish();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        // The peer closing is an ordinary end here, as the request asks for it, so it is not kept
        // as a socket error. Whether the answer was whole is for the reader to say.
        if (e == QAbstractSocket::RemoteHostClosedError) {
            closed = true;
            if (phase == Phase::Waiting)
                reader.feed(socket.readAll());
            reader.finish();
        } else {
            socketError = socket.errorString();
        }
        finish();
    });

    // The silences above restart with every byte; a peer that trickles
    // would hold the caller for ever without a bound on the whole call. A
    // program that closes wants no answer any more.
    bool overall = false, programClosing = false;
    QTimer whole;
    whole.setSingleShot(true);
    QObject::connect(&whole, &QTimer::timeout, &loop, [&] {
        if (phase == Phase::Done)
            return;
        overall = true;
        finish();
    });
    whole.start(qMax(1, ep.totalTimeoutMs));
    timer.start(qMax(1, ep.connectTimeoutMs));
    if (trv::closing())
        throw RemoteError(K::Timeout, place, QStringLiteral("the program is closing"));
    socket.connectToHost(ep.host, ep.port);
    // The connection attempt may already have failed inside connectToHost. The quit from finish()
    // came before the loop ran and would have no effect on it, so the phase is looked at first.
    if (phase != Phase::Done) {
        // Bus words and the like hold back until the answer is in.
        NestedWait waiting;
        // Clicks and keys stay queued during the wait, so the user cannot start something else in
        // the middle of the caller's work.
        programClosing = trv::waitUnlessClosing(loop, [&] { return phase == Phase::Done; }, 0,
                                                QEventLoop::ExcludeUserInputEvents) == trv::WaitEnd::Closing;
    }
    timer.stop();
    whole.stop();
    const bool wasConnected = everConnected;
    socket.abort();
    if (programClosing)
        throw RemoteError(K::Timeout, place, QStringLiteral("the program is closing"));
    // Checked before the reader's state: the abort above ends an answer
    // that runs until the connection closes as if it were whole.
    if (overall)
        throw RemoteError(K::Timeout, place, QStringLiteral("no complete answer within %1 ms").arg(ep.totalTimeoutMs));
    // Likewise a silence in the middle of such an answer: what came is a part.
    if (timedOut && wasConnected)
        throw RemoteError(K::Timeout, place, QStringLiteral("no answer within %1 ms").arg(ep.readTimeoutMs));

    const auto st = reader.state();
    // The order decides which cause is named: an unreadable answer comes before a missing
    // connection, and that before a connection that ended early.
    if (st != HttpMessageReader::State::Complete) {
        if (st == HttpMessageReader::State::Bad)
            throw RemoteError(K::Malformed, place, QStringLiteral("unreadable answer: ") + reader.error());
        if (timedOut && !wasConnected)
            throw RemoteError(K::Connect, place, QStringLiteral("no connection within %1 ms").arg(ep.connectTimeoutMs));
        if (timedOut)
            throw RemoteError(K::Timeout, place, QStringLiteral("no answer within %1 ms").arg(ep.readTimeoutMs));
        if (!socketError.isEmpty() && !wasConnected)
            throw RemoteError(K::Connect, place, socketError);
        if (st == HttpMessageReader::State::Head)
            throw RemoteError(K::Closed, place,
                              socketError.isEmpty() ? QStringLiteral("connection closed before the answer") : socketError);
        throw RemoteError(K::Closed, place,
                          reader.expected() >= 0
                              ? QStringLiteral("connection closed after %1 of %2 bytes").arg(reader.received()).arg(reader.expected())
                              : QStringLiteral("connection closed in the middle of the answer"));
    }

    const int status = reader.statusCode();
    // Looked at before the body, since a refused login may come with an HTML page or no body at
    // all.
    if (status == 401 || status == 403)
        throw RemoteError(K::Login, place, QStringLiteral("user or password refused (HTTP %1)").arg(status));

    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(reader.body(), &perr);
    // A body that is not a JSON object is the server's failure when the status says so, and a
    // malformed answer only under status 200.
    if (perr.error != QJsonParseError::NoError || !doc.isObject()) {
        if (status != 200)
            throw RemoteError(K::Server, place, QStringLiteral("HTTP %1 %2").arg(status).arg(QString::fromUtf8(reader.part(2))));
        throw RemoteError(K::Malformed, place,
                          perr.error != QJsonParseError::NoError
                              ? QStringLiteral("answer is not valid JSON (%1 at offset %2)").arg(perr.errorString()).arg(perr.offset)
                              : QStringLiteral("answer is not a JSON object"));
    }
    const QJsonObject obj = doc.object();
    // An "error" member wins over the status, so the server's own words reach the user even under
    // HTTP 500. If it is not a text, the whole object is shown as compact JSON.
    if (obj.contains(QStringLiteral("error"))) {
        const QJsonValue e = obj.value(QStringLiteral("error"));
        throw RemoteError(K::Server, place, e.isString() ? e.toString() : QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact)));
    }
    if (status != 200)
        throw RemoteError(K::Server, place, QStringLiteral("HTTP %1 %2").arg(status).arg(QString::fromUtf8(reader.part(2))));
    // A missing member reads as an undefined value and fails the same test as one of the wrong
    // type. An empty list passes and is returned.
    const QJsonValue result = obj.value(QStringLiteral("result"));
    if (!result.isArray())
        throw RemoteError(K::Malformed, place, QStringLiteral("answer has no result list"));
    return result.toArray();
}

} // namespace trv::remote
