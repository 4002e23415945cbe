#include "integrations/IntegrationEditors.h"

#include "integrations/astro/frAstro.h"
#include "integrations/iot/frIOT_VoiceCtrl.h"
#include "integrations/notifications/frNotifications.h"
#include "integrations/notifications/uBusReactions.h"
#include "integrations/nuvo/frIOT_Nuvo.h"
#include "integrations/rgbw/DB2Mod_RGBW.h"
#include "integrations/rgbw/frRGBW.h"
#include "integrations/scenes/frSferen.h"
#include "integrations/sonos/frIOT_Sonos.h"
#include "shell/EditorRegistry.h"

void RegisterIntegrationEditors()
{
    // One TEditorRegistry::Register line per editor class of this folder, as
    // each is built.
    RegisterNuvoEditor();
    // The RGBW module memory writers, into the data module's after-post slots.
    RegisterRGBWWriters();
    RegisterRGBWEditor();
    RegisterNotificationsEditor();
    RegisterBusReactionsEditor();
    RegisterSceneEditor();
    RegisterSonosEditor();
    RegisterAstroEditor();
    RegisterIoTEditors();
}
