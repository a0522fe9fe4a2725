#include "exchange/Link.h"
#include "exchange/Routines.h"

bool FWritePO(Link &, const TDataToWrite &)
{
    detailedLog(QStringLiteral("FWritePO: not implemented"));
    return false;
}
