#pragma once
// The shared data module (DataModuleKVS) made when it is first needed. The
// program's start leaves it for later: the project chooser does without
// it, so the window shows first; the window makes it once it has been
// painted, and whatever needs it sooner (opening the last project, the
// style that follows the sun) makes it then. Window thread only.
#include <functional>

class TDataModuleKVS;

// `make` creates the shared instance (through TDataModuleKVS::CreateShared)
// the first time SharedDataModule() finds none; an empty `make` ends that.
void MakeSharedDataModuleOnFirstNeed(std::function<void()> make);

// The shared instance, made now when the start left it for later; null
// when there is none and nothing to make it with.
TDataModuleKVS *SharedDataModule();
