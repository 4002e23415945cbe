#include "editors/ModuleEditors.h"

#include "shell/EditorDispatch.h"

void RegisterModuleEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
}
