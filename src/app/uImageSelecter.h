#pragma once
// The app's glyphs: the glyph control of a page or a button and the glyph
// picker "Selecteer een afbeelding". Glyph i is picture i of
// ZavPictures::ilTouchMob, named ZavCStuff::imgToucMobList[i]; glyph 0 is
// "Geen Afbeelding". There are as many glyphs as names.
//
// The picker (one instance for the program run) works as every glyph picker
// does (shell/GlyphPicker.h): the caller points ReturnVal at its glyph
// control, calls ShowImages with the glyph shown and ShowModal; a choice
// arrives through the control's Changed. Window thread only.
#include "shell/GlyphPicker.h"

// An app glyph shown at the control's size.
class TMTGlyph : public TGlyphControl {
public:
    explicit TMTGlyph(QWidget *parent, int side = 44);
    // Shows glyph i, or glyph 0 when i is no glyph.
    void SetGlyphOrNone(int i);
};

class TImageSelecter : public TGlyphPicker {
public:
    // The program's picker, made on first use over the main window.
    static TImageSelecter *Instance();
    explicit TImageSelecter(QWidget *parent);
};
