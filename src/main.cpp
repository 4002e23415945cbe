// The program's main block: the screens of the upper folders are registered
// with the editor registry and member management's services with the bus
// link, then the program starts.
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "editors/ModuleEditors.h"
#include "integrations/IntegrationEditors.h"
#include "members/MemberBusHooks.h"
#include "members/MemberEditors.h"
#include "shell/ShellEditors.h"
#include "shell/TramveloMain.h"

int main(int argc, char **argv)
{
    RegisterShellEditors();
    RegisterMemberEditors();
    RegisterActionEditors();
    RegisterModuleEditors();
    RegisterIntegrationEditors();
    RegisterAppEditors();
    RegisterMemberBusHooks();
    return RunTramvelo(argc, argv);
}
