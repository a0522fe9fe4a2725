#pragma once
#include "config/RegisterMap.h"

#include <QString>

#include <cstdint>
#include <span>

class PageStore;

// The controls of a parameter-page form, one table per page block: where the window lays each
// control out (group box, kind of field, label, range), which register it shows, and what operator
// input runs (validator, change handler). Each block exports its own table; pages/FormTables
// gathers them for the window's forms, the input rules of ConfigPages and the labels of the
// reports (field/ControlLabels).
namespace controltable {

enum class Field {
    Spin,       // number box 0..max, step (PageUp/PageDown: 10 steps)
    Digits,     // up to `max` decimal digits (address boxes: padded, no range check)
    List,       // drop-down; the items come from the page model
    Check,      // check box; the label is its text
    Readout,    // read-only value beside the number box before it
    RangeFrom,  // "Диапазон адресов:" c [from] по [to]: the lower box …
    RangeTo,    // … and the upper one, on the row of the RangeFrom before it
    Octet,      // one box of an IP address; consecutive octets share one row, the first has the label
    Clock,      // the real-time clock button (asks for the clock dialog; no state in the model)
};

using Validator = QString (*)(const QString &entry);
using Handler = void (*)(PageStore &s);

inline constexpr int kNoRegister = -1;

struct ControlSpec {
    const char *group;        // objectName of the group box
    const char *groupTitle;   // QT_TRANSLATE_NOOP("pageforms", …)
    Field kind;
    const char *name;         // objectName of the control and its name in the page model
    const char *label;        // QT_TRANSLATE_NOOP("pageforms", …); "" = none of its own
    const char *labelName = "";   // objectName of the label when the page rules enable it, else ""
    int max = 0;
    int step = 1;
    // Operator input: the validator runs on text typed into an edit, the change handler after the
    // control's own kind of input (text, list choice, check box). Above `refuseAbove` an entry is
    // refused with a message and the control keeps its value (-1: never).
    Validator validate = nullptr;
    Handler changed = nullptr;
    int refuseAbove = -1;
    // The register the control shows (kNoRegister: none) and the bits of it that are the control's.
    int reg = kNoRegister;
    std::uint16_t mask = 0xFFFF;
    // The register is the control's text as a decimal number, both ways (no scale, no padding):
    // showNumber/applyNumber move it; the block's own code moves every other register.
    bool plainNumber = false;
    // The name reports (diff, show-config) give the control when it is not the form's label;
    // "" = the objectName itself.
    const char *reportLabel = nullptr;
};

using Table = std::span<const ControlSpec>;

// Register `address` to the plain-number control of `table` that shows it, and back; false when
// no such control has it (the register is the block's own code's to move).
bool showNumber(PageStore &s, Table table, std::uint32_t address, std::uint16_t v);
bool applyNumber(const PageStore &s, Table table, std::uint32_t address, std::uint16_t &v);

// The label reports give the control: its reportLabel, else its form label; empty when neither
// names it.
QString reportLabel(const ControlSpec &spec);

// The address boxes keep two digits at least.
QString padTo2(const QString &entry);

} // namespace controltable
