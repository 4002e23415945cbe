// RGBW factory values and random colours on a created RGBW member, and the
// packing of a palette colour for painting it.
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "members/CreationHarness.h"
#include "members/RGBWSett.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

namespace {

// Checks the RGBW generators and the colour packing on a member made through the creation form.
// Each test starts from the factory palette and scenes that creation leaves, changes colours by
// SQL or through a generator, and compares what the database then holds. The shared colour table
// keeps its own copy of the rows, so it is reopened after SQL writes. The random source and the
// module writers are static and are put back after each test.
class Rgbw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(c.project.ok()) << c.project.error().toStdString();
        id = c.prepare(6, "imgRGBW", {{121, "RGBW_205"}}, "RGBW").value(0);
        ASSERT_TRUE(c.form.CreateTheMembers());
    }
    // The random source and the writer set by a test capture locals of its body, so they must not
    // survive it. Clearing them here also covers a test that stops early.
    void TearDown() override
    {
        TRGBWSett::RandomPart = nullptr;
        TDataModuleKVS::ModuleWriters() = TModuleWriters{};
    }
    // Writes colour parts by SQL and reads the palette again.
    void setColor(int nr, int r, int g, int b, int w)
    {
        // Writing by SQL lets a test store parts outside 0 to 255, which the packing cases need.
        // The table is reopened afterwards so that it shows the new values.
        c.project.check().exec("UPDATE RGBWC SET RED = ?, GREEN = ?, BLUE = ?, WHITE = ? WHERE MEMBERID = ? AND COLORNR = ?",
                               {r, g, b, w, id, nr});
        TOpenDataSets::RGBWCOpen();
    }
    // Returns the fields of one numbered row in the order asked for. The list is empty unless
    // exactly one row matches, and a null becomes -999, because toInt would turn it into a
    // plausible 0.
    QList<int> stored(const char *table, const char *numberField, int nr, const QStringList &fields)
    {
        const auto rows = c.project.check().select(
            QStringLiteral("SELECT %1 FROM %2 WHERE MEMBERID = ? AND %3 = ?").arg(fields.join(", "), table, numberField),
            {id, nr});
        QList<int> out;
        if (rows.size() == 1)
            for (int i = 0; i < fields.size(); ++i)
                out << (rows[0].isNull(i) ? -999 : rows[0].value(i).toInt());
        return out;
    }
    QList<int> color(int nr) { return stored("RGBWC", "COLORNR", nr, {"RED", "GREEN", "BLUE", "WHITE"}); }
    QList<int> scene(int nr) { return stored("RGBWS", "SFEERNR", nr, {"RED", "GREEN", "BLUE", "WHITE", "INTENSITY"}); }

    membertest::Creation c;
    QString id;
};

TEST_F(Rgbw, ExampleColorPacking)
{
    struct Case {
        const char *label;
        int nr;
        QList<int> rgbw; // empty: the colour as created
        // The top byte is 255 minus white, followed by red, green and blue: 10, 20, 30 without
        // white gives 0xFF0A141E. The type is 64 bits wide because 0xFFFFFFFF, a valid colour,
        // would equal the failure value -1 in a signed 32-bit number.
        qint64 packed;
    };
    // Zero is a valid result as well: pure white has no red, green or blue, and its top byte is
    // 255 - 255. Factory colour 19 has white 48, so its top byte is 207 and the whole is
    // 0xCF0404FA. Colour 40 lies beyond the palette, which ends at 35.
    const Case cases[] = {
        {"R 10, G 20, B 30, no white", 10, {10, 20, 30, 0}, 0xFF0A141ELL},
        {"full white", 11, {10, 20, 30, 255}, 0x000A141ELL},
        {"full RGB, no white is not a failure", 12, {255, 255, 255, 0}, 0xFFFFFFFFLL},
        {"factory colour 19", 19, {}, (qint64(255 - 48) << 24) | (4 << 16) | (4 << 8) | 250},
        {"factory colour 3, pure white", 3, {}, 0x00000000LL},
        {"red above 255", 13, {256, 0, 0, 0}, -1},
        {"white below 0", 14, {0, 0, 0, -1}, -1},
        {"blue above 255", 15, {0, 0, 300, 0}, -1},
        {"no such colour", 40, {}, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.label);
        if (!k.rgbw.isEmpty())
            setColor(k.nr, k.rgbw[0], k.rgbw[1], k.rgbw[2], k.rgbw[3]);
        trv::test::LogCapture log;
        EXPECT_EQ(TRGBWSett::LoadExampleColor(id, k.nr), k.packed);
        // The log entry must appear exactly when -1 is returned, so a valid colour that logs a
        // failure also breaks the test.
        EXPECT_EQ(log.contains("TRGBWSett.LoadExampleColor"), k.packed == -1);
    }
    EXPECT_EQ(TRGBWSett::LoadExampleColor("no member", 0), -1);
}

