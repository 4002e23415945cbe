/*
 * Reads and writes datasets as XML data packets and ties that format to the dataset's load and
 * save calls. Writing goes over the rows twice: first to gather what the field declarations must
 * say, then to emit the text. Reading decodes the bytes, parses the field list with
 * QXmlStreamReader and tries a quick scanner on the rows; when the scanner declines, the parser
 * reads the rows from the start. Both routes end in PacketReader::row(). Bad values are collected
 * as faults, and one that loses data marks the packet incomplete, which openPacket() refuses.
 */
#include "platform/dataset/DataPacket.h"

#include "platform/core/Prompt.h"
#include "platform/core/SaveWhole.h"
#include "platform/core/TextCodec.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace trv {
namespace datapacket {

namespace {

// loadFromFile() and openPacket() compare this class name as a literal to tell a bad packet from a
// file that could not be opened or read, and mark the file as refused only for the former. Change
// the text there too.
const QString kPacketError = QStringLiteral("EDataPacketError");

// Does not return, so the code after a guarded call may rely on the condition having been met.
[[noreturn]] void packetError(const QString &msg)
{
    throw Error(kPacketError, msg);
}

// ---------------------------------------------------------------- characters

// True when the character at i cannot stand in an XML 1.0 document (control
// characters other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// a surrogate without its partner). Steps i over a surrogate pair.
inline bool forbiddenAt(const char16_t *p, qsizetype n, qsizetype &i)
{
    const char16_t c = p[i];
    if (c >= 0x20 && c < 0xD800)
        return false;
    if (c < 0x20)
        return !(c == 9 || c == 10 || c == 13);
    if (c < 0xDC00) {
        // On a proper pair i comes to rest on the second half, and the caller's own ++i then goes
        // past it. U+1F600, held as D83D DE00, thus counts as one character.
        if (i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            ++i;
            return false;
        }
        return true;
    }
    // A low half met on its own: in a proper pair it would have been stepped over above.
    if (c < 0xE000)
        return true;
    return c == 0xFFFE || c == 0xFFFF;
}

// Decides whether write() marks a column ESCAPED. A backslash alone does not count, since an
// unescaped column stores it as it is.
bool needsEscape(const QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.utf16());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i)
        if (forbiddenAt(p, n, i))
            return true;
    return false;
}

// Upper case is what gets written; hexDigit() reads both cases.
const char kHex[] = "0123456789ABCDEF";

// The stored form of a value of an ESCAPED field: a backslash doubled, a
// character XML cannot carry as \uXXXX.
QString escapeValue(const QString &s)
{
    QString out;
    out.reserve(s.size() + 16);
    const char16_t *p = reinterpret_cast<const char16_t *>(s.utf16());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\\') {
            out += QLatin1String("\\\\");
            continue;
        }
        // forbiddenAt() may move j onto the second half of a surrogate pair. Then j - i + 1 is 2
        // and both halves are copied together; for a single character it is 1.
        qsizetype j = i;
        if (forbiddenAt(p, n, j)) {
            const char u[6] = {'\\', 'u', kHex[(c >> 12) & 15], kHex[(c >> 8) & 15], kHex[(c >> 4) & 15], kHex[c & 15]};
            out += QLatin1String(u, 6);
        } else {
            out.append(QStringView(p + i, j - i + 1));
            i = j;
        }
    }
    return out;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Undoes escapeValue(). False when a backslash is followed by anything but a second backslash or a
// u with four hex digits; out then holds only the part before it, so the caller must drop it.
bool unescapeValue(QStringView s, QString &out)
{
    out.clear();
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c != u'\\') {
            out += QChar(c);
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == u'\\') {
            out += QLatin1Char('\\');
            ++i;
            continue;
        }
        if (i + 5 >= s.size())
            return false;
        if (s[i + 1] != u'u')
            return false;
        int v = 0;
        for (int k = 2; k < 6; ++k) {
            const int d = hexDigit(s[i + k].unicode());
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        out += QChar(char16_t(v));
        // Five here and one by the loop pass the six characters of the escape.
        i += 5;
    }
    return true;
}

// Files written before the writer escaped them hold control characters as
// character references ("&#1;") or U+FFFE as it is; no XML reader takes
// those. They are read by standing in characters of a private-use range for
// them while the XML is parsed and putting the originals back in the values.
// Not done when the text already holds a character of that range.
constexpr char16_t kStandInBase = 0xF700; // + 0..31, then U+FFFE and U+FFFF

// The range holds 34 characters, F700 to F721: 32 for the code points below 0x20 and one each for
// U+FFFE and U+FFFF.
bool isStandIn(char16_t c)
{
    return c >= kStandInBase && c <= kStandInBase + 33;
}

char16_t standInFor(char32_t cp)
{
    if (cp < 0x20)
        return char16_t(kStandInBase + cp);
    return cp == 0xFFFE ? char16_t(kStandInBase + 32) : char16_t(kStandInBase + 33);
}

bool isForbiddenCodePoint(char32_t cp)
{
    return (cp < 0x20 && cp != 9 && cp != 10 && cp != 13) || cp == 0xFFFE || cp == 0xFFFF;
}

// Parses a character reference at text[i] ("&#123;" or "&#x7B;"); the code
// point and the length, or 0.
int charReferenceAt(const QString &text, qsizetype i, char32_t &cp)
{
    const qsizetype n = text.size();
    // The shortest reference, &#1;, has four characters. Once text[i + 3] is known to exist, the
    // characters before it can be read without another test.
    if (i + 3 >= n || text[i + 1] != u'#')
        return 0;
    qsizetype k = i + 2;
    const bool hex = text[k] == u'x';
    if (hex)
        ++k;
    const qsizetype start = k;
    quint32 v = 0;
    // At most eight digits are taken, which keeps v within 32 bits (FFFFFFFF at the utmost). After
    // a longer run the next character is a digit and not the semicolon, so it is no reference.
    while (k < n && k - start < 8) {
        const int d = hex ? hexDigit(text[k].unicode()) : (text[k].isDigit() && text[k].unicode() < 0x80 ? text[k].unicode() - u'0' : -1);
        if (d < 0)
            break;
        v = v * (hex ? 16 : 10) + quint32(d);
        ++k;
    }
    if (k == start || k >= n || text[k] != u';')
        return 0;
    // Set only on success. &#x1F; gives 31 here and a length of 6.
    cp = v;
    return int(k - i + 1);
}

// True only when text was changed. The result becomes m_standIns, which makes row() put the
// originals back in the values; on false the text is as it was.
bool standInForbidden(QString &text)
{
    const qsizetype n = text.size();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    bool found = false;
    // The first pass only looks, and stops at the first forbidden character. A text without any
    // costs one scan and no copy.
    for (qsizetype i = 0; i < n && !found; ++i) {
        const char16_t c = p[i];
        if (isStandIn(c))
            return false;
        if ((c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0xFFFE || c == 0xFFFF) {
            found = true;
        } else if (c == u'&') {
            char32_t cp = 0;
            found = charReferenceAt(text, i, cp) > 0 && isForbiddenCodePoint(cp);
        }
    }
    if (!found)
        return false;
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (isStandIn(c))
            return false;
        if ((c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0xFFFE || c == 0xFFFF) {
            out += QChar(standInFor(c));
            continue;
        }
        if (c == u'&') {
            char32_t cp = 0;
            const int len = charReferenceAt(text, i, cp);
            if (len > 0 && isForbiddenCodePoint(cp)) {
                out += QChar(standInFor(cp));
                // The loop's own ++i takes the last character: for the four of &#1; i moves three
                // here.
                i += len - 1;
                continue;
            }
        }
        out += QChar(c);
    }
    text = std::move(out);
    return true;
}

// Maps back by offset: F701 gives U+0001, F720 (offset 32) gives U+FFFE and F721 gives U+FFFF. One
// character replaces one, so the length stays the same.
void restoreStandIns(QString &v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char16_t c = v[i].unicode();
        if (!isStandIn(c))
            continue;
        const int k = c - kStandInBase;
        v[i] = QChar(k < 32 ? char16_t(k) : k == 32 ? char16_t(0xFFFE) : char16_t(0xFFFF));
    }
}

// ---------------------------------------------------------------- XML names

