#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// Modbus CRC-16 (reflected 0xA001, start 0xFFFF, no final inversion), table driven.
// Sent low byte first; a whole received frame including its CRC checks to 0.
// Chainable: pass the previous result as `init` to continue over more bytes.
std::uint16_t FastCRC16(const std::uint8_t *data, std::size_t length, std::uint16_t init = 0xFFFF);
std::uint16_t FastCRC16(QByteArrayView bytes, std::uint16_t init = 0xFFFF);
std::uint16_t crc16TableEntry(int index);

// The frame with its Modbus CRC appended, low byte first (master and simulated module alike).
QByteArray withCrc(QByteArray frame);
