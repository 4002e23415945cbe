#pragma once
// Every folder's screens registered with the editor registry, and member
// management's services given to the bus link (TMemberCreationHooks): what
// the program's main block does before anything starts. The benchmarks and
// the journeys through the main window start the same program with it.
// Window thread, once per run (a test clears the registry after it).
void RegisterProgramScreens();
// The same for the program's start: the services the bus link and the main
// window's first showing call now, the screens when the editor registry is
// first used.
void RegisterProgramScreensOnFirstUse();
