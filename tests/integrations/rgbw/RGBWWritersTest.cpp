// The RGBW module memory writers end to end: a row posted in the project
// database (through the shared data module's after-post hook, a private
// instance's, or a home server's providers) reaches the fake bus word for
// word and lands in the module's memory at its place; nothing goes out while
// members are created or programming is held; bad input is logged and
// refused without raising, and a link that drops mid-record leaves the
// member to be synchronised.
#include "data/uOpenDataSets.h"
#include "integrations/IntegrationEditors.h"
#include "integrations/rgbw/DB2Mod_RGBW.h"
#include "platform/dataset/DataSet.h"

#include "support/ModuleWriterHarness.h"

#include <QTcpSocket>
#include <functional>

using namespace trv::test;

namespace {

// R at group 2, address 17: every step is (17, 0xF2), data, (position, bank).
std::vector<TWord> RStep(int lsb, int msb, int position, int bank = 1)
{
    // Group 2 and address 17 match R's row in Members() below, so moving R there means changing
    // them here too. One step carries two data bytes, lsb first; a record of n bytes therefore
    // takes n/2 steps of three words, with the position going up by 2 each time.
    return programStep(2, 17, lsb, msb, position, bank);
}

// The table of posts and the words each must produce, shared by several tests. Some tests pick
// entries by place (front(), at(0), at(3), at(6)), so add new cases at the end or adjust those
// indexes.
const std::vector<TPostCase> &postCases()
{
    // Positions in bank 1 follow from the record number: colour n starts at 4 * n (35 gives 140),
    // scene n at 146 + 6 * n (8 gives 194), flash n at 200 + 8 * (n - 1) (4 gives 224). Action
    // lines go to bank 0 at their own number, holding the target's address and its group plus
    // FUNCTION: T at 3.20 with 48 gives 20 and 51. The DMX map packs two channels in a byte, the
    // first in the low half: RED 1 and GREEN 2 give 0x21. The first case is spelled out in raw
    // bytes, so it also checks what RStep builds.
    static const std::vector<TPostCase> cases = {
        {"colour 5",
         {"RGBWC", "R", "COLORNR", 5, {{"RED", 255}, {"GREEN", 128}, {"BLUE", 0}, {"WHITE", 10}}},
         {{0x11, 0xF2}, {0xFF, 0x80}, {0x14, 0x01}, {0x11, 0xF2}, {0x00, 0x0A}, {0x16, 0x01}}},
        {"colour 0", {"RGBWC", "R", "COLORNR", 0, {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"WHITE", 4}}},
         RStep(1, 2, 0) + RStep(3, 4, 2)},
        {"colour 35", {"RGBWC", "R", "COLORNR", 35, {{"RED", 9}, {"GREEN", 8}, {"BLUE", 7}, {"WHITE", 6}}},
         RStep(9, 8, 140) + RStep(7, 6, 142)},
        {"scene 0, the toggle colour",
         {"RGBWS", "R", "SFEERNR", 0, {{"RED", 10}, {"GREEN", 20}, {"BLUE", 30}, {"WHITE", 40}, {"INTENSITY", 50}}},
         RStep(10, 20, 146) + RStep(30, 40, 148) + RStep(50, 0, 150)},
        {"scene 8",
         {"RGBWS", "R", "SFEERNR", 8, {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"WHITE", 4}, {"INTENSITY", 100}}},
         RStep(1, 2, 194) + RStep(3, 4, 196) + RStep(100, 0, 198)},
        {"flash 1",
         {"RGBWF", "R", "FLASHNR", 1,
          {{"ONTIME", 5}, {"OFFTIME", 6}, {"COLOR1", 7}, {"COLOR2", 8}, {"FLASHES1", 9}, {"FLASHES2", 10},
           {"INTENSITY1", 11}, {"INTENSITY2", 12}}},
         RStep(5, 6, 200) + RStep(7, 8, 202) + RStep(9, 10, 204) + RStep(11, 12, 206)},
        {"flash 4",
         {"RGBWF", "R", "FLASHNR", 4,
          {{"ONTIME", 255}, {"OFFTIME", 1}, {"COLOR1", 35}, {"COLOR2", 0}, {"FLASHES1", 2}, {"FLASHES2", 3},
           {"INTENSITY1", 100}, {"INTENSITY2", 0}}},
         RStep(255, 1, 224) + RStep(35, 0, 226) + RStep(2, 3, 228) + RStep(100, 0, 230)},
        {"Cameleon", {"RGBWCameleon", "R", nullptr, 0, {{"OVERFLOW", 10}, {"LEVELTIME", 20}, {"INTENSITY", 80}, {"RANDOM", 1}}},
         RStep(10, 20, 232) + RStep(80, 1, 234)},
        {"Surprise", {"RGBWSurprise", "R", nullptr, 0, {{"INTENSITY", 80}, {"WHITEFLOWING", 3}, {"MINTIME", 5}, {"MAXTIME", 10}}},
         RStep(80, 3, 236) + RStep(5, 10, 238)},
        {"configuration",
         {"RGBWConfig", "R", nullptr, 0, {{"STARTCOLOR", 3}, {"STARTINTENSITY", 40}, {"NIGHTINTENSITY", 20}, {"MAXCOLOR", 35}}},
         RStep(3, 40, 240) + RStep(20, 35, 242)},
        {"DMX channel map",
         {"RGBWDMX", "R", nullptr, 0,
          {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"WHITE", 4}, {"EXTRACHANNEL", 5}, {"EXTRAVALUE", 255}}},
         RStep(0x21, 0x43, 244) + RStep(5, 255, 246)},
        {"DMX channels 15 and 0",
         {"RGBWDMX", "R", nullptr, 0,
          {{"RED", 15}, {"GREEN", 0}, {"BLUE", 0}, {"WHITE", 15}, {"EXTRACHANNEL", 0}, {"EXTRAVALUE", 0}}},
         RStep(0x0F, 0xF0, 244) + RStep(0, 0, 246)},
        {"action line on", {"RGBW", "R", "ACTIONNR", 10, {{"ACTIONID", "T"}, {"FUNCTION", 48}, {"ON_OFF", -1}}},
         RStep(20, 51, 10, 0)},
        {"action line off, whatever its target",
         {"RGBW", "R", "ACTIONNR", 16, {{"ACTIONID", "T"}, {"FUNCTION", 48}, {"ON_OFF", 0}}}, RStep(0, 0, 16, 0)},
        {"data line", {"RGBW", "R", "ACTIONNR", 18, {{"ACTIONID", "DATAW"}, {"DATAAD", 7}, {"DATAGR", 9}, {"ON_OFF", -1}}},
         RStep(7, 9, 18, 0)},
    };
    return cases;
}

