/*
 * Builds the request frames, without their CRC: an address byte, a function code and then the
 * fields. 16-bit fields are big-endian, but the program address is least significant byte first.
 * registerValues reads register values back out of a read-registers answer.
 */
#include "exchange/Request.h"

namespace rtu {

void putWord(QByteArray &b, quint16 v)
{
    // High byte first: 0x1234 becomes 0x12, 0x34.
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// There is no bounds check: at + 1 must be inside b.
quint16 wordAt(QByteArrayView b, qsizetype at) { return quint16(quint8(b[at]) << 8 | quint8(b[at + 1])); }

namespace {
QByteArray head(quint8 address, quint8 function)
{
    QByteArray req;
    req.append(char(address));
    req.append(char(function));
    return req;
}
} // namespace

QByteArray readRegisters(quint8 address, quint16 start, quint16 count)
{
    QByteArray req = head(address, kReadRegisters);
    putWord(req, start);
    putWord(req, count);
    return req;
}

QByteArray writeRegisters(quint8 address, quint16 start, std::span<const quint16> values)
{
    QByteArray req = head(address, kWriteRegisters);
    // Reserves 7 bytes of header, 2 per value and 2 for the CRC.
    req.reserve(7 + 2 * qsizetype(values.size()) + 2);
    putWord(req, start);
    putWord(req, quint16(values.size()));
    // The byte count is two per value: 3 values give 6.
    req.append(char(2 * values.size()));
    for (quint16 v : values)
        putWord(req, v);
    return req;
}

QByteArray readDeviceId(quint8 address, quint8 readCode, quint8 object)
{
    QByteArray req = head(address, kDeviceId);
    req.append(char(kDeviceIdMei)).append(char(readCode)).append(char(object));
    return req;
}

QByteArray setClock(quint8 address, const std::array<quint8, 8> &clock)
{
    QByteArray req = head(address, kSetClock);
    for (quint8 b : clock)
        req.append(char(b));
    return req;
}

QByteArray serviceCommand(quint8 address, quint8 subCode)
{
    QByteArray req = head(address, kService);
    req.append(char(subCode));
    return req;
}

QByteArray writeProgram(quint8 address, quint32 programAddress, QByteArrayView data)
{
    QByteArray req = serviceCommand(address, kWriteProgram);
    req.reserve(8 + data.size() + 2);
    // Example: 0x00012345 goes out as 45 23 01 00.
    for (int shift = 0; shift < 32; shift += 8)
        req.append(char((programAddress >> shift) & 0xFF));
    req.append(char(quint8(data.size())));
    req.append(data.data(), data.size());
    return req;
}

QByteArray readProgram(const QByteArray &writeRequest)
{
    // The first 8 bytes are the address, function, sub-code, four address bytes and the length
    // byte. Only the sub-code at index 2 changes.
    QByteArray req = writeRequest.left(8);
    if (req.size() > 2)
        req[2] = char(kReadProgram);
    return req;
}

std::vector<quint16> registerValues(QByteArrayView answer, int count)
{
    // A count of zero or less gives an empty vector. Values start at offset 3, after the address,
    // function and byte count.
    std::vector<quint16> out(std::size_t(std::max(count, 0)));
    for (int k = 0; k < count; ++k)
        out[std::size_t(k)] = wordAt(answer, 3 + 2 * k);
    return out;
}

} // namespace rtu
