#include "live/SerialNumber.h"

QString SerialNumberFromProductCode(const QString &productCode)
{
    // 1-based positions, 0 when absent, exactly as the field has always been filled.
    const qsizetype p = productCode.indexOf(QStringLiteral("(s/n: ")) + 1;
    const qsizetype q = productCode.indexOf(QLatin1Char(')')) + 1;
    const qsizetype count = q - p - 6;
    if (count <= 0)
        return {};
    return productCode.mid(p + 5, count);
}

QString AutoSerialNumberText(qint64 counter)
{
    return QStringLiteral("00") + QString::number(counter);
}
