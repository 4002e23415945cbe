/*
 * Checks how IniFile reads and writes settings files, byte for byte where the exact text on disk
 * matters. The tests lay down raw bytes with writeFile or start with no file, read and write
 * through one or more IniFile objects, then compare the bytes or open another IniFile on the same
 * path to see what really reached the disk. Two objects on one path stand for two writers. Tables
 * of cases overwrite the same file on each pass, and LogCapture collects the messages that refused
 * or failed writes leave behind.
 */
#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using trv::IniFile;
using trv::test::LogCapture;
using trv::test::readFile;
using trv::test::writeFile;

// GoogleTest builds a new fixture for each test, so each starts with an empty folder and no x.ini,
// and QTemporaryDir removes the folder when the fixture goes. Within one test the path stays the
// same, so a loop that needs a known start has to write the file anew on each pass.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("x.ini")); }
};

TEST_F(IniFileTest, NoFileUntilAValueIsWritten)
{
    IniFile ini(path());
    // Asking for a value that is not there hands back the default and nothing more: COM1 is not
    // stored, and [Com] does not come into being by being read.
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
    // The key height joined [Screen] although [Com] had been added in between, so a write goes to
    // the section's own place and not to the end of the file. A new file gets CR LF line ends and
    // a blank line after each section.
    EXPECT_EQ(QString::fromUtf8(readFile(path())), "[Screen]\r\nWidth=1024\r\nheight=600\r\n\r\n[Com]\r\nPort=a\r\n\r\n");
}

TEST_F(IniFileTest, EveryWriteReachesTheFileAtOnce)
{
    IniFile a(path());
    a.writeBool("Path", "Favorite", true);
    IniFile b(path());
    EXPECT_TRUE(b.readBool("path", "favorite"));
    a.deleteKey("Path", "Favorite");
    // b took its copy while the key was still there. Reading the file again makes the check look
    // at what a's deletion left on disk, not at b's earlier state.
    b.reload();
    EXPECT_FALSE(b.valueExists("Path", "Favorite"));
    a.writeInteger("X", "n", 3);
    a.eraseSection("X");
    b.reload();
    EXPECT_FALSE(b.sectionExists("X"));
}

TEST_F(IniFileTest, ReadsBadValuesAsDefaultsAndOddFilesWithoutLoss)
{
    // The byte E9 before the last line end is not valid UTF-8, so the text is read as Windows-1252
    // in spite of the UTF-8 mark in front. The first n is no number, which gives the default 7 and
    // not the 5 of the second n. A comma counts as a decimal sign in 2,5, and $1F is hexadecimal:
    // 1 * 16 + 15 = 31.
    ASSERT_TRUE(writeFile(path(), "\xEF\xBB\xBF; comment\r\n[A]\r\nn=abc\r\nn=5\r\nf=2,5\r\nhex=$1F\r\nempty=\r\nnoequals\r\n[B]\r\nname=caf\xE9\r\n"));
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("A", "n", 7), 7); // the first of duplicate keys counts
    EXPECT_DOUBLE_EQ(ini.readFloat("A", "f"), 2.5);
    EXPECT_EQ(ini.readInteger("A", "hex"), 31);
    EXPECT_EQ(ini.readString("A", "empty", "d"), "");
    EXPECT_TRUE(ini.valueExists("A", "noequals"));
    EXPECT_EQ(ini.readString("B", "name"), QString::fromUtf8("caf\xC3\xA9")); // Windows-1252 fallback
    // Adding a key must not cost the others anything: the accented letter still reads the same
    // afterwards, and 2,5 stays as typed instead of being rewritten as 2.5.
    ini.writeString("A", "other", "1");
    IniFile again(path());
    EXPECT_EQ(again.readString("B", "name"), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_EQ(again.readString("A", "f"), "2,5");
}

