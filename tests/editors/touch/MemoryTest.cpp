// The touchscreen's row map, module memory map, text coding and search
// jump, row by row.
#include "editors/touch/HQIMemory.h"

#include <gtest/gtest.h>

using namespace hqi;

TEST(TouchMemory, EachTextRowHasItsBankAddressAndLength)
{
    struct Row {
        int row, bank, address, words;
        bool code;
    };
    const Row rows[] = {
        {1001, 1, 33, 8, false},  {1003, 1, 65, 8, false},  {1008, 1, 145, 8, false}, // button texts
        {1009, 1, 161, 4, false}, {1012, 1, 185, 4, false},                           // comfort presets 1-4
        {1013, 1, 193, 4, false},                                                     // manual-mode text
        {1014, 1, 209, 8, false}, {1015, 1, 225, 8, false},                           // music sources 1-2
        {1016, 2, 0, 8, false},   {1021, 2, 80, 8, false},                            // music sources 3-8
        {1022, 2, 96, 8, false},                                                      // idle text
        {1023, 2, 112, 8, false}, {1024, 2, 128, 8, false},                           // keypad outputs
        {1025, 2, 144, 8, false}, {1027, 2, 176, 8, false},                           // keypad texts
        {1028, 3, 0, 4, false},   {1031, 3, 24, 4, false},                            // comfort presets 5-8
        {1033, 2, 192, 2, true},  {1037, 2, 196, 2, true},  {1089, 2, 248, 2, true},  // user codes 1, 2, 15
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        const auto f = MemoryField(r.row);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->bank, r.bank);
        EXPECT_EQ(f->address, r.address);
        EXPECT_EQ(f->words, r.words);
        EXPECT_EQ(f->code, r.code);
    }
    // Action lines, a user code's name row and its unused rows, the rows
    // past the codes hold no module field.
    for (int row : {6, 77, 120, 1000, 1032, 1034, 1035, 1088, 1090, 1092, 1600})
        EXPECT_FALSE(MemoryField(row).has_value()) << row;
}

TEST(TouchMemory, ButtonRowsAndGlyphPairs)
{
    const int starts[] = {6, 15, 24, 33, 42, 51, 60, 69};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ButtonStart(n), starts[n - 1]);
        EXPECT_EQ(ButtonLine(n, 4), starts[n - 1] + 6);
        EXPECT_EQ(ButtonLine(n, LedLineNr), starts[n - 1] + 8);
        EXPECT_EQ(ButtonTextRow(n), 1000 + n);
        EXPECT_EQ(GlyphPairAddress(n), 241 + 2 * ((n - 1) / 2));
    }
    EXPECT_EQ(GlyphPairAddress(3), 243);
    EXPECT_EQ(GlyphPairAddress(4), 243);
    EXPECT_EQ(GlyphPairAddress(8), 247);
}

TEST(TouchMemory, ATextIsCutOrPaddedWithCodeZeroAndTravelsAsItsLowBytes)
{
    using W = std::vector<std::pair<int, int>>;
    // Five characters in eight words: the third word holds the fifth and a 0.
    EXPECT_EQ(TextWords(QStringLiteral("Hallo"), 8), (W{{'H', 'a'}, {'l', 'l'}, {'o', 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    // Twenty characters in a sixteen-character field: the first sixteen.
    const W cut = TextWords(QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 8);
    ASSERT_EQ(cut.size(), 8u);
    EXPECT_EQ(cut.front(), std::pair(int('A'), int('B')));
    EXPECT_EQ(cut.back(), std::pair(int('O'), int('P')));
    // An eight-character field; Latin-1 passes unchanged; beyond it the low byte.
    EXPECT_EQ(TextWords(QString::fromUtf8("Caf\u00e9"), 4), (W{{'C', 'a'}, {'f', 0xE9}, {0, 0}, {0, 0}}));
    EXPECT_EQ(TextWords(QString::fromUtf8("\u20ac"), 1), (W{{0xAC, 0}}));
    EXPECT_EQ(TextWords(QString(), 2), (W{{0, 0}, {0, 0}}));
}

TEST(TouchMemory, ASearchResultNamesThePageButtonAndLine)
{
    struct Case {
        int actionNr;
        bool hit;
        TPage page;
        int button, line;
    };
    const Case cases[] = {
        {6, true, TPage::Buttons, 1, 1},   {17, true, TPage::Buttons, 2, 2},  {14, true, TPage::Buttons, 1, 5},
        {69, true, TPage::Buttons, 8, 1},  {77, true, TPage::Buttons, 8, 5},  {7, true, TPage::Buttons, 1, 0},
        {22, true, TPage::Buttons, 2, 0},  {120, true, TPage::Thermo, 0, 0}, {121, true, TPage::Thermo, 0, 0},
        {123, true, TPage::Music, 0, 0},   {124, true, TPage::Keypad, 0, 0},  {127, true, TPage::Keypad, 0, 0},
        {122, false, TPage::Buttons, 0, 0}, {100, false, TPage::Buttons, 0, 0}, {5, false, TPage::Buttons, 0, 0},
        {78, false, TPage::Buttons, 0, 0}, {1001, false, TPage::Buttons, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionNr);
        const auto h = SearchHit(c.actionNr);
        ASSERT_EQ(h.has_value(), c.hit);
        if (!h)
            continue;
        EXPECT_EQ(h->page, c.page);
        EXPECT_EQ(h->button, c.button);
        EXPECT_EQ(h->line, c.line);
    }
}
