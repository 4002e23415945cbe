#include "platform/dataset/DataPacket.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetTable.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>

namespace trv {
namespace datapacket {

namespace {

[[noreturn]] void packetError(const QString &msg)
{
    throw Error(QStringLiteral("EDataPacketError"), msg);
}

void appendEscaped(QByteArray &out, const QString &s)
{
    const QByteArray u = s.toUtf8();
    for (char c : u) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "&#" + QByteArray::number(int(c)) + ';';
            else
                out += c;
        }
    }
}

QString formatValue(const FieldDef &f, const QVariant &v)
{
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: return QString::number(v.toInt());
    case FieldType::Float: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::String: return v.toString();
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::DateTime: {
        const QDateTime d = v.toDateTime();
        return d.toString(QStringLiteral("yyyyMMdd'T'HH:mm:ss")) + d.toString(QStringLiteral("zzz"));
    }
    case FieldType::Date: return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Time: {
        const QTime t = v.toTime();
        return t.toString(QStringLiteral("HH:mm:ss")) + t.toString(QStringLiteral("zzz"));
    }
    case FieldType::Blob: return QString::fromLatin1(v.toByteArray().toBase64());
    }
    return v.toString();
}

QTime parseTimeText(const QString &s)
{
    // hh:nn:sszzz, also hh:nn:ss and hh:nn:ss.zzz
    QTime t = QTime::fromString(s.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return {};
    QString ms = s.mid(8);
    if (ms.startsWith(QLatin1Char('.')) || ms.startsWith(QLatin1Char(',')))
        ms.remove(0, 1);
    if (!ms.isEmpty()) {
        bool ok = false;
        int m = ms.left(3).toInt(&ok);
        if (ok)
            t = t.addMSecs(m);
    }
    return t;
}

bool parseValue(const FieldDef &f, const QString &s, QVariant &out)
{
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        int v = s.trimmed().toInt(&ok);
        if (!ok) {
            double d = s.trimmed().toDouble(&ok);
            v = int(d);
        }
        out = v;
        return ok;
    }
    case FieldType::Float: {
        bool ok = false;
        double d = s.trimmed().toDouble(&ok);
        out = d;
        return ok;
    }
    case FieldType::String: {
        QString t = s;
        if (f.size > 0 && t.size() > f.size)
            t.truncate(f.size);
        out = t;
        return true;
    }
    case FieldType::Boolean: {
        const QString t = s.trimmed().toUpper();
        if (t == QLatin1String("TRUE") || t == QLatin1String("-1") || t == QLatin1String("1"))
            out = true;
        else if (t == QLatin1String("FALSE") || t == QLatin1String("0"))
            out = false;
        else
            return false;
        return true;
    }
    case FieldType::Date: {
        QDate d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            return false;
        out = d;
        return true;
    }
    case FieldType::DateTime: {
        QDate d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            return false;
        QTime t(0, 0);
        if (s.size() > 9) {
            t = parseTimeText(s.mid(9));
            if (!t.isValid())
                return false;
        }
        out = QDateTime(d, t);
        return true;
    }
    case FieldType::Time: {
        QTime t = parseTimeText(s);
        if (!t.isValid())
            return false;
        out = t;
        return true;
    }
    case FieldType::Blob:
        out = QByteArray::fromBase64(s.toLatin1());
        return true;
    }
    return false;
}

// Windows-1252 for 0x80..0x9F; the rest of the upper half equals Latin-1.
const char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(const QByteArray &b)
{
    QString out;
    out.reserve(b.size());
    for (char c : b) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80 && u < 0xA0)
            out += QChar(kCp1252[u - 0x80]);
        else
            out += QChar(u);
    }
    return out;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(b.mid(3));
    // The encoding named in the XML declaration, if any.
    const int declEnd = b.indexOf("?>");
    QByteArray enc;
    if (b.startsWith("<?xml") && declEnd > 0) {
        const QByteArray decl = b.left(declEnd);
        const int e = decl.indexOf("encoding=");
        if (e >= 0 && e + 10 < decl.size()) {
            const char q = decl[e + 9];
            const int close = decl.indexOf(q, e + 10);
            if (close > 0)
                enc = decl.mid(e + 10, close - e - 10).toLower();
        }
    }
    if (enc == "windows-1252" || enc == "cp1252" || enc == "iso-8859-1" || enc == "latin1")
        return fromCp1252(b);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(b);
    if (!utf8.hasError())
        return s;
    if (enc == "utf-8")
        logError(QStringLiteral("DataPacket.decodeText"), QStringLiteral("text declared UTF-8 is not; read as Windows-1252"));
    return fromCp1252(b);
}

