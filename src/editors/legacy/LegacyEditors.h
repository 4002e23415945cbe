#pragma once
// Registers the editors of the legacy relay card P_2 and the md module.
// Called by RegisterModuleEditors().
void RegisterLegacyEditors();
