// WG-42 network page, WG-43 / WG-Х.R radio-modem page routines and the WG-Х input/output grids.
#include "config/ImageRanges.h"
#include "pages/ConfigPages.h"
#include "pages/PageValues.h"
#include "service/Log.h"
#include "service/WgError.h"

using Kind = PageControl::Kind;
using pagevalues::toInt;

namespace {
// Bit 0 of a mode or state register shows item 0 and bit 1 shows item 1; applyPvxTables sets a bit
// only when the cell shows item 1.
const QStringList kModeItems = {QStringLiteral("Потенциальный"), QStringLiteral("Импульсный")};
const QStringList kStateItems = {QStringLiteral("Выключено"), QStringLiteral("Последнее")};

// A WG-Х table is read from the block where the walk meets its first register.
void requireTable(const TDatawRec &b, std::size_t k, std::size_t count, std::uint32_t address)
{
    // Example: k = 50 and count 8 in a block of 56 values gives 58 > 56, so the table is refused
    // instead of being read past the block's end.
    if (k + count > b.Values.size())
        throw WgError(QStringLiteral("Таблица с адреса %1 не помещается в блок конфигурации").arg(pagevalues::hex4(address)));
}
} // namespace

void ConfigPages::buildControllerPages()
{
    // The three grids start with no rows; Refresh_PV_X sets 12, 8 and 4 rows before filling them.
    addGrid("TV_PVX_DI", {"Num12", "MinLog1_22", "MinLog0_22", "Num24", "MinLog1_10", "MinLog0_10"}, 0, "cxTS_Cfg_PVX_DI");
    addGrid("TV_PVX_AI", {"cxGridColumn108", "cxGridColumn109"}, 0, "cxTS_Cfg_PVX_AI");
    addGrid("TV_PVX_DO", {"cxGridColumn103", "cxGridColumn104", "cxGridColumn105", "cxGridColumn106", "cxGridColumn107"},
            0, "cxTS_Cfg_PVX_DO");
}

// ---- WG-43 / WG-Х.R --------------------------------------------------------------------------

void ConfigPages::Refresh_WG_43(TDataw &image)
{
    imageranges::ensureRanges(image, {{0xC001, 2}, {0xC020, 12}, {0xC040, 13}});
    Update_diap_cfg(image);
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if ((a >= 0xC040 && a <= 0xC04C) || a == 0xC080 || a == 0xD000)
            showRadioRegister(a, b, k);
    });
    // The four change handlers run after the registers are shown, so the controls that depend on
    // these settings follow the refreshed values.
    edCfg_RM_trm_PropertiesChange();
    edCfg_RM_Pre_Carrier_PropertiesChange();
    edCfg_RModem_HWCD_Delay_Time_PropertiesChange();
    edCfg_RM_Dis_RetransPropertiesChange();
}

void ConfigPages::Apply_WG_43(TDataw &image)
{
    try {
        // The extended table's refresh action runs first, so the walk writes the radio registers
        // from the grid as that action leaves it.
        actRefreshExtendedRetGridExecute();
        imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
            if ((a >= 0xC040 && a <= 0xC04C) || a == 0xC080 || a == 0xD000)
                applyRadioRegister(a, b, k);
        });
    } catch (const WgError &e) {
        // A WgError from either step skips the rest of the try block and is reported under this
        // name instead of leaving the applier.
        ReportError(e.message(), QStringLiteral("TfrmMain.Apply_WG_43"), false);
    }
}

// ---- WG-Х inputs and outputs ---------------------------------------------------------------

void ConfigPages::Refresh_PV_X(TDataw &image)
{
    PageControl &v1 = control("edCfg_RM_Dis_Retrans");
    // The check box is cleared, and its change handler run, only when it was set, so the controls
    // bound to it follow the cleared state.
    if (v1.checked) {
        v1.checked = false;
        edCfg_RM_Dis_RetransPropertiesChange();
    }
    imageranges::ensureRanges(image, {{0xC001, 2}, {0xC020, 12}, {0xC040, 13}, {0xC050, 8}, {0xC060, 56}});
    grid("TV_PVX_DI").setRowCount(12);
    grid("TV_PVX_AI").setRowCount(8);
    grid("TV_PVX_DO").setRowCount(4);
    // Only each table's first register is matched; showPvxTables reads the rest of the table from
    // the same block at offsets from k.
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (a == 0xC050 || a == 0xC060 || a == 0xC090)
            showPvxTables(a, b, k);
    });
}

void ConfigPages::Apply_PV_X(TDataw &image)
{
    try {
        imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
            if (a == 0xC050 || a == 0xC060 || a == 0xC090)
                applyPvxTables(a, b, k);
        });
    } catch (const WgError &e) {
        ReportError(e.message(), QStringLiteral("TfrmMain.Apply_PV_X"), false);
    }
}

