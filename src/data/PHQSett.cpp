/*
 * Turns a light sensor's two-byte state into a number and its share of 1024. TranslateHGWData
 * splits and joins the bytes and passes the value to TranslateDecimal, which builds the text.
 */
#include "data/PHQSett.h"

#include "data/SensorStateText.h"
#include "platform/log/Log.h"

#include <QStringList>
#include <cmath>

QString TPHQSett::TranslateHGWData(const QString &AHGWDataString)
{
    try {
        const QStringList parts = AHGWDataString.split(QLatin1Char('@'));
        // Exactly one "@" is accepted, so "1@2@3" ends in the handler below.
        if (parts.size() != 2)
            throw trv::Error(QStringLiteral("EConvertError"), QStringLiteral("two numbers expected"));
        // The high byte weighs 256: the bus carries a 16-bit value.
        const int value = sensortext::ToInt(parts.at(0)) * 256 + sensortext::ToInt(parts.at(1));
        // "3@232" gives 3 × 256 + 232 = 1000, shown as "1000 (97.66%)" with a point as separator.
        return TranslateDecimal(value);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TPHQSett.TranslateHGWData/") + AHGWDataString, e);
        return QStringLiteral("Error reading ") + AHGWDataString;
    }
}

QString TPHQSett::TranslateDecimal(double ADecimalValue)
{
    if (!std::isfinite(ADecimalValue)) {
        const QString text = sensortext::FloatText(ADecimalValue);
        trv::logError(QStringLiteral("TPHQSett.TranslateDecimal/") + text, QStringLiteral("not a number"));
        return QStringLiteral("Error reading ") + text;
    }
    return sensortext::FloatText(ADecimalValue) + QStringLiteral(" (")
           + sensortext::Percent2(ADecimalValue / 1024.0 * 100.0) + QStringLiteral("%)");
}
