#pragma once
// Registers the relay family's editors: the relay (SWC) and the legacy
// relay card (P_1). Called by RegisterModuleEditors().
void RegisterRelayEditors();
