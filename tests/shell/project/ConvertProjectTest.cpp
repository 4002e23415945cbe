// Converting an older project from the chooser: the new project opens with
// its client data and the old table files archived; every refusal or
// failure leaves the folder as it was, ready for another try.
#include "ShellFixture.h"

#include "data/Firebird.h"
#include "data/uHelpFiles.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/zip/ZipReader.h"
#include "shell/uInstallDatabase.h"
#include "support/FileSizeLimit.h"
#include "support/LegacyProject.h"

#include <QRandomGenerator>
#include <QTest>

using namespace shelltest;
using trv::test::LegacyProject;

namespace {

// The middle of the name is the folder "Garage" and the date the manual clock gives, 9 March 2024;
// change either in SetUp() and this name has to follow.
const QString kArchive = QStringLiteral("Tramvelo_Conversion_Garage2024-03-09.zip");

// Each test begins with a freshly written "Garage" folder, a fixed date and no browser. The clock
// and the hooks are global state, so what a test sets there has to be undone before the next one.
class ConvertProject : public ShellFixture {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that nothing started there sees the real date.
        clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2024, 3, 9), QTime(9, 30)));
        trv::setClock(clock);
        ShellFixture::SetUp();
        // Keeps the address instead of opening it, and reports success. The lambda holds `this`,
        // so it may not outlive the fixture.
        THelpFiles::Opener = [this](const QUrl &u) {
            opened << u.toString();
            return true;
        };
        garage = data() + QStringLiteral("Garage/");
        LegacyProject::writeGarage(garage);
    }
    void TearDown() override
    {
        // The base goes first, while the clock and the hooks still stand; only then are they taken
        // away. EngineProbe is cleared here too, since a failed ASSERT can leave a test before its
        // own reset.
        ShellFixture::TearDown();
        THelpFiles::Opener = nullptr;
        TFirebird::EngineProbe = nullptr;
        trv::setClock(nullptr);
    }

    // Double-clicks the entry of folder `name` in the list of older projects.
    void doubleClickXml(const QString &name)
    {
        // The lists are filled anew on each call, so a folder written or changed after start() is
        // seen.
        TframeBaseNavigation &c = chooser();
        c.EnsureListPages();
        c.FillProjectLists();
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < c.lvProjectsXML->count(); ++i)
            if (c.lvProjectsXML->item(i)->text() == name)
                item = c.lvProjectsXML->item(i);
        // A failed ASSERT leaves only this helper; the calling test runs on, and its own checks
        // then fail as well.
        ASSERT_NE(item, nullptr) << name.toStdString() << " is not listed";
        c.lvProjectsXML->setCurrentItem(item);
        emit c.lvProjectsXML->itemDoubleClicked(item);
    }
    // Writes "Garage" anew, lets prepare() spoil it, and double-clicks it;
    // returns the folder as it was before the double click.
    QMap<QString, QByteArray> convertFresh(const std::function<void()> &prepare)
    {
        // The order matters: the snapshot comes after prepare(), so the spoilt file or the
        // obstacle counts as part of the state to be kept. The messages are cleared last, so
        // `shown` holds those of this one attempt.
        QDir(garage).removeRecursively();
        LegacyProject::writeGarage(garage);
        prepare();
        const auto before = LegacyProject::snapshot(garage);
        prompts->shown.clear();
        doubleClickXml(QStringLiteral("Garage"));
        return before;
    }
    // QDir's name filters ignore case unless told otherwise, so a file such as "oud.FDB" would be
    // counted too.
    QStringList fdbFiles() const { return QDir(garage).entryList({QStringLiteral("*.fdb")}, QDir::Files); }
    QStringList column(const QString &sql)
    {
        // Takes the first column of every row as text, so a count of 3 compares as {"3"} and a
        // query without rows gives an empty list. It reads through the shared connection, which
        // must be open on the project meant.
        QStringList out;
        for (const auto &r : ZavDSConnection::instance().fdcLocal.select(sql))
            out << r.value(0).toString();
        return out;
    }

    std::shared_ptr<trv::ManualClock> clock;
    QStringList opened;
    // Ends in a slash, so file names are appended to it directly.
    QString garage;
};

} // namespace

