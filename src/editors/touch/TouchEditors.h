#pragma once
// Registers the touchscreen family's editors: the touchscreen display (HQI).
// Called by RegisterModuleEditors().
void RegisterTouchEditors();
