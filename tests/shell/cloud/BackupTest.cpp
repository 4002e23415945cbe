// Backups of the open project to the cloud: what reaches the cloud, when
// nothing is sent, and how a backup that failed is kept and sent again.
#include "CloudFixture.h"
#include "platform/core/Clock.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/FirebirdServices.h"
#include "support/FileSizeLimit.h"

#include <QAction>
#include "shell/DSClientClassesKVCloud.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <stdexcept>
#include <string_view>

using namespace cloudtest;
using Outcome = TLocalBackup2VLT::TOutcome;

namespace {

// Adds a filled-in project row to the cloud fixture. The tests reach a backup by two routes:
// through the window with backupNow, the menu or the timer, where the due flag on dm and the
// prompts count too, or by calling Run on a snapshot, where the returned outcome tells what
// happened.
class Backup : public CloudFixture {
protected:
    // The project row as the installer filled it in.
    static void fillProjectRow()
    {
        // Needs an open project, since it edits the current row of the project dataset; the values
        // are in the row once post has run.
        trv::DataSet &p = *DataModuleKVS->cdsProjS;
        p.edit();
        // These texts come back at positions 9 to 18 of the record the first test expects, and
        // SERVERIP at position 2, so a change here needs the same change there.
        const std::pair<const char *, const char *> texts[] = {
            {"SERVERIP", "192.168.1.20"}, {"UNAAM", "Jansen"},      {"USTRAAT", "Kerkstraat"},
            {"UNR", "12"},                {"UPC", "9000"},          {"UGEMEENTE", "Gent"},
            {"ULAND", "Belgie"},          {"UTEL", "09 123 45 67"}, {"UGSM", "0470 12 34 56"},
            {"UEMAIL", "jansen@example.com"}, {"INAAM", "Elektro Peeters"}};
        for (const auto &[f, v] : texts)
            p.fieldByName(QLatin1String(f)).setAsString(QString::fromUtf8(v));
        p.fieldByName(QStringLiteral("LANPORT")).setAsInteger(10001);
        p.fieldByName(QStringLiteral("DBVERSION")).setAsInteger(15);
        p.post();
    }
};

} // namespace

