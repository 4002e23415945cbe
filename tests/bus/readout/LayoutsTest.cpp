// The read-out layouts on hand-made images: what each type's bytes become,
// the rows and fields a layout leaves alone, and images that end before
// the layout does.
#include "bus/ReadOutLayouts.h"

#include "bus/readout/ReadOutFixture.h"

using namespace trv::test;

namespace {

// Feeds hand-made byte images to TReadOutLayouts, one member at a time, and reads the outcome back
// from the project's tables. Members and Rows set up the project beforehand with known targets, so
// a test can tell a row that was decoded from one that was left alone. A test builds an image,
// calls run, which selects the member and processes the image under that member's version and
// type, and then compares rows, ModInfo values and the lists of unknown targets.
class Layouts : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // T1 at 3.9 and T2 at 4.12 are the targets the images point to. A line is an address byte,
        // then a byte with the function in its high and the group in its low four bits: (9, 0x33)
        // is T1 with function 48, (12, 0x14) is T2 with function 16.
        return {{"T1", 3, 9, 1, "SWC_4"},       {"T2", 4, 12, 1, "SWC_4"},
                {"CJ", 2, 20, 28, "CJ8_102"},   {"P22", 2, 21, 3, "PQN_22", nullptr, "MODINFO5 = 77"},
                {"P21", 2, 22, 3, "PQN_21", nullptr, "MODINFO5 = 77"},
                {"H", 2, 23, 34, "HVQ_1"},      {"K41", 2, 24, 6, "AKQ_41"}, {"K42", 2, 25, 10, "XKP_42"},
                {"R", 2, 26, 12, "RTC_82"},      {"C", 2, 27, 31, "HCQ_1"},   {"S", 2, 28, 11, "PHQ_1"},
                {"D", 2, 29, 18, "DMX_1"},       {"W", 2, 30, 1, "SWC_4", nullptr, "MODINFO2 = 66, MODINFO3 = 67"},
                {"G", 2, 31, 2, "GLW1K_12"},    {"F", 2, 32, 28, "CJ8_102"}};
    }
    std::vector<TLineRow> Rows() const override
    {
        std::vector<TLineRow> r;
        auto add = [&](const char *table, const char *member, auto mark) {
            for (TLineRow row : DefaultRows(table, member)) {
                mark(row);
                r.push_back(row);
            }
        };
        // Gives a row a recognisable starting value. After a run, T2 with 16 and -1 means
        // untouched in tests whose image sends T1 or an empty line.
        auto keep = [](TLineRow &row) {
            row.actionId = "T2";
            row.function = 16;
            row.onOff = -1;
        };
        add("CJ8", "CJ", keep);
        add("PQN", "P22", keep);
        add("PQN", "P21", keep);
        add("HVQ", "H", [](TLineRow &row) {
            // Starting values for the comparison in the air-conditioning test: its image repeats
            // 40 for row 2 and 2 for row 7, but sends 5 for row 6, which starts at 1.
            if (row.actionNr == 2 || row.actionNr == 6 || row.actionNr == 7)
                row.more = row.actionNr == 2 ? "DATAAD = 40" : row.actionNr == 6 ? "DATAAD = 1" : "DATAAD = 2";
            if (row.actionNr == 9 || row.actionNr == 10) {
                row.actionId = "T1";
                row.function = 48;
                row.onOff = -1;
            }
        });
        add("AKQ", "K41", [](TLineRow &) {});
        add("AKQ", "K42", [](TLineRow &row) {
            if (row.actionNr == 24)
                row.more = "DATANAME = 'Voordeur'";
        });
        add("RTC", "R", keep);
        add("HCQ", "C", keep);
        add("PHQ", "S", [](TLineRow &) {});
        add("DMX", "D", keep);
        add("SWC", "W", keep);
        add("GLW1K", "G", keep);
        // A member with fewer rows than a new one gets.
        for (int nr = 3; nr <= 9; ++nr)
            r.push_back({"CJ8", "F", nr, "T2", 16, -1});
        // The air-conditioning rows 4 and 12 are missing.
        std::erase_if(r, [](const TLineRow &row) {
            return QLatin1String(row.memberId) == QLatin1String("H") && (row.actionNr == 12);
        });
        return r;
    }

    void SetUp() override
    {
        BusScreenHarness::SetUp();
        // Replaces the creation of a member by a note of its group and address, for example
        // "7.70", so a test can see which unknown target was asked for.
        TMemberCreationHooks::CreateQMBR = [this](const QString &g, const QString &a, const QString &) {
            created << g + QLatin1Char('.') + a;
        };
    }
    // The hook is static and captures this fixture, so it is cleared before the fixture goes.
    void TearDown() override
    {
        TMemberCreationHooks::CreateQMBR = nullptr;
        BusScreenHarness::TearDown();
    }

    // An image: parameter bytes, address, system byte, then the bytes given
    // from byte 4, zero-filled to its length.
    static QByteArray Image(int size, std::initializer_list<std::pair<int, int>> bytes = {})
    {
        // The keys are offsets from the start of the image, not from byte 4, and have to stay
        // below size. Values above 127 keep their bit pattern in the cast to char.
        QByteArray img(size, '\0');
        for (auto [n, v] : bytes)
            img[n] = char(v);
        return img;
    }
    void run(const char *member, const QByteArray &image, bool keepData = false)
    {
        select(QString::fromUtf8(member));
        // A new object for each run, so unknown targets of an earlier run do not linger. It is a
        // member of the fixture because the tests read its lists after the layout is gone.
        lines = std::make_unique<TReadOutLines>();
        lines->Members = dm->cdsMembers;
        lines->Version = trv::currentText(dm->cdsMembers, QStringLiteral("VERSION"));
        lines->KeepData = keepData;
        TReadOutLayouts layout(*dm, *lines, image);
        layout.StepBack = [this] { ++stepsBack; };
        // A failure here leaves run but not the test that called it, and ended then keeps its
        // previous value.
        ASSERT_TRUE(layout.Process(trv::currentInt(dm->cdsMembers, QStringLiteral("MEMBERTYPE"))));
        ended = layout.Ended();
    }
    // Reads the stored table, not the dataset in memory, so a value has to have been saved to be
    // seen. The key is ACTIONNR; at() on a missing row throws and fails the test.
    std::map<int, TRowValues> rows(const char *table, const char *member)
    {
        return RowsInFile(project->check(), QString::fromUtf8(table), QString::fromUtf8(member));
    }
    QVariant modInfo(const char *member, int nr)
    {
        // A column name cannot be bound as a parameter, so the number is put into the text and
        // only the id is bound.
        const auto r = project->check().select(QStringLiteral("SELECT MODINFO%1 FROM MEMBERS WHERE MEMBERID = ?").arg(nr),
                                               {QString::fromUtf8(member)});
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }

    std::unique_ptr<TReadOutLines> lines;
    QStringList created;
    int stepsBack = 0;
    bool ended = false;
};

