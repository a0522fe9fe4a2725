#pragma once
#include "config/RegisterMap.h"

#include <QString>

#include <array>
#include <cstdint>

// One IO Scanner descriptor in memory; also the payload of the device and descriptor nodes.
struct TIODevice {
    std::uint8_t deviceType = 0;
    std::uint8_t deviceAddress = 0;
    std::uint8_t number = 0;
    bool enabled = false;
    bool priority = false;
    bool notLocal = false;   // flags bit 6
    bool onPort = false;     // flags bit 7
    bool read = false;
    bool write = false;
    bool keepLast = false;
    bool logByTime = false;
    bool logByChange = false;
    std::uint32_t timeOut = 0;   // 16 bits stored
    std::uint8_t dataType = 0;
    std::uint16_t masterAddress = 0;
    std::uint16_t slaveAddress = 0;
    std::uint8_t length = 0;
    std::array<std::uint8_t, 16> periodTable{};
    std::array<std::uint8_t, 32> changeTable{};
    bool alternative = false;

    friend bool operator==(const TIODevice &, const TIODevice &) = default;
};

namespace ioscanner {

constexpr int kMaxDescriptors = regmap::kIoScannerMaxDescriptors;
constexpr std::uint32_t kHeader = regmap::kIoScannerHeader.first;
constexpr std::uint32_t kComment = regmap::kIoScannerComment.first;
constexpr int kCommentBytes = 448;
constexpr std::uint32_t kDescriptors = regmap::kIoScannerDescriptors;
constexpr std::uint32_t kAreaEnd = regmap::kIoScanner.end();
constexpr int kDescriptorRegs = regmap::kIoScannerDescriptorRegs;

enum DataType : std::uint8_t { Bit = 0, GroupBits, Word, Int16, Dword, Int32, Float, Struct };

// "Bit" … "Struct", "Неопределенно" for any code above 7.
QString dataTypeName(int code);
// Maximum length of a type (in 32-bit items for Dword/Int32/Float); 0 for unknown codes.
int dataTypeMax(int code);
inline bool isDoubleType(int code) { return code >= Dword && code <= Float; }

// "ModBus-устройство(0)"; codes without a list item keep their number visible.
QString deviceTypeText(int code);

QString deviceCaption(const TIODevice &rec);
QString descriptorCaption(const TIODevice &rec);

// Register image of a descriptor and back. The group decides bits 6/7 and the parent device
// the device word, so both are given by the caller.
std::array<std::uint16_t, kDescriptorRegs> encodeDescriptor(const TIODevice &rec, std::uint16_t groupBits,
                                                            std::uint16_t deviceWord);
TIODevice decodeDescriptor(const std::uint16_t *regs, std::uint8_t number);

} // namespace ioscanner
