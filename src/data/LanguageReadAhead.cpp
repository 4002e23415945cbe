// The reads of the table files on workers: ahead of the start's first
// screen, and of the rows when the table is first browsed.
#include "data/TRV_Languages.h"
#include "data/LanguageShared.h"
#include "platform/core/Paths.h"
#include "platform/dataset/DataPacket.h"
#include "platform/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cstdlib>
#include <optional>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif


// A file's size and time, empty when it is missing. The shipped table's,
// as last taken into a table, is kept beside the table, so that a start
// reads the shipped table only when it is another than the one taken last.
QString trv::languages::fileStamp(const QString &file)
{
    const QFileInfo fi(file);
    return fi.exists() ? QStringLiteral("%1 %2").arg(fi.size()).arg(fi.lastModified().toMSecsSinceEpoch()) : QString();
}

namespace {

QString stampFile(const QString &table)
{
    return table + QStringLiteral(".shipped");
}

QString takenStamp(const QString &table)
{
    QFile f(stampFile(table));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

void trv::languages::rememberTaken(const QString &table, const QString &stamp)
{
    QSaveFile f(stampFile(table));
    if (!f.open(QIODevice::WriteOnly) || f.write(stamp.toUtf8()) < 0 || !f.commit())
        trv::logError(QStringLiteral("ZavLanguages.DataModuleCreate/stamp"),
                      QStringLiteral("%1: %2").arg(stampFile(table), f.errorString()));
}

namespace {

// Whether a packet's columns are all the table's own (a table of other
// columns is looked at by the window thread, which tells the user).
bool fitsTable(const trv::DataPacket &p)
{
    const trv::FieldDefList defs = ZavLanguages::LanguageFields();
    for (const trv::FieldDef &f : p.fields)
        if (std::none_of(defs.begin(), defs.end(), [&f](const trv::FieldDef &d) { return d.name.compare(f.name, Qt::CaseInsensitive) == 0; }))
            return false;
    return true;
}

// Room on a worker's heap for the look-ups, made at once. glibc gives a
// worker thread a heap of its own that grows a page at a time as it
// fills: each step a call into the kernel that holds the process's memory
// map against the window thread's page faults, and each new page faulted
// in alone when first written. The look-ups are some megabytes in many
// small pieces, so their room is taken in one go, in blocks small enough
// to come from that heap (not from mappings of their own), its pages made
// present in one call where the kernel can, and the blocks freed again
// into one free stretch that the look-ups' pieces are then cut from. The
// last block stays taken while the room lives, so that the heap does not
// hand the freed stretch back to the system at once.
class TWorkerHeapRoom {
public:
    explicit TWorkerHeapRoom(qint64 bytes)
    {
        constexpr size_t block = 112 * 1024;
        std::vector<char *> blocks;
        blocks.reserve(size_t(std::max<qint64>(bytes, 0)) / block + 1);
        for (qint64 taken = 0; taken < bytes; taken += qint64(block)) {
            auto *b = static_cast<char *>(std::malloc(block));
            if (!b)
                break;
            blocks.push_back(b);
        }
        if (blocks.empty())
            return;
        // The highest block, next to the heap's end, is the one held.
        std::sort(blocks.begin(), blocks.end());
        makePresent(blocks, block);
        m_held = blocks.back();
        blocks.pop_back();
        for (char *b : blocks)
            std::free(b);
    }
    ~TWorkerHeapRoom() { std::free(m_held); }
    TWorkerHeapRoom(const TWorkerHeapRoom &) = delete;
    TWorkerHeapRoom &operator=(const TWorkerHeapRoom &) = delete;

private:
    // The pages of each run of neighbouring blocks (sorted; a block's
    // bookkeeping lies between it and the next) written present in one
    // call; nothing where the kernel has no such call (the pages then
    // fault in as used).
    static void makePresent(const std::vector<char *> &blocks, size_t block)
    {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
        const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
        if (page == 0 || page == uintptr_t(-1))
            return;
        const auto present = [page](const char *from, const char *to) {
            const uintptr_t start = (uintptr_t(from) + page - 1) & ~(page - 1);
            const uintptr_t end = uintptr_t(to) & ~(page - 1);
            if (end > start && madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE) != 0)
                return false;
            return true;
        };
        const char *runStart = blocks.front();
        for (size_t i = 1; i <= blocks.size(); ++i) {
            if (i < blocks.size() && size_t(blocks[i] - blocks[i - 1]) <= block + 64)
                continue;
            if (!present(runStart, blocks[i - 1] + block))
                return; // the kernel has no such call: no other run fares better
            if (i < blocks.size())
                runStart = blocks[i];
        }
#else
        Q_UNUSED(blocks);
        Q_UNUSED(block);
#endif
    }

    char *m_held = nullptr;
};

QFuture<trv::languages::TTableRead> &readAhead()
{
    static QFuture<trv::languages::TTableRead> ahead;
    return ahead;
}

} // namespace

trv::languages::TTableRead trv::languages::readTable(const QString &file, const QString &shipped)
{
    trv::languages::TTableRead r;
    r.file = file;
    r.shipped = shipped;
    r.shippedNow = fileStamp(shipped);
    const bool ownShipped = QFileInfo(shipped).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
    // The shipped table used as the table itself has nothing to take.
    r.shippedNew = !ownShipped && !r.shippedNow.isEmpty() && r.shippedNow != takenStamp(file);
    QFileInfo fi(file);
    if (!fi.exists() && r.shippedNew && QFileInfo(fi.absolutePath()).isDir()) {
        // No table yet: the shipped one seeds it, and is then the one taken.
        if (QFile::copy(shipped, file)) {
            r.seeded = true;
            r.shippedNew = false;
            rememberTaken(file, r.shippedNow);
            fi.refresh();
        } else {
            r.problems << QStringLiteral("cannot copy %1 to %2").arg(shipped, file);
        }
    }
    // The table as its look-ups kept beside it, when they are in step.
    const QString stamp = fileStamp(file);
    if (!r.shippedNew) {
        if (std::optional<ZavLanguages::TIndex> kept = readKeptIndex(file, stamp)) {
            r.ok = true;
            r.rowsUnread = true;
            r.index = std::move(kept);
            return r;
        }
    }
    if (fi.isFile() && fi.size() > 0 && fi.size() <= 64 * 1024 * 1024) {
        try {
            r.packet = trv::datapacket::loadFile(file);
            r.ok = r.packet.complete;
        } catch (const std::exception &e) {
            // The start looks at it again and tells what is wrong.
            r.problems << file + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    if (r.ok && !r.shippedNew && fitsTable(r.packet)) {
        std::vector<ZavLanguages::TKeyedRow> rows = keyedRows(r.packet);
        writeKeyedRows(file, stamp, rows, &r.problems);
        r.index = ZavLanguages::BuildIndex(std::move(rows));
    }
    if (r.ok && r.shippedNew) {
        try {
            r.shippedPacket = trv::datapacket::loadFile(shipped);
        } catch (const std::exception &e) {
            r.problems << shipped + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
    return r;
}

std::optional<ZavLanguages::TIndex> trv::languages::readIndexAsItIs(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.isFile() || fi.size() <= 0 || fi.size() > 64 * 1024 * 1024)
        return std::nullopt;
    if (std::optional<ZavLanguages::TIndex> kept = readKeptIndex(file, fileStamp(file)))
        return kept;
    try {
        const trv::DataPacket packet = trv::datapacket::loadFile(file);
        if (!packet.complete || !fitsTable(packet))
            return std::nullopt;
        return ZavLanguages::BuildIndex(keyedRows(packet));
    } catch (const std::exception &e) {
        trv::logInfo(QStringLiteral("ZavLanguages.readIndexAsItIs: ") + file + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<trv::languages::TTableRead> trv::languages::takeReadAhead(const QString &file)
{
    QFuture<trv::languages::TTableRead> &ahead = readAhead();
    if (!ahead.isValid())
        return std::nullopt;
    trv::languages::TTableRead r = ahead.takeResult();
    ahead = QFuture<trv::languages::TTableRead>();
    if (QFileInfo(r.file).absoluteFilePath() != QFileInfo(file).absoluteFilePath())
        return std::nullopt;
    return r;
}

void ZavLanguages::ReadAhead(const QString &fileName)
{
    const QString file = fileName.isEmpty() ? DefaultFileName() : fileName;
    const QString shipped = trv::paths::resourceFile(QStringLiteral("Languages.xml"));
    if (!readAhead().isValid())
        readAhead() = QtConcurrent::run([file, shipped] {
            // About four bytes of look-ups for each byte kept beside the
            // table (the table's XML, read when they are out of step, takes
            // more; the room is only where it starts).
            const TWorkerHeapRoom room(QFileInfo(trv::languages::keyedRowsFile(file)).size() * 4);
            return trv::languages::readTable(file, shipped);
        });
}

void ZavLanguages::WhenReadAhead(QObject *context, std::function<void()> done)
{
    if (!context || !done)
        return;
    QFuture<trv::languages::TTableRead> &ahead = readAhead();
    if (!ahead.isValid()) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    // A future already over reports it as soon as it is watched.
    auto *watch = new QFutureWatcher<trv::languages::TTableRead>(context);
    QObject::connect(watch, &QFutureWatcherBase::finished, context, [watch, done = std::move(done)] {
        watch->deleteLater();
        done();
    });
    watch->setFuture(ahead);
}

// The rows of the table file as a worker read them, or why it could not.
struct ZavLanguages::TRowsRead {
    struct TResult {
        std::shared_ptr<trv::DataPacket> packet;
        QString error;
    };
    QFuture<TResult> future;
    // Who waits for them: called once the rows are in hand.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

void ZavLanguages::ReadRowsInBackground(QObject *context, std::function<void()> done)
{
    if (!context || !done)
        return;
    if (!m_rowsUnread) {
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
        return;
    }
    if (!m_rowsRead) {
        auto read = std::make_shared<TRowsRead>();
        const QString file = m_fileName;
        read->future = QtConcurrent::run([file] {
            TRowsRead::TResult r;
            try {
                r.packet = std::make_shared<trv::DataPacket>(trv::datapacket::loadFile(file));
            } catch (const std::exception &e) {
                r.error = QString::fromUtf8(e.what());
            }
            return r;
        });
        // Watched by the table itself: the rows are taken when they come,
        // whoever asked for them, and not at all once the table is gone.
        auto *watch = new QFutureWatcher<TRowsRead::TResult>(&cdsLanguages);
        QObject::connect(watch, &QFutureWatcherBase::finished, &cdsLanguages, [this, watch] {
            watch->deleteLater();
            takeRowsRead();
        });
        m_rowsRead = read;
        watch->setFuture(read->future);
    }
    m_rowsRead->waiting.emplace_back(QPointer<QObject>(context), std::move(done));
}

void ZavLanguages::takeRowsRead()
{
    const std::shared_ptr<TRowsRead> read = std::move(m_rowsRead);
    if (!read)
        return;
    TRowsRead::TResult r = read->future.result();
    // Rows opened meanwhile (read on the spot by someone who needed them
    // at once) stay as they are.
    if (m_rowsUnread) {
        m_rowsUnread = false;
        if (r.packet) {
            m_waitingRows = std::make_unique<trv::DataPacket>(std::move(*r.packet));
            m_rowsReadLater = true;
        } else {
            trv::logError(QStringLiteral("ZavLanguages.ReadRowsInBackground"),
                          QStringLiteral("%1: %2").arg(m_fileName, r.error));
        }
    }
    for (auto &[context, done] : read->waiting)
        if (context)
            done();
}
