#pragma once
// The QR-code encoder (over libqrencode): a text in, the symbol out as a
// matrix of dark and light modules with a quiet zone of light modules
// around it, and that matrix as a picture. Error correction level L. Used
// by the app export page (the download address) and, through
// trv::ui::qrImage, by the help panels.
//
//   QString why;
//   const trv::qr::QrMatrix m = trv::qr::encode(url, trv::qr::QrEncoding::Iso8859_1, 1, &why);
//   if (m.isEmpty()) log(why);
//   for (int r = 0; r < m.rows; ++r) for (int c = 0; c < m.cols; ++c) m.isDark(r, c);
//
// The encodings:
//   Auto          libqrencode's optimised split into numeric, alphanumeric
//                 and byte segments; the bytes are ISO-8859-1 when every
//                 character has one, else UTF-8.
//   Numeric       one numeric segment: digits only.
//   Alphanumeric  one alphanumeric segment: 0-9, A-Z (upper case), blank and
//                 $ % * + - . / : only.
//   Iso8859_1     one byte segment of the ISO-8859-1 bytes; every character
//                 must have one.
//   Utf8          one byte segment of the UTF-8 bytes.
//   Utf8WithBom   the same behind the bytes EF BB BF.
// A text the encoding cannot hold, or one too long for any symbol, gives
// an empty matrix and the reason.
//
// Any thread.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace trv::qr {

enum class QrEncoding { Auto = 0, Numeric, Alphanumeric, Iso8859_1, Utf8, Utf8WithBom };

struct QrMatrix {
    int rows = 0; // quiet zone included
    int cols = 0;
    std::vector<std::uint8_t> dark; // rows * cols, row by row; 1 = dark
    bool isEmpty() const { return rows <= 0 || cols <= 0; }
    bool isDark(int row, int col) const { return dark[size_t(row) * size_t(cols) + size_t(col)] != 0; }
};

// The encoding by its index in the export page's list (0 to 5); an index
// outside the list counts as Auto.
QrEncoding encodingFromIndex(int index);

// Encodes text; quietZone light modules are added on every side.
QrMatrix encode(const QString &text, QrEncoding encoding, int quietZone, QString *error = nullptr);
// One byte segment of the bytes as they are.
QrMatrix encodeBytes(const QByteArray &bytes, int quietZone, QString *error = nullptr);

// The matrix as a picture: each module moduleSize pixels square, dark
// modules opaque black, light ones opaque white. A null image for an empty
// matrix or a module size below 1.
QImage toImage(const QrMatrix &m, int moduleSize);

} // namespace trv::qr
