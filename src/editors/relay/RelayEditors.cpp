/*
 * Enters the three relay frames in the editor registry, each under its class name as key and with
 * its own CreateTheForm and ActivateTheForm, so that code looking an editor up by that name needs
 * none of the relay headers.
 */
#include "editors/relay/RelayEditors.h"

#include "editors/relay/frSWC.h"
#include "editors/relay/frSWQ.h"
#include "editors/relay/frVintRel.h"
#include "shell/EditorRegistry.h"

void RegisterRelayEditors()
{
    TEditorRegistry::Register(QStringLiteral("TframeSWC"),
                              TEditorRegistry::Frame<TframeSWC>(&TframeSWC::CreateTheForm, &TframeSWC::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeSWQ"),
                              TEditorRegistry::Frame<TframeSWQ>(&TframeSWQ::CreateTheForm, &TframeSWQ::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TframeVintRel"),
                              TEditorRegistry::Frame<TframeVintRel>(&TframeVintRel::CreateTheForm,
                                                                    &TframeVintRel::ActivateTheForm));
}
