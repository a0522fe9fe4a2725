#pragma once
#include "config/TDataw.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// "CRC OS": FastCRC16 over the seven identification texts, concatenated without separators.
quint16 CrcOs(const std::array<QByteArray, 7> &deviceId);
// "CRC Config": FastCRC16 over the text of every block (start, then each value, 4 upper-case
// hex digits each); none for an empty image.
std::optional<quint16> CrcConfig(const TDataw &image);
// 4 upper-case hexadecimal digits.
QString crcText(quint16 crc);
