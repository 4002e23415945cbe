/*
 * Registers the touchscreen editor under the name "TframeHQI", together with its create and
 * activate functions.
 */
#include "editors/touch/TouchEditors.h"

#include "editors/touch/frHQI.h"
#include "shell/EditorRegistry.h"

void RegisterTouchEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeHQI"),
                              TEditorRegistry::Frame<TframeHQI>(&TframeHQI::CreateTheForm, &TframeHQI::ActivateTheForm));
}
