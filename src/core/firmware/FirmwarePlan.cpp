/*
 * Works out, from a parsed firmware piece list, the total byte count for progress and the blocks a
 * write sends. Type-4 pieces set the upper address used by later data pieces.
 */
#include "firmware/FirmwarePlan.h"

namespace firmware {

std::int64_t totalBytes(const TDataToWrite &pieces)
{
    std::int64_t total = 0;
    for (const TDataToWriteRec &p : pieces)
        total += p.Data.size();
    return total;
}

std::vector<Block> planBlocks(const TDataToWrite &pieces)
{
    std::vector<Block> blocks;
    std::uint16_t upper = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TDataToWriteRec &p = pieces[i];
        if (p.RecType == 4) {
            upper = upperAddress(p);
            continue;
        }
        if (p.RecType != 0)
            continue;
        const int length = int(p.Data.size());
        for (int pos = 0; pos < length;) {
            // A 600-byte piece yields blocks of 245, 245 and 110 bytes at positions 0, 245 and
            // 490.
            const int q = std::min(kBlockLimit, length - pos);
            blocks.push_back(Block{int(i), pos, q, targetAddress(upper, p.Offset, pos)});
            pos += q;
        }
    }
    return blocks;
}

} // namespace firmware
