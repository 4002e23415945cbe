#pragma once
// Text encodings of the files older versions wrote: UTF-8 and UTF-16 (with
// or without a byte-order mark) and Windows-1252, the code page of text
// that is not valid UTF-8. Shared by the data-packet reader and the ini
// files; no state, any thread.
#include <QByteArray>
#include <QString>

namespace trv::text {

// Every byte becomes one character; the five bytes the code page leaves
// undefined become the control characters of the same number, so that
// encoding the text again gives back the same bytes.
QString fromWindows1252(const QByteArray &bytes);
// False (out unchanged) when s holds a character the code page lacks.
bool toWindows1252(const QString &s, QByteArray &out);

// Decodes valid UTF-8; false when the bytes are not valid UTF-8.
bool decodeUtf8(const QByteArray &bytes, QString &out);

} // namespace trv::text
