#include "app/AppDownloadServer.h"

#include "platform/core/Clock.h"
#include "platform/log/Log.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLocale>
#include <QTcpServer>
#include <QThread>
#include <QUrl>
#include <memory>

namespace {

const QString kWhere = QStringLiteral("TAppDownloadServer.Answer");

using Status = QHttpServerResponder::StatusCode;

QByteArray header(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &h : request.headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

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

// The client's address as the installer knows it (an IPv4 client of a
// server listening on every interface arrives as ::ffff:a.b.c.d).
QString clientText(const QHostAddress &a)
{
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : a.toString();
}

const QByteArray kUnauthorizedBody =
    "<html><head><title>401 Unauthorized</title></head><body><h1>401 Unauthorized</h1></body></html>";

} // namespace

// Routes every request of every method and path to the owner's handler.
class TDownloadHttpServer final : public QAbstractHttpServer {
public:
    explicit TDownloadHttpServer(TAppDownloadServer *owner) : m_owner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        m_owner->Answer(request, makeResponder(request, socket));
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    TAppDownloadServer *m_owner;
};

TAppDownloadServer::TAppDownloadServer(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("IdHTTPServer1"));
}

TAppDownloadServer::~TAppDownloadServer()
{
    Stop();
}

quint16 TAppDownloadServer::Start(quint16 port, const QHostAddress &address)
{
    Stop();
    m_error.clear();
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("AppDownloadServer"));
    m_context = new QObject();
    m_context->moveToThread(m_thread);
    m_thread->start();
    quint16 got = 0;
    QString error;
    // The server is made, and listens, on its own thread; that thread
    // never waits for this one, so the blocking call cannot deadlock.
    QMetaObject::invokeMethod(
        m_context,
        [&] {
            auto *http = new TDownloadHttpServer(this);
            auto *tcp = new QTcpServer(http);
            if (!tcp->listen(address, port)) {
                error = tcp->errorString();
                delete http;
                return;
            }
            http->bind(tcp);
            m_http = http;
            got = tcp->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!got) {
        m_error = error.isEmpty() ? QStringLiteral("cannot listen") : error;
        trv::logError(QStringLiteral("TAppDownloadServer.Start"),
                      QStringLiteral("EIdSocketError: port %1: %2").arg(port).arg(m_error));
        Stop();
        return 0;
    }
    m_port = got;
    trv::logInfo(QStringLiteral("TAppDownloadServer.Start: listening on port %1").arg(got));
    return got;
}

void TAppDownloadServer::Stop()
{
    if (!m_thread)
        return;
    if (m_http) {
        TDownloadHttpServer *http = m_http;
        m_http = nullptr;
        QMetaObject::invokeMethod(m_context, [http] { delete http; }, Qt::BlockingQueuedConnection);
    }
    m_thread->quit();
    m_thread->wait();
    delete m_context;
    m_context = nullptr;
    delete m_thread;
    m_thread = nullptr;
    if (m_port)
        trv::logInfo(QStringLiteral("TAppDownloadServer.Stop: port %1 closed").arg(m_port));
    m_port = 0;
}

void TAppDownloadServer::SetArchive(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_archive = path;
}

QString TAppDownloadServer::Archive() const
{
    QMutexLocker lock(&m_mutex);
    return m_archive;
}

TAppDownloadServer::Credentials TAppDownloadServer::CheckCredentials(const QByteArray &authorization, QString *why)
{
    auto malformed = [why](const QString &w) {
        if (why)
            *why = w;
        return Credentials::Malformed;
    };
    const QByteArray a = authorization.trimmed();
    if (a.isEmpty())
        return Credentials::Missing;
    const qsizetype sp = a.indexOf(' ');
    if (sp < 0)
        return malformed(QStringLiteral("no scheme and credentials"));
    if (a.left(sp).compare("Basic", Qt::CaseInsensitive) != 0)
        return malformed(QStringLiteral("scheme '%1' is not Basic").arg(QString::fromLatin1(a.left(sp).left(20))));
    const auto result = QByteArray::fromBase64Encoding(a.mid(sp + 1).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return malformed(QStringLiteral("the credentials are not base64"));
    const QByteArray &decoded = result.decoded;
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0)
        return malformed(QStringLiteral("no ':' between user and password"));
    const bool right = decoded.left(colon) == User.toUtf8() && decoded.mid(colon + 1) == Password.toUtf8();
    return right ? Credentials::Right : Credentials::Wrong;
}