TEST_F(IniFileTest, ABatchWritesTheFileOnceWhenItEnds)
{
    ASSERT_TRUE(writeFile(path(), "[Com]\r\nPort=a\r\n"));
    IniFile ini(path());
    {
        IniFile::Batch batch(ini);
        ini.writeString("Com", "Port", "b");
        {
            // Batches nest. The end of this inner one must not write, because the outer one is
            // still open; Port, Width and Max reach the disk when the outer one ends.
            IniFile::Batch inner(ini);
            ini.writeInteger("Screen", "Width", 800);
        }
        // Nothing on disk yet, not even after the inner batch; the writer
        // reads its own values.
        EXPECT_EQ(QString::fromUtf8(readFile(path())), "[Com]\r\nPort=a\r\n");
        EXPECT_EQ(ini.readString("Com", "Port"), "b");
        ini.writeBool("Screen", "Max", true);
        EXPECT_EQ(ini.readInteger("Screen", "Width"), 800);
    }
    IniFile other(path());
    EXPECT_EQ(other.readString("Com", "Port"), "b");
    EXPECT_EQ(other.readInteger("Screen", "Width"), 800);
    EXPECT_TRUE(other.readBool("Screen", "Max"));
    // After the batch every write reaches the file at once again.
    ini.writeString("Com", "Port", "c");
    other.reload();
    EXPECT_EQ(other.readString("Com", "Port"), "c");
}

TEST_F(IniFileTest, ABatchReadsTheFileOnceAndKeepsWhatOtherWritersPutThere)
{
    ASSERT_TRUE(writeFile(path(), "[Com]\r\nPort=a\r\n"));
    IniFile ini(path()), other(path());
    // The second pass goes on with the file the first one left. Pass one reads "a", the other
    // writer makes it "ax", and the pass ends with "z". Pass two reads "z" and the other writer
    // makes it "zx", while the batch still answers "z".
    for (const bool writes : {false, true}) {
        SCOPED_TRACE(writes ? "a batch that writes" : "a batch that only reads");
        QString changed;
        {
            IniFile::Batch batch(ini);
            const QString before = ini.readString("Com", "Port");
            changed = before + "x";
            ASSERT_TRUE(other.writeString("Com", "Port", changed));
            // The batch's reads go on with the copy they read first.
            EXPECT_EQ(ini.readString("Com", "Port"), before);
            // This write is what could harm the other writer: if the batch put its whole copy on
            // disk at its end, Port would fall back from "zx" to "z". Only the keys the batch
            // wrote may change in the file.
            if (writes)
                ini.writeString("Screen", "Width", "800");
        }
        // The other writer's key is kept, and once the batch has ended
        // reads see the file again.
        EXPECT_EQ(IniFile(path()).readString("Com", "Port"), changed);
        EXPECT_EQ(ini.readString("Com", "Port"), changed);
        ASSERT_TRUE(other.writeString("Com", "Port", "z"));
        EXPECT_EQ(ini.readString("Com", "Port"), "z");
    }
    EXPECT_EQ(IniFile(path()).readString("Screen", "Width"), "800");
}

TEST_F(IniFileTest, ABatchIntoAMissingFolderFailsWhenItEndsAndIsLogged)
{
    trv::test::LogCapture log;
    IniFile ini(dir.filePath("no/such/folder/x.ini"));
    // The batch is opened and closed by hand here because the result of endBatch is what counts.
    // The write inside cannot report the missing folder, as nothing goes to disk before the end.
    ini.beginBatch();
    ini.writeString("A", "b", "c");
    EXPECT_FALSE(ini.endBatch());
    EXPECT_TRUE(log.contains("IniFile.flush"));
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
    // a wrote Naam before b added Mail, so a's own older copy lacks that key. The write has to
    // start from what the file holds now, or Mail would be lost.
    a.writeString("Project", "Naam", "Villa 2");
    IniFile c(path());
    EXPECT_EQ(c.readString("Project", "Mail"), "x@y.be");
    EXPECT_EQ(b.readString("Project", "Naam"), "Villa 2"); // reads see the other writer
}

