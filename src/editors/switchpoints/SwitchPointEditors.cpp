/*
 * Enters both switch point editors in the registry under their class names, each with the create
 * and activate methods the registry's frame wrapper is given to call.
 */
#include "editors/switchpoints/SwitchPointEditors.h"

#include "editors/switchpoints/frSwitchPoints.h"
#include "shell/EditorRegistry.h"

void RegisterSwitchPointEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframePHQ"),
                              TEditorRegistry::Frame<TframePHQ>(&TframePHQ::CreateTheForm, &TframePHQ::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeAN10V"),
                              TEditorRegistry::Frame<TframeAN10V>(&TframeAN10V::CreateTheForm, &TframeAN10V::ActivateTheForm));
}
