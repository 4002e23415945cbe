// The parameter tab's tables: which bits a member offers with which
// caption, which buttons fit its type, the version rules and the selection
// banner, for the member types and versions whose edges matter.
#include "members/MemberParamTables.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

// Builds the input for one table row. Only type and version are required, and the defaults
// describe a member at address 10 with no box position, no stored bits and an open bus link, so a
// row spells out just what its case turns on. Selectable has no argument here; the banner test
// sets it afterwards.
TParamMember member(int type, const char *version, int box = 0, int address = 10, std::set<int> params = {},
                    bool link = true)
{
    TParamMember m;
    m.MemberType = type;
    m.Version = QString::fromLatin1(version);
    m.BoxNr = box;
    m.Address = address;
    // The set holds bit numbers as the captions count them, from 1, while Params is indexed from
    // 0: {9} sets Params[8]. A 0 in the set would index before the start, so pass 1 to 16 only.
    for (int p : params)
        m.Params[p - 1] = true;
    m.LinkOpen = link;
    return m;
}

// Turns the Enabled flags back into bit numbers from 1, so that a row's expected set reads like
// its caption keys. Comparing whole sets makes a bit that is offered too many fail just like one
// that is missing.
std::set<int> enabledBits(const TParamLayout &l)
{
    std::set<int> out;
    for (int i = 0; i < 16; ++i)
        if (l.Enabled[i])
            out.insert(i + 1);
    return out;
}

// Folds the button flags into one string, so that a row states its full button set in a few
// characters and a failure prints both sets side by side.
std::string buttons(const TParamLayout &l)
{
    // A address, P params, R reboot, M read-out; tests T S r ? t D; V: version button
    std::string s;
    // The order of this table fixes the order of the letters, with V appended last. Expected
    // strings must follow it: a relay reads "MAPRTSr?tV", and the same letters in another order
    // would fail. A new button needs a pair here, or no row can notice it.
    const std::pair<TParamButton, char> names[] = {
        {pbModToSoft, 'M'}, {pbAddressIt, 'A'},  {pbSendParameters, 'P'}, {pbSendReboot, 'R'}, {pbSendToggle, 'T'},
        {pbSendSet, 'S'},   {pbSendReset, 'r'},  {pbSendStatus, '?'},     {pbSendTimer, 't'},  {pbSendDimmer, 'D'}};
    for (auto [b, c] : names)
        if (l.Buttons[b])
            s += c;
    if (l.VersionButton)
        s += 'V';
    return s;
}

