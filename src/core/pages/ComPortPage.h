#pragma once
#include "config/TDataw.h"
#include "pages/ControlTable.h"

#include <QString>

class PageStore;

// The COM port link block at 0xC040 (the WG-41 and WG-Х.U page): the shared link layout plus
// the v.1 retransmission switch (bit 4 of 0xC040, set = off) and its table view.
namespace comport {

// The form's controls, the clock button last.
controltable::Table controlTable();
void build(PageStore &s, const QString &page);
// 0xC040..0xC04B to the controls, then the retransmission rule.
void refresh(PageStore &s, TDataw &image);
void apply(const PageStore &s, TDataw &image);
void protocolChanged(PageStore &s);
void retransChanged(PageStore &s);   // the table view follows the box

} // namespace comport