// Follows one change all the way: into the project, out as a record plus a backup, and back
// through a restore of the bytes the cloud received.
TEST_F(Backup, AForcedBackupReachesTheCloudWithTheProjectRecordAndTheWholeDatabase)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    fillProjectRow();
    // The member set has to be open before addMember; the other tests that add a member keep the
    // same order.
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("BACK0001"), QStringLiteral("Keuken"));
    ASSERT_TRUE(dm->BackupReadyForVLT);
    // Read before the backup, so that the expected record does not depend on what sending does to
    // the number.
    const int cloudNr = dm->CloudProjectUpdateNr;

    ASSERT_TRUE(backupNow(true));

    ASSERT_EQ(cloud.projectUpdates.size(), 1);
    const QJsonArray sent = cloud.projectUpdates.first();
    // The record is a plain list, so position is all that gives a value its meaning. The third
    // value is the public address the fixture's look-up answers, the sixth is LANPORT (10001), the
    // seventh the update number and the 38th DBVERSION (15).
    const QJsonArray expected{guid(), "192.168.1.20", "127.0.0.1", 0, 0, 10001, cloudNr, 0,
                              "Jansen", "Kerkstraat", "12", "9000", "Gent", "Belgie", "09 123 45 67",
                              "0470 12 34 56", "jansen@example.com", "Elektro Peeters", "NL",
                              ZavCStuff::GetBuildInfoAsString(), "---", "---", "---", 0, "", "-", 0,
                              "--", "--", "--", "--", "--", "--", "--", "--", "--",
                              QSysInfo::prettyProductName(), 15, 0};
    // Both sizes are asserted, not just expected, because the loop below indexes both arrays up to
    // 38.
    ASSERT_EQ(expected.size(), 39);
    ASSERT_EQ(sent.size(), 39);
    // The method table serves the failure text alone: a mismatch at index 5 is reported as 6 with
    // the name of that parameter.
    const auto &names = TServerMethodsKVCLoudClient::MethodTable();
    const auto method = std::find_if(names.begin(), names.end(), [](const auto &m) { return std::string_view(m.name) == "UpdateProject"; });
    for (int i = 0; i < 39; ++i)
        EXPECT_EQ(sent[i], expected[i]) << i + 1 << " " << method->params[i].name;

    // The bytes are a backup of the project: restored, they hold its rows.
    ASSERT_TRUE(cloud.backups.contains(guid()));
    // Declared before the database object that opens a file in it, so it is destroyed after that
    // object and the folder goes last.
    QTemporaryDir tmp;
    const QString fbk = tmp.filePath(QStringLiteral("cloud.fbk"));
    ASSERT_TRUE(trv::test::writeFile(fbk, cloud.backups.value(guid())));
    const QString restored = tmp.filePath(QStringLiteral("restored.fdb"));
    QString error;
    // The lambda takes the paths and the error text by reference. That holds because offThread
    // returns with the result, and QFuture::result blocks until the work is done.
    ASSERT_TRUE(offThread([&] { return trv::db::restoreDatabase(fbk, {restored, FBUser, FBPassword}, &error); }))
        << error.toStdString();
    trv::db::Database back({restored, FBUser, FBPassword});
    back.open();
    EXPECT_EQ(back.scalar(QStringLiteral("SELECT NAME FROM MEMBERS WHERE MEMBERID = 'BACK0001'")).toString(),
              QStringLiteral("Keuken"));
    EXPECT_EQ(back.scalar(QStringLiteral("SELECT UNAAM FROM PROJS")).toString(), QStringLiteral("Jansen"));
    trv::db::Database source({file, FBUser, FBPassword});
    source.open();
    // Counts are compared with the source database and not with fixed numbers, so the check does
    // not depend on how many rows the project starts with.
    for (const char *table : {"MEMBERS", "BUILDING", "PROJS", "FUSETYPE"}) {
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table);
        EXPECT_EQ(back.scalar(count).toInt(), source.scalar(count).toInt()) << table;
    }

    // A backup that succeeded leaves nothing behind: no local file, no due flag, no line in the
    // retry list and no message.
    EXPECT_FALSE(QFileInfo::exists(backupFile()));
    EXPECT_FALSE(dm->BackupReadyForVLT);
    EXPECT_TRUE(retryLines().isEmpty());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// Each case spoils one thing in a good snapshot, or in the surroundings, and expects Run to refuse