TEST_F(IniFileTest, UpdateFileWritesWhatIsOnDiskAndCreatesNothing)
{
    IniFile a(path());
    EXPECT_TRUE(a.UpdateFile());
    EXPECT_FALSE(QFile::exists(path())); // nothing held, nothing made

    a.writeString("Com", "LocalIP", "10.0.0.5");
    IniFile b(path());
    b.writeString("Com", "LocalPort", "10013"); // a's copy is now behind the file
    const QByteArray before = readFile(path());
    ASSERT_TRUE(a.UpdateFile());
    EXPECT_EQ(readFile(path()), before); // b's key is not lost, nothing else changes

    // A folder under the file's own name makes reading fail even for a user with full rights.
    // UpdateFile must then report failure and leave the folder as it is.
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QDir().mkpath(path())); // no longer a file that can be read
    trv::test::LogCapture log;
    EXPECT_FALSE(a.UpdateFile());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

namespace {

// Lays out each UTF-16 code unit as two bytes, high byte first for big-endian, and adds no byte
// order mark; callers put one in front where they need it. The letter é (U+00E9) becomes 00 E9
// big-endian and E9 00 little-endian.
QByteArray utf16(const QString &s, bool bigEndian)
{
    QByteArray b;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        b += char(bigEndian ? u >> 8 : u & 0xFF);
        b += char(bigEndian ? u & 0xFF : u >> 8);
    }
    return b;
}

const QString kSettings = QString::fromUtf8("[Com]\r\nConnUSBName=ttyUSB0\r\nLocalPort=10013\r\n\r\n[Client]\r\nnaam=Café Noël\r\n");

} // namespace