// Puts one RGBW member and one relay in the project. The relay is there because an action line
// stores the address and group of its target, which the writer has to look up by ACTIONID.
class RGBWWriters : public ModuleWriterHarness {
protected:
    // R: the RGBW controller at 2.17; T: a relay at 3.20 as a line's target.
    std::vector<TMemberRow> Members() const override
    {
        return {{"R", 2, 17, 121, "RGBW_1", "Ledstrip keuken"}, {"T", 3, 20, 1, "SWC_4", "Relais hal"}};
    }
    // The direct ProgramDB2Mod calls name their writer themselves, but a posted row reaches one
    // through the after-post hook, so the tests that use Post depend on this registration.
    void RegisterWriters() override { RegisterIntegrationEditors(); }
};

// Inherits the members and the writers unchanged, so a difference in the words sent can come only
// from where the data is read.
class RGBWWritersOnHomeServer : public RGBWWriters {
protected:
    bool OnHomeServer() const override { return true; }
};

} // namespace

TEST_F(RGBWWriters, EachPostProgramsItsRecordAtItsPlace)
{
    ExpectEachPost(postCases(), "R");
}

TEST_F(RGBWWritersOnHomeServer, TheSamePostsSendTheSameWords)
{
    // Uses the very table of the local test: the expected words must not depend on the kind of
    // database connection.
    ExpectEachPost(postCases(), "R");
}

