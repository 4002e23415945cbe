/*
 * Registers one editor factory per row of the audio page table, so several editor classes share a
 * single page implementation.
 */
#include "editors/audio/AudioEditors.h"

#include "editors/audio/frAudioDevice.h"
#include "shell/EditorRegistry.h"

void RegisterAudioEditors()
{
    // One page implementation under each class the key table names.
    for (const TAudioPage &row : TframeAudioDevice::Pages()) {
        // The factory keeps this pointer after the loop; it stays valid because the table is
        // static.
        const TAudioPage *r = &row;
        TEditorRegistry::Register(QString::fromLatin1(row.editorClass), [r](QWidget *owner) {
            auto *f = new TframeAudioDevice(owner, *r);
            return TEditorInstance{f, [f] { f->CreateTheForm(); }, [f] { f->ActivateTheForm(); }};
        });
    }
}
