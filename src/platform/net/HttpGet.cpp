#include "platform/net/HttpGet.h"

#include "platform/core/Clock.h"
#include "platform/core/Termination.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace trv::net {

namespace {

QNetworkReply *startGet(QNetworkAccessManager &nam, const QUrl &url, int timeoutMs,
                        const HttpGetOptions &options = {})
{
    QNetworkRequest req(url);
    if (!options.user.isEmpty()) {
        const QByteArray pair = options.user.toUtf8() + ':' + options.password.toUtf8();
        req.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    req.setTransferTimeout(qMax(1, timeoutMs));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(10);
    return nam.get(req);
}

// Aborts the reply once its body grows (or is announced) past the cap;
// tooLarge tells resultOf why it ended. No cap: nothing watches.
void capBody(QNetworkReply *reply, QObject *context, qint64 limit, std::shared_ptr<bool> tooLarge)
{
    if (limit <= 0)
        return;
    QObject::connect(reply, &QNetworkReply::downloadProgress, context,
                     [reply, tooLarge = std::move(tooLarge), limit](qint64 received, qint64 total) {
                         if (!*tooLarge && (received > limit || total > limit)) {
                             *tooLarge = true;
                             reply->abort();
                         }
                     });
}

// A blocking request runs on a background thread that the program waits
// for at exit; once the program closes, nobody wants its answer.
enum class End { Normal, TimedOut, Closing };

// Waits until reply finishes, the whole request's deadline passes or the
// program closes (trv::waitUnlessClosing); aborts the reply in the last two
// cases.
End waitForReply(QNetworkReply *reply, QEventLoop &loop, int timeoutMs)
{
    if (trv::closing())
        reply->abort();
    if (reply->isFinished())
        return trv::closing() ? End::Closing : End::Normal;
    bool finished = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&finished] { finished = true; });
    const trv::WaitEnd w =
        trv::waitUnlessClosing(loop, [&] { return finished || reply->isFinished(); }, qMax(1, timeoutMs));
    if (w == trv::WaitEnd::Done)
        return End::Normal;
    reply->abort();
    return w == trv::WaitEnd::Closing ? End::Closing : End::TimedOut;
}

HttpResult closingResult(const QUrl &url)
{
    HttpResult r;
    r.errorClass = QStringLiteral("EAborted");
    r.error = QStringLiteral("%1: the program is closing").arg(url.toString(QUrl::RemovePassword));
    return r;
}

HttpResult resultOf(QNetworkReply *reply, const QUrl &url, bool timedOut, bool tooLarge = false)
{
    HttpResult r;
    const QString where = url.toString(QUrl::RemovePassword); // error texts reach the logs
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        r.body = reply->readAll();
    if (tooLarge) {
        r.errorClass = QStringLiteral("EHTTPProtocolException");
        r.error = QStringLiteral("%1: the answer is larger than allowed").arg(where);
        r.body.clear();
    } else if (timedOut) {
        r.errorClass = QStringLiteral("ETimeout");
        r.error = QStringLiteral("%1: no answer in time").arg(where);
        r.body.clear();
    } else if (r.status != 0 && (r.status < 200 || r.status > 299)) {
        r.errorClass = QStringLiteral("EHTTPProtocolException");
        r.error = QStringLiteral("%1: HTTP status %2").arg(where).arg(r.status);
    } else if (reply->error() != QNetworkReply::NoError || r.status == 0) {
        r.errorClass = QStringLiteral("ENetworkError");
        r.error = QStringLiteral("%1: %2").arg(where, reply->errorString());
    } else {
        r.ok = true;
    }
    return r;
}

} // namespace

void httpGet(const QUrl &url, int timeoutMs, QObject *context, std::function<void(const HttpResult &)> done)
{
    httpGet(url, timeoutMs, HttpGetOptions{}, context, std::move(done));
}

