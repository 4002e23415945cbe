// Services on the active editor's lines and the per-day log files: line
// texts, the completeness check, presets, clearing a line, the switch-line
// clipboard, the loop list and the day files.
#include "MembersFixture.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/dataset/DataPacket.h"
#include <gtest/gtest.h>

using memtest::memberRow;
using trv::DataSet;
using trv::FieldDef;

namespace {

// Fixture with a small seeded store and one loose dataset. The tests hang that dataset on
// dm->SelDataSet, so the services work on rows the test controls instead of on a real member's
// lines.
class MemberLines : public memtest::MemoryModule {
protected:
    void seed(dmtest::FakeStore &s) override
    {
        auto &m = s.rows[QStringLiteral("MEMBERS")];
        // LAMP sits in group 2 at address 7, which is where the "2.7" in the line texts and the
        // dictionary key "2;7" come from.
        m << memberRow(s, QStringLiteral("LAMP"), 2, 7, 1, QStringLiteral("SWC_4"), QStringLiteral("Lamp hal"));
        m << memberRow(s, QStringLiteral("IN"), 2, 8, 3, QStringLiteral("PQN_21"), QStringLiteral("Drukknop"));
        // IN switches LAMP with function 48 on flank 1. The line text test expects entry 3 of the
        // function list for it, as 48 / 16 = 3.
        s.rows[QStringLiteral("PQN")] << QVariantMap{
            {QStringLiteral("PQNID"), s.nextKey++}, {QStringLiteral("MEMBERID"), QStringLiteral("IN")},
            {QStringLiteral("ACTIONID"), QStringLiteral("LAMP")}, {QStringLiteral("FUNCTION"), 48},
            {QStringLiteral("FLANK"), 1}, {QStringLiteral("ACTIONNR"), 1}, {QStringLiteral("SWITCH"), 1},
            {QStringLiteral("REGISTER"), 1}};
        // Adds one action row to the given table. The key column differs per table, but the
        // numbers come from the store's one counter, so no two seeded actions share a key.
        auto action = [&](const char *table, const char *key, const char *member, const char *target, int nr) {
            s.rows[QLatin1String(table)] << QVariantMap{
                {QLatin1String(key), s.nextKey++}, {QStringLiteral("MEMBERID"), QLatin1String(member)},
                {QStringLiteral("ACTIONID"), QLatin1String(target)}, {QStringLiteral("ACTIONNR"), nr}};
        };
        // These six rows are the input of the loop list test. Action 42 counts in SWC and 65 in
        // OLDLOGIC; the rows with 41, with an empty target, or with 42 in OLDLOGIC are there to be
        // left out.
        action("SWC", "SWCID", "LAMP", "V1", 42);
        action("SWC", "SWCID", "LAMP", "V2", 41);
        action("SWC", "SWCID", "R2", "", 42);
        action("SWC", "SWCID", "R3", "V3", 42);
        action("OLDLOGIC", "OLDLOGICID", "OL", "V4", 65);
        action("OLDLOGIC", "OLDLOGICID", "OL", "V5", 42);
        // Only PRESET1 has a text, so the preset test can see both an existing text kept and
        // missing ones filled in.
        s.rows[QStringLiteral("PROJS")] << QVariantMap{{QStringLiteral("PROJSID"), s.nextKey++},
                                                        {QStringLiteral("PRESET1"), QStringLiteral("Eigen")}};
    }
    // A plain action dataset with the columns the services read.
    void makeLines(int rows)
    {
        // The clipboard test calls this again for each case, so a dataset still open from the case
        // before is closed before its fields are defined anew.
        if (lines.active())
            lines.close();
        // The order of the fields matters, as the rows are appended by position. The rows give the
        // first seven values only; Agr, Aad, AName, Afct and AFlank stay unset until a test fills
        // them.
        lines.setFieldDefs({FieldDef::string(QStringLiteral("ActionID"), 20), FieldDef::integer(QStringLiteral("Function")),
                            FieldDef::integer(QStringLiteral("Flank")), FieldDef::integer(QStringLiteral("DataAd")),
                            FieldDef::integer(QStringLiteral("DataGr")), FieldDef::string(QStringLiteral("DataName"), 20),
                            FieldDef::integer(QStringLiteral("On_Off")), FieldDef::string(QStringLiteral("Agr"), 5),
                            FieldDef::string(QStringLiteral("Aad"), 5), FieldDef::string(QStringLiteral("AName"), 40),
                            FieldDef::string(QStringLiteral("Afct"), 20), FieldDef::string(QStringLiteral("AFlank"), 20)});
        lines.createDataSet();
        // Values differ from row to row, so a line pasted in the wrong place shows up. Row 3, for
        // example, is T3, function 48, flank 3, address 103, group 3, name D3 and On_Off -1.
        for (int i = 1; i <= rows; ++i)
            lines.appendRecord({QStringLiteral("T%1").arg(i), 16 * i, i, i + 100, i % 16,
                                QStringLiteral("D%1").arg(i), i % 2 ? -1 : 0});
        // Appending leaves the cursor at the end, while the tests start from row 1.
        lines.first();
        dm->SelDataSet = &lines;
    }
    // The name cdsTest is what the completeness test looks for in the log.
    DataSet lines{QStringLiteral("cdsTest")};
};

TEST_F(MemberLines, LineTextsPerFunctionAndFlank)
{
    makeLines(1);
    struct Case {
        const char *actionId, *afct, *aflank;
        bool funct, flank;
        const char *text;
    };
    // An empty ActionID gives an empty text whatever the other fields hold. With both texts wanted
    // but empty, the arrow and the "(@" part drop out and two trailing spaces remain, which the
    // comparison checks exactly.
    const Case cases[] = {
        {"X", "Set", "Los", true, true, "(2.7) Lamp -> Set  (@ Los)"},
        {"X", "Set", "Los", true, false, "(2.7) Lamp -> Set"},
        {"X", "Set", "Los", false, true, "(2.7) Lamp  (@ Los)"},
        {"X", "Set", "Los", false, false, "(2.7) Lamp"},
        {"X", "", "", true, true, "(2.7) Lamp  "},
        {"", "Set", "Los", true, true, ""},
    };
    for (const Case &c : cases) {
        // The same single row is rewritten for each case, so every field the text uses is set
        // again and nothing carries over from the case before.
        lines.edit();
        lines.fieldByName(QStringLiteral("ActionID")).setValue(QLatin1String(c.actionId));
        lines.fieldByName(QStringLiteral("Agr")).setValue(QStringLiteral("2"));
        lines.fieldByName(QStringLiteral("Aad")).setValue(QStringLiteral("7"));
        lines.fieldByName(QStringLiteral("AName")).setValue(QStringLiteral("Lamp"));
        lines.fieldByName(QStringLiteral("Afct")).setValue(QLatin1String(c.afct));
        lines.fieldByName(QStringLiteral("AFlank")).setValue(QLatin1String(c.aflank));
        lines.post();
        EXPECT_EQ(dm->DisplayDetailTexts(c.funct, c.flank), QLatin1String(c.text)) << c.funct << c.flank << c.afct;
    }
    // On an input module's lines, with the texts worked out from the target.
    ASSERT_TRUE(gotoMember(QStringLiteral("IN")));
    TOpenDataSets::PQNOpen();
    dm->SelDataSet = dm->cdsPQN;
    ASSERT_TRUE(dm->cdsPQN->locate(QStringLiteral("MEMBERID"), {QStringLiteral("IN")}));
    const ZavCStuff &cs = ZavCStuff::instance();
    // The address and name are those of the target LAMP, not of IN itself at 2.8. Function 48
    // gives list entry 3 and flank 1 gives entry 1.
    EXPECT_EQ(dm->DisplayDetailTexts(true, true), QStringLiteral("(2.7) Lamp hal -> ") + cs.FunctionList.at(3)
                                                      + QStringLiteral("  (@ ") + cs.FlankList.at(1) + QLatin1Char(')'));
    // Without an active dataset the text is empty.
    dm->SelDataSet = nullptr;
    EXPECT_EQ(dm->DisplayDetailTexts(true, true), QString());
}

TEST_F(MemberLines, CompletenessOfTheEditorsLines)
{
    // Counts the two events apart, so the test can also see that a check raised only the one that
    // belongs to its result.
    int on = 0, off = 0;
    dm->LedDataSetEventOn = [&] { ++on; };
    dm->LedDataSetEventOff = [&] { ++off; };
    // No dataset is set yet. The check passes without raising an event: the later counts of
    // exactly 1 would be off if it did.
    EXPECT_TRUE(dm->IsDataSetComplete()); // no dataset: nothing to check
    makeLines(0);
    ASSERT_TRUE(gotoMember(QStringLiteral("LAMP")));
    // The log is expected to name the dataset with the member id, and the member's address with
    // its name, so both the selected member and the current member record are set to LAMP.
    ZavCStuff::instance().SelectedMember = QStringLiteral("LAMP");
    trv::test::LogCapture log;
    EXPECT_FALSE(dm->IsDataSetComplete());
    EXPECT_EQ(on, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("cdsTest - LAMP")));
    EXPECT_TRUE(log.contains(QStringLiteral("DataSet incomplete! 2.7Lamp hal")));
    // One row with just an ActionID is enough to make the set complete. The on count must stay at
    // 1 while off goes to 1.
    lines.appendRecord({QStringLiteral("T")});
    EXPECT_TRUE(dm->IsDataSetComplete());
    EXPECT_EQ(off, 1);
    EXPECT_EQ(on, 1);
}

