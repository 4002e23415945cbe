/*
 * Serves remote methods over HTTP on loopback, one request per connection. Each connection has its
 * own message reader; once a request is complete, answer checks login, path, body, method and
 * parameters in that order, logs the call and runs the handler set for it, or builds a default
 * answer from the signature. Signatures decide which methods exist, and handlers only what they
 * do, so a method needs publishing before it can be called. A fault or a silent method chosen by
 * the test can spoil, cut off or withhold the answer at fixed points along this path.
 */
#include "fakes/remote/FakeRemoteServer.h"
#include "platform/remote/HttpWire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <memory>
#include <utility>

namespace trv::fake {

// Turns lines like "f(Sender:object, var OwnerData:variant)" into signatures: here the types are
// object and variant, the by-reference marks false and true, and the result is empty. Parameter
// names are dropped, as calls pass values by position. Blank lines and lines that do not match are
// skipped.
QList<FakeSignature> parseSignatures(const QString &text)
{
    QList<FakeSignature> out;
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\((.*)\\)(?::(\\w+))?$"));
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const auto m = re.match(line);
        if (!m.hasMatch())
            continue;
        FakeSignature s;
        s.name = m.captured(1);
        s.result = m.captured(3);
        for (QString p : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            const bool var = p.startsWith(QStringLiteral("var "));
            if (var)
                p = p.mid(4);
            s.paramTypes << p.section(QLatin1Char(':'), 1).trimmed();
            s.byRef << var;
        }
        out << s;
    }
    return out;
}

// Publishes one small administrative method, so that each fake derived from this class answers it
// too. Derived constructors add their own classes afterwards.
FakeRemoteServer::FakeRemoteServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeRemoteServer::onNewConnection);
    publish(QStringLiteral("DSAdmin"), parseSignatures(QStringLiteral("GetPlatformName():string")));
    setHandler(QStringLiteral("DSAdmin"), QStringLiteral("GetPlatformName"),
               [](const QJsonArray &) { return QJsonArray{QStringLiteral("Linux")}; });
}

FakeRemoteServer::~FakeRemoteServer()
{
    stop();
}

// Port 0 lets the system choose a free port, which port() then reports. Returns false if the port
// cannot be opened.
bool FakeRemoteServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeRemoteServer::stop()
{
    // Closing only ends listening. Connections already accepted stay open, so they are aborted one
    // by one; they are found because onNewConnection makes them children of this object.
    m_server.close();
    const auto sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *s : sockets)
        s->abort();
}

void FakeRemoteServer::dropHeld()
{
    // The list is emptied before the first abort, so that whatever an abort sets off already sees
    // it empty. The QPointers are null for sockets deleted in the meantime.
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket> &s : held)
        if (s)
            s->abort();
}

quint16 FakeRemoteServer::port() const
{
    return m_server.serverPort();
}

void FakeRemoteServer::addUser(const QString &user, const QString &password)
{
    m_users[user] = password;
}

// Replaces the full list of the class. To add methods, pass the present signatures along with the
// new ones, as FakeProviders does.
void FakeRemoteServer::publish(const QString &className, const QList<FakeSignature> &signatures)
{
    m_classes[className] = signatures;
}

// A later handler for the same class and method replaces the earlier one. The names must match the
// published spelling exactly.
void FakeRemoteServer::setHandler(const QString &className, const QString &method, Handler h)
{
    m_handlers[className + QLatin1Char('.') + method] = std::move(h);
}

const QList<FakeSignature> &FakeRemoteServer::signatures(const QString &className) const
{
    // The function returns a reference, so an unknown class needs an empty list that outlives the
    // call.
    static const QList<FakeSignature> none;
    auto it = m_classes.find(className);
    return it == m_classes.end() ? none : it->second;
}

QJsonValue FakeRemoteServer::defaultFor(const QString &type)
{
    if (type == QLatin1String("string"))
        return QString();
    if (type == QLatin1String("int"))
        return 0;
    if (type == QLatin1String("bool"))
        return false;
    // A fixed time, so that tests get the same answer on each run.
    if (type == QLatin1String("datetime"))
        return QStringLiteral("2026-01-05T12:00:00.000");
    if (type == QLatin1String("stream") || type == QLatin1String("object"))
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(QJsonValue::Null);
}

