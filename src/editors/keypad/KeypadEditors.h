#pragma once
// Registers the access keypads' screens and services: the keypad editor
// TframeAQP (key "AQP"), the installation-key
// dialog TSecretKey (opened by the main menu's "Secret Key") and the
// keypad security string's start and end with the main window. Called by
// RegisterModuleEditors().
void RegisterKeypadEditors();
// Only the security string's start and end with the main window. The
// program's start registers them at once, beside the services the bus link
// calls, while the screens wait for the registry's first use: the main
// window is first shown before that, and the default key it sets then is
// the one the first code typed is enciphered with.
void RegisterKeypadKeyHooks();
