// Every send builder against the fake bus: the words that arrive, in order.
#include "LinkHarness.h"

#include <gtest/gtest.h>

using namespace trv::test;

namespace {

// Member 12 at group 2, address 17: its program word is (17, 242).
constexpr std::pair<std::uint8_t, std::uint8_t> kProgramWord{17, 242};

// One row of the table. The fixture changes the harness data before the link connects, the call
// runs on that link, and expected lists every word in sending order. An empty expected list means
// that the builder must send nothing.
struct BuilderCase {
    const char *name;
    std::function<void(trv::fake::FakeBusData &)> fixture; // changes to the member/line
    std::function<void(ZavBusConnection &)> call;
    Words expected;
};

// Leaves exactly the listed parameters on. The numbers count from 1 while Params counts from 0, so
// parameter 16 is Params[15]. The version is set along with them because SendParameters picks its
// last word by it.
void setParams(trv::fake::FakeBusData &d, std::initializer_list<int> on, const char *version)
{
    // Cleared first, so that flags already set in the harness data cannot add bits to the expected
    // words.
    d.members[0].Params.fill(false);
    for (int n : on)
        d.members[0].Params[size_t(n - 1)] = true;
    d.members[0].Version = QString::fromLatin1(version);
}

} // namespace

// Most words for the member carry its address 17 in the first byte and its group 2 in the low bits
// of the second: reset is 0x10 + 2 = 0x12, program is 240 + 2 = 242. In the parameter rows the
// first eight flags fill one byte and the next eight the other: 2, 3 and 16 give 2 + 4 = 6 and
// 128, while 1 and 9 give 1 and 1.
TEST(BusBuilders, EachBuilderSendsItsWordsByteExact)
{
    // For rows where the harness's own member and line already fit.
    const auto none = [](trv::fake::FakeBusData &) {};
    const std::vector<BuilderCase> cases = {
        {"SendProgramToModule", none, [](auto &l) { l.SendProgramToModule(); }, {kProgramWord}},
        {"ProgramALine on", none, [](auto &l) { l.ProgramALine(false); }, {kProgramWord, {9, 1 + 0x30}, {3, 0}}},
        {"ProgramALine off", [](auto &d) { d.lines[0].On_Off = 0; }, [](auto &l) { l.ProgramALine(false); },
         {kProgramWord, {0, 0}, {3, 0}}},
        {"ProgramALine and next", none, [](auto &l) { l.ProgramALine(true); l.ProgramALine(false); },
         {kProgramWord, {9, 0x31}, {3, 0}, kProgramWord, {9, 0x31}, {4, 0}}},
        {"SendDataSetDetail", none, [](auto &l) { l.SendDataSetDetail(7, 8); }, {kProgramWord, {7, 8}, {3, 0}}},
        {"SendDataSetDetailACT", none, [](auto &l) { l.SendDataSetDetailACT(7, 8, 20); }, {kProgramWord, {7, 8}, {20, 0}}},
        {"SendDataSetDetailACTAG", none, [](auto &l) { l.SendDataSetDetailACTAG(9, 3, 7, 8, 20); },
         {{9, 243}, {7, 8}, {20, 0}}},
        {"SendDataSetDetailActBank", none, [](auto &l) { l.SendDataSetDetailActBank(7, 8, 20, 2); },
         {kProgramWord, {7, 8}, {20, 2}}},
        {"SendParameters SWC_3", [](auto &d) { setParams(d, {1, 9}, "SWC_3"); },
         [](auto &l) { l.SendParameters(); }, {kProgramWord, {1, 1}, {126, 0}}},
        {"SendParameters SWC_4", [](auto &d) { setParams(d, {8}, "SWC_4"); }, [](auto &l) { l.SendParameters(); },
         {kProgramWord, {128, 0}, {0, 0}}},
        {"SendParameters ..192", [](auto &d) { setParams(d, {2, 3, 16}, "QTH_192"); },
         [](auto &l) { l.SendParameters(); }, {kProgramWord, {6, 128}, {126, 0}}},
        {"SendInitialize", none, [](auto &l) { l.SendInitialize(false); }, {{0, 240}, {17, 178}, {1, 0}}},
        {"SendDS", none, [](auto &l) { l.SendDS(17, false, 0); }, {{17, 224}, {17, 210}}},
        {"SendDS group offset", none, [](auto &l) { l.SendDS(3, false, 2); }, {{3, 226}, {17, 210}}},
        {"SendMiscSelect", none, [](auto &l) { l.SendMiscSelect(5, false); }, {{5, 64}, {17, 210}}},
        {"SendMisc", none, [](auto &l) { l.SendMisc(false); }, {{17, 0x42}}},
        {"SendReset", none, [](auto &l) { l.SendReset(false); }, {{17, 0x12}}},
        {"SendToggle", none, [](auto &l) { l.SendToggle(false); }, {{17, 0x22}}},
        {"SendSet", none, [](auto &l) { l.SendSet(false); }, {{17, 0x32}}},
        {"SendStatus", none, [](auto &l) { l.SendStatus(false); }, {{17, 0x52}}},
        {"SendTimer", none, [](auto &l) { l.SendTimer(false); }, {{17, 0x62}}},
        {"SendDimmer", none, [](auto &l) { l.SendDimmer(false); }, {{17, 0x82}}},
        {"SendVersion", none, [](auto &l) { l.SendVersion(false); }, {{15, 224}, {17, 210}}},
        {"SendVersion virtual member", [](auto &d) { d.members[0].MemberType = 4; },
         [](auto &l) { l.SendVersion(false); }, {}},
        {"SendReboot", none, [](auto &l) { l.SendReboot(false); }, {{16, 224}, {17, 210}}},
        {"Prog8CharText six letters", none, [](auto &l) { l.Prog8CharText(QStringLiteral("Keuken"), 10, 0); },
         {kProgramWord, {'K', 'e'}, {10, 0}, kProgramWord, {'u', 'k'}, {11, 0}, kProgramWord, {'e', 'n'}, {12, 0}, kProgramWord, {32, 32}, {13, 0}}},
        {"Prog8CharText cut to eight, bank", none,
         [](auto &l) { l.Prog8CharText(QStringLiteral("ABCDEFGHIJ"), 0, 3); },
         {kProgramWord, {'A', 'B'}, {0, 3}, kProgramWord, {'C', 'D'}, {1, 3}, kProgramWord, {'E', 'F'}, {2, 3}, kProgramWord, {'G', 'H'}, {3, 3}}},
        {"Prog8CharText NUL as blank", none,
         [](auto &l) { l.Prog8CharText(QString(QChar(0)) + QStringLiteral("\u00e9"), 1, 0); },
         {kProgramWord, {32, 0xE9}, {1, 0}, kProgramWord, {32, 32}, {2, 0}, kProgramWord, {32, 32}, {3, 0}, kProgramWord, {32, 32}, {4, 0}}},
        {"ProgCode4Digits", none, [](auto &l) { l.ProgCode4Digits(QStringLiteral("1024"), 5); },
         {kProgramWord, {177, 66}, {5, 0}}},
        {"ProgCode4D_AQP", none, [](auto &l) { l.ProgCode4D_AQP(QStringLiteral("1024"), 5, 3); },
         {kProgramWord, {177, 66}, {5, 3}}},
        {"ClearADataLine send", none, [](auto &l) { l.ClearADataLine(false, true, false); }, {kProgramWord, {0, 0}, {3, 0}}},
        {"ClearADataLine send and switch line", none, [](auto &l) { l.ClearADataLine(true, true, true); },
         {kProgramWord, {0, 0}, {3, 0}, kProgramWord, {0, 0}, {4, 0}}},
        {"ClearADataLine on the members dataset", [](auto &d) { d.selIsMembers = true; },
         [](auto &l) { l.ClearADataLine(false, true, true); }, {}},
        {"ClearADataLine legacy board", [](auto &d) {
             // For this member type the version number decides the last word. Version 12 ends with
             // (129, 36) where other boards get the action number word (3, 0).
             d.members[0].MemberType = 222;
             d.selectedVersionNr = 12;
             d.inOld = std::make_pair(3, 5);
         },
         [](auto &l) { l.ClearADataLine(false, true, true); }, {{17, 242}, {0, 0}, {129, 4 + 32}}},
        {"ClearADataLine legacy board, new firmware", [](auto &d) {
             // Same board type and the same inOld pair, but version number 20 brings the ordinary
             // (3, 0) back. So a filled inOld alone does not select the legacy form; these two
             // rows place the switch somewhere between 12 and 20.
             d.members[0].MemberType = 222;
             d.selectedVersionNr = 20;
             d.inOld = std::make_pair(3, 5);
         },
         [](auto &l) { l.ClearADataLine(false, true, false); }, {kProgramWord, {0, 0}, {3, 0}}},
    };

    // Each row gets its own harness, because builders leave state behind: ProgramALine(true) moves
    // on from action 3 to action 4, which would shift the words of the rows after it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkHarness h;
        PromptScope prompts;
        c.fixture(h.data);
        ASSERT_TRUE(h.connectTcp());
        c.call(*h.link);
        h.link->SendData(0xAA, 0x0A, false); // end marker: everything before it has arrived
        // One word more than expected, for the marker. A row that expects nothing therefore still
        // has a word to wait for, and silence is proved by the marker coming first. A surplus word
        // from the builder fails one of the two checks below: either the marker is not last or the
        // remaining list differs.
        Words got = h.sentWords(c.expected.size() + 1);
        // Stops here when nothing arrived, since back() and pop_back() need a non-empty list.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), (std::pair<std::uint8_t, std::uint8_t>{0xAA, 0x0A}));
        got.pop_back();
        EXPECT_EQ(got, c.expected);
    }
}

