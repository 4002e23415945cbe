// The home server's project: opened at start when the settings say so, and
// from the chooser's server page; a server that doesn't answer gives the
// connection message and the chooser; a wait the program's end cuts short
// gives nothing.
#include "ShellFixture.h"

#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/core/Termination.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTcpServer>

using namespace shelltest;

namespace {

class HomeServerProject : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(server.listen());
        table(QStringLiteral("dspProjS"), dm->cdsProjS,
              {{{"PROJSID", 1}, {"GUID", "HGW-GUID"}, {"UNAAM", "Familie Server"}, {"PRESET1", "Nacht"}}});
        table(QStringLiteral("dspMembers"), dm->cdsMembers,
              {{{"MEMBERKEY", 1}, {"MEMBERID", "100"}, {"GROUP", 0}, {"ADDRESS", 5}, {"NAME", "Keuken"}}});
        table(QStringLiteral("dspToSync"), dm->cdsToSync, {});
        table(QStringLiteral("dspDBVersion"), dm->cdsDBVersion, {{{"DBVERSIONID", 1}, {"DBVERSIONNR", 15}}});
    }
    void TearDown() override
    {
        ZavDSConnectionRemote::instance().sqlHGW.close();
        ShellFixture::TearDown();
    }
    void table(const QString &provider, trv::DataSet *ds, const std::vector<trv::fake::FakeProviders::Row> &rows)
    {
        providers.setTable(provider, ds->fieldDefs(), rows);
    }
    int busPort() const { return server.port() - 1; }

    trv::fake::FakeHomeServer server;
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
};

} // namespace

TEST_F(HomeServerProject, OpensAtStartInHomeServerMode)
{
    TKVSXEAppIniSettings::SetServerActive(true);
    TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
    TKVSXEAppIniSettings::SetServerBusPort(busPort());
    start();
    ASSERT_TRUE(projectShown()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Korvanel ConfiguratieSoftware - ") + ZavCStuff::GetBuildInfoAsString()
                                       + QStringLiteral(": HGW Verbinding: Familie Server(127.0.0.1)"));
    EXPECT_TRUE(main->mAPI->menuAction()->isVisible());
    EXPECT_TRUE(main->rectHGWConnection->isVisibleTo(main.get()));
    // The server's number, raised by the preset texts filled after it.
    EXPECT_GE(dm->UpdateNr, server.serverUpdateNr);
    EXPECT_EQ(ZavTheLocations::instance().ProjDir, ZavTheLocations::instance().TheExportLocation);
    EXPECT_TRUE(QFileInfo(ZavTheLocations::instance().TheExportLocation).isDir());
    EXPECT_EQ(ZavTheLocations::instance().ProjDirName, QStringLiteral("Familie Server"));
    EXPECT_EQ(dm->cdsMembers->recordCount(), 1);
    // The empty presets were filled through the server.
    const auto &stored = providers.tables[QStringLiteral("dspProjS")];
    EXPECT_EQ(stored.rows[0][size_t(trv::indexOfField(stored.fields, "PRESET2"))].toString(), QStringLiteral("Dag"));
}

TEST_F(HomeServerProject, AServerThatDoesNotAnswerGivesTheMessageAndTheChooser)
{
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const int deadPort = unused.serverPort();
    unused.close();
    TKVSXEAppIniSettings::SetServerActive(true);
    TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
    TKVSXEAppIniSettings::SetServerBusPort(deadPort - 1);
    start();
    EXPECT_TRUE(chooserShown());
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown[0].startsWith(QStringLiteral("Kan niet verbinden met de server.")));
}

