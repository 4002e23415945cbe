#pragma once
// A QR code of a text as a black-on-white picture (libqrencode), for the
// help panels that show a web address as a code to scan. Any thread.
#include <QByteArray>
#include <QImage>

namespace trv::ui {

// The QR code of data (byte mode, error correction level L), each module
// scale pixels square, with a white quiet zone of quietModules modules
// around it. A null image when the data cannot be encoded (too long).
QImage qrImage(const QByteArray &data, int scale = 4, int quietModules = 1);

} // namespace trv::ui