// Each of the four positions takes four bits, the first of each pair in the low half of its byte.
// "1024" becomes 1 + 11 * 16 = 177 and 2 + 4 * 16 = 66.
TEST(BusBuilders, AqpCodePacking)
{
    struct Case {
        const char *code;
        int lsb, msb;
    };
    // The last row has five digits but still fills just two bytes: positions past the fourth are
    // dropped. For "98" the first byte is 9 + 8 * 16 = 137 and both missing positions give 13 + 13
    // * 16 = 221.
    const Case cases[] = {
        {"1024", 177, 66},       // 0 is sent as 11
        {"", 221, 221},          // empty: every position 13
        {"12a4", 1 + 32, 13 + 64}, // a non-digit counts as 13
        {"98", 9 + 128, 221},    // missing positions count as 13
        {"00000", 11 + 176, 11 + 176},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const auto b = ZavBusConnection::GetLSBMSBFromAQPCode(QString::fromLatin1(c.code));
        EXPECT_EQ(b._LSB, c.lsb);
        EXPECT_EQ(b._MSB, c.msb);
    }
}

// One link serves all the steps, so counters and prompts add up from block to block. A step
// inserted or moved changes the totals that later checks expect.
TEST(BusBuilders, SideEffectsOfTheBuilders)
{
    LinkHarness h;
    PromptScope prompts;
    LogCapture log;
    ASSERT_TRUE(h.connectTcp());

    // Parameters always raise the erase event and apply the shared dataset.
    h.link->SendParameters();
    EXPECT_EQ(h.erases, 1);
    EXPECT_EQ(h.data.applyCount, 1);
    // A copy of the harness data, handed over explicitly. The builder then works on that copy, and
    // the apply counter of the shared data has to stay at 1.
    trv::fake::FakeBusData privateModule = h.data;
    h.link->SendParameters(&privateModule);
    EXPECT_EQ(h.data.applyCount, 1); // a private module's changes are its owner's business

    // The erase flag comes before the first word only.
    h.erases = 0;
    // SendDS sends two words but raises the erase event once, SendReset(true) raises it once more,
    // and SendReset(false) not at all: 2 in total. The counter was reset above because
    // SendParameters had raised it too.
    h.link->SendDS(15, true, 0);
    h.link->SendReset(true);
    h.link->SendReset(false);
    EXPECT_EQ(h.erases, 2);

    // The version question arms the main window and refuses virtual members.
    h.link->SendVersion(false);
    EXPECT_EQ(h.versionPreps, 1);
    // With this type the question is refused, yet versionPreps still goes up to 2: the main window
    // is armed before the member type is checked. Code that relies on the arming cannot take it as
    // a sign that a question went out.
    h.data.members[0].MemberType = 26;
    EXPECT_FALSE(h.link->SendVersion(false));
    EXPECT_EQ(h.versionPreps, 2);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_EQ(prompts->shown[0], QStringLiteral("Van deze members kan je geen versie opvragen.\rHet zijn virtuele members"));
    h.data.members[0].MemberType = 1;

    h.link->SendReboot(false);
    EXPECT_EQ(prompts->shown.last(),
              QStringLiteral("Wacht 20 seconden tot de module terug opstart met 'System 2.17'"));

    // ProgCode4D_AQP logs that a code goes out between its words, masked:
    // the access code itself never reaches the log; ClearADataLine
    // records the cleared line, and a failing post is logged and the words
    // still go out.
    h.link->ProgCode4D_AQP(QStringLiteral("4321"), 1, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Code to program: ****")));
    EXPECT_FALSE(log.contains(QStringLiteral("4321")));
    h.link->ProgCode4Digits(QStringLiteral("98765"), 23);
    // Looks for the first four digits only, since a code is cut to four positions. This also
    // catches a log line holding all five.
    EXPECT_FALSE(log.contains(QStringLiteral("9876")));
    // The send argument is false here, so the call only records the clearing. The recorded pair
    // holds action number 3 and the first argument.
    h.link->ClearADataLine(true, false, false);
    ASSERT_EQ(h.data.cleared.size(), 1u);
    EXPECT_EQ(h.data.cleared[0], (std::pair<int, bool>{3, true}));
    h.data.failClear = true;
    // The words of the earlier builders may still be under way. Without waiting for this marker,
    // clearing the received list could come too early and late words would mix with those of the
    // next call.
    h.link->SendData(0xAA, 0x0A, false); // let everything so far arrive first
    ASSERT_TRUE(waitFor([&] { return !h.bus.received().empty() && h.bus.received().back().lsb == 0xAA; }));
    h.bus.clearReceived();
    h.link->ClearADataLine(false, true, false);
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.ClearADataLine: 12 in actionNr: 3: EDatabaseError: post failed")));
    // The failing post is caught inside the builder, so all three words of the cleared line still
    // arrive.
    EXPECT_EQ(h.sentWords(3), (Words{kProgramWord, {0, 0}, {3, 0}}));
}

TEST(BusBuilders, BuildersWithoutMemberOrLinkReportFailure)
{
    LinkHarness h;
    LogCapture log;
    // No link: nothing goes out and the builders say so.
    EXPECT_FALSE(h.link->SendData(1, 2, false));
    EXPECT_FALSE(h.link->SendReset(false));
    EXPECT_FALSE(h.link->ProgramALine(false));
    ASSERT_TRUE(h.connectTcp());
    // The same call that failed above now succeeds, so the earlier false came from the missing
    // link and not from the member or its data.
    EXPECT_TRUE(h.link->SendReset(false));
    // No current member: logged, nothing sent.
    h.data.currentMember = -1;
    EXPECT_FALSE(h.link->SendDS(15, false, 0));
    EXPECT_TRUE(log.contains(QStringLiteral("ZavBusConnection.SendDS: no current member")));
    // The member is restored before the line is taken away, so that the next failure can only come
    // from the missing line.
    h.data.currentMember = 0;
    h.data.currentLine = -1;
    EXPECT_FALSE(h.link->ProgramALine(false));
    // The word is that of the one successful SendReset. ProgramALine without a line has to give up
    // before its program word, otherwise a module would be addressed with no data following.
    EXPECT_EQ(h.sentWords(1), (Words{{17, 0x12}}));
}
