/*
 * Ties the names "TframeP_2" and "TframeOldMd" to their frame classes in the editor registry,
 * handing over each class's CreateTheForm and ActivateTheForm as the methods to run.
 */
#include "editors/legacy/LegacyEditors.h"

#include "editors/legacy/frOldMd.h"
#include "editors/legacy/frP_2.h"
#include "shell/EditorRegistry.h"

void RegisterLegacyEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeP_2"),
                              TEditorRegistry::Frame<TframeP_2>(&TframeP_2::CreateTheForm, &TframeP_2::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeOldMd"),
                              TEditorRegistry::Frame<TframeOldMd>(&TframeOldMd::CreateTheForm, &TframeOldMd::ActivateTheForm));
}
