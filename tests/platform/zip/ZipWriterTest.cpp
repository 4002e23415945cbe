// Writing ZIP archives: what goes in comes out (names, bytes, CRC, deflate),
// and every failure leaves no archive, no temporary file and the sources.
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// CRC-32 as ZIP stores it, computed here independently of libzip.
quint32 crc32Of(const QByteArray &data)
{
    // Starting from all ones makes leading zero bytes count. With the inversion at the end, empty
    // data gives ~0xFFFFFFFF = 0.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data) {
        // char may be signed: without the cast a byte 0x80 would widen to 0xFFFFFF80 and disturb
        // the upper 24 bits.
        crc ^= quint8(ch);
        // One bit leaves per round: when it is 1, 0u - 1u is all ones and the constant is mixed
        // in; when it is 0 the mask is 0 and only the shift remains.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The same seed gives the same bytes on each run, and random bytes hardly shrink under deflate, so
// an archive of them stays about n bytes long.
QByteArray noise(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(g.bounded(256));
    return b;
}

// Files in the folder, hidden ones included (a left-over temporary file
// of the writer would be hidden).
QStringList filesIn(const QString &folder)
{
    // Folders are listed but not entered, so a stray folder shows up too; the sorting by name lets
    // a caller compare with a fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh folder, removed with its contents when the fixture goes; path() only
// joins names and creates nothing.
class ZipWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
};

} // namespace

TEST_F(ZipWriterTest, FilesFoldersAndBytesComeBackWhole)
{
    const QByteArray members = QByteArray("<DATAPACKET Version=\"2.0\">").repeated(400);
    const QByteArray bak = noise(70000, 7);
    const QByteArray nested = "Knop;Scherm\r\n";
    ASSERT_TRUE(trv::test::writeFile(path("src/Members.xml"), members));
    ASSERT_TRUE(trv::test::writeFile(path("src/Oud.bak"), bak));
    ASSERT_TRUE(trv::test::writeFile(path("src/touch/Export1/MTBut.xml"), nested));
    ASSERT_TRUE(QDir().mkpath(path("src/touch/Leeg")));
    // Lies beside touch, not in it, and is not added by itself, so the expected list has no entry
    // for it.
    ASSERT_TRUE(trv::test::writeFile(path("src/.verborgen"), "x"));

    trv::ZipWriter zip(path("out.zip"));
    ASSERT_TRUE(zip.addFile(path("src/Members.xml")));
    // The second argument names the entry; without it, as for Members.xml above, the entry takes
    // the file's name without its folder.
    ASSERT_TRUE(zip.addFile(path("src/Oud.bak"), "archief/Oud.bak"));
    ASSERT_TRUE(zip.addFolder(path("src/touch"), "touch/"));
    ASSERT_TRUE(zip.addData("leesmij.txt", "é ü"));
    // A value no finished commit should leave: if onProgress is never called, the check against
    // 1.0 fails.
    double lastProgress = -1;
    zip.onProgress = [&](double d) { lastProgress = d; };
    ASSERT_TRUE(zip.commit()) << zip.errorString().toStdString();
    EXPECT_DOUBLE_EQ(lastProgress, 1.0);

    QList<trv::zip::Entry> got;
    QString err;
    ASSERT_TRUE(trv::zip::entries(path("out.zip"), got, &err)) << err.toStdString();
    // Compared by index, so the order counts: entries come as they were added, and a folder comes
    // before what lies in it. The empty folder Leeg must have an entry too.
    const struct {
        const char *name;
        QByteArray bytes;
    } expect[] = {
        {"Members.xml", members},
        {"archief/Oud.bak", bak},
        {"touch/", {}},
        {"touch/Export1/", {}},
        {"touch/Export1/MTBut.xml", nested},
        {"touch/Leeg/", {}},
        {"leesmij.txt", QByteArray("é ü")},
    };
    // Must stop the test on a mismatch, since the loop below uses the index of got in expect as
    // well.
    ASSERT_EQ(got.size(), int(std::size(expect)));
    EXPECT_EQ(zip.entryNames().size(), got.size());
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expect[i].name);
        EXPECT_EQ(got[i].name, QString::fromUtf8(expect[i].name));
        if (got[i].isFolder())
            continue;
        EXPECT_EQ(got[i].size, expect[i].bytes.size());
        EXPECT_EQ(got[i].crc, crc32Of(expect[i].bytes));
        // Holds for the noise of Oud.bak too: an entry is deflated even where that gains next to
        // nothing.
        EXPECT_TRUE(got[i].deflated);
        QByteArray back;
        ASSERT_TRUE(trv::zip::read(path("out.zip"), got[i].name, back, &err)) << err.toStdString();
        EXPECT_EQ(back, expect[i].bytes);
    }
    // deflate really shrinks what repeats
    EXPECT_LT(got[0].packedSize, members.size() / 10);
    // and nothing but the archive was added beside it
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"out.zip", "src"}));
}

