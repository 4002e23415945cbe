// The four settings files (application, project, database login, test
// strings) against damaged and odd files: what can't be read is kept beside
// the new file and the user told once; nothing is lost from a valid file; a
// folder that can't be written gives one error and one message.
#include "SettingsTestSupport.h"
#include "data/SettingsFileGuard.h"
#include "data/uFirebirdSettings.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uProjectIniSettings.h"
#include "data/uTestStringsAppIniSettings.h"

#include <QElapsedTimer>
#include <functional>
#include <random>

using namespace trv::test;
using TTestStrings = uTestStringsAppIniSettings::TTestStrings;

namespace {

// Runs the four settings files through the same set of damaged, odd and unwritable situations.
// kinds() describes each file by its path, loader, values and valid content, and the tests loop
// over that table, so a new settings file needs only a new entry. Each round calls fresh() for an
// empty base folder, puts a file in place, loads it, and then compares the values, the files set
// aside, the messages shown and the errors logged. The path must be asked for after fresh(),
// because it depends on the base folder.
QString projectFolder()
{
    return ZavTheLocations::instance().TheDataFolder + QStringLiteral("Villa");
}

// Uses the program's own encoder, so the valid content follows the format the loader expects.
QByteArray loginFile(const QString &user, const QString &password, const QString &admin)
{
    return TFirebirdSettings::Encode(user, password, admin);
}

// One settings file: where it lies, how the program loads it, a valid
// content and what the loaded values read as (the valid ones, the defaults).
struct Kind {
    // Also used to pick out the database login in the UTF-16 test, so renaming an entry can change
    // what that test skips.
    const char *name;
    // A function and not a string, since the base folder differs from case to case.
    std::function<QString()> path;
    std::function<void()> load;
    // Joins a few loaded values with '|' so that one comparison covers them all.
    std::function<QString()> values;
    QByteArray valid;
    QString validValues;
    QString defaultValues;
    QByteArray unknownLines;      // appended to `valid`; must survive a load
    bool writesDefaults;          // a load leaves a file with the defaults
    bool cutFileIsDamaged;        // a valid file cut in two can't be read at all
    // Must touch a setting that values() doesn't report, or save without changing any: tests
    // compare values() with the defaults after calling it. It must also stand being called twice.
    std::function<void()> change; // a user's change after the load
};

std::vector<Kind> kinds()
{
    return {
        {"application settings",
         [] { return ZavTheLocations::instance().TheAppIniFileName; },
         [] { TKVSXEAppIniSettings::LoadKVSXEAppSettings(); },
         [] {
             using S = TKVSXEAppIniSettings;
             // ProjDir is empty by default, which is why the default text has nothing between its
             // two bars.
             return S::LocalIP() + QLatin1Char('|') + S::ProjDir() + QLatin1Char('|') + QString::number(S::Width());
         },
         "[Com]\r\nLocalIP=10.1.2.3\r\nLocalPort=4444\r\n[Path]\r\nProjDir=/p/Villa/\r\n[Screen]\r\nWidth=1100\r\n",
         QStringLiteral("10.1.2.3|/p/Villa/|1100"), QStringLiteral("192.168.1.200||1024"),
         "[Extra]\r\nwho=me\r\n",
         true, false,
         [] { TKVSXEAppIniSettings::SetLanguage(QStringLiteral("fr")); }},
        {"project settings",
         [] { return projectFolder() + QStringLiteral("/ProjSett.ini"); },
         [] {
             ZavTheLocations &loc = ZavTheLocations::instance();
             // Selects the project before TheProjectIni is used below; that object is the file the
             // loader reads.
             loc.SetProject(projectFolder());
             TProjectIniSettings::LoadProjectSettings(loc.TheProjectIni.get());
         },
         [] {
             using P = TProjectIniSettings;
             return P::Guid() + QLatin1Char('|') + P::Naam() + QLatin1Char('|') + P::Inaam();
         },
         "[Project]\r\nGuid={0A1B}\r\n[Client]\r\nnaam=Janssens\r\n[Inst]\r\ninaam=Elektro Vos\r\n",
         QStringLiteral("{0A1B}|Janssens|Elektro Vos"), QStringLiteral("||"),
         "[HGW]\r\nServerID=7\r\n",
         true, false,
         [] { TProjectIniSettings::SetTel(QStringLiteral("012")); }},
        {"database login",
         [] { return TFirebirdSettings::FileName(); },
         [] { TFirebirdSettings::LoadFirebirdSettings(); },
         [] { return FBUser + QLatin1Char('|') + FBPassword + QLatin1Char('|') + FBAdminPassword; },
         loginFile(QStringLiteral("admin"), QStringLiteral("geheim"), QStringLiteral("1234")),
         QStringLiteral("admin|geheim|1234"), QStringLiteral("sysdba|plumtower|907381"),
         "a line another tool added\r\n",
         false, true,
         [] { TFirebirdSettings::SaveFireBirdSettings(); }},
        {"test strings",
         [] { return TTestStrings::FileName(); },
         [] { TTestStrings::LoadSettings(); },
         [] {
             // The first four values are parted by spaces and the last by a bar. Ck1 is a switch
             // and prints as 0 or 1.
             return QStringLiteral("%1 %2 %3 %4|%5").arg(TTestStrings::F1()).arg(TTestStrings::Gr1()).arg(TTestStrings::Ad1())
                 .arg(TTestStrings::Ck1()).arg(TTestStrings::Ad24());
         },
         "[St]\r\nF1=2\r\nGr1=3\r\nAd1=40\r\nCk1=1\r\nAd24=99\r\n",
         QStringLiteral("2 3 40 1|99"), QStringLiteral("14 0 15 0|12"),
         "[Notes]\r\nline=kept\r\n",
         true, false,
         [] { TTestStrings::SetCk2(true); }},
    };
}

QByteArray randomBytes(int n)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    // The buffer starts uninitialised, which is fine because the loop below fills each byte with
    // the low 8 bits of a random number.
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(rng());
    return b;
}

