#pragma once
// Registers the light sensor and analogue input editors with the main
// window's dispatcher.
void RegisterSwitchPointEditors();