TEST_F(Rgbw, ThePaletteIsTheSharedTableWhileItIsOpen)
{
    // Open, the shared colour table is read on a cursor of its own (a colour
    // posted and not yet stored included), and the table's cursor stays on
    // its row; closed, a private instance reads what the database holds.
    TOpenDataSets::RGBWCOpen();
    trv::DataSet &shared = *c.dm().cdsRGBWC;
    ASSERT_TRUE(shared.active());
    const QList<int> storedBefore = color(10);
    // If the stored colour were already 1, 2, 3, 0, the checks below could not tell the posted
    // colour from the stored one.
    ASSERT_NE(storedBefore, (QList<int>{1, 2, 3, 0}));
    {
        // The edit goes through a clone, which shares the rows but has its own cursor, so the
        // shared table stays on its row.
        auto row = shared.clone(true);
        row->clearMasterSource();
        ASSERT_TRUE(row->locate(QStringLiteral("MEMBERID;COLORNR"), {id, 10}));
        row->edit();
        row->fieldByName(QStringLiteral("RED")).setAsInteger(1);
        row->fieldByName(QStringLiteral("GREEN")).setAsInteger(2);
        row->fieldByName(QStringLiteral("BLUE")).setAsInteger(3);
        row->fieldByName(QStringLiteral("WHITE")).setAsInteger(0);
        row->post();
    }
    const int before = shared.recNo();
    EXPECT_FALSE(TRGBWSett::TPalette(id).Private());
    EXPECT_EQ(TRGBWSett::LoadExampleColor(id, 10), 0xFF010203LL);
    EXPECT_EQ(shared.recNo(), before);
    // The posted colour is still only in the shared table, so the value packed above cannot have
    // come from the database.
    EXPECT_EQ(color(10), storedBefore) << "reading stores nothing";

    // Closing the table stores the pending colour, so the private palette now finds the same value
    // in the database.
    ASSERT_TRUE(TOpenDataSets::RGBWCClose());
    EXPECT_EQ(color(10), (QList<int>{1, 2, 3, 0}));
    EXPECT_TRUE(TRGBWSett::TPalette(id).Private());
    EXPECT_EQ(TRGBWSett::LoadExampleColor(id, 10), 0xFF010203LL);
}

TEST_F(Rgbw, DefaultColorsOnlyOnACompletePalette)
{
    // Colour 0 gets a value that differs from its factory colour, so any rewrite shows. Deleting
    // colour 35 leaves 35 of the 36 rows.
    setColor(0, 1, 1, 1, 1);
    c.project.check().exec("DELETE FROM RGBWC WHERE MEMBERID = ? AND COLORNR = 35", {id});
    TOpenDataSets::RGBWCOpen();
    TRGBWSett::GenerateDefaultColors(id);
    EXPECT_EQ(color(0), (QList<int>{1, 1, 1, 1})) << "35 colours: left as they are";
    EXPECT_EQ(c.dm().cdsRGBWC->changeCount(), 0);

    // The row comes back with its keys only. That is enough for a complete palette, and the
    // generator fills in the colour parts.
    c.project.check().exec("INSERT INTO RGBWC (MEMBERID, COLORNR) VALUES (?, 35)", {id});
    TOpenDataSets::RGBWCOpen();
    TRGBWSett::GenerateDefaultColors(id);
    EXPECT_EQ(color(0), (QList<int>{255, 0, 0, 0}));
    EXPECT_EQ(color(35), (QList<int>{145, 29, 71, 0}));
}

