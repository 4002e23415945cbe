#include "platform/ui/QrImage.h"

#include <QPainter>
#include <qrencode.h>

#include <memory>

namespace trv::ui {

QImage qrImage(const QByteArray &data, int scale, int quietModules)
{
    if (data.isEmpty() || scale < 1 || quietModules < 0)
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    const int side = (modules + 2 * quietModules) * scale;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                p.fillRect((x + quietModules) * scale, (y + quietModules) * scale, scale, scale, Qt::black);
    return img;
}

} // namespace trv::ui
