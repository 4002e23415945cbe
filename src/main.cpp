// The program's main block: the screens of the upper folders are registered
// with the editor registry and member management's services with the bus
// link, then the program starts.
#include "ProgramScreens.h"
#include "shell/TramveloMain.h"

int main(int argc, char **argv)
{
    RegisterProgramScreens();
    return RunTramvelo(argc, argv);
}
