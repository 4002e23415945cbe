// Opening a project: a real embedded project made by the wizard, opened,
// listed and opened again after a restart; the login loop; and the folders
// that must not open (damaged, newer, missing, two databases).
#include "ShellFixture.h"

#include "data/DataMod.h"
#include "data/SharedDataModule.h"
#include "shell/StartOrder.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/uOpenDataSets.h"
#include "fakes/remote/FakeCloud.h"
#include "data/uProjectIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QPushButton>

using namespace shelltest;

namespace {

// Runs the main window on project folders in the test's data directory and checks what an opening
// leaves behind. A typical test lays out a folder through the wizard, makeRealProject() or
// makeFolder(), names it as the last project or in ZavTheLocations, and lets start(), restart() or
// LoadTheProject() open it. The outcome is read from shared state: the page that shows, the
// messages gathered in prompts, the connection singleton, the PROJS row in DataModuleKVS and the
// stored settings. TdbLogin's static ConnectHook and RunModal stand in for the connection and the
// login form, so they must be set before the opening that is to use them.
class OpenProject : public ShellFixture {};

// Reads the current record of cdsProjS as text, so the shared data module must exist and a project
// must be open when it is called.
QString projField(const char *name)
{
    return DataModuleKVS->cdsProjS->fieldByName(QLatin1String(name)).asString();
}

} // namespace