// Finds what was set aside: entries beside the file with the same name plus ".damaged-" and a
// suffix. The filter must be this wide because a folder or a broken link can be set aside too, and
// QDir lists broken links only with the System flag.
QStringList asideFiles(const QString &path)
{
    const QFileInfo fi(path);
    QStringList r;
    for (const QFileInfo &e : QDir(fi.absolutePath()).entryInfoList(
             {fi.fileName() + QStringLiteral(".damaged-*")}, QDir::AllEntries | QDir::Hidden | QDir::System))
        r << e.absoluteFilePath();
    return r;
}

class DamagedSettings : public ::testing::Test {
protected:
    // A fresh base folder per case.
    void fresh()
    {
        // The project, the test strings file and the reports belong to the whole program, so they
        // are let go before the folder of the last case is deleted.
        ZavTheLocations::instance().SetProject(QString());
        TTestStrings::CloseIniFile();
        // Clears what was reported earlier, so that each case counts its messages from zero.
        trv::settings::ResetSettingsFileReports();
        // Assigning the new folder destroys the old QTemporaryDir, which removes its contents.
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("TRAMVELO_HOME", m_home->path().toUtf8());
        // Comes after the variable is set, so that the locations are worked out from the new
        // folder.
        ZavTheLocations::instance().SetBasicLocations();
        QDir().mkpath(projectFolder());
    }
    void TearDown() override
    {
        ZavTheLocations::instance().SetProject(QString());
        ZavTheLocations::instance().DataModuleDestroy();
        TTestStrings::CloseIniFile();
        trv::settings::ResetSettingsFileReports();
        qputenv("TRAMVELO_HOME", m_oldHome);
    }
    // Read when the fixture is built, before fresh() replaces the variable; TearDown puts it back.
    QByteArray m_oldHome = qgetenv("TRAMVELO_HOME");
    std::unique_ptr<QTemporaryDir> m_home;
};

// Kept means read and left in place, Damaged means moved aside with one message, and Empty means
// treated like a new file: defaults without message or error.
enum class Outcome { Kept, Damaged, Empty };

// `make` puts the file in place and `outcome` says what to expect. Both get the Kind, as the
// content and sometimes the outcome depend on it: a cut ini file is still readable, a cut login is
// not.
struct Case {
    const char *what;
    std::function<void(const Kind &, const QString &path)> make;
    std::function<Outcome(const Kind &)> outcome;
};

