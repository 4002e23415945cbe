#include "editors/legacyinput/LegacyInputEditors.h"

#include "editors/legacyinput/uInOld.h"
#include "shell/EditorDispatch.h"

void RegisterLegacyInputEditors()
{
    TEditorRegistry::Register(QStringLiteral("TInOld"), TEditorRegistry::Form<TInOld>(&TInOld::FormActivate));
}
