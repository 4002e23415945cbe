#pragma once
// Registers the screens of the bus folder that the main window opens (the
// module scan, the bus-monitor history, the test-string tool, the upload
// dialog and the synchronisation list) with the editor registry, gives the
// history window the splash screen for its progress texts and points the
// services the upload dialog and the list call (TBusScreenHooks) at the
// main window.
// Part of RegisterShellEditors; tests of these screens call it alone.
void RegisterBusScreens();
