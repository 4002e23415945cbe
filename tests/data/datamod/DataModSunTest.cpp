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
