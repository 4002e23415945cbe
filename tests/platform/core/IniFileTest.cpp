#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using trv::IniFile;
using trv::test::readFile;
using trv::test::writeFile;

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("x.ini")); }
};

TEST_F(IniFileTest, NoFileUntilAValueIsWritten)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Com", "Port", "COM1"), "COM1");
    EXPECT_FALSE(ini.sectionExists("Com"));
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(ini.writeString("Com", "Port", "ttyUSB0"));
    EXPECT_TRUE(QFile::exists(path()));
}

TEST_F(IniFileTest, SectionsAndKeysAreCaseInsensitiveAndKeepTheirOrder)
{
    IniFile ini(path());
    ini.writeString("Screen", "Width", "800");
    ini.writeString("Com", "Port", "a");
    ini.writeString("SCREEN", "height", "600");
    ini.writeString("screen", "WIDTH", "1024"); // replaces, keeps the original spelling and place
    EXPECT_EQ(ini.readSections(), (QStringList{"Screen", "Com"}));
    EXPECT_EQ(ini.readSection("screen"), (QStringList{"Width", "height"}));
    EXPECT_EQ(ini.readInteger("sCrEeN", "width"), 1024);
    EXPECT_EQ(QString::fromUtf8(readFile(path())), "[Screen]\r\nWidth=1024\r\nheight=600\r\n\r\n[Com]\r\nPort=a\r\n\r\n");
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAtOnce)
{
    IniFile a(path());
    a.writeBool("Path", "Favorite", true);
    IniFile b(path());
    EXPECT_TRUE(b.readBool("path", "favorite"));
    a.deleteKey("Path", "Favorite");
    b.reload();
    EXPECT_FALSE(b.valueExists("Path", "Favorite"));
    a.writeInteger("X", "n", 3);
    a.eraseSection("X");
    b.reload();
    EXPECT_FALSE(b.sectionExists("X"));
}

TEST_F(IniFileTest, ReadsBadValuesAsDefaultsAndOddFilesWithoutLoss)
{
    ASSERT_TRUE(writeFile(path(), "\xEF\xBB\xBF; comment\r\n[A]\r\nn=abc\r\nn=5\r\nf=2,5\r\nhex=$1F\r\nempty=\r\nnoequals\r\n[B]\r\nname=caf\xE9\r\n"));
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("A", "n", 7), 7); // the first of duplicate keys counts
    EXPECT_DOUBLE_EQ(ini.readFloat("A", "f"), 2.5);
    EXPECT_EQ(ini.readInteger("A", "hex"), 31);
    EXPECT_EQ(ini.readString("A", "empty", "d"), "");
    EXPECT_TRUE(ini.valueExists("A", "noequals"));
    EXPECT_EQ(ini.readString("B", "name"), QString::fromUtf8("caf\xC3\xA9")); // Windows-1252 fallback
    ini.writeString("A", "other", "1");
    IniFile again(path());
    EXPECT_EQ(again.readString("B", "name"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(again.readString("A", "f"), "2,5");
}

TEST_F(IniFileTest, AWriteIntoAMissingFolderFailsAndIsLogged)
{
    trv::test::LogCapture log;
    IniFile ini(dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(ini.writeString("A", "b", "c"));
    EXPECT_TRUE(log.contains("IniFile.flush"));
}

TEST_F(IniFileTest, TwoWritersOnOneFileKeepEachOthersKeys)
{
    IniFile a(path()), b(path());
    a.writeString("Project", "Naam", "Villa");
    b.writeString("Project", "Mail", "x@y.be"); // b never read the file itself
    a.writeString("Project", "Naam", "Villa 2");
    IniFile c(path());
    EXPECT_EQ(c.readString("Project", "Mail"), "x@y.be");
    EXPECT_EQ(b.readString("Project", "Naam"), "Villa 2"); // reads see the other writer
}