TEST_F(Layouts, CJ8LinesStopWhereTheImageEnds)
{
    // 48 bytes: lines at 16 .. 46 into rows 5 .. 20 (ACTIONNR 8 .. 23).
    QByteArray img = Image(48);
    // Offset n fills ACTIONNR 8 + (n - 16) / 2: 16 goes to 8 and 46, the last full pair, to 23.
    for (int n = 16; n < 48; n += 2) {
        img[n] = char(9);
        img[n + 1] = char(0x33);
    }
    img[16] = 0; // an empty line
    img[17] = 0;
    run("CJ", img);
    const auto r = rows("CJ8", "CJ");
    EXPECT_EQ(r.at(7).actionId, QStringLiteral("T2")); // row 4: before the layout
    EXPECT_EQ(r.at(8).actionId, QString());
    EXPECT_EQ(r.at(8).onOff.toInt(), 0);
    for (int nr = 9; nr <= 23; ++nr) {
        EXPECT_EQ(r.at(nr).actionId, QStringLiteral("T1")) << nr;
        EXPECT_EQ(r.at(nr).function.toInt(), 48) << nr;
    }
    // Beyond the image nothing is decoded: no line takes the last byte again.
    for (int nr = 24; nr <= 127; ++nr)
        EXPECT_EQ(r.at(nr).actionId, QStringLiteral("T2")) << nr;
    EXPECT_TRUE(lines->UKMembersList.isEmpty());
    EXPECT_TRUE(ended);
}

