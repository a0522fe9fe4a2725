#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "service/Cp1251.h"

QString IdentStore::text(int id) const
{
    return id >= 0 && id < 7 ? cp1251::decode(DeviceId[std::size_t(id)]) : QString();
}

bool FReadDeviceId(Link &, IdentStore &ident)
{
    ident.Online = false;
    return false;
}
