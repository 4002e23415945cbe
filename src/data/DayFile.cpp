#include "data/DayFile.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataPacket.h"
#include "platform/log/Log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRunnable>
#include <QThreadPool>
#include <unistd.h>

namespace {

// The last rows are found within this much of the file's end: far more
// than one save writes, so a write cut off half-way lies inside it.
constexpr qint64 kEndScan = 4 * 1024 * 1024;
// The packet's head (declaration, fields, <ROWDATA>) lies within this.
constexpr qint64 kHeadScan = 64 * 1024;

QByteArray rowsXml(trv::DataSet &rows, const trv::FieldDefList &fields)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // The rows as the packet writer writes them, between <ROWDATA> and the tail.
    rows.disableControls();
    std::vector<std::vector<QVariant>> values;
    values.reserve(size_t(rows.recordCount()));
    for (rows.first(); !rows.eof(); rows.next()) {
        std::vector<QVariant> v;
        v.reserve(size_t(fields.size()));
        for (const trv::FieldDef &f : fields)
            v.push_back(rows.fieldByName(f.name).value());
        values.push_back(std::move(v));
    }
    rows.enableControls();
    trv::datapacket::write(buf, fields, values.size(), [&](size_t i) { return values[i].data(); });
    const int from = out.indexOf("<ROWDATA>");
    const int to = out.lastIndexOf("</ROWDATA>");
    if (from < 0 || to < from)
        throw trv::Error(QStringLiteral("EDataPacketError"), QStringLiteral("packet writer gave no rows"));
    return out.mid(from + 9, to - from - 9);
}

// Hands the written bytes to the disk off the window thread, on a thread of
// its own (a slow disk must not hold up the program's other pool tasks).
void syncLater(const QFile &f)
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    const int fd = ::dup(f.handle());
    if (fd < 0)
        return;
    pool->start([fd] {
        ::fdatasync(fd);
        ::close(fd);
    });
}

} // namespace

const QByteArray &TDayFile::Tail()
{
    static const QByteArray t("</ROWDATA></DATAPACKET>\n");
    return t;
}

bool TDayFile::Open(const QString &path, const trv::FieldDefList &fields, const QString &where)
{
    m_path = path;
    m_fields = fields;
    m_rows = 0;
    m_tailAt = 0;
    const QFileInfo fi(path);
    if (!fi.exists())
        return startNew(where);
    if (fi.size() < 10) {
        trv::logError(where + QStringLiteral("/File corrupt ") + path, QStringLiteral("%1 bytes").arg(fi.size()));
        // Too short to hold a single field: nothing in it to keep.
        QFile::remove(path);
        return startNew(where);
    }
    return mend(where);
}

void TDayFile::Close()
{
    m_path.clear();
    m_rows = 0;
    m_tailAt = 0;
}

bool TDayFile::startNew(const QString &where)
{
    try {
        trv::datapacket::saveFile(m_path, m_fields, 0, [](size_t) -> const QVariant * { return nullptr; });
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/RetryOpening ") + m_path, e);
        m_path.clear();
        return false;
    }
    m_tailAt = QFileInfo(m_path).size() - Tail().size();
    m_rows = 0;
    return true;
}

