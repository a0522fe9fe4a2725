#include "firmware/FirmwarePlan.h"

namespace firmware {

std::int64_t totalBytes(const TDataToWrite &pieces)
{
    std::int64_t total = 0;
    for (const TDataToWriteRec &p : pieces)
        total += p.Data.size();
    return total;
}

std::vector<Block> planBlocks(const TDataToWrite &pieces)
{
    std::vector<Block> blocks;
    std::uint16_t upper = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const TDataToWriteRec &p = pieces[i];
        if (p.RecType == 4) {
            upper = upperAddress(p);
            continue;
        }
        if (p.RecType != 0)
            continue;
        const int length = int(p.Data.size());
        for (int pos = 0; pos < length;) {
            const int q = blockSize(length - pos, 0);
            blocks.push_back(Block{int(i), pos, q, targetAddress(upper, p.Offset, pos)});
            pos += q;
        }
    }
    return blocks;
}

QByteArray writeProgramRequest(std::uint8_t rtu, std::uint32_t address, QByteArrayView data)
{
    QByteArray req;
    req.reserve(8 + data.size() + 2);
    req.append(char(rtu));
    req.append(char(0x6C));
    req.append(char(0x06));
    for (int shift = 0; shift < 32; shift += 8)
        req.append(char((address >> shift) & 0xFF));
    req.append(char(std::uint8_t(data.size())));
    req.append(data.data(), data.size());
    return req;
}

QByteArray readProgramRequest(const QByteArray &writeRequest)
{
    QByteArray req = writeRequest.left(8);
    if (req.size() > 2)
        req[2] = char(0x07);
    return req;
}

} // namespace firmware
