/*
 * Enters the two temperature sensor frames under their class-name strings, each with a create and
 * an activate member function, so the registry can open either one by name.
 */
#include "editors/climate/ClimateEditors.h"

#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "shell/EditorRegistry.h"

void RegisterClimateEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeQTH"),
                              TEditorRegistry::Frame<TframeQTH>(&TframeQTH::CreateTheForm, &TframeQTH::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeHCQ"),
                              TEditorRegistry::Frame<TframeHCQ>(&TframeHCQ::CreateTheForm, &TframeHCQ::ActivateTheForm));
}
