#pragma once
// Registers the screens of the shell itself (the building, power and bus
// power overviews, the settings form) and the bus folder's screens that the
// main window opens (RegisterBusScreens) with the editor registry. Called
// once by the program's main block before anything starts (see
// shell/EditorPage.h).
void RegisterShellEditors();
// The building, power and bus power overviews alone.
void RegisterStructureEditors();
// The settings form TConfig alone. Once it is registered, a project whose
// client data are incomplete opens on the settings form's project-data
// page, which disconnects the bus until the form is closed.
void RegisterSettingsForm();