TEST_F(MemberLines, PresetTextsFillOnlyTheEmptyOnes)
{
    dm->CheckPresetTexts();
    // The row is read from the store, so this proves the texts were applied and not merely put in
    // the dataset.
    const QVariantMap row = store->rows.value(QStringLiteral("PROJS")).first();
    // The seeded "Eigen" in PRESET1 must survive; the other seven are the texts filled in for
    // empty fields.
    const char *expected[] = {"Eigen", "Dag", "Afwezig", "Vakantie", "Lente", "Zomer", "Herst", "Hibernate"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row.value(QStringLiteral("PRESET%1").arg(i + 1)).toString(), QLatin1String(expected[i])) << i;
    // All filled: nothing is written.
    const int applies = store->applies;
    dm->CheckPresetTexts();
    EXPECT_EQ(store->applies, applies);
}

TEST_F(MemberLines, ClearingALine)
{
    makeLines(2);
    // Moves to row 2, so that the check on row 1 at the end can show that only the current line
    // was cleared.
    lines.next();
    dm->ClearSmartDataLine();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ActionID")).asString(), QString());
    for (const char *f : {"Function", "On_Off", "DataAd", "DataGr", "Flank"})
        EXPECT_EQ(lines.fieldByName(QLatin1String(f)).asInteger(), 0) << f;
    EXPECT_EQ(lines.fieldByName(QStringLiteral("DataName")).asString(), QString());
    lines.first();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ActionID")).asString(), QStringLiteral("T1"));
}