TEST_F(Layouts, FewerRowsThanTheDefaultsStopAtTheLastRow)
{
    QByteArray img = Image(48);
    for (int n = 16; n < 48; n += 2) {
        img[n] = char(9);
        img[n + 1] = char(0x33);
    }
    run("F", img);
    const auto r = rows("CJ8", "F");
    // F starts with rows 3 to 9. The image holds 16 lines, but only the first two find a row, 8
    // and 9; the others are dropped and no row is added.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r.at(7).actionId, QStringLiteral("T2"));
    EXPECT_EQ(r.at(8).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(9).actionId, QStringLiteral("T1"));
    EXPECT_TRUE(lines->UKMembersList.isEmpty());
}

TEST_F(Layouts, InputModuleRowsAfterTheImageAreEmptiedEvenWhenKept)
{
    // Version 22: 137 bytes; row 33 (line 67) and ModInfo5 are the last.
    QByteArray img = Image(137, {{4, 11}, {5, 12}, {134, 9}, {135, 0x33}, {136, 55}});
    // Four bytes for each input: k = 0 starts at byte 6 and fills row 3, k = 31 starts at byte 130
    // and fills row 65. The third byte, 128 + 2, comes back as flank 1.
    for (int k = 0; k < 32; ++k) {
        img[6 + 4 * k] = char(12);
        img[7 + 4 * k] = char(0x14);
        img[8 + 4 * k] = char(128 + 2);
    }
    run("P22", img, true);
    auto r = rows("PQN", "P22");
    EXPECT_EQ(r.at(2).actionId, QStringLiteral("T2"));
    for (int nr = 3; nr <= 65; nr += 2) {
        EXPECT_EQ(r.at(nr).actionId, QStringLiteral("T2")) << nr; // 4.12: the member T2
        EXPECT_EQ(r.at(nr).function.toInt(), 16);
        EXPECT_EQ(r.at(nr).flank.toInt(), 1);
    }
    EXPECT_EQ(r.at(67).actionId, QStringLiteral("T1"));
    EXPECT_EQ(modInfo("P22", 5).toInt(), 55);
    EXPECT_EQ(modInfo("P22", 1).toInt(), 11);
    for (const auto &[nr, v] : r) {
        if (nr < 69)
            continue;
        EXPECT_EQ(v.actionId, QString()) << nr;
        EXPECT_TRUE(v.function.isNull()) << nr;
        EXPECT_EQ(v.onOff.toInt(), 0) << nr;
    }

    // Version 21: 135 bytes; line 67 and ModInfo5 lie beyond: kept.
    run("P21", Image(135, {{134, 9}}), true);
    r = rows("PQN", "P21");
    EXPECT_EQ(r.at(67).actionId, QStringLiteral("T2"));
    EXPECT_EQ(modInfo("P21", 5).toInt(), 77);
    EXPECT_EQ(r.at(65).actionId, QStringLiteral("T2")); // empty but kept
    // With KeepData an empty line leaves the target in place but still turns onOff from -1 to 0.
    // Rows after 67 lose their target as well.
    EXPECT_EQ(r.at(65).onOff.toInt(), 0);
    EXPECT_EQ(r.at(69).actionId, QString());
    EXPECT_EQ(r.at(127).actionId, QString());
}

