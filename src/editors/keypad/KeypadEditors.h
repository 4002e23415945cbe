#pragma once
// Registers the access keypads' screens and services: the keypad editor
// TframeAQP (key "AQP"), the installation-key
// dialog TSecretKey (opened by the main menu's "Secret Key") and the
// keypad security string's start and end with the main window. Called by
// RegisterModuleEditors().
void RegisterKeypadEditors();
