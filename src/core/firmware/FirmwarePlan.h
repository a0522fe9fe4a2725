#pragma once
#include "firmware/TDataToWrite.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace firmware {

// Largest Write Program block; each failed attempt on a block halves what the next one sends.
inline constexpr int kBlockLimit = 245;
// Serial-number area of the program memory.
inline constexpr std::uint32_t kSerialNumberAddress = 0x00200000;

inline std::uint32_t targetAddress(std::uint16_t upper, std::uint16_t offset, int position)
{
    return (std::uint32_t(upper) << 16) + offset + std::uint32_t(position);
}

// The upper 16 bits carried by a type-4 piece (most significant byte first).
inline std::uint16_t upperAddress(const TDataToWriteRec &piece)
{
    if (piece.Data.size() < 2)
        return 0;
    return std::uint16_t((std::uint8_t(piece.Data[0]) << 8) | std::uint8_t(piece.Data[1]));
}

// Bytes counted for Progress: the data of every piece, whatever its type.
std::int64_t totalBytes(const TDataToWrite &pieces);

struct Block {
    int piece = 0;    // index into the list
    int position = 0; // first byte within the piece
    int size = 0;
    std::uint32_t address = 0;
    friend bool operator==(const Block &, const Block &) = default;
};

// The blocks a write sends when every first attempt succeeds (type-0 pieces only).
std::vector<Block> planBlocks(const TDataToWrite &pieces);

} // namespace firmware
