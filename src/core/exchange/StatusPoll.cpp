#include "exchange/Link.h"
#include "exchange/Routines.h"

bool FReadStatus(Link &, int, std::vector<quint16> &status)
{
    status.clear();
    return false;
}
