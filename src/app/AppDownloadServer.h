#pragma once
// The app download server: a small HTTP server from which the mobile app
// fetches the current export's archive over the local network.
//
// Every request, whatever its path, reaches one handler; GET, HEAD and POST
// are answered, other methods get 405. In this order:
//   1. credentials: HTTP basic authentication with user "user" and password
//      "qiva" (both exact); anything else gets 401 with the challenge
//      `WWW-Authenticate: Basic realm=" "` and no archive. A malformed
//      Authorization header is logged.
//   2. the archive (its path read per request, see SetArchive): missing,
//      or not the file the request's path names ("/" + the archive's file
//      name, as the QR code carries it), 404 without body, a progress line
//      "De Zipfile bestaat niet!" and a log line; present, 200 with content type application/zip and its
//      length (HEAD: the same head, no body), then the progress line
//      "Projectgegevens gedownload door: " + the client's address and
//      OnDownloaded, both after the answer is on its way.
//   3. an archive that vanishes between the check and its opening gets 404
//      with the page "<html><head><title>Korvanel Exporter</title>..." that
//      names the command, host, time and user agent (every echoed value
//      HTML-escaped) and "De file bestaat niet(<path>)"; a failure while
//      serving gets 500 with the same page ending in "Er is een exception
//      opgetreden: " and the message.
//
// Threads: the server and its connections live on a thread of their own
// (one event loop serves every connection, so several apps can download at
// once), so the window thread never waits for a client. The handler reads
// only the file system, the request and the archive path (guarded by a
// mutex); progress lines and OnDownloaded are queued to the window thread.
// Start, Stop, SetArchive and the callbacks belong to the window thread.
//
//   TAppDownloadServer server;
//   server.OnProgress = [&](const QString &line) { lbProgress->addItem(line); };
//   server.SetArchive(ZavCreateExport::ArchivePath(name));
//   const quint16 port = server.Start(8787);     // 0: not listening, see ErrorString()
//
// Stopping destroys the listening server (the way to close it with the
// HTTP server of Qt 6.4) and ends the connections still open.
//
// The HTTP server itself comes from the program's HTTP part (app/loadable),
// opened the first time a server starts: should it not open, Start returns
// 0 with the reason in ErrorString(), and logs it.
#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>

class QThread;

namespace trv::http {
struct Request;
class Reply;
} // namespace trv::http

class TAppDownloadServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 8787;
    static inline const QString User = QStringLiteral("user");
    static inline const QString Password = QStringLiteral("qiva");

    explicit TAppDownloadServer(QObject *parent = nullptr);
    ~TAppDownloadServer() override;

    // Listens on the address (all interfaces by default) and port (0: a
    // free port the system picks). A running server is stopped first.
    // Returns the port listened on, or 0 with the reason in ErrorString()
    // (a port in use, no right to it, the HTTP part that cannot be opened).
    quint16 Start(quint16 port, const QHostAddress &address = QHostAddress::Any);
    void Stop();
    bool Running() const { return m_port != 0; }
    // The port listened on; 0 while stopped.
    quint16 Port() const { return m_port; }
    const QString &ErrorString() const { return m_error; }

    // The archive the next requests get (the current export's).
    void SetArchive(const QString &path);
    QString Archive() const;

    // Called on the window thread.
    std::function<void(const QString &line)> OnProgress;
    std::function<void(const QString &clientAddress)> OnDownloaded;

    // The file of the HTTP part; empty: the program's own. Tests name another.
    QString PartFile;

    // How an Authorization header stands (why: what is wrong with a
    // malformed one).
    enum class Credentials { Missing, Malformed, Wrong, Right };
    static Credentials CheckCredentials(const QByteArray &authorization, QString *why = nullptr);

    // The head of the error pages: command, host (+ " @" + time) and user
    // agent, each HTML-escaped.
    static QString ErrorPageHead(const QString &command, const QString &host, const QString &time,
                                 const QString &userAgent);

private:
    // On the server's thread.
    void Answer(const trv::http::Request &request, trv::http::Reply &reply);
    void post(std::function<void()> f);

    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on m_thread
    QObject *m_http = nullptr;    // the HTTP part's server; lives on m_thread
    quint16 m_port = 0;
    QString m_error;
    mutable QMutex m_mutex;
    QString m_archive;
};
