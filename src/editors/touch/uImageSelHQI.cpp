/*
 * Gives the shared glyph control and glyph picker the touchscreen's pictures and names; both
 * constructors pass the same two lists, so a number means the same drawing in each.
 */
#include "editors/touch/uImageSelHQI.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"

TGlyphView::TGlyphView(QWidget *parent, int side)
    : TGlyphControl(parent, side, ZavPictures::instance().ilHQI, ZavCStuff::instance().imgHQIList)
{
}

TImageSelHQI *TImageSelHQI::Instance()
{
    return ProgramGlyphPicker<TImageSelHQI>();
}

TImageSelHQI::TImageSelHQI(QWidget *parent)
    : TGlyphPicker(parent, ZavPictures::instance().ilHQI, ZavCStuff::instance().imgHQIList,
                   QStringLiteral("ImageSelHQI"), QStringLiteral("Slecteer een tekening"),
                   QStringLiteral("Zoek een tekening op naam"))
{
}
