/*
 * Tests the folders and files derived from TRAMVELO_HOME, the two legacy file name tables, the
 * copying of a stream to a file, and the stored database credentials. The location tests set the
 * variable first and then call SetBasicLocations, because the ZavTheLocations singleton works out
 * its paths in that call. The credentials tests build on the same arrangement, so their settings
 * file lies in a temporary folder. FBUser, FBPassword and FBAdminPassword are globals shared by
 * the whole process, and their fixture saves and restores them.
 */
#include "data/TRV_TheLocations.h"
#include "data/uFileNames.h"
#include "data/uFirebirdSettings.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Points the base folder at a fresh temporary folder for one test.
struct BaseFolder {
    QTemporaryDir dir;
    // Member initializers run before the constructor body, so this still reads the value from
    // before the change.
    QByteArray old = qgetenv("TRAMVELO_HOME");
    BaseFolder() { qputenv("TRAMVELO_HOME", dir.path().toUtf8()); }
    // The destructor body runs before the members are destroyed, so the variable stops naming the
    // temporary folder before that folder is deleted.
    ~BaseFolder() { qputenv("TRAMVELO_HOME", old); }
    QString path(const QString &rel) const { return dir.path() + "/" + rel; }
};
} // namespace

TEST(Locations, FoldersLieUnderTheBaseFolder)
{
    BaseFolder base;
    auto &loc = ZavTheLocations::instance();
    ASSERT_TRUE(loc.SetBasicLocations());
    // The folder fields end in a slash, so a file name can be appended directly.
    EXPECT_EQ(loc.TheLogFolder, base.path("DMKV/"));
    EXPECT_EQ(loc.ThebaggerFolder, base.path("bagger/"));
    EXPECT_EQ(loc.TheDataFolder, base.path("Korvanel/"));
    EXPECT_EQ(loc.TheAppIniFileName, base.path("Korvanel/Tramvelo.ini"));
    EXPECT_EQ(loc.TheBackupUpdateList, base.path("Korvanel/UpdateList.ini"));
    EXPECT_EQ(loc.TheExportLocation, base.path("Korvanel/HGWExport/"));
    for (const char *f : {"DMKV", "bagger", "Korvanel"})
        EXPECT_TRUE(QFileInfo(base.path(f)).isDir()) << f;
    // For the export folder just the path is set; unlike the three folders above, it is not
    // created here.
    EXPECT_FALSE(QFileInfo::exists(base.path("Korvanel/HGWExport")));
    EXPECT_FALSE(QFileInfo::exists(loc.TheAppIniFileName)); // no file until a value is written

    // The path is given without a closing slash. ProjDir gains one, and ProjDirName is the last
    // part, here Villa.
    loc.SetProject(base.path("Projects/Villa"));
    EXPECT_EQ(loc.ProjDir, base.path("Projects/Villa/"));
    EXPECT_EQ(loc.ProjDirName, "Villa");
    EXPECT_EQ(loc.TheProjectIniFileName, base.path("Projects/Villa/ProjSett.ini"));
    // An empty path closes the project and leaves TheProjectIni null, so code that uses it must
    // first know that a project is set.
    loc.SetProject({});
    EXPECT_EQ(loc.TheProjectIni, nullptr);
}

TEST(Locations, ABaseFolderThatCannotBeCreatedIsReportedNotFatal)
{
    QTemporaryDir dir;
    // A plain file is used as the parent folder. No folder can be created below a file, whatever
    // rights the test runs with.
    const QString blocker = dir.filePath("file");
    ASSERT_TRUE(trv::test::writeFile(blocker, "x"));
    QByteArray old = qgetenv("TRAMVELO_HOME");
    qputenv("TRAMVELO_HOME", (blocker + "/base").toUtf8());
    trv::test::LogCapture log;
    EXPECT_FALSE(ZavTheLocations::instance().SetBasicLocations());
    EXPECT_TRUE(log.contains("ZavTheLocations.SetBasicLocations"));
    // TheAppIni exists even though the base folder does not. Writing through it returns false, so
    // callers need not test the pointer after a failed start.
    EXPECT_FALSE(ZavTheLocations::instance().TheAppIni->writeString("A", "b", "c"));
    qputenv("TRAMVELO_HOME", old);
}

