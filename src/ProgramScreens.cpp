/*
 * Gathers the registration calls of the program's folders behind two functions: one runs them all
 * at once, the other hands that function to the editor registry to be run at first use.
 */
#include "ProgramScreens.h"

#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "editors/ModuleEditors.h"
#include "editors/keypad/KeypadEditors.h"
#include "integrations/IntegrationEditors.h"
#include "members/MemberBusHooks.h"
#include "members/MemberEditors.h"
#include "shell/EditorRegistry.h"
#include "shell/ShellEditors.h"

void RegisterProgramScreens()
{
    RegisterShellEditors();
    RegisterMemberEditors();
    RegisterActionEditors();
    RegisterModuleEditors();
    RegisterIntegrationEditors();
    RegisterAppEditors();
    RegisterMemberBusHooks();
}

void RegisterProgramScreensOnFirstUse()
{
    // This runs again inside RegisterProgramScreens, so registering the hooks twice must do no
    // harm.
    RegisterMemberBusHooks();
    RegisterKeypadKeyHooks();
    TEditorRegistry::RegisterOnFirstUse(&RegisterProgramScreens);
}
