#pragma once
#include "config/RegisterMap.h"
#include "config/TDataw.h"

#include <QStringList>


// Pure planning of the configuration transfer: chunk limits and the read-range adjustment
// by the module's own descriptor counts.
namespace cfgplan {

inline constexpr int kWriteChunk = 123;   // registers per 0x10 request
inline constexpr int kReadChunk = 96;     // registers per 0x03 request

inline constexpr int kIoScannerHeader = regmap::kIoScanner.first;
inline constexpr int kIoScannerHeaderSize = regmap::kIoScannerHeaderBlock;
inline constexpr int kIoScannerDescriptors = regmap::kIoScannerDescriptors;
inline constexpr int kIoScannerDescriptorSize = regmap::kIoScannerDescriptorRegs;
inline constexpr int kIoScannerEnd = int(regmap::kIoScanner.end());
inline constexpr int kIossd = regmap::kIossd.first;
inline constexpr int kIossdUnit = regmap::kIossdDescriptorRegs;

using regmap::ioScannerCountValid;
using regmap::iossdCountValid;

// Sizes the IO Scanner (0xC100 header, 0xC200 descriptors) and IOSSD (0xE800) areas of the
// ranges to read by the module's counts (0 or out of range = invalid: the area is cut or
// dropped), removes erroneous ranges inside the IO Scanner area and appends missing areas.
// A block reaching past 0xCFFF is first split at 0xD000 so the areas after it are kept.
// Returns the log lines ("Найден ошибочный диапазон: C180: 0080").
QStringList AdjustReadRanges(TDataw &image, int ioScannerCount, int iossdCount);

} // namespace cfgplan
