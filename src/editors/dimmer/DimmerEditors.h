#pragma once
// Registers the dimmer family's editors: the one-channel dimmer (GLW1K).
// Called by RegisterModuleEditors().
void RegisterDimmerEditors();