TEST_F(OpenProject, WizardProjectOpensAndIsFoundAgainAfterARestart)
{
    start();
    ASSERT_TRUE(chooserShown());
    TframeBaseNavigation &c = chooser();
    c.btnBackClick(); // no project yet
    EXPECT_EQ(prompts->shown.value(0),
              QStringLiteral("Het hoofdscherm kan niet geopend worden. Selecteer eerst een project"));
    EXPECT_TRUE(chooserShown());
    // The refusal above is expected. Clearing it here lets the check at the end of the test demand
    // that nothing after this point raised a message.
    prompts->shown.clear();
    c.btnAddProjectClick();
    c.cbRealProjet->setChecked(true);
    c.edProjectName->setText(QStringLiteral("Villa_Zon"));
    c.naambox->setText(QStringLiteral("Familie Zon"));
    c.gemeentebox->setText(QStringLiteral("Gent"));
    c.instnaambox->setText(QStringLiteral("Elektro Vos"));
    c.instemailbox->setText(QStringLiteral("info@vos.be"));
    // NewProject is called directly below and not through this button, so the button's state needs
    // a check of its own: the fields filled in above must be enough to enable it.
    ASSERT_TRUE(c.btnCreateNewProject->isEnabled());
    ASSERT_TRUE(c.NewProject(0)) << prompts->shown.join(QStringLiteral(" | ")).toStdString();

    const QString dir = data() + QStringLiteral("Villa_Zon/");
    const QStringList dbs = TMainform::ProjectDatabases(dir);
    ASSERT_EQ(dbs.size(), 1);
    EXPECT_TRUE(projectShown());
    EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(": ") + dir)) << main->windowTitle().toStdString();
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Korvanel ConfiguratieSoftware - ")));
    EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), dir);
    EXPECT_EQ(projField("UNAAM"), QStringLiteral("Familie Zon"));
    EXPECT_EQ(projField("IEMAIL"), QStringLiteral("info@vos.be"));
    // No preset name was entered in the wizard, so these come from the program's own defaults for
    // a new project row.
    EXPECT_EQ(projField("PRESET1"), QStringLiteral("Nacht"));
    EXPECT_EQ(projField("PRESET4"), QStringLiteral("Vakantie"));
    EXPECT_EQ(projField("PRESET5"), QStringLiteral("Lente"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
    EXPECT_TRUE(DataModuleKVS->cdsToSync->active());
    trv::IniFile ini(dir + QStringLiteral("ProjSett.ini"));
    // The database file is named after the project's Guid: the Guid in ProjSett.ini plus ".fdb"
    // must give exactly the one file name that ProjectDatabases found.
    EXPECT_EQ(ini.readString(QStringLiteral("Project"), QStringLiteral("Guid")) + QStringLiteral(".fdb"), dbs[0]);
    EXPECT_EQ(ini.readString(QStringLiteral("Inst"), QStringLiteral("inaam")), QStringLiteral("Elektro Vos"));
    EXPECT_TRUE(c.edProjectName->text().isEmpty());
    EXPECT_EQ(main->lblProjectTitle->text(), QStringLiteral("Villa_Zon"));
    main->OpenBaseNavigation();
    // The same click was refused at the top of the test. With a project open it leaves the chooser
    // and goes back to that project.
    c.btnBackClick();
    EXPECT_TRUE(projectShown());

    // Stop and start: the same project opens by itself.
    restart();
    EXPECT_TRUE(projectShown());
    EXPECT_TRUE(main->windowTitle().endsWith(dir));
    EXPECT_EQ(projField("UNAAM"), QStringLiteral("Familie Zon"));

    // It is listed, and opens from the list.
    main->OpenBaseNavigation();
    ASSERT_EQ(main->fBaseNavigation->lvProjects->count(), 1);
    // The detail line is put together from the client's name and town as the wizard stored them:
    // "Familie Zon" and "Gent" become "Familie Zon@Gent".
    EXPECT_EQ(main->fBaseNavigation->lvProjects->item(0)->data(TframeBaseNavigation::DetailRole).toString(),
              QStringLiteral("Korvanel Project - Familie Zon@Gent"));
    EXPECT_EQ(main->fBaseNavigation->lblTheProject->text(), QStringLiteral("Huidig: ") + dir);
    main->fBaseNavigation->lvProjects->setCurrentRow(0);
    // The selected project is the one already open, so this covers opening a project again within
    // one run. It must end connected and without a message.
    main->fBaseNavigation->OpenSelectedLocalProject();
    EXPECT_TRUE(projectShown());
    EXPECT_TRUE(ZavDSConnection::instance().LocalConnected());
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
}

// The wizard opens its new project on the connection it made: connecting
// again would save and close the tables just written and attach the file a
// second time. A first connection refused is made through the login form,
// and that one is kept too.
TEST_F(OpenProject, TheWizardOpensItsNewProjectOnTheConnectionItMade)
{
    // connections counts the calls of ConnectHook during the whole of NewProject, so a second
    // connection made after the wizard's own would show as one too many.
    struct Case {
        const char *name;
        bool refuseFirst;
        int connections;
        bool loginShown;
    };
    const Case cases[] = {
        {"Nieuwbouw", false, 1, false},
        {"Weigering", true, 2, true},
    };
    start();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        int connections = 0;
        // Refuses only the first call, and only when the case asks for it, leaving the error class
        // and text that a failed login would. Every other call makes the real connection. For
        // "Weigering" call 1 fails and the login form makes call 2, which gives the 2 expected;
        // for "Nieuwbouw" call 1 succeeds and stays the only one.
        TdbLogin::ConnectHook = [&](const QString &guid) {
            if (++connections == 1 && k.refuseFirst) {
                ZavDSConnection::instance().LastErrorClass = QStringLiteral("EIBNativeException");
                ZavDSConnection::instance().LastErrorMessage = QStringLiteral("Your user name and password are not defined.");
                return false;
            }
            return ZavDSConnection::instance().Connect2LocalDataBase(guid, QString(), true);
        };
        bool loginShown = false;
        // Takes the place of the modal form, which would otherwise wait for a user. The form's own
        // OK handler does not run here, so Connected is set by hand from a new connection attempt
        // before Accepted is returned.
        TdbLogin::RunModal = [&](TdbLogin &d) {
            loginShown = true;
            d.Connected = TdbLogin::ConnectDatabase(d.TheGuid);
            return int(QDialog::Accepted);
        };
        TframeBaseNavigation &c = chooser();
        c.btnAddProjectClick();
        c.edProjectName->setText(QString::fromLatin1(k.name));
        c.naambox->setText(QStringLiteral("Familie ") + QString::fromLatin1(k.name));
        c.instnaambox->setText(QStringLiteral("Elektro Vos"));
        c.instemailbox->setText(QStringLiteral("info@vos.be"));
        ASSERT_TRUE(c.NewProject(0)) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(connections, k.connections);
        EXPECT_EQ(loginShown, k.loginShown);

        // Opened as before: the folder's database, the project row as the
        // wizard wrote it, the tables the opening opens.
        const QString dir = data() + QString::fromLatin1(k.name) + QLatin1Char('/');
        const QStringList dbs = TMainform::ProjectDatabases(dir);
        ASSERT_EQ(dbs.size(), 1);
        EXPECT_TRUE(ZavDSConnection::instance().LocalDatabaseName().endsWith(dir + dbs[0]))
            << ZavDSConnection::instance().LocalDatabaseName().toStdString();
        EXPECT_TRUE(projectShown());
        EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(": ") + dir)) << main->windowTitle().toStdString();
        EXPECT_EQ(main->lblProjectTitle->text(), QString::fromLatin1(k.name));
        EXPECT_EQ(projField("UNAAM"), QStringLiteral("Familie ") + QString::fromLatin1(k.name));
        EXPECT_EQ(projField("INAAM"), QStringLiteral("Elektro Vos"));
        EXPECT_EQ(projField("PRESET2"), QStringLiteral("Dag"));
        EXPECT_TRUE(DataModuleKVS->cdsMembers->active());
        EXPECT_TRUE(DataModuleKVS->cdsToSync->active());
        EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsMembers);
        EXPECT_EQ(TKVSXEAppIniSettings::ProjDir(), dir);
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        // Both hooks hold references to locals of this pass (connections, loginShown, k), so they
        // must be dropped before the pass ends.
        TdbLogin::ConnectHook = nullptr;
        TdbLogin::RunModal = nullptr;
        // The next pass starts its wizard from the chooser, so the project page has to be left
        // first.
        main->OpenBaseNavigation();
    }
}

