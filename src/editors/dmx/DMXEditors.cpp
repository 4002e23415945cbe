/*
 * Enters two editor forms in the registry, under the names TDMX and TOldDim, each with its
 * FormActivate method.
 */
#include "editors/dmx/DMXEditors.h"

#include "editors/dmx/uDMX.h"
#include "editors/dmx/uOldDim.h"
#include "shell/EditorRegistry.h"

void RegisterDMXEditors()
{
    TEditorRegistry::Register(QStringLiteral("TDMX"), TEditorRegistry::Form<TDMX>(&TDMX::FormActivate));
    TEditorRegistry::Register(QStringLiteral("TOldDim"), TEditorRegistry::Form<TOldDim>(&TOldDim::FormActivate));
}
