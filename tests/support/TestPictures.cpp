/*
 * Draws and encodes a picture wholly in memory.
 */
#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>

namespace trv::test {

QByteArray pngBytes(int w, int h, Qt::GlobalColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // A null image (w or h of 0) saves nothing, leaving bytes empty.
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace trv::test
