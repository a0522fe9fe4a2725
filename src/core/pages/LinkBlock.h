#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

class PageStore;

// What the link blocks share: the register layout of the system bus (0xC020) and the COM port
// (0xC040), and the rules the radio modem follows too (the fields a protocol enables, the
// character-time readouts). `area` is the middle of the control names: "ZEBUS", "COM", "RM".
namespace linkblock {

// "Slave Packet", "Master Packet", "Slave Modbus", "Master Modbus", "Multimaster Modbus".
const QStringList &protocolItems();
// edCfg_<area>_<field>
QString name(const QString &area, const char *field);

// The edits, lists, gate check box, groups and labels of the shared layout.
void addControls(PageStore &s, const QString &area, const QString &page);
// The registers of the block that are no plain number — offsets 0 (the protocol alone; a choice
// outside the list writes 0), 1 (poll period, x10 ms), 2 (address, padded on show) and 11 (rate
// and parity) — to their controls and back. The plain ones are the control tables'
// (controltable::showNumber/applyNumber).
void showRegister(PageStore &s, const QString &area, int offset, std::uint16_t v);
void applyRegister(const PageStore &s, const QString &area, int offset, std::uint16_t &v);
// Sets the protocol choice and runs its rule.
void selectProtocol(PageStore &s, const QString &area, int index);

// What the chosen protocol enables: the gate group and range, the address, the poll period,
// the system bus's pause and the multimaster group.
void protocolRule(PageStore &s, const QString &area);
// "<chars × 16000 / baud> мс" in `readout`; empty when either text is no number. With
// `guardText`, an empty value box leaves the readout as it is.
void charTimeReadout(PageStore &s, const QString &valueBox, const QString &baudList, const QString &readout,
                     bool guardText);

} // namespace linkblock
