#pragma once
#include "config/TDataw.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// "CRC OS": FastCRC16 over the seven identification texts, concatenated without separators.
quint16 CrcOs(const std::array<QByteArray, 7> &deviceId);
// "CRC Config" as the identification table shows it: none for an empty image, else
// CrcConfig of the configuration text helpers.
std::optional<quint16> CrcConfigRow(const TDataw &image);
// 4 upper-case hexadecimal digits.
QString crcText(quint16 crc);