namespace {

// Tells whether a JSON value may stand for a parameter of the declared type. Handlers rely on this
// check and convert without testing again.
bool jsonFits(const QJsonValue &v, const QString &type)
{
    if (type == QLatin1String("string"))
        return v.isString();
    // JSON has a single number type, so a whole value is required: 3.0 passes and 3.5 does not.
    if (type == QLatin1String("int"))
        return v.isDouble() && v.toDouble() == double(qint64(v.toDouble()));
    if (type == QLatin1String("bool"))
        return v.isBool();
    if (type == QLatin1String("datetime"))
        return v.isString();
    if (type == QLatin1String("stream")) {
        // Null means no stream, which differs from an empty array, a stream of no bytes.
        if (v.isNull())
            return true;
        if (!v.isArray())
            return false;
        for (const auto &b : v.toArray()) {
            if (!b.isDouble() || b.toInt() < 0 || b.toInt() > 255)
                return false;
        }
        return true;
    }
    if (type == QLatin1String("object"))
        return v.isNull() || v.isObject();
    return !v.isUndefined(); // variant
}

QByteArray httpAnswer(int status, const QByteArray &reason, const QByteArray &body)
{
    // Content-Length counts the bytes of the full body, which lets a client notice a body that was
    // cut short. "Connection: close" fits the hang-up after each answer.
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason
        + "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray errorAnswer(int status, const QByteArray &reason, const QString &message)
{
    return httpAnswer(status, reason,
                      QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact));
}

} // namespace

void FakeRemoteServer::onNewConnection()
{
    // One signal may stand for several waiting connections, hence the loop.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++connectionsSeen;
        // A socket from nextPendingConnection belongs to the QTcpServer; it moves here so that
        // stop can find it.
        socket->setParent(this);
        // Shared because a lambda stored by connect must be copyable; the reader lives as long as
        // that connection and collects the pieces of one request.
        auto reader = std::make_shared<trv::remote::HttpMessageReader>(true);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
            const auto st = reader->feed(socket->readAll());
            if (st == trv::remote::HttpMessageReader::State::Bad) {
                socket->write(errorAnswer(400, "Bad Request", reader->error()));
                socket->disconnectFromHost();
                return;
            }
            // The request may arrive in several pieces; wait for the next readyRead.
            if (st != trv::remote::HttpMessageReader::State::Complete)
                return;
            // The connection stays open without an answer, and the call is not logged.
            if (m_fault == Fault::NeverAnswer)
                return;
            if (!silentMethods.isEmpty()) {
                // The last path part without its quotes: /datasnap/rest/C/%22PingPong%22 gives
                // PingPong. This comes before answer, so a held request has its login unchecked
                // and is not in calls.
                QString method = QUrl::fromPercentEncoding(reader->part(1)).section(QLatin1Char('/'), -1);
                method.remove(QLatin1Char('"'));
                if (silentMethods.contains(method)) {
                    // Kept so that dropHeld can abort it later; the signal tells a test that the
                    // request has arrived.
                    m_held << socket;
                    emit held(method);
                    return;
                }
            }
            bool mid = false;
            const QByteArray out = answer(QByteArray(), reader->part(0), reader->part(1), reader->header("Authorization"),
                                          reader->body(), &mid);
            if (mid) {
                // Sends the headers and half of the body. With 100 bytes of headers, blank line
                // included, and a body of 21, it sends 100 + 10 = 110 bytes while Content-Length
                // still says 21.
                socket->write(out.left(out.indexOf("\r\n\r\n") + 4 + (out.size() - out.indexOf("\r\n\r\n") - 4) / 2));
                socket->flush();
                socket->disconnectFromHost();
                return;
            }
            socket->write(out);
            socket->disconnectFromHost();
        });
    }
}

