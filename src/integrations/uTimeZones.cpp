/*
 * Reads a UTC offset out of a zone's display name, looks up the zone of an IP address over HTTP,
 * and works out daylight-saving dates from a rule or from Qt's zone data. The small readers at the
 * top throw trv::Error on a value of the wrong kind; ReadTPInfo lets that pass, and GetTPInfo
 * turns it into a logged done(false). The one piece of shared state is the zone override, which
 * SetSystemZone writes and SystemZone reads. Where no daylight-saving change applies, ZeroDateTime
 * stands in for the date.
 */
#include "integrations/uTimeZones.h"

#include "data/TimeServices.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Paths.h"
#include "platform/log/Log.h"
#include "platform/net/HttpGet.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <limits>
#include <optional>

namespace {

const QString kTPInfo = QStringLiteral("TTimeZones.GetTPInfo");
// The service answers a few hundred bytes; more is no answer of it.
constexpr qint64 kTimeZonesMaxAnswer = 64 * 1024;

// The static is made on first use and handed out by reference, so SetSystemZone can change it in
// place. Empty means that the computer's own zone counts. No lock guards it.
std::optional<QTimeZone> &systemZoneOverride()
{
    static std::optional<QTimeZone> zone;
    return zone;
}

using trv::json::text;

// Goes through the value's text, so "12" gives 12 while "12.5" or an empty text throws; the
// message names the key.
qint64 whole(const QJsonObject &o, const char *key)
{
    const QString t = text(o, key);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw trv::Error(QStringLiteral("EConvertError"),
                         QStringLiteral("'%1' is not a valid integer value (\"%2\")").arg(t, QLatin1String(key)));
    return n;
}

// Checks the range before narrowing: 3000000000 is a valid qint64 but exceeds 2147483647, so it
// throws instead of turning into another number.
int whole32(const QJsonObject &o, const char *key)
{
    const qint64 n = whole(o, key);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw trv::Error(QStringLiteral("EConvertError"),
                         QStringLiteral("%1 is out of range (\"%2\")").arg(n).arg(QLatin1String(key)));
    return int(n);
}

// Accepts "true" and "false" in any case; anything else, "1" included, is an error and is not
// taken as false.
bool boolean(const QJsonObject &o, const char *key)
{
    const QString t = text(o, key).toLower();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    throw trv::Error(QStringLiteral("EConvertError"),
                     QStringLiteral("'%1' is not a valid boolean value (\"%2\")").arg(t, QLatin1String(key)));
}

QString trueFalse(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString describe(const TIP_Info &i)
{
    QString out = kTPInfo + QLatin1Char(' ');
    // Each pair holds its value as a QString of its own, so the numbers converted here live until
    // the loop has joined them.
    const std::pair<const char *, QString> lines[] = {
        {"abbreviation: ", i.abbreviation},
        {"client_ip: ", i.client_ip},
        {"datetime: ", i.datetime},
        {"day_of_week: ", QString::number(i.day_of_week)},
        {"day_of_year: ", QString::number(i.day_of_year)},
        {"dst: ", trueFalse(i.dst)},
        {"dst_from: ", i.dst_from},
        {"dst_offset: ", QString::number(i.dst_offset)},
        {"dst_until: ", i.dst_until},
        {"raw_offset: ", QString::number(i.raw_offset)},
        {"timezone: ", i.timezone},
        {"unixtime: ", QString::number(i.unixtime)},
        {"utc_datetime: ", i.utc_datetime},
        {"utc_offset: ", i.utc_offset},
        {"week_number: ", QString::number(i.week_number)}};
    for (const auto &[label, value] : lines)
        out += QLatin1Char('\n') + QLatin1String(label) + value;
    return out;
}

// The local time just before a change at atUtc, in the offset that held
// until then.
QDateTime localBefore(const QTimeZone &zone, const QDateTime &atUtc)
{
    // At atUtc itself the new offset already holds, so the old one is asked for a second earlier.
    // Brussels changes on 31 March 2024 at 01:00 UTC: the offset before is 3600, which gives
    // 02:00. On 27 October, also at 01:00 UTC, it is 7200, which gives 03:00.
    const int before = zone.offsetFromUtc(atUtc.addSecs(-1));
    const QDateTime local = atUtc.addSecs(before);
    // Rebuilt from its date and time so that the result no longer carries the UTC mark of atUtc.
    return QDateTime(local.date(), local.time());
}

} // namespace

bool TTimeZones::GetTimezone(TZ_UTC &Zone, const QString &TheZone)
{
    // Cleared first, so a name that does not match, or a value out of range, leaves an empty sign
    // and zeros.
    Zone = TZ_UTC{};
    // The offset stands in the leading brackets: "(utc)", "(utc+hh:mm)" or
    // "(utc-hh:mm)". Only that part is read, so the places named after it
    // never count, and every offset from -12:00 to +14:00 is read.
    const QString name = TheZone.trimmed().toLower();
    // In "(utc+01:00)" the sign stands at index 4, the hours at 5 and 6, the colon at 7, the
    // minutes at 8 and 9 and the bracket at 10. The length test must come before the at() calls,
    // which need an index inside the text.
    if (name.startsWith(QLatin1String("(utc")) && name.size() >= 11
        && (name.at(4) == QLatin1Char('+') || name.at(4) == QLatin1Char('-')) && name.at(7) == QLatin1Char(':')
        && name.at(10) == QLatin1Char(')')) {
        bool okH = false, okM = false;
        const int h = name.mid(5, 2).toInt(&okH);
        const int m = name.mid(8, 2).toInt(&okM);
        // Zone is filled only when both numbers pass, so it is not left half set. "(UTC-03:30)"
        // gives "-", 3 and 30.
        if (okH && okM && h <= 14 && m < 60) {
            Zone.Dev = QString(name.at(4));
            Zone.Hrs = h;
            Zone.Min = m;
        }
    }
    // The numbers are not padded: +01:00 is logged as "+1:0".
    trv::logInfo(Zone.Dev + QString::number(Zone.Hrs) + QLatin1Char(':') + QString::number(Zone.Min));
    return true;
}

void TTimeZones::ReadTPInfo(const QByteArray &answer, TIP_Info &Info)
{
    // The fields are read in the order below and the first bad one throws. A wrong "dst", for
    // instance, leaves the fields above it filled and those from dst on at their defaults.
    Info = TIP_Info{};
    const QJsonObject o = trv::json::object(answer);
    Info.abbreviation = text(o, "abbreviation");
    Info.client_ip = text(o, "client_ip");
    Info.datetime = text(o, "datetime");
    Info.day_of_week = whole32(o, "day_of_week");
    Info.day_of_year = whole32(o, "day_of_year");
    Info.dst = boolean(o, "dst");
    Info.dst_from = text(o, "dst_from");
    Info.dst_offset = whole32(o, "dst_offset");
    Info.dst_until = text(o, "dst_until");
    Info.raw_offset = whole32(o, "raw_offset");
    Info.timezone = text(o, "timezone");
    // Read as 64 bits, since seconds since 1970 outgrow a 32-bit int in 2038.
    Info.unixtime = whole(o, "unixtime");
    Info.utc_datetime = text(o, "utc_datetime");
    Info.utc_offset = text(o, "utc_offset");
    Info.week_number = whole32(o, "week_number");
    trv::logInfo(QStringLiteral("dst is ") + trueFalse(Info.dst));
    trv::logInfo(describe(Info));
}

void TTimeZones::GetTPInfo(const QString &TheIP, QObject *context, std::function<void(bool, const TIP_Info &)> done)
{
    // The address becomes part of the request's path: only an address.
    const QHostAddress address(TheIP.trimmed());
    if (address.isNull()) {
        // Only the first 60 characters are logged, so a long input cannot flood the log.
        trv::logError(kTPInfo, QStringLiteral("EArgumentException: '%1' is no IP address").arg(TheIP.left(60)));
        // Queued, so done does not run before GetTPInfo has returned, not even for this early
        // failure. Without a context the application object receives the call.
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(), [done] { done(false, TIP_Info{}); }, Qt::QueuedConnection);
        return;
    }
    const TTimeServices e = TTimeServices::get();
    QUrl url = e.worldTime;
    // Replaces whatever path the configured URL had, and uses the parsed address written out again
    // instead of the text that was passed in.
    url.setPath(QStringLiteral("/api/ip/") + address.toString());
    trv::net::HttpGetOptions options;
    options.maxBodyBytes = kTimeZonesMaxAnswer;
    trv::net::httpGet(url, e.httpTimeoutMs, options, context, [done](const trv::net::HttpResult &r) {
        // Declared outside the try block so that a failure can still hand over the fields read up
        // to then.
        TIP_Info info;
        try {
            if (!r.ok)
                throw trv::Error(r.errorClass, r.error);
            ReadTPInfo(r.body, info);
        } catch (const std::exception &ex) {
            trv::logException(kTPInfo, ex);
            done(false, info);
            return;
        }
        // Stands outside the try block: an exception thrown by done here is not taken for a failed
        // answer, which would call done a second time.
        done(true, info);
    });
}

