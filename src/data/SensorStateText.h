#pragma once
// Number texts shared by the sensors' state displays: decimal numbers with
// the user's locale's decimal separator, no group separators.
#include <QString>

namespace sensortext {

// Shortest text of the value ("20", "20.5", "1024").
QString FloatText(double v);
// A temperature with one decimal and at least two digits before the
// separator ("05.0", "21.5", "-03.5").
QString SetpointText(double v);
// At most two decimals, trailing zeros dropped ("25.98", "100").
QString Percent2(double v);
// A whole number of the state text; throws trv::Error ("EConvertError")
// when the text is not one.
int ToInt(const QString &text);

} // namespace sensortext
