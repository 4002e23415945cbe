#include "editors/touch/uImageSelHQI.h"

#include "data/TRV_CStuff.h"
#include "data/TRV_Pictures.h"
#include "shell/uMainform.h"

#include <QPointer>

namespace {

QPointer<TImageSelHQI> g_picker;

} // namespace

TGlyphView::TGlyphView(QWidget *parent, int side)
    : TGlyphControl(parent, side, ZavPictures::instance().ilHQI, ZavCStuff::instance().imgHQIList)
{
}

TImageSelHQI *TImageSelHQI::Instance()
{
    if (!g_picker) {
        QWidget *owner = TMainform::Instance() ? static_cast<QWidget *>(TMainform::Instance()) : nullptr;
        g_picker = new TImageSelHQI(owner);
    }
    return g_picker;
}

TImageSelHQI::TImageSelHQI(QWidget *parent)
    : TGlyphPicker(parent, ZavPictures::instance().ilHQI, ZavCStuff::instance().imgHQIList,
                   QStringLiteral("ImageSelHQI"), QStringLiteral("Slecteer een tekening"),
                   QStringLiteral("Zoek een tekening op naam"))
{
}
