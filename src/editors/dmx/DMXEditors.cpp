#include "editors/dmx/DMXEditors.h"

#include "editors/dmx/uDMX.h"
#include "shell/EditorDispatch.h"

void RegisterDMXEditors()
{
    TEditorRegistry::Register(QStringLiteral("TDMX"), TEditorRegistry::Form<TDMX>(&TDMX::FormActivate));
}