bool isNameStartChar(char32_t c)
{
    // Works on whole code points. A surrogate pair has to be joined first, for D800 to DFFF lie
    // outside these ranges.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

} // namespace

// A colon is left out: to a reader that knows namespaces it splits the name.
bool isFieldNameStorable(const QString &name)
{
    // row() reads an attribute of this name as the change state of the row and not as a value, so
    // no field may bear it.
    if (name.isEmpty() || name.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0)
        return false;
    const char16_t *p = reinterpret_cast<const char16_t *>(name.utf16());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const bool first = i == 0;
        char32_t c = p[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c > 0xDBFF || i + 1 >= n || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF)
                return false; // a surrogate without its partner
            // For D83D DE00: 3D shifted by ten bits is F400, plus 200 from the low half, plus
            // 10000, makes 1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
            ++i;
        }
        if (!(first ? isNameStartChar(c) : isNameChar(c)))
            return false;
    }
    return true;
}

namespace {

// ---------------------------------------------------------------- writing

// Appends UTF-16 text as UTF-8 with the markup characters and the line
// ends escaped; the caller has escaped what XML cannot carry.
void appendXmlText(QByteArray &out, const char16_t *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Line ends and tabs go out as references because an XML reader turns them into spaces
            // when they stand raw in an attribute. The row scanner gives up on raw ones for the
            // same reason.
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            case '\t': out += "&#9;"; break;
            default: out += char(c);
            }
        } else if (c < 0x800) {
            // Two bytes: U+00E9 becomes C3 A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
            // A pair is joined to one code point before it is encoded, in four bytes: D83D DE00 is
            // U+1F600 and becomes F0 9F 98 80.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[i + 1]) - 0xDC00);
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
            ++i;
        } else {
            // Three bytes: U+20AC becomes E2 82 AC. A lone surrogate would land here too and give
            // bytes that are not UTF-8, which is why a value holding one must go through
            // escapeValue() first.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

void appendXmlText(QByteArray &out, const QString &s)
{
    appendXmlText(out, reinterpret_cast<const char16_t *>(s.utf16()), s.size());
}

void appendInt(QByteArray &out, long long v)
{
    // The longest 64-bit number takes 20 characters with its sign. std::to_chars writes no closing
    // zero, so the length comes from r.ptr.
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    out.append(b, r.ptr - b);
}

// Fills from the right with leading zeros: 7 at width 2 gives 07. Width may be 8 at most and v
// must not be negative. Digits beyond the width are dropped, so write() makes sure beforehand that
// years lie within 1 to 9999.
void appendDigits(QByteArray &out, int v, int width)
{
    char b[8];
    for (int k = width - 1; k >= 0; --k) {
        b[k] = char('0' + v % 10);
        v /= 10;
    }
    out.append(b, width);
}

// 7 March 2024 becomes 20240307.
void appendDate(QByteArray &out, const QDate &d)
{
    appendDigits(out, d.year(), 4);
    appendDigits(out, d.month(), 2);
    appendDigits(out, d.day(), 2);
}

// The milliseconds follow the seconds without a separator: 30 ms after 14:05:09 is written
// 14:05:09030.
void appendTime(QByteArray &out, const QTime &t)
{
    appendDigits(out, t.hour(), 2);
    out += ':';
    appendDigits(out, t.minute(), 2);
    out += ':';
    appendDigits(out, t.second(), 2);
    appendDigits(out, t.msec(), 3);
}

// Both ends belong to the range.
struct IntRange {
    long long lo, hi;
};

// The values an integer type of a packet holds, as far as our 32-bit
// integers reach.
bool integerRange(const QString &packetType, IntRange &r)
{
    // The result also serves mapFieldType() as the test for an integer type.
    const QString t = packetType.toLower();
    if (t == QLatin1String("i1"))
        r = {-128, 127};
    else if (t == QLatin1String("ui1"))
        r = {0, 255};
    else if (t == QLatin1String("i2"))
        r = {-32768, 32767};
    else if (t == QLatin1String("ui2"))
        r = {0, 65535};
    else if (t == QLatin1String("ui4"))
        r = {0, INT_MAX};
    else if (t == QLatin1String("i4") || t == QLatin1String("i8"))
        r = {INT_MIN, INT_MAX};
    else
        return false;
    return true;
}

// The fixed types are matched by their beginning, so a longer text such as fixed.14.4 counts too.
bool isFloatType(const QString &t)
{
    return t.compare(QLatin1String("r8"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("r4"), Qt::CaseInsensitive) == 0 ||
           t.startsWith(QLatin1String("fixed"), Qt::CaseInsensitive);
}

// One stored column as the writer sees it.
struct Column {
    int index = 0;          // in the dataset's fields
    QByteArray attr;        // the ROW attribute name, UTF-8
    bool escaped = false;   // values hold what XML cannot carry
    int width = 0;          // strings: WIDTH written
    // They start the wrong way round: as long as minInt is above maxInt no value has been seen,
    // and appendDeclaration() then lets a declared integer type stand.
    long long minInt = LLONG_MAX, maxInt = LLONG_MIN;
};

// Rows count from 0 in the code and from 1 in messages.
QString rowText(size_t r)
{
    return QString::number(qulonglong(r) + 1);
}

// Writes one FIELD element. The type text and subtype that field() kept from a packet are written
// again where they still suit the field's type and the values found by write(); otherwise a
// general type takes their place.
void appendDeclaration(QByteArray &buf, const FieldDef &f, const Column &c)
{
    buf += "<FIELD attrname=\"";
    appendXmlText(buf, f.name);
    buf += "\" fieldtype=\"";
    // The subtype kept from the packet goes before the fallback; when both are empty nothing is
    // written.
    auto subtype = [&](const QString &fallback) {
        const QString s = f.packetSubtype.isEmpty() ? fallback : f.packetSubtype;
        if (!s.isEmpty()) {
            buf += " SUBTYPE=\"";
            appendXmlText(buf, s);
            buf += '"';
        }
    };
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        // A narrower declared type is kept while every value fits it.
        IntRange r{};
        // A column declared i2 that now holds 40000 is past 32767 and goes out as i4. With values
        // up to 32767, or with no values, i2 stays.
        const bool keep = integerRange(f.packetType, r) && (c.minInt > c.maxInt || (c.minInt >= r.lo && c.maxInt <= r.hi));
        if (keep)
            appendXmlText(buf, f.packetType);
        else
            buf += "i4";
        buf += '"';
        if (f.type == FieldType::AutoInc)
            buf += " readonly=\"true\" SUBTYPE=\"Autoinc\"";
        else if (keep)
            subtype(QString());
        break;
    }
    case FieldType::Float:
        // Width, decimals and subtype are written only along with a float type from a packet. Any
        // other packet type, the empty one included, gives a bare r8.
        if (isFloatType(f.packetType)) {
            appendXmlText(buf, f.packetType);
            buf += '"';
            if (f.size > 0) {
                buf += " WIDTH=\"";
                appendInt(buf, f.size);
                buf += '"';
            }
            if (f.decimals > 0) {
                buf += " DECIMALS=\"";
                appendInt(buf, f.decimals);
                buf += '"';
            }
            subtype(QString());
        } else {
            buf += "r8\"";
        }
        break;
    case FieldType::String:
        // Such a column carries plain text in its rows, not base64, and no WIDTH. The Text subtype
        // is needed: without it mapFieldType() would make the column a Blob at the next read.
        if (f.packetType.compare(QLatin1String("bin.hex"), Qt::CaseInsensitive) == 0) {
            buf += "bin.hex\"";
            subtype(QStringLiteral("Text"));
        } else {
            // The whole type text is kept, with whatever follows the word string.
            if (f.packetType.startsWith(QLatin1String("string"), Qt::CaseInsensitive))
                appendXmlText(buf, f.packetType);
            else
                buf += "string";
            buf += "\" WIDTH=\"";
            appendInt(buf, c.width);
            buf += '"';
        }
        break;
    case FieldType::Boolean: buf += "boolean\""; break;
    case FieldType::DateTime:
        if (f.packetType.compare(QLatin1String("SQLdateTime"), Qt::CaseInsensitive) == 0)
            appendXmlText(buf, f.packetType);
        else
            buf += "dateTime";
        buf += '"';
        break;
    case FieldType::Date: buf += "date\""; break;
    case FieldType::Time: buf += "time\""; break;
    case FieldType::Blob:
        buf += "bin.hex\"";
        // Any subtype but Text and WideText reads back as a Blob.
        subtype(QStringLiteral("Binary"));
        break;
    }
    if (f.required)
        buf += " required=\"true\"";
    // row() unescapes by this mark alone. It must stand exactly when write() escapes the values of
    // the column.
    if (c.escaped)
        buf += " ESCAPED=\"true\"";
    buf += "/>";
}

