#pragma once
// Settings helper of the heating temperature sensor: the display text of
// its home-server state.
#include <QString>

class TQTHSett {
public:
    TQTHSett() = delete;
    // State "sign@temp@preset@setpoint": "-" when sign is "12", temp / 2,
    // "°C, C:", preset, " (", setpoint / 2 (everything after the third "@"),
    // "°C)". "Error reading " and the state when it cannot be read (logged).
    static QString TranslateHGWData(const QString &AHGWDataString);
};

namespace sensortext {
// The temperature text of a state; lastField: the setpoint is the fourth
// field alone (a fifth must follow) instead of everything after the third
// "@". Throws on a state that cannot be read.
QString TemperatureState(const QString &state, bool fourthFieldAlone);
} // namespace sensortext
