/*
 * Ties the keypad forms to the editor registry by name, with the methods that create or activate
 * them, and hands the main window the functions that set and clear the security string.
 */
#include "editors/keypad/KeypadEditors.h"

#include "editors/keypad/frAKQ.h"
#include "editors/keypad/frAQP.h"
#include "editors/keypad/frEID.h"
#include "editors/keypad/uEnDeCryptString.h"
#include "editors/keypad/uSecretKey.h"

#include "shell/EditorRegistry.h"
#include "shell/uMainform.h"

void RegisterKeypadEditors()
{
    TEditorRegistry::Register(QStringLiteral("TSecretKey"), TEditorRegistry::Form<TSecretKey>(&TSecretKey::FormActivate));
    TEditorRegistry::Register(QStringLiteral("TframeAQP"),
                              TEditorRegistry::Frame<TframeAQP>(&TframeAQP::CreateTheForm, &TframeAQP::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeAKQ"),
                              TEditorRegistry::Frame<TframeAKQ>(&TframeAKQ::CreateTheForm, &TframeAKQ::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeEID"),
                              TEditorRegistry::Frame<TframeEID>(&TframeEID::CreateTheForm, &TframeEID::ActivateTheForm));
    // Repeating the hooks is harmless when the program's start has already set them: the call only
    // assigns the same two functions again.
    RegisterKeypadKeyHooks();
}

void RegisterKeypadKeyHooks()
{
    TMainform::SetDefaultSecurityString = &TEnDeCryptString::SetDefaultSecurityString;
    TMainform::ClearSecurityString = &TEnDeCryptString::ClearSecurityString;
}