// Rows come in neighbouring pairs around a version edge: dimmer 13 offers bit 1 and stops at 7,
// while dimmer 14 drops bit 1 and adds 8 to 10.
TEST(ParamTables, BitsAndCaptionsPerTypeAndVersion)
{
    struct Case {
        const char *what;
        TParamMember m;
        std::set<int> bits;
        std::map<int, const char *> captions;
    };
    // For a box with several relays the position picks the bits in steps of four: position 2 gives
    // 2, 6 and 10, position 4 gives 4, 8 and 12, and position 0 gives none. On the legacy relay
    // bits 9, 10 and 12 exclude each other: with none stored all three are offered, with 9 stored
    // 10 and 12 drop out.
    const Case cases[] = {
        {"relay 4 has the storage timer", member(1, "SWC_4"), {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}, {{7, "Berging functie (timer)"}, {11, "Loop functie gebruiken"}}},
        {"relay 3 has not", member(1, "SWC_3"), {1, 2, 3, 4, 5, 6, 9, 10, 11}, {{7, "."}}},
        {"shutter relay as relay", member(20, "SWC_4"), {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}, {{4, "Reset timer actief (Rolluik)"}}},
        {"dimmer 13 sends its state", member(2, "GLW1K_13"), {1, 2, 3, 4, 5, 6, 7}, {{1, "Status zenden"}, {8, "."}}},
        {"dimmer 14 has the master bits", member(2, "GLW1K_14"), {2, 3, 4, 5, 6, 7, 8, 9, 10},
         {{1, "."}, {8, "SfeerStatus verzenden (Master)"}, {10, "Kort drukken bij op/af dimmen = aan/uit"}}},
        {"dimmer without a version number", member(2, "GLW1K"), {2, 3, 4, 5, 6, 7}, {{1, "."}, {8, "."}}},
        {"DMX 203", member(18, "DMX_203"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {{13, "Sfeertoestand verzenden"}, {14, "."}}},
        {"DMX 204 synchronises", member(18, "DMX_204"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {{14, "Synchronisatie Master"}, {15, "Synchronisatie Slave"}, {16, "."}}},
        {"DMX without a number", member(18, "DMX"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}},
        {"second relay of an SWQ box", member(32, "SWQ_126", 2), {2, 6, 10},
         {{2, "Reset timer actief (Rolluik)"}, {6, "Berging functie (timer)"}, {10, "Relaistimer in minuten"}}},
        {"fourth relay of an RFJ box", member(323, "RFJ_129", 4), {4, 8, 12}, {}},
        {"SWQ without box position", member(32, "SWQ_126", 0), {}, {}},
        {"PW2 offers none", member(321, "PW2_127", 1), {}, {{1, "."}}},
        {"input module 21", member(3, "PQN_21"), {}, {}},
        {"input module 23", member(3, "PQN_23"), {1, 2}, {{1, "Timer op 8 actief"}, {2, "Timer op 8 in minuten"}}},
        {"wind sensor 111", member(13, "ANQ_111"), {1, 2, 8}, {{2, "Controleadres"}, {8, "Continu zenden"}}},
        {"wind sensor 112", member(13, "ANQ_112"), {1}, {{1, "Autom. Openen"}}},
        {"climate sensor 56", member(31, "HCQ_56"), {1, 2, 3}, {{3, "MasterMode"}}},
        {"climate sensor 55", member(31, "HCQ_55"), {1, 2}, {}},
        {"infrared bits carry weights", member(223, "ir_1.3"), {1, 2, 3, 12, 13, 14, 15, 16}, {{12, "16"}, {16, "1"}}},
        {"legacy input 1.20 offers nothing", member(222, "in_1.20"), {}, {{1, "."}}},
        {"legacy input 1.27 counts", member(222, "in_1.27"), {1, 2}, {{1, "Herhaling"}, {2, "Teller"}}},
        {"legacy input written in_27 as in_1.27", member(222, "in_27"), {1, 2}, {{1, "Herhaling"}, {2, "Teller"}}},
        {"legacy input 1.21", member(222, "in_1.21"), {1, 2}, {}},
        {"legacy input 1.28", member(222, "in_1.28"), {}, {}},
        {"software member", member(4, "VirtM"), {}, {}},
        {"legacy relay", member(228, "P_1.13"), {1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15},
         {{6, "Reserve"}, {12, "Cyclus actief"}, {15, "Input af"}}},
        {"legacy relay with And", member(228, "P_1.13", 0, 10, {9}), {1, 2, 3, 4, 5, 7, 8, 9, 13, 14, 15}, {}},
        {"legacy relay with Or", member(228, "P_1.13", 0, 10, {10}), {1, 2, 3, 4, 5, 7, 8, 10, 13, 14, 15}, {}},
        {"legacy relay with the cycle", member(228, "P_1.13", 0, 10, {12}), {1, 2, 3, 4, 5, 7, 8, 12, 13, 14, 15}, {}},
    };
    for (const Case &c : cases) {
        const TParamLayout l = ParamLayout(c.m);
        // The enabled set is compared in full, but captions only for the bits a row names, so an
        // empty caption map still checks the bits.
        EXPECT_EQ(enabledBits(l), c.bits) << c.what;
        for (auto [bit, caption] : c.captions)
            EXPECT_EQ(l.Captions[bit - 1], QString::fromUtf8(caption)) << c.what << " bit " << bit;
        for (int i = 0; i < 16; ++i) {
            // A bit that is not offered must read "." so that no stale caption stays on its box.
            // Type 228 is exempt because it keeps real captions on disabled bits, such as
            // "Reserve" on bit 6.
            if (!l.Enabled[i] && c.m.MemberType != 228) {
                EXPECT_EQ(l.Captions[i], QStringLiteral(".")) << c.what << " bit " << i + 1;
            }
        }
    }
}

TEST(ParamTables, TheBoxesShowTheStoredBits)
{
    // Bit 16 is not among the bits this relay offers, yet it must come back ticked: Checked
    // follows what is stored, not what is enabled.
    const TParamLayout l = ParamLayout(member(1, "SWC_4", 0, 10, {1, 9, 16}));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(l.Checked[i], i == 0 || i == 8 || i == 15) << i + 1;
    // The legacy relay's bit 15 is shown ticked whatever is stored.
    EXPECT_TRUE(ParamLayout(member(228, "P_1.13")).Checked[14]);
    // Bit 14 is not stored either and stays unticked, which shows that the forced tick does not
    // spill over to its neighbour.
    EXPECT_FALSE(ParamLayout(member(228, "P_1.13")).Checked[13]);
}

TEST(ParamTables, ReleasedLeavesTheBoxesEnabledStateToTheCaller)
{
    // With the second argument true no bit is reported as enabled, though the captions are still
    // filled in: index 10 is bit 11, which this dimmer does not use, and index 1 is bit 2, which
    // it does. A caller that passes true has to enable the boxes itself.
    const TParamLayout l = ParamLayout(member(2, "GLW1K_14"), true);
    EXPECT_TRUE(enabledBits(l).empty());
    EXPECT_EQ(l.Captions[10], QStringLiteral("."));
    EXPECT_EQ(l.Captions[1], QStringLiteral("Relais sturing activeren"));
}

TEST(ParamTables, ButtonsPerTypeAndVersionRules)
{
    struct Case {
        const char *what;
        TParamMember m;
        const char *buttons;
        bool rol;
    };
    // Closing the bus link takes M from the relay but P from the climate sensor. Among the SDim
    // addresses 224 gets the status button, while 220 and 254 get only the dimmer. The rol column
    // does not depend on the box position: an SWQ without one still has it, though only V is left
    // of its buttons.
    const Case cases[] = {
        {"relay", member(1, "SWC_4"), "MAPRTSr?tV", true},
        {"relay without bus link", member(1, "SWC_4", 0, 10, {}, false), "APRTSr?tV", true},
        {"dimmer", member(2, "GLW1K_14"), "MAPRTSr?DV", false},
        {"input 21: no addressing, no parameters", member(3, "PQN_21"), "MRV", false},
        {"input 24", member(3, "PQN_24"), "MAPRV", false},
        {"software member", member(4, "VirtM"), "TSrt", false},
        {"movement detector", member(5, "MVD_31"), "MPRTSrV", false},
        {"thermostat", member(7, "QTH_52"), "MPRr?V", false},
        {"climate with a link", member(31, "HCQ_55"), "APRSr?V", false},
        {"climate without a link", member(31, "HCQ_55", 0, 10, {}, false), "ARSr?V", false},
        {"audio", member(15, "QNV_151"), "MRrV", false},
        {"SWQ relay 3", member(32, "SWQ_126", 3), "MPRTSr?tV", true},
        {"SWQ without box", member(32, "SWQ_126", 0), "V", true},
        {"RGBW", member(121, "RGBW_205"), "MAPRTSr?DV", false},
        {"old dimmer", member(219, "ana_160"), "APRDV", false},
        {"legacy relay", member(228, "P_1.13"), "APRTSr?V", true},
        {"P_2", member(229, "P_2"), "TSr", true},
        {"player", member(26, "NuVoP"), "", false},
        {"dimmer stop address", member(19, "SDim", 0, 220), "D", false},
        {"dimmer scene address", member(19, "SDim", 0, 224), "?D", false},
        {"dimmer group control", member(19, "SDim", 0, 254), "D", false},
        {"legacy input 1.5 reboots", member(222, "in_1.5"), "RV", false},
        {"legacy input 1.20", member(222, "in_1.20"), "V", false},
        {"legacy input in_27", member(222, "in_27"), "PRV", false},
        {"unknown member", member(25, "QMBR_0"), "V", false},
    };
    for (const Case &c : cases) {
        const TParamLayout l = ParamLayout(c.m);
        EXPECT_EQ(buttons(l), c.buttons) << c.what;
        EXPECT_EQ(l.RolLink, c.rol) << c.what;
    }
}

TEST(ParamTables, SelectionBanner)
{
    struct Case {
        int selectable;
        TSelectableBanner banner;
        const char *text;
    };
    // Values 0 and -1 give no banner, 2 and 100 give orange, 101 gives red.
    const Case cases[] = {
        {101, TSelectableBanner::Red,
         "Deze Member is gekoppeld aan een andere, nl.: SWC Ventilatorsturing\rZe wordt dus NOOIT meer bij de selectie "
         "weer gegeven. Je maakt een FOUT als je ze toch nog elders gebruikt!"},
        {2, TSelectableBanner::Orange,
         "Deze Member wordt automatisch aangestuurd door een andere, nl.: SWC Slave(Set). en wordt dus standaard niet "
         "meer bij de selectie weer gegeven."},
        {100, TSelectableBanner::Orange, nullptr},
        {0, TSelectableBanner::None, ""},
        {-1, TSelectableBanner::None, ""},
    };
    for (const Case &c : cases) {
        TParamMember m = member(1, "SWC_4");
        m.Selectable = c.selectable;
        const TParamLayout l = ParamLayout(m);
        EXPECT_EQ(l.Banner, c.banner) << c.selectable;
        // A null text means that the wording is not checked, as for 100. An empty string is a real
        // expectation: without a banner the text must be empty too.
        if (c.text) {
            EXPECT_EQ(l.BannerText, QString::fromUtf8(c.text)) << c.selectable;
        }
    }
}

} // namespace