TEST_F(ConvertProject, GarageOpensConvertedWithItsClientAndTheTableFilesArchived)
{
    // Taken before the conversion, because the table files leave the folder and the archive's
    // contents can then be compared only with this copy.
    const auto before = LegacyProject::snapshot(garage);
    start();
    ASSERT_TRUE(chooserShown());
    doubleClickXml(QStringLiteral("Garage"));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    ASSERT_TRUE(projectShown());

    // The folder now: the database, the settings, the app exports, the archive.
    const QStringList dbs = fdbFiles();
    ASSERT_EQ(dbs.size(), 1);
    // A GUID written with hyphens and without braces is 36 characters long; what follows in the
    // name is ".fdb".
    const QString guid = dbs[0].left(36);
    // The sorted order is fixed although the GUID is new each time: it starts with a digit or a
    // letter from A to F, which comes before "P" and "T".
    EXPECT_EQ(QDir(garage).entryList(QDir::Files, QDir::Name), (QStringList{guid + ".fdb", "ProjSett.ini", kArchive}));
    EXPECT_TRUE(QFileInfo(garage + "Touch/Export1/MTAct.xml").isFile());

    // The archive holds exactly the former table and backup files, unchanged.
    QList<trv::zip::Entry> entries;
    QString err;
    ASSERT_TRUE(trv::zip::entries(garage + kArchive, entries, &err)) << err.toStdString();
    QStringList names;
    for (const auto &e : entries) {
        names << e.name;
        EXPECT_TRUE(e.deflated) << e.name.toStdString();
        QByteArray bytes;
        ASSERT_TRUE(trv::zip::read(garage + kArchive, e.name, bytes, &err)) << err.toStdString();
        // A name that was not in the folder gives an empty value here, so an entry with content
        // that came from elsewhere fails too.
        EXPECT_EQ(bytes, before.value(e.name)) << e.name.toStdString();
    }
    // Sorted because the order inside the archive doesn't matter. The sort is case-sensitive, so
    // "MTExport.xml" precedes "Members.bak" ("T" before "e") and "swc.xml" comes last.
    names.sort();
    EXPECT_EQ(names, (QStringList{"BUILDING.xml", "FuseBox.xml", "MTExport.xml", "Members.bak", "Members.xml", "Passwd.xml",
                                  "ToSync.xml", "swc.xml"}));

    // The project is open at schema 15 with everything it held.
    ZavDSConnection &con = ZavDSConnection::instance();
    ASSERT_TRUE(con.LocalConnected());
    EXPECT_EQ(con.DBVersion, 15);
    EXPECT_EQ(column("SELECT COUNT(*) FROM MEMBERS"), QStringList{"3"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM SWC"), QStringList{"5"});
    // Follows both keys of one member. A lost or wrong link gives no row or another name, and the
    // "é" shows that the text came through with its encoding intact.
    EXPECT_EQ(column("SELECT B.BUILDING || '/' || F.FUSEBOX FROM MEMBERS M JOIN BUILDING B ON B.BUILDINGID = M.BUILDINGID "
                     "JOIN FUSEBOX F ON F.FUSEBOXID = M.FUSEBOXID WHERE M.NAME = 'Lamp garage'"),
              QStringList{"Garagegebouw/Kast Bé"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM PASSWD WHERE USERNAME = 'Admin'"), QStringList{"1"});
    EXPECT_EQ(column("SELECT NAME FROM MTBUT WHERE MTEXPORTID = 3"), QStringList{"Knop3"});
    EXPECT_EQ(dm->cdsMembers->recordCount(), 3);

    // PROJS holds the client's and installer's data of "ProjSett.ini", and the
    // new GUID, which the settings file holds too.
    const auto rows = con.fdcLocal.select("SELECT * FROM PROJS");
    ASSERT_EQ(rows.size(), 1);
    // A null value stands for the GUID, which is known only at run time; the loop below puts
    // `guid` in its place.
    const struct { const char *col; const char *value; } fields[] = {
        {"GUID", nullptr},           {"UNAAM", "Garage Peeters"}, {"USTRAAT", "Dorpstraat"},           {"UNR", "12"},
        {"UPC", "9000"},             {"UGEMEENTE", "Gent"},       {"UTEL", "091234567"},               {"UGSM", "0475123456"},
        {"UEMAIL", "peeters@voorbeeld.be"}, {"INAAM", "Elektro Jan"}, {"ITEL", "093333333"},           {"IEMAIL", "jan@elektro.be"},
    };
    for (const auto &f : fields)
        EXPECT_EQ(rows[0].value(f.col).toString(), f.value ? QString::fromUtf8(f.value) : guid) << f.col;
    for (const char *notCopied : {"ULAND", "INR", "IPC", "IGEMEENTE"})
        EXPECT_TRUE(rows[0].value(notCopied).isNull()) << notCopied;
    // The installer's street the import leaves out: taken in when the
    // project opens, since the row is where the page reads it.
    EXPECT_EQ(rows[0].value("ISTRAAT").toString(), QStringLiteral("Kerkstraat"));
    // With this the GUID agrees in three places: the database's file name, the PROJS row and the
    // settings file.
    EXPECT_EQ(trv::IniFile(garage + "ProjSett.ini").readString("Project", "Guid"), guid);
    EXPECT_EQ(trv::IniFile(garage + "ProjSett.ini").readString("Client", "naam"), QStringLiteral("Garage Peeters"));

    // It is the project that opens next time, listed now as a database project.
    EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), garage);
    EXPECT_TRUE(TKVSXEAppIniSettings::FBInstalled());
    TframeBaseNavigation &c = chooser();
    c.EnsureListPages();
    c.FillProjectLists();
    // The folder has moved from one list to the other: with its table files archived it no longer
    // counts as an older project.
    EXPECT_EQ(c.lvProjectsXML->count(), 0);
    ASSERT_EQ(c.lvProjects->count(), 1);
    EXPECT_EQ(c.lvProjects->item(0)->data(TframeBaseNavigation::DetailRole).toString(), QStringLiteral("Korvanel Project - Garage Peeters@Gent"));
    // The comparison is with the whole list, so the page must have been opened exactly once.
    EXPECT_EQ(opened, QStringList{"https://www.korvanel.be/conversie.html"});
}

TEST_F(ConvertProject, RefusalsAndFailuresLeaveTheFolderAsItWasAndTheOpenProjectOpen)
{
    // One way to spoil the conversion. prepare() runs on a freshly written folder, so the cases
    // don't build on each other.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QStringList messages; // the start of each message, in order ("": any text)
    };
    // The undamaged content, kept to cut short in one case and to put back at the end.
    const QByteArray swc = LegacyProject::swc();
    // The GUID of the project that is open beforehand; the connect hook tells the two databases
    // apart by it.
    const QString current = trv::test::TempProjectDatabase::guid();
    const Case cases[] = {
        {"a database in the folder", [&] { trv::test::writeFile(garage + "oud.FDB", "een database"); },
         {"Er bestaat al een database in deze directory!"}},
        {"a damaged table file", [&] { trv::test::writeFile(garage + "swc.xml", swc.left(swc.size() - 40)); },
         {"Probleem bij " + garage + "swc.xml\r\n", "Het project Garage is niet omgezet."}},
        {"no database engine for the conversion",
         [&] {
             // The counter is shared because the hook outlives prepare() and may be copied. The
             // first probe finds 0 and answers Missing; from the second on the answer is
             // Available, so only the first attempt to use the engine is refused.
             auto calls = std::make_shared<int>(0);
             TFirebird::EngineProbe = [calls](const QString &, QString *detail) {
                 *detail = "simulated";
                 return (*calls)++ == 0 ? trv::db::EngineState::Missing : trv::db::EngineState::Available;
             };
         },
         {"", "Een lokaal project kan niet aangemaakt worden omdat de Firebird Database niet kan geïnstalleerd worden",
          "Het project Garage is niet omgezet."}},
        {"a new database that is made but cannot be used",
         [&] {
             // It connects, then its project table is gone: the step after
             // "ProjSett.ini" was written fails.
             TdbLogin::ConnectHook = [current](const QString &guid) {
                 ZavDSConnection &con = ZavDSConnection::instance();
                 const bool ok = con.Connect2LocalDataBase(guid, QString(), true);
                 // Only the new database loses its table. Connecting again to the earlier project
                 // passes through this same hook and must leave that project whole.
                 if (ok && guid != current)
                     con.fdcLocal.exec("DROP TABLE PROJS");
                 return ok;
             };
         },
         {"Het project Garage is niet omgezet."}},
    };
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huidig")).isEmpty());
    const QString huidig = data() + QStringLiteral("Huidig/");
    // Makes start() open "Huidig", so that each failure has an open project to return to.
    TKVSXEAppIniSettings::SetProjDir(huidig);
    start();
    ASSERT_TRUE(projectShown());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const auto before = convertFresh(k.prepare);
        // Both hooks go before the checks and the next case, so that a failure made for one case
        // can't reach another.
        TFirebird::EngineProbe = nullptr;
        TdbLogin::ConnectHook = nullptr;

        const QStringList got = prompts->shown;
        // An ASSERT, because the loop below indexes both lists by the same number.
        ASSERT_EQ(got.size(), k.messages.size()) << prompts->shown.join('|').toStdString();
        for (int i = 0; i < got.size(); ++i)
            if (!k.messages[i].isEmpty()) {
                EXPECT_TRUE(got[i].startsWith(k.messages[i])) << got[i].toStdString();
            }
        // An empty text means no difference. In the last case that asks the most: the new database
        // must be gone again and "ProjSett.ini" must have its former content.
        EXPECT_EQ(LegacyProject::differences(before, LegacyProject::snapshot(garage)).toStdString(), "") << "nothing changed";
        // The chooser stays, over the project that was open before.
        EXPECT_TRUE(chooserShown());
        EXPECT_EQ(ZavTheLocations::instance().ProjDir, huidig);
        EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), huidig);
        EXPECT_TRUE(ZavDSConnection::instance().LocalConnected());
        EXPECT_TRUE(dm->cdsMembers->active());
        // Being connected is not enough: the path shows that the connection is back on the earlier
        // project's database and not on the one just made.
        EXPECT_EQ(ZavDSConnection::instance().fdcLocal.params().database, huidig + current + ".fdb");
    }

    // Mended, the same folder converts.
    ASSERT_TRUE(trv::test::writeFile(garage + "swc.xml", swc));
    prompts->shown.clear();
    doubleClickXml(QStringLiteral("Garage"));
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join('|').toStdString();
    EXPECT_TRUE(projectShown());
    // One database, so the failed attempts left none behind.
    EXPECT_EQ(fdbFiles().size(), 1);
    EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), garage);
}

