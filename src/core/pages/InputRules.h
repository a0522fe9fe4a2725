#pragma once
#include "config/TDataw.h"
#include "pages/ControlTable.h"
#include "pages/Retransmission.h"

#include <QString>

#include <map>

class PageStore;

// What operator input runs on the parameter pages, by name: the controls' rules as the page
// blocks' control tables give them (pages/ControlTable.h), and one table for the grid cells.
namespace inputrules {

using Validator = controltable::Validator;
using Handler = controltable::Handler;

// A control's validator (clamp or padding) runs on text typed into an edit; its change handler
// runs after the control's own kind of input (text, list choice, check box).
struct ControlRule {
    Validator validate = nullptr;
    Handler changed = nullptr;
    // Above this the entry is refused with a message and the control keeps its value (-1: none).
    int refuseAbove = -1;
};
const std::map<QString, ControlRule> &controls();
const ControlRule *control(const QString &name);   // null: the input is kept as it is

// A cell with an event handler leaves the cell to it; any other cell keeps the validated text.
using CellEvent = void (*)(PageStore &s, TDataw &image, int row, int column, const QString &text,
                           const retrans::Warning &warning);
struct CellRule {
    Validator validate = nullptr;
    CellEvent entered = nullptr;
};
// Keyed by column name, or by grid name for all the grid's columns.
const std::map<QString, CellRule> &cells();
// The column's rule, else the grid's; null for neither.
const CellRule *cell(const QString &gridName, const QString &column);

} // namespace inputrules
