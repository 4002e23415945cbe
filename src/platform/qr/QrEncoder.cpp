/*
 * Turns text or raw bytes into a matrix of QR modules and paints such a matrix as an image. encode
 * picks the path by encoding: Auto lets libqrencode split the text itself, the numeric and
 * alphanumeric modes go through encodeSegment, and the byte encodings convert the text and hand it
 * to encodeBytes. Each successful path ends in withQuietZone, each failure in an empty matrix with
 * a reason. The library's functions are reached through the one table that qrApi fills on first
 * use.
 */
#include "platform/qr/QrEncoder.h"

#include "platform/core/LazyLibrary.h"

#include <QByteArray>
#include <QPainter>
#include <cerrno>
#include <memory>
#include <qrencode.h>

namespace trv::qr {

namespace {

// libqrencode is opened when the first code is drawn (only a few screens
// show one), not mapped at start.
#define TRV_QR_FUNCTIONS(X) X(QRinput_check) X(QRinput_new2) X(QRinput_append) X(QRinput_free) X(QRcode_encodeInput) \
    X(QRcode_encodeString) X(QRcode_free)

// One pointer per name in the list above, typed from the declaration in qrencode.h, so a function
// added to the list gets both its pointer and its lookup.
struct QrApi {
#define TRV_QR_POINTER(name) decltype(&::name) name = nullptr;
    TRV_QR_FUNCTIONS(TRV_QR_POINTER)
#undef TRV_QR_POINTER
};

const QrApi *qrApi(QString *why = nullptr)
{
    static QrApi api;
    // The callback stores the looked-up functions in the static table, so callers must come
    // through qrApi and test for null before using a pointer. Both statics are initialised once,
    // even when several threads arrive together.
    static LazyLibrary library(QStringLiteral("qrencode"), 4, [](LazyLibrary &l) {
#define TRV_QR_RESOLVE(name) l.resolve(api.name, #name);
        TRV_QR_FUNCTIONS(TRV_QR_RESOLVE)
#undef TRV_QR_RESOLVE
#undef TRV_QR_FUNCTIONS
    });
    return library.ready(why) ? &api : nullptr;
}

// Only made once the library is there.
struct InputFree {
    // unique_ptr skips its deleter for a null pointer, so an empty result returned because the
    // library is absent never gets here.
    void operator()(QRinput *p) const { qrApi()->QRinput_free(p); }
};
struct CodeFree {
    void operator()(QRcode *p) const { qrApi()->QRcode_free(p); }
};
using InputPtr = std::unique_ptr<QRinput, InputFree>;
using CodePtr = std::unique_ptr<QRcode, CodeFree>;

QrMatrix fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return {};
}

QString encodeError(int err)
{
    if (err == ERANGE)
        return QStringLiteral("the text is too long for a QR code");
    if (err == ENOMEM)
        return QStringLiteral("out of memory");
    return QStringLiteral("the text cannot be encoded");
}

// One segment of the given mode, the smallest symbol that holds it.
CodePtr encodeSegment(QRencodeMode mode, const QByteArray &bytes, QString *why)
{
    // why must not be null: the failures below write through it unchecked.
    const QrApi *qr = qrApi(why);
    if (!qr)
        return nullptr;
    // Checked ahead of the append so that a wrong character gets a message naming what the mode
    // accepts.
    if (qr->QRinput_check(mode, int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData())) != 0) {
        *why = mode == QR_MODE_NUM  ? QStringLiteral("numeric mode holds digits only")
               : mode == QR_MODE_AN ? QStringLiteral("alphanumeric mode holds 0-9, A-Z, blank and $%*+-./: only")
                                    : QStringLiteral("the text cannot be encoded");
        return nullptr;
    }
    InputPtr input(qr->QRinput_new2(0, QR_ECLEVEL_L));
    if (!input) {
        *why = QStringLiteral("out of memory");
        return nullptr;
    }
    if (qr->QRinput_append(input.get(), mode, int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData())) != 0) {
        *why = encodeError(errno);
        return nullptr;
    }
    // Cleared so that a value left by an earlier call is not taken for the reason of this failure;
    // if it stays 0, encodeError gives its general text.
    errno = 0;
    CodePtr code(qr->QRcode_encodeInput(input.get()));
    if (!code)
        *why = encodeError(errno);
    return code;
}

