// The home server's project: opened at start when the settings say so, and
// from the chooser's server page; a server that doesn't answer gives the
// connection message and the chooser.
#include "ShellFixture.h"

#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_CStuff.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/DataSet.h"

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
