/*
 * Hands the editor registry the name TframePQN together with that frame's create and activate
 * methods.
 */
#include "editors/input/InputEditors.h"

#include "editors/input/frPQN.h"
#include "shell/EditorRegistry.h"

void RegisterInputEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframePQN"),
                              TEditorRegistry::Frame<TframePQN>(&TframePQN::CreateTheForm, &TframePQN::ActivateTheForm));
}