TEST_F(IniFileTest, ReadsEveryEncodingAndWritesInTheSameOne)
{
    QByteArray cp1252 = kSettings.toLatin1(); // é and ë are the same bytes in Windows-1252
    struct Case {
        const char *what;
        QByteArray bytes;
        IniFile::Encoding encoding;
        QByteArray mark;
        bool bigEndian;
    } cases[] = {
        {"UTF-8", kSettings.toUtf8(), IniFile::Encoding::Utf8, "", false},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + kSettings.toUtf8(), IniFile::Encoding::Utf8Bom, "\xEF\xBB\xBF", false},
        {"UTF-16 little-endian with mark", "\xFF\xFE" + utf16(kSettings, false), IniFile::Encoding::Utf16LEBom, "\xFF\xFE", false},
        {"UTF-16 big-endian with mark", "\xFE\xFF" + utf16(kSettings, true), IniFile::Encoding::Utf16BEBom, "\xFE\xFF", true},
        {"UTF-16 little-endian", utf16(kSettings, false), IniFile::Encoding::Utf16LE, "", false},
        {"UTF-16 big-endian", utf16(kSettings, true), IniFile::Encoding::Utf16BE, "", true},
        {"Windows-1252", cp1252, IniFile::Encoding::Windows1252, "", false},
    };
    // UseLocalIP is new to [Com], so its line is expected after LocalPort, the section's last key,
    // and before the blank line that parts it from [Client]. True is stored as 1.
    const QString written = QString::fromUtf8("[Com]\r\nConnUSBName=ttyUSB0\r\nLocalPort=10013\r\nUseLocalIP=1\r\n\r\n[Client]\r\nnaam=Café Noël\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path(), c.bytes));
        IniFile ini(path());
        // The two UTF-16 cases without a mark have to be told apart by their contents alone: each
        // character here has a zero high byte, which comes second in one order and first in the
        // other.
        EXPECT_EQ(ini.encoding(), c.encoding);
        EXPECT_EQ(ini.readString("Com", "ConnUSBName"), "ttyUSB0");
        EXPECT_EQ(ini.readInteger("Com", "LocalPort"), 10013);
        EXPECT_EQ(ini.readString("client", "NAAM"), QString::fromUtf8("Café Noël"));
        ASSERT_TRUE(ini.writeBool("Com", "UseLocalIP", true));
        QByteArray expected;
        switch (c.encoding) {
        case IniFile::Encoding::Windows1252: expected = written.toLatin1(); break;
        case IniFile::Encoding::Utf8:
        case IniFile::Encoding::Utf8Bom: expected = c.mark + written.toUtf8(); break;
        default: expected = c.mark + utf16(written, c.bigEndian);
        }
        EXPECT_EQ(readFile(path()), expected);
        IniFile again(path());
        EXPECT_EQ(again.readString("Client", "naam"), QString::fromUtf8("Café Noël"));
        EXPECT_TRUE(again.readBool("Com", "UseLocalIP"));
    }
    // Text the code page cannot hold, or not unmistakably, moves the file
    // to UTF-8 with every value kept: a character it lacks, and a file whose
    // only byte that is no UTF-8 goes with the value written, while the
    // rest ("CafÃ©") would read as UTF-8.
    struct Move {
        const char *what;
        QByteArray bytes;
        QString value;
        QString naam;
    } moves[] = {
        {"a character the code page lacks", cp1252, QString::fromUtf8("ŵ@x.be"), QString::fromUtf8("Café Noël")},
        {"the last byte that is no UTF-8 overwritten", "[Client]\r\nnaam=Caf\xC3\xA9\r\nemail=\xFF\r\n", "x@y.be",
         QString::fromUtf8("CafÃ©")},
    };
    // In the second case the byte FF makes the whole file Windows-1252, so C3 A9 reads as two
    // characters, Ã and ©. Once FF is overwritten, the same bytes would be valid UTF-8 and turn
    // into é at the next reading. Writing the file as UTF-8 keeps the two characters.
    for (const Move &m : moves) {
        SCOPED_TRACE(m.what);
        ASSERT_TRUE(writeFile(path(), m.bytes));
        IniFile ini(path());
        EXPECT_EQ(ini.encoding(), IniFile::Encoding::Windows1252);
        ASSERT_TRUE(ini.writeString("Client", "email", m.value));
        IniFile again(path());
        EXPECT_EQ(again.encoding(), IniFile::Encoding::Utf8);
        EXPECT_EQ(again.readString("Client", "naam"), m.naam);
        EXPECT_EQ(again.readString("Client", "email"), m.value);
    }
}

