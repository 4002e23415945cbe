// The read-out's line decoders, both families: the read-out window's
// decoders on the current row, and the line-number decoder of the
// air-conditioning layout, on one table of byte pairs; then the input
// lines, the pulse rule, keypad codes and the placeholder ids.
#include "bus/ReadOutLines.h"
#include "bus/uMod2Soft_ProcessStandardLines.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"

#include "support/BusScreenHarness.h"

using namespace trv::test;

namespace {

// Stands for a null field in the expected values. Decoded fields here hold 0, -1 or positive
// numbers, so -999 cannot be mistaken for a value that was really written.
constexpr int kNull = -999;

// Every row a decoder may write starts with these values, so that a field
// the decoder leaves alone is seen.
const char *kFull = "DATANAME = 'oud', DATAAD = 1, DATAGR = 2";

class LineDecoders : public BusScreenHarness {
protected:
    // Group and address come second and third in each row. Z at 0.10 exists so that the pair 10,
    // 0x30 can show that group 0 gives DATAW even when a member has that address. P12 at 1.12 does
    // the same for the pause lines, since the pair 12, 0x01 names it in the MVD table but means a
    // pause in the SWC table.
    std::vector<TMemberRow> Members() const override
    {
        return {{"M", 2, 17, 1, "SWC_4"},        {"V", 2, 18, 5, "MVD_4"},   {"T10", 10, 10, 1, "SWC_4"},
                {"Z", 0, 10, 1, "SWC_4"},        {"G3", 3, 254, 1, "SWC_4"}, {"P12", 1, 12, 1, "SWC_4"},
                {"T25", 2, 5, 1, "SWC_4"},       {"I23", 2, 30, 3, "PQN_23"}, {"I24", 2, 31, 24, "OPT4_24"}};
    }
    std::vector<TLineRow> Rows() const override
    {
        std::vector<TLineRow> r;
        for (int nr = 2; nr <= 6; ++nr) {
            r.push_back({"SWC", "M", nr, "T25", 16, -1, kFull});
            r.push_back({"MVD", "V", nr + 1, "T25", 16, -1, kFull});
        }
        for (const char *m : {"I23", "I24"})
            for (int nr : {3, 5})
                r.push_back({"PQN", m, nr, "T25", 16, -1, kFull});
        return r;
    }

    void SetUp() override
    {
        BusScreenHarness::SetUp();
        // Records the call as "group.address=id" instead of making a member, so a test can see
        // both that a creation was asked for and with which id.
        TMemberCreationHooks::CreateQMBR = [this](const QString &g, const QString &a, const QString &id) {
            created << g + QLatin1Char('.') + a + QLatin1Char('=') + id;
        };
        TOpenDataSets::SWCOpen();
        TOpenDataSets::MVDOpen();
        TOpenDataSets::PQNOpen();
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be emptied before the fixture goes away, or a
        // later call would run on a dead object.
        TMemberCreationHooks::CreateQMBR = nullptr;
        BusScreenHarness::TearDown();
    }

    // A name other than SWC or MVD falls through to the PQN table.
    trv::DataSet *tableOf(const QString &t) { return t == QLatin1String("SWC") ? dm->cdsSWC : t == QLatin1String("MVD") ? dm->cdsMVD : dm->cdsPQN; }
    // The member's first row in its table, current.
    trv::DataSet &firstRow(const char *member, const QString &t)
    {
        select(QString::fromUtf8(member));
        trv::DataSet &ds = *tableOf(t);
        ds.setFiltered(false);
        ds.first();
        return ds;
    }
    // Sets up the window's decoder for one table. SWCTable is true for the relay table alone,
    // which is where the cases expect pause tags. KeepData is not set here, so a case that needs
    // it sets it afterwards.
    void linesOn(TReadOutLines &l, trv::DataSet &ds, const QString &version = QStringLiteral("SWC_4"))
    {
        l.Members = dm->cdsMembers;
        l.Actions = &ds;
        l.SWCTable = &ds == dm->cdsSWC;
        l.Version = version;
    }
    // Turns null into kNull, so that an emptied field and a field holding 0 give different
    // results.
    int num(trv::DataSet &ds, const char *f)
    {
        trv::Field &x = ds.fieldByName(QLatin1String(f));
        return x.isNull() ? kNull : x.asInteger();
    }
    QString text(trv::DataSet &ds, const char *f) { return ds.fieldByName(QLatin1String(f)).asString(); }

