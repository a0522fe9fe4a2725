#include "exchange/Link.h"
#include "exchange/Routines.h"

bool FWriteCmd(Link &, quint8)
{
    detailedLog(QStringLiteral("FWriteCmd: not implemented"));
    return false;
}

bool FZeroCounters(Link &, int)
{
    detailedLog(QStringLiteral("FZeroCounters: not implemented"));
    return false;
}

bool FWriteVar1(Link &, qint16)
{
    detailedLog(QStringLiteral("FWriteVar1: not implemented"));
    return false;
}

bool FWriteVar2(Link &, qint16)
{
    detailedLog(QStringLiteral("FWriteVar2: not implemented"));
    return false;
}

bool FWrite_SN(Link &, const QString &)
{
    detailedLog(QStringLiteral("FWrite_SN: not implemented"));
    return false;
}

bool FWrite_RT(Link &, const std::array<quint8, 8> &)
{
    detailedLog(QStringLiteral("FWrite_RT: not implemented"));
    return false;
}