TEST_F(RGBWWriters, APostProgramsOnceThroughTheSharedModuleAndThroughAPrivateInstance)
{
    ExpectOnceThroughEachInstance(postCases().front());
}

TEST_F(RGBWWriters, WritersReadTheDatabaseAndLeaveTheSharedCursorsAlone)
{
    // The shared datasets stand on R's colour 7; the database holds another
    // colour 5 than the shared dataset read.
    TOpenDataSets::RGBWCOpen();
    // Both cursors are placed before the UPDATE, and away from what is written: colour 7 is
    // current while colour 5 gets programmed. A writer that used the shared cursor would send the
    // wrong row or leave the cursor moved.
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("R")}));
    ASSERT_TRUE(dm->cdsRGBWC->locate(QStringLiteral("COLORNR"), {7}));
    // Plain SQL goes past the datasets, so no after-post hook runs and the shared dataset keeps
    // the old colour 5. The values 1, 2, 3, 4 can then reach the bus only if the writer reads the
    // database itself.
    Db().exec(QStringLiteral("UPDATE RGBWC SET RED = 1, GREEN = 2, BLUE = 3, WHITE = 4 WHERE MEMBERID = 'R' AND COLORNR = 5"));

    EXPECT_EQ(TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(QStringLiteral("R"), 5), QStringLiteral("OK"));
    // Colour 5 starts at 4 * 5 = 20, with red and green there and blue and white at 22. Written()
    // hands over the words since the previous call, which is why the same expectation holds again
    // after the second write below.
    EXPECT_EQ(Written(), RStep(1, 2, 20) + RStep(3, 4, 22));
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("R"));
    EXPECT_EQ(dm->cdsRGBWC->fieldByName(QStringLiteral("COLORNR")).asInteger(), 7);

    // With the members cursor on another member, R is still the one written.
    ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("T")}));
    EXPECT_EQ(TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(QStringLiteral("R"), 5), QStringLiteral("OK"));
    EXPECT_EQ(Written(), RStep(1, 2, 20) + RStep(3, 4, 22));
    EXPECT_EQ(dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("T"));
}

TEST_F(RGBWWriters, NothingGoesOutWhileMembersAreCreatedOrProgrammingIsHeld)
{
    // Creating R's default rows (36 colours and the rest, posted one by one
    // with the writers registered) sent nothing.
    EXPECT_EQ(createdWords, 0);
    // Proves that the rows were really created; without them, the zero words above would show
    // nothing.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM RGBWC WHERE MEMBERID = 'R'")).toInt(), 36);

    dm->HoldBusProgramming = true;
    LogCapture log;
    const QString id = QStringLiteral("R");
    // Covers each of the eight writers with a direct call. The numbers are valid ones, so that
    // holding is the one reason for them to send nothing.
    const QStringList results{
        TDB2Mod_RGBW::ProgramDB2Mod_RGBW(id, 10),        TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(id, 5),
        TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(id, 0),       TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(id, 4),
        TDB2Mod_RGBWCameleon::ProgramDB2Mod_RGBWCameleon(id), TDB2Mod_RGBWSurprise::ProgramDB2Mod_RGBWSurprise(id),
        TDB2Mod_RGBWConfig::ProgramDB2Mod_RGBWConfig(id), TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX(id)};
    // The ninth attempt goes through the after-post hook instead of a direct call, hence nine log
    // lines below against eight results.
    Post(postCases().front().post);
    // The flag sits on the shared data module, so it is put back before the checks.
    dm->HoldBusProgramming = false;

    // A held write also answers OK, so a caller cannot tell from the result whether anything was
    // sent; the word count and the log show that.
    EXPECT_EQ(results, QStringList(8, QStringLiteral("OK")));
    EXPECT_EQ(written, 0);
    // Only the one line per call: no entry, no exit, no error.
    EXPECT_EQ(log.lines, QStringList(9, QStringLiteral("Not written because the module is created, not changed")));
}

