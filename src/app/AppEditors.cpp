#include "app/AppEditors.h"

#include "shell/EditorDispatch.h"

void RegisterAppEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
}
