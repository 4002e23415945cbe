/*
 * Offers one archive file over HTTP to a client that passes Basic authentication. Start loads the
 * HTTP part from a library, runs its listener on a thread of its own and passes it a handler that
 * calls Answer; Stop takes listener, context object and thread down again in that order. Answer
 * reads the archive path, the one value guarded by the mutex, afresh for each request, so
 * SetArchive also works while the server runs. Callbacks to the owner go through post, which
 * queues them to the thread this object lives in.
 */
#include "app/AppDownloadServer.h"

#include "app/loadable/DownloadHttp.h"
#include "platform/core/Clock.h"
#include "platform/core/LazyLibrary.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <map>
#include <memory>

namespace {

const QString kAppDownloadServerWhere = QStringLiteral("TAppDownloadServer.Answer");

using trv::http::Status;

// The HTTP part in `file`, opened the first time a server starts from it;
// nullptr (the reason in why) when it cannot be. Window thread only.
trv::http::ListenFn *httpListen(const QString &file, QString *why)
{
    struct Part {
        trv::http::ListenFn *listen = nullptr;
        std::unique_ptr<trv::LazyLibrary> library;
    };
    // Entries are never erased, and std::map keeps references to its elements valid when others
    // are added. The resolver lambda below holds such a reference to its part, so a container that
    // moves its elements would break it.
    static std::map<QString, Part> parts;
    Part &part = parts[file];
    if (!part.library)
        part.library = std::make_unique<trv::LazyLibrary>(
            file, [&part](trv::LazyLibrary &l) { l.resolve(part.listen, trv::http::kListen); });
    return part.library->ready(why) ? part.listen : nullptr;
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

TAppDownloadServer::TAppDownloadServer(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("IdHTTPServer1"));
}

// The request handler captures this, so the listener has to be gone before the members it uses are
// destroyed.
TAppDownloadServer::~TAppDownloadServer()
{
    Stop();
}

// Returns the port the listener reports, or 0 on failure with the reason in m_error. A running
// server is stopped first, so calling it again restarts with the new port and address.
quint16 TAppDownloadServer::Start(quint16 port, const QHostAddress &address)
{
    Stop();
    m_error.clear();
    QString why;
    trv::http::ListenFn *listen =
        httpListen(PartFile.isEmpty() ? trv::paths::loadableFile(QStringLiteral("tramvelo_httpserver")) : PartFile, &why);
    if (!listen) {
        m_error = QStringLiteral("the HTTP part cannot be opened: ") + why;
        trv::logError(QStringLiteral("TAppDownloadServer.Start"), m_error);
        return 0;
    }
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("AppDownloadServer"));
    // Has no parent and lives on the new thread, so a functor invoked through it runs in that
    // thread's event loop. Stop uses it the same way to delete the listener.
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
            // Capturing the locals got and error by reference works only because the call blocks
            // until this functor has ended. The inner handler outlives it and therefore captures
            // this alone.
            m_http = listen(
                address, port, [this](const trv::http::Request &request, trv::http::Reply &reply) { Answer(request, reply); },
                &got, &error);
        },
        Qt::BlockingQueuedConnection);
    // A got still at 0 is the mark of failure. Stop then ends the thread already started; m_port
    // is still 0, so no "closed" line is logged.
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

