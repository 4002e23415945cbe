#include "members/MemberEditors.h"

#include "shell/EditorDispatch.h"

void RegisterMemberEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
}
