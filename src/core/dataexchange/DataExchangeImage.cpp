/*
 * Implements register lookup and editing over the block list of an image, where blocks may
 * overlap. Reads take the first block that holds an address, while writes reach every block that
 * holds it, so overlapping copies stay equal. growBlock and cutBlock reshape one block and keep
 * every other register at its address. hex and clampText are text helpers for the page fields.
 */
#include "dataexchange/DataExchangeImage.h"

#include <algorithm>

namespace dximage {

int findFirst(const TDataw &image, std::uint32_t addr)
{
    for (std::size_t i = 0; i < image.size(); ++i)
        if (holds(image[i], addr))
            return int(i);
    return -1;
}

int findLast(const TDataw &image, std::uint32_t addr)
{
    // The post-decrement test walks indices from size-1 down to 0 without unsigned underflow; with
    // an empty image the body never runs.
    for (std::size_t i = image.size(); i-- > 0;)
        if (holds(image[i], addr))
            return int(i);
    return -1;
}

std::optional<std::uint16_t> reg(const TDataw &image, std::uint32_t addr)
{
    const int i = findFirst(image, addr);
    if (i < 0)
        return std::nullopt;
    // The first holding block wins. With blocks {0xC000, 4 values} and {0xC002, 4 values},
    // reg(0xC003) returns Values[3] of the first block.
    return image[std::size_t(i)].Values[addr - image[std::size_t(i)].Start];
}

bool setReg(TDataw &image, std::uint32_t addr, std::uint16_t value)
{
    bool any = false;
    for (auto &b : image)
        if (holds(b, addr)) {
            b.Values[addr - b.Start] = value;
            any = true;
        }
    return any;
}

int growBlock(TDataw &image, int idx, std::uint32_t newEnd)
{
    const std::uint32_t oldEnd = blockEnd(image[std::size_t(idx)]);
    // A request that is not longer than the block leaves the image as it is, so this never shrinks
    // a block.
    if (newEnd <= oldEnd)
        return idx;
    // Worked on a copy because the image is rebuilt below. A block at 0xC100 with 2 values grown
    // to newEnd 0xC105 gets 5 values, and indices 2..4 start at 0.
    TDatawRec grown = image[std::size_t(idx)];
    grown.Values.resize(newEnd - grown.Start, 0);

    TDataw out;
    out.reserve(image.size() + 1);
    int newIdx = -1;
    for (std::size_t j = 0; j < image.size(); ++j) {
        const TDatawRec &b = image[j];
        if (int(j) == idx) {
            newIdx = int(out.size());
            out.push_back({});   // filled below, once every other block has given up its registers
            continue;
        }
        // This is the overlap of b with the added range [oldEnd, newEnd). If oldEnd is 0xC102 and
        // b starts at 0xC104 with 3 values, then lo is 0xC104 and hi is 0xC105. Register 0xC104
        // moves into the grown block, and 0xC105..0xC106 stay behind as a block starting at
        // 0xC105.
        const std::uint32_t lo = std::max<std::uint32_t>(b.Start, oldEnd);
        const std::uint32_t hi = std::min<std::uint32_t>(blockEnd(b), newEnd);
        if (lo >= hi) {
            out.push_back(b);
            continue;
        }
        for (std::uint32_t a = lo; a < hi; ++a)
            grown.Values[a - grown.Start] = b.Values[a - b.Start];
        // The part of b before the added range and the part after it are kept as separate blocks
        // at b's position. A block spanning the whole range splits in two, which is why the
        // reserve allows one extra block.
        if (b.Start < lo)
            out.push_back({b.Start, {b.Values.begin(), b.Values.begin() + (lo - b.Start)}});
        if (blockEnd(b) > hi)
            out.push_back({std::uint16_t(hi), {b.Values.begin() + (hi - b.Start), b.Values.end()}});
    }
    // The grown block returns to its original position, so the relative order of all blocks is
    // kept.
    out[std::size_t(newIdx)] = std::move(grown);
    image = std::move(out);
    return newIdx;
}

int cutBlock(TDataw &image, int idx, std::uint32_t from, std::uint32_t to)
{
    TDatawRec &b = image[std::size_t(idx)];
    const std::uint32_t end = blockEnd(b);
    // The range is clipped to the block; an empty or disjoint range changes nothing.
    from = std::max<std::uint32_t>(from, b.Start);
    to = std::min(to, end);
    if (from >= to)
        return idx;
    TDatawRec tail;
    const bool hasTail = to < end;
    if (hasTail)
        tail = {std::uint16_t(to), {b.Values.begin() + (to - b.Start), b.Values.end()}};
    // The tail is copied before this truncation drops its values. The insert comes last because it
    // can reallocate the image and invalidate the reference b.
    b.Values.resize(from - b.Start);
    if (hasTail)
        image.insert(image.begin() + idx + 1, std::move(tail));
    return idx;
}

QString hex(std::uint32_t value, int digits)
{
    // hex(0xC1, 4) gives "00C1". A value with more digits than asked is not cut.
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

std::uint64_t clampText(const QString &text, std::uint64_t max)
{
    const QString t = text.trimmed();
    // A leading minus short-circuits to 0 before any parse.
    if (t.startsWith(QLatin1Char('-')))
        return 0;
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok);
    if (!ok) {
        // A run of digits too long for 64 bits is still "above the maximum".
        const bool digits = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
        return digits ? max : 0;
    }
    // clampText(" 300 ", 255) trims, parses 300 and returns 255.
    return std::min<std::uint64_t>(v, max);
}

} // namespace dximage
