/*
 * Builds IO Scanner images register by register and reads them back, so the data exchange tests
 * can state inputs and expectations as plain numbers.
 */
#pragma once
#include "config/TDataw.h"
#include "dataexchange/DataExchangeImage.h"
#include "dataexchange/IoScannerModel.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// Small builders for IO Scanner images: header and comment block at 0xC100 (256 registers)
// and the descriptor block at 0xC200.
namespace fx {

using Regs = std::array<std::uint16_t, 32>;

// Lays out one 32-register descriptor: flags at 0, timeout at 1, RTU at 4, slave at 5, master at 6
// and the type word at 7. Every other register is zero.
inline Regs desc(std::uint16_t flags, std::uint8_t rtu, std::uint16_t slave, std::uint16_t master, std::uint16_t typeWord,
                 std::uint16_t timeout = 100)
{
    Regs r{};
    r[0] = flags;
    r[1] = timeout;
    r[4] = rtu;
    r[5] = slave;
    r[6] = master;
    r[7] = typeWord;
    return r;
}

inline TDataw scannerImage(std::uint16_t c100, std::uint16_t c101, const std::vector<Regs> &descs)
{
    TDataw img;
    // The header block is always 256 registers and ends exactly where descriptors begin. Only its
    // first two registers are set.
    TDatawRec header{0xC100, std::vector<std::uint16_t>(256, 0)};
    header.Values[0] = c100;
    header.Values[1] = c101;
    img.push_back(header);
    TDatawRec body{0xC200, {}};
    for (const Regs &d : descs)
        body.Values.insert(body.Values.end(), d.begin(), d.end());
    img.push_back(body);
    return img;
}

inline std::uint16_t reg(const TDataw &img, std::uint32_t addr)
{
    // A register that no block holds reads as 0xDEAD, so a missing register cannot pass for zero.
    return dximage::reg(img, addr).value_or(0xDEAD);
}

inline Regs descriptorAt(const TDataw &img, int n)
{
    Regs r{};
    // Reads descriptor n with the same 32-register stride that scannerImage uses to pack them.
    for (int i = 0; i < 32; ++i)
        r[std::size_t(i)] = reg(img, 0xC200u + 32u * std::uint32_t(n) + std::uint32_t(i));
    return r;
}

inline QStringList captions(const IoScannerNode &n)
{
    QStringList out;
    for (const auto &c : n.children)
        out << c->caption;
    return out;
}

} // namespace fx
