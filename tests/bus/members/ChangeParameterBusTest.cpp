// A member editor's parameter change reaches the module over the bus link:
// the Program word, the two parameter bytes and the closing word.
#include "bus/BusDataKVS.h"
#include "bus/BusMemberHooks.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/datamod/FakeTableStore.h"
#include "data/uFrameHelper.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Drives TFrameHelper::ChangeParameter from a member row to the bytes on the wire. The member is
// the current row of cdsMembers, filled from a fake store; the registered hooks lead to the link,
// which writes to a fake bus where the test reads the words back. A test therefore locates its row
// before it changes a parameter. The helper, the data module pointer and the version number are
// globals, so TearDown resets them.
class ChangeParameterBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<dmtest::FakeStore>();
        auto &m = store->rows[QStringLiteral("MEMBERS")];
        m << member(QStringLiteral("R1"), 2, 17, QStringLiteral("SWC_4"));
        m << member(QStringLiteral("R3"), 4, 9, QStringLiteral("SWC_3"));
        m[0][QStringLiteral("PARAM1")] = -1;
        dm = std::make_unique<TDataModuleKVS>();
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        DataModuleKVS = dm.get();
        dm->cdsMembers->open();
        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        RegisterBusMemberHooks(&busData);
        bus.setEcho(false);
        ASSERT_TRUE(bus.listenTcp());
        link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("test"), false);
        // Both ends are checked, because the link can report a connection before the fake bus has
        // accepted its client.
        ASSERT_TRUE(trv::test::waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 3000));
    }
    // The hook goes first, so nothing can call into the link while it is destroyed, and the global
    // pointer is cleared before the module it points to.
    void TearDown() override
    {
        TFrameHelper::SendParameters = nullptr;
        link.reset();
        DataModuleKVS = nullptr;
        dm.reset();
        SelectedVersionNr = 0;
    }
    QVariantMap member(const QString &id, int group, int address, const QString &version)
    {
        return {{QStringLiteral("MEMBERKEY"), store->nextKey++}, {QStringLiteral("MEMBERID"), id},
                {QStringLiteral("GROUP"), group},           {QStringLiteral("ADDRESS"), address},
                {QStringLiteral("MEMBERTYPE"), 1},         {QStringLiteral("VERSION"), version}};
    }

    std::shared_ptr<dmtest::FakeStore> store;
    std::unique_ptr<TDataModuleKVS> dm;
    TBusDataKVS busData;
    trv::fake::FakeBus bus;
    std::unique_ptr<ZavBusConnection> link;
};

using Words = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

TEST_F(ChangeParameterBus, SendsTheNewParameterBytes)
{
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("R1")}));
    EXPECT_TRUE(TFrameHelper::ChangeParameter(9, true));
    bus.waitForWords(3, 3000);
    // 242 is 0xF0 plus group 2. SetUp stored parameter 1 as on, which gives bit 0 of the first
    // byte; parameter 9 is bit 0 of the second, hence (1, 1).
    EXPECT_EQ(bus.receivedPairs(), (Words{{17, 242}, {1, 1}, {0, 0}}));
}

TEST_F(ChangeParameterBus, WideParametersOfTheOldRelay)
{
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("R3")}));
    EXPECT_TRUE(TFrameHelper::ChangeParameter(16, true));
    bus.waitForWords(3, 3000);
    // Parameter 16 is the top bit of the second byte, 128. For this version the closing word
    // carries 126 where R1's has 0.
    EXPECT_EQ(bus.receivedPairs(), (Words{{9, 244}, {0, 128}, {126, 0}}));
}

TEST_F(ChangeParameterBus, SelectedVersionNrReachesTheLink)
{
    SelectedVersionNr = 19;
    EXPECT_EQ(busData.SelectedVersionNr(), 19);
}

} // namespace