TEST_F(DamagedSettings, WhatCantBeReadIsKeptBesideAndToldOnceNothingIsLostFromAValidFile)
{
    const std::vector<Case> cases = {
        {"random bytes", [](const Kind &, const QString &p) { writeFile(p, randomBytes(3000)); },
         [](const Kind &) { return Outcome::Damaged; }},
        {"cut in two",
         [](const Kind &k, const QString &p) { writeFile(p, k.valid.left(k.valid.size() * 2 / 3)); },
         [](const Kind &k) { return k.cutFileIsDamaged ? Outcome::Damaged : Outcome::Kept; }},
        {"empty", [](const Kind &, const QString &p) { writeFile(p, QByteArray()); },
         [](const Kind &) { return Outcome::Empty; }},
        {"valid with unknown lines", [](const Kind &k, const QString &p) { writeFile(p, k.valid + k.unknownLines); },
         [](const Kind &) { return Outcome::Kept; }},
        {"text of another program", [](const Kind &, const QString &p) { writeFile(p, "Dear diary,\nnothing here.\n"); },
         [](const Kind &) { return Outcome::Damaged; }},
        {"a folder", [](const Kind &, const QString &p) { QDir().mkpath(p + QStringLiteral("/inside")); },
         [](const Kind &) { return Outcome::Damaged; }},
        {"a link to nowhere",
         [](const Kind &, const QString &p) { QFile::link(p + QStringLiteral(".gone/nothing"), p); },
         [](const Kind &) { return Outcome::Damaged; }},
        {"100 MB",
         [](const Kind &, const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             // Starts with a valid setting, yet the load must give the defaults, so not even this
             // first value may be taken from such a file.
             f.write("[Com]\r\nLocalIP=1.2.3.4\r\n");
             // Grows the file to 100 MB without writing the data piece by piece.
             f.resize(100 * 1024 * 1024);
         },
         [](const Kind &) { return Outcome::Damaged; }},
    };

    for (const Kind &k : kinds()) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(k.name) + " / " + c.what);
            fresh();
            const QString path = k.path();
            c.make(k, path);
            const QFileInfo info(path);
            // Copied before the load, which may move the entry away. A link to nowhere is neither
            // file nor folder here, only a link.
            const struct {
                bool isFile, isDir, isSymLink;
                qint64 size;
            } before{info.isFile(), info.isDir(), info.isSymLink(), info.size()};
            // Stays empty for folders, links and the 100 MB file, which is too large to read and
            // compare.
            const QByteArray content = before.isFile && before.size < 1024 * 1024 ? readFile(path) : QByteArray();
            const Outcome expected = c.outcome(k);

            PromptScope prompts;
            LogCapture log;
            QElapsedTimer t;
            t.start();
            k.load();
            // Aimed above all at the 100 MB file, which must be turned down quickly and not hold
            // up the start of the program.
            EXPECT_LT(t.elapsed(), 3000);

            const QStringList aside = asideFiles(path);
            switch (expected) {
            case Outcome::Damaged: {
                // ASSERT and not EXPECT, because the lines below take the first entry of the list.
                ASSERT_EQ(aside.size(), 1);
                const QFileInfo kept(aside.first());
                // The entry itself must be moved, so a link stays a link and a folder stays a
                // folder.
                EXPECT_EQ(kept.isSymLink(), before.isSymLink);
                EXPECT_EQ(kept.isDir(), before.isDir);
                if (before.isFile && before.size < 1024 * 1024) {
                    EXPECT_EQ(readFile(aside.first()), content);
                }
                if (before.isFile) {
                    EXPECT_EQ(kept.size(), before.size);
                }
                ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QLatin1Char('\n')).toStdString();
                // The message must name the place where the user can find the old file.
                EXPECT_TRUE(prompts->shown.first().contains(aside.first()));
                EXPECT_EQ(log.errorLines.size(), 1) << log.errorLines.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(k.values(), k.defaultValues);
                // After the move the path is free. The ini loaders put a new file there; the login
                // loader doesn't.
                EXPECT_EQ(QFileInfo(path).isFile(), k.writesDefaults);
                break;
            }
            case Outcome::Kept:
                EXPECT_TRUE(aside.isEmpty());
                EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('\n')).toStdString();
                EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('\n')).toStdString();
                // Every line of the file is still there (the loader only adds).
                for (const QByteArray &line : content.split('\n'))
                    EXPECT_TRUE(readFile(path).contains(line.trimmed())) << line.toStdString();
                // Full length means the file was not cut. Otherwise only the first value is sure
                // to be whole: the test strings are 43 bytes, of which 43 * 2 / 3 = 28 remain,
                // ending in a lone "C" after Ad1=40. The two section() calls reduce "2 3 40 1|99"
                // to "2".
                if (content.size() == k.valid.size() + k.unknownLines.size())
                    EXPECT_EQ(k.values(), k.validValues);
                else // cut in two: the first value is read
                    EXPECT_EQ(k.values().section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 0, 0),
                              k.validValues.section(QLatin1Char('|'), 0, 0).section(QLatin1Char(' '), 0, 0));
                break;
            case Outcome::Empty:
                EXPECT_TRUE(aside.isEmpty());
                EXPECT_TRUE(prompts->shown.isEmpty());
                EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(k.values(), k.defaultValues);
                break;
            }
            if (k.writesDefaults) {
                // Loaded again, the new file reads as it was written: nothing
                // more is moved aside or told.
                PromptScope again;
                k.load();
                // Compared with the earlier count and not with zero, since a damaged file has
                // already left one entry.
                EXPECT_EQ(asideFiles(path).size(), aside.size());
                EXPECT_TRUE(again->shown.isEmpty());
            }
        }
    }
}

