#pragma once
#include "config/TDataw.h"

#include <QString>

class PageStore;

// The WG-Х input/output pages: DI filters (0xC060, 24 pairs), AI filters (0xC050) and DO
// modes, states and pulse widths (0xC090), as the grids TV_PVX_DI, TV_PVX_AI, TV_PVX_DO.
namespace pvx {

void build(PageStore &s);
void refresh(PageStore &s, TDataw &image);
// Errors are reported ("TfrmMain.Apply_PV_X"), not raised.
void apply(const PageStore &s, TDataw &image);
// An AI filter choice reaches the image at once.
void filterEntered(PageStore &s, TDataw &image, int row, const QString &text);

} // namespace pvx
