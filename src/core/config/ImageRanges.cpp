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

} // namespace

void Update_diap_cfg(TDataw &image)
{
    for (std::size_t i = 0; i < image.size(); ++i) {
        std::size_t j = i + 1;
        while (j < image.size()) {
            bool merged = false;
            Span a = span(image[i]);
            const Span b = span(image[j]);
            if (a.s <= b.s && a.e <= b.e && a.e >= b.s) {
                growInto(image[i], image[j], a.s, b.e);
                merged = true;
                a = span(image[i]);
            }
            if (a.s >= b.s && a.e >= b.e && b.e >= a.s) {
                growInto(image[i], image[j], b.s, a.e);
                merged = true;
            }
            if (merged)
                image.erase(image.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
    }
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
