/*
 * Turns a home-server state into display text; a parsing exception is logged and becomes an error
 * text that includes the state.
 */
#include "data/HCQSett.h"

#include "data/QTHSett.h"
#include "platform/log/Log.h"

QString THCQSett::TranslateHGWData(const QString &AHGWDataString)
{
    try {
        return sensortext::TemperatureState(AHGWDataString, true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("THCQSett.TranslateHGWData/") + AHGWDataString, e);
        return QStringLiteral("Error reading ") + AHGWDataString;
    }
}
