#include "shell/ShellEditors.h"

#include "shell/BusScreens.h"
#include "shell/EditorDispatch.h"
#include "shell/frBusPower.h"
#include "shell/frMainBuilding.h"
#include "shell/frMainPower.h"

void RegisterShellEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeMainBuilding"),
                              TEditorRegistry::Frame<TframeMainBuilding>(&TframeMainBuilding::CreateTheFrame,
                                                                         &TframeMainBuilding::ActivateTheFrame));
    TEditorRegistry::Register(QStringLiteral("TframeMainPower"),
                              TEditorRegistry::Frame<TframeMainPower>(&TframeMainPower::CreateTheFrame,
                                                                      &TframeMainPower::ActivateTheFrame));
    TEditorRegistry::Register(QStringLiteral("TframeBusPower"),
                              TEditorRegistry::Frame<TframeBusPower>(&TframeBusPower::CreateTheFrame,
                                                                     &TframeBusPower::ActivateTheFrame));
    RegisterBusScreens();
}