TEST_F(MemberLines, SwitchLineClipboard)
{
    struct Case {
        int nOfLines, copied;
    };
    // Asking for fewer than 4 lines still copies 4, and asking for more than 7 copies 7; 5 and 6
    // are taken as they are. So 1 gives 4 and 9 gives 7.
    for (const Case c : {Case{1, 4}, Case{4, 4}, Case{5, 5}, Case{6, 6}, Case{7, 7}, Case{9, 7}}) {
        makeLines(8);
        dm->CopyASwitchLine(c.nOfLines);
        // Copying walks over the rows, and the cursor must be back on the first line afterwards.
        // The same is asked of pasting.
        EXPECT_EQ(lines.recNo(), 1);
        // Paste onto empty rows of another line set.
        lines.close();
        // The source rows are gone once the dataset is made anew, so the paste can only work from
        // what the clipboard itself holds.
        lines.createDataSet();
        // Eight empty rows are one more than the largest paste, so a line pasted too far would be
        // seen in every case.
        for (int i = 0; i < 8; ++i)
            lines.appendRecord({QString(), 0, 0, 0, 0, QString(), 0});
        dm->PasteSwitchLines(c.nOfLines);
        EXPECT_EQ(lines.recNo(), 1);
        lines.first();
        for (int i = 1; i <= 8; ++i, lines.next()) {
            const bool pasted = i <= c.copied;
            EXPECT_EQ(lines.fieldByName(QStringLiteral("ActionID")).asString(),
                      pasted ? QStringLiteral("T%1").arg(i) : QString())
                << c.nOfLines << "/" << i;
            EXPECT_EQ(lines.fieldByName(QStringLiteral("Function")).asInteger(), pasted ? 16 * i : 0);
            EXPECT_EQ(lines.fieldByName(QStringLiteral("Flank")).asInteger(), pasted ? i : 0);
            EXPECT_EQ(lines.fieldByName(QStringLiteral("DataAd")).asInteger(), pasted ? i + 100 : 0);
            EXPECT_EQ(lines.fieldByName(QStringLiteral("DataName")).asString(), pasted ? QStringLiteral("D%1").arg(i) : QString());
            // The condition reads as "pasted and odd row", giving -1; pasted even rows and
            // untouched rows both have 0.
            EXPECT_EQ(lines.fieldByName(QStringLiteral("On_Off")).asInteger(), pasted && i % 2 ? -1 : 0);
        }
    }
    // Fewer rows than asked: what is there is pasted, nothing more.
    makeLines(8);
    dm->CopyASwitchLine(4);
    lines.close();
    lines.createDataSet();
    lines.appendRecord({QString(), 0, 0, 0, 0, QString(), 0});
    dm->PasteSwitchLines(4);
    // Pasting fills existing rows only. Four lines are on the clipboard but there is one row, so
    // the count must stay 1.
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ActionID")).asString(), QStringLiteral("T1"));
}

