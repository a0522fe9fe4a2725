#pragma once
#include "config/TDataw.h"

class PageStore;

// The WG-41 page (also WG-Х.U's): the module's configuration ranges and its COM port block.
namespace wg41 {

void refresh(PageStore &s, TDataw &image);
void apply(const PageStore &s, TDataw &image);

} // namespace wg41
