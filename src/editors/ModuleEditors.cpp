/*
 * Gathers the registration of the module editors in one function: it runs the families' own
 * functions one after another, then registers the one editor without a family directly. A new
 * family needs both its header and its call here, while a new class in an existing family is added
 * in that family's function.
 */
#include "editors/ModuleEditors.h"

#include "editors/audio/AudioEditors.h"
#include "editors/climate/ClimateEditors.h"
#include "editors/chime/ChimeEditors.h"
#include "editors/detector/DetectorEditors.h"
#include "editors/dimmer/DimmerEditors.h"
#include "editors/display/DisplayEditors.h"
#include "editors/dmx/DMXEditors.h"
#include "editors/frVirtM.h"
#include "editors/hvq/HVQEditors.h"
#include "editors/input/InputEditors.h"
#include "editors/keypad/KeypadEditors.h"
#include "editors/legacy/LegacyEditors.h"
#include "editors/legacyinput/LegacyInputEditors.h"
#include "editors/qsx/QSXEditors.h"
#include "editors/relay/RelayEditors.h"
#include "editors/rtc/RTCEditors.h"
#include "editors/switchpoints/SwitchPointEditors.h"
#include "editors/touch/TouchEditors.h"
#include "editors/wind/WindEditors.h"
#include "shell/EditorRegistry.h"

void RegisterModuleEditors()
{
    // Each family's folder registers its editors; editors of no family
    // register here, one TEditorRegistry::Register line per class.
    RegisterRelayEditors();
    RegisterInputEditors();
    RegisterTouchEditors();
    RegisterClimateEditors();
    RegisterRTCEditors();
    RegisterDimmerEditors();
    RegisterDMXEditors();
    RegisterChimeEditors();
    RegisterKeypadEditors();
    RegisterLegacyInputEditors();
    RegisterSwitchPointEditors();
    RegisterAudioEditors();
    RegisterDisplayEditors();
    RegisterHVQEditors();
    RegisterDetectorEditors();
    RegisterWindEditors();
    RegisterLegacyEditors();
    RegisterQSXEditors();
    // The class is named both as text and as a type, and the compiler doesn't check that they
    // agree, so a rename must change both. Passing the two member pointers runs neither method
    // here.
    TEditorRegistry::Register(QStringLiteral("TframeVirtM"),
                              TEditorRegistry::Frame<TframeVirtM>(&TframeVirtM::CreateTheForm, &TframeVirtM::ActivateTheForm));
}