void httpGet(const QUrl &url, int timeoutMs, const HttpGetOptions &options, QObject *context,
             std::function<void(const HttpResult &)> done)
{
    auto *nam = new QNetworkAccessManager();
    QNetworkReply *reply = startGet(*nam, url, timeoutMs, options);
    auto *timer = new trv::Timer(nam);
    timer->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    timer->onTimeout = [reply, timedOut] {
        *timedOut = true;
        reply->abort(); // finishes the reply at once
    };
    timer->start(qMax(1, timeoutMs));
    auto tooLarge = std::make_shared<bool>(false);
    capBody(reply, nam, options.maxBodyBytes, tooLarge);
    const bool hasContext = context != nullptr;
    QPointer<QObject> ctx(context);
    // A request whose context goes stops there: nothing of it (its
    // connection, its time-out) outlives the one that asked.
    if (context)
        QObject::connect(context, &QObject::destroyed, nam, [timer, reply] {
            timer->stop();
            reply->abort();
        });
    QObject::connect(reply, &QNetworkReply::finished, nam,
                     [nam, reply, timer, url, hasContext, ctx, timedOut, tooLarge, done = std::move(done)] {
                         timer->stop();
                         const HttpResult r = resultOf(reply, url, *timedOut, *tooLarge);
                         reply->deleteLater();
                         nam->deleteLater();
                         if (!hasContext || ctx)
                             done(r);
                     });
}

HttpResult httpGetBlocking(const QUrl &url, int timeoutMs)
{
    return httpGetBlocking(url, timeoutMs, HttpGetOptions{});
}

HttpResult httpGetBlocking(const QUrl &url, int timeoutMs, const HttpGetOptions &options)
{
    QNetworkAccessManager nam;
    QEventLoop loop;
    QNetworkReply *reply = startGet(nam, url, timeoutMs, options);
    auto tooLarge = std::make_shared<bool>(false);
    capBody(reply, &loop, options.maxBodyBytes, tooLarge);
    // The transfer time-out only catches a peer that goes quiet; one that
    // sends a byte now and then would hold this thread (and whoever waits
    // for it, such as the program at exit) for ever. The whole request gets
    // the time-out, as httpGet's does. A worker thread has no injected
    // clock, so this is a plain timer.
    const End end = waitForReply(reply, loop, timeoutMs);
    if (end == End::Closing) {
        delete reply;
        return closingResult(url);
    }
    const bool timedOut = end == End::TimedOut;
    HttpResult r = resultOf(reply, url, timedOut, *tooLarge);
    delete reply;
    return r;
}

HttpResult httpDownloadBlocking(const QUrl &url, int idleTimeoutMs, int totalTimeoutMs, QIODevice &out)
{
    QNetworkAccessManager nam;
    QEventLoop loop;
    QNetworkReply *reply = startGet(nam, url, idleTimeoutMs);
    qint64 received = 0;
    bool writeFailed = false;
    auto drain = [&] {
        // Only the answer's own body counts (not that of a redirect).
        if (!reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (chunk.isEmpty() || status < 200 || status > 299 || writeFailed)
            return;
        if (out.write(chunk) != chunk.size())
            writeFailed = true;
        received += chunk.size();
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, drain);
    // A download, too, ends at its deadline however the bytes trickle in.
    const End end = waitForReply(reply, loop, totalTimeoutMs);
    if (end == End::Closing) {
        delete reply;
        return closingResult(url);
    }
    drain();
    HttpResult r = resultOf(reply, url, end == End::TimedOut);
    r.body.clear();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (r.ok && writeFailed) {
        r.ok = false;
        r.errorClass = QStringLiteral("EInOutError");
        r.error = QStringLiteral("%1: cannot write what arrived: %2").arg(url.toString(), out.errorString());
    } else if (r.ok && announced.isValid() && announced.toLongLong() != received) {
        r.ok = false;
        r.errorClass = QStringLiteral("ENetworkError");
        r.error = QStringLiteral("%1: %2 of %3 bytes arrived").arg(url.toString()).arg(received).arg(announced.toLongLong());
    }
    delete reply;
    return r;
}

} // namespace trv::net