// A change that is posted but not saved explicitly must reach the database through closing the
// window alone, and the window's size must be stored by the same close. The restart then reads the
// row back from the file.
TEST_F(OpenProject, ClosingKeepsPostedChangesAndTheWindowGeometry)
{
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    // start() opens the folder stored here as the last project, so it must be set before the
    // window is made.
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Huis/"));
    start();
    ASSERT_TRUE(projectShown());
    trv::DataSet &p = *DataModuleKVS->cdsProjS;
    p.edit();
    p.fieldByName(QStringLiteral("UNAAM")).setValue(QStringLiteral("Na het sluiten"));
    p.post();
    main->resize(900, 640);
    main->close();
    EXPECT_EQ(TKVSXEAppIniSettings::Width(), 900);
    EXPECT_EQ(TKVSXEAppIniSettings::Height(), 640);
    EXPECT_TRUE(main->Terminating);

    restart();
    ASSERT_TRUE(projectShown());
    EXPECT_EQ(projField("UNAAM"), QStringLiteral("Na het sluiten"));
}

// Walks the login loop to its end. The opening makes try 1, which fails, and the form shows. OK
// with a wrong login makes try 2, which fails as well, and the form shows again and is cancelled.
// That gives 2 tries and 2 showings.
TEST_F(OpenProject, LoginLoopFailFailCancelEndsInTheChooser)
{
    // The file holds only a short text and is no database. ConnectHook answers in place of the
    // engine, so the content is not needed for connecting and serves to prove at the end that the
    // file was left alone.
    makeFolder(data(), QStringLiteral("Slot"), {kGuidA + QStringLiteral(".fdb")});
    int tries = 0;
    TdbLogin::ConnectHook = [&](const QString &guid) {
        EXPECT_EQ(guid, kGuidA);
        ++tries;
        ZavDSConnection::instance().LastErrorClass = QStringLiteral("EIBNativeException");
        ZavDSConnection::instance().LastErrorMessage =
            QStringLiteral("Your user name and password are not defined. Ask your database administrator to set up a Firebird login.");
        return false;
    };
    int shown = 0;
    QString userShown;
    // Plays the user: the first showing types a login and presses OK, any later one cancels.
    // userShown keeps the name found at the latest showing, so it proves that the second form
    // comes up with the name typed in the first.
    TdbLogin::RunModal = [&](TdbLogin &d) {
        ++shown;
        userShown = d.edFBUserName->text();
        if (shown == 1) {
            d.edFBUserName->setText(QStringLiteral("sysdba"));
            d.edFBUserPasw->setText(QStringLiteral("fout"));
            d.Button2Click();
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    const QString userBefore = FBUser;
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Slot/"));
    start();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(userShown, QStringLiteral("sysdba"));
    EXPECT_TRUE(chooserShown());
    // Cancelling also forgets the project. With an empty ProjDir the chooser shows its neutral
    // line and not the folder that failed.
    EXPECT_TRUE(ZavTheLocations::instance().ProjDir.isEmpty());
    EXPECT_EQ(main->fBaseNavigation->lblTheProject->text(), QStringLiteral("Start een taak..."));
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(trv::test::readFile(data() + QStringLiteral("Slot/") + kGuidA + QStringLiteral(".fdb")),
              QByteArray("not a database"));
    // OK in the form stored the typed login, so the working one is put back in the globals and
    // saved again. Later tests connect with it.
    FBUser = userBefore;
    FBPassword = QStringLiteral("plumtower");
    TFirebirdSettings::SaveFireBirdSettings();
}

// Folders that must not open: each gives its own Dutch message, leaves the
// files as they were and ends in a usable chooser.
TEST_F(OpenProject, BadProjectFoldersGiveAMessageAndTheChooser)
{
    // make fills the folder whose path it is given. message is only a part of the expected text,
    // since it is looked for with contains().
    struct Case {
        const char *folder;
        std::function<void(const QString &dir)> make;
        const char *message;
    };
    const std::vector<Case> cases = {
        {"Beschadigd",
         [](const QString &dir) { makeFolder(data(), QDir(dir).dirName(), {kGuidA + QStringLiteral(".fdb")}); },
         "Het laatst opgeslagen project kan niet geopend worden"},
        {"Twee",
         [](const QString &dir) {
             makeFolder(data(), QDir(dir).dirName(), {kGuidA + QStringLiteral(".fdb"), kGuidB + QStringLiteral(".fdb")});
         },
         "Er wordt meer dan 1 database gevonden!"},
        {"Zonder", [](const QString &dir) { makeFolder(data(), QDir(dir).dirName(), {QStringLiteral("notities.txt")}); },
         "staat geen projectdatabase"},
        {"Nieuwer",
         [this](const QString &dir) {
             const QString file = makeRealProject(QDir(dir).dirName());
             trv::db::Database db({file, FBUser, FBPassword});
             db.open();
             // There is no WHERE, so every row gets 16 and the MAX read at the end of the test is
             // 16 whatever rows a new project holds.
             db.exec(QStringLiteral("UPDATE DBVERSION SET DBVERSIONNR = 16"));
             db.close();
         },
         "nieuwere versie"},
    };
    start();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.folder);
        prompts->shown.clear();
        const QString dir = data() + QString::fromUtf8(k.folder) + QLatin1Char('/');
        k.make(dir);
        // Holds the contents that must not change. Database files of 1000 bytes or more are left
        // out, because a real Firebird file is written to by merely being attached; the fake ones
        // are a few bytes long and are compared in full. The real one is checked through its
        // version number at the end.
        QMap<QString, QByteArray> before;
        for (const QString &f : QDir(dir).entryList(QDir::Files))
            if (!f.endsWith(QStringLiteral(".fdb")) || QFileInfo(dir + f).size() < 1000)
                before.insert(f, trv::test::readFile(dir + f));
        const QStringList filesBefore = QDir(dir).entryList(QDir::Files);

        // start() ran once before the loop, so the same window takes all four failures in a row.
        // Each failed opening must leave it fit for the next.
        ZavTheLocations::instance().ProjDir = dir;
        main->LoadTheProject();
        ASSERT_EQ(prompts->shown.size(), 1) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(prompts->shown[0].contains(QString::fromUtf8(k.message))) << prompts->shown[0].toStdString();
        EXPECT_TRUE(chooserShown());
        EXPECT_FALSE(ZavDSConnection::instance().LocalConnected());
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(trv::test::readFile(dir + it.key()), it.value()) << it.key().toStdString();
        QStringList filesAfter = QDir(dir).entryList(QDir::Files);
        filesAfter.removeAll(QStringLiteral("ProjSett.ini")); // opening writes the settings' defaults
        QStringList expected = filesBefore;
        // Removed from both lists, since a folder that had the file beforehand would otherwise
        // differ only through the removal above. Where it did exist, its content was already
        // compared through before.
        expected.removeAll(QStringLiteral("ProjSett.ini"));
        EXPECT_EQ(filesAfter, expected);
        // The chooser still works: it lists and refreshes.
        main->fBaseNavigation->FillProjectLists();
    }
    // The newer database kept its version.
    trv::db::Database db({data() + QStringLiteral("Nieuwer/") + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"),
                          FBUser, FBPassword});
    db.open();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(DBVERSIONNR) FROM DBVERSION")).toInt(), 16);
}

