#include "editors/qsx/QSXEditors.h"

#include "editors/qsx/uQSX.h"
#include "shell/EditorDispatch.h"

void RegisterQSXEditors()
{
    TEditorRegistry::Register(QStringLiteral("TQSX"), TEditorRegistry::Form<TQSX>(&TQSX::FormActivate));
}
