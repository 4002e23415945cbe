/*
 * Ties the shared glyph control and glyph picker to one pair of lists, pictures and names, so that
 * an index means the same glyph in both.
 */
#include "app/uImageSelecter.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"

TMTGlyph::TMTGlyph(QWidget *parent, int side)
    : TGlyphControl(parent, side, ZavPictures::instance().ilTouchMob, ZavCStuff::instance().imgToucMobList)
{
}

void TMTGlyph::SetGlyphOrNone(int i)
{
    // With 10 names, 9 is shown as it is, while 10 and -1 become 0.
    SetGlyph(i >= 0 && i < Names().size() ? i : 0);
}

TImageSelecter *TImageSelecter::Instance()
{
    return ProgramGlyphPicker<TImageSelecter>();
}

TImageSelecter::TImageSelecter(QWidget *parent)
    : TGlyphPicker(parent, ZavPictures::instance().ilTouchMob, ZavCStuff::instance().imgToucMobList,
                   QStringLiteral("ImageSelecter"), QStringLiteral("Selecteer een afbeelding"),
                   QStringLiteral("Zoek een afbeelding op naam"))
{
}
