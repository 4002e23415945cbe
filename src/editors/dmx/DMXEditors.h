#pragma once
// The DMX controller editor and the legacy five-channel analogue dimmer editor.
void RegisterDMXEditors();