// Does nothing when no thread exists, so repeated calls are harmless. It must not run on the
// server thread: the blocking call and wait() would then wait for themselves.
void TAppDownloadServer::Stop()
{
    if (!m_thread)
        return;
    if (m_http) {
        QObject *http = m_http;
        m_http = nullptr;
        // Deletes the listener on the thread it was made on. This has to come before quit(),
        // because the functor needs a running event loop and the call blocks until it has run.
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

// Fills why only for Malformed. Example: "Basic dTpwOnE=" decodes to "u:p:q"; the split is at the
// first colon, giving user "u" and password "p:q", so a password may contain colons but a user
// name may not.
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
    // The scheme is matched without regard to case. Only its first 20 characters go into the
    // message, since the client decides how long it is.
    if (a.left(sp).compare("Basic", Qt::CaseInsensitive) != 0)
        return malformed(QStringLiteral("scheme '%1' is not Basic").arg(QString::fromLatin1(a.left(sp).left(20))));
    // Without the abort option Qt skips invalid characters and decodes the rest, so a damaged
    // header would count as Wrong instead of Malformed.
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

// Leaves body and html open so that the caller can append its own text. The values are escaped
// because command, host and user agent come from the client.
QString TAppDownloadServer::ErrorPageHead(const QString &command, const QString &host, const QString &time,
                                          const QString &userAgent)
{
    return QStringLiteral("<html><head><title>Korvanel Exporter</title></head><body>Command: ") + command.toHtmlEscaped()
           + QStringLiteral("<br />Host: ") + host.toHtmlEscaped() + QStringLiteral(" @") + time.toHtmlEscaped()
           + QStringLiteral("<br />UserAgent: ") + userAgent.toHtmlEscaped();
}

// Queued, so the server thread does not wait for the owner. Qt drops calls still pending when this
// object is destroyed.
void TAppDownloadServer::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TAppDownloadServer::Answer(const trv::http::Request &request, trv::http::Reply &reply)
{
    const QString client = clientText(request.peer);
    const QString &command = request.method;
    auto page = [&] {
        return ErrorPageHead(command, QString::fromUtf8(request.header("Host")),
                             QLocale().toString(trv::clock().now().time(), QLocale::LongFormat),
                             QString::fromUtf8(request.header("User-Agent")));
    };
    try {
        if (command != QLatin1String("GET") && command != QLatin1String("HEAD") && command != QLatin1String("POST")) {
            reply.send(Status::MethodNotAllowed, {{"Allow", "GET, HEAD, POST"}}, QByteArray());
            return;
        }

        QString why;
        // Only Right leaves the switch; the other results end in the same 401, with Malformed
        // logged as well.
        switch (CheckCredentials(request.header("Authorization"), &why)) {
        case Credentials::Right: break;
        case Credentials::Malformed:
            trv::logError(kAppDownloadServerWhere, QStringLiteral("malformed Authorization header from %1: %2").arg(client, why));
            [[fallthrough]];
        case Credentials::Wrong:
        case Credentials::Missing:
            reply.send(Status::Unauthorized, {{"WWW-Authenticate", "Basic realm=\" \""}, {"Content-Type", "text/html"}},
                       kUnauthorizedBody);
            return;
        }

        // One copy serves the whole request, so a SetArchive in between cannot make the name check
        // and the opened file differ.
        const QString archive = Archive();
        // The app asks for the file the QR code names; another name is an
        // export that is not the one shown, and gets no archive of ours.
        const QString &asked = request.path;
        // For an archive "out/plan.zip" only the path "/plan.zip" matches, case included. The
        // requested path is just compared, never opened. The empty test is needed because an empty
        // archive has an empty file name, which "/" would match.
        const bool named = !archive.isEmpty() && asked == QLatin1Char('/') + QFileInfo(archive).fileName();
        if (!named || !QFileInfo(archive).isFile()) {
            reply.send(Status::NotFound, {}, QByteArray());
            trv::logError(kAppDownloadServerWhere, QStringLiteral("De Zipfile bestaat niet! (%1 asked, %2 served), asked by %3")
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
            reply.send(Status::NotFound, {{"Content-Type", "text/html; charset=utf-8"}},
                       (page() + QStringLiteral("<br />") + gone.toHtmlEscaped()).toUtf8());
            trv::logError(kAppDownloadServerWhere, gone);
            return;
        }
        // HEAD needs the open file only for its size; the unique_ptr frees it on return. No
        // callback is posted, so OnDownloaded follows only GET and POST.
        if (command == QLatin1String("HEAD")) {
            reply.sendHead(Status::Ok,
                           {{"Content-Type", "application/zip"}, {"Content-Length", QByteArray::number(file->size())}});
            return;
        }
        // The part streams the file and closes it when it is sent.
        reply.sendDevice(Status::Ok, "application/zip", file.release());
        trv::logInfo(QStringLiteral("%1: %2 sent to %3").arg(kAppDownloadServerWhere, archive, client));
        // The client text is captured by value, because the functor runs after Answer's locals may
        // be gone.
        post([this, client] {
            if (OnProgress)
                OnProgress(QStringLiteral("Projectgegevens gedownload door: ") + client);
            if (OnDownloaded)
                OnDownloaded(client);
        });
    } catch (const std::exception &e) {
        // Logged under "MTMain.Zipping", unlike the other messages of this method, which matters
        // when searching the log.
        trv::logError(QStringLiteral("MTMain.Zipping"), trv::exceptionClassName(e) + QStringLiteral(": ") + trv::exceptionMessage(e));
        reply.send(Status::InternalServerError, {{"Content-Type", "text/html; charset=utf-8"}},
                   (page() + QStringLiteral("<br />Er is een exception opgetreden: ")
                    + trv::exceptionMessage(e).toHtmlEscaped() + QStringLiteral("</body></html>"))
                       .toUtf8());
    }
}