TEST_F(IniFileTest, NoValueKeyOrSectionNameCanAddALineOfItsOwn)
{
    const QByteArray original = "[Project]\r\nNaam=Villa\r\n";
    struct Case {
        const char *what, *section, *key;
        // A QString and not a plain C string, because the case with NUL needs a character that
        // would end a C string early.
        QString value;
    } refused[] = {
        {"a value with a line feed", "Project", "Naam", "x\n[Evil]\nInjected=1"},
        {"a value with a carriage return", "Project", "Naam", "x\r[Evil]\rInjected=1"},
        {"a value with CR LF", "Project", "Naam", "x\r\nInjected=1"},
        {"a value with NUL", "Project", "Naam", QStringLiteral("x") + QChar(0) + QStringLiteral("y")},
        {"a key with a line break", "Project", "Naam\n[Evil]", "1"},
        {"a key with an equals sign", "Project", "Injected=1\r\nNaam", "x"},
        {"a key that reads as a section", "Project", "[Evil", "]"},
        {"a key that reads as a comment", "Project", ";Naam", "x"},
        {"an empty key", "Project", "", "x"},
        {"a key with blanks around it", "Project", " Naam ", "x"},
        {"a section name with a line break", "Project]\r\n[Evil", "Naam", "x"},
        {"a section name with blanks around it", " Project", "Naam", "x"},
    };
    // A refused write changes nothing at all: no escaping, no shortened value, and the reason goes
    // to the log. Some names would break the file without any line break: the key "[Evil" with the
    // value "]" gives the line "[Evil=]", which looks like a section header. Blanks around a key
    // are dropped on reading, so " Naam " could not be found again under its own name.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path(), original));
        trv::test::LogCapture log;
        IniFile ini(path());
        EXPECT_FALSE(ini.writeString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
        EXPECT_TRUE(log.contains("IniFile.WriteString"));
        EXPECT_EQ(readFile(path()), original);
        IniFile again(path());
        EXPECT_EQ(again.readSections(), QStringList{"Project"});
        EXPECT_EQ(again.readSectionValues("Project"), QStringList{"Naam=Villa"});
    }

    // These values look risky but are harmless behind "Naam=": the first equals sign ends the key,
    // and a bracket or semicolon matters only at the start of a line. They must come back exactly,
    // blanks included.
    const QString kept[] = {"=", "[NotASection]", ";not a comment", "a=b=c", "  leading", "trailing  ", " both ", "",
                            "\t", "$FF", "]", "C:\\Korvanel\\", QString::fromUtf8("Zoë 😀")};
    for (const QString &v : kept) {
        SCOPED_TRACE(v.toStdString());
        ASSERT_TRUE(writeFile(path(), original));
        IniFile ini(path());
        ASSERT_TRUE(ini.writeString("Project", "Naam", v));
        // Naam replaces an existing line and Adres adds a new one, so each value passes through
        // both ways of writing.
        ASSERT_TRUE(ini.writeString("Project", "Adres", v));
        IniFile again(path());
        EXPECT_EQ(again.readString("Project", "Naam"), v);
        EXPECT_EQ(again.readString("Project", "Adres"), v);
        EXPECT_EQ(again.readSections(), QStringList{"Project"});
        EXPECT_EQ(again.readSection("Project"), (QStringList{"Naam", "Adres"}));
    }
}

TEST_F(IniFileTest, ValuesReadAsTheyWereWritten)
{
    ASSERT_TRUE(writeFile(path(), "[Client]\r\nnaam=  Villa  \r\nstraat = Kerkstraat \r\n  gemeente=Gent\t\r\n[Empty]\r\nland=\r\n"));
    IniFile ini(path());
    // Blanks around a key are ignored, but the value begins right after the equals sign and runs
    // to the line end, so blanks and tabs there belong to it.
    EXPECT_EQ(ini.readString("Client", "naam"), "  Villa  ");
    EXPECT_EQ(ini.readString("Client", "straat"), " Kerkstraat ");
    EXPECT_EQ(ini.readString("Client", "gemeente"), "Gent\t");
    EXPECT_EQ(ini.readString("Empty", "land", "Belgie"), "");
}

