/*
 * Keeps a text settings file in memory as sections of raw lines, answers lookups from that copy
 * and rewrites the whole file when something changes. Bytes go through decode into text, load
 * splits it into sections and lines, and flush joins the raw lines and encodes them again, so
 * untouched lines come back as they were. Reads pass through syncFromDisk, which reloads when size
 * or time differ from the stamp of the last load or flush; edits force a reload first, then change
 * the lines and call flush. An open batch makes flush only mark the copy as held, and the
 * outermost endBatch does the writing.
 */
#include "platform/ini/IniFile.h"
#include "platform/core/SaveWhole.h"
#include "platform/core/TextCodec.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace trv {

namespace {

// Code units as they are, lone surrogates included, so that the text
// encodes back to the same bytes. An odd last byte is returned in tail.
QString fromUtf16(const QByteArray &b, bool be, QByteArray &tail)
{
    // Counts whole units only: five bytes give n = 2, and the fifth byte goes to tail.
    const qsizetype n = b.size() / 2;
    QString s(n, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData());
    for (qsizetype i = 0; i < n; ++i)
        d[i] = be ? char16_t((u[2 * i] << 8) | u[2 * i + 1]) : char16_t(u[2 * i] | (u[2 * i + 1] << 8));
    tail = b.mid(n * 2);
    return s;
}

// Splits each unit by hand instead of using a codec, because a codec would replace a lone
// surrogate and the bytes would no longer match those fromUtf16 read.
QByteArray toUtf16(const QString &s, bool be)
{
    QByteArray b(s.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        b[2 * i] = char(be ? c >> 8 : c & 0xFF);
        b[2 * i + 1] = char(be ? c & 0xFF : c >> 8);
    }
    return b;
}

// A high surrogate followed by a low one is stepped over as a pair. What remains in D800 to DFFF
// is lone: a high one at the end of the text, or a low one with no high one before it.
bool hasLoneSurrogate(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

// The order of the tests matters. Marks come first, since they settle the byte order; the NUL test
// comes before UTF-8, since a NUL is itself valid UTF-8 and such text would be taken for it.
// Windows-1252 is the last resort. A UTF-8 mark followed by bytes that do not decode is not
// accepted as a mark, and the later tests see the whole of raw, mark included.
QString decode(const QByteArray &raw, IniFile::Encoding &enc, QByteArray &tail)
{
    using E = IniFile::Encoding;
    tail.clear();
    QString s;
    if (raw.startsWith("\xEF\xBB\xBF") && text::decodeUtf8(raw.mid(3), s)) {
        enc = E::Utf8Bom;
        return s;
    }
    if (raw.startsWith("\xFF\xFE")) {
        enc = E::Utf16LEBom;
        return fromUtf16(raw.mid(2), false, tail);
    }
    if (raw.startsWith("\xFE\xFF")) {
        enc = E::Utf16BEBom;
        return fromUtf16(raw.mid(2), true, tail);
    }
    if (raw.contains('\0')) {
        // Text without a mark that holds NUL bytes is UTF-16: mostly ASCII,
        // so the zero bytes fall on the odd places (little-endian) or the
        // even ones (big-endian).
        qsizetype even = 0, odd = 0;
        // The bytes 61 00 3D 00 have both zeros at odd places, so odd = 2, even = 0 and
        // little-endian is chosen. A tie also goes to little-endian.
        for (qsizetype i = 0; i < raw.size(); ++i)
            if (raw[i] == '\0')
                ++((i & 1) ? odd : even);
        enc = odd >= even ? E::Utf16LE : E::Utf16BE;
        return fromUtf16(raw, enc == E::Utf16BE, tail);
    }
    if (text::decodeUtf8(raw, s)) {
        enc = E::Utf8;
        return s;
    }
    // Older files were written in the Windows code page.
    enc = E::Windows1252;
    return text::fromWindows1252(raw);
}

// False when the text cannot be held in the encoding.
bool encode(const QString &s, IniFile::Encoding enc, QByteArray &out)
{
    using E = IniFile::Encoding;
    switch (enc) {
    case E::Utf8:
    case E::Utf8Bom:
        // toUtf8 would put a substitute in place of a lone surrogate, so the text would silently
        // change. The UTF-16 cases need no such test, as toUtf16 writes any unit.
        if (hasLoneSurrogate(s))
            return false;
        out = (enc == E::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + s.toUtf8();
        return true;
    case E::Utf16LE: out = toUtf16(s, false); return true;
    case E::Utf16LEBom: out = QByteArray("\xFF\xFE") + toUtf16(s, false); return true;
    case E::Utf16BE: out = toUtf16(s, true); return true;
    case E::Utf16BEBom: out = QByteArray("\xFE\xFF") + toUtf16(s, true); return true;
    case E::Windows1252: return text::toWindows1252(s, out);
    }
    return false;
}

// Decimal, or hexadecimal as "$FF" / "0xFF" of up to 32 bits (so
// "$FFFFFFFF" is -1), with an optional minus sign before the prefix.
bool parseInteger(const QString &text, int &out)
{
    // On failure out is left untouched. The minus sign is taken off here only when a hexadecimal
    // prefix follows; plain decimals keep theirs for toInt, which also rejects trailing text and
    // values beyond the range of int.
    QStringView v = QStringView(text).trimmed();
    bool negative = false;
    QStringView digits;
    QStringView rest = v;
    if (rest.startsWith(u'-') && (rest.mid(1).startsWith(u'$') || rest.mid(1).startsWith(u"0x", Qt::CaseInsensitive))) {
        negative = true;
        rest = rest.mid(1);
    }
    if (rest.startsWith(u'$'))
        digits = rest.mid(1);
    else if (rest.startsWith(u"0x", Qt::CaseInsensitive))
        digits = rest.mid(2);
    else {
        bool ok = false;
        const int r = v.toInt(&ok);
        if (ok)
            out = r;
        return ok;
    }
    if (digits.isEmpty())
        return false;
    quint64 u = 0;
    for (QChar c : digits) {
        const char16_t x = c.unicode();
        int d = -1;
        if (x >= u'0' && x <= u'9')
            d = x - u'0';
        else if (x >= u'a' && x <= u'f')
            d = x - u'a' + 10;
        else if (x >= u'A' && x <= u'F')
            d = x - u'A' + 10;
        if (d < 0)
            return false;
        u = u * 16 + quint64(d);
        // Checking after each digit keeps u far below the limit of 64 bits however long the text
        // is. "$100000000" fails at its ninth digit, while leading zeros do no harm.
        if (u > 0xFFFFFFFFull)
            return false;
    }
    quint32 bits = quint32(u);
    // Negation is done on unsigned bits, where wrapping is defined: "-$10" gives 16, then
    // 0xFFFFFFF0, which is -16 as an int.
    if (negative)
        bits = 0u - bits;
    out = int(bits);
    return true;
}

// A line feed would split the line at the next load, and a carriage return at its end would be
// taken for part of the line ending. A NUL in a file without a mark would make decode treat the
// whole file as UTF-16.
bool hasLineBreakOrNul(const QString &s)
{
    for (QChar c : s)
        if (c == u'\n' || c == u'\r' || c == u'\0')
            return true;
    return false;
}

} // namespace

// Read at the first access (syncFromDisk sees no stamp yet), so that making
// the object touches nothing a caller may still want to check first.
QString IniFile::decodeText(const QByteArray &raw, Encoding *encoding)
{
    // The odd last byte of UTF-16 input is dropped here; only load keeps it, in m_tail. The
    // encoding pointer may be null.
    Encoding e = Encoding::Utf8;
    QByteArray tail;
    const QString text = decode(raw, e, tail);
    if (encoding)
        *encoding = e;
    return text;
}

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

// Skips the stamp comparison, so it also picks up a change that left the file's size and time as
// they were.
void IniFile::reload()
{
    load();
}

// A file that does not exist counts as readable: the flag is set only when opening or reading an
// existing one fails.
bool IniFile::readable() const
{
    syncFromDisk(false);
    return !m_unreadable;
}

IniFile::Encoding IniFile::encoding() const
{
    syncFromDisk(false);
    return m_encoding;
}

void IniFile::syncFromDisk(bool force) const
{
    if (m_held)
        return; // the copy in memory is newer than the file until the batch ends
    // An open batch reads the file once for its reads, and once more at its
    // first write (so the keys another writer put there meanwhile are kept).
    if (m_batchRead && !force)
        return;
    // Outside a batch this stays false, so each access looks at the file again.
    m_batchRead = m_batch > 0;
    const QFileInfo fi(m_fileName);
    if (!fi.exists()) {
        // m_stampSize is -1 until a load or a flush has stamped the file. With no stamp and no
        // failed read there is nothing from disk to forget.
        if (m_stampSize >= 0 || m_unreadable) { // the file was removed by someone else
            m_sections.clear();
            m_stampSize = -1;
            m_unreadable = false;
            m_encoding = Encoding::Utf8;
            m_finalLineEnd = true;
            m_tail.clear();
        }
        return;
    }
    if (m_stampSize >= 0 && !fi.isReadable())
        return; // keep what we have rather than an empty copy
    // The stamp of -1 equals no real size, so the first access loads. An unreadable file is tried
    // again at each check. Writes pass force because a change that keeps both size and time would
    // slip past the comparison.
    if (force || m_unreadable || fi.size() != m_stampSize || fi.lastModified() != m_stampTime)
        load();
}

// Everything is reset before the file is opened, so each early return leaves an empty copy with
// matching defaults. When opening or reading fails, the stamp stays at -1 as well.
void IniFile::load() const
{
    m_sections.clear();
    m_stampSize = -1;
    m_unreadable = false;
    m_encoding = Encoding::Utf8;
    m_finalLineEnd = true;
    m_tail.clear();
    QFile f(m_fileName);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        logError(QStringLiteral("IniFile.reload"), QStringLiteral("EFOpenError: cannot read %1: %2").arg(m_fileName, f.errorString()));
        return;
    }
    const QByteArray raw = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_unreadable = true;
        logError(QStringLiteral("IniFile.reload"), QStringLiteral("EReadError: cannot read %1: %2").arg(m_fileName, f.errorString()));
        return;
    }
    const QFileInfo fi(m_fileName);
    m_stampSize = fi.size();
    m_stampTime = fi.lastModified();
    const QString text = decode(raw, m_encoding, m_tail);
    // An empty file, or one with nothing but a mark, ends here with no sections, yet keeps the
    // encoding found for later writes.
    if (text.isEmpty())
        return;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives "a", "b" and an empty piece that is no line, so it is removed and
    // the flag set. "a\nb" gives two lines with the flag off, and flush then leaves out the last
    // line feed.
    m_finalLineEnd = text.endsWith(QLatin1Char('\n'));
    if (m_finalLineEnd)
        lines.removeLast();
    // Points into m_sections, whose elements may move when it grows, so it is set again after each
    // push_back.
    Section *current = nullptr;
    for (const QString &raw : lines) {
        QStringView body = raw;
        // The carriage return is cut from the view only. It stays in raw, so files with mixed line
        // endings are written back unchanged.
        if (body.endsWith(u'\r'))
            body.chop(1);
        const QStringView trimmed = body.trimmed();
        // "[ Main ]" is named "Main". "[]" is a real section with an empty name, which is why the
        // preamble is told apart by its flag and not by its name.
        if (trimmed.size() >= 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            m_sections.push_back({trimmed.mid(1, trimmed.size() - 2).trimmed().toString(), false, {}});
            current = &m_sections.back();
            current->lines.push_back({raw, {}, {}, false, false});
            continue;
        }
        if (!current) {
            m_sections.push_back({QString(), true, {}});
            current = &m_sections.back();
        }
        Line l;
        l.raw = raw;
        if (!current->preamble && !trimmed.isEmpty() && !trimmed.startsWith(u';')) {
            // The first "=" divides the line: "Name = a=b" has the key "Name" and the value "
            // a=b". A line such as "=x" has an empty key, so it is no entry, but it is still
            // written back.
            const qsizetype eq = body.indexOf(u'=');
            l.key = (eq < 0 ? trimmed : body.left(eq).trimmed()).toString();
            l.value = eq < 0 ? QString() : body.mid(eq + 1).toString(); // exactly as written
            l.entry = !l.key.isEmpty();
        }
        current->lines.push_back(std::move(l));
    }
}

