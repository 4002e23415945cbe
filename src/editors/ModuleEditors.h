#pragma once
// Registers the screens of the module editors (inputs, actuators, sensors,
// displays, keypads, climate, clocks) with the editor registry. Called once by
// the program's main block before anything starts (see shell/EditorPage.h).
void RegisterModuleEditors();