// before it makes a call to the cloud.
TEST_F(Backup, NothingIsSentWhenABackupMayNotOrNeedNotRun)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    // Taken as forced, so the project having no changes does not get a case refused by itself; the
    // "not due" case has to clear both flags.
    const TBackupSnapshot good = TLocalBackup2VLT::Snapshot(file, true);
    ASSERT_TRUE(good.connected);
    // An address on loopback where nothing listens: the internet check fails there without leaving
    // the machine.
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1/").arg(trv::test::unusedPort());
    struct Case {
        const char *name;
        std::function<void(TBackupSnapshot &)> change;
        // Three cases name their reason in the log. For the other four just the starting line is
        // looked for, so those rest on the outcome and on the absence of calls.
        const char *logText;
        bool noted; // a backup due that goes nowhere waits in the retry list
    };
    const Case cases[] = {
        {"not connected", [](TBackupSnapshot &s) { s.connected = false; }, "No UpdateToVLT: not DataModuleKVS.fdcLocal.Connected", false},
        {"not due, not forced", [](TBackupSnapshot &s) { s.forced = s.due = false; }, "StartLocalBackupToVLT", false},
        {"no project folder", [](TBackupSnapshot &s) { s.projDir.clear(); }, "No UpdateToVLT: Projdir is empty", false},
        {"no internet", [&](TBackupSnapshot &) {
             // This case leaves the snapshot alone and changes the program-wide endpoints, so the
             // loop has to put them back before the next case runs.
             ZavCStuff::Endpoints web = ZavCStuff::endpoints();
             web.internetCheckUrl = QUrl(nowhere);
             ZavCStuff::setEndpoints(web);
         }, "No UpdateToVLT: No Internet", true},
        {"set aside", [](TBackupSnapshot &s) { s.project = bagger() + guid() + QStringLiteral("/") + guid() + QStringLiteral(".fdb"); }, "StartLocalBackupToVLT", false},
        {"Test folder", [](TBackupSnapshot &s) { s.project = data() + QStringLiteral("Testwoning/") + guid() + QStringLiteral(".fdb"); }, "StartLocalBackupToVLT", false},
        {"DEMO folder", [](TBackupSnapshot &s) { s.project = QStringLiteral("/srv/DEMO/") + guid() + QStringLiteral(".fdb"); }, "StartLocalBackupToVLT", false},
    };
    const ZavCStuff::Endpoints web = ZavCStuff::endpoints();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TBackupSnapshot s = good;
        k.change(s);
        trv::test::LogCapture log;
        // Run goes to the pool because the fake cloud is served by this thread's loop; a blocking
        // call made here would wait for an answer that nobody can give.
        EXPECT_EQ(offThread([s] { return TLocalBackup2VLT::Run(s); }), Outcome::Refused);
        EXPECT_TRUE(log.contains(QLatin1String(k.logText)));
        // The calls are not cleared between cases, so one stray call also fails the cases after
        // it.
        EXPECT_TRUE(cloud.calls.isEmpty());
        if (k.noted)
            EXPECT_EQ(retryLines(), QStringList{s.project});
        else
            EXPECT_FALSE(QFileInfo::exists(retryList()));
        // The "no internet" case leaves a line here. Without the removal the "set aside" case
        // after it, which expects no list file at all, would fail.
        QFile::remove(retryList());
        EXPECT_FALSE(QFileInfo::exists(backupFile()));
        ZavCStuff::setEndpoints(web);
    }
    // Only whole folder names count: these are backed up.
    for (const char *path : {"/home/an/Contest/x.fdb", "/home/an/Villa/x.fdb", "/home/an/Projects-demo/x.fdb"})
        EXPECT_FALSE(TLocalBackup2VLT::IsExcludedPath(QLatin1String(path))) << path;
    // The word has to open the folder name, in capitals or not: "TESTS" and "Bagger2" match, while
    // "Contest" and "Projects-demo", which have it at the end, do not.
    for (const char *path : {"/home/an/test/x.fdb", "/home/an/TESTS/x.fdb", "/x/Demo Woning/y.fdb", "/x/Bagger2/y.fdb"})
        EXPECT_TRUE(TLocalBackup2VLT::IsExcludedPath(QLatin1String(path))) << path;
    // A forced backup without a change runs.
    EXPECT_EQ(offThread([good] { return TLocalBackup2VLT::Run(good); }), Outcome::Sent);
    // The unchanged snapshot gets through, which shows that each refusal above came from the
    // change its case made.
    EXPECT_TRUE(cloud.backups.contains(guid()));
}

// An upload that fails after the cloud took the connection is no backup:
// the backup stays due and the project waits in the retry list, once.
TEST_F(Backup, AFailedUploadKeepsTheBackupDueAndOneRetryLine)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("BACK0002"), QStringLiteral("Hal"));
    // Set after the project is open and changed, so that the failure meets the backups below and
    // not the preparation.
    cloud.failPutBackup = true;

    EXPECT_FALSE(backupNow(true));
    EXPECT_EQ(prompts->shown, QStringList{TLocalBackup2VLT::FailedMessage()});
    EXPECT_FALSE(backupNow(false));
    EXPECT_EQ(prompts->shown.size(), 1); // an unforced backup says nothing

    EXPECT_TRUE(dm->BackupReadyForVLT);
    // Two attempts have failed by now, yet the project is listed once: a project already waiting
    // gets no second line.
    EXPECT_EQ(retryLines(), QStringList{file});
    EXPECT_FALSE(QFileInfo::exists(backupFile()));
    EXPECT_TRUE(cloud.backups.isEmpty());
}