void write(QIODevice &dev, const FieldDefList &allFields, size_t rowCount,
           const std::function<const QVariant *(size_t)> &rowAt)
{
    std::vector<int> cols;
    for (int i = 0; i < allFields.size(); ++i)
        if (allFields[i].kind != FieldKind::Calculated)
            cols.push_back(i);
    QByteArray buf;
    buf.reserve(1 << 16);
    auto flush = [&](bool force) {
        if (buf.size() < (1 << 16) && !force)
            return;
        if (dev.write(buf) != buf.size())
            packetError(QStringLiteral("write error: %1").arg(dev.errorString()));
        buf.clear();
    };
    buf += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i : cols) {
        const FieldDef &f = allFields[i];
        buf += "<FIELD attrname=\"";
        appendEscaped(buf, f.name);
        buf += "\" fieldtype=\"";
        switch (f.type) {
        case FieldType::Integer: buf += "i4\""; break;
        case FieldType::AutoInc: buf += "i4\" readonly=\"true\" SUBTYPE=\"Autoinc\""; break;
        case FieldType::Float: buf += "r8\""; break;
        case FieldType::String: buf += "string\" WIDTH=\"" + QByteArray::number(f.size > 0 ? f.size : 255) + '"'; break;
        case FieldType::Boolean: buf += "boolean\""; break;
        case FieldType::DateTime: buf += "dateTime\""; break;
        case FieldType::Date: buf += "date\""; break;
        case FieldType::Time: buf += "time\""; break;
        case FieldType::Blob: buf += "bin.hex\" SUBTYPE=\"Binary\""; break;
        }
        if (f.required)
            buf += " required=\"true\"";
        buf += "/>";
    }
    buf += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (size_t r = 0; r < rowCount; ++r) {
        const QVariant *v = rowAt(r);
        buf += "<ROW";
        for (int i : cols) {
            if (!v[i].isValid())
                continue;
            buf += ' ';
            appendEscaped(buf, allFields[i].name);
            buf += "=\"";
            appendEscaped(buf, formatValue(allFields[i], v[i]));
            buf += '"';
        }
        buf += "/>";
        flush(false);
    }
    buf += "</ROWDATA></DATAPACKET>\n";
    flush(true);
}

QByteArray toXml(const DataPacket &p)
{
    QByteArray out;
    class ByteDevice : public QIODevice {
    public:
        QByteArray &b;
        explicit ByteDevice(QByteArray &x) : b(x) { open(QIODevice::WriteOnly); }
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *d, qint64 n) override
        {
            b.append(d, n);
            return n;
        }
    } dev(out);
    write(dev, p.fields, p.rows.size(), [&](size_t i) { return p.rows[i].data(); });
    return out;
}

void saveFile(const QString &path, const FieldDefList &fields, size_t rowCount,
              const std::function<const QVariant *(size_t)> &rowAt)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        packetError(QStringLiteral("cannot write '%1': %2").arg(path, f.errorString()));
    try {
        write(f, fields, rowCount, rowAt);
    } catch (...) {
        f.cancelWriting();
        throw;
    }
    if (!f.commit())
        packetError(QStringLiteral("cannot save '%1': %2").arg(path, f.errorString()));
}

void saveFile(const QString &path, const DataPacket &p)
{
    saveFile(path, p.fields, p.rows.size(), [&](size_t i) { return p.rows[i].data(); });
}

