// The per-day log file grows at its end only: after a crash at any point of
// a save it is read back with every row saved before, the running numbers go
// on, and a file whose beginning is no packet is kept aside.
#include "data/DayFile.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using trv::DataSet;

namespace {

class DayFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.setFieldDefs(trv::busMonitorFieldDefs());
        rows.createDataSet();
        rows.setLogChanges(false);
    }
    QString path() const { return dir.filePath(QStringLiteral("BusMonitor2026-03-09.xml")); }
    // `n` words as the decoder writes them, numbered after what the file holds.
    void words(TDayFile &f, int n)
    {
        for (int i = 0; i < n; ++i) {
            const int nr = f.RowCount() + rows.recordCount() + 1;
            rows.appendRecord({nr, QStringLiteral("2026/03/09"), QStringLiteral("10:00:%1").arg(nr % 60, 2, 10, QLatin1Char('0')),
                               nr % 256, nr % 16, QStringLiteral("Toggle"), QString()});
        }
    }
    // One save, written (the writer thread done) when it returns.
    bool save(TDayFile &f)
    {
        if (!f.Append(rows, QStringLiteral("test")))
            return false;
        rows.emptyDataSet();
        return f.Flush();
    }
    static std::vector<int> numbers(const QString &file)
    {
        std::vector<int> out;
        const trv::DataPacket p = trv::datapacket::loadFile(file);
        int nr = -1;
        for (int i = 0; i < p.fields.size(); ++i)
            if (p.fields[i].name == QLatin1String("Nr"))
                nr = i;
        for (const auto &r : p.rows)
            out.push_back(r[size_t(nr)].toInt());
        return out;
    }
    static std::vector<int> upTo(int n)
    {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    }

    QTemporaryDir dir;
    DataSet rows{QStringLiteral("cdsBusMonitor")};
};

} // namespace

TEST_F(DayFileTest, SavedRowsAreReadBackAfterACrashAnywhereInTheNextSave)
{
    // Two saves of 40 and 25 rows, then a third of 30 that a crash cuts off.
    TDayFile f;
    ASSERT_TRUE(f.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("test")));
    words(f, 40);
    ASSERT_TRUE(save(f));
    words(f, 25);
    ASSERT_TRUE(save(f));
    const QByteArray saved = trv::test::readFile(path());
    ASSERT_EQ(numbers(path()), upTo(65));
    words(f, 30);
    ASSERT_TRUE(save(f));
    const QByteArray full = trv::test::readFile(path());
    ASSERT_EQ(numbers(path()), upTo(95));

    // The third save's bytes start where the closing tags of the second stood.
    const qsizetype start = saved.size() - TDayFile::Tail().size();
    struct Crash {
        const char *what;
        std::function<QByteArray()> file;
        int rowsAtLeast;
    };
    std::vector<Crash> crashes = {
        {"nothing of the save written", [&] { return saved.left(start); }, 65},
        {"a row cut in its middle", [&] { return full.left(start + 150); }, 65},
        {"all rows, no closing tags", [&] { return full.left(full.size() - TDayFile::Tail().size()); }, 95},
        {"closing tags cut", [&] { return full.left(full.size() - 5); }, 95},
        {"zeros where the machine lost the last block", [&] { return full.left(start + 700) + QByteArray(3000, '\0'); }, 65},
        {"stray bytes after the last whole row", [&] { return full.left(start + 2000) + "<RO\xff\xfe"; }, 65},
    };
    // And every cut within the save's first 400 bytes.
    for (int cut = 0; cut < 400; cut += 7)
        crashes.push_back({"cut", [&full, start, cut] { return full.left(start + cut); }, 65});

    for (const Crash &c : crashes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(trv::test::writeFile(path(), c.file()));
        trv::test::LogCapture log;
        TDayFile again;
        ASSERT_TRUE(again.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("test")));
        const std::vector<int> back = numbers(path()); // a whole packet again
        ASSERT_GE(int(back.size()), c.rowsAtLeast);
        EXPECT_EQ(back, upTo(int(back.size()))); // every row before, in order, none twice
        EXPECT_EQ(again.RowCount(), int(back.size()));
        // The day goes on where it stopped.
        words(again, 3);
        ASSERT_TRUE(save(again));
        EXPECT_EQ(numbers(path()), upTo(int(back.size()) + 3));
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}).isEmpty());
    }
}

TEST_F(DayFileTest, AFileWhoseBeginningIsNoPacketIsKeptAside)
{
    for (const QByteArray &bad : {QByteArray("garbage that is no xml at all, not even close to one"),
                                  QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>cut")}) {
        for (const QString &f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        ASSERT_TRUE(trv::test::writeFile(path(), bad));
        trv::test::LogCapture log;
        TDayFile f;
        ASSERT_TRUE(f.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("TDataModuleKVS.OpenLocalDataSet")));
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(trv::test::readFile(dir.filePath(aside.first())), bad);
        EXPECT_TRUE(log.contains(QStringLiteral("TDataModuleKVS.OpenLocalDataSet")));
        EXPECT_EQ(f.RowCount(), 0);
        words(f, 2);
        ASSERT_TRUE(save(f));
        EXPECT_EQ(numbers(path()), upTo(2));
    }
}

TEST_F(DayFileTest, AFileChangedBehindItsBackIsFoundAgain)
{
    TDayFile f;
    ASSERT_TRUE(f.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("test")));
    words(f, 5);
    ASSERT_TRUE(save(f));
    // Another writer saves the same rows again, in its own layout.
    const trv::DataPacket p = trv::datapacket::loadFile(path());
    trv::datapacket::saveFile(path(), p);
    words(f, 2);
    ASSERT_TRUE(save(f));
    EXPECT_EQ(numbers(path()), upTo(7));
}

TEST_F(DayFileTest, EverySaveHandedOverIsWrittenInOrderBeforeCloseOrEnd)
{
    // Saves follow each other faster than they are written; the next day's
    // file, or the end of the program, waits for the last of them.
    for (bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "closed" : "destroyed");
        QFile::remove(path());
        {
            TDayFile f;
            ASSERT_TRUE(f.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("test")));
            for (int s = 0; s < 30; ++s) {
                words(f, 200);
                ASSERT_TRUE(f.Append(rows, QStringLiteral("test")));
                rows.emptyDataSet();
            }
            EXPECT_EQ(f.RowCount(), 6000);
            if (byClose)
                f.Close();
        }
        EXPECT_EQ(numbers(path()), upTo(6000));
    }
}

TEST_F(DayFileTest, RowsAFailedWriteCouldNotPlaceGoFirstAtTheNextSave)
{
    TDayFile f;
    ASSERT_TRUE(f.Open(path(), trv::busMonitorFieldDefs(), QStringLiteral("test")));
    words(f, 4);
    ASSERT_TRUE(save(f));
    // The file cannot be opened for a while: a folder stands in its place.
    const QByteArray before = trv::test::readFile(path());
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkdir(path()));
    trv::test::LogCapture log;
    words(f, 5);
    ASSERT_TRUE(f.Append(rows, QStringLiteral("test")));
    rows.emptyDataSet();
    EXPECT_FALSE(f.Flush());
    EXPECT_TRUE(log.contains(QStringLiteral("EFOpenError")));
    EXPECT_EQ(f.RowCount(), 9);
    // Back again: the kept rows, then the new ones, after those written before.
    ASSERT_TRUE(QDir().rmdir(path()));
    ASSERT_TRUE(trv::test::writeFile(path(), before));
    words(f, 3);
    ASSERT_TRUE(save(f));
    EXPECT_EQ(numbers(path()), upTo(12));
}
