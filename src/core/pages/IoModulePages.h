#pragma once
#include "config/TDataw.h"

#include <QString>

#include <cstdint>
#include <span>

class PageGrid;
class PageStore;

// The WG-01, WG-03 and WG-05 pages: one 8-row grid per module over a fixed register window
// at 0xC060 (TV_WG_01, TV_WG_03, TV_WG_05).
namespace iomodules {

void build(PageStore &s);
void refresh01(PageStore &s, TDataw &image);
void apply01(const PageStore &s, TDataw &image);
void refresh03(PageStore &s, TDataw &image);
void apply03(const PageStore &s, TDataw &image);
void refresh05(PageStore &s, TDataw &image);
void apply05(const PageStore &s, TDataw &image);
// A WG-05 filter choice reaches the image at once.
void filterEntered(PageStore &s, TDataw &image, int row, const QString &text);

// The tables WG-Х shares with these modules. Outputs: one bit a channel for mode, power-on
// state and safe state in regs[0..2], pulse widths from regs[4] (the widths' cell is column 4).
void showOutputs(PageGrid &g, std::span<const std::uint16_t> regs, int channels);
// regs[0..2] as the drop-down cells of the first `channels` rows select them.
void applyOutputBits(const PageGrid &g, int channels, std::span<std::uint16_t> regs);
// Filters: one power of two a channel, shown as the nearest choice of "1" … "32768".
void showFilters(PageGrid &g, std::span<const std::uint16_t> regs, int channels);

} // namespace iomodules
