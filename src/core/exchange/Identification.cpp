#include "exchange/Link.h"
#include "exchange/Request.h"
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

// The 8-byte head, then per announced object its id and length and its text, then the CRC:
// how many bytes are still to come after `frame`; -1 when an object would run past kMaxAnswer.
int identBytesToCome(const QByteArray &frame)
{
    const int announced = quint8(frame[7]);
    int at = kHeadSize;
    for (int i = 0; i < announced; ++i) {
        if (frame.size() < at + 2)
            return at + 2 - int(frame.size());
        const int length = quint8(frame[at + 1]);
        if (at + 2 + length > kMaxAnswer)
            return -1;
        if (frame.size() < at + 2 + length)
            return at + 2 + length - int(frame.size());
        at += 2 + length;
    }
    return std::max(0, at + 2 - int(frame.size()));
}

// One request and its answer; on success appends (id, text) pairs to `objects`.
// Identification counts once per pass, so its checks count nothing.
bool readIdentObjects(Link &link, const QByteArray &req, std::vector<std::pair<int, QByteArray>> &objects)
{
    const CheckPolicy checks{.header = HeaderCheck::Rejecting, .expected = req.left(4), .counting = Counting::Uncounted};
    const Answer a = link.transact(req, AnswerShape{kHeadSize, identBytesToCome}, checks);
    if (!a.ok)
        return false;
    const QByteArray &frame = a.bytes;
    const int announced = quint8(frame[7]);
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
        const QByteArray req = rtu::readDeviceId(link.address(), o < 3 ? 1 : 2, quint8(o));
        std::vector<std::pair<int, QByteArray>> objects;
        if (!readIdentObjects(link, req, objects))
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
        ident.Identified = ident.ModuleType != ModuleType::Undefined;
    } else {
        link.addError();
    }
    return ok;
}
