// Old-file clean-up, the copy of remote result streams and running an
// outside program.
#include "data/TRV_CStuff.h"

#include "platform/core/Clock.h"
#include "platform/core/NestedWait.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrent>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {

using trv::test::LogCapture;
using trv::test::readFile;
using trv::test::writeFile;

// Dates a file back by changing its modification time, counted from the system clock. Days may be
// fractional: 7.5 becomes 648000 seconds. The file has to be open for setFileTime to work, and a
// path that cannot be opened gives false.
bool setAge(const QString &path, double days)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QDateTime t = QDateTime::currentDateTime().addSecs(qint64(-days * 86400));
    return f.setFileTime(t, QFileDevice::FileModificationTime);
}

TEST(DeleteOldFiles, RemovesOnlyMatchingFilesOlderThanTheLimit)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path() + QLatin1Char('/');
    // With a limit of 7 days, 7.5 must go and 6.5 must stay. The age is the modification time set
    // below; the dates inside the names play no part.
    const struct { const char *name; double days; bool gone; } files[] = {
        {"BusMonitor2026-01-01.xml", 10, true},
        {"BusMonitor2026-01-04.xml", 7.5, true},
        {"BusMonitor2026-01-06.xml", 6.5, false},
        {"BusMonitor2026-01-12.xml", 0, false},
        {"Other2026-01-01.xml", 30, false},       // other mask
        {"BusMonitor2026-01-01.txt", 30, false},  // other extension
        {".BusMonitorHidden.xml", 30, false},     // mask needs the prefix
    };
    for (const auto &f : files) {
        ASSERT_TRUE(writeFile(dir + QLatin1String(f.name), "x"));
        ASSERT_TRUE(setAge(dir + QLatin1String(f.name), f.days));
    }
    // A folder that matches the mask is left alone.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("BusMonitorOld.xml")));
    // QFile cannot open a folder, so setAge is no use here and utimes sets the time. Dated 1970,
    // the folder is far past the limit, and only its being a folder keeps it.
    const QByteArray folder = QFile::encodeName(dir + QStringLiteral("BusMonitorOld.xml"));
    struct timeval old[2] = {{0, 0}, {0, 0}}; // 1970
    ASSERT_EQ(::utimes(folder.constData(), old), 0);

    ZavCStuff::DeleteOldFiles(dir, QStringLiteral("BusMonitor*.xml"), 7);

    for (const auto &f : files)
        EXPECT_EQ(QFile::exists(dir + QLatin1String(f.name)), !f.gone) << f.name;
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("BusMonitorOld.xml")).isDir());
}

TEST(DeleteOldFiles, AgeComesFromTheProgramClock)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/BusMonitor.xml");
    ASSERT_TRUE(writeFile(file, "x"));
    ASSERT_TRUE(setAge(file, 1));

    auto manual = std::make_shared<trv::ManualClock>(QDateTime::currentDateTime());
    trv::setClock(manual);
    ZavCStuff::DeleteOldFiles(tmp.path() + QLatin1Char('/'), QStringLiteral("*.xml"), 7);
    EXPECT_TRUE(QFile::exists(file));
    // The file was one day old and survived the first call; seven days more on the manual clock
    // make it eight, past the limit, though its own time has not changed.
    manual->advance(qint64(7) * 86400 * 1000);
    ZavCStuff::DeleteOldFiles(tmp.path() + QLatin1Char('/'), QStringLiteral("*.xml"), 7);
    EXPECT_FALSE(QFile::exists(file));
    // The clock is shared by the whole program, so the manual one must not stay behind for later
    // tests.
    trv::setClock(nullptr);
}

TEST(DeleteOldFiles, NothingToDoReportsNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(writeFile(tmp.path() + QStringLiteral("/keep.xml"), "x"));
    ASSERT_TRUE(setAge(tmp.path() + QStringLiteral("/keep.xml"), 100));
    LogCapture log;
    // The first call finds a folder without a match, the second no folder at all; neither counts
    // as an error worth a log line.
    ZavCStuff::DeleteOldFiles(tmp.path() + QLatin1Char('/'), QStringLiteral("BusMonitor*.xml"), 7);
    ZavCStuff::DeleteOldFiles(tmp.path() + QStringLiteral("/missing/"), QStringLiteral("*.xml"), 7);
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/keep.xml")));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
}