    QStringList created;
};

// One byte pair and the row it must leave behind. A is the address. B holds the function in its
// high nibble and the group in its low one: 0x3A is function 48 (0x30) and group 10.
struct TLineCase {
    const char *name;
    const char *table; // "SWC" (pause lines) or "MVD"
    int A, B;
    bool keep;
    // Expected: ActionID (a member id, a tag, "" for none, "?" for an
    // unknown target), Function, On_Off, DataName, DataAd, DataGr.
    const char *actionId;
    // The function is B with its low nibble cleared, so 0x72 gives 112. On_Off is -1 for a line in
    // use and 0 for an empty one; kNull means the field was emptied.
    int function, onOff;
    // "oud", 1 and 2 are the starting values, so seeing them here means the decoder left the data
    // fields alone. A data word writes its own: 37, 0x72 gives address 37 and group 2.
    const char *dataName;
    int dataAd, dataGr;
};

// A line is empty when both bytes are 0 or both are 255; one such byte is not enough, as 0, 5 and
// 255, 0 show. Address 254 is a scene with function 0xD0 but an ordinary member with 0x30. In the
// pause tags the low nibble picks the unit and the address follows: 12, 0x01 gives PAUZE1 and 12,
// so PAUZE112.
const TLineCase kLines[] = {
    {"zeroes are empty", "MVD", 0, 0, false, "", kNull, 0, "", kNull, kNull},
    {"all ones are empty", "MVD", 255, 255, false, "", kNull, 0, "", kNull, kNull},
    {"kept when empty", "MVD", 0, 0, true, "T25", 16, 0, "oud", 1, 2},
    {"0,5 is a line", "MVD", 0, 5, false, "?", 0, -1, "oud", 1, 2},
    {"255,0 is a line", "MVD", 255, 0, false, "?", 0, -1, "oud", 1, 2},
    {"set in group 10", "MVD", 10, 0x3A, false, "T10", 48, -1, "oud", 1, 2},
    {"group 0 below 100", "MVD", 10, 0x30, false, "DATAW", 48, -1, "ProductionAddress", 10, 0},
    {"253 in group 15", "MVD", 253, 0xFF, false, "DATAW", 240, -1, "ProductionAddress", 253, 15},
    {"group scene", "MVD", 254, 0xD3, false, "DATAW", 208, -1, "Groepssfeer", 254, 3},
    {"254 is a member otherwise", "MVD", 254, 0x33, false, "G3", 48, -1, "oud", 1, 2},
    {"value", "MVD", 37, 0x72, false, "DATAW", 112, -1, "Data value", 37, 2},
    {"misc", "MVD", 37, 0x42, false, "DATAW", 64, -1, "Data value", 37, 2},
    {"data", "MVD", 37, 0xE2, false, "DATAW", 224, -1, "Data value", 37, 2},
    {"pause in seconds", "SWC", 12, 0x01, false, "PAUZE112", 0, -1, "oud", 1, 2},
    {"pause in minutes", "SWC", 12, 0x02, false, "PAUZE212", 0, -1, "oud", 1, 2},
    {"no pause outside the relay table", "MVD", 12, 0x01, false, "P12", 0, -1, "oud", 1, 2},
};

// Runs each pair through both decoders on the same row and holds them to one expected result. The
// two differ only in how they report an unknown target.
TEST_F(LineDecoders, BothFamiliesDecodeEveryStandardLineAlike)
{
    for (const TLineCase &c : kLines) {
        for (bool byNumber : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byNumber ? " (by line number)" : " (read-out window)"));
            const QString t = QString::fromUtf8(c.table);
            const char *member = t == QLatin1String("SWC") ? "M" : "V";
            trv::DataSet &ds = firstRow(member, t);
            // Taken before decoding, because one decoder finds its line by this number and the
            // checks use it to find the row again.
            const int nr = num(ds, "ACTIONNR");
            // Every case starts from the full row.
            ds.edit();
            ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("T25"));
            ds.fieldByName(QStringLiteral("FUNCTION")).setValue(16);
            ds.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
            ds.fieldByName(QStringLiteral("DATANAME")).setValue(QStringLiteral("oud"));
            ds.fieldByName(QStringLiteral("DATAAD")).setValue(1);
            ds.fieldByName(QStringLiteral("DATAGR")).setValue(2);
            ds.post();
            // The list belongs to the fixture and would carry over from the previous case. The
            // decoder's own lists start empty, since l is new in each pass.
            created.clear();
            TReadOutLines l;
            linesOn(l, ds);
            if (byNumber) {
                TMod2Soft_ProcessStandardLines::Process(c.A, c.B, nr, &ds, c.keep, false);
            } else {
                l.KeepData = c.keep;
                l.DecodeLine2(c.A, c.B);
            }
            // Finds the row again by its number, so the checks do not depend on where the decoder
            // left the cursor.
            ASSERT_TRUE(TReadOutLines::LocateActionNr(ds, nr));
            const QString id = text(ds, "ACTIONID");
            if (QLatin1String(c.actionId) == QLatin1String("?")) {
                // A placeholder in the window; an unknown member at once by number.
                if (byNumber) {
                    // Must be an ASSERT, since the next line reads element 0. For the pair 0, 5
                    // the entry expected is "5.0=" followed by the id now in the row.
                    ASSERT_EQ(created.size(), 1);
                    EXPECT_EQ(created[0], QStringLiteral("%1.%2=%3").arg(c.B % 16).arg(c.A).arg(id));
                } else {
                    // The window collects unknown targets instead of creating them at once. Id,
                    // address and group go into three parallel lists, the last two as decimal
                    // text: 255, 0 gives "255" and "0".
                    EXPECT_EQ(l.UKMembersList, QStringList{id});
                    EXPECT_EQ(l.UKMShortAd, QStringList{QString::number(c.A)});
                    EXPECT_EQ(l.UKMShortGr, QStringList{QString::number(c.B % 16)});
                    EXPECT_TRUE(created.isEmpty());
                }
            } else {
                EXPECT_EQ(id, QString::fromUtf8(c.actionId));
                EXPECT_TRUE(created.isEmpty());
                EXPECT_TRUE(l.UKMembersList.isEmpty());
            }
            EXPECT_EQ(num(ds, "FUNCTION"), c.function);
            EXPECT_EQ(num(ds, "ON_OFF"), c.onOff);
            EXPECT_EQ(text(ds, "DATANAME"), QString::fromUtf8(c.dataName));
            EXPECT_EQ(num(ds, "DATAAD"), c.dataAd);
            EXPECT_EQ(num(ds, "DATAGR"), c.dataGr);
        }
    }
}