// Copies the symbol into the middle of an all-light matrix. With a width of 21 and a quiet zone of
// 4 the matrix is 29 by 29, and module (0, 0) lands at index 4 * 29 + 4 = 120. Only the lowest bit
// of a libqrencode module byte means dark, hence the mask.
QrMatrix withQuietZone(const QRcode &code, int quietZone)
{
    const int w = code.width;
    QrMatrix m;
    m.rows = m.cols = w + 2 * quietZone;
    m.dark.assign(size_t(m.rows) * size_t(m.cols), 0);
    for (int r = 0; r < w; ++r)
        for (int c = 0; c < w; ++c)
            m.dark[size_t(r + quietZone) * size_t(m.cols) + size_t(c + quietZone)] = code.data[r * w + c] & 1;
    return m;
}

// Works on UTF-16 units; a character beyond the basic plane fails too, since its surrogates lie
// above 0xFF.
bool latin1(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

QrEncoding encodingFromIndex(int index)
{
    // The upper bound is the last enumerator, so an encoding added behind Utf8WithBom needs this
    // test changed.
    return index >= 0 && index <= int(QrEncoding::Utf8WithBom) ? QrEncoding(index) : QrEncoding::Auto;
}

QrMatrix encode(const QString &text, QrEncoding encoding, int quietZone, QString *error)
{
    if (text.isEmpty())
        return fail(error, QStringLiteral("there is no text to encode"));
    quietZone = std::max(0, quietZone);
    QString why;
    CodePtr code;
    switch (encoding) {
    case QrEncoding::Auto: {
        // The optimising split reads a C string.
        const QByteArray bytes = latin1(text) ? text.toLatin1() : text.toUtf8();
        // A C string would end at the NUL and the rest of the text would be dropped without an
        // error.
        if (bytes.contains('\0'))
            return fail(error, QStringLiteral("the text holds a NUL character"));
        const QrApi *qr = qrApi(&why);
        if (!qr)
            break;
        errno = 0;
        // Version 0 asks for the smallest fitting symbol; the final 1 keeps lower-case letters as
        // they are.
        code.reset(qr->QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
        if (!code)
            why = encodeError(errno);
        break;
    }
    // toLatin1 turns a character it has no byte for into '?', which
    // neither of these two modes takes.
    case QrEncoding::Numeric: code = encodeSegment(QR_MODE_NUM, text.toLatin1(), &why); break;
    case QrEncoding::Alphanumeric: code = encodeSegment(QR_MODE_AN, text.toLatin1(), &why); break;
    case QrEncoding::Iso8859_1:
        // Tested before the conversion, because byte mode would accept the '?' that toLatin1 puts
        // in place of a character.
        if (!latin1(text))
            return fail(error, QStringLiteral("the text holds characters outside ISO-8859-1"));
        return encodeBytes(text.toLatin1(), quietZone, error);
    case QrEncoding::Utf8: return encodeBytes(text.toUtf8(), quietZone, error);
    case QrEncoding::Utf8WithBom: return encodeBytes(QByteArray("\xEF\xBB\xBF") + text.toUtf8(), quietZone, error);
    }
    if (!code)
        return fail(error, why);
    if (error)
        error->clear();
    return withQuietZone(*code, quietZone);
}

// The length travels with the bytes, so unlike Auto this path does not stop at a NUL.
QrMatrix encodeBytes(const QByteArray &bytes, int quietZone, QString *error)
{
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("there is no text to encode"));
    QString why;
    CodePtr code = encodeSegment(QR_MODE_8, bytes, &why);
    if (!code)
        return fail(error, why);
    if (error)
        error->clear();
    return withQuietZone(*code, std::max(0, quietZone));
}

QImage toImage(const QrMatrix &m, int moduleSize)
{
    if (m.isEmpty() || moduleSize < 1)
        return {};
    QImage img(m.cols * moduleSize, m.rows * moduleSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill makes the light modules and the loop paints just
    // the dark ones.
    img.fill(0xFFFFFFFF);
    QPainter p(&img);
    for (int r = 0; r < m.rows; ++r)
        for (int c = 0; c < m.cols; ++c)
            if (m.isDark(r, c))
                p.fillRect(c * moduleSize, r * moduleSize, moduleSize, moduleSize, QColor::fromRgba(0xFF000000));
    return img;
}

} // namespace trv::qr