TEST_F(OpenProject, AMissingLastProjectFolderIsNamedInTheChooser)
{
    // The folder is only named in the settings and never made. Unlike a folder that is there but
    // cannot be opened, it gives no message box: the chooser's label carries the warning.
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Verdwenen/"));
    start();
    ASSERT_TRUE(chooserShown());
    EXPECT_EQ(main->fBaseNavigation->lblTheProject->text(),
              data() + QStringLiteral("Verdwenen/ BESTAAT NIET. OPEN EEN ANDER PROJECT!!!!!!!"));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// A project's settings file made anew at its opening (the folder had none,
// or a damaged one that was set aside) names the project's database, as
// the one the wizard wrote does.
TEST_F(OpenProject, ASettingsFileMadeAnewNamesTheProjectsDatabase)
{
    // The damaged text is passed with its length because it holds zero bytes: 8 for "[Client]", 2
    // for the line end, 2 zeros, 1 control byte and 4 letters make 17. Without the length
    // QByteArray would stop at the first zero, after 10 bytes, and the damage would be lost.
    const struct {
        const char *what;
        QByteArray settings; // null: no file
    } cases[] = {
        {"no settings file", QByteArray()},
        {"a damaged one", QByteArray("[Client]\r\n\0\0\x01naam", 17)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = makeRealProject(QStringLiteral("Villa"));
        const QString settings = data() + QStringLiteral("Villa/ProjSett.ini");
        QFile::remove(settings);
        // isNull and not isEmpty: a null array stands for no file at all, while an empty one would
        // still ask for an empty file to be written.
        if (!c.settings.isNull()) {
            ASSERT_TRUE(trv::test::writeFile(settings, c.settings));
        }
        TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Villa/"));
        restart();
        ASSERT_TRUE(projectShown());
        EXPECT_EQ(trv::IniFile(settings).readString(QStringLiteral("Project"), QStringLiteral("Guid")) + QStringLiteral(".fdb"),
                  QFileInfo(file).fileName());
        // The order matters. The window goes first, then the tables are saved while the connection
        // is still there, then the connection closes, and only then is the folder deleted. The
        // next pass makes the same "Villa" again and needs it gone.
        main->close();
        main.reset();
        dm->SaveAndCloseAll();
        ZavDSConnection::instance().fdcLocal.close();
        QDir(data() + QStringLiteral("Villa")).removeRecursively();
    }
}

// A blank is taken out of a folder's name only when the resulting name is free. "Mijn Project"
// becomes "MijnProject"; "Al Daar" stays, because "AlDaar" already exists.
TEST_F(OpenProject, FolderNamesWithBlanksLoseThemAtStart)
{
    makeFolder(data(), QStringLiteral("Mijn Project"), {});
    // The two folders hold different files, so that a merge, an overwrite or a swap of the two
    // would show in the checks below.
    makeFolder(data(), QStringLiteral("Al Daar"), {QStringLiteral("a.txt")});
    makeFolder(data(), QStringLiteral("AlDaar"), {QStringLiteral("b.txt")});
    start();
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("MijnProject")).isDir());
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("Mijn Project")));
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("Al Daar/a.txt")));
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("AlDaar/b.txt")));
}