// Whatever way the cloud fails, at the login, at the record, during the upload or by being away,
// Run must return Failed and leave one retry line.
TEST_F(Backup, ACloudThatFailsKeepsTheProjectInTheRetryList)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    const TBackupSnapshot s = TLocalBackup2VLT::Snapshot(file, true);
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // The order matters. The handlers set here stay in place from case to case, and the cloud that
    // is stopped is not started again, so that case comes last.
    const Case cases[] = {
        {"refuses the login", [&] { cloud.setFault(trv::fake::FakeRemoteServer::Fault::RefuseLogin); }},
        {"never answers", [&] { cloud.setFault(trv::fake::FakeRemoteServer::Fault::NeverAnswer); }},
        {"drops the upload midway", [&] {
             // The record goes through; the connection breaks in the upload.
             cloud.setHandler(trv::fake::FakeCloud::className, QStringLiteral("UpdateProject"), [&](const QJsonArray &) {
                 cloud.setFault(trv::fake::FakeRemoteServer::Fault::CloseMidAnswer);
                 return QJsonArray{true};
             });
         }},
        {"refuses the project record", [&] {
             // Takes the place of the UpdateProject handler the case before installed, which would
             // otherwise set the broken connection again.
             cloud.setHandler(trv::fake::FakeCloud::className, QStringLiteral("UpdateProject"),
                              [](const QJsonArray &) -> QJsonArray { throw std::runtime_error("no such project"); });
         }},
        {"is not there", [&] { cloud.stop(); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case must write its own line; one left by the case before would let the check pass
        // without it.
        QFile::remove(retryList());
        k.arrange();
        trv::test::LogCapture log;
        EXPECT_EQ(offThread([s] { return TLocalBackup2VLT::Run(s); }), Outcome::Failed);
        EXPECT_TRUE(log.contains(QStringLiteral("SendToBS FAILED, file locally saved.")));
        EXPECT_EQ(retryLines(), QStringList{file});
        // A fault lasts until it is replaced. Left on, the broken connection of the upload case
        // would also cause the failure in the case that means to test a refused record.
        cloud.setFault(trv::fake::FakeRemoteServer::Fault::None);
    }
}

// The next start sends what waits in the retry list, also a line an older
// version wrote as "path@number", and empties the list.
TEST_F(Backup, TheNextStartSendsTheRetryListAndEmptiesIt)
{
    const QString file = openVilla();
    ASSERT_FALSE(file.isEmpty());
    // A second project, closed, with a line of the older form.
    const QString other = data() + QStringLiteral("Tweede/") + trv::test::kGuidA + QStringLiteral(".fdb");
    // QFile::copy does not create folders, so the target folder has to be there first.
    QDir().mkpath(data() + QStringLiteral("Tweede"));
    ASSERT_TRUE(QFile::copy(file, other));
    // QFile::copy takes the permissions of the source along; this makes the copy readable and
    // writable for its owner whatever they were.
    QFile(other).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Four lines for two projects: the open one twice, the closed one with its number suffix, and
    // one that names no project. Two uploads and one remaining line must come of it.
    ASSERT_TRUE(trv::test::writeFile(retryList(), (file + "\r\n" + other + "@12\r\n" + file + "\r\nnot a project\r\n").toUtf8()));

    trv::test::LogCapture log;
    main->show();
    ASSERT_TRUE(trv::test::waitFor([&] { return cloud.backups.size() == 2; }, 30000));
    // The cloud can have both backups while the tasks are still busy with the list, so their end
    // is awaited before the list is read.
    ASSERT_TRUE(trv::test::backgroundTasksEnded(10000));
    EXPECT_TRUE(cloud.backups.contains(guid()));
    EXPECT_TRUE(cloud.backups.contains(trv::test::kGuidA));
    // What was sent leaves the list; a line that cannot be read as a project is logged and kept.
    EXPECT_EQ(retryLines(), QStringList{QStringLiteral("not a project")});
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.FormShow: project sent: ") + other));
    EXPECT_TRUE(log.contains(QStringLiteral("TMainform.FormShow: unknown string to process: not a project")));
    // Each project went once, with no project record.
    int puts = 0;
    // The project listed twice must add one upload, not two, which makes the total 2 and not 3.
    for (const auto &c : cloud.calls) {
        EXPECT_NE(c.method, QStringLiteral("UpdateProject"));
        puts += c.method == QStringLiteral("PutBackup");
    }
    EXPECT_EQ(puts, 2);
    EXPECT_FALSE(QFileInfo::exists(backupFile()));
}

// The backup fails and cannot be noted either. The user still gets the one usual message, and the
// trouble with the list goes to the log.
TEST_F(Backup, AnUnreadableRetryListIsLeftAsItIs)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    // A folder where the list should be: nothing can be read or written.
    ASSERT_TRUE(QDir().mkpath(retryList()));
    // With the cloud gone the backup has to fail, and that failure is what sends the program to
    // the list.
    cloud.stop();
    trv::test::LogCapture log;
    EXPECT_FALSE(backupNow(true));
    EXPECT_EQ(prompts->shown, QStringList{TLocalBackup2VLT::FailedMessage()});
    EXPECT_TRUE(QFileInfo(retryList()).isDir());
    EXPECT_TRUE(log.contains(QStringLiteral("TLocalBackup2VLT.LoadRetryList")));
    QDir(retryList()).removeRecursively();
}

