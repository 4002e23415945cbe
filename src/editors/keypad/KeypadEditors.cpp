#include "editors/keypad/KeypadEditors.h"

#include "editors/keypad/uEnDeCryptString.h"
#include "editors/keypad/uSecretKey.h"

#include "shell/EditorDispatch.h"
#include "shell/uMainform.h"

void RegisterKeypadEditors()
{
    TEditorRegistry::Register(QStringLiteral("TSecretKey"), TEditorRegistry::Form<TSecretKey>(&TSecretKey::FormActivate));
    TMainform::SetDefaultSecurityString = &TEnDeCryptString::SetDefaultSecurityString;
    TMainform::ClearSecurityString = &TEnDeCryptString::ClearSecurityString;
}
