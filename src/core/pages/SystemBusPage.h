#pragma once
#include "config/TDataw.h"
#include "pages/ControlTable.h"

class PageStore;

// The "Системная шина" page (TS_System): power time-out, watchdog period (0xC001, 0xC002)
// and the system bus link block at 0xC020, shown for every module type.
namespace systembus {

// The form's controls (groups " Система ", " Системная шина ", "Шлюз", " Мультимастер ", " COM порт ").
controltable::Table controlTable();
void build(PageStore &s);
void refresh(PageStore &s, TDataw &image);   // RefreshCfg_ZEBUS
void apply(const PageStore &s, TDataw &image);   // Cfg_ZEBUS_Apply
void protocolChanged(PageStore &s);
// The three character-time readouts (pause, pre-RTS, post-RTS) after a value or rate change.
void charTimesChanged(PageStore &s);

} // namespace systembus
