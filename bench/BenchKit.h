#pragma once
// What every bench shares: the spread (min / median / max) of repeated runs, and whole processes
// measured from outside (ChildProcess.h).
// The machine is shared and noisy: runs alternate between the things compared, so a change in
// load falls on both alike, and the median is the figure to quote.

#include "ChildProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace benchkit {

inline bool quick()
{
    const char *q = std::getenv("WG_BENCH_QUICK");
    return q && std::string(q) == "1";
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double mid = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), mid, v.back()};
}

// "min 1.23 / median 1.30 / max 1.41 unit"
inline std::string text(const Spread &s, const char *unit, int decimals = 3)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "min %.*f / median %.*f / max %.*f%s%s", decimals, s.min, decimals, s.median, decimals,
                  s.max, *unit ? " " : "", unit);
    return buf;
}

inline void printRow(const char *what, const std::vector<double> &v, const char *unit, int decimals = 3)
{
    std::printf("  %-34s %s (%zu runs)\n", what, text(spread(v), unit, decimals).c_str(), v.size());
}

using childprocess::ProcessRun;
using childprocess::runProcess;

} // namespace benchkit
