#pragma once
#include "config/TDataw.h"
#include "pages/ControlTable.h"

class PageStore;

// The WG-42 network page: poll period, unit number and IP address (0xC041..0xC044).
namespace wg42 {

// The form's controls: poll period, unit number, the four octets of the IP address.
controltable::Table controlTable();
void build(PageStore &s);
void refresh(PageStore &s, TDataw &image);
void apply(const PageStore &s, TDataw &image);

} // namespace wg42
