#pragma once
// Registers the real-time clock editor with the editor registry.
void RegisterRTCEditors();