// A data word the project named ("DimProcent" from the data-word dialog)
// keeps its name when the module holds that very word; another word read
// back is named as any data word.
TEST_F(LineDecoders, AReadBackDataWordKeepsTheNameItWasGiven)
{
    // The row holds function 112, address 37 and group 2, which is the pair 37, 0x72. Each other
    // case changes exactly one of the three parts, so a comparison that skips a part would keep
    // the name wrongly and fail.
    const struct {
        const char *name;
        int A, B;
        const char *dataName;
    } cases[] = {
        {"the same word", 37, 0x72, "DimProcent"},
        {"another value", 40, 0x72, "Data value"},
        {"another group", 37, 0x73, "Data value"},
        {"another function", 37, 0xE2, "Data value"},
    };
    for (const auto &c : cases)
        for (bool byNumber : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byNumber ? " (by line number)" : " (read-out window)"));
            trv::DataSet &ds = firstRow("V", QStringLiteral("MVD"));
            const int nr = num(ds, "ACTIONNR");
            // The row is written anew in each pass, because a decode that does not match replaces
            // DimProcent by "Data value".
            ds.edit();
            ds.fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("DATAW"));
            ds.fieldByName(QStringLiteral("FUNCTION")).setValue(112);
            ds.fieldByName(QStringLiteral("ON_OFF")).setValue(-1);
            ds.fieldByName(QStringLiteral("DATANAME")).setValue(QStringLiteral("DimProcent"));
            ds.fieldByName(QStringLiteral("DATAAD")).setValue(37);
            ds.fieldByName(QStringLiteral("DATAGR")).setValue(2);
            ds.post();
            TReadOutLines l;
            linesOn(l, ds);
            if (byNumber)
                TMod2Soft_ProcessStandardLines::Process(c.A, c.B, nr, &ds, false, false);
            else
                l.DecodeLine2(c.A, c.B);
            ASSERT_TRUE(TReadOutLines::LocateActionNr(ds, nr));
            EXPECT_EQ(text(ds, "ACTIONID"), QStringLiteral("DATAW"));
            EXPECT_EQ(text(ds, "DATANAME"), QString::fromUtf8(c.dataName));
            // The address always follows the module, whether or not the name was kept.
            EXPECT_EQ(num(ds, "DATAAD"), c.A);
        }
}

TEST_F(LineDecoders, ByNumberLogsAMissingLineAndWritesNothing)
{
    // Must exist before the call below, so that the line logged there is caught.
    LogCapture log;
    trv::DataSet &ds = firstRow("V", QStringLiteral("MVD"));
    // The pair 10, 0x3A would name T10 if a row were written, so a stray write shows up as
    // something other than T25. The log prints 0x3A in decimal, as 58.
    TMod2Soft_ProcessStandardLines::Process(10, 0x3A, 99, &ds, false, false);
    EXPECT_TRUE(log.contains(QStringLiteral("TMod2Soft_ProcessStandardLines.Process"))) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Process: 10, 58,99-")));
    for (ds.first(); !ds.eof(); ds.next())
        EXPECT_EQ(text(ds, "ACTIONID"), QStringLiteral("T25"));
}

