#pragma once
// What a glyph picker (shell/GlyphPicker.h) lists and has selected, for the
// pickers' tests.
//
// Header-only; it needs the shell library.
#include "shell/GlyphPicker.h"

#include <QListWidget>
#include <vector>

namespace trv::test {

// The glyph numbers of the listed items, in list order.
inline std::vector<int> ListedGlyphs(const TGlyphPicker &p)
{
    std::vector<int> out;
    for (int i = 0; i < p.lvSelection->count(); ++i)
        out.push_back(TGlyphPicker::IndexOf(p.lvSelection->item(i)));
    return out;
}

// The glyph number of the selected item; -1 when none is selected.
inline int SelectedGlyph(const TGlyphPicker &p)
{
    QListWidgetItem *i = p.lvSelection->currentItem();
    return i && i->isSelected() ? TGlyphPicker::IndexOf(i) : -1;
}

} // namespace trv::test
