// The cloud proxy against the fake cloud: the contract walk over its 22
// methods and the three the program calls.
#include "fakes/remote/FakeCloud.h"
#include "platform/remote/RemoteConnection.h"
#include "platform/remote/RemoteError.h"
#include "shell/DSClientClassesKVCloud.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace trv::remote;
using trv::fake::FakeCloud;

namespace {

// Builds an argument of the declared type from its position, so neighbours mostly differ: position
// 3 gives the text "t3", the number 3, false, or three bytes of value 3. An object goes without a
// value.
Value sampleOf(ValueType t, int i)
{
    switch (t) {
    case ValueType::Text: return Value::text(QStringLiteral("t%1").arg(i));
    case ValueType::Int32: return Value::int32(i);
    case ValueType::Boolean: return Value::boolean(i % 2 == 0);
    case ValueType::DateTime: return Value::dateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    case ValueType::Stream: return Value::stream(QByteArray(3, char(i)));
    case ValueType::Variant: return Value::variant(QJsonValue(i));
    case ValueType::Object: return Value::object(std::nullopt);
    // Leaves the switch for the empty Value below.
    case ValueType::None: break;
    }
    return Value();
}

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Listening comes first: the port set below is known only then. A failed ASSERT here also
        // keeps the test body from running.
        ASSERT_TRUE(cloud.listen());
        sqlVLT.setParam("HostName", "127.0.0.1");
        sqlVLT.setParam("Port", QString::number(cloud.port()));
        sqlVLT.setParam("DSAuthenticationUser", "tramvelo");
        sqlVLT.setParam("DSAuthenticationPassword", md5Hex("WQRMZ7390"));
        sqlVLT.open();
    }

    // Declared before the connection, so destroyed after it: the server still stands while the
    // connection is torn down.
    FakeCloud cloud;
    RemoteConnection sqlVLT;
};

} // namespace

TEST_F(CloudTest, ContractWalkCallsEveryMethod)
{
    const auto &table = TServerMethodsKVCLoudClient::MethodTable();
    QSet<QString> ours, theirs;
    for (const auto &m : table)
        ours.insert(QLatin1String(m.name));
    for (const auto &s : cloud.signatures(QLatin1String(FakeCloud::className)))
        theirs.insert(s.name);
    // The sets drop duplicates, so the table's own size is checked too; comparing the sets then
    // catches a name missing on either side.
    EXPECT_EQ(table.size(), 22u);
    EXPECT_EQ(ours, theirs);

    TServerMethodsKVCLoudClient proxy(sqlVLT, false);
    for (const auto &m : table) {
        QList<Value> args;
        for (size_t i = 0; i < m.params.size(); ++i)
            args << sampleOf(m.params[i].type, int(i));
        // Caught per method, so one refusal doesn't end the walk; the continue skips the checks
        // below, which would otherwise read an earlier method's call.
        try {
            proxy.invoke(QLatin1String(m.name), args);
        } catch (const RemoteError &e) {
            ADD_FAILURE() << m.name << ": " << e.message().toStdString();
            continue;
        }
        EXPECT_EQ(cloud.calls.last().className, QStringLiteral("TServerMethodsKVCLoud"));
        EXPECT_EQ(cloud.calls.last().method, QLatin1String(m.name));
    }
}

TEST_F(CloudTest, UpdateNumberProjectRecordAndBackup)
{
    cloud.updateNrs["6F9619FF-8B86-D011-B42D-00C04FC964FF"] = 12;
    TServerMethodsKVCLoudClient proxy(sqlVLT, false);
    EXPECT_EQ(proxy.GetLocal2VLTUpdateNr("6F9619FF-8B86-D011-B42D-00C04FC964FF"), 12);
    // A project the cloud has no number for answers 0, not an error.
    EXPECT_EQ(proxy.GetLocal2VLTUpdateNr("unknown"), 0);

    EXPECT_TRUE(proxy.UpdateProject("G", "192.168.1.5", "198.51.100.2", 0, 0, 10012, 7, 0, "Jansen", "Dorpstraat", "1",
                                    "9000", "Gent", "BE", "09", "0470", "j@x.be", "Installateur", "NL", "1.0.0", "---",
                                    "---", "---", 0, "", "-", 0, "--", "--", "--", "--", "--", "--", "--", "--", "--",
                                    "Linux 6.1", 15, 0));
    ASSERT_EQ(cloud.projectUpdates.size(), 1);
    const QJsonArray p = cloud.projectUpdates[0];
    // Ends the test before the indexing below. Positions count from 0 in the argument list: 10012
    // is the sixth argument, so p[5].
    ASSERT_EQ(p.size(), 39);
    EXPECT_EQ(p[5].toInt(), 10012);                // BusPort
    EXPECT_EQ(p[6].toInt(), 7);                    // RESTPort carries the update number
    EXPECT_EQ(p[24].toString(), QString());        // _2FA
    EXPECT_EQ(p[36].toString(), QStringLiteral("Linux 6.1"));
    EXPECT_EQ(p[37].toInt(), 15);

    QTemporaryDir dir;
    const QString path = dir.filePath("GBackup.FBK");
    // More than 65535 bytes, so the length doesn't fit in 16 bits. The pattern i * 7, cut to a
    // byte, runs through all 256 values, zero included: i = 37 gives 259, stored as 3.
    QByteArray content(70000, 'x');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    ASSERT_TRUE(trv::test::writeFile(path, content));
    QFile file(path);
    proxy.PutBackup("G", &file);
    EXPECT_EQ(cloud.backups.value("G"), content);

    // The same file is sent again, now refused by the server: the proxy must throw, with the
    // server's reason kept in cause().
    cloud.failPutBackup = true;
    try {
        proxy.PutBackup("G", &file);
        ADD_FAILURE() << "no error";
    } catch (const RemoteError &e) {
        EXPECT_EQ(e.kind(), RemoteError::Kind::Server);
        EXPECT_TRUE(e.cause().contains("not writable"));
    }
}
