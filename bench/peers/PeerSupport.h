#pragma once
// What the scale benchmark's peers share with the benchmarks, in plain C++
// (a peer carries none of the program's libraries).
#include <algorithm>
#include <chrono>
#include <vector>

namespace peers {

// ns per call of op(i), the median of 5 rounds of `ops` calls.
template <class F>
double medianNsPerOp(int ops, F &&op)
{
    std::vector<double> rounds;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < ops; ++i)
            op(i);
        rounds.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count())
                         / ops);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[2];
}

} // namespace peers
