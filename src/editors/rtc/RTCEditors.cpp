/*
 * Binds the name "TframeRTC" to a frame factory that takes its create and activate methods.
 */
#include "editors/rtc/RTCEditors.h"

#include "editors/rtc/frRTC.h"
#include "shell/EditorRegistry.h"

void RegisterRTCEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeRTC"),
                              TEditorRegistry::Frame<TframeRTC>(&TframeRTC::CreateTheForm, &TframeRTC::ActivateTheForm));
}
