// Sun times for the sun-time dataset, checked against the rows the program
// always shipped for its default place.
#include "data/DataModSun.h"

#include <gtest/gtest.h>

using namespace datamod;

TEST(DataModSun, DefaultPlaceMatchesTheKnownRows)
{
    const struct { QDate date; QTime rise, set, noon; } rows[] = {
        {QDate(2020, 1, 1), QTime(8, 49, 55, 656), QTime(16, 50, 40, 890), QTime(12, 50, 18, 273)},
        {QDate(2020, 6, 21), QTime(5, 32, 52, 195), QTime(22, 4, 55, 761), QTime(13, 48, 53, 978)},
        {QDate(2025, 12, 31), QTime(8, 49, 56, 834), QTime(16, 50, 12, 233), QTime(12, 50, 4, 533)},
    };
    for (const auto &r : rows) {
        const SunDay d = sunTimes(r.date, SunLocation{});
        SCOPED_TRACE(r.date.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(d.valid);
        EXPECT_LE(std::abs(d.sunRise.msecsTo(r.rise)), 2000);
        EXPECT_LE(std::abs(d.sunSet.msecsTo(r.set)), 2000);
        EXPECT_LE(std::abs(d.solarNoon.msecsTo(r.noon)), 2000);
    }
}

TEST(DataModSun, OtherPlacesYearsAndPolarDays)
{
    // Any year works, not only the old table's range.
    EXPECT_TRUE(sunTimes(QDate(2040, 3, 20), SunLocation{}).valid);
    // Further east the sun rises earlier in the same zone.
    SunLocation east;
    east.longitude = 6.0;
    EXPECT_LT(sunTimes(QDate(2030, 5, 1), east).sunRise, sunTimes(QDate(2030, 5, 1), SunLocation{}).sunRise);
    // Midnight sun: no rise or set, solar noon still known.
    SunLocation north;
    north.latitude = 78.0;
    north.zone = QTimeZone(QByteArrayLiteral("Europe/Oslo"));
    const SunDay polar = sunTimes(QDate(2030, 6, 21), north);
    EXPECT_FALSE(polar.valid);
    EXPECT_TRUE(polar.solarNoon.isValid());
}

// The table reckons the zone's offset once for its whole range; each of its
// days must still be the day reckoned on its own, in zones east and west,
// south of the equator (summer time over the new year), at quarter hours,
// without summer time, and on the system's zone when none is given.
TEST(DataModSun, TableRowsAreTheDaysReckonedOneByOne)
{
    const struct { const char *zone; double latitude, longitude; } places[] = {
        {"Europe/Brussels", 50.94, 3.25},   {"America/New_York", 40.7, -74.0}, {"Australia/Sydney", -33.9, 151.2},
        {"Pacific/Chatham", -43.95, -176.55}, {"Asia/Kolkata", 22.6, 88.4},    {"America/Santiago", -33.45, -70.67},
        {"", 50.94, 3.25},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.zone);
        SunLocation where;
        where.latitude = p.latitude;
        where.longitude = p.longitude;
        where.zone = *p.zone ? QTimeZone(QByteArray(p.zone)) : QTimeZone();
        ASSERT_TRUE(!*p.zone || where.zone.isValid());
        const auto rows = sunTableRows(where);
        ASSERT_EQ(rows.front()[0].toDateTime().date(), QDate(2020, 1, 1));
        QDate day(2020, 1, 1);
        int wrong = 0;
        for (const auto &row : rows) {
            const SunDay d = sunTimes(day, where);
            const bool same = row[0].toDateTime().date() == day && row[3].toTime() == d.solarNoon
                              && row[1] == (d.valid ? QVariant(d.sunRise) : QVariant())
                              && row[2] == (d.valid ? QVariant(d.sunSet) : QVariant());
            if (!same && ++wrong <= 3)
                ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << ": the table's noon "
                              << row[3].toTime().toString().toStdString() << ", the day's "
                              << d.solarNoon.toString().toStdString();
            day = day.addDays(1);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(day, QDate(QDate::currentDate().year() + 6, 1, 1));
    }
}