TEST_F(ZipWriterTest, StoredEntriesAndAnEmptyArchive)
{
    // One letter repeated would shrink under deflate, so a packed size equal to the 40 bytes put
    // in shows they were stored as they are.
    ASSERT_TRUE(trv::test::writeFile(path("a.xml"), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
    trv::ZipWriter stored(path("stored.zip"));
    stored.setMethod(trv::ZipWriter::Method::Store);
    ASSERT_TRUE(stored.addFile(path("a.xml")));
    ASSERT_TRUE(stored.commit()) << stored.errorString().toStdString();
    QList<trv::zip::Entry> got;
    ASSERT_TRUE(trv::zip::entries(path("stored.zip"), got));
    ASSERT_EQ(got.size(), 1);
    EXPECT_FALSE(got[0].deflated);
    EXPECT_EQ(got[0].packedSize, 40);

    trv::ZipWriter empty(path("empty.zip"));
    ASSERT_TRUE(empty.commit()) << empty.errorString().toStdString();
    // A ZIP without entries is just its end record, which takes 22 bytes when it carries no
    // comment.
    EXPECT_EQ(QFileInfo(path("empty.zip")).size(), 22);
}

TEST_F(ZipWriterTest, NamesThatCannotBeEntriesAreRefused)
{
    ASSERT_TRUE(trv::test::writeFile(path("a.xml"), "a"));
    trv::ZipWriter zip(path("x.zip"));
    ASSERT_TRUE(zip.addFile(path("a.xml")));
    // All cases run on the one writer that already holds a.xml, which is what makes the first a
    // duplicate. In "a/../../x" the first ".." undoes "a" and the second leaves the root.
    const struct {
        const char *what;
        std::function<bool()> add;
    } cases[] = {
        {"the same name twice", [&] { return zip.addFile(path("a.xml")); }},
        {"a missing file", [&] { return zip.addFile(path("b.xml")); }},
        {"a folder as a file", [&] { return zip.addFile(dir.path()); }},
        {"an absolute name", [&] { return zip.addData("/etc/x", "x"); }},
        {"a name that climbs out", [&] { return zip.addData("a/../../x", "x"); }},
        {"bytes under a folder name", [&] { return zip.addData("map/", "x"); }},
        {"a missing folder", [&] { return zip.addFolder(path("nergens")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.add());
        EXPECT_FALSE(zip.errorString().isEmpty());
    }
    // A refused add leaves no trace: after seven refusals the list still holds just the first
    // file.
    EXPECT_EQ(zip.entryNames(), QStringList{"a.xml"});
}

TEST_F(ZipWriterTest, AFailedCommitLeavesNoArchiveAndTheSources)
{
    // Noise, so that packing cannot bring its 200000 bytes under the 65536 allowed in the full
    // disk cases.
    const QByteArray big = noise(200000, 3);
    const QByteArray oldArchive = "the archive of yesterday";
    struct Case {
        const char *what;
        bool oldTargetThere;
        trv::ZipWriter::Existing existing;
        // Null where the failure comes from elsewhere: the size limit, Existing::Refuse or the
        // target's missing folder.
        std::function<void(trv::ZipWriter &)> breakIt; // before commit
        bool fullDisk;
    };
    const Case cases[] = {
        {"a source that vanished", false, trv::ZipWriter::Existing::Replace,
         [&](trv::ZipWriter &) { QFile::remove(path("src/b.bak")); }, false},
        {"a source that vanished, old archive kept", true, trv::ZipWriter::Existing::Replace,
         [&](trv::ZipWriter &) { QFile::remove(path("src/b.bak")); }, false},
        {"a full disk", false, trv::ZipWriter::Existing::Replace, nullptr, true},
        {"a full disk, old archive kept", true, trv::ZipWriter::Existing::Replace, nullptr, true},
        {"an archive that may not be replaced", true, trv::ZipWriter::Existing::Refuse, nullptr, false},
        {"a folder where the archive goes", false, trv::ZipWriter::Existing::Replace,
         [&](trv::ZipWriter &) { QDir().mkpath(path("out.zip")); }, false},
        {"a folder that does not exist", false, trv::ZipWriter::Existing::Replace, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("src")).removeRecursively();
        // Both removals are needed: one case leaves a folder at out.zip, which this line clears,
        // others leave a file, which the next one clears.
        QDir(path("out.zip")).removeRecursively();
        QFile::remove(path("out.zip"));
        ASSERT_TRUE(trv::test::writeFile(path("src/a.xml"), "<a/>"));
        ASSERT_TRUE(trv::test::writeFile(path("src/b.bak"), big));
        if (c.oldTargetThere) {
            ASSERT_TRUE(trv::test::writeFile(path("out.zip"), oldArchive));
        }
        // The case is known by the words of its label: reword the label and the target becomes
        // out.zip, where the commit would succeed.
        const bool noFolder = QString::fromUtf8(c.what).contains(QLatin1String("does not exist"));
        const QString target = noFolder ? path("weg/out.zip") : path("out.zip");
        trv::ZipWriter zip(target);
        ASSERT_TRUE(zip.addFile(path("src/a.xml")));
        ASSERT_TRUE(zip.addFile(path("src/b.bak")));
        // Done after both files were added, so the adds succeed and it is commit that meets the
        // damage.
        if (c.breakIt)
            c.breakIt(zip);
        bool ok;
        if (c.fullDisk) {
            // Lives in this block only, as the next case has to write the 200000 bytes of b.bak
            // again.
            trv::test::FileSizeLimit limit(64 * 1024);
            // Without a working limit the commit would go through and the case would say nothing
            // about a full disk.
            ASSERT_TRUE(limit.active());
            ok = zip.commit(c.existing);
        } else {
            ok = zip.commit(c.existing);
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(zip.errorString().isEmpty());
        // With an old archive its bytes must be unchanged. Otherwise isFile() is asked, not
        // exists(), because one case puts a folder there itself.
        if (c.oldTargetThere)
            EXPECT_EQ(trv::test::readFile(path("out.zip")), oldArchive);
        else
            EXPECT_FALSE(QFileInfo(path("out.zip")).isFile());
        EXPECT_EQ(trv::test::readFile(path("src/a.xml")), QByteArray("<a/>"));
        // breakIt may have removed b.bak itself, so its bytes are compared just in the cases
        // without one.
        if (!c.breakIt) {
            EXPECT_EQ(trv::test::readFile(path("src/b.bak")), big);
        }
        // no half-written archive lying about
        for (const QString &f : filesIn(dir.path()))
            EXPECT_TRUE(f == QLatin1String("src") || f == QLatin1String("out.zip")) << f.toStdString();
    }
}

TEST_F(ZipWriterTest, ReplacingAnOldArchiveAndReadingADamagedOne)
{
    ASSERT_TRUE(trv::test::writeFile(path("a.xml"), "nieuw"));
    // Not a ZIP at all: replacing does not depend on the old file being a readable archive.
    ASSERT_TRUE(trv::test::writeFile(path("out.zip"), "old"));
    trv::ZipWriter zip(path("out.zip"));
    ASSERT_TRUE(zip.addFile(path("a.xml")));
    ASSERT_TRUE(zip.commit(trv::ZipWriter::Existing::Replace)) << zip.errorString().toStdString();
    QByteArray back;
    ASSERT_TRUE(trv::zip::read(path("out.zip"), "a.xml", back));
    EXPECT_EQ(back, QByteArray("nieuw"));
    // The refused second commit must also leave out.zip whole, for its bytes are read again below.
    EXPECT_FALSE(zip.commit()) << "a writer commits once";

    // A flipped byte in the packed data is caught by the CRC; a cut file is
    // no archive at all.
    QByteArray bytes = trv::test::readFile(path("out.zip"));
    // the first entry's data follows its local header, name and extra field
    const int at = 30 + quint8(bytes[26]) + 256 * quint8(bytes[27]) + quint8(bytes[28]) + 256 * quint8(bytes[29]);
    // For the five letters of a.xml and, say, no extra field, at is 30 + 5 = 35. Both lengths are
    // stored low byte first, and quint8 keeps bytes from 128 up from counting as negative.
    QByteArray flipped = bytes;
    // XOR with a value other than zero always changes the byte, while the file's length and
    // headers stay the same.
    flipped[at] = char(flipped[at] ^ 0x55);
    ASSERT_TRUE(trv::test::writeFile(path("flipped.zip"), flipped));
    // Ten bytes less cuts into the end record, from which a reader finds the list of entries.
    ASSERT_TRUE(trv::test::writeFile(path("cut.zip"), bytes.left(bytes.size() - 10)));
    QString err;
    EXPECT_FALSE(trv::zip::read(path("flipped.zip"), "a.xml", back, &err));
    EXPECT_FALSE(err.isEmpty());
    QList<trv::zip::Entry> list;
    EXPECT_FALSE(trv::zip::entries(path("cut.zip"), list, &err));
    // The archive is sound here: a name it does not hold is a failure, not an empty result.
    EXPECT_FALSE(trv::zip::read(path("out.zip"), "b.xml", back, &err));
}
