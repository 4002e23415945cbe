// The entry of the program's code, the library the start opens (see
// shell/ProgramStart.h): every folder's screens are registered with the
// editor registry and member management's services with the bus link, then
// the program runs.
#include "ProgramScreens.h"
#include "shell/ProgramStart.h"
#include "shell/TramveloMain.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT int trvRunProgram(const TProgramStart &start)
{
    RegisterProgramScreens();
    return RunTramvelo(start);
}

// The entry keeps the shape the start looks it up by.
static_assert(std::is_same_v<decltype(trvRunProgram), ProgramEntryFn>);