QDateTime TTimeZones::DaylightRuleDate(int year, int month, int weekday, int week, const QTime &time)
{
    // Drops the milliseconds, so the result falls on a whole second.
    const QTime at(time.hour(), time.minute(), time.second());
    // Qt counts Monday 1 to Sunday 7; the rule counts Sunday 0 to Saturday 6.
    const int wanted = weekday == 0 ? 7 : weekday;
    QDate d(year, month, 1);
    // A month outside 1 to 12 makes the first of the month invalid; that and a weekday or week out
    // of range give a null date-time.
    if (!d.isValid() || weekday < 0 || weekday > 6 || week < 1 || week > 5)
        return {};
    if (week == 5) {
        // Steps back from the last day of the month. For the last Sunday of October 2024 it starts
        // at Thursday the 31st and stops at the 27th.
        d = QDate(year, month, d.daysInMonth());
        while (d.dayOfWeek() != wanted)
            d = d.addDays(-1);
    } else {
        while (d.dayOfWeek() != wanted)
            d = d.addDays(1);
        // d is now the first such weekday, at most the 7th, so week 4 reaches the 28th at the
        // latest and stays in the month. The second Sunday of March 2024 is the 3rd plus 7 days,
        // the 10th.
        d = d.addDays(7 * (week - 1));
    }
    return QDateTime(d, at);
}