// ---------------------------------------------------------------- reading

bool digitsAt(QStringView s, qsizetype pos, int n, int &v)
{
    // Set even when the result is false, so callers have to look at the result before the number.
    // Digits outside ASCII are refused.
    v = 0;
    if (pos + n > s.size())
        return false;
    for (int k = 0; k < n; ++k) {
        const char16_t c = s[pos + k].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    return true;
}

bool parseDate(QStringView s, QDate &d)
{
    int y, m, dd;
    if (!digitsAt(s, 0, 4, y) || !digitsAt(s, 4, 2, m) || !digitsAt(s, 6, 2, dd) || y < 1)
        return false;
    // Days that do not exist, such as 20230230, pass the digit tests and are refused by QDate.
    // Text after the eighth character is not looked at, so parseValue() can hand over a whole date
    // and time.
    d = QDate(y, m, dd);
    return d.isValid();
}

// hh:nn:sszzz, also hh:nn:ss and hh:nn:ss.zzz
bool parseTime(QStringView s, QTime &t)
{
    int h, m, sec;
    // The length is tested before s[2] and s[5] are read; keep that order.
    if (!digitsAt(s, 0, 2, h) || s.size() < 8 || s[2] != u':' || !digitsAt(s, 3, 2, m) || s[5] != u':' ||
        !digitsAt(s, 6, 2, sec))
        return false;
    QStringView ms = s.mid(8);
    if (ms.startsWith(u'.') || ms.startsWith(u','))
        ms = ms.mid(1);
    int msec = 0;
    if (!ms.isEmpty()) {
        // At most three digits make the milliseconds. Further ones must still be digits but are
        // dropped: 14:05:09.1234567 gives 123 ms.
        const int n = int(std::min<qsizetype>(ms.size(), 3));
        if (!digitsAt(ms, 0, n, msec))
            return false;
        for (qsizetype k = n; k < ms.size(); ++k)
            if (!ms[k].isDigit())
                return false;
    }
    t = QTime(h, m, sec, msec);
    return t.isValid();
}

bool equalsNoCase(QStringView a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Parses one stored value; false with the reason when it does not fit.
bool parseValue(const FieldDef &f, QStringView s, QVariant &out, QString &why)
{
    // When the result is false, out is untouched and why completes the sentence row() builds: the
    // field, the value, the word is, and the reason.
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const QStringView t = s.trimmed();
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        if (ok) {
            // The dataset holds 32-bit integers: 3000000000 parses well as a 64-bit number and is
            // refused here.
            if (v < INT_MIN || v > INT_MAX) {
                why = QStringLiteral("out of the integer range");
                return false;
            }
            out = int(v);
            return true;
        }
        // Texts with a decimal point or an exponent come here: 12.0 gives 12, 1e3 gives 1000, and
        // 12.5 is refused as not whole. So does a number too long for 64 bits, which then fails
        // the range test.
        const double d = t.toDouble(&ok);
        if (!ok) {
            why = QStringLiteral("not an integer");
            return false;
        }
        if (!std::isfinite(d) || d < double(INT_MIN) || d > double(INT_MAX)) {
            why = QStringLiteral("out of the integer range");
            return false;
        }
        if (d != std::trunc(d)) {
            why = QStringLiteral("not a whole number");
            return false;
        }
        out = int(d);
        return true;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        if (!ok) {
            why = QStringLiteral("not a number");
            return false;
        }
        out = d;
        return true;
    }
    case FieldType::String:
        // row() takes its strings from SharedStrings and does not call this function for them.
        out = s.toString();
        return true;
    case FieldType::Boolean: {
        const QStringView t = s.trimmed();
        // The writer uses TRUE and FALSE; the numbers -1, 1 and 0 are accepted on reading as well.
        if (equalsNoCase(t, "TRUE") || t == u"-1" || t == u"1")
            out = true;
        else if (equalsNoCase(t, "FALSE") || t == u"0")
            out = false;
        else {
            why = QStringLiteral("not TRUE or FALSE");
            return false;
        }
        return true;
    }
    case FieldType::Date: {
        QDate d;
        if (!parseDate(s, d)) {
            why = QStringLiteral("not a date (yyyymmdd)");
            return false;
        }
        out = d;
        return true;
    }
    case FieldType::DateTime: {
        QDate d;
        QTime t(0, 0);
        // The time starts at 9, after eight digits and a separator: 20240307T14:05:09030 hands
        // 14:05:09030 to parseTime(). A text of nine characters or fewer keeps midnight.
        if (!parseDate(s, d) || (s.size() > 9 && !parseTime(s.mid(9), t))) {
            why = QStringLiteral("not a date and time (yyyymmddThh:nn:sszzz)");
            return false;
        }
        // Local time, the counterpart of write(), which turns a value to local time before it
        // splits off date and time.
        out = QDateTime(d, t);
        return true;
    }
    case FieldType::Time: {
        QTime t;
        if (!parseTime(s, t)) {
            why = QStringLiteral("not a time (hh:nn:sszzz)");
            return false;
        }
        out = t;
        return true;
    }
    case FieldType::Blob: {
        // Without this flag Qt skips characters that are not base64, and damaged data would pass
        // as shorter data.
        const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r) {
            why = QStringLiteral("not base64");
            return false;
        }
        out = r.decoded;
        return true;
    }
    }
    why = QStringLiteral("of an unknown type");
    return false;
}

bool mapFieldType(const QString &typeText, const QString &sub, FieldType &type)
{
    // A bin.hex column is text when its subtype is Text or WideText and bytes otherwise. Types
    // beginning with string are matched by that beginning. False means the type is not known, on
    // which field() refuses the packet.
    const QString t = typeText.toLower();
    IntRange r{};
    // integerRange() only answers whether this is an integer type; the range itself is not used
    // here.
    if (integerRange(t, r))
        type = sub.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0 ? FieldType::AutoInc : FieldType::Integer;
    else if (isFloatType(t))
        type = FieldType::Float;
    else if (t.startsWith(QLatin1String("string")))
        type = FieldType::String;
    else if (t == QLatin1String("boolean"))
        type = FieldType::Boolean;
    else if (t == QLatin1String("date"))
        type = FieldType::Date;
    else if (t == QLatin1String("datetime") || t == QLatin1String("sqldatetime"))
        type = FieldType::DateTime;
    else if (t == QLatin1String("time"))
        type = FieldType::Time;
    else if (t == QLatin1String("bin.hex"))
        type = (sub.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0 ||
                sub.compare(QLatin1String("WideText"), Qt::CaseInsensitive) == 0)
                   ? FieldType::String
                   : FieldType::Blob;
    else
        return false;
    return true;
}

// The faults a read stepped over, one entry per kind and field, logged
// together at the end with the first row and the number of rows.
class Faults {
public:
    explicit Faults(QString where) : m_where(std::move(where)) {}

