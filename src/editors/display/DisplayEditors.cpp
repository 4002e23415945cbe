/*
 * Puts both display editors into the editor registry under their class names, each with the
 * functions that create and activate its form; registering is all it does.
 */
#include "editors/display/DisplayEditors.h"

#include "editors/display/frQPM.h"
#include "editors/display/frQPT.h"
#include "shell/EditorRegistry.h"

void RegisterDisplayEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeQPT"),
                              TEditorRegistry::Frame<TframeQPT>(&TframeQPT::CreateTheForm, &TframeQPT::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeQPM"),
                              TEditorRegistry::Frame<TframeQPM>(&TframeQPM::CreateTheForm, &TframeQPM::ActivateTheForm));
}
