// The decoder's and the endpoint's view of the central data module: the
// sender lookup, the member asked, writing an adopted version, the day's
// bus-monitor rows (the last of them written when the project closes), the
// read-out buffer and the project's LAN/WAN settings.
#include "bus/BusDecoderKVS.h"
#include "bus/BusEndpoint.h"
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "data/datamod/FakeTableStore.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the data adapters of the decoder and the endpoint against a real TDataModuleKVS whose
// tables come from an in-memory store, so a test can compare an adapter's answer with the datasets
// and with what reached the store. The adapters are built without arguments and find the module
// through the global DataModuleKVS, which SetUp therefore fills before a test makes one. Each test
// starts with the members open and the cursor on M12. The project folder lives in a singleton
// outside the fixture, so TearDown empties it for the next test.
class DecoderDataKVS : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<dmtest::FakeStore>();
        store->rows[QStringLiteral("MEMBERS")] = {
            member(QStringLiteral("M12"), 2, 17, QStringLiteral("Relais keuken"), QStringLiteral("SWC_4")),
            member(QStringLiteral("M40"), 5, 3, QStringLiteral("Drukknop hal"), QStringLiteral("PQN_21")),
        };
        // Both flags are stored as -1, and the settings test expects them to read as true; a
        // comparison with 1 would lose them.
        store->rows[QStringLiteral("PROJS")] = {
            {{QStringLiteral("PROJSID"), store->nextKey++}, {QStringLiteral("LANCON"), -1},
             {QStringLiteral("LANHOST"), QStringLiteral("10.0.0.9")}, {QStringLiteral("LANPORT"), 10013},
             {QStringLiteral("WANCON"), -1}, {QStringLiteral("WANHOST"), QStringLiteral("wan.example")},
             {QStringLiteral("WANPORT"), 20013}},
        };
        dm = std::make_unique<TDataModuleKVS>();
        // The factory has to be in place before the first open, because the open below fetches its
        // rows through it.
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        DataModuleKVS = dm.get();
        dm->cdsMembers->open();
        dm->CreateDictionaries(); // cdsIncoming follows the open members
        // The cursor position is part of the fixture: CurrentMember answers from the row
        // cdsMembers stands on. A failed assertion here makes gtest skip the test body.
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M12")}));
    }
    void TearDown() override
    {
        ZavTheLocations::instance().ProjDir.clear();
        // The global is emptied while dm still exists; dm itself is destroyed later, with the
        // fixture, so the global never points at a deleted module.
        DataModuleKVS = nullptr;
    }
    QVariantMap member(const QString &id, int group, int address, const QString &name, const QString &version)
    {
        return {{QStringLiteral("MEMBERKEY"), store->nextKey++}, {QStringLiteral("MEMBERID"), id},
                {QStringLiteral("NAME"), name},  {QStringLiteral("GROUP"), group},
                {QStringLiteral("ADDRESS"), address}, {QStringLiteral("MEMBERTYPE"), 1},
                {QStringLiteral("VERSION"), version}};
    }
    // Looks in the store rather than in the dataset, so it sees a version only once it has been
    // written through. An unknown id gives an empty string, the same as a member with an empty
    // version.
    QString storedVersion(const QString &id) const
    {
        for (const auto &r : store->rows.value(QStringLiteral("MEMBERS")))
            if (r.value(QStringLiteral("MEMBERID")).toString() == id)
                return r.value(QStringLiteral("VERSION")).toString();
        return QString();
    }

    std::shared_ptr<dmtest::FakeStore> store;
    std::unique_ptr<TDataModuleKVS> dm;
};

} // namespace

TEST_F(DecoderDataKVS, MembersSenderAndVersion)
{
    TBusDecoderDataKVS data;
    EXPECT_TRUE(data.ProjectOpen());
    EXPECT_EQ(data.Incoming(5, 3), (std::make_pair(QStringLiteral("Drukknop hal"), QStringLiteral("M40"))));
    // Group 5 exists but address 4 does not: both have to match before a sender is named.
    EXPECT_EQ(data.Incoming(5, 4), std::nullopt);
    const auto cur = data.CurrentMember();
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->MemberID, QStringLiteral("M12"));
    EXPECT_EQ(cur->Version, QStringLiteral("SWC_4"));

    data.SetMemberVersion(QStringLiteral("M12"), QStringLiteral("SWC_7"));
    EXPECT_EQ(storedVersion(QStringLiteral("M12")), QStringLiteral("SWC_7"));
    // Another member than the current one: written, the shared cursor stays.
    data.SetMemberVersion(QStringLiteral("M40"), QStringLiteral("PQN_25"));
    EXPECT_EQ(storedVersion(QStringLiteral("M40")), QStringLiteral("PQN_25"));
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("M12"));
    // An id that no member has is an error for the caller; it is neither ignored nor added as a
    // new member.
    EXPECT_THROW(data.SetMemberVersion(QStringLiteral("M99"), QStringLiteral("SWC_1")), std::exception);

    dm->RetForm = QStringLiteral("PHQ");
    EXPECT_EQ(data.RetForm(), QStringLiteral("PHQ"));
    // Closing cdsMembers is enough to make the project count as closed, and the current member
    // goes with it.
    dm->cdsMembers->close();
    EXPECT_FALSE(data.ProjectOpen());
    EXPECT_EQ(data.CurrentMember(), std::nullopt);
}

