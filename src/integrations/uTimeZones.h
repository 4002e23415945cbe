#pragma once
// Time-zone look-ups of the astro clock's system settings: the sign, hours
// and minutes of a zone's display name ("(UTC+01:00) Brussels, ..."), the
// time zone of a public IP address from a world-time web service, and the
// daylight-saving changes of a year, from a recurring rule or from the
// computer's own time zone.
//
// TTimeZones has no instance data. GetTimezone, the rule and the changes
// are pure and run on any thread; GetTPInfo asks the service on the calling
// thread's event loop (never blocking it) and answers there.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>

// Sign, hours and minutes of a zone's UTC offset.
struct TZ_UTC {
    int Hrs = 0;
    int Min = 0;
    QString Dev; // "+", "-" or empty
};

// What the world-time service says of an address.
struct TIP_Info {
    QString abbreviation;
    QString client_ip;
    QString datetime;
    int day_of_week = 0;
    int day_of_year = 0;
    bool dst = false;
    QString dst_from;
    int dst_offset = 0;
    QString dst_until;
    int raw_offset = 0;
    QString timezone;
    qint64 unixtime = 0;
    QString utc_datetime;
    QString utc_offset;
    int week_number = 0;
};

class TTimeZones {
public:
    TTimeZones() = delete;

    // Fills Zone from a display name such as "(UTC-03:30) Newfoundland, ...":
    // "(UTC)" or a name without a bracketed offset gives an empty sign, 0
    // and 0. Logs sign, hours, ":" and minutes. Always true.
    static bool GetTimezone(TZ_UTC &Zone, const QString &TheZone);

    // Asks the world-time service for the zone of TheIP (an IPv4 or IPv6
    // address). done(true, info) on the calling thread when the answer was
    // read in full; done(false, what was read) after any failure (logged
    // under "TTimeZones.GetTPInfo"). Nothing runs when context is gone.
    static void GetTPInfo(const QString &TheIP, QObject *context, std::function<void(bool, const TIP_Info &)> done);
    // Reads the service's answer into Info (cleared first) and logs it.
    // Throws trv::Error when it is no JSON object, a key is missing or a
    // value has the wrong kind; Info keeps what was read before.
    static void ReadTPInfo(const QByteArray &answer, TIP_Info &Info);

    // The day a recurring rule names in year: month 1-12, weekday 0 =
    // Sunday to 6, week 1 to 4 (the first to fourth such weekday) or 5 (the
    // last), at time. A local date-time without any zone applied.
    static QDateTime DaylightRuleDate(int year, int month, int weekday, int week, const QTime &time);

    // The year's daylight-saving start and end in zone, each as the local
    // time just before the change (02:00 and 03:00 for Brussels); both the
    // zero date-time when the zone keeps one offset all year.
    struct TDaylightChanges {
        QDateTime start;
        QDateTime end;
    };
    static TDaylightChanges DaylightChanges(int year, const QTimeZone &zone);
    // The same for the computer's zone (SystemZone).
    static TDaylightChanges DaylightChanges(int year) { return DaylightChanges(year, SystemZone()); }
    // The date-time that stands for "none": 30 December 1899, 00:00.
    static QDateTime ZeroDateTime();

    // The computer's time zone; tests put another in its place (an invalid
    // zone restores the computer's). Window thread.
    static QTimeZone SystemZone();
    static void SetSystemZone(const QTimeZone &zone);

    // The display names offered for choice (resource "TimeZones.txt"), in
    // file order; only the default when the file cannot be read (logged).
    static QStringList ZoneNames();
    static QString DefaultZone();
};
