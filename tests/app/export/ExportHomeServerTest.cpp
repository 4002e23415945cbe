// The export builder in home-server mode: the tables come from the fake
// home server's providers, and the settings file carries the server's LAN
// address, bus port and public address, asked off the window thread. A
// server that stalls on those questions costs a time-out, never a window
// thread that waits.
#include "app/TRV_CreateExport.h"
#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/TRV_TheLocations.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/DataSet.h"
#include "platform/zip/ZipReader.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the builder against an in-process fake server: SetUp connects the shared remote connection
// to it and gives each table a provider, the tests start a build of export 5 and wait for its
// callback, then read the settings back out of the archive. The connection, DataModuleKVS, ProjDir
// and the time-out outlive a test, so TearDown has to reset them for the next one.
class ExportHomeServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(folder.isValid());
        dm = std::make_unique<TDataModuleKVS>();
        DataModuleKVS = dm.get();
        // The hook captures this fixture while the connection is a singleton that lives on, which
        // is why TearDown clears it.
        r.UseRemoteProviders = [this] { dm->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory()); };
        // The connection takes a port one below the one the fake listens on.
        r.Connect2DS_HGW("127.0.0.1", server.port() - 1, trv::remote::md5Hex("QZT8264"), "HGW");
        r.sqlHGW.open();
        // ProjDir ends in a slash because the expected archive path is the folder plus
        // "/MobExports/Thuis.zip"; the temporary folder removes itself with the fixture.
        ZavTheLocations::instance().ProjDir = folder.path() + QLatin1Char('/');

        // Every table of the project, empty, as the server's providers.
        for (const datamod::TableDef &t : datamod::tables()) {
            // The provider name is the data set's name with its first three letters replaced:
            // cdsMembers gives dspMembers.
            trv::DataSet *ds = dm->DataSetByName(t.dataSet);
            trv::FieldDefList fields;
            // Calculated fields are worked out on the client, so a provider does not deliver them.
            for (const auto &f : ds->fieldDefs())
                if (!f.isCalculated())
                    fields << f;
            providers.setTable(QStringLiteral("dsp") + t.dataSet.mid(3), fields, {});
        }
        auto fields = [&](const char *dataSet) {
            trv::FieldDefList out;
            for (const auto &f : dm->DataSetByName(QLatin1String(dataSet))->fieldDefs())
                if (!f.isCalculated())
                    out << f;
            return out;
        };
        // These calls come after the loop so that their rows take the place of the empty tables; 5
        // is the export number the tests build.
        providers.setTable(QStringLiteral("dspMTExport"), fields("cdsMTExport"),
                           {{{"MTEXPORTID", 5}, {"NAAM", QStringLiteral("Thuis")}, {"VERSION", 3}}});
        // LANHOST "lokaal" and LANPORT 1 differ from anything the server answers, so a settings
        // file that took them from the project row would fail the tests. PRESET2 is left out to
        // let its default show.
        providers.setTable(QStringLiteral("dspProjS"), fields("cdsProjS"),
                           {{{"PROJSID", 1}, {"GUID", QStringLiteral("{0A0B}")}, {"UNAAM", QStringLiteral("Klant")},
                             {"LANHOST", QStringLiteral("lokaal")}, {"LANPORT", 1}, {"PRESET1", QStringLiteral("Slapen")}}});
        providers.setTable(QStringLiteral("dspMembers"), fields("cdsMembers"),
                           {{{"MEMBERKEY", 1}, {"MEMBERID", QStringLiteral("M1")}, {"NAME", QStringLiteral("Licht")},
                             {"GROUP", 1}, {"ADDRESS", 2}}});
    }
    void TearDown() override
    {
        // The time-out is static and one test lowers it to 400.
        ZavCreateExport::ServerAnswerTimeoutMs = 5000;
        r.sqlHGW.close();
        r.UseRemoteProviders = nullptr;
        // Cleared before the fixture's members go, as dm owns the module this global points to.
        DataModuleKVS = nullptr;
        ZavTheLocations::instance().ProjDir.clear();
    }

    // Drops the three bytes of the UTF-8 mark and the closing CR LF, five in all, then undoes the
    // scrambling: InvertText is its own inverse.
    QString settingsText(const QString &archive)
    {
        QByteArray bytes;
        EXPECT_TRUE(trv::zip::read(archive, QStringLiteral("Thuis.ProjSett.ini"), bytes));
        return ZavCreateExport::InvertText(QString::fromUtf8(bytes.mid(3, bytes.size() - 5)));
    }
    // The [hgw] and [Com] lines of a settings text.
    static QString comLines(const QString &text)
    {
        const qsizetype from = text.indexOf(QStringLiteral("[hgw]"));
        return text.mid(from, text.indexOf(QStringLiteral("[Comforts]")) - from);
    }

    ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
    trv::fake::FakeHomeServer server;
    // Declared after server, which it refers to, so it is destroyed first.
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
    std::unique_ptr<TDataModuleKVS> dm;
    QTemporaryDir folder;
};

} // namespace

