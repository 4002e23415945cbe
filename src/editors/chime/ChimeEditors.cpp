/*
 * Registers the CJ8 editor under its class name, with FormActivate as its activation.
 */
#include "editors/chime/ChimeEditors.h"

#include "editors/chime/uCJ8.h"
#include "shell/EditorRegistry.h"

void RegisterChimeEditors()
{
    TEditorRegistry::Register(QStringLiteral("TCJ8"), TEditorRegistry::Form<TCJ8>(&TCJ8::FormActivate));
}
