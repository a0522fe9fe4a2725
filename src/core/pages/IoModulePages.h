#pragma once
#include "config/TDataw.h"

#include <QString>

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

} // namespace iomodules
