/*
 * Builds a map of which master-area registers and bits the descriptors claim, flags overlaps, and
 * lays the result out as a grid. Call order: clear, then mark once per descriptor, then finish to
 * trim the hints, then fillGrid to build one row for each 16-register group that has any claim.
 * Colour and hint queries read rows through their group back into the register map.
 */
#include "dataexchange/UsageMap.h"

#include "dataexchange/DataExchangeImage.h"

using namespace ioscanner;

void UsageMap::clear()
{
    // Each record is reset to no mask, no collision and an empty hint.
    m_map.fill({});
    m_rows.clear();
}

void UsageMap::mark(const TIODevice &d, int index)
{
    // Disabled descriptors and type codes above Struct claim nothing.
    if (!d.enabled || d.dataType > Struct)
        return;
    const QString who = QString::number(index) + QStringLiteral(". ID:") + QString::number(d.deviceType)
        + QStringLiteral(" RTU:") + QString::number(d.deviceAddress) + QLatin1Char(' ') + dataTypeName(d.dataType);
    const int m = d.masterAddress;
    if (d.dataType == Bit) {
        // For Bit the master address counts bits: bit b lies in register b/16 at bit b%16. Master
        // 0x12 with length 3 claims bits 2..4 of register 1. Bits past the area are dropped.
        for (int b = m; b < m + d.length && b < kRegisters * 16; ++b) {
            TMasterDataRecord &e = m_map[std::size_t(b / 16)];
            const std::uint16_t bit = std::uint16_t(1u << (b % 16));
            // A bit already claimed by an earlier descriptor marks the register as a collision.
            if (e.mask & bit)
                e.collision = true;
            e.mask |= bit;
            e.hint += who + QStringLiteral(": ") + dximage::hex(std::uint32_t(b % 16), 1) + QLatin1Char('\r');
        }
        return;
    }
    const bool dbl = isDoubleType(d.dataType);
    // 32-bit types take two registers per item.
    const int count = dbl ? 2 * d.length : d.length;
    for (int r = m; r < m + count && r < kRegisters; ++r) {
        TMasterDataRecord &e = m_map[std::size_t(r)];
        // Any earlier claim, even a single bit, marks a collision because the whole register is
        // taken.
        if (e.mask != 0)
            e.collision = true;
        e.mask = 0xFFFF;
        // The hint offset counts items, so both registers of a Float item show the same offset.
        const int offset = dbl ? (r - m) / 2 : r - m;
        e.hint += who + QLatin1Char(' ') + dximage::hex(std::uint32_t(offset), 2) + QLatin1Char('\r');
    }
}

void UsageMap::finish()
{
    for (auto &e : m_map)
        if (e.hint.endsWith(QLatin1Char('\r')))
            e.hint.chop(1);
}

// 1024 registers give 64 groups of 16; groups with no claimed register get no row.
void UsageMap::fillGrid()
{
    m_rows.clear();
    for (int g = 0; g < kRegisters / kColumns; ++g) {
        Row row;
        bool any = false;
        for (int c = 0; c < kColumns; ++c) {
            const TMasterDataRecord &e = m_map[std::size_t(g * kColumns + c)];
            if (e.mask != 0) {
                row.cells[std::size_t(c)] = dximage::hex(e.mask, 4);
                any = true;
            }
        }
        if (!any)
            continue;
        row.group = g;
        // The row's address is its first register, group 3 giving "0030".
        row.address = dximage::hex(std::uint32_t(g * kColumns), 4);
        m_rows.push_back(std::move(row));
    }
}

UsageMap::Colour UsageMap::cellColour(int row, int column) const
{
    // Out-of-range positions count as empty rather than failing.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= kColumns)
        return Colour::Empty;
    const Row &r = m_rows[std::size_t(row)];
    if (r.cells[std::size_t(column)].isEmpty())
        return Colour::Empty;
    // The grid row's group leads back to the register record.
    return m_map[std::size_t(r.group * kColumns + column)].collision ? Colour::Collision : Colour::Used;
}

QString UsageMap::cellHint(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= kColumns)
        return {};
    return m_map[std::size_t(m_rows[std::size_t(row)].group * kColumns + column)].hint;
}

QString UsageMap::columnCaption(int column)
{
    return QStringLiteral("0x") + dximage::hex(std::uint32_t(column), 2);
}

const char *UsageMap::styleName(Colour c)
{
    // Empty and any unlisted value fall through to the null style.
    switch (c) {
    case Colour::Used:
        return "style_IOScannerStatistic_good";
    case Colour::Collision:
        return "style_IOScannerStatistic_collision";
    case Colour::Empty:
        break;
    }
    return "style_DataNull";
}
