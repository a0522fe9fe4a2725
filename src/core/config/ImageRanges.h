#pragma once
#include "config/TDataw.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

// Merges touching and overlapping blocks of the image: a block grows over its neighbour and
// keeps its own registers where both hold one.
void Update_diap_cfg(TDataw &image);

// Orders the blocks by start, as the register grid shows them after a file read. Stable: blocks
// with the same start keep the order of the file (and the first one wins when they are merged).
void SortBlocks(TDataw &image);

// Register ranges of the configuration image, as the pages see them.
namespace imageranges {

struct RegRange {
    std::uint16_t start;
    int count;
};

// Appends a zero-filled block for every range no single block covers, then merges (a zero
// block over a partial one would hide, and at the next apply overwrite, what the image holds).
// True when it appended.
bool ensureRanges(TDataw &image, std::initializer_list<RegRange> ranges);

// The window [start, start + count) copied out of the image; empty when a register is missing.
// Later blocks win where blocks overlap.
std::optional<std::vector<std::uint16_t>> copyWindow(const TDataw &image, std::uint32_t start, int count);
// Writes the window over every register of the image that lies in it; adds none.
void storeWindow(TDataw &image, std::uint32_t start, const std::vector<std::uint16_t> &window);

// Visits every register of the image, block by block in image order.
template <class F>
void walkImage(TDataw &image, F &&visit)
{
    for (TDatawRec &block : image)
        for (std::size_t k = 0; k < block.Values.size(); ++k)
            visit(std::uint32_t(block.Start) + std::uint32_t(k), block, k);
}

} // namespace imageranges