TEST_F(Layouts, AirConditioningWritesOnlyWhatDiffers)
{
    LogCapture log;
    // F-Founter equal (40), preset on reset different (5), on set equal (2);
    // condition 1 the same target (9), condition 2 another (12, 0x34).
    QByteArray img = Image(112, {{4, 40}, {12, 5}, {14, 2}, {16, 9}, {17, 0x33}, {18, 12}, {19, 0x34}, {20, 70}, {21, 0x37}});
    dm->ReadingOut = false;
    run("H", img);
    EXPECT_FALSE(dm->ReadingOut);
    const auto r = rows("HVQ", "H");
    // An equal value is not written: row 2 still has no data name, while row 6, where 5 replaced
    // 1, got DATAW along with its new number.
    EXPECT_EQ(r.at(2).dataName, QString());
    EXPECT_EQ(r.at(6).dataName, QStringLiteral("DATAW"));
    EXPECT_EQ(r.at(6).dataAd.toInt(), 5);
    EXPECT_EQ(r.at(7).dataAd.toInt(), 2);
    EXPECT_EQ(r.at(9).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(10).actionId, QStringLiteral("T2"));
    EXPECT_EQ(r.at(10).function.toInt(), 48);
    // An unknown target is made a member at once.
    EXPECT_EQ(created, QStringList{QStringLiteral("7.70")});
    EXPECT_FALSE(r.at(11).actionId.isEmpty());
    // The empty conditions 4 .. 7 are emptied.
    EXPECT_EQ(r.at(13).onOff.toInt(), 0);
    // The log shows the decision: RO for a value that agrees, ROC with an arrow for one that
    // changes. The numbers are the offset of the pair's second byte and the ACTIONNR, so 13-6 is
    // bytes 12 and 13 for row 6. In Condition2, 52 is 0x34, logged ahead of the address 12.
    EXPECT_TRUE(log.contains(QStringLiteral("RO: 5-2: F-Founter")));
    EXPECT_TRUE(log.contains(QStringLiteral("ROC: 13-6: Preset On Reset 5->")));
    EXPECT_TRUE(log.contains(QStringLiteral("RO: 17-9: Condition1")));
    EXPECT_TRUE(log.contains(QStringLiteral("ROC: 19-10: Condition2->52 12")));
    EXPECT_TRUE(log.contains(QStringLiteral("TMod2Soft_ProcessStandardLines.Process: 0, 0,12-"))) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("RO Finisch")));
}

TEST_F(Layouts, KeypadCodesInThreesOrPairs)
{
    for (const char *m : {"K41", "K42"}) {
        SCOPED_TRACE(m);
        const bool pairs = QLatin1String(m) == QLatin1String("K42");
        // A code takes 6 bytes and 3 rows in K41, 4 bytes and 2 rows in K42. The second code thus
        // starts at byte 52 or 50, and its rows at 26 or 25.
        const int size = pairs ? 4 : 6, step = pairs ? 2 : 3;
        QByteArray img = Image(245, {{4, 3}});
        auto code = [&](int j, int x, int y, int third) {
            const int n = 46 + size * (j - 1);
            img[n] = char(x);
            img[n + 1] = char(y);
            img[n + 2] = char(third);
        };
        // The digits are read low half first: 0x21 gives 1 and 2, 0x43 gives 3 and 4, together
        // "1234". The third byte, 17, goes into the row after the code.
        code(1, 0x21, 0x43, 17);
        code(2, 0, 0x43, 18);     // no code
        // 221 is 0xDD, whose halves are not decimal digits. A code with one unusable byte is
        // dropped whole, so its rows must come out empty.
        code(3, 0x21, 221, 19);   // no code
        img[226] = char(9);       // row 110: line 113
        img[227] = char(0x33);
        run(m, img);
        const auto r = rows("AKQ", m);
        EXPECT_EQ(r.at(23).actionId, QStringLiteral("DATAW"));
        EXPECT_EQ(r.at(23).dataName, QStringLiteral("1234"));
        EXPECT_EQ(r.at(24).dataAd.toInt(), 17);
        // A name of its own stays; an empty one becomes "Code" + j.
        EXPECT_EQ(r.at(24).dataName, pairs ? QStringLiteral("Voordeur") : QStringLiteral("Code1"));
        for (int nr : {23 + step, 24 + step, 23 + 2 * step, 24 + 2 * step}) {
            EXPECT_EQ(r.at(nr).actionId, QString()) << nr;
            EXPECT_EQ(r.at(nr).dataName, QString()) << nr;
        }
        EXPECT_EQ(r.at(113).actionId, QStringLiteral("T1"));
        EXPECT_EQ(modInfo(m, 1).toInt(), 3);
    }
}