TEST_F(RGBWWriters, WithTheNetworkDownTheWordsGoOverTheSerialPortAndTheMemberIsListedOnce)
{
    // Colour 5 and scene 0 are two records from different tables but of the same member, so R has
    // two reasons to be listed and must still appear once.
    ExpectSerialAndListedOnce(postCases().at(0), postCases().at(3), "R");
}

TEST_F(RGBWWriters, UnknownMembersMissingRowsAndNumbersOutsideTheMemoryAreRefused)
{
    // A flash row 5 in the database would land on the Cameleon's place.
    Db().exec(QStringLiteral("INSERT INTO RGBWF (MEMBERID, FLASHNR, ONTIME) VALUES ('R', 5, 1)"));
    Db().exec(QStringLiteral("DELETE FROM RGBWC WHERE MEMBERID = 'R' AND COLORNR = 5"));
    Db().exec(QStringLiteral("DELETE FROM RGBWSURPRISE WHERE MEMBERID = 'R'"));
    Db().exec(QStringLiteral("DELETE FROM RGBW WHERE MEMBERID = 'R' AND ACTIONNR = 20"));
    // The call is kept as a function so that it runs inside ExpectRefused and not while the table
    // is being built.
    struct Case {
        std::function<QString()> call;
        const char *logged;
    };
    const QString led = QStringLiteral("R"), nobody = QStringLiteral("nobody");
    const std::vector<Case> cases = {
        {[&] { return TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(nobody, 5); },
         "TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC/MembersMemberID not located: nobody"},
        {[&] { return TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX(nobody); },
         "TDB2Mod_RGBWDMX.ProgramDB2Mod_RGBWDMX/MembersMemberID not located: nobody"},
        {[&] { return TDB2Mod_RGBW::ProgramDB2Mod_RGBW(nobody, 10); },
         "TDB2Mod_RGBW.ProgramDB2Mod_RGBW/MembersMemberID not located: nobody"},
        {[&] { return TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(led, 5); },
         "TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC/Row not located: colour 5 (member R)"},
        {[&] { return TDB2Mod_RGBWSurprise::ProgramDB2Mod_RGBWSurprise(led); },
         "TDB2Mod_RGBWSurprise.ProgramDB2Mod_RGBWSurprise/Row not located: its row (member R)"},
        {[&] { return TDB2Mod_RGBW::ProgramDB2Mod_RGBW(led, 20); },
         "TDB2Mod_RGBW.ProgramDB2Mod_RGBW/Row not located: line 20 (member R)"},
        {[&] { return TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(led, 5); },
         "TDB2Mod_RGBWFlash.ProgramDB2Mod_RGBWFlash/Number: flash 5 lies outside 1-4 (member R)"},
        {[&] { return TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(led, 0); },
         "TDB2Mod_RGBWFlash.ProgramDB2Mod_RGBWFlash/Number: flash 0 lies outside 1-4 (member R)"},
        {[&] { return TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(led, 36); },
         "TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC/Number: colour 36 lies outside 0-35 (member R)"},
        {[&] { return TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(led, 9); },
         "TDB2Mod_RGBWS.ProgramDB2Mod_RGBWS/Number: scene 9 lies outside 0-8 (member R)"},
        {[&] { return TDB2Mod_RGBW::ProgramDB2Mod_RGBW(led, 1); },
         "TDB2Mod_RGBW.ProgramDB2Mod_RGBW/Number: line 1 lies outside 2-127 (member R)"},
        {[&] { return TDB2Mod_RGBW::ProgramDB2Mod_RGBW(led, 128); },
         "TDB2Mod_RGBW.ProgramDB2Mod_RGBW/Number: line 128 lies outside 2-127 (member R)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        // A refusal still returns OK and raises nothing; the log line, with the writer, the reason
        // and the member in it, is what tells it apart from a success.
        ExpectRefused([&] { EXPECT_EQ(c.call(), QStringLiteral("OK")); }, QString::fromUtf8(c.logged));
    }
}

TEST_F(RGBWWriters, ARecordWithAValueThatDoesNotFitItsByteIsNotWritten)
{
    struct Case {
        TModulePost post;
        const char *logged;
    };
    // In the scene case RED is valid and INTENSITY belongs to the third step, so the values must
    // be checked before the first word goes out, or half a record would reach the module. GREEN 16
    // fails at 15 because a DMX channel gets half a byte. For the action line the sum counts: T's
    // group 3 + 256 = 259.
    const std::vector<Case> cases = {
        {{"RGBWC", "R", "COLORNR", 5, {{"RED", 300}}},
         "TDB2Mod_RGBWC.ProgramDB2Mod_RGBWC: ERangeError: RED 300 lies outside 0-255 (member R)"},
        {{"RGBWS", "R", "SFEERNR", 2, {{"RED", 1}, {"INTENSITY", -1}}},
         "TDB2Mod_RGBWS.ProgramDB2Mod_RGBWS: ERangeError: INTENSITY -1 lies outside 0-255 (member R)"},
        {{"RGBWDMX", "R", nullptr, 0, {{"GREEN", 16}}},
         "TDB2Mod_RGBWDMX.ProgramDB2Mod_RGBWDMX: ERangeError: GREEN 16 lies outside 0-15 (member R)"},
        {{"RGBW", "R", "ACTIONNR", 10, {{"ACTIONID", "T"}, {"FUNCTION", 256}, {"ON_OFF", -1}}},
         "TDB2Mod_RGBW.ProgramDB2Mod_RGBW: ERangeError: Agr + FUNCTION 259 lies outside 0-255 (member R)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        // These cases go through Post, so the range error must be caught in the writer and logged
        // there instead of reaching the code that posted the row.
        ExpectRefused([&] { Post(c.post); }, QString::fromUtf8(c.logged));
    }
    // The posts themselves were saved.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT RED FROM RGBWC WHERE MEMBERID = 'R' AND COLORNR = 5")).toInt(), 300);
}

TEST_F(RGBWWriters, ALinkDroppingMidRecordEndsTheRecordAndListsTheMember)
{
    // The link goes down right after the fourth word (the second data
    // word's Program word), its words out of the socket first.
    QObject::connect(link.get(), &ZavBusConnection::wordSent, [this] {
        // The record has four steps of three words. Word 4 opens the second step, so one data word
        // is complete at this point, which is the "1 of 4" in the expected error.
        if (written == 4) {
            // Without the flush, words still in the socket's buffer could be lost with the
            // connection, and the fake bus would see fewer than the four counted here.
            link->TCPClient->flush();
            link->ResetConnection(false);
        }
    });
    const TPostCase &flash = postCases().at(6);
    // Guards the index above: a reordered table stops the test here instead of giving puzzling
    // word differences.
    ASSERT_STREQ(flash.name, "flash 4");
    LogCapture log;
    Post(flash.post);
    EXPECT_EQ(written, 4);
    const std::vector<TWord> sent(flash.words.begin(), flash.words.begin() + 4);
    EXPECT_EQ(Written(), sent);
    // Exactly one error line is wanted, from the writer that knows how far it got.
    EXPECT_TRUE(log.errorLines.filter(QStringLiteral(
                    "TDB2Mod_RGBWFlash.ProgramDB2Mod_RGBWFlash/SendProgramStep: the bus link failed after 1 of 4 data words (member R)"))
                    .size() == 1)
        << log.lines.join('\n').toStdString();
    // A line naming AfterPost would mean that the failure had travelled on to the hook as an error
    // of its own.
    EXPECT_TRUE(log.lines.filter(QStringLiteral("AfterPost")).isEmpty());
    EXPECT_EQ(ToSyncInFile(), QStringList{QStringLiteral("R")});
    // Nothing is sent again afterwards.
    quiet();
    // Checked after the quiet period, so a late retry of the remaining eight words would show up.
    EXPECT_EQ(written, 4);
    EXPECT_TRUE(bus.receivedPairs().empty());
}