TEST_F(DamagedSettings, AValidFileIsNotWrittenByItsLoad)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        fresh();
        k.load();
        // The ini loaders have just written their defaults; the login has to be saved explicitly
        // to have a file to load.
        if (k.writesDefaults)
            ASSERT_TRUE(QFileInfo::exists(k.path()));
        else
            TFirebirdSettings::SaveFireBirdSettings();
        const QDateTime written = QFileInfo(k.path()).lastModified();
        const QByteArray content = readFile(k.path());
        {
            // The block closes the file before the load that follows. Setting the time back by 60
            // seconds makes a rewrite visible even when it stores the same bytes or the file
            // system keeps coarse times.
            QFile f(k.path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(written.addSecs(-60), QFileDevice::FileModificationTime));
        }
        k.load();
        EXPECT_EQ(readFile(k.path()), content);
        EXPECT_EQ(QFileInfo(k.path()).lastModified(), written.addSecs(-60));
    }
}

TEST_F(DamagedSettings, AFileInUtf16WithoutItsMarkIsReadNotSetAside)
{
    for (const Kind &k : kinds()) {
        if (QString::fromUtf8(k.name) == QLatin1String("database login"))
            continue; // not an ini file
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (bigEndian ? " / big-endian" : " / little-endian"));
            fresh();
            const QString text = QString::fromUtf8(k.valid);
            // Built by hand without a byte order mark. '[' is U+005B, so it becomes 00 5B in
            // big-endian and 5B 00 in little-endian order.
            QByteArray bytes;
            for (QChar c : text) {
                const char16_t u = c.unicode();
                bytes += char(bigEndian ? u >> 8 : u & 0xFF);
                bytes += char(bigEndian ? u & 0xFF : u >> 8);
            }
            ASSERT_TRUE(writeFile(k.path(), bytes));
            PromptScope prompts;
            k.load();
            EXPECT_TRUE(asideFiles(k.path()).isEmpty());
            EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(k.values(), k.validValues);
            // Makes the program write the file, after which it must still be in the encoding it
            // was found in.
            k.change();
            EXPECT_EQ(trv::IniFile(k.path()).encoding(),
                      bigEndian ? trv::IniFile::Encoding::Utf16BE : trv::IniFile::Encoding::Utf16LE);
        }
    }
}

TEST_F(DamagedSettings, AFolderThatCantBeWrittenGivesOneErrorAndOneMessage)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        fresh();
        const QString folder = QFileInfo(k.path()).absolutePath();
        // Lives for one round only, so it is gone before the next fresh() deletes the folder.
        ReadOnlyFolder ro(folder);
        // Some accounts, such as root, can write regardless of permissions. The skip leaves the
        // whole test, not just this kind.
        if (!ro.ok())
            GTEST_SKIP() << "this process can't make a folder read-only";
        PromptScope prompts;
        LogCapture log;
        k.load();
        // Together with the load this gives up to three failing writes, which must still add up to
        // one error line.
        k.change();
        k.change();
        EXPECT_EQ(log.errorLines.size(), 1) << log.errorLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.errorLines.value(0).contains(k.path())) << log.errorLines.value(0).toStdString();
        // The login is saved only on request, and its caller tells the user.
        EXPECT_EQ(prompts->shown.size(), k.writesDefaults ? 1 : 0) << prompts->shown.join(QLatin1Char('\n')).toStdString();
        // Still the defaults after two changes, because change() doesn't alter a value that
        // values() reports.
        EXPECT_EQ(k.values(), k.defaultValues);
    }
}

TEST_F(DamagedSettings, ADamagedFileThatCantBeMovedIsLeftAsItIsAndNeverWritten)
{
    for (const Kind &k : kinds()) {
        SCOPED_TRACE(k.name);
        fresh();
        const QByteArray garbage = randomBytes(500);
        // Written before the folder is made read-only, as the file could not be created
        // afterwards.
        writeFile(k.path(), garbage);
        ReadOnlyFolder ro(QFileInfo(k.path()).absolutePath());
        if (!ro.ok())
            GTEST_SKIP() << "this process can't make a folder read-only";
        PromptScope prompts;
        LogCapture log;
        k.load();
        // Tries to save over the file that could not be moved. The garbage must survive this as
        // well as the load, since it is the only copy of what the user had.
        k.change();
        EXPECT_EQ(readFile(k.path()), garbage);
        EXPECT_TRUE(asideFiles(k.path()).isEmpty());
        // Here the login gives a message too: it comes from the damaged file found by the load,
        // not from the failed save.
        EXPECT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(k.values(), k.defaultValues);
        // Only asks for at least one error, without fixing how many the failed move and the
        // refused save log.
        EXPECT_FALSE(log.errorLines.isEmpty());
    }
}

} // namespace
