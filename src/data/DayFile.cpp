#include "data/DayFile.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <condition_variable>
#include <cerrno>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// The last rows are found within this much of the file's end: far more
// than one save writes, so a write cut off half-way lies inside it.
constexpr qint64 kEndScan = 4 * 1024 * 1024;
// The packet's head (declaration, fields, <ROWDATA>) lies within this.
constexpr qint64 kHeadScan = 64 * 1024;

// Rows of values in the order of the file's fields, one after the other.
struct Rows {
    std::vector<QVariant> values;
    size_t width = 0;
    size_t count() const { return width ? values.size() / width : 0; }
    bool empty() const { return values.empty(); }
};

// One thread for every day file's writes: saves run one at a time in the
// order they were handed over, and a slow disk holds up none of the
// program's other pool tasks.
QThreadPool &writerThread()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// The file's written bytes to the disk. The rows stay written either way (a
// second write would double them); a failed sync is logged, as a crash
// before the disk has them could still lose them.
void syncToDisk(QFile &f, const QString &where)
{
    if (::fdatasync(f.handle()) != 0)
        trv::logError(where, QStringLiteral("EInOutError: %1: %2").arg(f.fileName(), qt_error_string(errno)));
}

// The rows as the packet writer writes them, between <ROWDATA> and the tail.
QByteArray rowsXml(const Rows &values, const trv::FieldDefList &fields)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    trv::datapacket::write(buf, fields, values.count(), [&](size_t i) { return values.values.data() + i * values.width; });
    const int from = out.indexOf("<ROWDATA>");
    const int to = out.lastIndexOf("</ROWDATA>");
    if (from < 0 || to < from)
        throw trv::Error(QStringLiteral("EDataPacketError"), QStringLiteral("packet writer gave no rows"));
    return out.mid(from + 9, to - from - 9);
}

// The file's place and end, as opening found it or the last write left it.
struct FileState {
    QString path;
    trv::FieldDefList fields;
    qint64 tailAt = 0; // where the closing tags begin
};

bool startNew(FileState &s, const QString &where)
{
    try {
        trv::datapacket::saveFile(s.path, s.fields, 0, [](size_t) -> const QVariant * { return nullptr; });
    } catch (const std::exception &e) {
        trv::logException(where + QStringLiteral("/RetryOpening ") + s.path, e);
        return false;
    }
    s.tailAt = QFileInfo(s.path).size() - TDayFile::Tail().size();
    return true;
}

// Finds the end of the rows of the file at s.path, cutting a write that was
// cut off back to its last whole row, or moving a file that is no packet of
// these fields aside. Returns the file's row count, -1 when it cannot be
// written. `now` names the copy moved aside.
int mend(FileState &s, const QString &where, const QDateTime &now)
{
    const QByteArray &tail = TDayFile::Tail();
    QFile f(s.path);
    if (!f.open(QIODevice::ReadWrite)) {
        trv::logError(where + QStringLiteral("/Opening ") + s.path, QStringLiteral("EFOpenError: %1").arg(f.errorString()));
        return -1;
    }
    const qint64 size = f.size();
    const QByteArray head = f.read(std::min(size, kHeadScan));
    const int rowData = head.indexOf("<ROWDATA>");
    bool fieldsOk = head.contains("<DATAPACKET") && rowData > 0;
    for (const trv::FieldDef &fd : s.fields)
        if (fieldsOk && fd.name != QLatin1String("Origin")) // files before Origin lack it
            fieldsOk = head.left(rowData).contains("attrname=\"" + fd.name.toUtf8() + '"');
    if (!fieldsOk) {
        // Not a packet of this file's fields: kept aside, a new one begins.
        f.close();
        const QString aside = s.path + QStringLiteral(".unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::rename(s.path, aside)) {
            trv::logError(where, QStringLiteral("%1 cannot be read nor moved aside; left as it is").arg(s.path));
            return -1;
        }
        trv::logError(where, QStringLiteral("%1 cannot be read; kept as '%2'").arg(s.path, QFileInfo(aside).fileName()));
        return startNew(s, where) ? 0 : -1;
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
        s.tailAt = endFrom + close;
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
        if (!f.resize(cut) || !f.seek(cut) || f.write(tail) != tail.size() || !f.flush()) {
            trv::logError(where + QStringLiteral("/Opening ") + s.path,
                          QStringLiteral("EInOutError: cannot mend: %1").arg(f.errorString()));
            return -1;
        }
        s.tailAt = cut;
        trv::logError(where + QStringLiteral("/Opening ") + s.path,
                      QStringLiteral("the file was cut off after byte %1 of %2; mended after its last whole row").arg(cut).arg(size));
    }
    // The rows so far: the running number of the last one.
    int rows = 0;
    if (lastRow >= 0) {
        const int nr = end.indexOf("Nr=\"", lastRow);
        const int q = nr >= 0 ? end.indexOf('"', nr + 4) : -1;
        if (nr >= 0 && q > nr)
            rows = end.mid(nr + 4, q - nr - 4).toInt();
    }
    if (lastRow >= 0 && rows <= 0) {
        // No number on the last row: count them.
        f.seek(0);
        rows = int(f.readAll().count("<ROW "));
    }
    return rows;
}

} // namespace