TEST_F(DecoderDataKVS, SenderFollowsEveryChangeOfTheMembers)
{
    // The sender of a word is looked up in a table kept beside cdsIncoming;
    // after each change of the members it answers as a search of the
    // dataset itself does.
    TBusDecoderDataKVS data;
    trv::DataSet &m = *dm->cdsMembers;
    // The dataset's own lookup serves as the reference, so the cases need no hand-written answers.
    // Some places start empty on purpose: 5.4 is filled by the address change and 7.1 by the new
    // member, while 0.0 stays empty throughout. An invalid QVariant means no row and becomes
    // nullopt.
    auto expectSameAsDataSet = [&](const char *after) {
        SCOPED_TRACE(after);
        for (const auto &[g, a] : std::vector<std::pair<int, int>>{{2, 17}, {5, 3}, {5, 4}, {7, 1}, {0, 0}}) {
            const QVariant v = dm->cdsIncoming->lookup(QStringLiteral("GROUP;ADDRESS"), {g, a}, QStringLiteral("NAME;MEMBERID"));
            const auto want = v.isValid() ? std::optional(std::make_pair(v.toList().value(0).toString(), v.toList().value(1).toString()))
                                          : std::nullopt;
            EXPECT_EQ(data.Incoming(g, a), want) << g << ' ' << a;
        }
    };
    expectSameAsDataSet("open");
    // Leaves the shared cursor on the edited member. A failed locate returns from this lambda
    // only, so the test itself would go on without the edit.
    auto edit = [&](const QString &id, const QString &field, const QVariant &v) {
        ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {id}));
        m.edit();
        m.fieldByName(field).setValue(v);
        m.post();
    };
    edit(QStringLiteral("M40"), QStringLiteral("NAME"), QStringLiteral("Drukknop gang"));
    expectSameAsDataSet("a rename");
    // A literal value beside the comparison, since two equally outdated answers would also agree
    // with each other.
    EXPECT_EQ(data.Incoming(5, 3)->first, QStringLiteral("Drukknop gang"));
    // M40 moves from 5.3 to 5.4, so the old place must stop answering and the new one must start.
    edit(QStringLiteral("M40"), QStringLiteral("ADDRESS"), 4);
    expectSameAsDataSet("a new address");
    EXPECT_EQ(data.Incoming(5, 3), std::nullopt);
    m.append();
    for (const auto &[f, v] : std::vector<std::pair<QString, QVariant>>{{QStringLiteral("MEMBERID"), QStringLiteral("M77")},
                                                                        {QStringLiteral("NAME"), QStringLiteral("Nieuw")},
                                                                        {QStringLiteral("GROUP"), 7},
                                                                        {QStringLiteral("ADDRESS"), 1},
                                                                        {QStringLiteral("MEMBERTYPE"), 1}})
        m.fieldByName(f).setValue(v);
    m.post();
    expectSameAsDataSet("a new member");
    ASSERT_TRUE(m.locate(QStringLiteral("MEMBERID"), {QStringLiteral("M12")}));
    m.remove();
    expectSameAsDataSet("a member deleted");
    EXPECT_EQ(data.Incoming(2, 17), std::nullopt);
    // With this filter only M77 remains in the view. The test demands the same answer as the
    // filtered dataset gives, not a particular one.
    dm->cdsIncoming->setFilter(QStringLiteral("GROUP = 7"));
    dm->cdsIncoming->setFiltered(true);
    expectSameAsDataSet("a filter on the view");
    dm->cdsIncoming->setFiltered(false);
    // M40 leaves 5.4 for 5.9 while the view is held quiet. 5.9 is not among the places compared,
    // so the change shows at 5.4, first during the quiet and again after it.
    dm->cdsIncoming->disableControls();
    edit(QStringLiteral("M40"), QStringLiteral("ADDRESS"), 9);
    expectSameAsDataSet("views held quiet");
    dm->cdsIncoming->enableControls();
    expectSameAsDataSet("views back");
    // The comparison reads dm->cdsIncoming on each call and so follows the new object; a pointer
    // kept from before this line would not.
    dm->CreateDictionaries(); // cdsIncoming made anew
    expectSameAsDataSet("new cursors");
}