bool TDayFile::mend(const QString &where)
{
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite)) {
        trv::logError(where + QStringLiteral("/Opening ") + m_path, QStringLiteral("EFOpenError: %1").arg(f.errorString()));
        m_path.clear();
        return false;
    }
    const qint64 size = f.size();
    const QByteArray head = f.read(std::min(size, kHeadScan));
    const int rowData = head.indexOf("<ROWDATA>");
    bool fieldsOk = head.contains("<DATAPACKET") && rowData > 0;
    for (const trv::FieldDef &fd : m_fields)
        if (fieldsOk && fd.name != QLatin1String("Origin")) // files before Origin lack it
            fieldsOk = head.left(rowData).contains("attrname=\"" + fd.name.toUtf8() + '"');
    if (!fieldsOk) {
        // Not a packet of this file's fields: kept aside, a new one begins.
        f.close();
        const QString aside = m_path + QStringLiteral(".unreadable-")
                              + trv::clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(m_path, aside)) {
            trv::logError(where, QStringLiteral("%1 cannot be read nor moved aside; left as it is").arg(m_path));
            m_path.clear();
            return false;
        }
        trv::logError(where, QStringLiteral("%1 cannot be read; kept as '%2'").arg(m_path, QFileInfo(aside).fileName()));
        return startNew(where);
    }

    const qint64 endFrom = std::max<qint64>(rowData + 9, size - kEndScan);
    f.seek(endFrom);
    const QByteArray end = f.readAll();
    // A whole packet ends with the closing tags (and white space).
    const int close = end.lastIndexOf("</ROWDATA>");
    bool whole = false;
    if (close >= 0) {
        const QByteArray rest = end.mid(close + 10).trimmed();
        whole = rest == "</DATAPACKET>";
    }
    qint64 cut = 0;
    int lastRow = -1;
    if (whole) {
        m_tailAt = endFrom + close;
        lastRow = end.lastIndexOf("<ROW ", close);
    } else {
        // Cut off while rows were written: back to the last whole row.
        lastRow = end.lastIndexOf("<ROW ");
        while (lastRow >= 0) {
            const int endOfRow = end.indexOf("/>", lastRow);
            const int nextTag = end.indexOf('<', lastRow + 1);
            if (endOfRow >= 0 && (nextTag < 0 || nextTag > endOfRow) && !end.mid(lastRow, endOfRow - lastRow).contains('\0')) {
                cut = endFrom + endOfRow + 2;
                break;
            }
            lastRow = lastRow > 0 ? end.lastIndexOf("<ROW ", lastRow - 1) : -1;
        }
        if (lastRow < 0)
            cut = rowData + 9; // no whole row left in the scanned end
        if (!f.resize(cut) || !f.seek(cut) || f.write(Tail()) != Tail().size() || !f.flush()) {
            trv::logError(where + QStringLiteral("/Opening ") + m_path,
                          QStringLiteral("EInOutError: cannot mend: %1").arg(f.errorString()));
            m_path.clear();
            return false;
        }
        m_tailAt = cut;
        trv::logError(where + QStringLiteral("/Opening ") + m_path,
                      QStringLiteral("the file was cut off after byte %1 of %2; mended after its last whole row").arg(cut).arg(size));
    }
    // The rows so far: the running number of the last one.
    m_rows = 0;
    if (lastRow >= 0) {
        const int nr = end.indexOf("Nr=\"", lastRow);
        const int q = nr >= 0 ? end.indexOf('"', nr + 4) : -1;
        if (nr >= 0 && q > nr)
            m_rows = end.mid(nr + 4, q - nr - 4).toInt();
    }
    if (lastRow >= 0 && m_rows <= 0) {
        // No number on the last row: count them.
        f.seek(0);
        m_rows = int(f.readAll().count("<ROW "));
    }
    syncLater(f);
    return true;
}

bool TDayFile::Append(trv::DataSet &rows, const QString &where)
{
    if (!IsOpen())
        return false;
    if (rows.recordCount() == 0)
        return true;
    QByteArray add;
    try {
        add = rowsXml(rows, m_fields);
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite)) {
        trv::logError(where, QStringLiteral("EFOpenError: %1: %2").arg(m_path, f.errorString()));
        return false;
    }
    // Someone else wrote the file since: find its end again.
    if (f.size() != m_tailAt + Tail().size() || !f.seek(m_tailAt) || f.read(Tail().size()) != Tail()) {
        f.close();
        if (!mend(where))
            return false;
        f.open(QIODevice::ReadWrite);
    }
    add += Tail();
    if (!f.seek(m_tailAt) || f.write(add) != add.size() || !f.flush()) {
        const QString why = f.errorString();
        // Whatever part went out: the file ends whole again where it did.
        f.resize(m_tailAt);
        f.seek(m_tailAt);
        f.write(Tail());
        f.flush();
        trv::logError(where, QStringLiteral("EInOutError: %1: %2").arg(m_path, why));
        return false;
    }
    m_tailAt += add.size() - Tail().size();
    m_rows += rows.recordCount();
    syncLater(f);
    return true;
}