TEST_F(ConvertProject, AnArchiveThatCannotBeWrittenKeepsEveryTableFile)
{
    struct Case {
        const char *what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"an archive of that name from an earlier try", [&] { trv::test::writeFile(garage + kArchive, "het archief van eerder"); }},
        {"a folder where the archive goes", [&] { QDir().mkpath(garage + kArchive + "/iets"); }},
    };
    start();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // In the second round the "Garage" converted in the first is still open. Connection and
        // datasets are closed before convertFresh() removes the folder beneath them.
        ZavDSConnection::instance().fdcLocal.close();
        dm->SaveAndCloseAll();
        const auto before = convertFresh(k.prepare);
        // The conversion itself succeeded: the project opens ...
        EXPECT_TRUE(projectShown());
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join('|').toStdString();
        EXPECT_TRUE(prompts->shown[0].startsWith("Het project is omgezet, maar de oude projectbestanden konden niet in het archief " + kArchive))
            << prompts->shown[0].toStdString();
        // ... and every older file is where it was, as it was ("ProjSett.ini"
        // is the new project's now, with its new GUID).
        const auto after = LegacyProject::snapshot(garage);
        // Goes through the former files only, so the new database may be there as well. The
        // earlier archive of the first case is among them, and so must not be overwritten.
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != QLatin1String("ProjSett.ini")) {
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            }
        EXPECT_EQ(fdbFiles().size(), 1);
    }
}

