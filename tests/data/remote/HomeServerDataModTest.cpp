// A home-server project's datasets: the central data module in home-server
// mode opens and applies its tables through the fake home server's providers.
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using trv::DataSet;

namespace {

// Runs the central data module against a fake home server, so that opening a table and posting a
// record both travel over the remote connection. FakeProviders answers those calls from packets
// held in memory by provider name, which lets a test look at what the server side stored. SetUp
// needs its order: the server listens first, the module exists before the connection hook uses it,
// and the hook is set before sqlHGW opens.
class HomeServerDataModTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        dm = std::make_unique<TDataModuleKVS>();
        DataModuleKVS = dm.get();
        r.UseRemoteProviders = [this] { dm->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory()); };
        // The port passed is one below the port the server listens on.
        r.Connect2DS_HGW("127.0.0.1", server.port() - 1, trv::remote::md5Hex("QZT8264"), "HGW");
        r.sqlHGW.open();

        // The server's members table, with the columns the dataset stores.
        trv::DataPacket members;
        // Calculated fields are left out, as they are worked out by the dataset and not stored in
        // the table.
        for (const auto &f : dm->cdsMembers->fieldDefs())
            if (!f.isCalculated())
                members.fields << f;
        // Columns are found by name, so their order in the packet doesn't matter; columns not
        // named here stay null.
        auto row = [&](int key, const QString &id, int group, int address, const QString &name) {
            std::vector<QVariant> v(size_t(members.fields.size()));
            v[size_t(trv::indexOfField(members.fields, "MEMBERKEY"))] = key;
            v[size_t(trv::indexOfField(members.fields, "MEMBERID"))] = id;
            v[size_t(trv::indexOfField(members.fields, "GROUP"))] = group;
            v[size_t(trv::indexOfField(members.fields, "ADDRESS"))] = address;
            v[size_t(trv::indexOfField(members.fields, "NAME"))] = name;
            return v;
        };
        members.rows.push_back(row(1, "100", 0, 5, "Keuken"));
        members.rows.push_back(row(2, "200", 1, 7, "Bureau"));
        providers.tables["dspMembers"] = members;
    }
    void TearDown() override
    {
        r.sqlHGW.close();
        // The connection is a singleton that outlives the fixture, and this hook captures `this`.
        r.UseRemoteProviders = nullptr;
        DataModuleKVS = nullptr;
    }

    ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
    trv::fake::FakeHomeServer server;
    // Declared after `server`, which it refers to: members are built in this order and destroyed
    // in reverse.
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
    std::unique_ptr<TDataModuleKVS> dm;
};

} // namespace

TEST_F(HomeServerDataModTest, MembersOpenAndWriteThroughTheServer)
{
    ASSERT_EQ(dm->cdsMembers->fieldDefs().isEmpty(), false);
    dm->cdsMembers->open();
    ASSERT_EQ(dm->cdsMembers->recordCount(), 2);
    ASSERT_TRUE(dm->cdsMembers->locate("MEMBERID", {"200"}));
    EXPECT_EQ(dm->cdsMembers->fieldByName("NAME").asString(), QStringLiteral("Bureau"));
    // The first parameter of the latest call names the provider that was asked.
    EXPECT_EQ(server.calls.last().params[0].toString(), QStringLiteral("dspMembers"));

    // Every post is applied at once, through the server's provider.
    dm->cdsMembers->edit();
    dm->cdsMembers->fieldByName("NAME").setAsString("Bureau boven");
    dm->cdsMembers->post();
    EXPECT_EQ(dm->cdsMembers->changeCount(), 0);
    // A reference to the fake's own table, so it shows the row as the server holds it; rows[1] is
    // member 200.
    const auto &stored = providers.tables["dspMembers"];
    EXPECT_EQ(stored.rows[1][size_t(trv::indexOfField(stored.fields, "NAME"))].toString(), QStringLiteral("Bureau boven"));

    // A private instance reads what the server holds.
    auto priv = TDataModuleKVS::CreatePrivate(dm.get());
    ASSERT_TRUE(priv);
    // The private module has its own dataset, so finding the new name here means it came from the
    // server and not from the first module's records.
    priv->cdsMembers->open();
    ASSERT_TRUE(priv->cdsMembers->locate("MEMBERID", {"200"}));
    EXPECT_EQ(priv->cdsMembers->fieldByName("NAME").asString(), QStringLiteral("Bureau boven"));
}

TEST_F(HomeServerDataModTest, ActionTablesUseTheirOwnProviderNames)
{
    trv::DataPacket swc;
    for (const auto &f : dm->cdsSWC->fieldDefs())
        if (!f.isCalculated())
            swc.fields << f;
    // Registered before the open: a packet with columns but no rows makes an empty table, hence
    // the record count of 0.
    providers.tables["dspSWC"] = swc;
    dm->cdsSWC->open();
    EXPECT_EQ(server.calls.last().params[0].toString(), QStringLiteral("dspSWC"));
    EXPECT_EQ(dm->cdsSWC->recordCount(), 0);
}
