/*
 * Converts IO Scanner descriptors between the in-memory TIODevice record, the captions shown in
 * the tree and the register image. encodeDescriptor packs flags, addresses, type and length and
 * the two logging tables into consecutive registers. decodeDescriptor reverses that packing. The
 * type tables here clamp lengths in both directions, so a stored length never exceeds the type's
 * maximum.
 */
#include "dataexchange/IoScannerTypes.h"

#include "dataexchange/DataExchangeImage.h"

#include <algorithm>

namespace ioscanner {

namespace {
// Index 8 is the fallback name for any code outside 0..7.
const std::array<const char *, 9> kTypeNames = {"Bit", "GroupBits", "Word", "Int16", "Dword",
                                                "Int32", "Float", "Struct", "Неопределенно"};
// Maximum length per type code 0..7, in the same order as the DataType enum.
constexpr std::array<int, 8> kTypeMax = {256, 16, 16, 16, 8, 8, 8, 125};
} // namespace

QString dataTypeName(int code)
{
    // Negative codes and codes above 7 both fall to the fallback name at index 8.
    return QString::fromUtf8(kTypeNames[std::size_t(code >= 0 && code <= 7 ? code : 8)]);
}

int dataTypeMax(int code)
{
    return code >= 0 && code <= 7 ? kTypeMax[std::size_t(code)] : 0;
}

QString deviceTypeText(int code)
{
    if (code == 0)
        return QStringLiteral("ModBus-устройство(0)");
    return QStringLiteral("Устройство(%1)").arg(code);
}

QString deviceCaption(const TIODevice &rec)
{
    return deviceTypeText(rec.deviceType) + QStringLiteral(", RTU=") + QString::number(rec.deviceAddress);
}

QString descriptorCaption(const TIODevice &rec)
{
    const QString head = QString::number(rec.number) + QStringLiteral(", ") + dataTypeName(rec.dataType)
        + QStringLiteral(", M:") + dximage::hex(rec.masterAddress, 4) + QStringLiteral("h");
    // With neither read nor write set, the caption omits the direction and slave address.
    if (!rec.read && !rec.write)
        return head + QStringLiteral(", ") + QString::number(rec.length);
    const QString dir = rec.read && rec.write ? QStringLiteral("<>") : rec.read ? QStringLiteral("<") : QStringLiteral(">");
    return head + QStringLiteral(" ") + dir + QStringLiteral(" S:") + dximage::hex(rec.slaveAddress, 4)
        + QStringLiteral("h, ") + QString::number(rec.length);
}

std::array<std::uint16_t, kDescriptorRegs> encodeDescriptor(const TIODevice &rec, std::uint16_t groupBits,
                                                            std::uint16_t deviceWord)
{
    std::array<std::uint16_t, kDescriptorRegs> r{};
    // Only bits 6 and 7 come from the group, so the record's own notLocal and onPort flags are not
    // written here.
    std::uint16_t flags = groupBits & 0xC0;
    // Bit 0 is inverted: set means disabled.
    flags |= rec.enabled ? 0 : 0x0001;
    flags |= rec.priority ? 0x0010 : 0;
    flags |= rec.read ? 0x0100 : 0;
    flags |= rec.write ? 0x0200 : 0;
    flags |= rec.alternative ? 0x0400 : 0;
    flags |= rec.keepLast ? 0x0800 : 0;
    flags |= rec.logByTime ? 0x1000 : 0;
    flags |= rec.logByChange ? 0x2000 : 0;
    r[0] = flags;
    r[1] = std::uint16_t(rec.timeOut);
    r[4] = deviceWord;
    r[5] = rec.slaveAddress;
    r[6] = rec.masterAddress;
    // Never let an uncut length spill past the item-count bits of +7.
    const int len = std::min<int>(rec.length, dataTypeMax(rec.dataType));
    // The type sits in the low byte and the length above it, shifted one bit further for 32-bit
    // types. Word (2) of length 10 gives 2 + 10*256 = 0x0A02. Float (6) of length 8 gives 6 +
    // 8*512 = 0x1006.
    r[7] = std::uint16_t(rec.dataType + len * (isDoubleType(rec.dataType) ? 512 : 256));
    // Each register packs two table bytes, the even one in the low byte: bytes 3 and 7 give
    // 0x0703.
    for (int i = 0; i < 8; ++i)
        r[std::size_t(8 + i)] = std::uint16_t(rec.periodTable[std::size_t(2 * i)] | rec.periodTable[std::size_t(2 * i + 1)] << 8);
    for (int i = 0; i < 16; ++i)
        r[std::size_t(16 + i)] = std::uint16_t(rec.changeTable[std::size_t(2 * i)] | rec.changeTable[std::size_t(2 * i + 1)] << 8);
    return r;
}

// regs must point at a whole descriptor of at least 32 registers. The number is supplied by the
// caller because it is not stored in the registers.
TIODevice decodeDescriptor(const std::uint16_t *regs, std::uint8_t number)
{
    TIODevice d;
    const std::uint16_t f = regs[0];
    d.number = number;
    d.enabled = !(f & 0x0001);
    d.priority = f & 0x0010;
    d.notLocal = f & 0x0040;
    d.onPort = f & 0x0080;
    d.read = f & 0x0100;
    d.write = f & 0x0200;
    d.alternative = f & 0x0400;
    d.keepLast = f & 0x0800;
    d.logByTime = f & 0x1000;
    d.logByChange = f & 0x2000;
    d.timeOut = regs[1];
    d.deviceType = std::uint8_t(regs[4] >> 8);
    d.deviceAddress = std::uint8_t(regs[4] & 0xFF);
    d.slaveAddress = regs[5];
    d.masterAddress = regs[6];
    d.dataType = std::uint8_t(regs[7] & 0xFF);
    // The shift mirrors the encoding, 9 bits for 32-bit types and 8 for the rest. With 0x1006 the
    // type is 6, a double type, so the length is 0x1006 >> 9 = 8.
    const int stored = isDoubleType(d.dataType) ? regs[7] >> 9 : regs[7] >> 8;
    // Unknown type codes have a maximum of 0, so their length decodes as 0.
    d.length = std::uint8_t(std::min(stored, dataTypeMax(d.dataType)));
    // The tables are read only when their logging flag is set; otherwise they keep their zero
    // defaults, even if the registers hold data.
    if (d.logByTime)
        for (int i = 0; i < 8; ++i) {
            d.periodTable[std::size_t(2 * i)] = std::uint8_t(regs[8 + i] & 0xFF);
            d.periodTable[std::size_t(2 * i + 1)] = std::uint8_t(regs[8 + i] >> 8);
        }
    if (d.logByChange)
        for (int i = 0; i < 16; ++i) {
            d.changeTable[std::size_t(2 * i)] = std::uint8_t(regs[16 + i] & 0xFF);
            d.changeTable[std::size_t(2 * i + 1)] = std::uint8_t(regs[16 + i] >> 8);
        }
    return d;
}

} // namespace ioscanner
