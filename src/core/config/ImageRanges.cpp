#include "config/ImageRanges.h"

#include <algorithm>

namespace {

struct Span {
    std::uint32_t s, e;
};
Span span(const TDatawRec &b) { return {b.Start, std::uint32_t(b.Start) + std::uint32_t(b.Values.size())}; }

// Block {start, values} rebuilt over [newStart, newEnd): own registers first, then the other
// block's registers it gains, zero where neither has one.
void growInto(TDatawRec &keep, const TDatawRec &other, std::uint32_t newStart, std::uint32_t newEnd)
{
    std::vector<std::uint16_t> v(newEnd - newStart, 0);
    const Span o = span(other);
    for (std::uint32_t a = std::max(o.s, newStart); a < std::min(o.e, newEnd); ++a)
        v[a - newStart] = other.Values[a - o.s];
    const Span k = span(keep);
    for (std::uint32_t a = k.s; a < k.e; ++a)
        v[a - newStart] = keep.Values[a - k.s];
    keep.Start = std::uint16_t(newStart);
    keep.Values = std::move(v);
}

// One merge step of block j into block i, as the block-by-block merge has always done it:
// j touching i from behind or holding i's start joins i, i's own registers winning.
bool mergeStep(TDataw &image, std::size_t i, std::size_t j)
{
    bool merged = false;
    Span a = span(image[i]);
    const Span b = span(image[j]);
    if (a.s <= b.s && a.e <= b.e && a.e >= b.s) {
        // The start stays: grow in place, only the registers past the old end come from j.
        TDatawRec &keep = image[i];
        keep.Values.resize(b.e - a.s, 0);
        for (std::uint32_t x = std::max(a.e, b.s); x < b.e; ++x)
            keep.Values[x - a.s] = image[j].Values[x - b.s];
        merged = true;
        a = span(image[i]);
    }
    if (a.s >= b.s && a.e >= b.e && b.e >= a.s) {
        if (b.s < a.s)
            growInto(image[i], image[j], b.s, a.e);
        merged = true;   // same start: j lies inside i and adds nothing
    }
    return merged;
}

} // namespace

// Every block against every later one, in order, as before; merged blocks are dropped at the
// end instead of erased one by one. Images are nearly always sorted by start up to a few
// blocks the pages appended: within that sorted part the scan for a block stops at the first
// block that starts past its end (no later one there can touch it), so the merge is linear.
void Update_diap_cfg(TDataw &image)
{
    const std::size_t n = image.size();
    std::size_t sorted = n ? 1 : 0;
    while (sorted < n && image[sorted - 1].Start <= image[sorted].Start)
        ++sorted;
    std::vector<bool> gone(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (gone[i])
            continue;
        std::size_t j = i + 1;
        for (; j < sorted; ++j) {
            if (std::uint32_t(image[j].Start) > span(image[i]).e)
                break;
            if (!gone[j] && mergeStep(image, i, j))
                gone[j] = true;
        }
        for (j = std::max(i + 1, sorted); j < n; ++j)
            if (!gone[j] && mergeStep(image, i, j))
                gone[j] = true;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (gone[i])
            continue;
        if (out != i)
            image[out] = std::move(image[i]);
        ++out;
    }
    image.resize(out);
}

void SortBlocks(TDataw &image)
{
    // An exchange sort here made large files quadratic.
    std::stable_sort(image.begin(), image.end(), [](const TDatawRec &x, const TDatawRec &y) { return x.Start < y.Start; });
}

namespace imageranges {

bool ensureRanges(TDataw &image, std::initializer_list<RegRange> ranges)
{
    bool appended = false;
    for (const RegRange &r : ranges) {
        bool covered = false;
        for (const TDatawRec &b : image) {
            if (b.Start <= r.start && std::size_t(b.Start) + b.Values.size() >= std::size_t(r.start) + std::size_t(r.count)) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            image.push_back(TDatawRec{r.start, std::vector<std::uint16_t>(std::size_t(r.count), 0)});
            appended = true;
        }
    }
    if (appended)
        Update_diap_cfg(image);
    return appended;
}

std::optional<std::vector<std::uint16_t>> copyWindow(const TDataw &image, std::uint32_t start, int count)
{
    std::vector<std::uint16_t> values(std::size_t(count), 0);
    std::vector<bool> present(std::size_t(count), false);
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k) {
            const std::uint32_t a = std::uint32_t(b.Start) + std::uint32_t(k);
            if (a >= start && a < start + std::uint32_t(count)) {
                values[a - start] = b.Values[k];
                present[a - start] = true;
            }
        }
    for (bool p : present)
        if (!p)
            return std::nullopt;
    return values;
}

void storeWindow(TDataw &image, std::uint32_t start, const std::vector<std::uint16_t> &window)
{
    for (TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k) {
            const std::uint32_t a = std::uint32_t(b.Start) + std::uint32_t(k);
            if (a >= start && a < start + window.size())
                b.Values[k] = window[a - start];
        }
}

} // namespace imageranges
