#include "editors/hvq/HVQEditors.h"

#include "editors/hvq/DB2Mod_HVQ.h"
#include "editors/hvq/frHVQ.h"
#include "shell/EditorRegistry.h"

void RegisterHVQEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeHVQ"),
                              TEditorRegistry::Frame<TframeHVQ>(&TframeHVQ::CreateTheForm, &TframeHVQ::ActivateTheForm));
    // The memory writers, into the data module's after-post slots.
    RegisterHVQWriters();
}
