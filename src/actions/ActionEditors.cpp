#include "actions/ActionEditors.h"

#include "shell/EditorDispatch.h"

void RegisterActionEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
}
