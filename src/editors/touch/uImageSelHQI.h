#pragma once
// The touchscreen's glyphs: the glyph control of a button tile and the glyph
// picker. Glyph i is picture i of ZavPictures::ilHQI, named
// ZavCStuff::imgHQIList[i]; i is also the number the module shows.
//
// The picker (one instance for the program run) works as every glyph picker
// does (shell/GlyphPicker.h). It opens window-modal and returns at once:
//
//   TImageSelHQI *p = TImageSelHQI::Instance();
//   p->ReturnVal = gpPicker1;
//   p->ShowImages(gpPicker1->Glyph());
//   p->ShowModal();
//
// Window thread only.
#include "shell/GlyphPicker.h"

// A touchscreen glyph shown at the control's size (0..32).
class TGlyphView : public TGlyphControl {
public:
    explicit TGlyphView(QWidget *parent, int side = 44);
};

class TImageSelHQI : public TGlyphPicker {
public:
    // The program's picker, made on first use over the main window.
    static TImageSelHQI *Instance();
    explicit TImageSelHQI(QWidget *parent);
};
