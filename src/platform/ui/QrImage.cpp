/*
 * Encodes bytes and draws the result as a picture; empty data, a scale below 1 or a negative quiet
 * zone gives a null image.
 */
#include "platform/ui/QrImage.h"

#include "platform/qr/QrEncoder.h"

namespace trv::ui {

QImage qrImage(const QByteArray &data, int scale, int quietModules)
{
    if (data.isEmpty() || scale < 1 || quietModules < 0)
        return {};
    return trv::qr::toImage(trv::qr::encodeBytes(data, quietModules), scale);
}

} // namespace trv::ui
