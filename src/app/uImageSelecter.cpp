#include "app/uImageSelecter.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "shell/uMainform.h"

#include <QPointer>

namespace {

QPointer<TImageSelecter> g_picker;

} // namespace

TMTGlyph::TMTGlyph(QWidget *parent, int side)
    : TGlyphControl(parent, side, ZavPictures::instance().ilTouchMob, ZavCStuff::instance().imgToucMobList)
{
}

void TMTGlyph::SetGlyphOrNone(int i)
{
    SetGlyph(i >= 0 && i < Names().size() ? i : 0);
}

TImageSelecter *TImageSelecter::Instance()
{
    if (!g_picker) {
        QWidget *owner = TMainform::Instance() ? static_cast<QWidget *>(TMainform::Instance()) : nullptr;
        g_picker = new TImageSelecter(owner);
    }
    return g_picker;
}

TImageSelecter::TImageSelecter(QWidget *parent)
    : TGlyphPicker(parent, ZavPictures::instance().ilTouchMob, ZavCStuff::instance().imgToucMobList,
                   QStringLiteral("ImageSelecter"), QStringLiteral("Selecteer een afbeelding"),
                   QStringLiteral("Zoek een afbeelding op naam"))
{
}