TEST_F(Backup, TheBackupByHandSaysWhatHappened)
{
    openVilla();
    ASSERT_TRUE(projectShown());
    QAction *menuItem = main->findChild<QAction *>(QStringLiteral("MenuItem19"));
    ASSERT_NE(menuItem, nullptr);
    struct Case {
        bool failUpload;
        QStringList shown;
    };
    // A failure gives two messages in this order: the one from the backup itself, then the one
    // from the menu command.
    const Case cases[] = {
        {false, {QStringLiteral("Backup is sent.")}},
        {true, {TLocalBackup2VLT::FailedMessage(), QStringLiteral("Backup has failed.")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.failUpload ? "failing upload" : "sent");
        cloud.failPutBackup = k.failUpload;
        // The wait below counts messages. With "Backup is sent." still there, the failing case
        // would reach its count of 2 after its first message.
        prompts->shown.clear();
        menuItem->trigger();
        // Checked before this thread's loop runs again: the window is closed to input as part of
        // the trigger itself, while the automatic backup's timer stays on.
        EXPECT_FALSE(main->loMain->isEnabled());
        EXPECT_TRUE(main->tiAutoBackup->isActive());
        ASSERT_TRUE(trv::test::waitFor([&] { return prompts->shown.size() == k.shown.size(); }, 30000));
        EXPECT_EQ(prompts->shown, k.shown);
        // The window stays closed for a second after the message.
        EXPECT_FALSE(main->loMain->isEnabled());
        EXPECT_TRUE(trv::test::waitFor([&] { return main->loMain->isEnabled(); }, 3000));
    }
}

TEST_F(Backup, TheAutomaticBackupSendsOnlyWhenChangesWait)
{
    openVilla();
    ASSERT_TRUE(projectShown());
    EXPECT_TRUE(main->tiAutoBackup->isActive());
    // That is ten minutes (600000 ms); the test fires the timer by hand instead of waiting for it.
    EXPECT_EQ(main->tiAutoBackup->interval(), 600000);

    // Nothing has changed since the project was opened, so this firing must not reach the cloud at
    // all.
    main->tiAutoBackup->fire();
    ASSERT_TRUE(trv::test::waitFor([] { return TLocalBackup2VLT::Running() == 0; }, 30000));
    EXPECT_TRUE(cloud.calls.isEmpty());

    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("AUTO0001"), QStringLiteral("Berging"));
    main->tiAutoBackup->fire();
    ASSERT_TRUE(trv::test::waitFor([] { return TLocalBackup2VLT::Running() == 0; }, 30000));
    EXPECT_TRUE(cloud.backups.contains(guid()));
    EXPECT_FALSE(dm->BackupReadyForVLT);
}

