#pragma once
// Registers the editors of the shell itself (the building, power and bus
// power overviews) with the editor registry. Called once by the program's
// main block before anything starts (see shell/EditorPage.h).
void RegisterShellEditors();
