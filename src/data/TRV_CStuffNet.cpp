// The network services of the utility module: public IP, internet check
// and the installer-list download. Every request has its own HTTP client,
// a time-out and no shared state, so background tasks may call the
// blocking forms; the window thread uses the asynchronous ones.
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"

#include "platform/core/Paths.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QThread>

namespace {

// The mutex sits inside a function, so it is built on the first call, whichever thread makes it,
// and does not depend on the start-up order of other source files.
QMutex &endpointsMutex()
{
    static QMutex m;
    return m;
}

// Hands out a bare reference, so the caller must hold endpointsMutex() for as long as it uses it.
ZavCStuff::Endpoints &endpointsStore()
{
    static ZavCStuff::Endpoints e;
    return e;
}

using trv::net::HttpResult;
using trv::net::httpGetBlocking;

void logFailure(const QString &where, const QString &cls, const QString &message)
{
    trv::logException(where, trv::Error(cls, message));
}

const QString kNotAvailable = QStringLiteral("n/a");

// GetPublicIP and GetPublicIPAsync both turn their answer into a result here, so they fail and log
// alike. The caller gets "n/a" for a failed request and for an unreadable page; the log tells the
// two apart.
QString publicIpFrom(const HttpResult &r)
{
    const QString where = QStringLiteral("ZavCStuff.GetPublicIP");
    if (!r.ok) {
        logFailure(where, r.errorClass, r.error);
        return kNotAvailable;
    }
    const QString ip = ZavCStuff::ParsePublicIP(r.body);
    if (ip.isEmpty()) {
        logFailure(where, QStringLiteral("EConvertError"),
                   QStringLiteral("the answer holds no address: %1").arg(QString::fromUtf8(r.body.left(200))));
        return kNotAvailable;
    }
    return ip;
}

// A successful request with at least one byte in its body counts as internet; what the body says
// is not looked at.
bool internetFrom(const HttpResult &r)
{
    if (!r.ok) {
        logFailure(QStringLiteral("ZavCStuff.HasInternet"), r.errorClass, r.error);
        return false;
    }
    if (r.body.isEmpty()) {
        logFailure(QStringLiteral("ZavCStuff.HasInternet"), QStringLiteral("EHTTPProtocolException"),
                   QStringLiteral("empty answer"));
        return false;
    }
    return true;
}

// Saves a downloaded installer list; the old file stays unless the new one
// was received and written completely.
bool saveInstallerList(const HttpResult &r, QString &errorClass, QString &error)
{
    if (!r.ok) {
        errorClass = r.errorClass;
        error = r.error;
        return false;
    }
    // The path is worked out once the answer is in, so a setEndpoints() call during the download
    // still decides where the file goes.
    const QString file = ZavCStuff::installerListFile();
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        errorClass = QStringLiteral("EInOutError");
        error = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    QSaveFile out(file);
    // The order matters: the bytes go to a temporary file and commit() puts it in place of the
    // list. A short write stops the chain before commit(), and the temporary file is then dropped
    // with the QSaveFile.
    if (!out.open(QIODevice::WriteOnly) || out.write(r.body) != r.body.size() || !out.commit()) {
        errorClass = QStringLiteral("EInOutError");
        error = QStringLiteral("%1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

} // namespace

// Returns a copy made under the lock, so a request works with one consistent set of values and the
// lock is not held while it runs.
ZavCStuff::Endpoints ZavCStuff::endpoints()
{
    QMutexLocker lock(&endpointsMutex());
    return endpointsStore();
}

void ZavCStuff::setEndpoints(const Endpoints &e)
{
    QMutexLocker lock(&endpointsMutex());
    endpointsStore() = e;
}

QString ZavCStuff::installerListFile()
{
    const QString folder = endpoints().installerListFolder;
    if (folder.isEmpty())
        return ZavTheLocations::instance().DataFolderFile(QStringLiteral("ProInstallers.ini"));
    return trv::paths::withDelimiter(folder) + QStringLiteral("ProInstallers.ini");
}

QString ZavCStuff::ParsePublicIP(const QByteArray &page)
{
    const QString text = QString::fromUtf8(page);
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    if (colon < 0)
        return {};
    QString rest = text.mid(colon + 2);
    const qsizetype end = rest.indexOf(QLatin1String("</"));
    if (end >= 0)
        rest.truncate(end);
    rest = rest.trimmed();
    QHostAddress addr;
    // QHostAddress serves as the check here, for IPv4 and IPv6 alike; the text is returned as the
    // page wrote it.
    if (!addr.setAddress(rest))
        return {};
    return rest;
}

void ZavCStuff::GetPublicIPAsync(QObject *context, std::function<void(QString)> done)
{
    const Endpoints e = endpoints();
    trv::net::httpGet(e.publicIpUrl, e.timeoutMs, context,
                      [done = std::move(done)](const HttpResult &r) { done(publicIpFrom(r)); });
}

void ZavCStuff::HasInternetAsync(QObject *context, std::function<void(bool)> done)
{
    const Endpoints e = endpoints();
    trv::net::httpGet(e.internetCheckUrl, e.timeoutMs, context,
                      [done = std::move(done)](const HttpResult &r) { done(internetFrom(r)); });
}

// On failure `done` gets false and one text made of the error class and the message, joined by ":
// ".
void ZavCStuff::GetInstallerDataAsync(QObject *context, std::function<void(bool, QString)> done)
{
    const Endpoints e = endpoints();
    trv::net::httpGet(e.installerListUrl, e.timeoutMs, context,
                      [done = std::move(done)](const HttpResult &r) {
                          QString cls, error;
                          const bool ok = saveInstallerList(r, cls, error);
                          if (ok)
                              done(true, {});
                          else
                              done(false, cls + QStringLiteral(": ") + error);
                      });
}

QString ZavCStuff::GetPublicIP()
{
    // Refused before any request is sent, since waiting here would freeze the window until the
    // answer or the time-out.
    if (trv::onGuiThread()) {
        trv::logError(QStringLiteral("ZavCStuff.GetPublicIP"),
                      QStringLiteral("blocking call on the window thread refused; use GetPublicIPAsync"));
        return kNotAvailable;
    }
    const Endpoints e = endpoints();
    return publicIpFrom(httpGetBlocking(e.publicIpUrl, e.timeoutMs));
}

bool ZavCStuff::HasInternet()
{
    if (trv::onGuiThread()) {
        trv::logError(QStringLiteral("ZavCStuff.HasInternet"),
                      QStringLiteral("blocking call on the window thread refused; use HasInternetAsync"));
        return false;
    }
    const Endpoints e = endpoints();
    return internetFrom(httpGetBlocking(e.internetCheckUrl, e.timeoutMs));
}

// Has no return value, so both a call on the window thread and a failed download or save are
// reported by throwing trv::Error.
void ZavCStuff::GetInstallerData()
{
    if (trv::onGuiThread())
        throw trv::Error(QStringLiteral("EInvalidOperation"),
                         QStringLiteral("GetInstallerData blocks; call it from a background task "
                                        "or use GetInstallerDataAsync"));
    const Endpoints e = endpoints();
    QString cls, error;
    if (!saveInstallerList(httpGetBlocking(e.installerListUrl, e.timeoutMs), cls, error))
        throw trv::Error(cls, error);
}
