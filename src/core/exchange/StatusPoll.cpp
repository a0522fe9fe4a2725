#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "service/ModuleTypes.h"

bool FReadStatus(Link &link, int moduleType, std::vector<quint16> &status)
{
    link.setBusy(true);
    if (moduleType == kUndefinedModule)
        return false;   // Busy stays set: an unknown module has no status to decode
    const int n = ModuleInfo(moduleType).statusRegisters;
    status.assign(std::size_t(n), 0);

    QByteArray req;
    req.append(char(link.address())).append(char(0x03)).append(char(0)).append(char(0));
    req.append(char(n >> 8)).append(char(n & 0xFF));

    bool done = false;
    for (int attempt = 0; !done && attempt < link.tryCntRead() && !link.cancelled();) {
        if (link.breakHeld())
            continue;
        ++attempt;
        link.setProgress(0);
        link.sendRequest(req);
        bool ok = false;
        const QByteArray head = link.readExact(5, &ok);
        if (!ok)
            continue;
        if (quint8(head[0]) != link.address() || quint8(head[1]) != 0x03 || quint8(head[2]) != quint8(2 * n)) {
            link.addError();   // no log line for this check
            continue;
        }
        const QByteArray body = link.readExact(2 * n, &ok);
        if (!ok)
            continue;
        const QByteArray frame = head + body;
        if (!link.checkCrc(frame))
            continue;
        for (int k = 0; k < n; ++k)
            status[std::size_t(k)] = quint16(quint8(frame[3 + 2 * k]) << 8 | quint8(frame[4 + 2 * k]));
        link.addGood();
        done = true;
    }
    link.setBusy(false);
    return done;
}
