#pragma once
// Registers the screens of the bus folder that the main window opens (the
// module scan, the bus-monitor history and the test-string tool) with the
// editor registry, and gives the history window the splash screen for its
// progress texts.
// Part of RegisterShellEditors; tests of these screens call it alone.
void RegisterBusScreens();
