/*
 * Registers two editors by key: the frame with a creation and an activation step, the form with an
 * activation step alone.
 */
#include "editors/wind/WindEditors.h"

#include "editors/wind/frANQ.h"
#include "editors/wind/uANQ.h"
#include "shell/EditorRegistry.h"

void RegisterWindEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeANQ"),
                              TEditorRegistry::Frame<TframeANQ>(&TframeANQ::CreateTheForm, &TframeANQ::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TANQ"), TEditorRegistry::Form<TANQ>(&TANQ::FormActivate));
}
