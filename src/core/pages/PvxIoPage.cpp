/*
 * Maps the WG-Х input/output tables of the configuration image onto three page grids and back.
 * build registers the grids with no rows. refresh sizes them, then walks the image and copies a
 * table's registers into its grid wherever a block position holds the first address of one of the
 * three tables. apply walks the image the same way and writes the grid texts into the registers.
 * Before either touches a table, the helpers check that the whole table fits in the block from
 * that position.
 */
#include "pages/PvxIoPage.h"

#include "config/ImageRanges.h"
#include "config/RegisterMap.h"
#include "pages/IoModulePages.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"
#include "pages/RadioModemPage.h"
#include "service/Log.h"
#include "service/WgError.h"

using pagevalues::toInt;

namespace {
constexpr std::uint32_t kAi = regmap::kPvxAnalogInputs.first;
constexpr std::uint32_t kDi = regmap::kPvxDiscreteInputs.first;
constexpr std::uint32_t kDo = regmap::kPvxOutputs.first;
// Only a table's first address matches, so each table is handled once, starting from its first
// register.
bool ours(std::uint32_t a) { return a == kAi || a == kDi || a == kDo; }

// A WG-Х table is read from the block where the walk meets its first register.
void requireTable(const TDatawRec &b, std::size_t k, std::size_t count, std::uint32_t address)
{
    // A DI table found at k = 10 needs b.Values to hold at least 58 values.
    if (k + count > b.Values.size())
        throw WgError(QStringLiteral("Таблица с адреса %1 не помещается в блок конфигурации").arg(pagevalues::hex4(address)));
}

void showTables(PageStore &s, std::uint32_t a, const TDatawRec &b, std::size_t k)
{
    if (a == kAi) {
        requireTable(b, k, 8, a);
        iomodules::showFilters(s.grid("TV_PVX_AI"), std::span(b.Values).subspan(k, 8), 8);
    } else if (a == kDi) {
        requireTable(b, k, 48, a);
        PageGrid &g = s.grid("TV_PVX_DI");
        for (int c = 1; c <= 24; ++c) {
            // Channels 1 to 12 fill columns 0 to 2 of rows 0 to 11, and channels 13 to 24 fill
            // columns 3 to 5 of the same rows. Channel 13 lands in row 0, column 3, and its pair
            // is at k + 24.
            const int row = c <= 12 ? c - 1 : c - 13;
            const int col = c <= 12 ? 0 : 3;
            const std::size_t p = k + std::size_t(2 * (c - 1));
            g.setCell(row, col, QString::number(c));
            g.setCell(row, col + 1, QString::number(b.Values[p]));
            g.setCell(row, col + 2, QString::number(b.Values[p + 1]));
        }
    } else if (a == kDo) {
        requireTable(b, k, 8, a);
        iomodules::showOutputs(s.grid("TV_PVX_DO"), std::span(b.Values).subspan(k, 8), 4);
    }
}

void applyTables(const PageStore &s, std::uint32_t a, TDatawRec &b, std::size_t k)
{
    if (a == kAi) {
        requireTable(b, k, 8, a);
        const PageGrid &g = s.grid("TV_PVX_AI");
        // toInt throws WgError on a non-integer cell, and the value is cut to 16 bits; apply
        // catches the error.
        for (int r = 0; r < 8; ++r)
            b.Values[k + std::size_t(r)] = std::uint16_t(toInt(g.cell(r, 1)));
    } else if (a == kDi) {
        requireTable(b, k, 48, a);
        const PageGrid &g = s.grid("TV_PVX_DI");
        for (int c = 1; c <= 24; ++c) {
            const int row = c <= 12 ? c - 1 : c - 13;
            const int col = c <= 12 ? 0 : 3;
            const std::size_t p = k + std::size_t(2 * (c - 1));
            b.Values[p] = std::uint16_t(toInt(g.cell(row, col + 1)));
            b.Values[p + 1] = std::uint16_t(toInt(g.cell(row, col + 2)));
        }
    } else if (a == kDo) {
        requireTable(b, k, 8, a);
        const PageGrid &g = s.grid("TV_PVX_DO");
        // Column 4 of the four rows goes to the registers at k + 4 to k + 7; applyOutputBits then
        // rebuilds the first three registers.
        for (int r = 0; r < 4; ++r)
            b.Values[k + 4 + std::size_t(r)] = std::uint16_t(toInt(g.cell(r, 4)));
        iomodules::applyOutputBits(g, 4, std::span(b.Values).subspan(k, 3));   // 0xC093 stays as it is
    }
}

} // namespace

namespace pvx {

void build(PageStore &s)
{
    s.addGrid("TV_PVX_DI", {"Num12", "MinLog1_22", "MinLog0_22", "Num24", "MinLog1_10", "MinLog0_10"}, 0, "cxTS_Cfg_PVX_DI");
    s.addGrid("TV_PVX_AI", {"cxGridColumn108", "cxGridColumn109"}, 0, "cxTS_Cfg_PVX_AI");
    s.addGrid("TV_PVX_DO", {"cxGridColumn103", "cxGridColumn104", "cxGridColumn105", "cxGridColumn106", "cxGridColumn107"},
              0, "cxTS_Cfg_PVX_DO");
}

void refresh(PageStore &s, TDataw &image)
{
    PageControl &v1 = s.control("edCfg_RM_Dis_Retrans");
    // Clears the v.1 retransmission check and reruns the retransmission rule, so the view and the
    // enabled flags follow.
    if (v1.checked) {
        v1.checked = false;
        radiomodem::retransChanged(s);
    }
    // The DI range runs from the DI start to the end of the outputs, so it covers the DO table as
    // well.
    imageranges::ensureRanges(image, {{regmap::kSystem.first, regmap::kSystem.size()},
                                      {regmap::kSystemBus.first, regmap::kSystemBus.size()},
                                      {regmap::kPortLink.first, regmap::kPortLink.size()},
                                      {kAi, regmap::kPvxAnalogInputs.size()},
                                      {kDi, int(regmap::kPvxOutputs.end() - kDi)}});
    // The rows must exist before the walk, because setCell ignores writes outside the grid.
    s.grid("TV_PVX_DI").setRowCount(12);
    s.grid("TV_PVX_AI").setRowCount(8);
    s.grid("TV_PVX_DO").setRowCount(4);
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (ours(a))
            showTables(s, a, b, k);
    });
}

void apply(const PageStore &s, TDataw &image)
{
    // A bad cell stops the walk there, and registers written before it keep their new values.
    try {
        imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
            if (ours(a))
                applyTables(s, a, b, k);
        });
    } catch (const WgError &e) {
        logError(e.message(), QStringLiteral("TfrmMain.Apply_PV_X"));
    }
}

void filterEntered(PageStore &s, TDataw &image, int row, const QString &text)
{
    // The whole image is applied, not only this row, so a bad entry in any of the three tables is
    // reported here too.
    s.grid("TV_PVX_AI").setCell(row, 1, text);
    pvx::apply(s, image);
}

} // namespace pvx
