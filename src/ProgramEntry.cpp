// The entry of the program's code, the library the start opens (see
// shell/ProgramStart.h): member management's services are registered with
// the bus link, every folder's screens with the editor registry when it is
// first used, then the program runs.
#include "ProgramScreens.h"
#include "shell/ProgramStart.h"
#include "shell/TramveloMain.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int trvRunProgram(const TProgramStart &start)
{
    RegisterProgramScreensOnFirstUse();
    return RunTramvelo(start);
}

// The entry keeps the shape the start looks it up by.
static_assert(std::is_same_v<decltype(trvRunProgram), ProgramEntryFn>);