TEST_F(Layouts, ClockSwitches)
{
    // Switch 1: first line (9, 0x33), second line with a zero byte; minute
    // 30, hour byte 200 (8 o'clock, on, flank), day of week 6, day 7, month 8.
    QByteArray img = Image(250, {{12, 9}, {13, 0x33}, {14, 0}, {15, 0x34}, {16, 30}, {17, 200}, {18, 6}, {19, 7}, {20, 8},
                                 {242, 9}, {243, 0x33}, {248, 5}, {249, 6}});
    // A switch takes 10 bytes, the first from byte 12, so switch 24 starts at 12 + 23 * 10 = 242
    // and its month falls on 250, one past the end. The hour byte 200 is 128 + 64 + 8: hour 8 plus
    // the two flags.
    run("R", img);
    // Both registers of a switch share an ACTIONNR, which the map from rows() could not hold, so
    // the rows are read in RTCID order. Switch 24 has ACTIONNR 6 + 23 * 5 = 121.
    const auto q = project->check().select(QStringLiteral("SELECT ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, FLANK, \"MIN\", "
                                                          "HRS, DOW, \"DAY\", MON, SWITCH FROM RTC WHERE MEMBERID = 'R' "
                                                          "AND ACTIONNR IN (6, 121) ORDER BY RTCID"));
    ASSERT_GE(q.size(), 4);
    // Switch 1, register 1 and 2.
    EXPECT_EQ(q[0].value(1).toString(), QStringLiteral("T1"));
    EXPECT_EQ(q[0].value(2).toInt(), 48);
    EXPECT_EQ(q[0].value(3).toInt(), -1);
    EXPECT_EQ(q[0].value(4).toInt(), 1);
    EXPECT_EQ(q[0].value(5).toInt(), 30);
    EXPECT_EQ(q[0].value(6).toInt(), 8);
    EXPECT_EQ(q[0].value(7).toInt(), 6);
    EXPECT_EQ(q[0].value(8).toInt(), 7);
    EXPECT_EQ(q[0].value(9).toInt(), 8);
    // One zero byte is enough to make a line empty: (0, 0x34) has a function and a group but no
    // address.
    EXPECT_EQ(q[1].value(1).toString(), QString());
    EXPECT_TRUE(q[1].value(2).isNull());
    // Switch 24: its month would be byte 250, beyond the image: kept.
    EXPECT_EQ(q[2].value(10).toInt(), 24);
    EXPECT_EQ(q[2].value(1).toString(), QStringLiteral("T1"));
    EXPECT_EQ(q[2].value(8).toInt(), 6);
    EXPECT_EQ(q[2].value(9).toInt(), 0);
    EXPECT_EQ(modInfo("R", 1).toInt(), 0);
}