TEST_F(ConvertProject, AFullDiskWhileArchivingKeepsEveryTableFile)
{
    // A large backup file that does not fit on what is left of the disk.
    QByteArray big(400 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator noise(11);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(noise.bounded(256)); // does not deflate
    ASSERT_TRUE(trv::test::writeFile(garage + "Groot.bak", big));
    const auto before = LegacyProject::snapshot(garage);
    // ZipTheProjDir() takes no folder; it is called here directly, without start(), so the
    // project's location has to be set first.
    ZavTheLocations::instance().SetProject(garage);
    bool ok;
    {
        // 65536 bytes against a backup file of 409600 that hardly shrinks, so writing must break
        // off partway. The block ends the limit before the second attempt.
        trv::test::FileSizeLimit limit(64 * 1024);
        // Without a working limit the archiving would succeed and the test would prove nothing.
        ASSERT_TRUE(limit.active());
        ok = TInstallDatabase::ZipTheProjDir();
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(TInstallDatabase::LastArchiveError.contains(kArchive)) << TInstallDatabase::LastArchiveError.toStdString();
    // No difference also means that no half-written archive stays behind.
    EXPECT_EQ(LegacyProject::differences(before, LegacyProject::snapshot(garage)).toStdString(), "");

    // With room enough, the same files go into the archive and leave the folder.
    ASSERT_TRUE(TInstallDatabase::ZipTheProjDir()) << TInstallDatabase::LastArchiveError.toStdString();
    EXPECT_EQ(QDir(garage).entryList(QDir::Files, QDir::Name), (QStringList{"ProjSett.ini", kArchive}));
    QList<trv::zip::Entry> entries;
    ASSERT_TRUE(trv::zip::entries(garage + kArchive, entries));
    // The eight files of the plain "Garage" folder and "Groot.bak".
    EXPECT_EQ(entries.size(), 9);
}

TEST_F(ConvertProject, NamesInAnyCaseMarkAnOlderProject)
{
    // Leaves only the two folders made below to be listed.
    QDir(garage).removeRecursively();
    makeFolder(data(), "Schuur", {"MEMBERS.XML"}, "Maes", "Aalst");
    makeFolder(data(), "Leeg", {"Members.txt"});
    start();
    TframeBaseNavigation &c = chooser();
    c.EnsureListPages();
    // One entry: "MEMBERS.XML" counts in capitals, while "Members.txt" in "Leeg" does not, since
    // its extension differs.
    ASSERT_EQ(c.lvProjectsXML->count(), 1);
    EXPECT_EQ(c.lvProjectsXML->item(0)->text(), QStringLiteral("Schuur"));
    EXPECT_EQ(c.lvProjectsXML->item(0)->data(TframeBaseNavigation::DetailRole).toString(), QStringLiteral("Korvanel xml Project - Maes@Aalst"));
}

TEST_F(ConvertProject, AnEmptyDatabaseInTheDataFolder)
{
    ZavTheLocations &loc = ZavTheLocations::instance();
    // The new database goes in the data folder itself, beside the project folders, yet the first
    // refusal depends on what the project folder holds.
    const QString noName = data() + "NoName.fdb";
    // Refused while the project folder holds a database.
    trv::test::writeFile(garage + "x.fdb", "db");
    loc.SetProject(garage);
    EXPECT_FALSE(TInstallDatabase::CreateEmptyDataBase());
    EXPECT_EQ(prompts->shown, QStringList{"Er bestaat al een database in deze directory!"});
    EXPECT_FALSE(QFileInfo::exists(noName));

    // Takes away the only reason for the refusal, so the same call now succeeds.
    QFile::remove(garage + "x.fdb");
    ASSERT_TRUE(TInstallDatabase::CreateEmptyDataBase()) << prompts->shown.join('|').toStdString();
    trv::db::Database db({noName, FBUser, FBPassword});
    db.open();
    // Empty of a user's work, but not blank: it comes with three buildings and a PROJS row that
    // has a port.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM BUILDING").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT TCPPORT FROM PROJS").toInt(), 10013);
    db.close();
    // A second one is not written over the first.
    prompts->shown.clear();
    // The project folder holds no database now, so this refusal comes from the "NoName.fdb" made
    // above.
    EXPECT_FALSE(TInstallDatabase::CreateEmptyDataBase());
    EXPECT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(QFileInfo(noName).size() > 0);
}
