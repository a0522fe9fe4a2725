#pragma once
#include "pages/ControlTable.h"

#include <QString>

#include <vector>

// The page blocks that have a form, with their control tables: the one place that knows all of
// them, above the blocks themselves.
namespace controltable {

// One page block's form: the page (tab objectName) it sits on, the register areas its controls
// map to, and its controls in the order the form shows them.
struct BlockTable {
    const char *page;
    std::vector<regmap::Area> areas;
    Table controls;
};

// Every block that has a form: system bus, COM port, radio modem, WG-42 network.
const std::vector<BlockTable> &blocks();
// The control's row in any block, null when no form has it.
const ControlSpec *find(const QString &name);

} // namespace controltable