TEST_F(ExportHomeServer, TheSettingsCarryTheServersAddresses)
{
    std::optional<TExportResult> done;
    ZavCreateExport::Instance().CreateQRExport(5, [&](const TExportResult &res) { done = res; });
    // The build ends after the call has returned, once the server has answered, so the result must
    // be waited for.
    ASSERT_TRUE(trv::test::waitFor([&] { return done.has_value(); }, 15000));
    ASSERT_TRUE(done->ArchiveWritten);
    EXPECT_EQ(done->Archive, folder.path() + QStringLiteral("/MobExports/Thuis.zip"));
    const QString text = settingsText(done->Archive);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Project]\r\nGuid= {0A0B}\r\n[Client]\r\nnaam= Klant\r\n")));
    // ServerActive is 1 here, where a local build writes 0.
    EXPECT_EQ(comLines(text), QStringLiteral("[hgw]\r\nServerActive= 1\r\n[Com]\r\nlanhost= 127.0.0.1\r\nlanport= 10012\r\n"
                                             "wanhost= 203.0.113.7\r\nwanport= 10012\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("preset1= Slapen\r\npreset2= Dag\r\n")));
    // The export's VERSION is the server's as it was.
    const trv::DataPacket &exports = providers.tables[QStringLiteral("dspMTExport")];
    EXPECT_EQ(exports.rows[0][size_t(trv::indexOfField(exports.fields, "VERSION"))].toInt(), 3);
}

TEST_F(ExportHomeServer, AStalledServerCostsATimeOutNotTheWindow)
{
    // Short enough for two builds that each run into it to end well within the 15 seconds waited
    // below.
    ZavCreateExport::ServerAnswerTimeoutMs = 400;
    server.silentMethods = {QStringLiteral("GetServerIP")};
    trv::test::LogCapture log;
    std::vector<TExportResult> done;
    ZavCreateExport::Instance().CreateQRExport(5, [&](const TExportResult &res) { done.push_back(res); });
    // The call came back while the question is out.
    EXPECT_TRUE(ZavCreateExport::Instance().Building());
    EXPECT_TRUE(done.empty());
    // A build asked for meanwhile waits for this one.
    ZavCreateExport::Instance().CreateQRExport(5, [&](const TExportResult &res) { done.push_back(res); });
    ASSERT_TRUE(trv::test::waitFor([&] { return done.size() == 2; }, 15000));
    EXPECT_TRUE(done[0].ArchiveWritten);
    EXPECT_TRUE(done[1].ArchiveWritten);
    // One unanswered question empties all four values, and the project row's host and port do not
    // step in for them.
    EXPECT_EQ(comLines(settingsText(done[1].Archive)),
              QStringLiteral("[hgw]\r\nServerActive= 1\r\n[Com]\r\nlanhost= \r\nlanport= \r\nwanhost= \r\nwanport= \r\n"));
    EXPECT_TRUE(log.contains(QStringLiteral("the home server did not answer within 400 ms")));
    EXPECT_FALSE(ZavCreateExport::Instance().Building());
}

TEST_F(ExportHomeServer, AFailingServerLeavesTheAddressesEmpty)
{
    // Only the public address fails, yet the LAN host comes out empty too; the archive is still
    // written.
    server.setHandler(trv::fake::FakeHomeServer::className, QStringLiteral("GetServerPublicIP"),
                      [](const QJsonArray &) -> QJsonArray { throw std::runtime_error("no public address"); });
    trv::test::LogCapture log;
    std::optional<TExportResult> done;
    ZavCreateExport::Instance().CreateQRExport(5, [&](const TExportResult &res) { done = res; });
    ASSERT_TRUE(trv::test::waitFor([&] { return done.has_value(); }, 15000));
    EXPECT_TRUE(done->ArchiveWritten);
    EXPECT_TRUE(comLines(settingsText(done->Archive)).contains(QStringLiteral("lanhost= \r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavCreateExport.ZipExportFiles/HGW")));
}