// A change that comes in while a backup runs is not in that backup: the
// project stays due.
TEST_F(Backup, AChangeDuringTheBackupKeepsTheBackupDue)
{
    openVilla();
    ASSERT_TRUE(projectShown());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("AUTO0002"), QStringLiteral("Kelder"));
    bool sent = false;
    // Called directly and not through backupNow, which returns when the backup has ended and so
    // leaves no moment for a change in between.
    TLocalBackup2VLT::LocalBackup2VLT(ZavDSConnection::instance().LocalDatabaseName(), false, main.get(),
                                      [&](bool s) { sent = s; });
    // Added before this thread's loop runs again, so the backup has been started but its result
    // has not been handled here.
    addMember(QStringLiteral("AUTO0003"), QStringLiteral("Zolder"));
    ASSERT_TRUE(trv::test::waitFor([] { return TLocalBackup2VLT::Running() == 0; }, 30000));
    EXPECT_TRUE(sent);
    // The backup did succeed, yet the flag stays: success may clear it just for the changes that
    // backup contained.
    EXPECT_TRUE(dm->BackupReadyForVLT);
}

// A backup under way is in the retry list already: should the program end
// before it has reached the cloud (the end does not wait for it), the next
// start sends it. It leaves the list once the cloud has it.
TEST_F(Backup, ABackupUnderWayWaitsInTheRetryListUntilTheCloudHasIt)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    const TBackupSnapshot s = TLocalBackup2VLT::Snapshot(file, true);
    // The cloud takes this call but keeps the answer back, which freezes the backup in the middle
    // of its upload.
    cloud.silentMethods << QStringLiteral("PutBackup");
    bool held = false;
    const QMetaObject::Connection seen = QObject::connect(&cloud, &trv::fake::FakeRemoteServer::held, [&held] { held = true; });
    // Started without offThread, which would wait for the end; the list has to be read while the
    // call is still held.
    QFuture<Outcome> run = QtConcurrent::run([s] { return TLocalBackup2VLT::Run(s); });
    ASSERT_TRUE(trv::test::waitFor([&] { return held; }, 30000));
    EXPECT_EQ(retryLines(), QStringList{file}) << "a backup cut short now would be lost";
    // The slot writes to a local variable and has no context object, so it is cut off here and not
    // left to outlive the test body.
    QObject::disconnect(seen);
    // The held call ends without an answer. Run cannot know that the upload arrived, so it counts
    // as failed and the line stays.
    cloud.dropHeld();
    cloud.silentMethods.clear();
    ASSERT_TRUE(trv::test::waitFor([&] { return run.isFinished(); }, 30000));
    EXPECT_EQ(run.result(), Outcome::Failed);
    EXPECT_EQ(retryLines(), QStringList{file});
    // Sent whole the next time: the list is empty again.
    EXPECT_EQ(offThread([s] { return TLocalBackup2VLT::Run(s); }), Outcome::Sent);
    EXPECT_TRUE(retryLines().isEmpty());
}

TEST_F(Backup, AFullDiskLosesNothing)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("FULL0001"), QStringLiteral("Hal"));
    {
        // Files can grow to 8192 bytes while this object lives: too little for the backup, enough
        // for the line in the retry list. The block ends the limit before the checks and the
        // second backup.
        trv::test::FileSizeLimit full(8 * 1024);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(backupNow(false));
    }
    EXPECT_EQ(retryLines(), QStringList{file});
    EXPECT_FALSE(QFileInfo::exists(backupFile()));
    EXPECT_TRUE(dm->BackupReadyForVLT);
    EXPECT_TRUE(cloud.backups.isEmpty());
    // The project itself is whole and the next backup goes out.
    EXPECT_TRUE(backupNow(false));
    EXPECT_TRUE(retryLines().isEmpty());
}
