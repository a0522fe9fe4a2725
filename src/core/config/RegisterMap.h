#pragma once
#include <cstdint>

// The configuration areas of the controllers: 16-bit register addresses of the image.
// `first`/`last` are inclusive; `end` is the first register after an area.
namespace regmap {

struct Area {
    std::uint16_t first;
    std::uint16_t last;
    constexpr std::uint32_t end() const { return std::uint32_t(last) + 1; }
    constexpr std::uint32_t size() const { return end() - first; }
    constexpr bool contains(std::uint32_t reg) const { return reg >= first && reg <= last; }
};

inline constexpr Area kSystem{0xC001, 0xC002};
inline constexpr Area kSystemBus{0xC020, 0xC02B};    // ZeBus link
inline constexpr Area kPortLink{0xC040, 0xC04C};     // serial port or radio modem
// PV-X inputs and outputs.
inline constexpr Area kPvxAnalogInputs{0xC050, 0xC057};
inline constexpr Area kPvxDiscreteInputs{0xC060, 0xC08F};
inline constexpr Area kPvxOutputs{0xC090, 0xC097};
// I/O modules keep their parameters from here on.
inline constexpr std::uint16_t kModuleParameters = 0xC060;
inline constexpr Area kRetransmissionV1{0xC080, 0xC0FF};
inline constexpr Area kRetransmissionExtended{0xD000, 0xD3FF};

// IO Scanner: header (the low byte of its second register is the descriptor count), comment,
// descriptors of 32 registers.
inline constexpr Area kIoScanner{0xC100, 0xCFFF};
inline constexpr Area kIoScannerHeader{0xC100, 0xC101};
inline constexpr std::uint16_t kIoScannerCount = 0xC101;
inline constexpr Area kIoScannerComment{0xC120, 0xC1FF};
inline constexpr std::uint16_t kIoScannerDescriptors = 0xC200;
inline constexpr int kIoScannerDescriptorRegs = 32;
inline constexpr int kIoScannerMaxDescriptors = 112;
// What a configuration read takes for the header (up to the descriptors).
inline constexpr int kIoScannerHeaderBlock = kIoScannerDescriptors - kIoScanner.first;

// IOSSD: a header of 16 registers (its first is the descriptor count), descriptors of 16.
inline constexpr Area kIossd{0xE800, 0xEBFF};
inline constexpr std::uint16_t kIossdCount = 0xE800;
inline constexpr int kIossdHeaderRegs = 16;
inline constexpr int kIossdDescriptorRegs = 16;
inline constexpr int kIossdMaxDescriptors = 63;

inline constexpr bool ioScannerCountValid(int count) { return count >= 1 && count <= kIoScannerMaxDescriptors; }
inline constexpr bool iossdCountValid(int count) { return count >= 1 && count <= kIossdMaxDescriptors; }

} // namespace regmap