TEST_F(DecoderDataKVS, DayRowsAndReadOutBytes)
{
    TBusDecoderDataKVS data;
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 5, 7));
    // Without a project folder there is no day's file to write to.
    ZavTheLocations::instance().ProjDir.clear();
    EXPECT_FALSE(data.AppendBusMonitorRow(QStringLiteral("Value"), 5, 3, at));
    EXPECT_FALSE(dm->cdsBusMonitor->active());

    // The data module opens the day's file in the project folder itself.
    QTemporaryDir folder;
    ZavTheLocations::instance().ProjDir = folder.path() + QLatin1Char('/');
    EXPECT_TRUE(data.AppendBusMonitorRow(QStringLiteral("Value"), 5, 3, at));
    // The filter matches neither row. The append has to drop it, or the count below would not be
    // 2.
    dm->cdsBusMonitor->setFilter(QStringLiteral("Aad = 99"));
    dm->cdsBusMonitor->setFiltered(true);
    EXPECT_TRUE(data.AppendBusMonitorRow(QStringLiteral("System"), 17, 2, at));
    trv::DataSet &ds = *dm->cdsBusMonitor;
    EXPECT_FALSE(ds.filtered());
    ASSERT_EQ(ds.recordCount(), 2);
    ds.last();
    // The first byte lands in Aad and the group in Agr, here 17 and 2, and Nr counts on from the
    // first row. Time and date are kept as two separate texts.
    EXPECT_EQ(ds.fieldValues(QStringLiteral("Nr;AFct;Aad;Agr;Time;Date")),
              (QVariantList{2, QStringLiteral("System"), 17, 2, QStringLiteral("09:05:07"), QStringLiteral("2026/03/01")}));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("BusMonitor*.xml")}, QDir::Files).size(), 1);
    // A project folder whose day's file cannot be made takes no row.
    ZavTheLocations::instance().ProjDir = folder.filePath(QStringLiteral("BusMonitor-not-a-folder/"));
    ASSERT_TRUE(trv::test::writeFile(folder.filePath(QStringLiteral("BusMonitor-not-a-folder")), "x"));
    EXPECT_FALSE(data.AppendBusMonitorRow(QStringLiteral("Value"), 6, 3, at));
    ZavTheLocations::instance().ProjDir.clear();

    // Unlike the day's rows, the read-out buffer is not opened by the append: it has to be created
    // first, otherwise the byte is refused with an exception.
    EXPECT_THROW(data.AppendReadOutByte(7), std::exception);
    dm->cdsReadOut->createDataSet();
    data.AppendReadOutByte(7);
    data.AppendReadOutByte(9);
    EXPECT_EQ(dm->cdsReadOut->recordCount(), 2);
    EXPECT_EQ(dm->cdsReadOut->fieldByName(QStringLiteral("LSB")).asInteger(), 9);
}

TEST_F(DecoderDataKVS, TheDayRowsNotWrittenYetReachTheFileWhenTheProjectCloses)
{
    // Words come in between the timed saves of the day's rows; the last ones
    // are written when the project closes.
    TBusDecoderDataKVS data;
    QTemporaryDir folder;
    ZavTheLocations::instance().ProjDir = folder.path() + QLatin1Char('/');
    const QDateTime at(QDate(2026, 3, 1), QTime(9, 5, 7));
    for (int address = 1; address <= 3; ++address)
        ASSERT_TRUE(data.AppendBusMonitorRow(QStringLiteral("Value"), address, 5, at));
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("BusMonitor*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = folder.filePath(files.first());
    // Reads the file from disk again on each call and finds the column by its name, so neither
    // rows in memory nor the order of the fields can influence the result.
    const auto addresses = [&file] {
        std::vector<int> out;
        const trv::DataPacket p = trv::datapacket::loadFile(file);
        for (const auto &row : p.rows)
            for (int i = 0; i < p.fields.size(); ++i)
                if (p.fields[i].name == QLatin1String("Aad"))
                    out.push_back(row[size_t(i)].toInt());
        return out;
    };
    // The file already exists here but holds no rows. Without this check the comparison after the
    // close would prove nothing, as an earlier save could have written them.
    ASSERT_EQ(addresses(), std::vector<int>{}) << "the rows were written before the close";

    dm->SaveAndCloseAll();
    EXPECT_EQ(addresses(), (std::vector<int>{1, 2, 3}));
    ZavTheLocations::instance().ProjDir.clear();
}

TEST_F(DecoderDataKVS, ProjectLanAndWanSettings)
{
    TBusEndpointDataKVS data;
    const TProjectLinkSettings p = data.ReopenProjectSettings();
    EXPECT_TRUE(p.LANCON);
    EXPECT_EQ(p.LANHOST, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(p.LANPORT, 10013);
    EXPECT_TRUE(p.WANCON);
    EXPECT_EQ(p.WANHOST, QStringLiteral("wan.example"));
    EXPECT_EQ(p.WANPORT, 20013);
    data.ClearProjectLanWan();
    // The cleared flags are checked in the store itself and then by reading the settings again, so
    // a change made only in memory would not pass.
    const QVariantMap row = store->rows.value(QStringLiteral("PROJS")).value(0);
    EXPECT_EQ(row.value(QStringLiteral("LANCON")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("WANCON")).toInt(), 0);
    EXPECT_FALSE(data.ReopenProjectSettings().LANCON);

    int on = 0;
    data.BindLedDataSetEvents([&] { ++on; }, [] {});
    // The hook is called by hand below, so it must be set first.
    ASSERT_TRUE(dm->LedDataSetEventOn);
    dm->LedDataSetEventOn();
    EXPECT_EQ(on, 1);
}