QByteArray FakeRemoteServer::answer(const QByteArray &, const QByteArray &verb, const QByteArray &rawPath,
                                    const QByteArray &auth, const QByteArray &body, bool *mid)
{
    // Authentication first, as the server would.
    QString user, password;
    if (auth.startsWith("Basic ")) {
        const QString pair = QString::fromUtf8(QByteArray::fromBase64(auth.mid(6)));
        user = pair.section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon, so a password may itself contain colons: "a:b:c" gives
        // user a and password b:c.
        password = pair.section(QLatin1Char(':'), 1);
    }
    auto u = m_users.find(user);
    // A request without a Basic header has an empty user name and is refused here, unless a test
    // added such a user.
    if (m_fault == Fault::RefuseLogin || u == m_users.end() || u->second != password)
        return errorAnswer(401, "Unauthorized", QStringLiteral("Authentication failed"));

    // /datasnap/rest/<Class>/"<Method>"
    const QString path = QUrl::fromPercentEncoding(rawPath);
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The number of parts is tested before the parts are indexed.
    if (verb != "POST" || parts.size() != 4 || parts[0] != QLatin1String("datasnap") || parts[1] != QLatin1String("rest"))
        return errorAnswer(404, "Not Found", QStringLiteral("no such path: ") + path);
    const QString cls = parts[2];
    QString method = parts[3];
    // At least two characters, so that a lone quote is not taken for both the opening and the
    // closing one.
    if (method.size() >= 2 && method.startsWith(QLatin1Char('"')) && method.endsWith(QLatin1Char('"')))
        method = method.mid(1, method.size() - 2);
    else
        method = QStringLiteral("update") + method; // unquoted POST maps onto an update method

    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &perr);
    if (perr.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(QStringLiteral("_parameters")).isArray())
        return errorAnswer(400, "Bad Request", QStringLiteral("body is not {\"_parameters\":[...]}"));
    const QJsonArray params = doc.object().value(QStringLiteral("_parameters")).toArray();

    auto cit = m_classes.find(cls);
    if (cit == m_classes.end())
        return errorAnswer(500, "Internal Server Error", QStringLiteral("Server class %1 not found").arg(cls));
    const FakeSignature *sig = nullptr;
    for (const auto &s : cit->second) {
        // The loop runs to the end, so of two signatures with the same name the later one counts.
        if (s.name == method)
            sig = &s;
    }
    if (!sig)
        return errorAnswer(500, "Internal Server Error", QStringLiteral("Server method %1.%2 not found").arg(cls, method));
    if (params.size() != sig->paramTypes.size())
        return errorAnswer(500, "Internal Server Error",
                           QStringLiteral("%1.%2: %3 parameters, expected %4").arg(cls, method).arg(params.size()).arg(sig->paramTypes.size()));
    for (int i = 0; i < params.size(); ++i) {
        if (!jsonFits(params[i], sig->paramTypes[i]))
            return errorAnswer(500, "Internal Server Error",
                               QStringLiteral("%1.%2: parameter %3 is not %4").arg(cls, method).arg(i).arg(sig->paramTypes[i]));
    }
    // Logged once the request has passed the checks, but before faults and handlers: a call whose
    // handler throws is in the list, a refused one is not.
    calls.append({cls, method, params, user});

    // The first two faults answer at once, so the handler does not run and no state changes.
    // CloseMidAnswer goes on to run it: the work is done, and only the answer is cut by
    // onNewConnection.
    switch (m_fault) {
    case Fault::MalformedJson:
        return httpAnswer(200, "OK", "{\"result\":[\"Po");
    case Fault::WrongShape:
        return httpAnswer(200, "OK", "{\"answer\":42}");
    case Fault::CloseMidAnswer:
        *mid = true;
        break;
    default:
        break;
    }

    QJsonArray result;
    auto hit = m_handlers.find(cls + QLatin1Char('.') + method);
    if (hit != m_handlers.end()) {
        try {
            result = hit->second(params);
        } catch (const std::exception &e) {
            // Throwing is how a handler reports a failure of the method; the exception's text
            // becomes the error message.
            return errorAnswer(500, "Internal Server Error", QString::fromUtf8(e.what()));
        }
    } else {
        // Without a handler, the by-reference parameters come back unchanged, followed by the
        // default of the result type. For dspMembersBeforeApplyUpdates that is OwnerData alone. A
        // handler has to build its whole result array itself.
        for (int i = 0; i < params.size(); ++i) {
            if (sig->byRef[i])
                result.append(params[i]);
        }
        if (!sig->result.isEmpty())
            result.append(defaultFor(sig->result));
    }
    return httpAnswer(200, "OK", QJsonDocument(QJsonObject{{QStringLiteral("result"), result}}).toJson(QJsonDocument::Compact));
}

} // namespace trv::fake
