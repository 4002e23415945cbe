/*
 * Formats and parses the numbers in sensor states; the formatters share userLocale, so their
 * separators agree.
 */
#include "data/SensorStateText.h"

#include "platform/log/Log.h"

#include <QLocale>
#include <cmath>

namespace sensortext {

namespace {
QLocale userLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}
} // namespace

QString FloatText(double v)
{
    return userLocale().toString(v, 'g', 15);
}

QString SetpointText(double v)
{
    const QLocale l = userLocale();
    // The sign is left off while padding and put back last: -3.5 goes "3.5", "03.5", "-03.5".
    QString s = l.toString(std::abs(v), 'f', 1);
    for (qsizetype digits = s.indexOf(l.decimalPoint()); digits >= 0 && digits < 2; ++digits)
        s.prepend(l.zeroDigit());
    return v < 0 ? l.negativeSign() + s : s;
}

QString Percent2(double v)
{
    const QLocale l = userLocale();
    QString s = l.toString(v, 'f', 2);
    const QString sep = l.decimalPoint();
    // Zeros are dropped only behind a separator: "100.00" becomes "100." and then "100", and the
    // zeros of 100 itself stay.
    if (s.contains(sep)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(sep))
            s.chop(sep.size());
    }
    return s;
}

int ToInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw trv::Error(QStringLiteral("EConvertError"), QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

} // namespace sensortext
