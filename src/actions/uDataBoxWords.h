#pragma once
// The word buttons of the data-word dialog (TDataBox, uDataBox.h) as data:
// per button its tab, its place, its caption and label, the data word it
// writes (DATAGR, DATAAD, FUNCTION) and the rule its DATANAME follows. The
// dialog builds its buttons from this table and one writer serves them
// all; the timer, dim-percentage, DMX composer and colour-list controls
// are the dialog's own.
//
// Built once, read-only afterwards; window thread only, like the dialog.
#include <QList>
#include <QString>

// Where a word's DATANAME comes from.
enum class TWordName {
    Fixed,         // Text
    Caption,       // the button's caption at the moment of the press
    MemberField,   // StrVal<Field> of the target when filled, else Text;
                   // unchanged when the target's row is not found
    MemberPreset,  // StrVal<Field> of the target when filled, else the
                   // project's PRESET<Field>; unchanged when not found
    ProjectPreset, // Text followed by the project's PRESET<Field>
    Label,         // Text followed by the button's label
    Colour,        // Text; DATAAD is the position of the chosen colour
    None,          // no word: the button writes nothing
};

struct TDataWordButton {
    QString tab;      // object name of the tab page ("tiQNV")
    QString section;  // object name of the button's layout within the tab
    QString heading;  // heading of that layout ("" for none)
    QString button;   // object name ("btnQnv1")
    QString caption;  // the button's text
    QString label;    // text of the label under it (lbl + button); empty: no label
    int dataGr = 0;
    int dataAd = 0;
    TWordName rule = TWordName::Fixed;
    QString text;     // fixed name, default name or prefix (see the rule)
    int field = 0;    // number of the StrVal / PRESET field
    int function = 0; // 64: a Misc word (FUNCTION written first); 0: the line keeps its FUNCTION
};

// Every word button, tab by tab in the order the tabs show them.
const QList<TDataWordButton> &DataWordButtons();
// The row of a button by object name; null when there is none.
const TDataWordButton *FindDataWordButton(const QString &button);