// What the GUI thread and the writer thread share. The file state belongs
// to the writer thread while saves are pending, to the GUI thread when none
// are (Open and Close wait for that).
struct TDayFile::Writer {
    std::mutex lock;
    std::condition_variable idle;
    int pending = 0;  // saves handed over, not finished
    Rows kept;        // rows a failed write could not place, oldest first
    // Rows written, handed back so that the GUI thread, which made their
    // texts, frees them: freeing another thread's memory contends for the
    // allocator's lock with everything the GUI thread allocates meanwhile.
    std::vector<Rows> written;
    FileState file;

    // On the writer thread: the rows kept, then `rows`, at the file's end.
    void write(Rows rows, const QString &where, const QDateTime &now)
    {
        {
            std::lock_guard<std::mutex> g(lock);
            if (!kept.empty()) {
                kept.values.insert(kept.values.end(), std::make_move_iterator(rows.values.begin()),
                                   std::make_move_iterator(rows.values.end()));
                rows = std::move(kept);
                kept = Rows{};
            }
        }
        const bool done = rows.empty() || writeOut(rows, where, now);
        std::lock_guard<std::mutex> g(lock);
        if (!done)
            kept = std::move(rows);
        else if (!rows.empty())
            written.push_back(std::move(rows));
        --pending;
        idle.notify_all();
    }

    bool writeOut(const Rows &rows, const QString &where, const QDateTime &now)
    {
        const QByteArray &tail = Tail();
        QByteArray add;
        try {
            add = rowsXml(rows, file.fields);
        } catch (const std::exception &e) {
            trv::logException(where, e);
            return false;
        }
        QFile f(file.path);
        if (!f.open(QIODevice::ReadWrite)) {
            trv::logError(where, QStringLiteral("EFOpenError: %1: %2").arg(file.path, f.errorString()));
            return false;
        }
        // Someone else wrote the file since: find its end again.
        if (f.size() != file.tailAt + tail.size() || !f.seek(file.tailAt) || f.read(tail.size()) != tail) {
            f.close();
            if (mend(file, where, now) < 0)
                return false;
            if (!f.open(QIODevice::ReadWrite)) {
                trv::logError(where, QStringLiteral("EFOpenError: %1: %2").arg(file.path, f.errorString()));
                return false;
            }
        }
        add += tail;
        if (!f.seek(file.tailAt) || f.write(add) != add.size() || !f.flush()) {
            const QString why = f.errorString();
            // Whatever part went out: the file ends whole again where it did.
            f.resize(file.tailAt);
            f.seek(file.tailAt);
            f.write(tail);
            f.flush();
            trv::logError(where, QStringLiteral("EInOutError: %1: %2").arg(file.path, why));
            return false;
        }
        file.tailAt += add.size() - tail.size();
        syncToDisk(f, where);
        return true;
    }

    // On the writer thread: a mended file to the disk.
    void sync(const QString &path)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            syncToDisk(f, QStringLiteral("TDayFile.Sync"));
        else
            trv::logError(QStringLiteral("TDayFile.Sync"), QStringLiteral("EFOpenError: %1: %2").arg(path, f.errorString()));
        std::lock_guard<std::mutex> g(lock);
        --pending;
        idle.notify_all();
    }

    // On the GUI thread.
    void freeWritten()
    {
        std::vector<Rows> done;
        {
            std::lock_guard<std::mutex> g(lock);
            done.swap(written);
        }
    }

    void waitIdle()
    {
        std::unique_lock<std::mutex> g(lock);
        idle.wait(g, [this] { return pending == 0; });
    }
};