TEST(LegacyFileNames, BothTablesAndTheirEnds)
{
    // Both lookups have the same signature, so a function pointer lets one loop test the two
    // tables.
    struct Case { QString (*fn)(int); int index; const char *name; };
    // The tables differ at the same index: 25 is MTExport.xml in one and MTAct.xml in the other.
    // An index past the end, such as 44, or below zero gives an empty string.
    const Case cases[] = {
        {GetXMLImportFileName, 0, "ProjSett.ini"}, {GetXMLImportFileName, 17, "SWC.xml"},
        {GetXMLImportFileName, 25, "MTExport.xml"}, {GetXMLImportFileName, 43, "Passwd.xml"},
        {GetXMLImportFileName, 44, ""},
        {GetXMLProjectFileName, 0, "ProjSett.ini"}, {GetXMLProjectFileName, 1, "Members.xml"},
        {GetXMLProjectFileName, 25, "MTAct.xml"}, {GetXMLProjectFileName, 42, "HGQ.xml"},
        {GetXMLProjectFileName, 46, "Passwd.xml"}, {GetXMLProjectFileName, -1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.fn(c.index), QString::fromLatin1(c.name)) << c.index;
}

namespace {
// A device that fails after handing out some bytes, like a dropped link.
class FailingDevice : public QIODevice {
public:
    // okBytes is how much can be read before the failure. The device opens itself, so it can be
    // passed on right after construction.
    explicit FailingDevice(qint64 okBytes) : m_left(okBytes) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    // Like a socket, it says more is coming until the link breaks.
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (m_broken ? 0 : 1); }
protected:
    qint64 readData(char *data, qint64 max) override
    {
        // The error comes on the read after the last good byte, so the reader has already accepted
        // data by then. Setting m_broken also makes bytesAvailable stop promising more.
        if (m_left <= 0) {
            m_broken = true;
            setErrorString("connection reset");
            return -1;
        }
        const qint64 n = qMin(max, m_left);
        memset(data, 'a', size_t(n));
        m_left -= n;
        return n;
    }
    // QIODevice declares this pure virtual, so it has to exist although the device is opened for
    // reading only.
    qint64 writeData(const char *, qint64) override { return -1; }
private:
    qint64 m_left;
    bool m_broken = false;
};
} // namespace

TEST(StreamToFile, CopiesWholeStreamsAndKeepsTheOldFileOnAFailedRead)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath("BusMonitor.xml");

    // An empty source is a valid one: the copy must succeed and create a file of size 0.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    ASSERT_TRUE(DataSnapStream2FileStream(empty, dest));
    EXPECT_TRUE(QFile::exists(dest));
    EXPECT_EQ(QFileInfo(dest).size(), 0);

    // 3 MiB and 17 bytes is 3145745, an odd number, so a copy in blocks of any power of two above
    // 1 ends with a partly filled block.
    QByteArray big(3 * 1024 * 1024 + 17, 'z');
    QBuffer buf(&big);
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(DataSnapStream2FileStream(buf, dest));
    EXPECT_EQ(trv::test::readFile(dest), big);

    trv::test::LogCapture log;
    // The device gives 1536000 bytes of 'a' before it breaks. The file must still hold the 'z'
    // bytes, so received data may not go straight into the destination.
    FailingDevice failing(1500 * 1024);
    EXPECT_FALSE(DataSnapStream2FileStream(failing, dest));
    EXPECT_EQ(trv::test::readFile(dest), big); // nothing truncated
    EXPECT_TRUE(log.contains("FileNames DataSnapStream2FileStream"));
}

// The user and passwords are the process's own: the tests after these ones
// open their databases with them.
class FBSettingsTest : public ::testing::Test {
protected:
    // As a member, the base folder is in place before SetUp calls SetBasicLocations. GoogleTest
    // builds a new fixture for each test, so none of them finds another's settings file.
    BaseFolder base;
    const QString user = FBUser, password = FBPassword, adminPassword = FBAdminPassword;
    void SetUp() override { ZavTheLocations::instance().SetBasicLocations(); }
    void TearDown() override
    {
        FBUser = user;
        FBPassword = password;
        FBAdminPassword = adminPassword;
    }
};

