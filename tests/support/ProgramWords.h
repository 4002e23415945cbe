#pragma once
// The bus words of one programming step, for tests that compare what went
// out word for word: (address, 240 + group), (lsb, msb), (line, bank).
#include "support/EditorHarness.h"

#include <vector>

namespace trv::test {

inline std::vector<TWord> programStep(int group, int address, int lsb, int msb, int line, int bank = 0)
{
    return {{std::uint8_t(address), std::uint8_t(240 + group)},
            {std::uint8_t(lsb), std::uint8_t(msb)},
            {std::uint8_t(line), std::uint8_t(bank)}};
}
// One series after another.
inline std::vector<TWord> operator+(std::vector<TWord> a, const std::vector<TWord> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace trv::test
