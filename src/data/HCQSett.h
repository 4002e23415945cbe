#pragma once
// Settings helper of the heating and cooling temperature sensor: the
// display text of its home-server state.
#include <QString>

class THCQSett {
public:
    THCQSett() = delete;
    // As TQTHSett's, but the setpoint is the fourth field alone, between the
    // third and the fourth "@" (a state without a fourth "@" is an error).
    static QString TranslateHGWData(const QString &AHGWDataString);
};
