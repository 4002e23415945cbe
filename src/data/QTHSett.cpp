/*
 * Builds the temperature text of a heating sensor from its "@"-separated state. TemperatureState
 * does the parsing and throws; TQTHSett catches, logs and returns an error text instead.
 */
#include "data/QTHSett.h"

#include "data/SensorStateText.h"
#include "platform/log/Log.h"

#include <QStringList>

namespace sensortext {

QString TemperatureState(const QString &state, bool fourthFieldAlone)
{
    const QStringList parts = state.split(QLatin1Char('@'));
    if (parts.size() < 4 || (fourthFieldAlone && parts.size() < 5))
        throw trv::Error(QStringLiteral("EConvertError"), QStringLiteral("missing '@' in the state"));
    // For "12@43@2@40@1" the fourth field alone is "40"; otherwise the setpoint is "40@1", which
    // ToInt refuses.
    const QString setpoint = fourthFieldAlone ? parts.at(3) : parts.mid(3).join(QLatin1Char('@'));
    QString text = parts.at(0) == QLatin1String("12") ? QStringLiteral("-") : QString();
    // Temperatures come in half degrees: "12@43@2@40" gives "-21.5°C, C:2 (20°C)".
    text += FloatText(ToInt(parts.at(1)) / 2.0);
    text += QStringLiteral("°C, C:") + parts.at(2) + QStringLiteral(" (");
    text += FloatText(ToInt(setpoint) / 2.0) + QStringLiteral("°C)");
    return text;
}

} // namespace sensortext

QString TQTHSett::TranslateHGWData(const QString &AHGWDataString)
{
    try {
        return sensortext::TemperatureState(AHGWDataString, false);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TQTHSett.TranslateHGWData/") + AHGWDataString, e);
        return QStringLiteral("Error reading ") + AHGWDataString;
    }
}
