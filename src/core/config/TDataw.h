#pragma once
#include <cstdint>
#include <vector>

// One block of the configuration image: Values[k] is the content of register Start + k.
struct TDatawRec {
    std::uint16_t Start = 0;
    std::vector<std::uint16_t> Values;

    friend bool operator==(const TDatawRec &, const TDatawRec &) = default;
};

// The configuration image: blocks in the order they were loaded (see RefreshCfgGrid for sorting).
using TDataw = std::vector<TDatawRec>;
