// The member list's state texts read from a home server's member-state
// table while the window thread goes on.
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/uUpdateControls.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Records what the refresh writes, keyed by list index. An index missing from texts means that no
// text was set for it, which is different from an empty text, and the last check relies on that.
struct ListOfIds : IMemberStateList {
    QStringList ids;
    QMap<int, QString> texts;
    int ItemCount() const override { return int(ids.size()); }
    QString ItemMemberID(int i) const override { return ids.at(i); }
    void SetItemOnOff(int, bool) override {}
    void SetItemPowerTime(int i, const QString &t) override { texts[i] = t; }
};

TEST(HomeServerStates, RefreshReadsTheServersTables)
{
    // The default locale counts for the whole process. The C locale has a point as decimal sign,
    // as in the expected 100.39%.
    QLocale::setDefault(QLocale::c());
    trv::fake::FakeHomeServer server;
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
    ASSERT_TRUE(server.listen());
    ZavDSConnectionRemote &r = ZavDSConnectionRemote::instance();
    r.Connect2DS_HGW(QStringLiteral("127.0.0.1"), server.port() - 1, trv::remote::md5Hex(QStringLiteral("QZT8264")),
                     QStringLiteral("HGW"));
    r.sqlHGW.open();

    trv::DataPacket states;
    states.fields = {trv::FieldDef::integer(QStringLiteral("MSTATEID")), trv::FieldDef::string(QStringLiteral("MEMBERID"), 20),
                     trv::FieldDef::string(QStringLiteral("STATE"), 80), trv::FieldDef::time(QStringLiteral("TOTAL"))};
    // R has a total time and no state text, so the time is shown. L has a state text and a null
    // total; the expected figures fit 4 * 256 + 4 = 1028 and 1028 / 1024 = 100.39%.
    states.rows.push_back({1, QStringLiteral("R"), QString(), QTime(2, 30, 0)});
    states.rows.push_back({2, QStringLiteral("L"), QStringLiteral("4@4"), QVariant()});
    providers.tables[QStringLiteral("dspMState")] = states;
    trv::DataPacket members;
    members.fields = {trv::FieldDef::integer(QStringLiteral("MEMBERKEY")), trv::FieldDef::string(QStringLiteral("MEMBERID"), 20),
                      trv::FieldDef::integer(QStringLiteral("MEMBERTYPE"))};
    members.rows.push_back({1, QStringLiteral("R"), 1});
    members.rows.push_back({2, QStringLiteral("L"), 11});
    // S is a known member without a row in dspMState, so index 2 must get no text.
    members.rows.push_back({3, QStringLiteral("S"), 5});
    providers.tables[QStringLiteral("dspMembers")] = members;

    ListOfIds list;
    list.ids = {QStringLiteral("R"), QStringLiteral("L"), QStringLiteral("S")};
    TUpdateControls::MemberList = &list;
    bool ended = false;
    // Set before the refresh starts, because the wait below succeeds only once this callback has
    // raised the flag.
    TUpdateControls::OnRefreshEnded = [&] { ended = true; };
    TUpdateControls::UpdateMemberListTimes();
    EXPECT_TRUE(trv::test::waitFor([&] { return ended; }, 10000));
    EXPECT_EQ(list.texts.value(0), QStringLiteral("02:30:00"));
    EXPECT_EQ(list.texts.value(1), QStringLiteral("1028 (100.39%)"));
    EXPECT_FALSE(list.texts.contains(2)); // no state kept for it

    // Both statics outlive the test, while list and the captured flag are locals, so they are
    // cleared before the function returns.
    TUpdateControls::MemberList = nullptr;
    TUpdateControls::OnRefreshEnded = nullptr;
    r.sqlHGW.close();
}

} // namespace