TEST_F(OpenProject, BusMonitorWidthOutsideItsRangeIsReset)
{
    // Pairs of stored and expected width. 150 and 500 both fall back to 220 and not to the nearest
    // limit, while 200 and 400 are still accepted as they are.
    const std::pair<int, int> cases[] = {{150, 220}, {500, 220}, {200, 200}, {400, 400}};
    for (auto [stored, expect] : cases) {
        SCOPED_TRACE(stored);
        TKVSXEAppIniSettings::SetBusMonWidth(stored);
        start();
        // The split of the working area is set when the page is made.
        main->BuildMainPage();
        EXPECT_EQ(TKVSXEAppIniSettings::BusMonWidth(), expect);
    }
}

// A database that another program holds open: a clear message and the
// chooser, never the login dialog, and the file left alone.
TEST_F(OpenProject, ADatabaseHeldByAnotherProgramIsReported)
{
    // isql serves as the other program: it runs as a process of its own, so its hold on the file
    // is a foreign one to the program under test.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty()) << "isql-fb is missing: scripts/install-deps.sh installs firebird3.0-utils";
    const QString file = makeRealProject(QStringLiteral("Bezet"));
    ASSERT_FALSE(file.isEmpty());
    QProcess holder;
    holder.start(isql, {QStringLiteral("-user"), FBUser, QStringLiteral("-password"), FBPassword, file});
    ASSERT_TRUE(holder.waitForStarted(5000));
    // The query makes isql answer, which shows that it has attached to the database. The write
    // channel stays open afterwards, so isql keeps waiting for input and keeps holding the file.
    holder.write("select count(*) from members;\n");
    // The wait also ends when isql quits, so that a failed attach does not cost the full 10
    // seconds. The check after it tells the two outcomes apart and prints what isql said.
    ASSERT_TRUE(trv::test::waitFor([&] { return holder.bytesAvailable() > 0 || holder.state() != QProcess::Running; }, 10000));
    ASSERT_EQ(holder.state(), QProcess::Running) << holder.readAll().toStdString();
    const qint64 sizeBefore = QFileInfo(file).size();

    int dialogs = 0;
    // The test sets no ConnectHook, so the refusal comes from the real engine and the program must
    // tell it from a wrong login. Should the form show after all, it is counted and cancelled, and
    // the test does not hang.
    TdbLogin::RunModal = [&](TdbLogin &) { ++dialogs; return int(QDialog::Rejected); };
    TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Bezet/"));
    start();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(chooserShown());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("Het laatst opgeslagen project kan niet geopend worden")));
    EXPECT_EQ(QFileInfo(file).size(), sizeBefore);

    // End of input makes isql finish by itself and let go of the database; kill is only for when
    // it has not done so within 5 seconds.
    holder.closeWriteChannel();
    if (!holder.waitForFinished(5000))
        holder.kill();
}

