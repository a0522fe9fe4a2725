#include "exchange/Frame.h"

#include "service/Crc.h"

#include <cmath>

int pauseBeforeSendMs(quint32 baud)
{
    if (baud == 0)
        return 10;
    const double q = 28000.0 / double(baud);
    // Round half to even: 28000/baud is exactly .5 for some rates (e.g. 11200 -> 2.5 -> 2).
    double r = std::floor(q);
    const double frac = q - r;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return std::max(10, int(r));
}