// Sections that share a name are searched in file order as if they were one, and the first match
// counts. The pointer leads into m_sections, so use it before the next call that may reload or
// edit the copy.
const IniFile::Line *IniFile::findEntry(const QString &section, const QString &key) const
{
    syncFromDisk(false);
    for (const auto &s : m_sections) {
        if (s.preamble || s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &l : s.lines)
            if (l.entry && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return &l;
    }
    return nullptr;
}

// A key that is present with an empty value gives the empty string; def is only for a missing key.
QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *e = findEntry(section, key);
    return e ? e->value : def;
}

// Text that is no integer, such as "12abc", gives def just as a missing key does, and nothing is
// logged.
int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Line *e = findEntry(section, key);
    int r = 0;
    return e && parseInteger(e->value, r) ? r : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Line *e = findEntry(section, key);
    if (!e)
        return def;
    int n = 0;
    // Numbers are tried first, and any nonzero one counts as true, so "2" and "$10" do too. An
    // empty value gives def without a log entry, while other words such as "yes" are logged.
    if (parseInteger(e->value, n))
        return n != 0;
    // Files edited by hand say what they mean in words.
    const QString v = e->value.trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (!v.isEmpty())
        trv::logError(QStringLiteral("IniFile.readBool"), QStringLiteral("[%1] %2=%3 in %4 is no Boolean; %5 is used")
                                                              .arg(section, key, e->value, m_fileName,
                                                                   def ? QStringLiteral("1") : QStringLiteral("0")));
    return def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *e = findEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    QString v = e->value.trimmed();
    double r = v.toDouble(&ok);
    // A comma is tried as the decimal sign only after the plain reading failed: "1,5" becomes 1.5.
    // It is never a thousands sign, so "1,234" reads as 1.234.
    if (!ok) {
        v.replace(QLatin1Char(','), QLatin1Char('.'));
        r = v.toDouble(&ok);
    }
    return ok ? r : def;
}

