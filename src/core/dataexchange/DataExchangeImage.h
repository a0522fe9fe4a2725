#pragma once
#include "config/TDataw.h"

#include <QString>

#include <cstdint>
#include <optional>

// Register-level access to the configuration image for the data-exchange pages.
// Addresses are plain integers so that a block ending at 0xFFFF never wraps.
namespace dximage {

inline std::uint32_t blockEnd(const TDatawRec &b) { return std::uint32_t(b.Start) + std::uint32_t(b.Values.size()); }
inline bool holds(const TDatawRec &b, std::uint32_t addr) { return addr >= b.Start && addr < blockEnd(b); }

int findFirst(const TDataw &image, std::uint32_t addr);   // index of the first block holding addr, -1 if none
int findLast(const TDataw &image, std::uint32_t addr);    // index of the last block holding addr, -1 if none
std::optional<std::uint16_t> reg(const TDataw &image, std::uint32_t addr);
// Writes every block that holds addr (overlapping blocks never keep a stale copy); false if none does.
bool setReg(TDataw &image, std::uint32_t addr, std::uint16_t value);

// Lengthens block idx so that it ends at newEnd. Registers of the added range that other blocks
// hold move into it (those blocks are cut, and split when needed), the rest are 0.
// Returns the block's index afterwards.
int growBlock(TDataw &image, int idx, std::uint32_t newEnd);
// Removes registers [from, to) from block idx; registers after `to` stay at their addresses as a
// new block right after it. Returns the block's index afterwards.
int cutBlock(TDataw &image, int idx, std::uint32_t from, std::uint32_t to);

QString hex(std::uint32_t value, int digits);   // upper case, left-padded with '0'

// The shared clamp of the pages: empty or not a number -> 0, negative -> 0, above max -> max.
std::uint64_t clampText(const QString &text, std::uint64_t max);

} // namespace dximage
