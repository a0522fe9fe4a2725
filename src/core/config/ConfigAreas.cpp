#include "config/ConfigAreas.h"

#include "service/ModuleTypes.h"

#include <QStringList>

#include <algorithm>

namespace {
QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// Appends [first, last] to ranges, merging with the last one when they touch or overlap.
void addRange(std::vector<RegRange> &ranges, unsigned first, unsigned last)
{
    if (!ranges.empty() && unsigned(ranges.back().last) + 1 >= first) {
        ranges.back().last = std::uint16_t(std::max<unsigned>(ranges.back().last, last));
        return;
    }
    ranges.push_back(RegRange{std::uint16_t(first), std::uint16_t(last)});
}

// Sorts and merges ranges collected in any order.
std::vector<RegRange> merged(std::vector<RegRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](const RegRange &a, const RegRange &b) { return a.first < b.first; });
    std::vector<RegRange> out;
    for (const RegRange &r : ranges)
        addRange(out, r.first, r.last);
    return out;
}
} // namespace

const std::vector<RegRange> &ConfigAreas(int moduleType)
{
    static const std::vector<RegRange> io = {{0xC001, 0xC002}, {0xC020, 0xC02B}, {0xC060, 0xC0FF}};
    static const std::vector<RegRange> controller = {
        {0xC001, 0xC002}, {0xC020, 0xC02B}, {0xC040, 0xC04C}, {0xC050, 0xD3FF}, {0xE800, 0xEBFF}};
    return isIoModule(moduleType) ? io : controller;
}

std::vector<RegRange> RangesOutsideAreas(const TDataw &image, int moduleType)
{
    const std::vector<RegRange> &areas = ConfigAreas(moduleType);
    std::vector<RegRange> outside;
    for (const TDatawRec &b : image) {
        if (b.Values.empty())
            continue;
        unsigned from = b.Start;
        const unsigned to = std::min<unsigned>(0xFFFF, unsigned(b.Start) + unsigned(b.Values.size()) - 1);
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
        if (written == 0)
            break;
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
