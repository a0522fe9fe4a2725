/*
 * Gives each module type its fixed list of configuration register areas and measures a register
 * image against it. The checks are which registers lie outside those areas, and which registers a
 * write had reached after a given number of values. Ranges are inclusive RegRange pairs. merged
 * sorts them and joins any that overlap or touch, so every result is ascending and disjoint, and
 * RangesText renders them as hex for messages. ConfigAreas returns references to function-local
 * statics that are built on first use.
 */
#include "config/ConfigAreas.h"
#include "config/RegisterMap.h"
#include "service/ModuleTypes.h"

#include <QStringList>

#include <algorithm>

namespace {
QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// Appends [first, last] to ranges, merging with the last one when they touch or overlap.
void addRange(std::vector<RegRange> &ranges, unsigned first, unsigned last)
{
    // Touching counts as well as overlapping: a last of 0xC002 and a first of 0xC003 give 0xC002 +
    // 1 >= 0xC003, so they become one range. Widening to unsigned keeps a last of 0xFFFF from
    // wrapping to 0.
    if (!ranges.empty() && unsigned(ranges.back().last) + 1 >= first) {
        // max keeps the farther end, so a new range lying inside the last one leaves it unchanged.
        ranges.back().last = std::uint16_t(std::max<unsigned>(ranges.back().last, last));
        return;
    }
    ranges.push_back(RegRange{std::uint16_t(first), std::uint16_t(last)});
}

// Sorts and merges ranges collected in any order.
std::vector<RegRange> merged(std::vector<RegRange> ranges)
{
    // addRange only looks at the last range, so sorting by first is what lets it merge any
    // overlapping or touching pair.
    std::sort(ranges.begin(), ranges.end(), [](const RegRange &a, const RegRange &b) { return a.first < b.first; });
    std::vector<RegRange> out;
    for (const RegRange &r : ranges)
        addRange(out, r.first, r.last);
    return out;
}
} // namespace

const std::vector<RegRange> &ConfigAreas(ModuleType moduleType)
{
    using namespace regmap;
    auto range = [](Area a) { return RegRange{a.first, a.last}; };
    // I/O modules: their parameters run from kModuleParameters to the end of the v.1 table area.
    static const std::vector<RegRange> io = {range(kSystem), range(kSystemBus),
                                             RegRange{kModuleParameters, kRetransmissionV1.last}};
    // Controllers: the PV-X I/O, retransmission and IO Scanner areas form one run up to the
    // extended retransmission table.
    static const std::vector<RegRange> controller = {range(kSystem), range(kSystemBus), range(kPortLink),
                                                     RegRange{kPvxAnalogInputs.first, kRetransmissionExtended.last},
                                                     range(kIossd)};
    // Any type that isIoModule rejects, including one not recognised, gets the controller list.
    return isIoModule(moduleType) ? io : controller;
}

std::vector<RegRange> RangesOutsideAreas(const TDataw &image, ModuleType moduleType)
{
    const std::vector<RegRange> &areas = ConfigAreas(moduleType);
    std::vector<RegRange> outside;
    for (const TDatawRec &b : image) {
        if (b.Values.empty())
            continue;
        unsigned from = b.Start;
        // to is clamped to 0xFFFF, so a block running past the 16-bit address space is cut there.
        const unsigned to = std::min<unsigned>(0xFFFF, unsigned(b.Start) + unsigned(b.Values.size()) - 1);
        // The walk relies on the areas being ascending. Block 0xC000-0xC003 against area
        // 0xC001-0xC002 reports 0xC000 and moves from to 0xC003. The next area then reports 0xC003
        // as the gap before its start.
        for (const RegRange &a : areas) {
            if (from > to)
                break;
            if (a.last < from)
                continue;
            if (a.first > from)
                outside.push_back(RegRange{std::uint16_t(from), std::uint16_t(std::min<unsigned>(to, a.first - 1u))});
            from = std::max<unsigned>(from, unsigned(a.last) + 1);
        }
        if (from <= to)
            outside.push_back(RegRange{std::uint16_t(from), std::uint16_t(to)});
    }
    return merged(std::move(outside));
}

std::vector<RegRange> WrittenRanges(const TDataw &image, std::size_t written)
{
    std::vector<RegRange> ranges;
    for (const TDatawRec &b : image) {
        // Once the count is used up, the remaining blocks add nothing.
        if (written == 0)
            break;
        // A block sent only in part contributes its first n registers. For example, 5 values
        // written over blocks of 3 and 4 values cover the whole first block and two registers of
        // the second.
        const std::size_t n = std::min(written, b.Values.size());
        if (n > 0)
            ranges.push_back(RegRange{b.Start, std::uint16_t(std::min<std::size_t>(0xFFFF, b.Start + n - 1))});
        written -= n;
    }
    return merged(std::move(ranges));
}

QString RangesText(const std::vector<RegRange> &ranges)
{
    QStringList parts;
    for (const RegRange &r : ranges)
        parts << (r.first == r.last ? hex4(r.first) : hex4(r.first) + QLatin1Char('-') + hex4(r.last));
    return parts.join(QStringLiteral(", "));
}
