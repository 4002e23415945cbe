// Datasets of a home-server project: rows fetched as a data packet through
// the fake home server, changes applied as a delta packet.
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/DataSet.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteError.h"
#include "platform/remote/RemoteProvider.h"

#include <gtest/gtest.h>

using namespace trv;
using namespace trv::remote;
using trv::fake::FakeHomeServer;

namespace {

// The members depend on each other in declaration order: the providers need the server, and the
// provider connection needs the SQL connection. Reordering them would hand out references to
// objects not yet built.
class RemoteProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        // One packet serves both sides: it becomes the server's table and also supplies the
        // dataset's field definitions, so the two cannot differ.
        DataPacket members;
        // The order matters, because rows are filled and checked by position: index 1 is MEMBERID
        // and index 2 is NAME.
        members.fields << FieldDef::autoInc("MEMBERSID") << FieldDef::string("MEMBERID", 30) << FieldDef::string("NAME", 50)
                       << FieldDef::integer("GROUP") << FieldDef::boolean("PARAM1") << FieldDef::dateTime("CHANGED");
        members.rows.push_back({1, "111", "Keuken", 2, true, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
        // The empty QVariant is a null date, which must arrive as null and not as some default
        // date.
        members.rows.push_back({2, "222", "Bureau", 3, false, QVariant()});
        // The key is the provider name that the dataset asks for below; both must be spelled the
        // same.
        providers.tables["dspMembers"] = members;

        sqlHGW.setParam("HostName", "127.0.0.1");
        sqlHGW.setParam("Port", QString::number(server.port()));
        sqlHGW.setParam("DSAuthenticationUser", "HGW");
        sqlHGW.setParam("DSAuthenticationPassword", md5Hex("QZT8264"));
        sqlHGW.setParam("CommunicationTimeout", "2000");
        sqlHGW.open();

        ds.setFieldDefs(members.fields);
        ds.setProvider(dspcHGW.provider("dspMembers"));
    }

    // Reads the fake server's own table, so a check on it shows what was really stored and not
    // what the dataset believes.
    const trv::DataPacket &stored() { return providers.tables["dspMembers"]; }

    FakeHomeServer server;
    trv::fake::FakeProviders providers{server, FakeHomeServer::className};
    RemoteConnection sqlHGW;
    RemoteProviderConnection dspcHGW{sqlHGW, "TServerMethodsHGW"};
    DataSet ds{"cdsMembers"};
};

} // namespace

TEST_F(RemoteProviderTest, OpensTheServersRows)
{
    ds.open();
    ASSERT_EQ(ds.recordCount(), 2);
    // Moves the dataset to the matching row; the field checks that follow read that current row.
    ASSERT_TRUE(ds.locate("MEMBERID", {"111"}));
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("Keuken"));
    EXPECT_TRUE(ds.fieldByName("PARAM1").asBoolean());
    EXPECT_EQ(ds.fieldByName("CHANGED").asDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    ASSERT_TRUE(ds.locate("MEMBERID", {"222"}));
    EXPECT_TRUE(ds.fieldByName("CHANGED").isNull());
    // Shows how the rows were fetched: a server method call with the provider's name as its first
    // parameter.
    EXPECT_EQ(server.calls.last().method, QStringLiteral("AS_GetRecords"));
    EXPECT_EQ(server.calls.last().params[0].toString(), QStringLiteral("dspMembers"));
}