QString TAppDownloadServer::ErrorPageHead(const QString &command, const QString &host, const QString &time,
                                          const QString &userAgent)
{
    return QStringLiteral("<html><head><title>Korvanel Exporter</title></head><body>Command: ") + command.toHtmlEscaped()
           + QStringLiteral("<br />Host: ") + host.toHtmlEscaped() + QStringLiteral(" @") + time.toHtmlEscaped()
           + QStringLiteral("<br />UserAgent: ") + userAgent.toHtmlEscaped();
}

void TAppDownloadServer::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TAppDownloadServer::Answer(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    const auto method = request.method();
    const QString client = clientText(request.remoteAddress());
    const QString command = methodText(method);
    auto page = [&] {
        return ErrorPageHead(command, QString::fromUtf8(header(request, "Host")),
                             QLocale().toString(trv::clock().now().time(), QLocale::LongFormat),
                             QString::fromUtf8(header(request, "User-Agent")));
    };
    try {
        if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head
            && method != QHttpServerRequest::Method::Post) {
            responder.write(QByteArray(), {{"Allow", "GET, HEAD, POST"}}, Status::MethodNotAllowed);
            return;
        }

        QString why;
        switch (CheckCredentials(header(request, "Authorization"), &why)) {
        case Credentials::Right: break;
        case Credentials::Malformed:
            trv::logError(kWhere, QStringLiteral("malformed Authorization header from %1: %2").arg(client, why));
            [[fallthrough]];
        case Credentials::Wrong:
        case Credentials::Missing:
            responder.write(kUnauthorizedBody, {{"WWW-Authenticate", "Basic realm=\" \""}, {"Content-Type", "text/html"}},
                            Status::Unauthorized);
            return;
        }

        const QString archive = Archive();
        // The app asks for the file the QR code names; another name is an
        // export that is not the one shown, and gets no archive of ours.
        const QString asked = request.url().path(QUrl::FullyDecoded);
        const bool named = !archive.isEmpty() && asked == QLatin1Char('/') + QFileInfo(archive).fileName();
        if (!named || !QFileInfo(archive).isFile()) {
            responder.write(QHttpServerResponder::HeaderList{}, Status::NotFound);
            trv::logError(kWhere, QStringLiteral("De Zipfile bestaat niet! (%1 asked, %2 served), asked by %3")
                                      .arg(asked, archive, client));
            post([this] {
                if (OnProgress)
                    OnProgress(QStringLiteral("De Zipfile bestaat niet!"));
            });
            return;
        }
        auto file = std::make_unique<QFile>(archive);
        if (!file->open(QIODevice::ReadOnly)) {
            const QString gone = QStringLiteral("De file bestaat niet(") + archive + QLatin1Char(')');
            responder.write((page() + QStringLiteral("<br />") + gone.toHtmlEscaped()).toUtf8(),
                            {{"Content-Type", "text/html; charset=utf-8"}}, Status::NotFound);
            trv::logError(kWhere, gone);
            return;
        }
        if (method == QHttpServerRequest::Method::Head) {
            responder.writeStatusLine(Status::Ok);
            responder.writeHeader("Content-Type", "application/zip");
            responder.writeHeader("Content-Length", QByteArray::number(file->size()));
            responder.writeBody("", 0);
            return;
        }
        // The responder streams the file and closes it when it is sent.
        responder.write(file.release(), {{"Content-Type", "application/zip"}}, Status::Ok);
        trv::logInfo(QStringLiteral("%1: %2 sent to %3").arg(kWhere, archive, client));
        post([this, client] {
            if (OnProgress)
                OnProgress(QStringLiteral("Projectgegevens gedownload door: ") + client);
            if (OnDownloaded)
                OnDownloaded(client);
        });
    } catch (const std::exception &e) {
        trv::logError(QStringLiteral("MTMain.Zipping"), trv::exceptionClassName(e) + QStringLiteral(": ") + trv::exceptionMessage(e));
        responder.write((page() + QStringLiteral("<br />Er is een exception opgetreden: ")
                         + trv::exceptionMessage(e).toHtmlEscaped() + QStringLiteral("</body></html>"))
                            .toUtf8(),
                        {{"Content-Type", "text/html; charset=utf-8"}}, Status::InternalServerError);
    }
}