TEST_F(Rgbw, RandomColorsAndScenes)
{
    int next = 0;
    // A counter instead of chance makes the order of the draws visible. Each colour takes four, as
    // red, green, blue and white, so colour 35 starts at 35 * 4 = 140. The 144 draws stay below
    // the wrap at 255.
    TRGBWSett::RandomPart = [&] { return next++ % 255; };
    // Outside creation every changed row reaches the module writer.
    QList<int> programmed;
    TDataModuleKVS::ModuleWriters().ProgramDB2Mod_RGBWC = [&](const QString &member, int nr) {
        EXPECT_EQ(member, id);
        programmed << nr;
        return QString("OK");
    };
    TRGBWSett::GenerateRandomColors(id);
    EXPECT_EQ(color(0), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(color(35), (QList<int>{140, 141, 142, 143}));
    EXPECT_EQ(c.project.check().scalar("SELECT COLORNAME FROM RGBWC WHERE MEMBERID = ? AND COLORNR = 7", {id}).toString(),
              "Color 7");
    // One call per row, in palette order: the call at index 35 must be for colour 35.
    EXPECT_EQ(programmed.size(), 36);
    EXPECT_EQ(programmed.value(35), 35);

    // Restarting the counter lets scene 8 start at 8 * 4 = 32. The intensities 20 and 100 do not
    // follow the counter, so they are not drawn from it.
    next = 0;
    TRGBWSett::GenerateRandomSferen(id);
    EXPECT_EQ(scene(0), (QList<int>{0, 1, 2, 3, 20})) << "random scenes change scene 0";
    EXPECT_EQ(scene(8), (QList<int>{32, 33, 34, 35, 100}));

    // The factory scenes leave scene 0 as it is.
    TRGBWSett::GenerateDefaultSferen(id);
    EXPECT_EQ(scene(0), (QList<int>{0, 1, 2, 3, 20}));
    EXPECT_EQ(scene(1), (QList<int>{255, 0, 0, 0, 20}));
    EXPECT_EQ(scene(8), (QList<int>{58, 124, 122, 0, 90}));
}

TEST_F(Rgbw, RandomPartsStayBelow255)
{
    // No random source is set here, so the generator uses its own. The limit of 254 matches the
    // range of the counter used above.
    TRGBWSett::GenerateRandomColors(id);
    const auto rows = c.project.check().select("SELECT MAX(RED), MAX(GREEN), MAX(BLUE), MAX(WHITE), MIN(RED) FROM RGBWC WHERE MEMBERID = ?", {id});
    ASSERT_EQ(rows.size(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(rows[0].value(i).toInt(), 254);
    EXPECT_GE(rows[0].value(4).toInt(), 0);
}

TEST_F(Rgbw, UnknownMemberChangesNothing)
{
    struct Case {
        void (*generator)(const QString &);
        const char *logged; // empty: silent
    };
    // The four colour and scene generators log the member they could not find, while the flash and
    // configuration generators stay silent.
    const Case cases[] = {
        {&TRGBWSett::GenerateDefaultColors, "TRGBWSett.GenerateDefaultColors/did not locate: nobody"},
        {&TRGBWSett::GenerateRandomColors, "TRGBWSett.GenerateRandomColors/did not locate: nobody"},
        {&TRGBWSett::GenerateDefaultSferen, "TRGBWSett.GenerateDefaultSferen/did not locate: nobody"},
        {&TRGBWSett::GenerateRandomSferen, "TRGBWSett.GenerateRandomSferen/did not locate: nobody"},
        {&TRGBWSett::GenerateDefaultFlashes, ""},
        {&TRGBWSett::GenerateDefaultConfig, ""},
    };
    // The value 9 in every part differs from the factory colour, so a generator that wrote to the
    // existing member instead would be noticed.
    setColor(0, 9, 9, 9, 9);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.logged);
        trv::test::LogCapture log;
        k.generator("nobody");
        if (*k.logged)
            EXPECT_TRUE(log.contains(k.logged));
        else
            EXPECT_FALSE(log.contains("did not locate"));
        EXPECT_EQ(color(0), (QList<int>{9, 9, 9, 9}));
        EXPECT_EQ(scene(1), (QList<int>{255, 0, 0, 0, 20}));
    }
}

} // namespace
