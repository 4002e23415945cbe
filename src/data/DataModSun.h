#pragma once
// Sunrise, sunset and solar noon for a place and a day, in the local time
// of a time zone (summer time included), after the NOAA solar equations.
// The data module fills its sun-time dataset from this for the project's
// location instead of shipping a fixed table that ends at some year.
#include <QDate>
#include <QTime>
#include <QTimeZone>
#include <QVariant>
#include <vector>

namespace datamod {

struct SunLocation {
    // The default place reproduces the sun table the program always had
    // (Flanders, Belgian time).
    double latitude = 50.94;  // degrees north
    double longitude = 3.25;  // degrees east
    QTimeZone zone = QTimeZone(QByteArrayLiteral("Europe/Brussels"));
};

struct SunDay {
    bool valid = false;  // false on polar days and nights
    QTime sunRise;
    QTime sunSet;
    QTime solarNoon;
};

SunDay sunTimes(const QDate &date, const SunLocation &where);

// The rows of the sun-time table (Date, SunRise, SunSet, SolarNoon), one a
// day from 2020-01-01 to the end of the year five years from now. Touches
// nothing shared, so it can run on any thread.
std::vector<std::vector<QVariant>> sunTableRows(const SunLocation &where);

} // namespace datamod
