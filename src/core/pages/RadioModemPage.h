#pragma once
#include "pages/ControlTable.h"

#include <QString>

#include <cstdint>

class PageStore;

// The radio-modem block at 0xC040..0xC04C (the WG-43 and WG-Х.R page): link fields, levels,
// carrier detection, line inversion and the two retransmission switches with their table view.
namespace radiomodem {

// The form's controls: link, retransmission switches, gate, modem, clock button.
controltable::Table controlTable();
void build(PageStore &s, const QString &page);
// Register `address` (0xC040..0xC04C) to its controls and back.
void showRegister(PageStore &s, std::uint32_t address, std::uint16_t v);
void applyRegister(const PageStore &s, std::uint32_t address, std::uint16_t &v);
// The v.1 box is the operator's to tick on every type but WG-Х.R, which has no v.1 table.
void typeChanged(PageStore &s);

void protocolChanged(PageStore &s);
// Which table the view shows and which of the two switches may change.
void retransChanged(PageStore &s);
void carrierDetectChanged(PageStore &s);
void trmChanged(PageStore &s);
void preCarrierChanged(PageStore &s);
void hwcdDelayChanged(PageStore &s);
// The character-time readouts and the table view after a rate change (or a refresh).
void rateChanged(PageStore &s);
void rxLevelChanged(PageStore &s);
void txLevelChanged(PageStore &s);

} // namespace radiomodem