    // The text comes as a function so that it is built for the first fault of a key only; later
    // ones just raise the count. The row and the loss mark are those of the first fault too.
    void add(const QString &key, qint64 row, bool loss, const std::function<QString()> &text)
    {
        auto it = m_index.constFind(key);
        if (it != m_index.constEnd()) {
            ++m_list[size_t(*it)].count;
            return;
        }
        m_index.insert(key, int(m_list.size()));
        m_list.push_back({text(), row, 1, loss});
    }
    void finish(DataPacket &p) const
    {
        // The lines come in the order in which the faults first occurred. Bad values of one field
        // in rows 3, 7 and 9 give a single line ending in (row 3 and 2 more). A row of 0 leaves
        // the row out.
        for (const auto &f : m_list) {
            QString line = m_where + QStringLiteral(": ") + f.text;
            if (f.row > 0)
                line += f.count > 1 ? QStringLiteral(" (row %1 and %2 more)").arg(f.row).arg(f.count - 1)
                                    : QStringLiteral(" (row %1)").arg(f.row);
            // openPacket() refuses a packet that is not complete. A fault without loss, the
            // widened column, is reported and nothing more.
            if (f.loss)
                p.complete = false;
            p.problems << line;
            logError(QStringLiteral("DataPacket.Read"), kPacketError + QStringLiteral(": ") + line);
        }
    }

private:
    // The count includes the first row, hence the minus one in finish().
    struct Fault {
        QString text;
        qint64 row;
        qint64 count;
        bool loss;
    };
    QString m_where;
    std::vector<Fault> m_list;
    // The place of each key in m_list. Entries are appended and not removed, so a stored place
    // stays right.
    QHash<QString, int> m_index;
};

// Keeps a long text or blob from filling a log line.
QString shortened(QStringView v)
{
    return v.size() > 40 ? v.left(40).toString() + QStringLiteral("...") : v.toString();
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    // The order decides: UTF-8 behind a byte-order mark, then a code page named in the
    // declaration, then valid UTF-8, then Windows-1252, which takes any bytes. A named code page
    // goes before the UTF-8 test because its bytes may happen to be valid UTF-8: C3 A9 is two
    // characters in the one and a single one in the other.
    QString s;
    if (bytes.startsWith("\xEF\xBB\xBF") && text::decodeUtf8(bytes.mid(3), s))
        return s;
    // The encoding named in the XML declaration, if any.
    const int declEnd = bytes.indexOf("?>");
    QByteArray enc;
    if (bytes.startsWith("<?xml") && declEnd > 0) {
        const QByteArray decl = bytes.left(declEnd);
        // The word and its equals sign take nine characters, so the opening quote is at e + 9 and
        // the name starts at e + 10. The same kind of quote has to close it.
        const int e = decl.indexOf("encoding=");
        if (e >= 0 && e + 10 < decl.size()) {
            const char q = decl[e + 9];
            const int close = decl.indexOf(q, e + 10);
            if (close > 0)
                enc = decl.mid(e + 10, close - e - 10).toLower();
        }
    }
    // Text declared Latin-1 is read as Windows-1252 as well. The two differ only from 80 to 9F,
    // where Latin-1 has control characters.
    if (enc == "windows-1252" || enc == "cp1252" || enc == "iso-8859-1" || enc == "latin1")
        return text::fromWindows1252(bytes);
    if (text::decodeUtf8(bytes, s))
        return s;
    if (enc == "utf-8")
        logError(QStringLiteral("DataPacket.decodeText"), QStringLiteral("text declared UTF-8 is not; read as Windows-1252"));
    return text::fromWindows1252(bytes);
}

