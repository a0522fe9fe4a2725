#pragma once
#include "config/TDataw.h"

class PageStore;

// The WG-43 page (also WG-Х.R's): the module's configuration ranges, its radio-modem block and
// the two retransmission tables (v.1 written on WG-43 only).
namespace wg43 {

void refresh(PageStore &s, TDataw &image);
// Errors are reported ("TfrmMain.Apply_WG_43"), not raised.
void apply(PageStore &s, TDataw &image);

} // namespace wg43
