/*
 * Converts between bytes and QString for UTF-8 and Windows-1252, with one 32-entry table serving
 * both directions of the code page. UTF-8 decoding is strict, so a caller can try it first and
 * fall back on the code page, which takes any byte.
 */
#include "platform/core/TextCodec.h"

#include <QStringDecoder>

namespace trv::text {

namespace {
// 0x80..0x9F; the rest of the upper half equals Latin-1.
const char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(bytes[i]);
        d[i] = (u >= 0x80 && u < 0xA0) ? kCp1252[u - 0x80] : char16_t(u);
    }
    return out;
}

bool toWindows1252(const QString &s, QByteArray &out)
{
    QByteArray b(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b[i] = char(c);
            continue;
        }
        // Searches the table backwards from character to byte: U+20AC is entry 0 and gives 0x80,
        // U+0178 is entry 31 and gives 0x9F.
        int found = -1;
        for (int k = 0; k < 32; ++k)
            if (kCp1252[k] == c) {
                found = k;
                break;
            }
        if (found < 0)
            return false;
        b[i] = char(0x80 + found);
    }
    out = b;
    return true;
}

bool decodeUtf8(const QByteArray &bytes, QString &out)
{
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of a start that
    // waits for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError())
        return false;
    out = std::move(s);
    return true;
}

} // namespace trv::text
