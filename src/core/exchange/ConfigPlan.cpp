/*
 * Adjusts the ranges to read before a controller's configuration is read. Blocks crossing 0xD000
 * are split first. Each block is then walked to size or cut the IO Scanner header, descriptor and
 * IOSSD areas by the module's counts, and blocks starting inside the IO Scanner area, but not at
 * an area start, are logged and dropped. Areas met in no block are appended zero-filled, using the
 * flags that Seen collects across blocks.
 */
#include "exchange/ConfigPlan.h"

namespace cfgplan {

namespace {
QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

struct Seen {
    bool header = false;
    bool descriptors = false;
    bool iossd = false;
};

// Visits the positions of one block that existed when the visit began. Returns false when the
// block is to be removed.
bool visitBlock(TDatawRec &block, int iosCount, int iossdCount, Seen &seen)
{
    // The length is taken once, so positions that a resize below adds are never visited.
    const std::size_t length = block.Values.size();
    const bool iosValid = ioScannerCountValid(iosCount);
    const bool iossdValid = iossdCountValid(iossdCount);
    for (std::size_t p = 0; p < length; ++p) {
        // Computed in size_t, so a block near 0xFFFF cannot wrap and falsely match an area start.
        const std::size_t r = block.Start + p;   // no 16-bit wrap
        if (r == std::size_t(kIoScannerHeader)) {
            seen.header = true;
            if (iosValid) {
                // The block only grows here, so it holds the whole header; a longer block keeps
                // its tail.
                if (block.Values.size() < p + kIoScannerHeaderSize)
                    block.Values.resize(p + kIoScannerHeaderSize, 0);
                continue;
            }
            // An invalid count cuts the block just before the area; if the area is its first
            // position, the whole block goes.
            if (p == 0)
                return false;
            block.Values.resize(p);
            return true;
        }
        if (r == std::size_t(kIoScannerDescriptors)) {
            seen.descriptors = true;
            if (iosValid) {
                // This also shrinks a longer block; for example, with count 3 it ends 3
                // descriptors past p.
                block.Values.resize(p + std::size_t(kIoScannerDescriptorSize * iosCount), 0);
                continue;
            }
            // The cut also drops kIoScannerHeaderSize positions before the descriptors; when p is
            // not above that size, nothing would remain, so the block is removed.
            if (p <= std::size_t(kIoScannerHeaderSize))
                return false;
            block.Values.resize(p - kIoScannerHeaderSize);
            return true;
        }
        if (r == std::size_t(kIossd)) {
            seen.iossd = true;
            if (iossdValid) {
                // Count + 1 units, so count 2 gives 3 * kIossdUnit registers.
                block.Values.resize(p + std::size_t(kIossdUnit * (iossdCount + 1)), 0);
                continue;
            }
            if (p == 0)
                return false;
            block.Values.resize(p);
            return true;
        }
    }
    return true;
}

// Start stays unchanged by visitBlock, so this sees the block's original start.
bool erroneous(const TDatawRec &block)
{
    const int s = block.Start;
    return (s > kIoScannerHeader && s < kIoScannerDescriptors) || (s > kIoScannerDescriptors && s < kIoScannerEnd);
}


// A block running from the IO Scanner area on past 0xCFFF (blocks merged by the range list) is
// split at 0xD000, so sizing or cutting the descriptor area cannot drop the registers after it
// (the extended retransmission table, IOSSD).
void splitAtIoScannerEnd(TDataw &image)
{
    // The inserted tail starts at 0xD000, so the next pass skips it.
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::size_t start = image[i].Start;
        const std::size_t end = start + image[i].Values.size();
        if (start >= std::size_t(kIoScannerEnd) || end <= std::size_t(kIoScannerEnd))
            continue;
        // For example, start 0xCF00 with 0x200 values keeps 0x100, and the tail gets 0x100 at
        // 0xD000.
        const auto cut = image[i].Values.begin() + std::ptrdiff_t(kIoScannerEnd - start);
        TDatawRec tail{std::uint16_t(kIoScannerEnd), std::vector<std::uint16_t>(cut, image[i].Values.end())};
        image[i].Values.erase(cut, image[i].Values.end());
        image.insert(image.begin() + std::ptrdiff_t(i + 1), std::move(tail));
    }
}
} // namespace

QStringList AdjustReadRanges(TDataw &image, int ioScannerCount, int iossdCount)
{
    QStringList log;
    Seen seen;
    // Splitting must come first, or sizing the descriptors would cut the registers past 0xD000.
    splitAtIoScannerEnd(image);
    // i advances only for a kept block; after an erase, the same index holds the next block.
    for (std::size_t i = 0; i < image.size();) {
        TDatawRec &block = image[i];
        if (!visitBlock(block, ioScannerCount, iossdCount, seen)) {
            image.erase(image.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (erroneous(block)) {
            log << QStringLiteral("Найден ошибочный диапазон: ") + hex4(block.Start) + QStringLiteral(": ")
                       + hex4(unsigned(block.Values.size()));
            image.erase(image.begin() + std::ptrdiff_t(i));
            continue;
        }
        ++i;
    }
    // Missing areas go after all existing blocks.
    if (!seen.header && ioScannerCountValid(ioScannerCount))
        image.push_back({std::uint16_t(kIoScannerHeader), std::vector<std::uint16_t>(kIoScannerHeaderSize, 0)});
    if (!seen.descriptors && ioScannerCountValid(ioScannerCount))
        image.push_back({std::uint16_t(kIoScannerDescriptors),
                         std::vector<std::uint16_t>(std::size_t(kIoScannerDescriptorSize * ioScannerCount), 0)});
    if (!seen.iossd && iossdCountValid(iossdCount))
        image.push_back({std::uint16_t(kIossd), std::vector<std::uint16_t>(std::size_t(kIossdUnit * (iossdCount + 1)), 0)});
    return log;
}

} // namespace cfgplan
