/*
 * Registers two detector editors by class name: the form with one activation method, the frame
 * with separate create and activate methods.
 */
#include "editors/detector/DetectorEditors.h"

#include "editors/detector/DetectorEditor.h"
#include "shell/EditorRegistry.h"

void RegisterDetectorEditors()
{
    TEditorRegistry::Register(QStringLiteral("TVSN"), TEditorRegistry::Form<TVSN>(&TVSN::FormActivate));
    TEditorRegistry::Register(QStringLiteral("TframeMVD"),
                              TEditorRegistry::Frame<TframeMVD>(&TframeMVD::CreateTheForm, &TframeMVD::ActivateTheForm));
}