TEST_F(FBSettingsTest, DefaultsWithoutAFileAndNoFileWritten)
{
    // A value that is not the default shows that loading really assigns the variable.
    FBUser = "x";
    ASSERT_TRUE(TFirebirdSettings::LoadFirebirdSettings());
    EXPECT_EQ(FBUser, "sysdba");
    EXPECT_EQ(FBPassword, "plumtower");
    EXPECT_EQ(FBAdminPassword, "907381");
    EXPECT_FALSE(QFile::exists(TFirebirdSettings::FileName()));
}

TEST_F(FBSettingsTest, RoundTripAndNothingReadableInTheFile)
{
    const QStringList values[] = {{"admin", "geheim wachtwoord", "123456"}, {"SYSDBA", "p@ss w0rd!", "x y"}};
    for (const auto &v : values) {
        FBUser = v[0];
        FBPassword = v[1];
        FBAdminPassword = v[2];
        ASSERT_TRUE(TFirebirdSettings::SaveFireBirdSettings());
        const QByteArray raw = trv::test::readFile(TFirebirdSettings::FileName());
        ASSERT_TRUE(raw.startsWith("\xEF\xBB\xBF"));
        ASSERT_TRUE(raw.endsWith("\r\n"));
        // This cuts the 3-byte mark at the start and the 2-byte line end, 5 bytes in all. What
        // remains holds the stored values and the separators between them.
        const QByteArray body = raw.mid(3, raw.size() - 5);
        // every stored character is a three-byte UTF-8 sequence
        EXPECT_EQ(body.size() % 3, 0);
        // A first byte of the form 1110xxxx opens a three-byte UTF-8 sequence, which is what the
        // mask F0 and the value E0 test.
        for (int i = 0; i < body.size(); i += 3)
            EXPECT_EQ(uchar(body[i]) & 0xF0, 0xE0) << i;
        EXPECT_FALSE(raw.contains(v[1].toUtf8()));
        // The variables are emptied so that the comparison below cannot pass on what was there
        // before loading.
        FBUser.clear();
        FBPassword.clear();
        FBAdminPassword.clear();
        ASSERT_TRUE(TFirebirdSettings::LoadFirebirdSettings());
        EXPECT_EQ(FBUser, v[0]);
        EXPECT_EQ(FBPassword, v[1]);
        EXPECT_EQ(FBAdminPassword, v[2]);
    }
}

TEST_F(FBSettingsTest, AShortOrUnstorableFileFallsBackToDefaultsWithAMessage)
{
    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    // Only the user name stored.
    QByteArray shortFile = "\xEF\xBB\xBF";
    // A character is stored as FFFF minus its code: 'a' is 0061 and becomes FF9E. The line end
    // after the name is stored in the same way, while the one that closes the file is plain.
    for (QChar c : QString("admin\r\n"))
        shortFile += QString(QChar(char16_t(0xFFFF - c.unicode()))).toUtf8();
    shortFile += "\r\n";
    ASSERT_TRUE(trv::test::writeFile(TFirebirdSettings::FileName(), shortFile));
    // Loading returns false for the incomplete file but keeps the user name it found; the password
    // that is missing gets its default.
    EXPECT_FALSE(TFirebirdSettings::LoadFirebirdSettings());
    EXPECT_EQ(FBUser, "admin");
    EXPECT_EQ(FBPassword, "plumtower");
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(log.contains("LoadFirebirdSettings"));

    // FFFF minus 2100 is DEFF, which lies in the surrogate range and cannot stand alone in UTF-8.
    // Saving must refuse such a character, as it could not be read back.
    FBPassword = QString(QChar(0x2100));
    EXPECT_FALSE(TFirebirdSettings::SaveFireBirdSettings());
    EXPECT_EQ(trv::test::readFile(TFirebirdSettings::FileName()), shortFile); // old file kept
}
