#include "platform/core/LocalTimeZone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace trv {

void pinLocalTimeZone()
{
    // ":/etc/localtime" is the C library's own default; Qt reads the zone's
    // name from the file then, as it does without TZ.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return;
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

} // namespace trv