DataPacket fromXml(const QByteArray &bytes, const QString &source)
{
    const QString where = source.isEmpty() ? QStringLiteral("data packet") : QStringLiteral("'%1'").arg(source);
    DataPacket p;
    QXmlStreamReader xml(decodeText(bytes));
    bool sawPacket = false, sawRowData = false, sawEnd = false;
    std::vector<QString> attrNames; // per field, for lookups
    int previousKept = -1;
    while (!xml.atEnd()) {
        const auto tok = xml.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("DATAPACKET")) {
                sawPacket = true;
            } else if (name == QLatin1String("FIELD")) {
                const auto a = xml.attributes();
                FieldDef f;
                f.name = a.value(QLatin1String("attrname")).toString();
                const QString type = a.value(QLatin1String("fieldtype")).toString().toLower();
                const QString sub = a.value(QLatin1String("SUBTYPE")).toString();
                f.size = a.value(QLatin1String("WIDTH")).toInt();
                f.required = a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                if (type == QLatin1String("i4") || type == QLatin1String("i2") || type == QLatin1String("i1") ||
                    type == QLatin1String("i8") || type == QLatin1String("ui1") || type == QLatin1String("ui2") ||
                    type == QLatin1String("ui4"))
                    f.type = sub.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0 ? FieldType::AutoInc
                                                                                               : FieldType::Integer;
                else if (type == QLatin1String("r8") || type == QLatin1String("r4") || type.startsWith(QLatin1String("fixed")))
                    f.type = FieldType::Float;
                else if (type.startsWith(QLatin1String("string")))
                    f.type = FieldType::String;
                else if (type == QLatin1String("boolean"))
                    f.type = FieldType::Boolean;
                else if (type == QLatin1String("date"))
                    f.type = FieldType::Date;
                else if (type == QLatin1String("datetime") || type == QLatin1String("sqldatetime"))
                    f.type = FieldType::DateTime;
                else if (type == QLatin1String("time"))
                    f.type = FieldType::Time;
                else if (type == QLatin1String("bin.hex"))
                    f.type = (sub == QLatin1String("Text") || sub == QLatin1String("WideText")) ? FieldType::String
                                                                                                 : FieldType::Blob;
                else
                    continue; // nested datasets and the like are not ours
                if (f.name.isEmpty())
                    packetError(QStringLiteral("%1: a FIELD without attrname (line %2)").arg(where).arg(xml.lineNumber()));
                p.fields.append(f);
                attrNames.push_back(f.name);
            } else if (name == QLatin1String("ROWDATA")) {
                sawRowData = true;
            } else if (name == QLatin1String("ROW")) {
                const auto a = xml.attributes();
                const int state = a.value(QLatin1String("RowState")).toInt();
                if (state & 2)
                    continue; // a deleted row
                std::vector<QVariant> vals(size_t(p.fields.size()));
                bool mergeInto = (state & 8) && previousKept >= 0;
                for (const auto &attr : a) {
                    const QString an = attr.name().toString();
                    const int fi = indexOfField(p.fields, an);
                    if (fi < 0)
                        continue; // an extra attribute
                    QVariant out;
                    if (!parseValue(p.fields[fi], attr.value().toString(), out))
                        packetError(QStringLiteral("%1: value '%2' of field '%3' is not valid (line %4)")
                                        .arg(where, attr.value().toString(), an)
                                        .arg(xml.lineNumber()));
                    vals[size_t(fi)] = out;
                }
                if (mergeInto) {
                    // A change-log row carries only the changed values of the row before it.
                    auto &target = p.rows[size_t(previousKept)];
                    for (size_t i = 0; i < vals.size(); ++i)
                        if (vals[i].isValid())
                            target[i] = vals[i];
                } else {
                    p.rows.push_back(std::move(vals));
                    previousKept = int(p.rows.size()) - 1;
                }
            }
        } else if (tok == QXmlStreamReader::EndElement && xml.name() == QLatin1String("DATAPACKET")) {
            sawEnd = true;
        }
    }
    if (xml.hasError())
        packetError(QStringLiteral("%1 is damaged: %2 (line %3, column %4)")
                        .arg(where, xml.errorString())
                        .arg(xml.lineNumber())
                        .arg(xml.columnNumber()));
    if (!sawPacket || !sawEnd)
        packetError(QStringLiteral("%1 is not a complete data packet").arg(where));
    Q_UNUSED(sawRowData);
    return p;
}

DataPacket loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("EFOpenError"), QStringLiteral("cannot open '%1': %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("EReadError"), QStringLiteral("cannot read '%1': %2").arg(path, f.errorString()));
    return fromXml(bytes, path);
}

} // namespace datapacket

// ---------------------------------------------------------------- DataSet file members

static std::vector<const DataSetRow *> rowsInOrder(const DataSetTable &t)
{
    std::vector<const DataSetRow *> rows;
    rows.reserve(t.rows.size());
    for (const auto &r : t.rows)
        rows.push_back(r.get());
    std::sort(rows.begin(), rows.end(), [](const DataSetRow *a, const DataSetRow *b) { return a->order < b->order; });
    return rows;
}

void DataSet::saveToFile(const QString &path)
{
    checkActive();
    checkBrowseMode();
    const QString target = path.isEmpty() ? m_fileName : path;
    if (target.isEmpty())
        raise(QStringLiteral("no file name to save to"));
    const auto rows = rowsInOrder(*m_table);
    datapacket::saveFile(target, m_table->defs, rows.size(), [&](size_t i) { return rows[i]->v.data(); });
}

QByteArray DataSet::saveToXml()
{
    checkActive();
    checkBrowseMode();
    const auto rows = rowsInOrder(*m_table);
    QByteArray out;
    DataPacket p;
    p.fields = m_table->defs;
    p.rows.reserve(rows.size());
    for (const DataSetRow *r : rows)
        p.rows.push_back(r->v);
    return datapacket::toXml(p);
}

void DataSet::loadFromXml(const QByteArray &xml)
{
    DataPacket p = datapacket::fromXml(xml, name());
    if (active())
        close();
    openWith(p.fields, std::move(p.rows));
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
        if (e.className() == QLatin1String("EDataPacketError")) {
            // Keep the damaged file: move it aside so that nothing writes over it.
            const QString aside = source + QStringLiteral(".damaged-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
            if (QFile::rename(source, aside))
                logError(name() + QStringLiteral(".LoadFromFile"),
                         QStringLiteral("%1; kept as '%2'").arg(e.message(), QFileInfo(aside).fileName()));
        }
        raise(e.message(), e.className());
    }
    if (active()) {
        // Replace the rows, not the file: the file name stays as it is.
        const QString keep = m_fileName;
        m_fileName.clear();
        close();
        m_fileName = keep;
    }
    openWith(p.fields, std::move(p.rows));
}

} // namespace trv
