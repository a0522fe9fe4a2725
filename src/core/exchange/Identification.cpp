#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "service/Cp1251.h"
#include "service/ModuleTypes.h"

#include <bitset>

QString IdentStore::text(int id) const
{
    return id >= 0 && id < 7 ? cp1251::decode(DeviceId[std::size_t(id)]) : QString();
}

namespace {
constexpr int kHeadSize = 8;
constexpr int kMaxAnswer = 253;   // bytes before the CRC a Device Identification answer may carry
constexpr int kMaxObjects = 7;

// Reads one answer after its request went out; on success appends (id, text) pairs to `objects`.
bool readIdentAnswer(Link &link, const QByteArray &req, std::vector<std::pair<int, QByteArray>> &objects)
{
    bool ok = false;
    QByteArray frame = link.readExact(kHeadSize, &ok, false);
    if (!ok)
        return false;
    const int announced = quint8(frame[7]);
    for (int i = 0; i < announced; ++i) {
        const QByteArray head = link.readExact(2, &ok, false);
        if (!ok)
            return false;
        frame += head;
        const int length = quint8(head[1]);
        if (frame.size() + length > kMaxAnswer)
            return false;
        frame += link.readExact(length, &ok, false);
        if (!ok)
            return false;
    }
    frame += link.readExact(2, &ok, false);
    if (!ok || !link.checkCrc(frame, false) || !link.checkEcho(req, frame, 4, true, false))
        return false;
    if (announced > kMaxObjects)
        return false;
    int at = kHeadSize;
    for (int i = 0; i < announced; ++i) {
        const int id = quint8(frame[at]);
        const int length = quint8(frame[at + 1]);
        objects.emplace_back(id, frame.mid(at + 2, length));
        at += 2 + length;
    }
    return true;
}
} // namespace

bool FReadDeviceId(Link &link, IdentStore &ident)
{
    std::bitset<7> received;
    int o = 0;
    bool ok = false;
    for (;;) {
        while (o <= 6 && received[std::size_t(o)])
            ++o;
        if (o > 6)
            break;
        const char readCode = o < 3 ? 1 : 2;
        QByteArray req;
        req.append(char(link.address())).append(char(0x2B)).append(char(0x0E)).append(readCode).append(char(o));
        link.sendRequest(req);
        std::vector<std::pair<int, QByteArray>> objects;
        if (!readIdentAnswer(link, req, objects))
            break;
        ok = true;
        bool gotNew = false;
        for (const auto &[id, text] : objects) {
            if (id > 6)
                continue;   // no place for it in the store
            gotNew = gotNew || !received[std::size_t(id)];
            ident.DeviceId[std::size_t(id)] = text.left(255);
            received[std::size_t(id)] = true;
            o = id;
        }
        // An answer that brings no new object would make us ask the same thing forever.
        if (!gotNew)
            break;
    }
    ident.Online = ok;
    if (ok) {
        link.addGood();
        ident.ModuleType = MatchModuleType(cp1251::decode(ident.DeviceId[5]));
        ident.Identified = ident.ModuleType != kUndefinedModule;
    } else {
        link.addError();
    }
    return ok;
}