// A cloud project opens only when the cloud's copy is not older than the
// project's own update number (the PROJS row's UPDATENR).
TEST_F(OpenProject, CloudProjectComparesTheCloudWithTheLocalUpdateNumber)
{
    trv::fake::FakeCloud cloud;
    ASSERT_TRUE(cloud.listen());
    // The host and port are static and outlive the test. They are put back at the end, or later
    // tests would look for a cloud that has stopped listening.
    const QString oldHost = ZavDSConnectionRemote::CloudHost;
    const int oldPort = ZavDSConnectionRemote::CloudTcpPort;
    ZavDSConnectionRemote::CloudHost = QStringLiteral("127.0.0.1");
    ZavDSConnectionRemote::CloudTcpPort = cloud.port();
    const QString file = makeRealProject(QStringLiteral("Wolk"));
    ASSERT_FALSE(file.isEmpty());
    {
        trv::db::Database db({file, FBUser, FBPassword});
        db.open();
        // 10 is the local number that the three cloud numbers below are measured against. The
        // connection lives in a block of its own, so it is gone before the program opens the file.
        db.exec(QStringLiteral("UPDATE PROJS SET UPDATENR = 10, RESTPORT = 10015"));
    }
    const QString guid = trv::test::TempProjectDatabase::guid();
    struct Case {
        int cloudNr;
        bool opens;
    };
    start();
    // 5 is below the local 10 and is refused; 12 is above it and opens. The equal number, 10,
    // guards the border: it must open too.
    for (const Case k : {Case{5, false}, Case{10, true}, Case{12, true}}) {
        SCOPED_TRACE(k.cloudNr);
        cloud.updateNrs[guid] = k.cloudNr;
        TKVSXEAppIniSettings::SetCloudProject(true);
        trv::test::LogCapture log;
        ZavTheLocations::instance().ProjDir = data() + QStringLiteral("Wolk/");
        main->LoadTheProject();
        EXPECT_EQ(projectShown(), k.opens);
        EXPECT_EQ(dm->cdsMembers->active(), k.opens);
        // An opened project takes over the cloud's number. A refused one raises no message box, as
        // the check on prompts after the loop demands, so the reason can only be read from the
        // log.
        if (k.opens)
            EXPECT_EQ(dm->CloudProjectUpdateNr, k.cloudNr);
        else
            EXPECT_TRUE(log.contains(QStringLiteral("TMainform.LoadTheProjectDetails/Do not open: RemoteVer < LocalVer")));
        // Leaves the project page after each pass. Without it the page opened for 10 would still
        // be showing at 12 and would pass for a new opening.
        main->OpenBaseNavigation();
    }
    EXPECT_TRUE(prompts->shown.isEmpty());
    ZavDSConnectionRemote::CloudHost = oldHost;
    ZavDSConnectionRemote::CloudTcpPort = oldPort;
}

