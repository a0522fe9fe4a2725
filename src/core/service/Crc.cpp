/*
 * Computes the Modbus CRC-16 with a 256-entry table built at compile time, one lookup per byte,
 * and appends it to frames low byte first; withCrc uses the default start.
 */
#include "Crc.h"

#include <array>

namespace {
constexpr std::array<std::uint16_t, 256> makeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t v = std::uint16_t(i);
        for (int b = 0; b < 8; ++b)
            v = (v & 1) ? std::uint16_t((v >> 1) ^ 0xA001) : std::uint16_t(v >> 1);
        t[i] = v;
    }
    return t;
}
constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0xC0C1);
} // namespace

std::uint16_t FastCRC16(const std::uint8_t *data, std::size_t length, std::uint16_t init)
{
    std::uint16_t crc = init;
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

std::uint16_t FastCRC16(QByteArrayView bytes, std::uint16_t init)
{
    return FastCRC16(reinterpret_cast<const std::uint8_t *>(bytes.data()), std::size_t(bytes.size()), init);
}

// The index is masked, so any int is in range: 257 reads entry 1.
std::uint16_t crc16TableEntry(int index) { return kTable[std::size_t(index & 0xFF)]; }

QByteArray withCrc(QByteArray frame)
{
    const std::uint16_t crc = FastCRC16(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}
