/*
 * Fills the editor registry with the shell's screens, each name paired with the way to make and
 * activate its screen. RegisterShellEditors runs the two functions above it, then adds the bus
 * screens. The names matter to translation too: ScreenName asks the registry, so a form named
 * TConfig lying inside a window counts by that name as a screen only once it is registered.
 */
#include "shell/ShellEditors.h"

#include "shell/BusScreens.h"
#include "shell/EditorRegistry.h"
#include "shell/frBusPower.h"
#include "shell/frMainBuilding.h"
#include "shell/frMainPower.h"
#include "shell/uLanguages.h"
#include "shell/uConfig.h"

void RegisterStructureEditors()
{
    // The translation editor: made once, shown modal from "Talen".
    TEditorRegistry::Register(QStringLiteral("TLanguages"), [](QWidget *owner) {
        auto *w = new TLanguages(owner);
        return TEditorInstance{w, {}, [w] {
                                   // Hidden first because Qt applies a changed modality only when
                                   // the window is next shown. show() does not wait for the window
                                   // to close, so FormActivate runs with it already up.
                                   w->hide();
                                   w->setWindowModality(Qt::ApplicationModal);
                                   w->show();
                                   w->FormActivate();
                               }};
    });
    TEditorRegistry::Register(QStringLiteral("TframeMainBuilding"),
                              TEditorRegistry::Frame<TframeMainBuilding>(&TframeMainBuilding::CreateTheFrame,
                                                                         &TframeMainBuilding::ActivateTheFrame));
    TEditorRegistry::Register(QStringLiteral("TframeMainPower"),
                              TEditorRegistry::Frame<TframeMainPower>(&TframeMainPower::CreateTheFrame,
                                                                      &TframeMainPower::ActivateTheFrame));
    TEditorRegistry::Register(QStringLiteral("TframeBusPower"),
                              TEditorRegistry::Frame<TframeBusPower>(&TframeBusPower::CreateTheFrame,
                                                                     &TframeBusPower::ActivateTheFrame));
}

void RegisterSettingsForm()
{
    // FormCreate and FormShow take the places that CreateTheFrame and ActivateTheFrame have for
    // the frames above.
    TEditorRegistry::Register(QStringLiteral("TConfig"),
                              TEditorRegistry::Frame<TConfig>(&TConfig::FormCreate, &TConfig::FormShow));
}

void RegisterShellEditors()
{
    RegisterStructureEditors();
    RegisterSettingsForm();
    RegisterBusScreens();
}
