// The translator's look-ups kept beside the table ("<table>.index").
#include "data/TRV_Languages.h"
#include "data/LanguageShared.h"

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>


std::vector<ZavLanguages::TKeyedRow> trv::languages::keyedRows(const trv::DataPacket &p)
{
    const auto column = [&p](const char *name) {
        for (int i = 0; i < int(p.fields.size()); ++i)
            if (p.fields[size_t(i)].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int form = column("FormName"), obj = column("ObjName"), hint = column("isHint"), text = column("Text"),
              nl = column("nl"), en = column("en"), fr = column("fr"), ge = column("ge");
    const auto at = [](const std::vector<QVariant> &row, int i) { return i >= 0 ? row[size_t(i)].toString() : QString(); };
    std::vector<ZavLanguages::TKeyedRow> rows;
    rows.reserve(p.rows.size());
    for (const std::vector<QVariant> &r : p.rows)
        rows.push_back({at(r, form), at(r, obj), hint >= 0 && r[size_t(hint)].toBool(),
                        {at(r, text), at(r, nl), at(r, en), at(r, fr), at(r, ge)}});
    std::stable_sort(rows.begin(), rows.end(), [](const ZavLanguages::TKeyedRow &a, const ZavLanguages::TKeyedRow &b) {
        const int byForm = QString::compare(a.form, b.form);
        return byForm != 0 ? byForm < 0 : QString::compare(a.obj, b.obj) < 0;
    });
    return rows;
}

// The table's rows as the translator keys them are kept beside it
// ("<table>.index"), stamped with the table file's size and time: a start
// that finds them in step with the table builds its look-ups from them and
// leaves the table's XML unread until the table is browsed or edited.
// Written by whoever read the table; a file out of step or damaged is
// passed over (and written anew).

//
// Each distinct text is kept once and the rows name theirs by number: the
// same form, object and translation stand on many rows, and a start that
// made a string of each would spend most of its read on making them (the
// worker that reads them is what a start in another language waits for).
namespace {

constexpr quint32 kKeyedRowsMagic = 0x54524C49; // "TRLI"
constexpr quint32 kKeyedRowsVersion = 2;

} // namespace

QString trv::languages::keyedRowsFile(const QString &table)
{
    return table + QStringLiteral(".index");
}

namespace {

// Takes the kept look-ups apart as QDataStream wrote them (little-endian):
// a number is four bytes, a text its length in bytes (all ones for a null
// text) and its UTF-16 units, a flag one byte. Read straight from the
// bytes, each text in one copy: the stream's own reading costs more per
// number than the numbers are worth.
class TKeptBytes {
public:
    TKeptBytes(const char *bytes, qint64 size) : m_at(bytes), m_end(bytes + size) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_end; }
    // Whether n items of at least size bytes each can still follow (a
    // count read from a damaged file asks for no room it cannot fill).
    bool roomFor(quint32 n, quint32 size) const { return quint64(n) * size <= quint64(m_end - m_at); }
    quint32 number()
    {
        if (!take(4))
            return 0;
        return qFromLittleEndian<quint32>(m_at - 4);
    }
    bool flag()
    {
        return take(1) && m_at[-1] != 0;
    }
    QString text()
    {
        const quint32 bytes = number();
        if (bytes == 0xffffffffu || !m_ok)
            return QString();
        if (bytes % 2 != 0 || !take(bytes)) {
            m_ok = false;
            return QString();
        }
        QString t(qsizetype(bytes / 2), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_at - bytes, qsizetype(bytes / 2), t.data());
        return t;
    }

private:
    bool take(quint32 n)
    {
        if (!m_ok || quint64(m_end - m_at) < n) {
            m_ok = false;
            return false;
        }
        m_at += n;
        return true;
    }
    const char *m_at, *m_end;
    bool m_ok = true;
};

} // namespace

std::optional<ZavLanguages::TIndex> trv::languages::readKeptIndex(const QString &table, const QString &stamp)
{
    QFile f(keyedRowsFile(table));
    if (stamp.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Mapped rather than copied: the file's pages come from the page cache
    // as they are read, and no buffer of its size is filled first. The file
    // is only ever replaced whole (written aside and renamed), never cut in
    // place, so the pages mapped stay whole while they are read. Where the
    // file cannot be mapped it is read.
    const qint64 size = f.size();
    QByteArray copy;
    const char *bytes = size > 0 ? reinterpret_cast<const char *>(f.map(0, size)) : nullptr;
    if (!bytes && size > 0) {
        copy = f.readAll();
        if (copy.size() != size)
            return std::nullopt;
        bytes = copy.constData();
    }
    TKeptBytes in(bytes, bytes ? size : 0);
    const quint32 magic = in.number(), version = in.number();
    if (!in.ok() || magic != kKeyedRowsMagic || version != kKeyedRowsVersion || in.text() != stamp)
        return std::nullopt;
    const quint32 textCount = in.number();
    if (!in.ok() || !in.roomFor(textCount, 4))
        return std::nullopt;
    std::vector<QString> texts(textCount);
    for (QString &t : texts)
        t = in.text();
    // A row: its flag and seven numbers.
    const quint32 count = in.number();
    if (!in.ok() || !in.roomFor(count, 29))
        return std::nullopt;
    ZavLanguages::TIndexMaker maker(count);
    bool inRange = true;
    const auto text = [&]() -> const QString & {
        static const QString none;
        const quint32 i = in.number();
        if (i < texts.size())
            return texts[i];
        inRange = false;
        return none;
    };
    for (quint32 row = 0; row < count && inRange && in.ok(); ++row) {
        const bool hint = in.flag();
        const QString &form = text();
        const QString &obj = text();
        ZavLanguages::TRowTexts r;
        r.text = text();
        r.nl = text();
        r.en = text();
        r.fr = text();
        r.ge = text();
        maker.add(form, obj, hint, std::move(r));
    }
    if (!inRange || !in.ok() || !in.atEnd())
        return std::nullopt;
    return maker.take();
}

void trv::languages::writeKeyedRows(const QString &table, const QString &stamp, const std::vector<ZavLanguages::TKeyedRow> &rows,
                    QStringList *problems)
{
    QSaveFile f(keyedRowsFile(table));
    if (stamp.isEmpty() || !f.open(QIODevice::WriteOnly)) {
        *problems << keyedRowsFile(table) + QStringLiteral(": ") + f.errorString();
        return;
    }
    QHash<QString, quint32> numbers;
    std::vector<const QString *> texts;
    const auto number = [&](const QString &t) {
        if (const auto at = numbers.constFind(t); at != numbers.cend())
            return *at;
        const auto n = quint32(texts.size());
        numbers.insert(t, n);
        texts.push_back(&t);
        return n;
    };
    std::vector<std::array<quint32, 7>> numbered;
    numbered.reserve(rows.size());
    for (const ZavLanguages::TKeyedRow &r : rows)
        numbered.push_back({number(r.form), number(r.obj), number(r.texts.text), number(r.texts.nl), number(r.texts.en),
                            number(r.texts.fr), number(r.texts.ge)});
    QDataStream out(&f);
    out.setVersion(QDataStream::Qt_6_4);
    out.setByteOrder(QDataStream::LittleEndian);
    out << kKeyedRowsMagic << kKeyedRowsVersion << stamp << quint32(texts.size());
    for (const QString *t : texts)
        out << *t;
    out << quint32(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        out << rows[i].hint;
        for (const quint32 n : numbered[i])
            out << n;
    }
    if (out.status() != QDataStream::Ok || !f.commit())
        *problems << keyedRowsFile(table) + QStringLiteral(": ") + f.errorString();
}