// A source that hands out at most `chunk` bytes per read, counts the reads
// and can fail after `failAfter` bytes.
class Source : public QIODevice {
public:
    Source(QByteArray data, qint64 chunk, bool sequential, qint64 failAfter = -1)
        : m_data(std::move(data)), m_chunk(chunk), m_sequential(sequential), m_failAfter(failAfter)
    {
        // Unbuffered, so QIODevice does not read ahead and the count in reads reflects what the
        // copy asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return m_sequential; }
    // A sequential source gives size 0, so a copy that trusted the size would stop before the
    // first byte.
    qint64 size() const override { return m_sequential ? 0 : m_data.size(); }
    qint64 bytesAvailable() const override { return (m_data.size() - m_pos) + QIODevice::bytesAvailable(); }
    int reads = 0;

protected:
    // Hands out the smallest of the request, the chunk and what is left, and 0 once the data is
    // used up. With chunk 1000 and failAfter 3000, three reads give 1000 bytes each and the fourth
    // returns -1.
    qint64 readData(char *out, qint64 max) override
    {
        ++reads;
        if (m_failAfter >= 0 && m_pos >= m_failAfter) {
            setErrorString(QStringLiteral("connection reset"));
            return -1;
        }
        qint64 n = qMin(qMin(max, m_chunk), qint64(m_data.size()) - m_pos);
        // Cuts the last good read so that exactly failAfter bytes come out, even when that is no
        // multiple of the chunk.
        if (m_failAfter >= 0)
            n = qMin(n, m_failAfter - m_pos);
        memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    // Moves forward only, in readData; a seek does not reset it. A Source therefore serves one
    // copy, and the tests make a new one for each.
    qint64 m_pos = 0;
    qint64 m_chunk;
    bool m_sequential;
    qint64 m_failAfter;
};

// Bytes run 7, 38, 69 and so on, wrapping at 256. As 31 is odd, all 256 values occur before the
// pattern repeats, zero and line-end bytes included.
QByteArray pattern(qint64 n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    return b;
}

TEST(StreamCopy, ReadsBlocksUntilAShortReadAtTheEnd)
{
    constexpr qint64 MiB = ZavCStuff::StreamBlockSize;
    // A full block never proves the end, so an exact block costs a second, empty read. One byte
    // more also takes two, the second being short; three blocks and 5 bytes take four.
    const struct { qint64 size; int reads; } cases[] = {
        {MiB, 2},          // second read returns 0 bytes
        {MiB + 1, 2},
        {0, 1},
        {10, 1},
        {3 * MiB + 5, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray data = pattern(c.size);
        Source src(data, MiB, false);
        QTemporaryDir tmp;
        QFile file(tmp.path() + QStringLiteral("/out.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(ZavCStuff::DataSnapStream2FileStream(src, file));
        // Closing flushes QFile's buffer, so the comparison below sees the whole output.
        file.close();
        EXPECT_EQ(src.reads, c.reads);
        EXPECT_EQ(readFile(file.fileName()), data);

        Source src2(data, MiB, false);
        QBuffer mem;
        mem.open(QIODevice::ReadWrite);
        EXPECT_TRUE(ZavCStuff::DataSnapStream2MemoryStream(src2, mem));
        EXPECT_EQ(src2.reads, c.reads);
        EXPECT_EQ(mem.data(), data);
    }
}

TEST(StreamCopy, ShortReadsBeforeTheEndLoseNothing)
{
    const QByteArray data = pattern(ZavCStuff::StreamBlockSize * 2 + 333);
    // Pieces of 70000 bytes, and 4096 further down, make reads come up short long before the end;
    // a copy that took any short read as the end would lose the rest.
    Source src(data, 70000, true);
    QBuffer mem;
    mem.open(QIODevice::ReadWrite);
    EXPECT_TRUE(ZavCStuff::DataSnapStream2MemoryStream(src, mem));
    EXPECT_EQ(mem.data(), data);

    Source src2(data, 4096, true);
    QTemporaryDir tmp;
    QFile file(tmp.path() + QStringLiteral("/out.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(ZavCStuff::DataSnapStream2FileStream(src2, file));
    file.close();
    EXPECT_EQ(readFile(file.fileName()), data);
}

TEST(StreamCopy, WritesAtTheFilesPositionAndKeepsWhatWasReadOnFailure)
{
    const QByteArray data = pattern(5000);
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/out.bin");
    ASSERT_TRUE(writeFile(path, "HEAD"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Placed behind HEAD: the copy must neither rewind nor truncate the target, and the 3000 bytes
    // read before the failure must follow those four.
    ASSERT_TRUE(file.seek(4));

    Source failing(data, 1000, true, 3000);
    LogCapture log;
    EXPECT_FALSE(ZavCStuff::DataSnapStream2FileStream(failing, file));
    file.close();
    EXPECT_EQ(readFile(path), QByteArray("HEAD") + data.left(3000));
    EXPECT_TRUE(log.contains(QStringLiteral("dmCStuff Error in DataSnapStream2FileStream")));
    EXPECT_TRUE(log.contains(QStringLiteral("connection reset")));

    Source failing2(data, 1000, true, 2000);
    QBuffer mem;
    mem.open(QIODevice::ReadWrite);
    EXPECT_FALSE(ZavCStuff::DataSnapStream2MemoryStream(failing2, mem));
    EXPECT_EQ(mem.data(), data.left(2000));
    EXPECT_TRUE(log.contains(QStringLiteral("dmCStuff Error in DataSnapStream2MemoryStream")));

    // A source that is not open: nothing copied, logged, no exception.
    QBuffer closed;
    QBuffer mem2;
    mem2.open(QIODevice::ReadWrite);
    EXPECT_FALSE(ZavCStuff::DataSnapStream2MemoryStream(closed, mem2));
    EXPECT_TRUE(mem2.data().isEmpty());
}

TEST(ExecuteAndWait, WindowKeepsProcessingEventsWhileWaiting)
{
    // The window's events run (a plain timer here); the time-out of a
    // trv::Timer waits until the program has ended.
    bool tick = false, held = false, heldInTheWait = false;
    // Declared after the flags and so destroyed before them; a plain timer still pending then
    // cannot write to a flag that is gone.
    QObject ctx;
    QTimer::singleShot(50, &ctx, [&] { tick = true; });
    trv::singleShot(50, &ctx, [&] {
        held = true;
        heldInTheWait = trv::NestedWait::Active();
    });
    QElapsedTimer t;
    t.start();
    // The blanks around the command must be ignored. The program sleeps 400 ms, so both 50 ms
    // timers fall due during the wait.
    ZavCStuff::ExecuteAndWait(QStringLiteral("  sh -c \"sleep 0.4\"  "));
    EXPECT_GE(t.elapsed(), 350);
    EXPECT_TRUE(tick);
    // The held time-out needs the event loop to run once more after the call, which waitFor
    // provides.
    EXPECT_TRUE(trv::test::waitFor([&] { return held; }, 2000));
    EXPECT_FALSE(heldInTheWait);
}

TEST(ExecuteAndWait, RunsTheCommandLineWithItsArguments)
{
    // Arguments with blanks are quoted the way installer command lines are.
    QTemporaryDir tmp;
    const QString script = tmp.path() + QStringLiteral("/write args.sh");
    // The script sleeps for its first argument, then writes the second and third, joined by a bar,
    // to the file named by the fourth. Its own name has a blank, so it needs quotes too.
    ASSERT_TRUE(writeFile(script, "sleep \"$1\"; printf '%s|%s' \"$2\" \"$3\" > \"$4\"\n"));
    const QString out = tmp.path() + QStringLiteral("/out file.txt");
    ZavCStuff::ExecuteAndWait(QStringLiteral("sh \"%1\" 0 \"a b\" c \"%2\"").arg(script, out));
    EXPECT_EQ(readFile(out), QByteArray("a b|c"));

    // Off the window thread the call simply waits.
    const QString out2 = tmp.path() + QStringLiteral("/bg.txt");
    auto f = QtConcurrent::run([&] {
        // The 0.2 second sleep comes before the write, so a call that returned early would find no
        // file.
        ZavCStuff::ExecuteAndWait(QStringLiteral("sh \"%1\" 0.2 x y \"%2\"").arg(script, out2));
        return readFile(out2); // written before the call returned
    });
    ASSERT_TRUE(trv::test::waitFor([&] { return f.isFinished(); }, 10000));
    EXPECT_EQ(f.result(), QByteArray("x|y"));
}

TEST(ExecuteAndWait, AProgramThatDoesNotEndIsStoppedAndReported)
{
    for (const bool onWindowThread : {true, false}) {
        SCOPED_TRACE(onWindowThread ? "window thread" : "pool thread");
        QElapsedTimer t;
        t.start();
        // Catches inside the lambda, so the error comes back as text from either thread. An empty
        // string means nothing was thrown and fails the check below.
        auto run = [] {
            try {
                ZavCStuff::ExecuteAndWait(QStringLiteral("sleep 30"), 300);
                return QString();
            } catch (const trv::Error &e) {
                return e.className() + QLatin1Char(' ') + e.message();
            }
        };
        const QString error = onWindowThread ? run() : QtConcurrent::run(run).result();
        EXPECT_TRUE(error.startsWith(QStringLiteral("EOSError"))) << error.toStdString();
        // Far below the program's 30 seconds, yet roomy above the 300 ms limit for a busy machine.
        EXPECT_LT(t.elapsed(), 5000);
    }
}

TEST(ExecuteAndWait, RaisesWhenTheProgramCannotStart)
{
    // A program that does not exist and a command line of blanks only must both raise the same
    // error class.
    for (const QString &cmd : {QStringLiteral("/nonexistent/program --x"), QStringLiteral("   ")}) {
        try {
            ZavCStuff::ExecuteAndWait(cmd);
            ADD_FAILURE() << "no exception for " << cmd.toStdString();
        } catch (const trv::Error &e) {
            EXPECT_EQ(e.className(), QStringLiteral("EOSError"));
        }
    }
}

} // namespace
