#pragma once
// Ties the data side's member services to the bus link. The data folder
// cannot call the bus link itself, so the main block calls this once, after
// the bus link (dmBusConnection) and the central data module exist:
//   - a member editor's parameter change (TFrameHelper::ChangeParameter)
//     sends the member's parameters through dmBusConnection->SendParameters;
//   - the given TBusDataKVS (when not null) reads the firmware number of the
//     selected member from SelectedVersionNr.
class TBusDataKVS;

void RegisterBusMemberHooks(TBusDataKVS *sharedBusData = nullptr);
