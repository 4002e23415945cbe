/*
 * Asks a web service for the location and provider data of the program's internet connection and
 * stores the answer in a TIPInfo. GetInfo runs the whole path on the calling thread, which must
 * not be the GUI thread: it copies the endpoints, builds the request, fetches the answer, parses
 * it and logs the result. The endpoints are the only state kept between calls; a mutex guards
 * them, so that they can be changed while a background task reads them.
 */
#include "data/uMyIP.h"

#include "platform/core/JsonFields.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QUrlQuery>

namespace {

const QString kMyIPWhere = QStringLiteral("TMyIP.GetInfo");

// The answer is one small JSON object (a few hundred bytes); anything far
// larger is no answer of the service, and a peer that never stops sending
// must not make the program's memory grow without end.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

QMutex &myIPEndpointsMutex()
{
    static QMutex m;
    return m;
}

// Hands out a reference without locking, so the caller must hold myIPEndpointsMutex() for as long
// as it uses it.
TMyIP::Endpoints &myIPEndpointsStore()
{
    static TMyIP::Endpoints e;
    return e;
}

QUrl requestUrl(const QUrl &service)
{
    // Scheme, host and port stay those of the service; its path and query are replaced.
    QUrl url = service;
    url.setPath(QStringLiteral("/json/"));
    QUrlQuery q;
    // Keep this list in step with parseAnswer, which looks up these same keys in the answer.
    q.addQueryItem(QStringLiteral("fields"),
                   QStringLiteral("status,message,country,countryCode,region,regionName,city,zip,lat,lon,timezone,"
                                  "isp,org,as,query"));
    url.setQuery(q);
    return url;
}

using trv::json::required;
using trv::json::text;

// JSON numbers carry their own '.' whatever the regional settings; a
// number sent as text is read the same way.
double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = required(o, key);
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    // A value that is neither number nor text gives an empty string in toString(), which fails to
    // convert and ends in the exception below.
    const double d = QLocale::c().toDouble(v.toString(), &ok);
    if (!ok)
        throw trv::Error(QStringLiteral("EJSONException"),
                         QStringLiteral("\"%1\" is no number").arg(QLatin1String(key)));
    return d;
}

void parseAnswer(const QByteArray &answer, TIPInfo &info)
{
    const QJsonObject o = trv::json::object(answer);
    info.status = text(o, "status");
    if (info.status == QLatin1String("success")) {
        // On success the message is set here and not looked up in the answer; only a "fail" answer
        // has its message read. With a status other than these two, nothing but the status is
        // filled.
        info.message = QStringLiteral("success");
        info.country = text(o, "country");
        info.countryCode = text(o, "countryCode");
        info.region = text(o, "region");
        info.regionName = text(o, "regionName");
        info.city = text(o, "city");
        info.zip = text(o, "zip");
        info.lat = number(o, "lat");
        info.lon = number(o, "lon");
        info.timezone = text(o, "timezone");
        info.isp = text(o, "isp");
        info.org = text(o, "org");
        info._as = text(o, "as");
        info.query = text(o, "query");
    } else if (info.status == QLatin1String("fail")) {
        info.message = text(o, "message");
    }
}

QString describe(const TIPInfo &i)
{
    // The default locale formats the two coordinates, so 50.85 is logged as "50,85" where the
    // comma is the decimal sign. This text is for reading, not for parsing back.
    const QLocale here;
    QString out = kMyIPWhere + QLatin1Char(' ');
    const std::pair<const char *, QString> lines[] = {
        {"status: ", i.status},         {"message: ", i.message},
        {"country: ", i.country},       {"countryCode: ", i.countryCode},
        {"region: ", i.region},         {"regionName: ", i.regionName},
        {"city: ", i.city},             {"zip: ", i.zip},
        {"lat: ", here.toString(i.lat, 'g', 15)}, {"lon: ", here.toString(i.lon, 'g', 15)},
        {"timezone: ", i.timezone},     {"isp: ", i.isp},
        {"org: ", i.org},               {"as: ", i._as},
        {"query: ", i.query}};
    for (const auto &[label, value] : lines)
        out += QLatin1Char('\n') + QLatin1String(label) + value;
    return out;
}

} // namespace

TMyIP::Endpoints TMyIP::endpoints()
{
    // The returned copy is made before the lock is released, so a caller never sees half of a
    // change.
    QMutexLocker lock(&myIPEndpointsMutex());
    return myIPEndpointsStore();
}

void TMyIP::setEndpoints(const Endpoints &e)
{
    QMutexLocker lock(&myIPEndpointsMutex());
    myIPEndpointsStore() = e;
}

bool TMyIP::GetInfo(TIPInfo &Info)
{
    // Clears what an earlier call left in the caller's object, also when the call is refused just
    // below.
    Info = TIPInfo{};
    if (trv::onGuiThread()) {
        trv::logError(kMyIPWhere, QStringLiteral("blocking call on the window thread refused; run it in a background task"));
        return false;
    }
    try {
        // One copy serves the whole request, so address and timeout belong together even if
        // setEndpoints runs meanwhile.
        const Endpoints e = endpoints();
        trv::net::HttpGetOptions options;
        options.maxBodyBytes = kMaxAnswerBytes;
        const trv::net::HttpResult r = trv::net::httpGetBlocking(requestUrl(e.service), e.timeoutMs, options);
        // A failed request is thrown so that it is logged in the same place as an answer that
        // can't be parsed.
        if (!r.ok)
            throw trv::Error(r.errorClass, r.error);
        parseAnswer(r.body, Info);
        trv::logInfo(describe(Info));
    } catch (const std::exception &ex) {
        trv::logException(kMyIPWhere, ex);
    }
    return Info.status == QLatin1String("success");
}
