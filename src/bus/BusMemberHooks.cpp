/*
 * Fills the hooks through which data-side code sends parameters over dmBusConnection and reads
 * SelectedVersionNr; both globals are read at each call, so later changes are seen.
 */
#include "bus/BusMemberHooks.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uFrameHelper.h"
#include "platform/log/Log.h"

void RegisterBusMemberHooks(TBusDataKVS *sharedBusData)
{
    TFrameHelper::SendParameters = [] {
        // Without a link the hook returns false, so the send counts as failed.
        if (!dmBusConnection) {
            trv::logError(QStringLiteral("TFrameHelper.ChangeParameter/SendParameters"), QStringLiteral("no bus link"));
            return false;
        }
        // The shared data module's current member, whatever DataModuleKVS is.
        static TBusDataKVS shared;
        return dmBusConnection->SendParameters(&shared);
    };
    if (sharedBusData)
        sharedBusData->SelectedVersionNrSource = [] { return SelectedVersionNr; };
}