TEST_F(RemoteProviderTest, AppliesInsertModifyAndDelete)
{
    ds.open();
    ds.append();
    ds.fieldByName("MEMBERSID").setAsInteger(-1); // temporary key until the server gives one
    ds.fieldByName("MEMBERID").setAsString("333");
    ds.fieldByName("NAME").setAsString("Garage");
    ds.fieldByName("GROUP").setAsInteger(4);
    ds.post();
    // The return value is the number of rows that failed. Until this call, post() has kept the new
    // row as a pending change in the dataset.
    EXPECT_EQ(ds.applyUpdates(), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    ASSERT_EQ(stored().rows.size(), 3u);
    // Third row, NAME column: the insert went to the end of the server's table.
    EXPECT_EQ(stored().rows[2][2].toString(), QStringLiteral("Garage"));
    ASSERT_TRUE(ds.locate("MEMBERID", {"333"}));
    // The temporary -1 was replaced in the open dataset, without fetching the rows again.
    EXPECT_EQ(ds.fieldByName("MEMBERSID").asInteger(), 1000); // the key the server assigned

    ASSERT_TRUE(ds.locate("MEMBERID", {"111"}));
    ds.edit();
    ds.fieldByName("NAME").setAsString("Keuken boven");
    ds.post();
    ASSERT_TRUE(ds.locate("MEMBERID", {"222"}));
    // The delete joins the edit above as a pending change, so one applyUpdates() sends both kinds
    // together.
    ds.remove();
    EXPECT_EQ(ds.applyUpdates(), 0);
    ASSERT_EQ(stored().rows.size(), 2u);
    EXPECT_EQ(stored().rows[0][2].toString(), QStringLiteral("Keuken boven"));
    // With "222" gone, "333" has moved up from index 2 to index 1.
    EXPECT_EQ(stored().rows[1][1].toString(), QStringLiteral("333"));

    // Opening again shows what the server holds.
    ds.close();
    ds.open();
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(RemoteProviderTest, ARefusedRowStaysPendingAndIsReported)
{
    ds.open();
    // Key 2 is the MEMBERSID of "222", so the server refuses changes to that row only.
    providers.lockedKeys.insert(2);
    QStringList reported;
    // Has to be set before applyUpdates(), which reports refused rows through it. Skip leaves the
    // change pending, as the count of 1 below confirms.
    ds.onReconcileError = [&](DataSet &, const ReconcileError &e) {
        reported << e.message;
        return ReconcileAction::Skip;
    };
    // The locked row is edited first, so the test also shows that a refusal does not keep the
    // later change to "111" from being applied.
    ASSERT_TRUE(ds.locate("MEMBERID", {"222"}));
    ds.edit();
    ds.fieldByName("NAME").setAsString("Bureau 2");
    ds.post();
    ASSERT_TRUE(ds.locate("MEMBERID", {"111"}));
    ds.edit();
    ds.fieldByName("NAME").setAsString("Keuken 2");
    ds.post();
    EXPECT_EQ(ds.applyUpdates(), 1);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(reported, QStringList{"Record not found or changed by another user"});
    EXPECT_EQ(stored().rows[0][2].toString(), QStringLiteral("Keuken 2"));
    // The server still has the old name; the new one exists only as the dataset's pending change.
    EXPECT_EQ(stored().rows[1][2].toString(), QStringLiteral("Bureau"));
}

TEST_F(RemoteProviderTest, AServerThatIsGoneLosesNoChange)
{
    ds.open();
    ASSERT_TRUE(ds.locate("MEMBERID", {"111"}));
    ds.edit();
    ds.fieldByName("NAME").setAsString("Keuken 3");
    ds.post();
    // Stopped after post(), so the change is already recorded locally and only sending it can
    // fail.
    server.stop();
    try {
        ds.applyUpdates();
    } catch (const trv::Error &) {
        // either reported as failed rows or raised: the change must stay
    }
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), QStringLiteral("Keuken 3"));
}

TEST_F(RemoteProviderTest, AnUnknownProviderIsTheServersError)
{
    // Uses the fixture's open connection, so neither the login nor the network is at fault and the
    // error can only concern the provider name.
    RemoteDataProvider missing(sqlHGW, "TServerMethodsHGW", "dspNope");
    try {
        missing.fetch({});
        ADD_FAILURE() << "no error";
    } catch (const RemoteError &e) {
        EXPECT_EQ(e.kind(), RemoteError::Kind::Server);
        // The cause has to name the provider, so that a reader of the message knows which one is
        // wrong.
        EXPECT_TRUE(e.cause().contains("dspNope"));
    }
}
