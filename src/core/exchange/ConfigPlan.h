#pragma once
#include "config/TDataw.h"

#include <QStringList>

#include <algorithm>
#include <cstddef>

// Pure planning of the configuration transfer: chunk sizes and the read-range adjustment
// by the module's own descriptor counts.
namespace cfgplan {

inline constexpr int kWriteChunk = 123;   // registers per 0x10 request
inline constexpr int kReadChunk = 96;     // registers per 0x03 request

inline constexpr int kIoScannerHeader = 0xC100;
inline constexpr int kIoScannerHeaderSize = 256;
inline constexpr int kIoScannerDescriptors = 0xC200;
inline constexpr int kIoScannerDescriptorSize = 32;
inline constexpr int kIoScannerEnd = 0xD000;
inline constexpr int kIossd = 0xE800;
inline constexpr int kIossdUnit = 16;

// A retry sends half, a quarter, ... of the chunk; with few registers left this reaches 0 and
// the zero-count request goes out (and fails) all the same.
inline int chunkSize(int limit, std::size_t remaining, int attempt)
{
    const int n = int(std::min<std::size_t>(std::size_t(limit), remaining));
    return attempt >= 31 ? 0 : n >> attempt;
}

inline bool ioScannerCountValid(int count) { return count >= 1 && count <= 112; }
inline bool iossdCountValid(int count) { return count >= 1 && count <= 63; }

// Sizes the IO Scanner (0xC100 header, 0xC200 descriptors) and IOSSD (0xE800) areas of the
// ranges to read by the module's counts (0 or out of range = invalid: the area is cut or
// dropped), removes erroneous ranges inside the IO Scanner area and appends missing areas.
// A block reaching past 0xCFFF is first split at 0xD000 so the areas after it are kept.
// Returns the log lines ("Найден ошибочный диапазон: C180: 0080").
QStringList AdjustReadRanges(TDataw &image, int ioScannerCount, int iossdCount);

} // namespace cfgplan
