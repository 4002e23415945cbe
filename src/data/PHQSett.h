#pragma once
// Settings helper of the light sensor: the display text of a light value.
#include <QString>

class TPHQSett {
public:
    TPHQSett() = delete;
    // The home server's state of a light sensor, "high@low" as two decimal
    // numbers: the value high × 256 + low, then " (", the value as a
    // percentage of 1024 with at most two decimals, and "%)". A state that
    // cannot be read gives "Error reading " and the state (logged).
    static QString TranslateHGWData(const QString &AHGWDataString);
    // The same text for a value.
    static QString TranslateDecimal(double ADecimalValue);
};
