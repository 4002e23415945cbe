#pragma once
// Where the time look-ups of the astro clock go: the world-time web service
// (plain HTTP, "/api/ip/" + an address answers that address's time zone)
// and the SNTP time server. Defaults in code; "Endpoints.ini" may replace
// them (EndpointSettings.h). Thread-safe.
#include <QString>
#include <QUrl>

struct TTimeServices {
    QUrl worldTime = QUrl(QStringLiteral("http://worldtimeapi.org"));
    int httpTimeoutMs = 10000;
    QString sntpHost = QStringLiteral("pool.ntp.org");
    int sntpPort = 123;
    int sntpTimeoutMs = 5000;

    static TTimeServices get();
    static void set(const TTimeServices &e);
};