TEST_F(IniFileTest, IntegersReadAsTheOldFilesWroteThem)
{
    // Hexadecimal text is taken as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is INT_MIN.
    // Leading zeros do not count towards the size, but $100000000 needs 33 bits and gives the
    // default. Decimal text does not wrap: 4294967295 is out of range. None of the texts stands
    // for -7, so that result can only be the default.
    struct Case {
        const char *text;
        int value; // -7: the default
    } cases[] = {
        {"$FFFFFFFF", -1},         {"$7FFFFFFF", INT_MAX},   {"$80000000", INT_MIN}, {"$1F", 31},
        {"0xff", 255},             {"0XFF", 255},            {"-$10", -16},          {"$00000000000A", 10},
        {"$100000000", -7},        {"$", -7},                {"$G1", -7},            {"$-1", -7},
        {"4294967295", -7},        {"-2147483648", INT_MIN}, {" 12 ", 12},           {"12abc", -7},
        {"", -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(writeFile(path(), QByteArray("[A]\r\nn=") + c.text + "\r\n"));
        IniFile ini(path());
        EXPECT_EQ(ini.readInteger("A", "n", -7), c.value);
        // A number reads as true unless it is zero. Text that is no number falls back to the
        // Boolean default, false here, which is why -7 is left out.
        EXPECT_EQ(ini.readBool("A", "n", false), c.value != 0 && c.value != -7);
    }
}

// A file edited by hand says true or false; other words are no Boolean:
// the default, and the log says which key was not understood.
TEST_F(IniFileTest, BooleansWrittenAsWordsReadAsThemselves)
{
    // The word "ja" appears with both defaults to show that the answer follows the default and is
    // not simply false. An empty value also gives the default, but is not logged as a word that
    // was not understood.
    const struct {
        const char *text;
        bool def, value, logged;
    } cases[] = {
        {"true", false, true, false},  {"True", false, true, false},   {" TRUE ", false, true, false},
        {"false", true, false, false}, {"FALSE", true, false, false},  {"1", false, true, false},
        {"0", true, false, false},     {"-1", false, true, false},     {"ja", true, true, true},
        {"ja", false, false, true},    {"truth", false, false, true},  {"", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" default " + (c.def ? "true" : "false"));
        ASSERT_TRUE(writeFile(path(), QByteArray("[Com]\r\nUseLocalIP=") + c.text + "\r\n"));
        LogCapture log;
        IniFile ini(path());
        EXPECT_EQ(ini.readBool("Com", "UseLocalIP", c.def), c.value);
        EXPECT_EQ(log.contains(QStringLiteral("[Com] UseLocalIP=")), c.logged) << log.lines.join('\n').toStdString();
    }
}

TEST_F(IniFileTest, AWriteKeepsCommentsOddLinesAndLineEndsItDoesNotChange)
{
    // Only the first y changes, since that is the one reading uses; y=9 stays. [New] goes to the
    // end of the file, and in the file with bare line feeds its lines end in line feeds too.
    struct Case {
        const char *what;
        QByteArray before, after; // after writing [B] y=2 and [New] z=3
    } cases[] = {
        {"comments, a preamble and lines without '='",
         "; written by hand\r\norphan=1\r\n[A]\r\n; the port\r\nx=1\r\nnoequals\r\n\r\n[B]\r\ny=1\r\n",
         "; written by hand\r\norphan=1\r\n[A]\r\n; the port\r\nx=1\r\nnoequals\r\n\r\n[B]\r\ny=2\r\n[New]\r\nz=3\r\n\r\n"},
        {"line feeds alone", "[A]\nx=1\n\n[B]\ny=1\n", "[A]\nx=1\n\n[B]\ny=2\n[New]\nz=3\n\n"},
        {"no line end at the end", "[B]\r\ny=1", "[B]\r\ny=2\n[New]\r\nz=3\r\n\r\n"},
        {"duplicate keys and sections", "[B]\r\ny=1\r\ny=9\r\n[B]\r\nw=5\r\n",
         "[B]\r\ny=2\r\ny=9\r\n[B]\r\nw=5\r\n[New]\r\nz=3\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFile(path(), c.before));
        IniFile ini(path());
        ASSERT_TRUE(ini.writeInteger("B", "y", 2));
        ASSERT_TRUE(ini.writeInteger("New", "z", 3));
        EXPECT_EQ(readFile(path()), c.after);
    }
    // A deleted key does not come back from a duplicate line.
    ASSERT_TRUE(writeFile(path(), "[B]\r\ny=1\r\ny=9\r\n[B]\r\ny=5\r\nw=5\r\n"));
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("B", "y"), 1);
    // Two sections of the same name read as one, with each key listed once at its first place. The
    // value comes from the first y, which is 1.
    EXPECT_EQ(ini.readSection("B"), (QStringList{"y", "w"}));
    // All three y lines have to go, in both [B] sections. If only y=1 were removed, the next
    // reading would find 9. The two headers and w=5 stay.
    ASSERT_TRUE(ini.deleteKey("B", "y"));
    EXPECT_FALSE(ini.valueExists("B", "y"));
    EXPECT_EQ(readFile(path()), "[B]\r\n[B]\r\nw=5\r\n");
}
