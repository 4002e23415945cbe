#pragma once
// Registers the relay family's editors: the relay (SWC), the relay control
// module (SWQ) and the legacy relay card (P_1). Called by
// RegisterModuleEditors().
void RegisterRelayEditors();
