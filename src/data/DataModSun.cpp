#include "data/DataModSun.h"

#include <QDateTime>
#include <cmath>

namespace datamod {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }
double deg(double r) { return r * 180.0 / kPi; }

// Declination (degrees) and equation of time (minutes) at Julian century t.
void solar(double t, double &decl, double &eot)
{
    const double l0 = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double m = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double e = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double mr = rad(m);
    const double c = std::sin(mr) * (1.914602 - t * (0.004817 + 0.000014 * t))
                     + std::sin(2 * mr) * (0.019993 - 0.000101 * t) + std::sin(3 * mr) * 0.000289;
    const double omega = 125.04 - 1934.136 * t;
    const double lambda = l0 + c - 0.00569 - 0.00478 * std::sin(rad(omega));
    const double eps0 = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double eps = eps0 + 0.00256 * std::cos(rad(omega));
    decl = deg(std::asin(std::sin(rad(eps)) * std::sin(rad(lambda))));
    const double y = std::pow(std::tan(rad(eps / 2)), 2);
    const double l0r = rad(l0);
    eot = 4 * deg(y * std::sin(2 * l0r) - 2 * e * std::sin(mr) + 4 * e * y * std::sin(mr) * std::cos(2 * l0r)
                  - 0.5 * y * y * std::sin(4 * l0r) - 1.25 * e * e * std::sin(2 * mr));
}

QTime fromMinutes(double minutes)
{
    const qint64 ms = qint64(std::llround(minutes * 60000.0));
    return QTime::fromMSecsSinceStartOfDay(int(((ms % 86400000) + 86400000) % 86400000));
}

// The times of a day whose zone is offset tzSeconds from UTC at local noon.
SunDay sunTimesAt(const QDate &date, const SunLocation &where, int tzSeconds)
{
    SunDay out;
    const double tzHours = tzSeconds / 3600.0;
    const double julianDay = double(date.toJulianDay()) - 0.5; // midnight
    const double t = (julianDay + 0.5 - tzHours / 24.0 - 2451545.0) / 36525.0;
    double decl = 0, eot = 0;
    solar(t, decl, eot);
    const double noon = 720.0 - 4.0 * where.longitude - eot + tzHours * 60.0;
    const double cosHa = std::cos(rad(90.833)) / (std::cos(rad(where.latitude)) * std::cos(rad(decl)))
                         - std::tan(rad(where.latitude)) * std::tan(rad(decl));
    out.solarNoon = fromMinutes(noon);
    if (cosHa < -1.0 || cosHa > 1.0)
        return out;
    const double ha = deg(std::acos(cosHa));
    out.sunRise = fromMinutes(noon - 4.0 * ha);
    out.sunSet = fromMinutes(noon + 4.0 * ha);
    out.valid = true;
    return out;
}

QTimeZone zoneOf(const SunLocation &where)
{
    return where.zone.isValid() ? where.zone : QTimeZone::systemTimeZone();
}

// The zone's offset at local noon of days asked in date order, from one
// look at the zone's changes over the whole range: looking the zone up
// day by day was most of what reckoning the table cost.
class NoonOffsets {
public:
    NoonOffsets(const QTimeZone &zone, const QDate &first, const QDate &last) : m_zone(zone)
    {
        m_walk = zone.hasTransitions();
        if (!m_walk)
            return;
        const QDateTime from(first.addDays(-2), QTime(0, 0), Qt::UTC);
        m_changes = zone.transitions(from, QDateTime(last.addDays(2), QTime(0, 0), Qt::UTC));
        m_offset = zone.offsetFromUtc(from);
    }

    int at(const QDate &day)
    {
        if (!m_walk)
            return QDateTime(day, QTime(12, 0), m_zone).offsetFromUtc();
        // Noon of the day on the clock, as an instant under the offset in force.
        const qint64 noonAsUtc = (day.toJulianDay() - kUnixEpochJulianDay) * kDayMs + kDayMs / 2;
        while (m_next < m_changes.size()
               && m_changes[m_next].atUtc.toMSecsSinceEpoch() <= noonAsUtc - qint64(m_offset) * 1000) {
            m_offset = m_changes[m_next].offsetFromUtc;
            ++m_next;
        }
        return m_offset;
    }

private:
    static constexpr qint64 kUnixEpochJulianDay = 2440588;
    static constexpr qint64 kDayMs = 86400000;
    QTimeZone m_zone;
    bool m_walk = false;
    QTimeZone::OffsetDataList m_changes;
    qsizetype m_next = 0;
    int m_offset = 0;
};
} // namespace

SunDay sunTimes(const QDate &date, const SunLocation &where)
{
    if (!date.isValid())
        return {};
    // Offset of the zone at local noon of that day (summer time included).
    return sunTimesAt(date, where, QDateTime(date, QTime(12, 0), zoneOf(where)).offsetFromUtc());
}

std::vector<std::vector<QVariant>> sunTableRows(const SunLocation &where)
{
    std::vector<std::vector<QVariant>> rows;
    const QDate first(2020, 1, 1);
    const QDate last(QDate::currentDate().year() + 5, 12, 31);
    rows.reserve(size_t(first.daysTo(last) + 1));
    NoonOffsets offsets(zoneOf(where), first, last);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const SunDay s = sunTimesAt(d, where, offsets.at(d));
        rows.push_back({QDateTime(d, QTime(0, 0)), s.valid ? QVariant(s.sunRise) : QVariant(),
                        s.valid ? QVariant(s.sunSet) : QVariant(), QVariant(s.solarNoon)});
    }
    return rows;
}

} // namespace datamod
