// WG-01, WG-03 and WG-05: one 8-row grid per module over a fixed register window.
#include "pages/IoModulePages.h"

#include "config/ImageRanges.h"
#include "config/RegisterMap.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"

#include <algorithm>
#include <optional>
#include <vector>

using imageranges::copyWindow;
using imageranges::storeWindow;

namespace {

// The item lists of the drop-down cells; the item index equals the register bit, so item 1 of each
// list sets the row's bit.
const QStringList kEdgeItems = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "спад")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "фронт"))};
const QStringList kModeItems = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Потенциальный")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Импульсный"))};
const QStringList kStateItems = {QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Выключено")), QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Последнее"))};

// A number cell: empty stores 0, anything else must convert.
std::uint16_t numberCell(const PageGrid &g, int row, int col)
{
    const QString t = g.cell(row, col);
    return t.isEmpty() ? 0 : std::uint16_t(pagevalues::toInt(t));
}

// A drop-down cell sets the row's bit when it shows the second item of its list.
std::uint16_t bitCell(const PageGrid &g, int row, int col, const QStringList &items)
{
    // The row index is the bit position, so row r maps to bit r of the register; any other text,
    // empty included, leaves the bit clear.
    return g.cell(row, col) == items.at(1) ? std::uint16_t(1u << row) : 0;
}

// The module's register window at 0xC060 (its ranges made sure of first); empty when the
// image does not hold all of it.
std::optional<std::vector<std::uint16_t>> moduleWindow(TDataw &image, int count)
{
    // The system and system-bus areas and count registers from kModuleParameters are made sure of
    // before the window is copied.
    imageranges::ensureRanges(image, {{regmap::kSystem.first, regmap::kSystem.size()},
                                      {regmap::kSystemBus.first, regmap::kSystemBus.size()},
                                      {regmap::kModuleParameters, count}});
    return copyWindow(image, regmap::kModuleParameters, count);
}

} // namespace

