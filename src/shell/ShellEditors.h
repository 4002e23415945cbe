#pragma once
// Registers the editors of the shell itself (the building, power and bus
// power overviews) and the bus folder's screens that the main window opens
// (RegisterBusScreens) with the editor registry. Called once by the
// program's main block before anything starts (see shell/EditorPage.h).
void RegisterShellEditors();