// One line ending in a carriage return is enough to choose CR LF for new lines. With no lines at
// all, as in a new file, the answer is also CR LF.
bool IniFile::usesCrLf() const
{
    bool sawLine = false;
    for (const auto &s : m_sections)
        for (const auto &l : s.lines) {
            if (l.raw.endsWith(QLatin1Char('\r')))
                return true;
            sawLine = true;
        }
    return !sawLine;
}

// Returns false so that a caller can log and give up in one statement.
bool IniFile::refuse(const QString &what) const
{
    logError(QStringLiteral("IniFile.WriteString"), QStringLiteral("EIniFileException: %1; %2 not written").arg(what, m_fileName));
    return false;
}

// The checks run before the copy or the file is touched, so a refused name or value changes
// neither. After that, either the line a read would find is replaced or a new one is added.
bool IniFile::writeEntry(const QString &section, const QString &key, const QString &value)
{
    // Only what reads back as written: nothing may start a line, a section
    // or a comment of its own.
    if (hasLineBreakOrNul(section) || section.trimmed() != section)
        return refuse(QStringLiteral("section name '%1' cannot be stored").arg(section));
    // A key starting with "[" could turn into a header: "[a" with the value "b]" would be stored
    // as "[a=b]". Outer blanks are refused because load trims keys, and "=" because load splits at
    // the first one.
    if (key.isEmpty() || hasLineBreakOrNul(key) || key.trimmed() != key || key.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char('[')) || key.startsWith(QLatin1Char(';')))
        return refuse(QStringLiteral("key '%1' of [%2] cannot be stored").arg(key, section));
    if (hasLineBreakOrNul(value))
        return refuse(QStringLiteral("[%1] %2: a value with a line break cannot be stored").arg(section, key));
    syncFromDisk(true);
    if (m_unreadable)
        return refuse(QStringLiteral("the file cannot be read, so it is not written over"));
    const QString end = usesCrLf() ? QStringLiteral("\r") : QString();
    Section *first = nullptr;
    for (auto &s : m_sections) {
        if (s.preamble || s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // Remembers where a new key would go, while the search goes on through later sections of
        // the same name, since findEntry would find the key there too.
        if (!first)
            first = &s;
        for (auto &l : s.lines)
            if (l.entry && l.key.compare(key, Qt::CaseInsensitive) == 0) {
                l.value = value;
                // The key keeps the spelling it has in the file, and the line keeps its own
                // ending. Blanks around the "=" are not kept: writing 2 over "Name = 1" gives
                // "Name=2".
                l.raw = l.key + QLatin1Char('=') + value + (l.raw.endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
                return flush();
            }
    }
    Line line;
    line.key = key;
    line.value = value;
    line.entry = true;
    line.raw = key + QLatin1Char('=') + value + end;
    if (first) {
        // After the section's last key (or its header), before blank lines and comments that follow.
        size_t at = 1;
        // With the header at 0, keys at 1 and 2, a blank line at 3 and a comment at 4, at ends up
        // as 3, so the new line lands just before the blank one.
        for (size_t i = 1; i < first->lines.size(); ++i)
            if (first->lines[i].entry)
                at = i + 1;
        first->lines.insert(first->lines.begin() + qsizetype(at), std::move(line));
        // The new line is now the last of the file. Without this, a file that lacked a final line
        // feed would have the new line's own cut off by flush.
        if (at == first->lines.size() - 1 && &m_sections.back() == first)
            m_finalLineEnd = true;
    } else {
        Section s{section, false, {}};
        s.lines.push_back({QLatin1Char('[') + section + QLatin1Char(']') + end, {}, {}, false, false});
        s.lines.push_back(std::move(line));
        // A blank line closes the new section, so that one appended later stands apart from it.
        s.lines.push_back({end, {}, {}, false, false});
        m_sections.push_back(std::move(s));
        m_finalLineEnd = true;
    }
    return flush();
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return writeEntry(section, key, value);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    // The text has a point as decimal sign whatever the locale, and 15 significant digits: 0.1 is
    // stored as "0.1", but a value that needs more digits is rounded.
    return writeString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::sectionExists(const QString &section) const
{
    syncFromDisk(false);
    for (const auto &s : m_sections)
        if (!s.preamble && s.name.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

// Names come in file order, in the spelling of their first header; repeated headers that differ
// only in case are listed once.
QStringList IniFile::readSections() const
{
    syncFromDisk(false);
    QStringList r;
    for (const auto &s : m_sections)
        if (!s.preamble && !r.contains(s.name, Qt::CaseInsensitive))
            r << s.name;
    return r;
}

// Gathers the keys of all sections with this name, in line with findEntry, and lists a duplicate
// key once.
QStringList IniFile::readSection(const QString &section) const
{
    syncFromDisk(false);
    QStringList r;
    for (const auto &s : m_sections)
        if (!s.preamble && s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (const auto &l : s.lines)
                if (l.entry && !r.contains(l.key, Qt::CaseInsensitive))
                    r << l.key;
    return r;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList r;
    for (const QString &k : readSection(section))
        r << k + QLatin1Char('=') + findEntry(section, k)->value;
    return r;
}

bool IniFile::eraseSection(const QString &section)
{
    syncFromDisk(true);
    if (m_unreadable)
        return refuse(QStringLiteral("the file cannot be read, so it is not written over"));
    // All sections with the name go. If the count stays the same, there was nothing to erase: that
    // is a success, and the file is not rewritten.
    const auto before = m_sections.size();
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section &s) {
                                        return !s.preamble && s.name.compare(section, Qt::CaseInsensitive) == 0;
                                    }),
                     m_sections.end());
    return m_sections.size() == before ? true : flush();
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    syncFromDisk(true);
    if (m_unreadable)
        return refuse(QStringLiteral("the file cannot be read, so it is not written over"));
    bool removed = false;
    for (auto &s : m_sections) {
        if (s.preamble || s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // Every line of the key goes, so that a duplicate does not come to light.
        const auto n = s.lines.size();
        s.lines.erase(std::remove_if(s.lines.begin(), s.lines.end(),
                                     [&](const Line &l) { return l.entry && l.key.compare(key, Qt::CaseInsensitive) == 0; }),
                      s.lines.end());
        // Holds on to a removal made in an earlier section of the same name, so a later one
        // without the key does not cancel the flush.
        removed = removed || s.lines.size() != n;
    }
    return removed ? flush() : true;
}

bool IniFile::UpdateFile()
{
    syncFromDisk(false);
    if (m_unreadable)
        return refuse(QStringLiteral("the file cannot be read, so it is not written over"));
    // Only a missing file with nothing to store is skipped; an existing empty file is still
    // rewritten.
    if (m_sections.empty() && !QFileInfo::exists(m_fileName))
        return true;
    return flush();
}

// With two nested batches the first call takes m_batch from 2 to 1 and returns true with nothing
// written yet; the second reaches 0 and writes. A call with no batch open does nothing.
bool IniFile::endBatch()
{
    if (m_batch == 0 || --m_batch > 0)
        return true;
    m_batchRead = false;
    if (!m_held)
        return true;
    // Cleared so that later accesses look at the disk again. The count is already 0 here;
    // otherwise flush would only hold the writes once more.
    m_held = false;
    return flush();
}

bool IniFile::flush()
{
    // In a batch, true means only that the change is held in memory. Whether it reached the disk
    // is told by the outermost endBatch.
    if (m_batch > 0) {
        m_held = true;
        return true;
    }
    QString text;
    for (const auto &s : m_sections)
        for (const auto &l : s.lines) {
            text += l.raw;
            text += QLatin1Char('\n');
        }
    if (!m_finalLineEnd && !text.isEmpty())
        text.chop(1);
    QByteArray out;
    bool encoded = encode(text, m_encoding, out);
    if (encoded && m_encoding == Encoding::Windows1252) {
        // Bytes of the code page that happen to be valid UTF-8 (once the
        // byte that was not is gone) would be read back as other text.
        QString asUtf8;
        // The characters "Ã©" are the bytes C3 A9 in the code page, which decode would read as
        // "é", so such text is not left in it. Plain ASCII reads the same either way and passes.
        encoded = !text::decodeUtf8(out, asUtf8) || asUtf8 == text;
    }
    if (!encoded) {
        // What the code page cannot hold (or hold unmistakably) moves the file to UTF-8.
        if (m_encoding != Encoding::Windows1252 || !encode(text, Encoding::Utf8, out)) {
            load(); // the copy in memory goes back to what the file holds
            return refuse(QStringLiteral("the text cannot be held in the file's encoding"));
        }
        m_encoding = Encoding::Utf8;
    }
    // The odd byte follows the last whole unit, where decode found it. For encodings other than
    // UTF-16 the tail is empty.
    out += m_tail;
    QSaveFile f(m_fileName);
    QString why;
    // QSaveFile writes to a temporary file, so the old content stands until the commit. A short
    // write counts as a failure, and why is filled at most by the commit, hence the fallback to
    // errorString.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !commitWhole(f, &why)) {
        logError(QStringLiteral("IniFile.flush"),
                 QStringLiteral("cannot write %1: %2").arg(m_fileName, why.isEmpty() ? f.errorString() : why));
        f.cancelWriting();
        return false;
    }
    const QFileInfo fi(m_fileName);
    // Stamps the file just written, so the next read does not take this write for another writer's
    // change and load it again.
    m_stampSize = fi.size();
    m_stampTime = fi.lastModified();
    return true;
}

} // namespace trv