namespace iomodules {

void build(PageStore &s)
{
    s.addGrid("TV_WG_01", {"cxGridColumn19", "cxGridColumn20", "cxGridColumn21", "cxGridColumn22", "cxGridColumn23"}, 8,
            "cxTS_Cfg_01");
    s.addGrid("TV_WG_03", {"cxGridColumn24", "cxGridColumn25", "cxGridColumn26", "cxGridColumn27", "cxGridColumn28"}, 8,
            "cxTS_Cfg_03");
    s.addGrid("TV_WG_05", {"cxGridColumn29", "cxGridColumn30"}, 8, "cxTS_Cfg_05");
    // The number column is filled when the grids are built, so they show channels 1..8 before any
    // image is refreshed.
    for (const char *g : {"TV_WG_01", "TV_WG_03", "TV_WG_05"})
        for (int r = 0; r < 8; ++r)
            s.grid(g).setCell(r, 0, QString::number(r + 1));
}

void refresh01(PageStore &s, TDataw &image)
{
    const auto w = moduleWindow(image, 25);
    // An image that does not hold the whole window leaves the grid as it was.
    if (!w)
        return;
    PageGrid &g = s.grid("TV_WG_01");
    g.setRowCount(8);
    for (int r = 0; r < 8; ++r) {
        g.setCell(r, 0, QString::number(r + 1));
        // Layout of the 25 registers: two per row at 2r and 2r+1, one at 0x10 + r, and bit r of
        // 0x18 for the edge. Example: row 3 reads w[6], w[7], w[0x13] and bit 3 of w[0x18].
        g.setCell(r, 1, QString::number((*w)[std::size_t(2 * r)]));
        g.setCell(r, 2, QString::number((*w)[std::size_t(2 * r + 1)]));
        g.setCell(r, 3, QString::number((*w)[std::size_t(0x10 + r)]));
        g.setCell(r, 4, kEdgeItems.at(((*w)[0x18] >> r) & 1));
    }
}

void apply01(const PageStore &s, TDataw &image)
{
    const PageGrid &g = s.grid("TV_WG_01");
    // The window starts at zero and is stored whole, so rows past rowCount and every unused bit
    // write 0 over what the image held.
    std::vector<std::uint16_t> w(25, 0);
    for (int r = 0; r < 8 && r < g.rowCount(); ++r) {
        w[std::size_t(2 * r)] = numberCell(g, r, 1);
        w[std::size_t(2 * r + 1)] = numberCell(g, r, 2);
        w[std::size_t(0x10 + r)] = numberCell(g, r, 3);
        w[0x18] |= bitCell(g, r, 4, kEdgeItems);
    }
    storeWindow(image, regmap::kModuleParameters, w);
}

void refresh03(PageStore &s, TDataw &image)
{
    const auto w = moduleWindow(image, 12);
    if (!w)
        return;
    PageGrid &g = s.grid("TV_WG_03");
    g.setRowCount(8);
    // The 12-register window holds the three bit masks at 0..2 and eight per-channel numbers at
    // 4..11.
    showOutputs(g, *w, 8);
}

void apply03(const PageStore &s, TDataw &image)
{
    const PageGrid &g = s.grid("TV_WG_03");
    std::vector<std::uint16_t> w(12, 0);   // 0xC063 has no cell and is written as 0
    // Only min(8, rowCount) rows set mask bits; the per-channel numbers come from column 4.
    applyOutputBits(g, std::min(8, g.rowCount()), w);
    for (int r = 0; r < 8 && r < g.rowCount(); ++r)
        w[std::size_t(4 + r)] = numberCell(g, r, 4);
    storeWindow(image, regmap::kModuleParameters, w);
}

void refresh05(PageStore &s, TDataw &image)
{
    const auto w = moduleWindow(image, 8);
    if (!w)
        return;
    PageGrid &g = s.grid("TV_WG_05");
    g.setRowCount(8);
    showFilters(g, *w, 8);
}

void apply05(const PageStore &s, TDataw &image)
{
    const PageGrid &g = s.grid("TV_WG_05");
    std::vector<std::uint16_t> w(8, 0);
    for (int r = 0; r < 8 && r < g.rowCount(); ++r)
        w[std::size_t(r)] = numberCell(g, r, 1);
    storeWindow(image, regmap::kModuleParameters, w);
}

void filterEntered(PageStore &s, TDataw &image, int row, const QString &text)
{
    s.grid("TV_WG_05").setCell(row, 1, text);
    // The whole 8-register window is rewritten from the grid, not only the edited row.
    apply05(s, image);
}

void showOutputs(PageGrid &g, std::span<const std::uint16_t> regs, int channels)
{
    for (int r = 0; r < channels; ++r) {
        g.setCell(r, 0, QString::number(r + 1));
        // regs[0..2] are masks with bit r for channel r, and regs[4 + r] is the channel's number,
        // so regs must hold at least channels + 4 values.
        g.setCell(r, 1, kModeItems.at((regs[0] >> r) & 1));
        g.setCell(r, 2, kStateItems.at((regs[1] >> r) & 1));
        g.setCell(r, 3, kStateItems.at((regs[2] >> r) & 1));
        g.setCell(r, 4, QString::number(regs[std::size_t(4 + r)]));
    }
}

void applyOutputBits(const PageGrid &g, int channels, std::span<std::uint16_t> regs)
{
    std::uint16_t mode = 0, power = 0, safe = 0;
    for (int r = 0; r < channels; ++r) {
        mode |= bitCell(g, r, 1, kModeItems);
        power |= bitCell(g, r, 2, kStateItems);
        safe |= bitCell(g, r, 3, kStateItems);
    }
    // The masks are rebuilt from zero, so bits from `channels` upward are written as 0; regs[3]
    // and the per-channel numbers are left untouched.
    regs[0] = mode;
    regs[1] = power;
    regs[2] = safe;
}

void showFilters(PageGrid &g, std::span<const std::uint16_t> regs, int channels)
{
    const QStringList items = pagevalues::powersOfTwoItems();
    for (int r = 0; r < channels; ++r) {
        g.setCell(r, 0, QString::number(r + 1));
        // powerOfTwoIndex picks the item that the register value shows; the same item list fills
        // the WG-Х AI grid.
        g.setCell(r, 1, items.at(pagevalues::powerOfTwoIndex(regs[std::size_t(r)])));
    }
}

} // namespace iomodules