TEST_F(Layouts, HeatingBlocksAndTheSentByte)
{
    // Offset n from 16 on fills row 8 + (n - 16) / 2: bytes 20 and 21 go to row 10, 48 and 49 to
    // row 24. In row 8 the address byte is 0, so the 5 beside it is not used.
    QByteArray img = Image(152, {{4, 21}, {5, 22}, {6, 23}, {7, 24}, {16, 0}, {17, 5}, {18, 6}, {20, 30}, {21, 4}, {22, 31},
                                 {48, 9}, {49, 0x33}});
    run("C", img);
    const auto r = rows("HCQ", "C");
    EXPECT_EQ(modInfo("C", 9).toInt(), 20); // sent one higher
    EXPECT_EQ(modInfo("C", 12).toInt(), 24);
    EXPECT_EQ(r.at(8).actionId, QString());
    EXPECT_EQ(r.at(8).onOff.toInt(), 0);
    EXPECT_EQ(r.at(9).actionId, QString());
    EXPECT_EQ(r.at(10).actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(r.at(10).dataAd.toInt(), 30);
    EXPECT_EQ(r.at(10).dataGr.toInt(), 4);
    EXPECT_EQ(r.at(11).dataAd.toInt(), 31);
    EXPECT_EQ(r.at(11).onOff.toInt(), -1);
    EXPECT_EQ(r.at(24).actionId, QStringLiteral("T1"));
    // Checked before the second run, because run does not reset the counter.
    EXPECT_EQ(stepsBack, 4);

    // A sent 0 stays 0 and does not become -1 when the extra one is taken off.
    run("C", Image(152, {{4, 0}}));
    EXPECT_EQ(modInfo("C", 9).toInt(), 0);
}

TEST_F(Layouts, SensorDataRowsAndDimmerPairs)
{
    // Sensor: row 4 a data pair, row 5 a line; row 15 a pair, 16 a line.
    run("S", Image(181, {{4, 99}, {8, 79}, {9, 0}, {10, 9}, {11, 0x33}, {30, 220}, {31, 0}, {32, 12}, {33, 0x34}}));
    auto r = rows("PHQ", "S");
    EXPECT_EQ(r.at(4).actionId, QStringLiteral("DATAW"));
    EXPECT_EQ(r.at(4).dataAd.toInt(), 79);
    EXPECT_EQ(r.at(5).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(15).dataAd.toInt(), 220);
    EXPECT_EQ(r.at(16).actionId, QStringLiteral("T2"));
    EXPECT_EQ(modInfo("S", 17).toInt(), 99);

    // Dimmer controller: from row 14 the data pair's name, the target kept.
    run("D", Image(254, {{10, 9}, {11, 0x33}, {32, 7}, {33, 8}}));
    r = rows("DMX", "D");
    EXPECT_EQ(r.at(5).actionId, QStringLiteral("T1"));
    EXPECT_EQ(r.at(16).actionId, QStringLiteral("T2"));
    EXPECT_EQ(r.at(16).dataName, QStringLiteral("DATAW"));
    EXPECT_EQ(r.at(16).dataAd.toInt(), 7);
    EXPECT_EQ(r.at(16).dataGr.toInt(), 8);
}

TEST_F(Layouts, ShortImagesMakeNoPhantomTargets)
{
    // A relay image cut after byte 39: rows 12 .. 17 are read, the rest kept,
    // ModInfo2 and 3 read, no line takes the last byte again.
    QByteArray img = Image(40, {{4, 1}, {12, 2}, {13, 3}, {38, 77}, {39, 0x35}});
    run("W", img);
    auto r = rows("SWC", "W");
    // Bytes 38 and 39 are 77 and 0x35: group 5, address 77, which is no member. Row 19 gets the
    // first entry of the unknown list as its target, and the short form joins the group and a
    // three-digit address to "5077".
    EXPECT_EQ(r.at(19).actionId, lines->UKMembersList.value(0));
    EXPECT_EQ(lines->UKMShortList, QStringList{QStringLiteral("5077")});
    for (int nr = 20; nr <= 127; ++nr)
        EXPECT_EQ(r.at(nr).actionId, QStringLiteral("T2")) << nr;
    EXPECT_EQ(modInfo("W", 2).toInt(), 2);

    // The bulb controller at version 12 has 32 bytes: row 14 (bytes 32, 33) is kept.
    run("G", Image(32, {{30, 5}, {31, 0x36}}));
    r = rows("GLW1K", "G");
    EXPECT_EQ(r.at(16).actionId, QStringLiteral("T2"));
    EXPECT_TRUE(lines->UKMembersList.isEmpty());
    EXPECT_TRUE(ended);
}

} // namespace
