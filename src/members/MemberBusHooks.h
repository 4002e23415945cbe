#pragma once
// Gives the bus link's upload and read-out what they need of member
// management (TMemberCreationHooks): placeholders for unknown bus addresses
// (TQMBR::CreateQMBR), the extended input-module lines (ExtendPQNDataSet)
// and the keypad's upload (TAQPSett::SoftToMod). The main block calls it
// once at start-up.
void RegisterMemberBusHooks();
