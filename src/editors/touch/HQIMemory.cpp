#include "editors/touch/HQIMemory.h"

namespace hqi {

namespace {

// One run of rows laid out one after another in a bank (see the header).
struct TFieldRun {
    int firstRow, lastRow, rowStep;
    int bank, firstAddress, addressStep, words;
    bool code;
};
constexpr TFieldRun kFields[] = {
    {1001, 1008, 1, 1, 33, 16, 8, false},  // button texts
    {1009, 1012, 1, 1, 161, 8, 4, false},  // comfort presets 1-4
    {1013, 1013, 1, 1, 193, 0, 4, false},  // manual-mode text
    {1014, 1015, 1, 1, 209, 16, 8, false}, // music sources 1-2
    {1016, 1021, 1, 2, 0, 16, 8, false},   // music sources 3-8
    {1022, 1022, 1, 2, 96, 0, 8, false},   // music idle text
    {1023, 1024, 1, 2, 112, 16, 8, false}, // keypad output names
    {1025, 1027, 1, 2, 144, 16, 8, false}, // keypad texts: invalid code, idle, output choice
    {1028, 1031, 1, 3, 0, 8, 4, false},    // comfort presets 5-8
    {1033, 1089, 4, 2, 192, 4, 2, true},   // user codes 1-15: code word, outputs word
};

} // namespace

std::optional<TMemoryField> MemoryField(int row)
{
    for (const TFieldRun &r : kFields) {
        if (row < r.firstRow || row > r.lastRow || (row - r.firstRow) % r.rowStep != 0)
            continue;
        const int i = (row - r.firstRow) / r.rowStep;
        return TMemoryField{r.bank, r.firstAddress + i * r.addressStep, r.words, r.code};
    }
    return std::nullopt;
}

std::vector<std::pair<int, int>> TextWords(const QString &text, int words)
{
    std::vector<std::pair<int, int>> out;
    const QString t = text.left(2 * words);
    auto code = [&](int i) { return i < t.size() ? int(t[i].unicode() & 0xFF) : 0; };
    for (int j = 0; j < words; ++j)
        out.emplace_back(code(2 * j), code(2 * j + 1));
    return out;
}

int ScreenCommand(TScreen screen)
{
    constexpr int kRequests[] = {2, 3, 4, 5, 6, 7, 8, 12, 13};
    return kRequests[int(screen)];
}

std::optional<TSearchHit> SearchHit(int actionNr)
{
    if (actionNr >= ButtonStart(1) && actionNr <= ButtonLine(Buttons, LedLineNr)) {
        TSearchHit h;
        h.button = (actionNr - ButtonStart(1)) / 9 + 1;
        const int offset = actionNr - ButtonStart(h.button);
        if (offset % 2 == 0 && offset <= 8)
            h.line = offset / 2 + 1;
        return h;
    }
    if (actionNr == ThermoSensorRow || actionNr == ThermoHeatRow)
        return TSearchHit{TPage::Thermo, 0, 0};
    if (actionNr == MusicPlayerRow)
        return TSearchHit{TPage::Music, 0, 0};
    if (actionNr >= KeypadFirstRow && actionNr <= KeypadLastRow)
        return TSearchHit{TPage::Keypad, 0, 0};
    return std::nullopt;
}

} // namespace hqi