TTimeZones::TDaylightChanges TTimeZones::DaylightChanges(int year, const QTimeZone &zone)
{
    TDaylightChanges out{ZeroDateTime(), ZeroDateTime()};
    if (!zone.isValid() || !zone.hasTransitions())
        return out;
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    bool haveStart = false, haveEnd = false;
    // Searched a day wider on both sides, because a change can fall in this year by local time
    // while its UTC moment lies in the next or the previous one.
    for (const QTimeZone::OffsetData &t : zone.transitions(from.addDays(-1), to.addDays(1))) {
        // Only the changes whose local time falls in the year count.
        const QDateTime local = localBefore(zone, t.atUtc);
        if (local.date().year() != year)
            continue;
        // The first start and the first end are kept independently of their order, so zones where
        // daylight saving ends in autumn before it starts again in spring work too. An end must
        // also lower the offset, as Brussels goes from 7200 to 3600; a change to standard time
        // that does not is passed over.
        if (t.daylightTimeOffset > 0 && !haveStart) {
            out.start = local;
            haveStart = true;
        } else if (t.daylightTimeOffset == 0 && !haveEnd && zone.offsetFromUtc(t.atUtc.addSecs(-1)) > t.offsetFromUtc) {
            out.end = local;
            haveEnd = true;
        }
    }
    // One change without the other, as in a year when a zone gives up daylight saving, counts as
    // none.
    if (!haveStart || !haveEnd)
        return {ZeroDateTime(), ZeroDateTime()};
    return out;
}

QDateTime TTimeZones::ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QTimeZone TTimeZones::SystemZone()
{
    const auto &z = systemZoneOverride();
    // Without an override Qt is asked on each call; nothing is cached here.
    return z ? *z : QTimeZone::systemTimeZone();
}

void TTimeZones::SetSystemZone(const QTimeZone &zone)
{
    if (zone.isValid())
        systemZoneOverride() = zone;
    else
        systemZoneOverride().reset();
}

QString TTimeZones::DefaultZone()
{
    // Written in the form GetTimezone reads, where it gives "+", 1 and 0.
    return QStringLiteral("(UTC+01:00) Brussels, Copenhagen, Madrid, Paris, Romance Standard Time, RST");
}

QStringList TTimeZones::ZoneNames()
{
    const QString path = trv::paths::resourceFile(QStringLiteral("TimeZones.txt"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        trv::logError(QStringLiteral("TTimeZones.ZoneNames"),
                      QStringLiteral("EFOpenError: %1: %2").arg(path, f.errorString()));
        // Gives one name instead of an empty list, so a caller has something to offer even without
        // the file.
        return {DefaultZone()};
    }
    QStringList out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        // Trimming also removes stray carriage returns; blank lines and lines starting with # are
        // then skipped.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out << line;
    }
    // A file with nothing but comments and blank lines ends in the same default as an unreadable
    // one, though without a log entry.
    if (out.isEmpty())
        out << DefaultZone();
    return out;
}
