/*
 * Registers both legacy editor forms with TEditorRegistry under their class names, each paired
 * with its own FormActivate.
 */
#include "editors/legacyinput/LegacyInputEditors.h"

#include "editors/legacyinput/uInOld.h"
#include "editors/legacyinput/uOldRC5.h"
#include "shell/EditorRegistry.h"

void RegisterLegacyInputEditors()
{
    TEditorRegistry::Register(QStringLiteral("TInOld"), TEditorRegistry::Form<TInOld>(&TInOld::FormActivate));
    TEditorRegistry::Register(QStringLiteral("TOldRC5"), TEditorRegistry::Form<TOldRC5>(&TOldRC5::FormActivate));
}
