/*
 * Registers the TGlw1K form under its class name, with FormActivate as activation method.
 */
#include "editors/dimmer/DimmerEditors.h"

#include "editors/dimmer/uGlw1K.h"
#include "shell/EditorRegistry.h"

void RegisterDimmerEditors()
{
    TEditorRegistry::Register(QStringLiteral("TGlw1K"), TEditorRegistry::Form<TGlw1K>(&TGlw1K::FormActivate));
}
