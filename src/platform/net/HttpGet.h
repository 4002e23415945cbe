#pragma once
// One HTTP GET for the whole program: a fresh client per request, redirects
// followed, a time-out, and a result that says what went wrong.
//
// httpGet runs on the calling thread's event loop and never blocks it; its
// time-out also runs on trv::clock(), so a ManualClock drives it in tests.
// httpGetBlocking is for background tasks only (it runs a local loop); its
// time-out bounds the whole request, a slow answer included.
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace trv::net {

struct HttpResult {
    bool ok = false;   // a 2xx answer arrived in full
    int status = 0;    // HTTP status, 0 when none arrived
    QByteArray body;
    QString errorClass; // "EHTTPProtocolException" (status), "ENetworkError", "ETimeout"
    QString error;      // names the URL
};

// What a caller may add to a GET.
struct HttpGetOptions {
    // Basic authentication sent with the request (not only after a
    // challenge) when user is not empty.
    QString user;
    QString password;
    // An answer whose body grows past this many bytes is cut off and fails
    // ("EHTTPProtocolException"); 0: no limit.
    qint64 maxBodyBytes = 0;
};

// done runs once, on the calling thread, unless context was given and is
// gone by then (then nothing runs and the request is dropped: a request
// still under way is aborted when its context goes).
void httpGet(const QUrl &url, int timeoutMs, QObject *context, std::function<void(const HttpResult &)> done);
void httpGet(const QUrl &url, int timeoutMs, const HttpGetOptions &options, QObject *context,
             std::function<void(const HttpResult &)> done);

HttpResult httpGetBlocking(const QUrl &url, int timeoutMs);
HttpResult httpGetBlocking(const QUrl &url, int timeoutMs, const HttpGetOptions &options);

// Like httpGetBlocking, but the body goes into `out` as it arrives (result
// body stays empty), for files too large to hold. ok also needs every byte
// the answer announced (Content-Length) and every write to have succeeded;
// on failure `out` holds a part and the caller throws it away. A large file
// takes longer than one silence may last: idleTimeoutMs bounds the
// silences, totalTimeoutMs the whole download.
HttpResult httpDownloadBlocking(const QUrl &url, int idleTimeoutMs, int totalTimeoutMs, QIODevice &out);

// Both blocking forms give up at once, with "EAborted", once the program
// closes (trv::closing(), platform/core/Termination.h).

} // namespace trv::net
