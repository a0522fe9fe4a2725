#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// The configuration register areas of a module type and the register ranges of an image,
// for checks before a write and for saying what a write that stopped did reach.
struct RegRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;   // inclusive
    friend bool operator==(const RegRange &, const RegRange &) = default;
};

// Areas of the type, ascending: I/O modules 0xC001-0xC002, 0xC020-0xC02B, 0xC060-0xC0FF;
// controllers (and a type not recognised) 0xC001-0xC002, 0xC020-0xC02B, 0xC040-0xC04C,
// 0xC050-0xD3FF, 0xE800-0xEBFF.
const std::vector<RegRange> &ConfigAreas(ModuleType moduleType);

// Registers of the image outside the areas of the type, as merged ascending ranges.
std::vector<RegRange> RangesOutsideAreas(const TDataw &image, ModuleType moduleType);

// The registers the first `written` values of the image cover (blocks in their order, as a
// write sends them), merged where they touch.
std::vector<RegRange> WrittenRanges(const TDataw &image, std::size_t written);

// "C001-C002, C020" (4 upper-case hex digits; one register without a dash).
QString RangesText(const std::vector<RegRange> &ranges);
