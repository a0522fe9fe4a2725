/*
 * Checksums for the identification table, and their hexadecimal text.
 */
#include "exchange/CheckSums.h"

#include "config/ConfigText.h"
#include "service/Crc.h"

quint16 CrcOs(const std::array<QByteArray, 7> &deviceId)
{
    QByteArray all;
    for (const QByteArray &t : deviceId)
        all += t;
    // When every text is empty there is nothing to hash, so 0xFFFF is returned.
    return all.isEmpty() ? 0xFFFF : FastCRC16(all);
}

std::optional<quint16> CrcConfigRow(const TDataw &image)
{
    if (image.empty())
        return std::nullopt;
    return CrcConfig(image);
}

QString crcText(quint16 crc)
{
    // Zero-padded, so 0x1A2 gives "01A2".
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}
