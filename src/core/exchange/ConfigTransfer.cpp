#include "exchange/Link.h"
#include "exchange/Routines.h"

bool FWriteCfg(Link &, const TDataw &)
{
    detailedLog(QStringLiteral("FWriteCfg: not implemented"));
    return false;
}

bool FReadCfg(Link &, TDataw &, int, bool)
{
    detailedLog(QStringLiteral("FReadCfg: not implemented"));
    return false;
}
