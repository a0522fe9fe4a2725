#include "exchange/CheckSums.h"

#include "service/Crc.h"

quint16 CrcOs(const std::array<QByteArray, 7> &deviceId)
{
    QByteArray all;
    for (const QByteArray &t : deviceId)
        all += t;
    return all.isEmpty() ? 0xFFFF : FastCRC16(all);
}

std::optional<quint16> CrcConfig(const TDataw &image)
{
    if (image.empty())
        return std::nullopt;
    QByteArray text;
    for (const TDatawRec &b : image) {
        text += QByteArray::number(b.Start, 16).rightJustified(4, '0').toUpper();
        for (quint16 v : b.Values)
            text += QByteArray::number(v, 16).rightJustified(4, '0').toUpper();
    }
    return FastCRC16(text);
}

QString crcText(quint16 crc)
{
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}