TEST_F(HomeServerProject, OpenedFromTheChooserAndRemembered)
{
    start();
    ASSERT_TRUE(chooserShown());
    TframeBaseNavigation &c = chooser();
    c.btnActivateServerClick();
    ASSERT_EQ(c.tcMain->currentWidget(), c.tiOpenHGW);
    EXPECT_EQ(c.edBusConn->text(), QStringLiteral("10012")); // "?" before any discovery sets only the port
    c.cbeHGW_IP->setEditText(QStringLiteral("127.0.0.1"));
    c.edBusConn->setText(QString::number(busPort()));
    ASSERT_TRUE(c.cbSaveServerData->isChecked());
    c.btnOKClick();
    ASSERT_TRUE(projectShown()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(TKVSXEAppIniSettings::ServerActive());
    EXPECT_EQ(TKVSXEAppIniSettings::ServerIP(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(TKVSXEAppIniSettings::ServerBusPort(), busPort());
    EXPECT_FALSE(TKVSXEAppIniSettings::CloudProject());
}

// A wait for the home server or the cloud that the program's end cuts
// short (a signal, the display gone) is no answer and no failure: at every
// kind of caller nothing more is opened or asked, and no failure is logged
// (waited for to its end, each call fails and says so); the call itself is
// left to end on its own. What the caller did next is held against what
// the window and the project showed while it waited: a caller that took
// the cut for an answer (a default number, a connection refused) goes on
// to the chooser, a project or the peer's number.
TEST_F(HomeServerProject, AWaitCutShortByTheEndIsNoAnswerAtEveryCaller)
{
    const auto atTheServer = [this] {
        TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
        TKVSXEAppIniSettings::SetServerBusPort(busPort());
    };
    struct Case {
        const char *what;
        trv::fake::FakeRemoteServer *peer;
        const char *held;
        std::function<void()> before; // the state the caller needs
        std::function<void()> wait;    // the caller that waits
    };
    const Case cases[] = {
        {"the home server's project at the start", &server, "GetPlatformName",
         [&] {
             TKVSXEAppIniSettings::SetServerActive(true);
             atTheServer();
         },
         [&] { start(); }},
        {"the home server's project from the chooser", &server, "GetPlatformName", [&] { start(); },
         [&] {
             TframeBaseNavigation &c = chooser();
             c.btnActivateServerClick();
             c.cbeHGW_IP->setEditText(QStringLiteral("127.0.0.1"));
             c.edBusConn->setText(QString::number(busPort()));
             c.btnOKClick();
         }},
        {"the home server's address for the title", &server, "GetServerIP",
         [&] {
             TKVSXEAppIniSettings::SetServerActive(true);
             atTheServer();
         },
         [&] { start(); }},
        {"the home server's clocks", &server, "GetPlatformName",
         [&] {
             TKVSXEAppIniSettings::SetServerActive(true);
             atTheServer();
             start();
             ASSERT_TRUE(projectShown());
         },
         [&] { main->Navigation->mTestSyncClocksClick(); }},
        {"the cloud's number at the opening", &quietCloud, "GetLocal2VLTUpdateNr",
         [&] {
             ASSERT_FALSE(makeRealProject(QStringLiteral("Villa")).isEmpty());
             TKVSXEAppIniSettings::SetProjDir(data() + QStringLiteral("Villa/"));
             TKVSXEAppIniSettings::SetCloudProject(true);
         },
         [&] { start(); }},
    };
    // What a caller could go on to: the window's page and the chooser's,
    // the numbers the server and the cloud give, the server in the
    // settings, the project's members read, the calls the peers took.
    const auto whatShows = [this] {
        const auto page = [](const QStackedWidget *pages) {
            return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QStringLiteral("-");
        };
        return QStringList{
            QStringLiteral("window: ") + (main ? page(main->tcMaster) : QStringLiteral("none")),
            QStringLiteral("chooser: ") + (main && main->fBaseNavigation ? page(main->fBaseNavigation->tcMain) : QStringLiteral("none")),
            QStringLiteral("server's number: %1").arg(dm->UpdateNr),
            QStringLiteral("cloud's number: %1").arg(dm->CloudProjectUpdateNr),
            QStringLiteral("server in the settings: %1").arg(TKVSXEAppIniSettings::ServerActive()),
            QStringLiteral("members read: %1").arg(dm->cdsMembers->active()),
            QStringLiteral("calls: server %1, cloud %2").arg(server.calls.size()).arg(quietCloud.calls.size()),
        };
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        trv::forgetEndRequest();
        main.reset();
        ZavDSConnectionRemote::instance().sqlHGW.close();
        TKVSXEAppIniSettings::SetServerActive(false);
        TKVSXEAppIniSettings::SetCloudProject(false);
        TKVSXEAppIniSettings::SetProjDir(QString());
        c.before();
        prompts->shown.clear();
        c.peer->silentMethods = {QString::fromLatin1(c.held)};
        QStringList whileWaiting;
        const QMetaObject::Connection ends = QObject::connect(c.peer, &trv::fake::FakeRemoteServer::held, [&] {
            whileWaiting = whatShows();
            trv::requestEnd();
        });
        trv::test::LogCapture log;
        c.wait();
        QObject::disconnect(ends);
        EXPECT_TRUE(trv::endRequested()) << "the call was never held";
        EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(whatShows(), whileWaiting) << "the caller went on after the wait";
        c.peer->dropHeld();
        c.peer->silentMethods.clear();
        EXPECT_TRUE(trv::test::backgroundTasksEnded(20000));
    }
    trv::forgetEndRequest();
}
