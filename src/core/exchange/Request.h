#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <span>
#include <vector>

// Every request the master sends, built in one place: slave address, function, fields.
// The CRC is appended when the request goes out (Link::transact).
namespace rtu {

inline constexpr quint8 kReadRegisters = 0x03;
inline constexpr quint8 kWriteRegisters = 0x10;
inline constexpr quint8 kDeviceId = 0x2B;
inline constexpr quint8 kDeviceIdMei = 0x0E;
inline constexpr quint8 kSetClock = 0x66;
inline constexpr quint8 kService = 0x6C;
inline constexpr quint8 kWriteProgram = 6;   // service sub-codes that carry program memory
inline constexpr quint8 kReadProgram = 7;

// Big-endian 16-bit fields.
void putWord(QByteArray &b, quint16 v);
quint16 wordAt(QByteArrayView b, qsizetype at);

QByteArray readRegisters(quint8 address, quint16 start, quint16 count);
QByteArray writeRegisters(quint8 address, quint16 start, std::span<const quint16> values);
// Read Device Identification: read code 1 (basic objects) or 2 (regular), from object `object`.
QByteArray readDeviceId(quint8 address, quint8 readCode, quint8 object);
QByteArray setClock(quint8 address, const std::array<quint8, 8> &clock);
QByteArray serviceCommand(quint8 address, quint8 subCode);
// The 32-bit program address goes least significant byte first.
QByteArray writeProgram(quint8 address, quint32 programAddress, QByteArrayView data);
// The Read Program request that verifies a Write Program request: its first 8 bytes with sub-code 7.
QByteArray readProgram(const QByteArray &writeRequest);

// The `count` register values of a complete 0x03 answer (address, function, byte count, values, CRC).
std::vector<quint16> registerValues(QByteArrayView answer, int count);

} // namespace rtu
