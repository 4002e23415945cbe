// Closing the window hands a local project over to the cloud: a due backup
// goes out, and a cloud project whose copy in the cloud is current is set
// aside in "bagger" under its GUID. The cloud's answers are waited for up to
// the close's limit on the program's clock; here that clock stands still
// while the window closes, so every answer the cloud gives is in time
// however slow the machine, and a call the cloud holds moves it to the
// limit: that answer is too late.
#include "CloudFixture.h"

#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace cloudtest;

namespace {

class CloseHandOver : public CloudFixture {
protected:
    // A cloud project opened with the cloud's update number 5.
    QString openCloudProject()
    {
        cloud.updateNrs[guid()] = 5;
        TKVSXEAppIniSettings::SetCloudProject(true);
        const QString file = openVilla();
        EXPECT_TRUE(projectShown());
        EXPECT_EQ(dm->CloudProjectUpdateNr, 5);
        return file;
    }
    void closeWindow()
    {
        auto still = std::make_shared<trv::ManualClock>();
        // Kept: a timer armed during the close stays armed on it.
        clocks.push_back(still);
        const QMetaObject::Connection late = QObject::connect(&cloud, &trv::fake::FakeRemoteServer::held, [still] {
            QTimer::singleShot(0, [still] { still->advance(TMainform::kCloseCheckMs); });
        });
        trv::setClock(still);
        closeWindowInRealTime();
        trv::setClock(nullptr);
        QObject::disconnect(late);
    }
    void closeWindowInRealTime()
    {
        main->close();
        main.reset();
    }
    // The calls the cloud held end without an answer, and what waited for
    // them on the pool is over.
    void letHeldCallsGo()
    {
        cloud.dropHeld();
        cloud.silentMethods.clear();
        EXPECT_TRUE(trv::test::backgroundTasksEnded(20000));
    }
    std::vector<std::shared_ptr<trv::ManualClock>> clocks;
    static QString villa() { return data() + QStringLiteral("Villa"); }
    static QString setAside() { return bagger() + guid(); }
};

} // namespace

TEST_F(CloseHandOver, ACloudProjectIsSetAsideOnlyWhenTheCloudHasItsLatestState)
{
    struct Case {
        const char *name;
        int cloudNrAtClose;
        bool change;      // a change waits for the cloud
        bool failUpload;
        const char *late; // the cloud's call whose answer comes after the limit
        bool setAside;
        bool retryLine;
    };
    const Case cases[] = {
        {"equal number, nothing due", 5, false, false, nullptr, true, false},
        {"cloud is newer", 7, false, false, nullptr, false, false},
        {"equal number, due backup goes out first", 5, true, false, nullptr, true, false},
        {"equal number, due backup fails", 5, true, true, nullptr, false, true},
        {"the cloud's number comes too late", 5, false, false, "GetLocal2VLTUpdateNr", false, false},
        {"the backup's answer comes too late", 5, true, false, "PutBackup", false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QDir(villa()).removeRecursively();
        QDir(setAside()).removeRecursively();
        QFile::remove(retryList());
        cloud.backups.clear();
        cloud.failPutBackup = false;
        const QString file = openCloudProject();
        if (k.change) {
            // Opening brought the number to the cloud's; the change raises it.
            TOpenDataSets::MembersOpen();
            addMember(QStringLiteral("CLOUD001"), QStringLiteral("Bureau"));
            ASSERT_TRUE(dm->BackupReadyForVLT);
            cloud.updateNrs[guid()] = dm->CloudProjectUpdateNr;
        } else {
            cloud.updateNrs[guid()] = k.cloudNrAtClose;
        }
        cloud.failPutBackup = k.failUpload;
        if (k.late)
            cloud.silentMethods = {QString::fromLatin1(k.late)};
        closeWindow();
        EXPECT_EQ(QFileInfo::exists(setAside() + QStringLiteral("/") + guid() + QStringLiteral(".fdb")), k.setAside);
        EXPECT_EQ(QFileInfo::exists(file), !k.setAside);
        EXPECT_EQ(cloud.backups.contains(guid()), k.change && !k.failUpload && !k.late);
        EXPECT_EQ(retryLines(), k.retryLine ? QStringList{file} : QStringList{});
        EXPECT_FALSE(ZavDSConnection::instance().LocalConnected() && k.setAside);
        letHeldCallsGo();
        dm->SaveAndCloseAll();
        ZavDSConnection::instance().fdcLocal.close();
    }
}

TEST_F(CloseHandOver, ALocalProjectSendsItsDueBackupAndStays)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("CLOSE003"), QStringLiteral("Garage"));
    closeWindow();
    EXPECT_TRUE(cloud.backups.contains(guid()));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(retryLines().isEmpty());
}

// Without internet a due backup goes nowhere: closing notes it in the retry
// list as it does one the cloud did not take, for the next start.
TEST_F(CloseHandOver, AnOfflineCloseLeavesARetryLine)
{
    const QString file = openVilla();
    ASSERT_TRUE(projectShown());
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("CLOSE005"), QStringLiteral("Berging"));
    const ZavCStuff::Endpoints web = ZavCStuff::endpoints();
    ZavCStuff::Endpoints offline = web;
    offline.internetCheckUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(trv::test::unusedPort()));
    ZavCStuff::setEndpoints(offline);
    closeWindow();
    ZavCStuff::setEndpoints(web);
    EXPECT_TRUE(cloud.calls.isEmpty());
    EXPECT_EQ(retryLines(), QStringList{file});
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(CloseHandOver, NoChangesSendNothing)
{
    openVilla();
    ASSERT_TRUE(projectShown());
    closeWindow();
    EXPECT_TRUE(cloud.calls.isEmpty());
}

// A cloud that takes the connection and then says nothing holds closing up
// for a bounded time; the change waits in the retry list.
TEST_F(CloseHandOver, ASilentCloudLeavesARetryLineAndClosingGoesOn)
{
    const QString file = openCloudProject();
    TOpenDataSets::MembersOpen();
    addMember(QStringLiteral("CLOSE004"), QStringLiteral("Zolder"));
    cloud.setFault(trv::fake::FakeRemoteServer::Fault::NeverAnswer);
    QElapsedTimer t;
    t.start();
    closeWindowInRealTime();
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(retryLines(), QStringList{file});
    EXPECT_TRUE(QFileInfo::exists(file));
    cloud.setFault(trv::fake::FakeRemoteServer::Fault::None);
}