TEST_F(OpenProject, TrainingProjectsGetTheDateFolderAndTheFixedData)
{
    start();
    TframeBaseNavigation &c = chooser();
    c.btnAddProjectClick();
    // The index counts from zero, so 2 chooses panel 3. That number comes back as "_3" in the
    // folder's name and as DemopanelKey in the settings file.
    c.cbDemoPanelNr->setCurrentIndex(2);
    c.btnCreateTrainingProjectClick();
    const QString first = data() + QStringLiteral("Test") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("_3/");
    ASSERT_EQ(TMainform::ProjectDatabases(first).size(), 1) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(projectShown());
    EXPECT_EQ(projField("UNAAM"), QStringLiteral("Korvanel Trainee"));
    EXPECT_EQ(projField("ULAND"), QStringLiteral("Belgie"));
    EXPECT_FALSE(projField("IEMAIL").isEmpty());
    EXPECT_EQ(trv::IniFile(first + QStringLiteral("ProjSett.ini")).readInteger(QStringLiteral("Com"), QStringLiteral("DemopanelKey")), 3);

    // The same panel again today: the folder gets a number behind it.
    c.cbDemoPanelNr->setCurrentIndex(2);
    c.btnCreateTrainingProjectClick();
    const QString second = TKVSXEAppIniSettings::ProjDir();
    EXPECT_NE(second, first);
    // chopped(1) takes off the closing slash, so the second path has to begin with the whole first
    // name and go on behind the "_3".
    EXPECT_TRUE(second.startsWith(first.chopped(1)));
    EXPECT_EQ(TMainform::ProjectDatabases(second).size(), 1);
    // The first project must still have its own database: making the second may not move or
    // replace it.
    EXPECT_EQ(TMainform::ProjectDatabases(first).size(), 1);
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(OpenProject, LoginDialogStoresTheLoginOnOkAndNothingOnCancel)
{
    const QString user0 = FBUser, pw0 = FBPassword;
    // Every connection succeeds without a database, so OK can be tested with a Guid that has no
    // file behind it.
    TdbLogin::ConnectHook = [](const QString &) { return true; };
    {
        TdbLogin d;
        d.edFBUserName->setText(QStringLiteral("beheer"));
        d.edFBUserPasw->setText(QStringLiteral("geheim"));
        d.Button1->click(); // Cancel
        EXPECT_EQ(d.result(), int(QDialog::Rejected));
        EXPECT_EQ(FBUser, user0);
        EXPECT_EQ(FBPassword, pw0);
    }
    {
        TdbLogin d;
        d.TheGuid = kGuidA;
        d.edFBUserName->setText(QStringLiteral("beheer"));
        d.edFBUserPasw->setText(QStringLiteral("geheim"));
        d.Button2->click(); // OK
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(d.Connected);
        // Read back from the settings file and not from the globals, to show that the login was
        // really written. Decode gives the user name first and the password second.
        const QStringList stored = TFirebirdSettings::Decode(trv::test::readFile(TFirebirdSettings::FileName()));
        EXPECT_EQ(stored.value(0), QStringLiteral("beheer"));
        EXPECT_EQ(stored.value(1), QStringLiteral("geheim"));
    }
    FBUser = user0;
    FBPassword = pw0;
    TFirebirdSettings::SaveFireBirdSettings();
}

TEST_F(OpenProject, TheDataModuleLeftForLaterIsMadeWhenFirstNeeded)
{
    // The program's start leaves the shared data module for later: the
    // chooser shows without it, and it is made once the window has been
    // painted (or a moment later when it is not painted at all); opening
    // the last project or choosing the style by the sun needs it at once.
    ASSERT_FALSE(makeRealProject(QStringLiteral("Huis")).isEmpty());
    // madeByFormCreate tells whether the data module must exist by the time FormCreate returns;
    // shown tells whether the window is painted afterwards, which is what sets off the late
    // making.
    struct Case {
        const char *name;
        bool lastProject;
        bool styleBySun;
        bool shown;
        bool madeByFormCreate;
    };
    const Case cases[] = {
        {"chooser, window shown", false, false, true, false},
        {"chooser, window never painted", false, false, false, false},
        {"last project opened at start", true, false, true, true},
        {"style that follows the sun", false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass goes back to the state before a program start: no window, no open project, no
        // data module. The window is freed before the data module it works with, and DataModuleKVS
        // has to be null here because the checks below read it to see whether one was made.
        main.reset();
        if (dm)
            dm->SaveAndCloseAll();
        ZavDSConnection::instance().fdcLocal.close();
        DataModuleKVS = nullptr;
        dm.reset();
        ZavTheLocations::instance().SetProject(QString());
        TKVSXEAppIniSettings::SetProjDir(c.lastProject ? data() + QStringLiteral("Huis/") : QString());
        // Only the last case turns Auto off and SunTime on. The others do the opposite, so that
        // choosing their style does not call for the data module.
        TKVSXEAppIniSettings::SetAuto(!c.styleBySun);
        TKVSXEAppIniSettings::SetSunTime(c.styleBySun);
        int made = 0;
        MakeSharedDataModuleOnFirstNeed([this, &made] {
            ++made;
            dm.reset(TDataModuleKVS::CreateShared());
        });
        // Comes before the window, as the style may already need the data module. The check after
        // FormCreate therefore covers a module made in either of the two steps.
        TMainform::ApplyStartStyle();
        main = std::make_unique<TMainform>();
        main->FormCreate();
        EXPECT_EQ(DataModuleKVS != nullptr, c.madeByFormCreate);
        if (c.lastProject) {
            EXPECT_TRUE(projectShown());
            ASSERT_NE(DataModuleKVS, nullptr);
            EXPECT_TRUE(DataModuleKVS->cdsMembers->active());
        } else {
            EXPECT_TRUE(chooserShown());
        }
        if (c.shown)
            main->show();
        // With the window shown the paint sets off the making, without it the passing of time
        // does. 5 seconds is only the upper limit of the wait.
        EXPECT_TRUE(trv::test::waitFor([] { return DataModuleKVS != nullptr; }, 5000));
        EXPECT_EQ(made, 1);
        EXPECT_EQ(DataModuleKVS, dm.get());
        // Made once: later needs find the same instance.
        EXPECT_EQ(SharedDataModule(), dm.get());
        EXPECT_EQ(made, 1);
        // Background work has to be over before the next pass frees the window and the data
        // module.
        trv::test::backgroundTasksEnded(5000);
    }
    // The function set in the loop refers to a counter of a pass that is over, so it is dropped
    // before anything can call it again.
    MakeSharedDataModuleOnFirstNeed(nullptr);
    TKVSXEAppIniSettings::SetAuto(true);
    TKVSXEAppIniSettings::SetSunTime(true);
}

TEST_F(OpenProject, TheStartsNetworkChecksGoOnceTheWindowIsPainted)
{
    // In the program the internet and update checks wait for the window's
    // first paint, or a moment when it is not painted; each goes once.
    struct Case {
        const char *name;
        bool shown;
    };
    for (const Case c : {Case{"window shown", true}, Case{"window never painted", false}}) {
        SCOPED_TRACE(c.name);
        main.reset();
        trv::test::backgroundTasksEnded(5000);
        // Counted only after the previous window is gone and its tasks have ended; a late request
        // of that window would otherwise be taken for one of the new window.
        const int updatesBefore = quietWeb.requestCount(QStringLiteral("/release"));
        const int checksBefore = quietWeb.requestCount(QStringLiteral("/"));
        // Must be set before the window is made. It is switched off again at the end of every
        // pass, so other tests do not have to wait for a paint.
        trv::shell::SetNetworkChecksAfterFirstPaint(true);
        main = std::make_unique<TMainform>();
        main->FormCreate();
        ASSERT_TRUE(chooserShown());
        // Long enough for a check started now to reach the quiet web, well
        // before the unpainted window's moment.
        trv::test::settle(400);
        EXPECT_EQ(quietWeb.requestCount(QStringLiteral("/release")), updatesBefore);
        EXPECT_EQ(quietWeb.requestCount(QStringLiteral("/")), checksBefore);
        if (c.shown)
            main->show();
        EXPECT_TRUE(trv::test::waitFor(
            [&] {
                return quietWeb.requestCount(QStringLiteral("/release")) > updatesBefore
                    && quietWeb.requestCount(QStringLiteral("/")) > checksBefore;
            },
            5000));
        trv::test::backgroundTasksEnded(5000);
        // Taken anew once the tasks have ended: whatever the first checks added is included, and
        // the comparison below only asks that nothing follows.
        const int updates = quietWeb.requestCount(QStringLiteral("/release"));
        const int checks = quietWeb.requestCount(QStringLiteral("/"));
        // Past the moment the unpainted window's checks go: none goes again.
        trv::test::settle(1200);
        trv::test::backgroundTasksEnded(5000);
        EXPECT_EQ(quietWeb.requestCount(QStringLiteral("/release")), updates);
        EXPECT_EQ(quietWeb.requestCount(QStringLiteral("/")), checks);
        trv::shell::SetNetworkChecksAfterFirstPaint(false);
    }
}

// The bus monitor keeps the width the user gave it: squeezed for a while
// (a window narrower than the working area and the panel need) it is saved
// as it was, not a few pixels narrower at every close; dragged, it is
// saved as dragged.
TEST_F(OpenProject, BusMonitorKeepsTheWidthTheUserGaveIt)
{
    // Used twice. Each call starts the program anew, so the second one begins with the width that
    // the first close saved.
    const auto showMainPage = [&] {
        start();
        main->resize(1000, 700);
        main->show();
        main->tcMaster->setCurrentWidget(main->tiMain);
        trv::test::quiet();
    };
    // 260 lies within the accepted range and differs from the 220 used as a fallback, so a reset
    // would be noticed.
    TKVSXEAppIniSettings::SetBusMonWidth(260);
    showMainPage();
    ASSERT_EQ(main->rectRight->width(), 260);
    // Squeezed: the working area needs all but 200 px of the split.
    main->tcMain->setMinimumWidth(main->splitMain->width() - 200);
    trv::test::waitFor([&] { return main->rectRight->width() < 260; }, 2000);
    ASSERT_LT(main->rectRight->width(), 260);
    main->close();
    EXPECT_EQ(TKVSXEAppIniSettings::BusMonWidth(), 260);

    // Dragged to 300 px: saved so.
    showMainPage();
    QList<int> sizes = main->splitMain->sizes();
    // Gives the difference to the working area so that the sum stays the same and the splitter has
    // nothing to rescale: 700 and 260 become 660 and 300.
    sizes.front() += sizes.back() - 300;
    sizes.back() = 300;
    main->splitMain->setSizes(sizes);
    // QSplitter sends splitterMoved for a drag by the user but not for setSizes, so the signal is
    // sent by hand. It is what marks the new width as the user's choice, as opposed to the squeeze
    // above.
    emit main->splitMain->splitterMoved(main->splitMain->width() - 300, 1);
    main->close();
    EXPECT_EQ(TKVSXEAppIniSettings::BusMonWidth(), 300);
}