void ConfigPages::showPvxTables(std::uint32_t a, TDatawRec &b, std::size_t k)
{
    if (a == 0xC050) {
        requireTable(b, k, 8, a);
        const QStringList items = pagevalues::powersOfTwoItems();
        PageGrid &g = grid("TV_PVX_AI");
        for (int r = 0; r < 8; ++r) {
            g.setCell(r, 0, QString::number(r + 1));
            g.setCell(r, 1, items.at(pagevalues::powerOfTwoIndex(b.Values[k + std::size_t(r)])));
        }
    } else if (a == 0xC060) {
        requireTable(b, k, 48, a);
        PageGrid &g = grid("TV_PVX_DI");
        for (int c = 1; c <= 24; ++c) {
            // Channels 1..12 fill columns 0..2 and channels 13..24 fill columns 3..5 of the same
            // rows, with two registers per channel. Example: c = 13 gives row 0, column 3, and
            // reads b.Values[k + 24] and b.Values[k + 25].
            const int row = c <= 12 ? c - 1 : c - 13;
            const int col = c <= 12 ? 0 : 3;
            const std::size_t p = k + std::size_t(2 * (c - 1));
            g.setCell(row, col, QString::number(c));
            g.setCell(row, col + 1, QString::number(b.Values[p]));
            g.setCell(row, col + 2, QString::number(b.Values[p + 1]));
        }
    } else if (a == 0xC090) {
        requireTable(b, k, 8, a);
        PageGrid &g = grid("TV_PVX_DO");
        for (int r = 0; r < 4; ++r) {
            g.setCell(r, 0, QString::number(r + 1));
            // Registers k..k+2 are bit masks with bit r for channel r, and k+4..k+7 hold one
            // number per channel. Example: Values[k] = 5 shows rows 0 and 2 as "Импульсный".
            g.setCell(r, 1, kModeItems.at((b.Values[k] >> r) & 1));
            g.setCell(r, 2, kStateItems.at((b.Values[k + 1] >> r) & 1));
            g.setCell(r, 3, kStateItems.at((b.Values[k + 2] >> r) & 1));
            g.setCell(r, 4, QString::number(b.Values[k + 4 + std::size_t(r)]));
        }
    }
}

void ConfigPages::applyPvxTables(std::uint32_t a, TDatawRec &b, std::size_t k)
{
    if (a == 0xC050) {
        requireTable(b, k, 8, a);
        const PageGrid &g = grid("TV_PVX_AI");
        for (int r = 0; r < 8; ++r)
            b.Values[k + std::size_t(r)] = std::uint16_t(toInt(g.cell(r, 1)));
    } else if (a == 0xC060) {
        requireTable(b, k, 48, a);
        const PageGrid &g = grid("TV_PVX_DI");
        for (int c = 1; c <= 24; ++c) {
            const int row = c <= 12 ? c - 1 : c - 13;
            const int col = c <= 12 ? 0 : 3;
            const std::size_t p = k + std::size_t(2 * (c - 1));
            b.Values[p] = std::uint16_t(toInt(g.cell(row, col + 1)));
            b.Values[p + 1] = std::uint16_t(toInt(g.cell(row, col + 2)));
        }
    } else if (a == 0xC090) {
        requireTable(b, k, 8, a);
        const PageGrid &g = grid("TV_PVX_DO");
        // The masks are rebuilt from zero, so bits 4..15 of the three mask registers are written
        // as 0.
        std::uint16_t mode = 0, power = 0, safe = 0;
        for (int r = 0; r < 4; ++r) {
            if (g.cell(r, 1) == kModeItems.at(1))
                mode |= std::uint16_t(1u << r);
            if (g.cell(r, 2) == kStateItems.at(1))
                power |= std::uint16_t(1u << r);
            if (g.cell(r, 3) == kStateItems.at(1))
                safe |= std::uint16_t(1u << r);
            b.Values[k + 4 + std::size_t(r)] = std::uint16_t(toInt(g.cell(r, 4)));
        }
        b.Values[k] = mode;
        b.Values[k + 1] = power;
        b.Values[k + 2] = safe;   // 0xC093 stays as it is
    }
}

void ConfigPages::cxGridColumn109PropertiesValidate(TDataw &image, int row, const QString &text)
{
    // The cell takes the entry first; Apply_PV_X then rewrites all three tables from the grids, so
    // the choice reaches the image at once.
    grid("TV_PVX_AI").setCell(row, 1, text);
    Apply_PV_X(image);
}