// A three-byte input line: A and B are read as in the two-byte lines, and C carries the flank and
// the on bit.
struct TInputCase {
    const char *name;
    const char *member;
    int A, B, C;
    // Given to DecodeLine3 as the pulse rule. With it off, the byte 160 makes no pulse, even for
    // version 24.
    bool pulse;
    const char *actionId;
    int function, onOff, flank;
};

TEST_F(LineDecoders, InputLinesTakeTheirFlankAndPulse)
{
    // In these cases the 128 bit of C goes with ON_OFF -1: 0x82 is 128 + 2, on with flank 1, while
    // 0x06 lacks the bit and gives 0. A pulse needs an empty pair, C = 160, version 24 and the
    // rule together; with one of them missing the line is empty and its flank null.
    const TInputCase cases[] = {
        {"on, pressing", "I23", 5, 0x32, 0x82, true, "T25", 48, -1, 1},
        {"unknown flank byte", "I23", 5, 0x32, 0x06, true, "T25", 48, 0, 7},
        {"output", "I23", 5, 0x32, 64, true, "T25", 48, 0, 9},
        {"inverse", "I23", 5, 0x32, 128 + 68, true, "T25", 48, -1, 10},
        {"pulse from version 24", "I24", 0, 0, 160, true, "PULS", 0, -1, 5},
        {"no pulse at version 23", "I23", 0, 0, 160, true, "", kNull, 0, kNull},
        {"no pulse without the rule", "I24", 0, 0, 160, false, "", kNull, 0, kNull},
        {"empty, no pulse byte", "I24", 255, 255, 0, true, "", kNull, 0, kNull},
    };
    for (const TInputCase &c : cases) {
        SCOPED_TRACE(c.name);
        trv::DataSet &ds = firstRow(c.member, QStringLiteral("PQN"));
        ds.edit();
        // Starts at 7, which no known flank byte in the table yields, so the 7 expected for the
        // byte 0x06 proves that the field was left alone.
        ds.fieldByName(QStringLiteral("FLANK")).setValue(7);
        ds.post();
        TReadOutLines l;
        // The version comes from the member row, because it is what separates I23 from I24 for the
        // same bytes 0, 0, 160.
        linesOn(l, ds, trv::currentText(dm->cdsMembers, QStringLiteral("VERSION")));
        l.DecodeLine3(c.A, c.B, c.C, c.pulse);
        EXPECT_EQ(text(ds, "ACTIONID"), QString::fromUtf8(c.actionId));
        EXPECT_EQ(num(ds, "FUNCTION"), c.function);
        EXPECT_EQ(num(ds, "ON_OFF"), c.onOff);
        EXPECT_EQ(num(ds, "FLANK"), c.flank);
    }
}

TEST_F(LineDecoders, OneUnknownTargetOnePlaceholder)
{
    trv::DataSet &ds = firstRow("V", QStringLiteral("MVD"));
    TReadOutLines l;
    linesOn(l, ds);
    const QString a = l.FindTargetMember(40, 5);
    // Asking for the same address and group again must return the id already handed out and add no
    // second entry to the lists.
    const QString b = l.FindTargetMember(40, 5);
    const QString c = l.FindTargetMember(41, 5);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(l.UKMembersList, (QStringList{a, c}));
    // The key is the group followed by the address in three digits: 5 and 40 give "5040", 5 and 41
    // give "5041". The differing keys keep the ids apart while the clock stands still.
    EXPECT_EQ(l.UKMShortList, (QStringList{QStringLiteral("5040"), QStringLiteral("5041")}));
    // The key, then the second, the month and the second of the clock.
    EXPECT_EQ(a, QStringLiteral("5040") + QStringLiteral("0") + QStringLiteral("1") + QStringLiteral("0"));
    // A target that is in the project returns its own id and leaves the list of unknown members at
    // two.
    EXPECT_EQ(l.FindTargetMember(10, 10), QStringLiteral("T10"));
    EXPECT_EQ(l.UKMembersList.size(), 2);
}

TEST_F(LineDecoders, CodeTextsReadNibblesLowFirst)
{
    // The digits run low nibble of X, high nibble of X, then the same for Y: 0x21, 0x43 reads 1,
    // 2, 3, 4. Nibble B is written as 0, other values in decimal, so D adds two characters: 0x2B,
    // 0xD4 gives 0, 2, 4, 13.
    const struct {
        int X, Y;
        const char *text;
    } cases[] = {{0x21, 0x43, "1234"}, {0xBB, 0xBB, "0000"}, {0x2B, 0xD4, "02413"}, {0xA9, 0x00, "91000"}};
    for (const auto &c : cases)
        EXPECT_EQ(TReadOutLines::CodeText(c.X, c.Y), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
