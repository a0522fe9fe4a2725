#pragma once
#include <QByteArray>
#include <cstdint>
#include <vector>

// One contiguous piece of a firmware image. A type-4 (extended linear address) piece carries
// the upper 16 address bits, most significant byte first, for the data pieces after it.
struct TDataToWriteRec {
    std::uint16_t Offset = 0;
    std::uint8_t RecType = 0;
    QByteArray Data;

    friend bool operator==(const TDataToWriteRec &, const TDataToWriteRec &) = default;
};

using TDataToWrite = std::vector<TDataToWriteRec>;
