#pragma once
// The public-network look-up: asks an IP-geolocation web service (plain
// HTTP, one JSON object) where the computer's public address is, who
// provides it and in which time zone it lies. The main window's internet
// check and the astro clock's location use it.
//
// TMyIP has no instance data. GetInfo blocks its caller until the answer or
// the time-out: call it from a background task, never on the window thread
// (there it refuses, logged, and answers false).
#include <QString>
#include <QUrl>

struct TIPInfo {
    QString status;
    QString message;
    QString country;
    QString countryCode;
    QString region;
    QString regionName;
    QString city;
    QString zip;
    double lat = 0;
    double lon = 0;
    QString timezone;
    QString isp;
    QString org;
    QString _as;
    QString query; // the public IP address
};

class TMyIP {
public:
    TMyIP() = delete;

    // Clears Info and fills it from the service's answer. True when the
    // answer's status is "success"; "fail" fills only status and message.
    // Every failure (no network, an answer that is no JSON object, a key
    // missing) is logged; Info keeps what was filled before it.
    static bool GetInfo(TIPInfo &Info);

    // Where the service is; the settings may replace the defaults.
    // Thread-safe.
    struct Endpoints {
        QUrl service = QUrl(QStringLiteral("http://ip-api.com"));
        int timeoutMs = 10000;
    };
    static Endpoints endpoints();
    static void setEndpoints(const Endpoints &e);
};