TEST_F(MemberLines, LoopListFromRelayAndLegacyLogic)
{
    dm->FindLoops();
    DataSet &l = *dm->cdsLoopList;
    ASSERT_TRUE(l.active());
    QStringList rows;
    for (l.first(); !l.eof(); l.next())
        rows << l.fieldByName(QStringLiteral("ActionID")).asString() + QLatin1Char('/')
                    + l.fieldByName(QStringLiteral("HostID")).asString() + QLatin1Char('/')
                    + l.fieldByName(QStringLiteral("ReturnVal")).asString();
    // The loop list promises no order here, so the rows are sorted before they are compared.
    rows.sort();
    // Each entry is target, owner and action number: LAMP's action 42 on V1 becomes V1/LAMP/42.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("V1/LAMP/42"), QStringLiteral("V3/R3/42"), QStringLiteral("V4/OL/65")}));
    dm->FindLoops(); // rebuilt whole, not added to
    EXPECT_EQ(l.recordCount(), 3);
    // Controls must be enabled again after the rebuild, or a view bound to the list would stop
    // following it.
    EXPECT_FALSE(l.controlsDisabled());
}

// Adds a temporary project folder and a clock set by hand, so that the name of the day file
// depends on the test and not on the real date.
class DayFiles : public MemberLines {
protected:
    void SetUp() override
    {
        MemberLines::SetUp();
        ASSERT_TRUE(dir.isValid());
        // ProjDir gets its closing slash here, so a file name can be put straight after it.
        ZavTheLocations::instance().ProjDir = dir.path() + QLatin1Char('/');
        clock = std::make_shared<trv::ManualClock>(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        trv::setClock(clock);
    }
    void TearDown() override
    {
        // The clock and the project folder are shared by the whole process, so both are reset for
        // the tests that follow.
        trv::setClock(nullptr);
        ZavTheLocations::instance().ProjDir.clear();
        MemberLines::TearDown();
    }
    QString file(const char *prefix, const char *date) const
    {
        return dir.path() + QLatin1Char('/') + QLatin1String(prefix) + QLatin1String(date) + QStringLiteral(".xml");
    }
    // Day files end in .xml. The pattern wants something after that, so it finds only files set
    // aside under a longer name.
    QStringList kept() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.xml.*")}, QDir::Files);
    }
    QTemporaryDir dir;
    std::shared_ptr<trv::ManualClock> clock;
};

TEST_F(DayFiles, TheDaysFileIsMadeOpenedAndFollowsTheDate)
{
    DataSet &bm = *dm->cdsBusMonitor;
    // Opening makes the file when the day has none yet, and an empty day counts 0 rows.
    ASSERT_TRUE(dm->OpenLocalDataSet(&bm));
    EXPECT_TRUE(QFile::exists(file("BusMonitor", "2026-03-09")));
    EXPECT_EQ(dm->LocalDataSetRows(&bm), 0);
    bm.appendRecord({1, QStringLiteral("2026/03/09"), QStringLiteral("10:00:00"), 5, 2, QStringLiteral("Set")});
    EXPECT_EQ(dm->LocalDataSetRows(&bm), 1);
    // The next day: yesterday's rows are saved, today's file is new.
    clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(0, 0, 1)));
    // One second past midnight is enough to change files. The dataset is still open on the day
    // before, so opening must store those rows first.
    ASSERT_TRUE(dm->OpenLocalDataSet(&bm));
    EXPECT_TRUE(QFile::exists(file("BusMonitor", "2026-03-10")));
    EXPECT_EQ(dm->LocalDataSetRows(&bm), 0);
    // Read from disk, not from the dataset: the test never saved the appended row itself, so the
    // change of day must have done it.
    EXPECT_EQ(trv::datapacket::loadFile(file("BusMonitor", "2026-03-09")).rows.size(), 1u);
    // Back to a day with rows: they count.
    clock->setNow(QDateTime(QDate(2026, 3, 9), QTime(23, 0)));
    ASSERT_TRUE(dm->OpenLocalDataSet(&bm));
    EXPECT_EQ(dm->LocalDataSetRows(&bm), 1);
    // The second log dataset has its own file prefix, so both can have a file for the same day.
    ASSERT_TRUE(dm->OpenLocalDataSet(dm->cdsIClientDataMonitor));
    EXPECT_TRUE(QFile::exists(file("IClientDataMonitor", "2026-03-09")));
    EXPECT_TRUE(kept().isEmpty());
}

