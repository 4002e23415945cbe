/*
 * Passes a live register command to the shared bus link, or logs an error and returns false
 * without one.
 */
#include "integrations/rgbw/RGBWLive.h"

#include "bus/TRV_BusConnection.h"
#include "platform/log/Log.h"

namespace rgbw {

bool SendLive(TRegister reg, int value)
{
    ZavBusConnection *link = dmBusConnection;
    if (!link) {
        trv::logError(QStringLiteral("RGBW.SendLive"), QStringLiteral("no bus link"));
        return false;
    }
    return link->SendDS(value, false, int(reg));
}

} // namespace rgbw
