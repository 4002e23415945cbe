/*
 * Binds the key "TQSX" to the TQSX form and its FormActivate.
 */
#include "editors/qsx/QSXEditors.h"

#include "editors/qsx/uQSX.h"
#include "shell/EditorRegistry.h"

void RegisterQSXEditors()
{
    TEditorRegistry::Register(QStringLiteral("TQSX"), TEditorRegistry::Form<TQSX>(&TQSX::FormActivate));
}
