#pragma once
// Registers the legacy push-button board (TInOld) and infrared receiver
// (TOldRC5) editors with the main window's dispatcher.
void RegisterLegacyInputEditors();