TEST_F(DayFiles, ATooShortFileIsReplaced)
{
    // Five bytes cannot hold a data packet. Opening must still succeed, with an empty dataset and
    // a fresh file in its place.
    ASSERT_TRUE(trv::test::writeFile(file("BusMonitor", "2026-03-09"), "12345"));
    trv::test::LogCapture log;
    ASSERT_TRUE(dm->OpenLocalDataSet(dm->cdsBusMonitor));
    EXPECT_EQ(dm->cdsBusMonitor->recordCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("TDataModuleKVS.OpenLocalDataSet/File corrupt ")));
    EXPECT_TRUE(trv::test::readFile(file("BusMonitor", "2026-03-09")).contains("DATAPACKET"));
}

TEST_F(DayFiles, AFileThatCannotBeReadIsKeptAside)
{
    // Begins like a real packet but breaks off, so it gets past the check on length and fails on
    // reading instead.
    const QByteArray damaged = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>garbage";
    ASSERT_TRUE(trv::test::writeFile(file("BusMonitor", "2026-03-09"), damaged));
    trv::test::LogCapture log;
    ASSERT_TRUE(dm->OpenLocalDataSet(dm->cdsBusMonitor));
    EXPECT_EQ(dm->cdsBusMonitor->recordCount(), 0);
    const QStringList aside = kept();
    // An assertion that stops the test, because the next line takes the first entry of the list.
    ASSERT_EQ(aside.size(), 1);
    // The file set aside must be byte for byte the damaged one, so its contents can still be
    // looked into.
    EXPECT_EQ(trv::test::readFile(dir.path() + QLatin1Char('/') + aside.first()), damaged);
    EXPECT_TRUE(log.contains(QStringLiteral("TDataModuleKVS.OpenLocalDataSet")));
    // The new day file is a good one.
    dm->cdsBusMonitor->close();
    ASSERT_TRUE(dm->OpenLocalDataSet(dm->cdsBusMonitor));
    // Still one file aside: the new day file was read without trouble, so nothing was set aside a
    // second time.
    EXPECT_EQ(kept().size(), 1);
}

TEST_F(DayFiles, OnlyTheTwoLogDatasetsAndAProjectFolder)
{
    // Only the bus and client monitor datasets have day files, so another dataset is refused, as
    // is a null pointer.
    EXPECT_FALSE(dm->OpenLocalDataSet(dm->cdsReadOut));
    EXPECT_FALSE(dm->OpenLocalDataSet(nullptr));
    ZavTheLocations::instance().ProjDir.clear();
    EXPECT_FALSE(dm->OpenLocalDataSet(dm->cdsBusMonitor));
    // With no project folder set the call fails and writes nothing. The refused calls before it
    // left no file either.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace

namespace {

TEST_F(MemberLines, DictionariesReportOnTheSplashScreen)
{
    QStringList shown;
    // SplashText is a static that captures a local list, so it is cleared right after the call,
    // before the list goes.
    TDataModuleKVS::SplashText = [&](const QString &t) { shown << t; };
    dm->CreateDictionaries();
    TDataModuleKVS::SplashText = nullptr;
    EXPECT_EQ(shown, QStringList{QStringLiteral("Loading.... Create dictionaries")});
    // The key is group and address joined by a semicolon, here for LAMP in group 2 at address 7.
    EXPECT_EQ(dm->Dict_GroupAddresToName.value(QStringLiteral("2;7")), QStringLiteral("Lamp hal"));
}

} // namespace
