#include "integrations/IntegrationEditors.h"

#include "integrations/nuvo/frIOT_Nuvo.h"
#include "shell/EditorDispatch.h"

void RegisterIntegrationEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
    RegisterNuvoEditor();
}
