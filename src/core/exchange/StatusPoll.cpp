#include "exchange/Link.h"
#include "exchange/Request.h"
#include "exchange/Routines.h"
#include "service/ModuleTypes.h"

bool FReadStatus(Link &link, ModuleType moduleType, std::vector<quint16> &status)
{
    link.setBusy(true);
    if (moduleType == ModuleType::Undefined)
        return false;   // Busy stays set: an unknown module has no status to decode
    const int n = ModuleInfo(moduleType).statusRegisters;
    status.assign(std::size_t(n), 0);

    const QByteArray req = rtu::readRegisters(link.address(), 0x0000, quint16(n));
    // Address, function and byte count are checked before the values are read; that check
    // writes no line.
    const CheckPolicy checks{.header = HeaderCheck::Rejecting,
                             .expected = QByteArray(req.left(2)).append(char(2 * n)),
                             .headerAt = HeaderAt::AfterFirstRead,
                             .headerLine = false};
    const bool done = retry(link, AttemptLimit::Read, BreakCheck::WaitOut, [&] {
        link.setProgress(0);
        const Answer a = link.transact(req, AnswerShape::inTwoReads(5, 2 * n), checks);
        if (!a.ok)
            return false;
        status = rtu::registerValues(a.bytes, n);
        link.addGood();
        return true;
    });
    link.setBusy(false);
    return done;
}