void write(QIODevice &dev, const FieldDefList &allFields, size_t rowCount,
           const std::function<const QVariant *(size_t)> &rowAt, RowLayout layout)
{
    // First what the declarations need to know: names, widths, escapes and
    // the range of integers. Nothing is written before all of it holds.
    std::vector<Column> cols;
    for (int i = 0; i < allFields.size(); ++i) {
        const FieldDef &f = allFields[i];
        // Calculated fields are not stored. That is why a Column carries its own index: with a
        // calculated field between two stored ones, the columns 0 and 1 point to the fields 0 and
        // 2.
        if (f.kind == FieldKind::Calculated)
            continue;
        if (!isFieldNameStorable(f.name))
            packetError(QStringLiteral("field name '%1' cannot be stored in a data packet").arg(f.name));
        // Names that differ only in case count as the same, as they do in the last search of
        // findField().
        for (const Column &c : cols)
            if (allFields[c.index].name.compare(f.name, Qt::CaseInsensitive) == 0)
                packetError(QStringLiteral("field name '%1' is used twice").arg(f.name));
        Column c;
        c.index = i;
        c.attr = f.name.toUtf8();
        // The width to start from; the pass over the rows raises it where a value is longer.
        c.width = f.size > 0 ? f.size : 255;
        cols.push_back(std::move(c));
    }
    for (size_t r = 0; r < rowCount; ++r) {
        // rowAt is asked for each row here and again in the second pass, and must give the same
        // values both times. The pointer is not used after the next call, so one buffer can serve
        // for all rows.
        const QVariant *v = rowAt(r);
        for (Column &c : cols) {
            const QVariant &x = v[c.index];
            // An invalid value is null. It has no say in the declaration and gets no attribute,
            // and row() leaves a field without an attribute invalid again.
            if (!x.isValid())
                continue;
            const FieldDef &f = allFields[c.index];
            switch (f.type) {
            case FieldType::String: {
                const QString s = x.toString();
                // Counted in UTF-16 units before escaping: a field of size 20 with a value of 27
                // is declared 27 wide. row() measures after unescaping, so both sides count alike.
                c.width = std::max<qsizetype>(c.width, s.size());
                // One value is enough to mark the column. Backslashes in its other values are then
                // doubled too, for the mark holds for the whole column.
                if (!c.escaped && needsEscape(s))
                    c.escaped = true;
                break;
            }
            case FieldType::Integer:
            case FieldType::AutoInc: {
                const long long n = x.toLongLong();
                c.minInt = std::min(c.minInt, n);
                c.maxInt = std::max(c.maxInt, n);
                // The second pass takes the value with toInt() and relies on this check.
                if (n < INT_MIN || n > INT_MAX)
                    packetError(QStringLiteral("field '%1', row %2: %3 is out of the integer range")
                                    .arg(f.name, rowText(r))
                                    .arg(n));
                break;
            }
            case FieldType::Date:
            case FieldType::DateTime: {
                // The local date is the one that gets written, so it is the one to check; around
                // midnight it can differ from the date the value holds.
                const QDate d = f.type == FieldType::Date ? x.toDate() : x.toDateTime().toLocalTime().date();
                // An invalid date is let through here, because the second pass leaves it out.
                if (d.isValid() && (d.year() < 1 || d.year() > 9999))
                    packetError(QStringLiteral("field '%1', row %2: the date %3 cannot be stored (years 1 to 9999)")
                                    .arg(f.name, rowText(r), d.toString(Qt::ISODate)));
                break;
            }
            default: break;
            }
        }
    }

    QByteArray buf;
    buf.reserve(1 << 17);
    // Hands the text over in pieces of at least 64 KiB; the last, forced one may be smaller. A
    // short write throws while part of the packet is already on the device, so the caller must be
    // able to throw that away, as saveFile() does through QSaveFile.
    auto flush = [&](bool force) {
        if (buf.size() < (1 << 16) && !force)
            return;
        if (dev.write(buf) != buf.size())
            packetError(QStringLiteral("write error: %1").arg(dev.errorString()));
        buf.clear();
    };
    buf += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (const Column &c : cols)
        appendDeclaration(buf, allFields[c.index], c);
    buf += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const bool linePerRow = layout == RowLayout::LinePerRow;
    for (size_t r = 0; r < rowCount; ++r) {
        const QVariant *v = rowAt(r);
        if (linePerRow)
            buf += '\n';
        buf += "<ROW";
        for (const Column &c : cols) {
            const QVariant &x = v[c.index];
            if (!x.isValid())
                continue;
            const FieldDef &f = allFields[c.index];
            // Call it only once the value is sure to be written. The quote it opens is closed
            // after the switch, and a continue in between would leave the attribute open.
            auto open = [&] {
                buf += ' ';
                buf += c.attr;
                buf += "=\"";
            };
            switch (f.type) {
            case FieldType::Integer:
            case FieldType::AutoInc:
                open();
                appendInt(buf, x.toInt());
                break;
            case FieldType::Float: {
                open();
                // Numbers go out in the shortest form that reads back as the same double: 0.1 is
                // stored as 0.1.
                const double d = x.toDouble();
                if (d == 0 && std::signbit(d))
                    buf += "-0"; // the shortest form drops the sign
                else
                    buf += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case FieldType::String:
                open();
                // What XML cannot carry is escaped first and the markup second; the reader undoes
                // the two in the opposite order.
                appendXmlText(buf, c.escaped ? escapeValue(x.toString()) : x.toString());
                break;
            case FieldType::Boolean:
                open();
                buf += x.toBool() ? "TRUE" : "FALSE";
                break;
            case FieldType::DateTime: {
                // An invalid date or time holds nothing: it is written as null.
                const QDateTime d = x.toDateTime().toLocalTime();
                if (!d.isValid())
                    continue;
                open();
                appendDate(buf, d.date());
                buf += 'T';
                appendTime(buf, d.time());
                break;
            }
            case FieldType::Date: {
                const QDate d = x.toDate();
                if (!d.isValid())
                    continue;
                open();
                appendDate(buf, d);
                break;
            }
            case FieldType::Time: {
                const QTime t = x.toTime();
                if (!t.isValid())
                    continue;
                open();
                appendTime(buf, t);
                break;
            }
            case FieldType::Blob:
                open();
                // Base64 uses none of the markup characters, so it needs no XML escaping.
                buf += x.toByteArray().toBase64();
                break;
            }
            buf += '"';
        }
        buf += "/>";
        flush(false);
    }
    if (linePerRow)
        buf += '\n';
    buf += "</ROWDATA></DATAPACKET>\n";
    flush(true);
}

QByteArray toXml(const DataPacket &p)
{
    QByteArray out;
    class ByteDevice : public QIODevice {
    public:
        QByteArray &b;
        // The device has to be open before write() is called on it, or QIODevice takes no data.
        explicit ByteDevice(QByteArray &x) : b(x) { open(QIODevice::WriteOnly); }
        qint64 readData(char *, qint64) override { return -1; }
        // Reports the full count, since flush() treats a smaller one as a write error.
        qint64 writeData(const char *d, qint64 n) override
        {
            b.append(d, n);
            return n;
        }
    } dev(out);
    // Each row needs a value for each entry of p.fields, calculated ones included: write() picks
    // values by the position in that list.
    write(dev, p.fields, p.rows.size(), [&](size_t i) { return p.rows[i].data(); });
    return out;
}

void saveFile(const QString &path, const FieldDefList &fields, size_t rowCount,
              const std::function<const QVariant *(size_t)> &rowAt, RowLayout layout)
{
    // QSaveFile writes to a temporary file and puts it in the place of the target at the very end,
    // so a failure on the way leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        packetError(QStringLiteral("cannot write '%1': %2").arg(path, f.errorString()));
    try {
        write(f, fields, rowCount, rowAt, layout);
    } catch (const Error &e) {
        // An Error of whatever class leaves here as a packet error, with the path put before its
        // own reason. Other exceptions pass on unchanged below.
        f.cancelWriting();
        packetError(QStringLiteral("'%1' not saved: %2").arg(path, e.message()));
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    QString why;
    if (!commitWhole(f, &why))
        packetError(QStringLiteral("cannot save '%1': %2").arg(path, why));
}

void saveFile(const QString &path, const DataPacket &p)
{
    saveFile(path, p.fields, p.rows.size(), [&](size_t i) { return p.rows[i].data(); });
}

namespace {

// Views only. The text they point into (m_text, the strings put together by the scanner, or the
// parser's attributes) must stay alive and unchanged until row() returns.
struct Attr {
    QStringView name;
    QStringView value;
};

// The strings of a packet's text columns, each made once: a bus monitor
// repeats its day, its functions and its names row after row, and a string
// made for every value was most of the reader's allocations. Per field, the
// value of the row before is checked first, then the distinct values seen,
// up to kKept of them (a column whose values all differ stops looking).
class SharedStrings {
public:
    // Returns a string equal to value. Repeats of the previous value and of the kept ones share
    // one buffer through QString's implicit sharing.
    QString take(size_t field, QStringView value)
    {
        if (field >= m_fields.size())
            m_fields.resize(field + 1);
        Field &f = m_fields[field];
        // Without the null test an empty first value would compare equal to a last that has not
        // been set yet.
        if (!f.last.isNull() && QStringView(f.last) == value)
            return f.last;
        const std::u16string_view key(value.utf16(), size_t(value.size()));
        const auto found = f.seen.find(key);
        if (found != f.seen.end()) {
            f.last = found->second;
            return f.last;
        }
        f.last = value.toString();
        if (f.seen.size() < kKept) {
            // The key views the kept string's own characters.
            const QString &kept = f.last;
            // The map's copy shares its buffer with f.last, so the key remains valid when f.last
            // moves on to another value. It would dangle if a string in the map were changed.
            f.seen.emplace(std::u16string_view(reinterpret_cast<const char16_t *>(kept.utf16()), size_t(kept.size())), kept);
        }
        return f.last;
    }

private:
    // Beyond this number a new value still gets its string, but is remembered only as the last
    // one.
    static constexpr size_t kKept = 4096;
    struct Field {
        QString last;
        std::unordered_map<std::u16string_view, QString> seen;
    };
    std::vector<Field> m_fields;
};

// Reads one packet. The METADATA is always read with QXmlStreamReader; the
// rows, the bulk of a file, go through a scanner of their own that takes
// only the plain form writers produce (ROW elements with attributes, the
// five markup entities and character references) and hands anything else
// back to QXmlStreamReader, which then reads the rows as well.
class PacketReader {
public:
    // Members are initialised in the order of their declaration: m_where must stay declared before
    // m_faults, which copies it.
    PacketReader(const QByteArray &bytes, const QString &source, bool fastRows)
        : m_where(source.isEmpty() ? QStringLiteral("data packet") : QStringLiteral("'%1'").arg(source))
        , m_text(decodeText(bytes))
        , m_faults(m_where)
        , m_fastRows(fastRows)
    {
        // Has to happen before read() gives the text to QXmlStreamReader, which stops with an
        // error at a character XML forbids.
        m_standIns = standInForbidden(m_text);
    }

    DataPacket read();

private:
    enum class Elem { Other, Packet, Metadata, Fields, Field, RowData, Row };

    void field(const QXmlStreamAttributes &a, qint64 line);
    void row(const Attr *attrs, int count);
    int findField(QStringView name);
    bool fastRowsFrom(qsizetype at);

    QString m_where;
    QString m_text;
    Faults m_faults;
    bool m_fastRows;
    bool m_standIns = false;
    DataPacket m_p;
    // This list and the two after it run parallel to m_p.fields: field() adds one entry to each of
    // them for every field it accepts.
    std::vector<bool> m_escaped;       // per field
    std::vector<qsizetype> m_longest;  // per field: longest string value read
    std::vector<qint64> m_longestRow;  // and the first row that was longer than WIDTH
    bool m_sawFields = false, m_sawRows = false;
    // The place in m_p.rows of the row that a change-log row would be merged into. It is -1 at the
    // start and after a deleted row.
    int m_previousKept = -1;
    // Counts ROW elements, deleted and merged ones included, so the numbers in messages fit the
    // packet and not the dataset.
    qint64 m_rowNo = 0;
    // The field findField() tries first; row() sets it back to 0 for each row.
    int m_hint = 0;
    QString m_scratch;
    std::vector<Attr> m_attrs;
    SharedStrings m_strings;
};

int PacketReader::findField(QStringView name)
{
    const int n = m_p.fields.size();
    // With attributes in field order the first try succeeds. In a row of A, B and C whose B is
    // null, B has no attribute: C then misses the hint, is found by the search below, and the hint
    // moves behind C.
    if (m_hint < n && m_p.fields[m_hint].name == name)
        return m_hint++;
    for (int k = 0; k < n; ++k)
        if (m_p.fields[k].name == name) {
            m_hint = k + 1;
            return k;
        }
    // Names without regard to case come last, so that an exact match elsewhere in the list wins.
    for (int k = 0; k < n; ++k)
        if (name.compare(m_p.fields[k].name, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

void PacketReader::field(const QXmlStreamAttributes &a, qint64 line)
{
    FieldDef f;
    f.name = a.value(QLatin1String("attrname")).toString();
    const QString typeText = a.value(QLatin1String("fieldtype")).toString();
    const QString sub = a.value(QLatin1String("SUBTYPE")).toString();
    // A column that cannot be read as declared is no column to step over:
    // the dataset would open without it and a save would drop its values
    // for good. The packet is refused, naming the source and the field.
    if (f.name.isEmpty())
        packetError(QStringLiteral("%1 is not opened: a FIELD without attrname (line %2)").arg(m_where).arg(line));
    if (!mapFieldType(typeText, sub, f.type))
        packetError(QStringLiteral("%1 is not opened: field '%2' has an unknown fieldtype '%3' (line %4)")
                        .arg(m_where, f.name, typeText)
                        .arg(line));
    if (!isFieldNameStorable(f.name))
        packetError(QStringLiteral("%1 is not opened: field '%2' has a name no row can carry (line %3)")
                        .arg(m_where, f.name)
                        .arg(line));
    if (indexOfField(m_p.fields, f.name) >= 0)
        packetError(QStringLiteral("%1 is not opened: field '%2' is declared twice (line %3)").arg(m_where, f.name).arg(line));
    bool ok = false;
    const int width = a.value(QLatin1String("WIDTH")).toInt(&ok);
    // A WIDTH that is missing, no number or not positive becomes 0. The width checks in row() and
    // read() are then skipped for the field.
    f.size = ok && width > 0 ? width : 0;
    const int decimals = a.value(QLatin1String("DECIMALS")).toInt(&ok);
    f.decimals = ok && decimals > 0 ? decimals : 0;
    f.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    // Kept as written, so that appendDeclaration() can declare the same type again.
    f.packetType = typeText;
    // For AutoInc the writer adds the subtype itself, from the field type.
    if (f.type != FieldType::AutoInc)
        f.packetSubtype = sub;
    m_escaped.push_back(a.value(QLatin1String("ESCAPED")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    m_longest.push_back(0);
    m_longestRow.push_back(0);
    m_p.fields.append(f);
}

// One ROW with its attributes: a new row, a change-log row merged into the
// row before it, or a deleted row that is passed over.
void PacketReader::row(const Attr *attrs, int count)
{
    m_sawRows = true;
    ++m_rowNo;
    auto isRowState = [](QStringView name) { return name.size() == 8 && name == u"RowState"; };
    int state = 0;
    // The state is looked up before any value, since it decides what becomes of the row and may
    // stand anywhere among the attributes. A text that is no number counts as 0, an ordinary row.
    for (int k = 0; k < count; ++k)
        if (isRowState(attrs[k].name))
            state = attrs[k].value.toInt();
    // Tested before the bit of value 8, so a state of 10, which has both, drops the row. Resetting
    // m_previousKept keeps a change-log row after this one from being merged into an earlier row.
    if (state & 2) {
        m_previousKept = -1;
        return; // a deleted row
    }
    const size_t n = size_t(m_p.fields.size());
    // All values start invalid, which is null; a field without an attribute stays that way.
    std::vector<QVariant> vals(n);
    m_hint = 0;
    for (int k = 0; k < count; ++k) {
        const QStringView an = attrs[k].name;
        if (isRowState(an))
            continue;
        const int fi = findField(an);
        if (fi < 0) {
            m_faults.add(QStringLiteral("attr:") + an.toString(), m_rowNo, true, [&] {
                return QStringLiteral("attribute '%1' names no field; its values are not read").arg(an.toString());
            });
            continue;
        }
        const FieldDef &f = m_p.fields[fi];
        QStringView value = attrs[k].value;
        // Values that need neither step stay views into the text and are not copied here.
        if (m_standIns || m_escaped[size_t(fi)]) {
            m_scratch = value.toString();
            if (m_standIns)
                restoreStandIns(m_scratch);
            if (m_escaped[size_t(fi)]) {
                QString plain;
                if (!unescapeValue(m_scratch, plain)) {
                    m_faults.add(QStringLiteral("value:") + f.name, m_rowNo, true, [&] {
                        return QStringLiteral("field '%1': '%2' is not a valid escaped text; left empty")
                            .arg(f.name, shortened(value));
                    });
                    continue;
                }
                m_scratch = std::move(plain);
            }
            value = m_scratch;
        }
        QVariant out;
        QString why;
        if (f.type == FieldType::String) {
            out = m_strings.take(size_t(fi), value);
        } else if (!parseValue(f, value, out, why)) {
            m_faults.add(QStringLiteral("value:") + f.name, m_rowNo, true, [&] {
                return QStringLiteral("field '%1': '%2' is %3; left empty").arg(f.name, shortened(value), why);
            });
            continue;
        }
        if (f.type == FieldType::String && value.size() > m_longest[size_t(fi)]) {
            m_longest[size_t(fi)] = value.size();
            // The first value beyond WIDTH is longer than each one before it, so the test can sit
            // inside this branch and still finds the first such row.
            if (f.size > 0 && value.size() > f.size && m_longestRow[size_t(fi)] == 0)
                m_longestRow[size_t(fi)] = m_rowNo;
        }
        vals[size_t(fi)] = std::move(out);
    }
    // Only values the change row carries replace the earlier ones: A=1, B=2 followed by a change
    // with B=3 gives A=1, B=3. The place is kept, so further change rows go into the same row.
    // With no kept row before it, the change row is added as a row of its own.
    if ((state & 8) && m_previousKept >= 0) {
        // A change-log row carries the changed values of the row before it.
        auto &target = m_p.rows[size_t(m_previousKept)];
        for (size_t i = 0; i < n; ++i)
            if (vals[i].isValid())
                target[i] = std::move(vals[i]);
    } else {
        m_p.rows.push_back(std::move(vals));
        m_previousKept = int(m_p.rows.size()) - 1;
    }
}

inline bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Narrower than isNameStartChar(). A name with other letters makes the scanner give up, and the
// full parser reads it.
inline bool isAsciiNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

inline bool isAsciiNameChar(char16_t c)
{
    return isAsciiNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// The rows from text position `at` (just after <ROWDATA>) to the end of the
// packet. False, with nothing read, when the text holds anything but the
// plain form; QXmlStreamReader then reads it.
bool PacketReader::fastRowsFrom(qsizetype at)
{
    // row() gets views into this buffer, so m_text must not change during the scan.
    const char16_t *t = reinterpret_cast<const char16_t *>(m_text.utf16());
    const qsizetype n = m_text.size();
    qsizetype i = at;
    auto skipBlanks = [&] {
        while (i < n && isBlank(t[i]))
            ++i;
    };
    auto startsWith = [&](const char16_t *s) {
        qsizetype k = 0;
        for (; s[k]; ++k)
            if (i + k >= n || t[i + k] != s[k])
                return false;
        return true;
    };
    // Values with references are put together here; rows keep views into it.
    std::vector<QString> decoded;
    // Each turn takes either the closing tags or one ROW, and a complete ROW goes to row() at
    // once. When a later turn returns false, rows are already in m_p, and read() has to take them
    // out again.
    for (;;) {
        skipBlanks();
        if (startsWith(u"</ROWDATA")) {
            i += 9;
            skipBlanks();
            if (i >= n || t[i] != u'>')
                return false;
            ++i;
            skipBlanks();
            if (!startsWith(u"</DATAPACKET"))
                return false;
            i += 12;
            skipBlanks();
            if (i >= n || t[i] != u'>')
                return false;
            ++i;
            skipBlanks();
            // Anything but blanks after the packet, even a comment, makes the scanner decline, and
            // the parser then judges the text.
            return i == n;
        }
        // The character after <ROW has to end the name, or an element called ROWX would pass for a
        // row.
        if (!startsWith(u"<ROW") || i + 4 >= n || !(isBlank(t[i + 4]) || t[i + 4] == u'/' || t[i + 4] == u'>'))
            return false;
        i += 4;
        m_attrs.clear();
        decoded.clear();
        bool closed = false;
        for (;;) {
            // Tells further down whether a blank was skipped: attributes written without one
            // between them are not XML, and the parser has to report that.
            const qsizetype before = i;
            skipBlanks();
            if (i >= n)
                return false;
            if (t[i] == u'/') {
                if (i + 1 >= n || t[i + 1] != u'>')
                    return false;
                i += 2;
                closed = true;
                break;
            }
            if (t[i] == u'>') {
                ++i;
                break;
            }
            if (i == before || !isAsciiNameStart(t[i]))
                return false; // attributes are set apart by blanks
            const qsizetype nameStart = i;
            while (i < n && isAsciiNameChar(t[i]))
                ++i;
            const QStringView name(t + nameStart, i - nameStart);
            skipBlanks();
            if (i >= n || t[i] != u'=')
                return false;
            ++i;
            skipBlanks();
            if (i >= n || (t[i] != u'"' && t[i] != u'\''))
                return false;
            const char16_t quote = t[i++];
            const qsizetype valueStart = i;
            bool plain = true;
            while (i < n && t[i] != quote) {
                const char16_t c = t[i];
                if (c == u'<' || c == u'\t' || c == u'\n' || c == u'\r')
                    return false; // an error, or blanks an XML reader changes into spaces
                if (c == u'&')
                    plain = false;
                ++i;
            }
            if (i >= n)
                return false;
            QStringView value(t + valueStart, i - valueStart);
            ++i; // the closing quote
            if (!plain) {
                QString v;
                v.reserve(value.size());
                for (qsizetype k = 0; k < value.size(); ++k) {
                    if (value[k] != u'&') {
                        v += value[k];
                        continue;
                    }
                    const QStringView rest = value.mid(k);
                    if (rest.startsWith(u"&amp;")) {
                        v += u'&';
                        // One less than the five characters of the entity, because the loop's ++k
                        // takes the last one. The other entities are counted likewise.
                        k += 4;
                    } else if (rest.startsWith(u"&lt;")) {
                        v += u'<';
                        k += 3;
                    } else if (rest.startsWith(u"&gt;")) {
                        v += u'>';
                        k += 3;
                    } else if (rest.startsWith(u"&quot;")) {
                        v += u'"';
                        k += 5;
                    } else if (rest.startsWith(u"&apos;")) {
                        v += u'\'';
                        k += 5;
                    } else {
                        char32_t cp = 0;
                        const int len = charReferenceAt(value.toString(), k, cp);
                        // Numbers beyond Unicode, halves of a surrogate pair and characters XML
                        // forbids are left for the parser to report. For &#x20AC; the length is 8,
                        // so k moves seven here and one in the loop.
                        if (len <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || isForbiddenCodePoint(cp))
                            return false;
                        v += QString::fromUcs4(&cp, 1);
                        k += len - 1;
                    }
                }
                decoded.push_back(std::move(v));
                // The view stays good when the vector grows: its string objects move, but their
                // characters stay where they are.
                value = decoded.back();
            }
            for (const Attr &a : m_attrs)
                if (a.name == name)
                    return false; // an attribute twice: the XML reader reports it
            m_attrs.push_back({name, value});
        }
        if (!closed) {
            // <ROW ...></ROW> with nothing but blanks between.
            skipBlanks();
            if (!startsWith(u"</ROW"))
                return false;
            i += 5;
            skipBlanks();
            if (i >= n || t[i] != u'>')
                return false;
            ++i;
        }
        // Views into `decoded` stay valid: it is not touched again before row().
        row(m_attrs.data(), int(m_attrs.size()));
    }
}

DataPacket PacketReader::read()
{
    QXmlStreamReader xml(m_text);
    // Names are then compared as they are written, and a prefix that was not declared is no error.
    xml.setNamespaceProcessing(false);
    // One entry for each open element, unknown ones as Other. Names thus count only in their
    // proper place: a ROW is a row only directly inside ROWDATA.
    std::vector<Elem> stack;
    bool sawEnd = false, sawDtd = false;
    while (!xml.atEnd()) {
        const auto tok = xml.readNext();
        if (tok == QXmlStreamReader::DTD)
            sawDtd = true; // it may declare entities and attributes of its own
        if (tok == QXmlStreamReader::EndElement) {
            if (!stack.empty()) {
                if (stack.back() == Elem::Packet)
                    sawEnd = true;
                stack.pop_back();
            }
            continue;
        }
        if (tok != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const Elem parent = stack.empty() ? Elem::Other : stack.back();
        Elem here = Elem::Other;
        if (stack.empty()) {
            if (name != u"DATAPACKET")
                packetError(QStringLiteral("%1 is not a data packet (it begins with <%2>)").arg(m_where, name.toString()));
            here = Elem::Packet;
        } else if (parent == Elem::Packet && name == u"METADATA") {
            here = Elem::Metadata;
        } else if (parent == Elem::Metadata && name == u"FIELDS") {
            here = Elem::Fields;
            m_sawFields = true;
        } else if (parent == Elem::Packet && name == u"ROWDATA") {
            here = Elem::RowData;
            // A ROWDATA that closes itself holds no rows for the scanner:
            // the reader checks what follows it.
            const qsizetype after = xml.characterOffset();
            // Behind <ROWDATA/> the offset stands after the closing bracket, so the slash is two
            // characters back.
            const bool selfClosed = after >= 2 && m_text.at(after - 2) == u'/';
            // The scanner needs the field list, for row() looks names up in it. It is not used
            // once rows have been read, because the fallback below clears m_p.rows and would drop
            // those too.
            if (m_fastRows && !sawDtd && !m_sawRows && m_sawFields && !selfClosed) {
                // Whatever the scanner cannot take is read again below.
                const Faults faults = m_faults;
                const auto longest = m_longest;
                const auto longestRow = m_longestRow;
                if (fastRowsFrom(xml.characterOffset())) {
                    // The parser is left in the middle of the document. The scanner has checked
                    // the closing tags itself, so the end counts as seen.
                    sawEnd = true;
                    break;
                }
                // Undoes what row() did during the scan; otherwise the rows scanned so far would
                // stand in the packet twice and their faults be counted twice. m_strings may stay
                // as it is, since it only shares equal texts.
                m_faults = faults;
                m_longest = longest;
                m_longestRow = longestRow;
                m_p.rows.clear();
                m_sawRows = false;
                m_rowNo = 0;
                m_previousKept = -1;
            }
        } else if (parent == Elem::Fields && name == u"FIELD") {
            here = Elem::Field;
            // Rows already read have one value for each field known at that time, and a field
            // added now would leave them too short.
            if (m_sawRows)
                packetError(QStringLiteral("%1 is damaged: a FIELD follows the rows (line %2)").arg(m_where).arg(xml.lineNumber()));
            field(xml.attributes(), xml.lineNumber());
        } else if (parent == Elem::RowData && name == u"ROW") {
            here = Elem::Row;
            if (!m_sawFields)
                packetError(QStringLiteral("%1 is damaged: rows come before the field list (line %2)").arg(m_where).arg(xml.lineNumber()));
            // This copy has to live until row() is done: m_attrs holds views into it.
            const QXmlStreamAttributes a = xml.attributes();
            m_attrs.clear();
            for (const auto &x : a)
                m_attrs.push_back({x.name(), x.value()});
            row(m_attrs.data(), int(m_attrs.size()));
        } else if (parent == Elem::Row) {
            m_faults.add(QStringLiteral("nested"), m_rowNo, true, [&] {
                return QStringLiteral("nested rows (<%1>) are not read").arg(name.toString());
            });
            // Reads on to the end tag of the nested element. Nothing may be pushed for it, or the
            // stack would stay one level deeper than the document.
            xml.skipCurrentElement();
            continue;
        }
        stack.push_back(here);
    }
    // Tested first: a packet that is cut off also lacks its end, and the parser's message names
    // the line and column.
    if (xml.hasError())
        packetError(QStringLiteral("%1 is damaged: %2 (line %3, column %4)")
                        .arg(m_where, xml.errorString())
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber()));
    if (!sawEnd)
        packetError(QStringLiteral("%1 is not a complete data packet").arg(m_where));
    if (!m_sawFields)
        packetError(QStringLiteral("%1 is damaged: it has no field list").arg(m_where));
    // A text longer than its WIDTH is kept whole: the column grows to hold it.
    for (int i = 0; i < m_p.fields.size(); ++i) {
        FieldDef &f = m_p.fields[i];
        // With a WIDTH of 10 and a longest value of 14 the size becomes 14, and a later save
        // starts from that width. The fault carries no loss, so the packet stays complete. A size
        // of 0 has no limit to exceed.
        if (f.type == FieldType::String && f.size > 0 && m_longest[size_t(i)] > f.size) {
            const int width = f.size;
            const qsizetype longest = m_longest[size_t(i)];
            m_faults.add(QStringLiteral("width:") + f.name, m_longestRow[size_t(i)], false, [&] {
                return QStringLiteral("field '%1': a value is longer than its WIDTH %2; kept whole, the column widened to %3")
                    .arg(f.name)
                    .arg(width)
                    .arg(longest);
            });
            f.size = int(std::min<qsizetype>(longest, INT_MAX));
        }
    }
    // Comes after the last fault has been added and before the packet is handed over.
    m_faults.finish(m_p);
    // Moves the packet out of the reader, so read() works once for each reader.
    return std::move(m_p);
}

} // namespace

DataPacket fromXml(const QByteArray &bytes, const QString &source)
{
    return PacketReader(bytes, source, true).read();
}

DataPacket fromXmlThroughFullParser(const QByteArray &bytes, const QString &source)
{
    // The same reader with the scanner switched off: the rows come from QXmlStreamReader and go
    // through the same row().
    return PacketReader(bytes, source, false).read();
}

DataPacket loadFile(const QString &path)
{
    QFile f(path);
    // Failures to open or read have classes of their own, so loadFromFile() does not mark a file
    // as refused merely because it could not be reached.
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("EFOpenError"), QStringLiteral("cannot open '%1': %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll() returns what it got and reports no failure itself. Without this test a read that
    // broke off would be taken for a damaged packet.
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("EReadError"), QStringLiteral("cannot read '%1': %2").arg(path, f.errorString()));
    return fromXml(bytes, path);
}

} // namespace datapacket

// ---------------------------------------------------------------- DataSet file members

static std::vector<const DataSetRow *> rowsInOrder(const DataSetTable &t)
{
    // The sequence of t.rows is not relied on; the order value of each row decides. The pointers
    // belong to the table and hold as long as its rows do.
    std::vector<const DataSetRow *> rows;
    rows.reserve(t.rows.size());
    for (const DataSetRow *r : t.rows)
        rows.push_back(r);
    std::sort(rows.begin(), rows.end(), [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; });
    return rows;
}

static bool sameFile(const QString &a, const QString &b)
{
    // Compares absolute paths as text: a relative and a full path to one file are the same, but
    // links are not followed.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

void DataSet::saveToFile(const QString &path)
{
    checkActive();
    checkBrowseMode();
    // A path given by the caller is used for this save only; m_fileName does not change here.
    const QString target = path.isEmpty() ? m_fileName : path;
    if (target.isEmpty())
        raise(QStringLiteral("no file name to save to"));
    const auto rows = rowsInOrder(*m_table);
    // A file that a load refused is not written over: its bytes are kept
    // beside it first.
    QString kept;
    if (!m_refusedFile.isEmpty() && sameFile(target, m_refusedFile) && QFileInfo::exists(target)) {
        // QFile::copy() does not write over an existing file and fails instead. The milliseconds
        // in the name keep copies made shortly after each other apart.
        kept = target + QStringLiteral(".damaged-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::copy(target, kept))
            raise(QStringLiteral("'%1' could not be read and cannot be kept as '%2'; not saved").arg(target, kept),
                  QStringLiteral("EFCreateError"));
    }
    try {
        // One row at a time: the writer is done with a row before it asks
        // for the next.
        std::vector<QVariant> values(size_t(m_table->defs.size()));
        datapacket::saveFile(target, m_table->defs, rows.size(), [&](size_t i) {
            m_table->layout.read(rows[i], values.data());
            return static_cast<const QVariant *>(values.data());
        }, m_saveLinePerRow ? datapacket::RowLayout::LinePerRow : datapacket::RowLayout::Packed);
    } catch (...) {
        // saveFile() replaces the target only at its end, so after a failure the unreadable
        // original is still in place and the copy is not needed.
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw;
    }
    // Set only after the file has been written: the name and the edit count together record which
    // state of the dataset the file holds. openPacket() does the same after a load.
    m_fileInStep = target;
    m_editsInStep = m_table->edits;
    if (!kept.isEmpty()) {
        // The target now holds what was just written, so the next save over it makes no further
        // copy.
        m_refusedFile.clear();
        logError(name() + QStringLiteral(".SaveToFile"),
                 QStringLiteral("'%1' could not be read; the original is kept as '%2'").arg(target, QFileInfo(kept).fileName()));
        prompts().message(QStringLiteral("Het bestand \"%1\" kon niet volledig gelezen worden. "
                                         "Het oorspronkelijke bestand is bewaard als \"%2\".")
                              .arg(QFileInfo(target).fileName(), QFileInfo(kept).fileName()),
                          PromptKind::Warning);
    }
}

QByteArray DataSet::saveToXml()
{
    checkActive();
    checkBrowseMode();
    const auto rows = rowsInOrder(*m_table);
    QByteArray out;
    DataPacket p;
    // Calculated fields are in this list as well; write() leaves them out.
    p.fields = m_table->defs;
    p.rows.reserve(rows.size());
    for (const DataSetRow *r : rows)
        p.rows.push_back(m_table->layout.values(r));
    return datapacket::toXml(p);
}

void DataSet::loadFromXml(const QByteArray &xml)
{
    // Parsed before the open dataset is closed: a packet that throws leaves the dataset as it was.
    DataPacket p = datapacket::fromXml(xml, name());
    if (active())
        close();
    openWith(p.fields, std::move(p.rows), name());
}

void DataSet::loadFromFile(const QString &path)
{
    const QString source = path.isEmpty() ? m_fileName : path;
    if (source.isEmpty())
        raise(QStringLiteral("no file name to load from"));
    DataPacket p;
    try {
        p = datapacket::loadFile(source);
    } catch (const Error &e) {
        // A file that is no packet is refused as a damaged one is: the file
        // stays as it is, the dataset as it was, and a later save over it
        // keeps its bytes aside first.
        if (e.className() == QLatin1String("EDataPacketError"))
            m_refusedFile = source;
        raise(e.message(), e.className());
    }
    openPacket(std::move(p), source);
}

void DataSet::openPacket(DataPacket &&p, const QString &source)
{
    // A packet that is not read whole is refused as a damaged one is: the
    // file stays as it is (nothing renames or writes it here), the dataset
    // as it was, and a later save over it keeps its bytes aside first.
    auto refuse = [&](const QString &message) {
        m_refusedFile = source;
        raise(message, QStringLiteral("EDataPacketError"));
    };
    if (!p.complete) {
        QStringList lost;
        // Faults::finish() puts the source before each line. It is taken off here because the
        // message names the file once, at its start.
        const QString prefix = QStringLiteral("'%1': ").arg(source);
        for (const QString &line : std::as_const(p.problems))
            lost << (line.startsWith(prefix) ? line.mid(prefix.size()) : line);
        refuse(QStringLiteral("'%1' is not opened, it cannot be read whole: %2").arg(source, lost.join(QStringLiteral("; "))));
    }
    // Checked before the rows in hand are let go.
    const bool wasActive = active();
    try {
        if (wasActive) {
            // Replace the rows, not the file: the file name stays as it is.
            const QString keep = m_fileName;
            m_fileName.clear();
            close();
            m_fileName = keep;
        }
        openWith(p.fields, std::move(p.rows), source, /*refuseLoss*/ true);
    } catch (const Error &e) {
        // A refusal by openWith() marks the file too, so it gets the same protection as one
        // refused before the rows were replaced.
        if (e.className() == QLatin1String("EDataPacketError"))
            m_refusedFile = source;
        throw;
    }
    // The file has now been read whole, so an earlier refusal no longer holds and a save over it
    // needs no copy.
    if (sameFile(source, m_refusedFile))
        m_refusedFile.clear();
    // In step with the file when it holds the dataset's columns as they
    // are; a file without a column the dataset has is written anew on close.
    QStringList stored;
    for (const FieldDef &f : m_table->defs)
        if (f.kind != FieldKind::Calculated)
            stored << f.name;
    QStringList read;
    for (const FieldDef &f : p.fields)
        read << f.name;
    // The names have to match in order and in case: a file with Naam before Id is not in step with
    // a dataset that declares Id before Naam.
    if (stored == read) {
        m_fileInStep = source;
        m_editsInStep = m_table->edits;
    }
}

} // namespace trv