TDayFile::TDayFile() : m_writer(std::make_shared<Writer>()) {}

TDayFile::~TDayFile()
{
    // Nothing handed over is lost when the program closes.
    if (IsOpen() && !Flush())
        trv::logError(QStringLiteral("TDayFile.Close"), QStringLiteral("%1: rows that could not be written are lost").arg(m_path));
    m_writer->waitIdle();
}

const QByteArray &TDayFile::Tail()
{
    static const QByteArray t("</ROWDATA></DATAPACKET>\n");
    return t;
}

bool TDayFile::Open(const QString &path, const trv::FieldDefList &fields, const QString &where)
{
    Close();
    m_writer->waitIdle();
    FileState &s = m_writer->file;
    s = FileState{path, fields, 0};
    m_rows = 0;
    const QFileInfo fi(path);
    bool ok = false;
    if (!fi.exists()) {
        ok = startNew(s, where);
    } else if (fi.size() < 10) {
        trv::logError(where + QStringLiteral("/File corrupt ") + path, QStringLiteral("%1 bytes").arg(fi.size()));
        // Too short to hold a single field: nothing in it to keep.
        QFile::remove(path);
        ok = startNew(s, where);
    } else {
        const int rows = mend(s, where, trv::clock().now());
        ok = rows >= 0;
        m_rows = std::max(0, rows);
        if (ok) {
            {
                std::lock_guard<std::mutex> g(m_writer->lock);
                ++m_writer->pending;
            }
            std::shared_ptr<Writer> w = m_writer;
            writerThread().start([w, path] { w->sync(path); });
        }
    }
    if (ok)
        m_path = path;
    return ok;
}

void TDayFile::Close()
{
    // The day's last rows reach its file before another day's file opens.
    // Rows that cannot be written there go to the next file opened.
    if (IsOpen() && !Flush())
        trv::logError(QStringLiteral("TDayFile.Close"), QStringLiteral("%1: rows that could not be written wait for the next file").arg(m_path));
    m_path.clear();
    m_rows = 0;
}

bool TDayFile::Append(trv::DataSet &rows, const QString &where)
{
    if (!IsOpen())
        return false;
    const int n = rows.recordCount();
    if (n == 0)
        return true;
    // A copy of the values is all the window thread does; the writer turns
    // them into XML and writes them.
    Rows values;
    try {
        const trv::FieldDefList &fields = m_writer->file.fields;
        std::vector<int> at;
        at.reserve(size_t(fields.size()));
        for (const trv::FieldDef &f : fields)
            at.push_back(rows.fieldByName(f.name).index());
        values.width = at.size();
        values.values.reserve(size_t(n) * at.size());
        for (int r = 0; r < n; ++r)
            for (int i : at)
                values.values.push_back(rows.valueAt(r, i));
    } catch (const std::exception &e) {
        trv::logException(where, e);
        return false;
    }
    {
        std::lock_guard<std::mutex> g(m_writer->lock);
        ++m_writer->pending;
    }
    std::shared_ptr<Writer> w = m_writer;
    const QDateTime now = trv::clock().now();
    writerThread().start([w, values = std::move(values), where, now]() mutable { w->write(std::move(values), where, now); });
    m_rows += n;
    m_writer->freeWritten();
    return true;
}

bool TDayFile::Waiting() const
{
    std::lock_guard<std::mutex> g(m_writer->lock);
    return !m_writer->kept.empty();
}

bool TDayFile::Flush()
{
    m_writer->waitIdle();
    bool retry = false;
    {
        std::lock_guard<std::mutex> g(m_writer->lock);
        retry = !m_writer->kept.empty() && IsOpen();
        if (retry)
            ++m_writer->pending;
    }
    if (retry) {
        std::shared_ptr<Writer> w = m_writer;
        const QDateTime now = trv::clock().now();
        const QString where = QStringLiteral("TDayFile.Flush");
        writerThread().start([w, where, now] { w->write(Rows{}, where, now); });
        m_writer->waitIdle();
    }
    m_writer->freeWritten();
    std::lock_guard<std::mutex> g(m_writer->lock);
    return m_writer->kept.empty();
}
