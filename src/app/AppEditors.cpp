/*
 * Ties five screen names to the frame classes behind them in the static editor registry. Each
 * entry hands over a pair of member functions: CreateTheForm, and the one used on entry, which is
 * EnterDesigner for TframeMTMain and ActivateTheForm for the other four. Nothing is kept here, so
 * the registry is the only state that changes.
 */
#include "app/AppEditors.h"

#include "app/MTSideButtons.h"
#include "app/frMTButtons.h"
#include "app/frMTCommButtons.h"
#include "app/frMTMain.h"
#include "app/frMTReact.h"
#include "shell/EditorRegistry.h"

void RegisterAppEditors()
{
    // The designer's frame: set up once, entered with its export list.
    TEditorRegistry::Register(QStringLiteral("TframeMTMain"),
                              TEditorRegistry::Frame<TframeMTMain>(&TframeMTMain::CreateTheForm, &TframeMTMain::EnterDesigner));
    TEditorRegistry::Register(QStringLiteral("TframeMTButtons"),
                              TEditorRegistry::Frame<TframeMTButtons>(&TframeMTButtons::CreateTheForm,
                                                                      &TframeMTButtons::ActivateTheForm));
    // The export's speed and communication buttons.
    TEditorRegistry::Register(QStringLiteral("TframeMTSpeedButtons"),
                              TEditorRegistry::Frame<TframeMTSpeedButtons>(&TframeMTSpeedButtons::CreateTheForm,
                                                                           &TframeMTSpeedButtons::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeMTCommButtons"),
                              TEditorRegistry::Frame<TframeMTCommButtons>(&TframeMTCommButtons::CreateTheForm,
                                                                          &TframeMTCommButtons::ActivateTheForm));
    // The compiler does not tie the name to the class: renaming the class leaves this text, and
    // every lookup by it, as it was.
    TEditorRegistry::Register(QStringLiteral("TframeMTReact"),
                              TEditorRegistry::Frame<TframeMTReact>(&TframeMTReact::CreateTheForm, &TframeMTReact::ActivateTheForm));
}
