#include "shell/TramveloMain.h"

int main(int argc, char **argv)
{
    return RunTramvelo(argc, argv);
}
